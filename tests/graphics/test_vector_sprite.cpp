// Vector sprites on the offscreen GL device: a sprite of solid, gradient and
// bitmap fills drawn at several scales and rotations and read back against a
// checked-in image, colours at chosen points, collision_shape against an
// exact point-in-polygon reference, draw_shape groups with masks,
// draw_shape_string, and damaged or truncated vector data.
//
// Image tolerance: a pixel differs when a channel differs by more than 2; at
// most 0.5% of the pixels may differ (llvmpipe versions round the edges of
// rotated triangles slightly differently). ZINDRAL_UPDATE_SCREENSHOTS=1 writes
// the expected image instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/back_buffer.h"
#include "common/vector_sprites.h"
#include "platform/gfx/gfx_device.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/graphics/draw_seams.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/text_builtins.h"
#include "runtime/graphics/vector_sprite.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/run/error_report.h"
#include "tools/archive/png_io.h"

namespace test_vector_sprite {

namespace fs = std::filesystem;

namespace {

// Both sides of the square back buffer, in pixels. At() multiplies y by it, the image test sizes
// its frame from it, and the checked-in image must have the same width and height.
constexpr int kSize = 128;
// Opaque black in 0xAARRGGBB order. At() drops the top byte, so a pixel that nothing touched reads
// as 0, which is what the tests for empty places compare with.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int kChannelTolerance = 2;
// With 128 * 128 = 16384 pixels the limit is 81.92, cut to 81 by the conversion to int.
constexpr double kDifferingShare = 0.005;

// Text written to the debug console since the last clear. It is a global because the capture hook
// is a plain function; a test that searches it after several reads has to clear it first, or it
// finds an older message.
std::string g_debug;
int g_exits = 0;
// Stands in for the runtime's exit hook and only counts the calls, so an error that asks for an
// exit shows up in TearDown as a failed expectation.
void OnExit(int) { ++g_exits; }
void Capture(const TConsole* console, const char* text, void*) {
    if (console->isDebug) g_debug += text;
}

std::vector<uint8_t> Encode(const archive::VectorContent& v) { return archive::Vector_Encode(v); }

// Gives each test a fresh headless device with an open frame, a black target and known draw
// settings. It owns the sprites pushed to sprites_, which have to be deleted while the device
// still exists.
class VectorSprite : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver when video starts, so the variable has to be set before the
        // device is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_debug.clear();
        g_exits = 0;
        // The exit hook and the console capture go in before the device starts, so trouble during
        // its creation is counted and captured too. The earlier hook is kept for TearDown to put
        // back.
        previousHook_ = Runtime_SetExitHook(&OnExit);
        Error_ResetState();
        TConsole_SetCapture(&Capture, nullptr);
        // A failed assertion here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(GR_D3D_InitHeadless(kSize, kSize, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
        GR_SetViewCullRect(0, 0, kSize, kSize, 0);
        GR_MarkViewDirty();
        GR_SetTextureInterpolation(false);
        // These settings are globals that outlive a test. Setting them here keeps a test that
        // turns on anti-aliasing from changing the pixels of the next one.
        SkipSpriteCulling = false;
        VectorAntiAliasEnabled = false;
        VectorAntiAliasLevel = 1.0f;
    }
    // Takes things down in the reverse order of their making: sprites, then the frame, then the
    // textures, then the device. The exit count is checked while the last error text is still
    // there to print, so Error_ResetState has to come after it.
    void TearDown() override {
        for (CSprite* s : sprites_) delete s;
        sprites_.clear();
        GR_D3D_EndFrame(false);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        VectorAntiAliasEnabled = false;
        TConsole_SetCapture(nullptr, nullptr);
        EXPECT_EQ(g_exits, 0) << Error_LastText();
        Runtime_SetExitHook(previousHook_);
        Error_ResetState();
    }

    // A sprite read from ".tks" bytes.
    CSprite* Load(const std::vector<uint8_t>& bytes, int ox, int oy) {
        auto* s = new CSprite();
        // The sprite is handed to the fixture before the read, so a refused file leaves nothing
        // behind even though the caller gets only nullptr.
        sprites_.push_back(s);
        if (!VectorSprite_ReadFile(s, bytes.data(), static_cast<uint32_t>(bytes.size()), ox, oy)) return nullptr;
        return s;
    }

    std::vector<uint32_t> Pixels() { return ReadBackBufferPixels(); }
    // Rows are stored one after another, so (12, 12) is element 12 * 128 + 12 = 1548. The mask
    // drops alpha, which lets callers compare with plain 0xRRGGBB values. Coordinates are not
    // checked and must lie in 0 to 127.
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kSize + x] & 0xFFFFFFu; }

    ExitHook previousHook_ = nullptr;
    std::vector<CSprite*> sprites_;
};

int Channel(uint32_t c, int shift) { return int((c >> shift) & 255); }
// Compares blue, green and red one by one and ignores alpha. The tolerance is inclusive: with 1,
// the values 254 and 255 are near and 253 and 255 are not.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int s : {0, 8, 16})
        if (std::abs(Channel(a, s) - Channel(b, s)) > tolerance) return false;
    return true;
}

// Exact reference: the placed polygon in room space and a point test in
// double precision; also the distance to the nearest edge.
struct Placed {
    std::vector<std::array<double, 2>> points;
};

// Scales first, then rotates, then moves, and the order matters when xs and ys differ. With y
// pointing down, a positive angle turns counter-clockwise on screen: the point (10, 0) at 90
// degrees lands 10 above the position, at (x, y - 10).
Placed Place(const std::vector<std::array<float, 2>>& poly, double x, double y, double angle, double xs, double ys) {
    const double a = angle * 3.14159265358979 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    Placed p;
    for (const auto& q : poly) {
        const double px = q[0] * xs, py = q[1] * ys;
        p.points.push_back({px * c + py * s + x, -px * s + py * c + y});
    }
    return p;
}

// The point is inside when it lies on the same side of each edge, which holds for convex polygons
// only. Either winding works, so a mirrored placement needs no special case, and a point exactly
// on an edge line gives a cross product of 0 that counts for neither side.
bool Inside(const Placed& p, double x, double y, double* edgeDistance) {
    bool pos = false, neg = false;
    double best = 1e300;
    const size_t n = p.points.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& a = p.points[i];
        const auto& b = p.points[(i + 1) % n];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        const double cross = ex * (y - a[1]) - ey * (x - a[0]);
        if (cross > 0) pos = true;
        if (cross < 0) neg = true;
        const double len2 = ex * ex + ey * ey;
        // The position of the closest point along the edge, 0 at a and 1 at b. The length test
        // keeps two equal neighbouring points from dividing by zero, and the clamp below makes the
        // distance run to the segment's end and not to the endless line.
        double t = len2 > 0 ? ((x - a[0]) * ex + (y - a[1]) * ey) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(a[0] + t * ex - x, a[1] + t * ey - y));
    }
    *edgeDistance = best;
    return !(pos && neg);
}

}  // namespace

TEST_F(VectorSprite, FillsDrawnAtScalesAndRotationsMatchTheExpectedImage) {
    CSprite* s = Load(Encode(vectortest::TestSprite()), 16, 16);
    ASSERT_NE(s, nullptr) << g_debug;
    // Four draws in separate quarters of the target cover no transform, uneven scale with
    // rotation, mirroring, and a tint with partial alpha.
    s->DrawExt(0, 24, 24, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    s->DrawExt(0, 88, 24, 0.75f, 1.25f, 45.0f, 0xFFFFFF, 1.0f);
    s->DrawExt(1, 28, 92, -1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    s->DrawExt(0, 92, 92, 1.5f, 1.5f, 90.0f, 0x80FF80, 0.75f);
    const std::vector<uint32_t> px = Pixels();

    // Colours at chosen points of the unrotated, unscaled draw (its top-left at 8, 8).
    EXPECT_TRUE(Near(At(px, 12, 12), 0x0000FF, 1)) << std::hex << At(px, 12, 12) << " solid blue";
    EXPECT_TRUE(Near(At(px, 24 + 1, 12), 0x14FF14, 12)) << std::hex << At(px, 25, 12) << " gradient near its start";
    EXPECT_TRUE(Near(At(px, 24 + 14, 12), 0xE4FFE4, 12)) << std::hex << At(px, 38, 12) << " gradient near its end";
    // The checker repeats every 16 pixels along x from the bitmap box (0, 16) - (16, 32).
    for (int x : {8, 12, 16, 28, 36}) {
        // The cells are 4 pixels wide. x = 12 gives bx = 4 and cell 1, yellow; x = 28 gives 20 %
        // 16 = 4, yellow again from the second repeat. by stays 0 because the samples all lie in
        // the first row of cells.
        const int bx = (x - 8) % 16, by = 0;
        const bool red = ((bx / 4) + (by / 4)) % 2 == 0;
        // Samples one pixel in from the cell's corner, so the result does not depend on which cell
        // a border pixel falls to.
        EXPECT_TRUE(Near(At(px, x + 1, 24 + 1), red ? 0xFF0000 : 0xFFFF00, 1))
            << std::hex << At(px, x + 1, 25) << " checker at " << std::dec << x;
    }
    EXPECT_EQ(At(px, 6, 6), 0u) << "outside the shape";

    // The mirrored frame 1: the radial triangle (white centre) over the shape.
    const uint32_t centre = At(px, 24, 92);
    EXPECT_GT(Channel(centre, 8), 150) << std::hex << centre << " near the radial gradient's white centre";

    int width = kSize;
    archive::Image frame(kSize, kSize);
    for (int i = 0; i < kSize * kSize; ++i) {
        const uint32_t c = px[size_t(i)];
        // Splits 0xAARRGGBB into separate bytes. Alpha is fixed at 255, so whatever the back
        // buffer holds there has no part in the comparison.
        frame.Set(uint32_t(i % width), uint32_t(i / width), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255);
    }
    const fs::path expected = fs::path(ZINDRAL_SOURCE_DIR) / "tests/graphics/expected/vector_sprite.png";
    const char* update = std::getenv("ZINDRAL_UPDATE_SCREENSHOTS");
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(expected.parent_path());
        const std::vector<uint8_t> png = archive::Png_Encode(frame);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. That matters because the update run does not return here: it goes on to read
        // the same file back and compare it.
        std::ofstream(expected, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                        std::streamsize(png.size()));
    }
    const archive::Image want = archive::Png_Decode(archive::File_ReadAll(expected.string()), expected.string());
    ASSERT_EQ(want.width, frame.width);
    ASSERT_EQ(want.height, frame.height);
    int differing = 0, worst = 0;
    for (size_t p = 0; p < size_t(kSize) * kSize; ++p) {
        int channel = 0;
        // A pixel is judged by its worst channel, so it counts once in differing however many of
        // its channels are off.
        for (int c = 0; c < 4; ++c) channel = std::max(channel, std::abs(int(frame.rgba[p * 4 + c]) - int(want.rgba[p * 4 + c])));
        worst = std::max(worst, channel);
        if (channel > kChannelTolerance) ++differing;
    }
    EXPECT_LE(differing, int(kDifferingShare * kSize * kSize))
        << differing << " pixels differ by more than " << kChannelTolerance << " (worst " << worst << ")";
}

TEST_F(VectorSprite, HiddenObjectsLinesColourTransformAndFringes) {
    archive::VectorContent v = vectortest::TestSprite();
    // The first four numbers multiply with 256 as one, the last four are added. Solid blue (0, 0,
    // 255) gets red 0 * 128 / 256 + 255 = 255 and keeps its blue, which gives the 0xFF00FF
    // expected below.
    v.frames[0][0].colourTransform = {128, 256, 256, 256, 255, 0, 0, 0};  // red doubled in, halved
    CSprite* s = Load(Encode(v), 0, 0);
    ASSERT_NE(s, nullptr) << g_debug;
    // Frame 2: the diamond with its white outline; the hidden shape draws nothing.
    s->DrawExt(2, 0, 0, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    s->DrawExt(0, 64, 0, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    std::vector<uint32_t> px = Pixels();
    EXPECT_TRUE(Near(At(px, 16, 16), 0xFF8000, 1)) << std::hex << At(px, 16, 16);
    EXPECT_TRUE(Near(At(px, 16, 2), 0xFFFFFF, 1)) << std::hex << At(px, 16, 2) << " the outline";
    EXPECT_EQ(At(px, 3, 3), 0u) << "the hidden shape's corner stays empty";
    EXPECT_TRUE(Near(At(px, 68, 4), 0xFF00FF, 1)) << std::hex << At(px, 68, 4) << " blue plus a red offset";

    // Anti-aliasing adds a fringe that fades out beyond the solid square's edge.
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
    VectorAntiAliasEnabled = true;
    VectorAntiAliasLevel = 1.0f;
    // With origin 0 and position y 64, the square's top edge lies exactly between rows 63 and 64.
    // Row 63 would stay black without the fringe, so any blue there comes from anti-aliasing.
    s->DrawExt(0, 0, 64, 4.0f, 4.0f, 0.0f, 0xFFFFFF, 1.0f);
    px = Pixels();
    const uint32_t inside = At(px, 10, 64 + 30), edge = At(px, 10, 63);
    EXPECT_TRUE(Near(inside, 0xFF00FF, 1)) << std::hex << inside << " (the colour transform of frame 0)";
    EXPECT_GT(Channel(edge, 0), 0) << "the fringe reaches the row above the square";
    EXPECT_LT(Channel(edge, 0), 255) << "and is partly transparent";
    EXPECT_EQ(g_debug.find("too many"), std::string::npos) << g_debug;
}

// Version 8: the bitmap comes from a texture-page entry named by the record.
TEST_F(VectorSprite, PageEntryBitmapsOfARecordDraw) {
    const archive::Image checker = vectortest::Checker();
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 64; ++i) {
        const uint8_t* p = &checker.rgba[i * 4];
        // Repacks the image's R, G, B, A bytes into the 0xAARRGGBB words that the texture is
        // created from.
        pixels.push_back((uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
    }
    const int page = GR_Texture_CreateFromPixels(8, 8, pixels.data(), 64 * 4);
    ASSERT_GE(page, 0);
    std::vector<const archive::Image*> pageImages;
    // With the second argument the encoder hands back the images that belong on texture pages. One
    // is expected here, to match the single entry built below.
    const std::vector<uint8_t> data = archive::Vector_Encode(vectortest::TestSprite(8, false), &pageImages);
    ASSERT_EQ(pageImages.size(), 1u);
    // Bytes 8..29: the entry; from 32: version 8, one entry offset, the data.
    std::vector<uint8_t> record(32, 0);
    const int16_t entry[11] = {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)};
    std::memcpy(&record[8], entry, sizeof entry);
    // Writes three little-endian words. The first 8 is the version, the 1 is the entry count, and
    // the last 8 is the entry's offset from ArchiveBase. The vector data therefore starts at byte
    // 32 + 12 = 44.
    for (uint32_t w : {8u, 1u, 8u})
        for (int b = 0; b < 4; ++b) record.push_back(uint8_t(w >> (8 * b)));
    record.insert(record.end(), data.begin(), data.end());
    // The entry is found through the global archive base, so the record has to pose as the archive
    // during the read. Both globals are put back before the first assertion after it, because a
    // failed ASSERT returns at once and would leave them pointing at a dead local vector.
    uint8_t* savedBase = ArchiveBase;
    const uint32_t savedSize = ArchiveSize;
    ArchiveBase = record.data();
    ArchiveSize = uint32_t(record.size());
    auto* s = new CSprite();
    sprites_.push_back(s);
    s->kind = SPRITE_KIND_VECTOR;
    const bool ok = VectorSprite_Read(s, record.data() + 32, uint32_t(record.size() - 32), 0, 0);
    ArchiveBase = savedBase;
    ArchiveSize = savedSize;
    ASSERT_TRUE(ok) << Archive_DamageText();
    s->DrawExt(0, 0, 0, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    const std::vector<uint32_t> px = Pixels();
    EXPECT_TRUE(Near(At(px, 1, 17), 0xFF0000, 1)) << std::hex << At(px, 1, 17);
    EXPECT_TRUE(Near(At(px, 5, 17), 0xFFFF00, 1)) << std::hex << At(px, 5, 17);
    // x = 17 wraps to 1, cell column 0, and y = 21 is 5 below the fill's top at 16, cell row 1.
    // The odd sum makes it yellow, so this checks the repeat along x and the second row together.
    EXPECT_TRUE(Near(At(px, 17, 21), 0xFFFF00, 1)) << std::hex << At(px, 17, 21) << " repeated";
}

TEST_F(VectorSprite, ASubShapeOverTheVertexLimitIsSkippedWithAMessage) {
    archive::VectorContent v;
    v.version = 7;
    archive::VectorItemContent big;
    big.type = 1;
    big.id = 1;
    archive::VectorFillContent fill;
    fill.colour = {255, 255, 255, 255};
    big.fills = {fill};
    archive::VectorPartContent circle;
    circle.fill = 0;
    // 65537 points are one more than a 16-bit index can number, 0 to 65535. The circle has radius
    // 30 around (32, 32), so its centre pixel would be white if the part were drawn.
    for (int i = 0; i < 65537; ++i) {
        const double a = 2 * 3.14159265358979 * i / 65537;
        circle.polygon.push_back({float(32 + 30 * std::cos(a)), float(32 + 30 * std::sin(a))});
    }
    // The small rectangle comes after the circle in the same item, which shows that only the
    // oversized part is dropped and the loop over the parts goes on.
    big.parts = {circle, vectortest::Rect(0, 70, 70, 80, 80)};
    v.items = {big};
    v.frames = {{archive::VectorObjectContent{}}};
    CSprite* s = Load(Encode(v), 0, 0);
    ASSERT_NE(s, nullptr) << g_debug;
    s->DrawExt(0, 0, 0, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    const std::vector<uint32_t> px = Pixels();
    EXPECT_NE(g_debug.find("SWF subshape has too many verts!!\n"), std::string::npos) << g_debug;
    EXPECT_EQ(At(px, 32, 32), 0u) << "the large sub-shape is skipped";
    EXPECT_EQ(At(px, 75, 75), 0xFFFFFFu) << "the next one is drawn";
}

TEST_F(VectorSprite, CollisionShapeAgreesWithAnExactReference) {
    CSprite* s = Load(Encode(vectortest::TestSprite()), 0, 0);
    ASSERT_NE(s, nullptr);
    const archive::VectorContent v = vectortest::TestSprite();
    // The fixed seed repeats the same cases on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> pos(20, 100), ang(-360, 360), scale(0.25, 2.5), unit(0, 1);
    int hits = 0, tested = 0;
    for (int round = 0; round < 300; ++round) {
        // Picks items 1 to 3 of the content. The id passed to the collision call is read from the
        // item itself, so the position in the list and the id need not agree.
        const int item = 1 + int(rng() % 3);
        const archive::VectorItemContent& shape = v.items[size_t(item)];
        const double x = pos(rng), y = pos(rng), angle = ang(rng);
        // About three in ten scales are negative on each axis. One negative axis reverses the
        // winding of the polygon, which the collision code has to cope with as Inside does.
        const double xs = scale(rng) * (unit(rng) < 0.3 ? -1 : 1), ys = scale(rng) * (unit(rng) < 0.3 ? -1 : 1);
        std::vector<Placed> placed;
        // Parts without a fill, such as outlines, have a negative index and are left out of the
        // reference, so a point that lies only on an outline is expected to miss.
        for (const auto& part : shape.parts)
            if (part.fill >= 0) placed.push_back(Place(part.polygon, x, y, angle, xs, ys));
        for (int k = 0; k < 40; ++k) {
            const double px = x + (unit(rng) - 0.5) * 70, py = y + (unit(rng) - 0.5) * 70;
            bool inside = false;
            double nearest = 1e300;
            // There is no early exit on a hit: nearest needs the edges of all the parts, including
            // those where two parts meet inside the shape.
            for (const Placed& p : placed) {
                double d;
                if (Inside(p, px, py, &d)) inside = true;
                nearest = std::min(nearest, d);
            }
            // The tested function works from float arguments and the reference from doubles.
            // Floats between 64 and 128 are about 0.0000076 apart, so the margin is far wider than
            // a single rounding.
            if (nearest < 1e-3) continue;  // too close to an edge to call
            ++tested;
            hits += inside;
            ASSERT_EQ(CSprite_ShapeCollision(s, shape.id, float(x), float(y), float(angle), float(xs), float(ys),
                                             float(px), float(py)),
                      inside)
                << "shape " << shape.id << " at " << x << "," << y << " angle " << angle << " scale " << xs << ","
                << ys << " point " << px << "," << py;
        }
    }
    // Guards the test itself: if nearly all the points missed, a function that returned false each
    // time would pass.
    EXPECT_GT(hits, tested / 10) << "the cases hit as well as miss";
    EXPECT_FALSE(CSprite_ShapeCollision(s, vectortest::kBitmapId, 0, 0, 0, 1, 1, 4, 4)) << "a bitmap item";
    EXPECT_FALSE(CSprite_ShapeCollision(s, 77, 0, 0, 0, 1, 1, 4, 4)) << "an id that names no item";
}

TEST_F(VectorSprite, FileMasksMakeTheSpritePrecise) {
    const archive::VectorContent v = vectortest::TestSprite(7, true);
    CSprite* s = Load(Encode(v), 4, 6);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, SPRITE_KIND_VECTOR);
    EXPECT_TRUE(s->precise);
    // One mask for each of the three frames.
    EXPECT_EQ(s->maskCount, 3);
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_EQ(s->bboxMode, 0);
    EXPECT_EQ(s->xOrigin, 4);
    const archive::VectorExtent e = archive::Vector_Extent(v);
    EXPECT_EQ(s->width, e.width);
    // Frame 2 (the diamond): its centre is solid, its corner is not.
    const CollisionBox box{-100, -100, 100, 100};
    // The sprite stands at (0, 0) with origin (4, 6), so the sprite's own point (16, 16) is at
    // (12, 10) in the room. The same corner (3, 3) is empty in frame 2 and solid in frame 0, which
    // shows that each frame uses its own mask.
    EXPECT_TRUE(s->PointCollision(2, box, 0, 0, 1, 1, 0, 16 - 4, 16 - 6));
    EXPECT_FALSE(s->PointCollision(2, box, 0, 0, 1, 1, 0, 3 - 4, 3 - 6));
    EXPECT_TRUE(s->PointCollision(0, box, 0, 0, 1, 1, 0, 3 - 4, 3 - 6));
    const SpriteMaskBox b = s->GetFrameBBox(0);
    EXPECT_EQ(b.right, int(e.right));

    CSprite* plain = Load(Encode(vectortest::TestSprite(7, false)), 0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->precise) << "no masks: not precise";
    EXPECT_EQ(plain->maskCount, 0);
    EXPECT_EQ(plain->width, int(e.right));
}

TEST_F(VectorSprite, AFileReplacesWhatTheSpriteHeld) {
    auto* s = new CSprite();
    sprites_.push_back(s);
    std::vector<uint32_t> px(16 * 8, 0xFFFF0000u);
    ASSERT_TRUE(s->CreateFromImage(px.data(), 16, 8, 2, true, false, false, 0, 0, true));
    // Name and index belong to the sprite's place in the game and not to its picture, so they must
    // survive the replacement below.
    s->name = "spr_kept";
    s->index = 5;
    const std::vector<uint8_t> bytes = Encode(vectortest::TestSprite(7, false));
    // Passing 12 as the size cuts the file short. The old bitmaps must still be there afterwards,
    // so a reader may release them only once the new data has been accepted.
    EXPECT_FALSE(VectorSprite_ReadFile(s, bytes.data(), 12, 0, 0)) << "a damaged file changes nothing";
    EXPECT_EQ(s->kind, SPRITE_KIND_BITMAP);
    EXPECT_EQ(s->bitmapCount, 2);
    ASSERT_TRUE(VectorSprite_ReadFile(s, bytes.data(), uint32_t(bytes.size()), 0, 0));
    EXPECT_EQ(s->kind, SPRITE_KIND_VECTOR);
    EXPECT_EQ(s->bitmapCount, 0);
    EXPECT_EQ(s->maskCount, 0) << "the old masks are gone";
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_STREQ(s->name, "spr_kept");
    EXPECT_EQ(s->index, 5);
    // A vector sprite has no texture page of its own to hand out, and -1 says so.
    EXPECT_EQ(s->GetTexture(0), -1);
}

TEST_F(VectorSprite, DrawShapeGroupsMaskByDepth) {
    CSprite* s = Load(Encode(vectortest::TestSprite()), 0, 0);
    ASSERT_NE(s, nullptr);
    // Outside a group a shape draws at once, tinted by its fill colour.
    CSprite_DrawShape(s, vectortest::kShapeId, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1.0f);
    std::vector<uint32_t> px = Pixels();
    EXPECT_TRUE(Near(At(px, 4, 4), 0x0000FF, 1)) << std::hex << At(px, 4, 4);

    // A group: the triangle (depth 1, clip depth 5) masks the shape at depth 3;
    // the diamond at depth 8 is above the clip depth and draws whole.
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
    // Read before the group opens, because closing it must restore this value and not some fixed
    // default.
    const uint32_t colourWrite = g_GPUState.GetRenderState(GPU_RS_COLORWRITEENABLE);
    // The id -1 opens a group and -2 closes it; the other arguments are zero for both. Between the
    // two, shapes are queued and not drawn.
    CSprite_DrawShape(s, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    CSprite_DrawShape(s, vectortest::kTriangleId, 1, 5, 40, 40, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1.0f);
    CSprite_DrawShape(s, vectortest::kShapeId, 3, 0, 40, 40, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1.0f);
    CSprite_DrawShape(s, vectortest::kDiamondId, 8, 0, 80, 80, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1.0f);
    EXPECT_EQ(VectorSprite_QueuedShapes(), 3);
    px = Pixels();
    EXPECT_EQ(At(px, 52, 60), 0u) << "nothing is drawn while the group is open";
    CSprite_DrawShape(s, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(VectorSprite_QueuedShapes(), 0);
    px = Pixels();
    // Inside the triangle (apex 52,40; base 40..64 at y 64): the shape's checker row.
    EXPECT_NE(At(px, 52, 60), 0u) << "the masked shape shows inside the mask";
    // At y 44 the triangle is 4 down from its apex out of a height of 24, so it spans 12 * 4 / 24
    // = 2 to each side of x 52, that is 50 to 54. x = 42 is left of that but within the shape
    // behind it.
    EXPECT_EQ(At(px, 42, 44), 0u) << "and not outside it";
    EXPECT_EQ(At(px, 70, 44), 0u) << "the mask itself is not drawn";
    EXPECT_TRUE(Near(At(px, 96, 96), 0xFF8000, 1)) << std::hex << At(px, 96, 96);
    // The states the group changed are back.
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_STENCILENABLE), 0u);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_COLORWRITEENABLE), colourWrite);
}

TEST_F(VectorSprite, DrawShapeStringDrawsNothing) {
    CSprite* s = Load(Encode(vectortest::TestSprite()), 0, 0);
    ASSERT_NE(s, nullptr);
    const std::string longText(5000, 'A');
    // Covers empty text, plain text, punctuation, a multi-byte character followed by an invalid
    // byte, and a very long string. The pointer from longText stays valid because the string
    // outlives the loop.
    for (const char* text : {"", "SCORE = 100", "?.,/%", "\xE2\x82\xAC unknown \xff bytes", longText.c_str()})
        Sprite_DrawShapeString(3, text, 10, 10, 1, 1, 0, 0xFFFFFF, 0, 1.0f);
    Sprite_DrawShapeString(0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
    int pending = 0, type = 0;
    DeviceTexture* texture = nullptr;
    // The pending count is checked as well as the pixels, since vertices that are fully
    // transparent would leave the picture black.
    GR_Batch_Pending(&pending, &type, &texture);
    EXPECT_EQ(pending, 0);
    const std::vector<uint32_t> px = Pixels();
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t c) { return (c & 0xFFFFFFu) == 0; }));
    EXPECT_EQ(g_exits, 0);
}

TEST_F(VectorSprite, TruncatedDataIsRefusedWithAMessage) {
    const std::vector<uint8_t> good = Encode(vectortest::TestSprite());
    // Each length up to 64 is tried, then each seventh, so the leading fields are cut at every
    // byte. The full length is never reached, and n = 0 gives an empty file.
    for (size_t n = 0; n < good.size(); n += (n < 64 ? 1 : 7)) {
        g_debug.clear();
        // Copying the cut bytes to a vector of their own puts the end of the data at the end of
        // the allocation, so a memory checker can notice a read beyond it.
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        CSprite s;
        EXPECT_FALSE(VectorSprite_ReadFile(&s, cut.data(), uint32_t(cut.size()), 0, 0)) << n;
        EXPECT_NE(g_debug.find("Damaged vector sprite file: "), std::string::npos) << n << ": " << g_debug;
        EXPECT_EQ(s.vectorData, nullptr);
    }
    // A triangle naming a vertex past the shape's is damage, not a read past the array.
    std::vector<uint8_t> bad = good;
    std::string error;
    VectorData d;
    // Proves that the unpatched bytes parse, so the refusal further down can only come from the
    // one changed word.
    ASSERT_TRUE(VectorData_Parse(good.data(), uint32_t(good.size()), &d, &error)) << error;
    // The shape's first triangle: the words 0, 1, 2 after its four vertices.
    bool patched = false;
    for (size_t at = 0; at + 12 <= bad.size() && !patched; at += 4)
        if (Archive_U32(&bad[at]) == 0 && Archive_U32(&bad[at + 4]) == 1 && Archive_U32(&bad[at + 8]) == 2 &&
            at >= 32) {
            // The shape has four vertices, numbered 0 to 3, so 40 is out of range. Only the first
            // match is changed, because patched ends the loop.
            Archive_PutU32(&bad[at + 8], 40);
            patched = true;
        }
    ASSERT_TRUE(patched);
    g_debug.clear();
    CSprite s;
    EXPECT_FALSE(VectorSprite_ReadFile(&s, bad.data(), uint32_t(bad.size()), 0, 0));
    EXPECT_NE(g_debug.find("outside its"), std::string::npos) << g_debug;
}

// Random damage to the bytes of a file and of a record: reading never crashes
// and either refuses with a message or gives a sprite that draws and collides.
TEST_F(VectorSprite, DamagedDataNeverCrashes) {
    std::vector<std::vector<uint8_t>> seeds = {Encode(vectortest::TestSprite(7, true)),
                                               Encode(vectortest::TestSprite(5, false))};
    std::mt19937 rng(777);
    int refused = 0, accepted = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> bytes = seeds[size_t(round) % seeds.size()];
        const int edits = 1 + int(rng() % 4);
        for (int k = 0; k < edits; ++k) {
            const size_t at = rng() % bytes.size();
            switch (rng() % 4) {
                case 0: bytes[at] = uint8_t(rng()); break;
                case 1: bytes[at] ^= uint8_t(1u << (rng() % 8)); break;
                case 2:
                    if (at + 4 <= bytes.size()) {
                        const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000u, 0, 3};
                        // Rounding down to a multiple of 4 aims at a whole field, and the test
                        // above guarantees that the rounded position fits as well. The values are
                        // ones that upset counts and offsets: all bits set, the largest signed
                        // number, the sign bit alone, 65536, and small ones.
                        Archive_PutU32(&bytes[at & ~size_t(3)], values[rng() % 6]);
                    }
                    break;
                default: bytes.resize(at); break;
            }
            // Truncating at position 0 leaves nothing, and the next edit would then take a
            // remainder by a size of zero. This break leaves the loop over the edits, so the empty
            // file is still given to the reader.
            if (bytes.empty()) break;
        }
        g_debug.clear();
        auto* s = new CSprite();
        if (VectorSprite_ReadFile(s, bytes.data(), uint32_t(bytes.size()), 0, 0)) {
            ++accepted;
            s->kind = SPRITE_KIND_VECTOR;
            // The frame number runs up to 1499 for sprites that normally have three frames, so
            // accepted data is also drawn with numbers far out of range.
            VectorSprite_Draw(s, round, 0, 0, 64, 64, 1, 1, float(round % 360), 0xFFFFFF, 1.0f);
            for (int id = 0; id < 4; ++id) CSprite_ShapeCollision(s, id, 64, 64, 0, 1, 1, 70, 70);
        } else {
            ++refused;
            EXPECT_NE(g_debug.find("Damaged vector sprite file"), std::string::npos) << g_debug;
        }
        delete s;
    }
    // Both outcomes have to occur. Without refusals the edits would be too mild, and without
    // acceptances the draw and collision calls above would never run.
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);

    // The record form: the version, page entries and data inside an archive.
    std::vector<uint8_t> archiveBytes(8, 0);
    const std::vector<uint8_t> data = Encode(vectortest::TestSprite(7, true));
    // Eight filler bytes stand before the record, so it does not begin at offset 0. The version
    // word follows at 8 and the vector data at 12.
    archiveBytes.insert(archiveBytes.end(), {7, 0, 0, 0});
    archiveBytes.insert(archiveBytes.end(), data.begin(), data.end());
    uint8_t* savedBase = ArchiveBase;
    const uint32_t savedSize = ArchiveSize;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = archiveBytes;
        // The position is at least 8, so the filler stays whole and the damage falls within the
        // record. A cut at exactly 8 leaves a record of length zero.
        const size_t at = 8 + rng() % (bytes.size() - 8);
        if (round % 3 == 0) bytes.resize(at);
        else bytes[at] = uint8_t(rng());
        if (round % 10 == 0) Archive_PutU32(&bytes[8], 9);  // version 9: a page-entry count follows
        ArchiveBase = bytes.data();
        ArchiveSize = uint32_t(bytes.size());
        // The damage text is global too. Clearing it each round ties the message checked below to
        // this round's read.
        Archive_ClearDamage();
        CSprite s;
        const bool ok = VectorSprite_Read(&s, bytes.data() + 8, uint32_t(bytes.size() - 8), 0, 0);
        if (!ok) {
            EXPECT_NE(std::string(Archive_DamageText()).find("SPRT vector"), std::string::npos)
                << Archive_DamageText();
        }
        // bytes dies at the end of the round, so the globals must stop pointing at it before then.
        ArchiveBase = savedBase;
        ArchiveSize = savedSize;
    }
    Archive_ClearDamage();
}

// Needs no device, so it does not use the fixture. The stops hold R, G, B, A bytes and the result
// is 0xAARRGGBB: 10, 20, 30, 40 becomes 0x28 for alpha, then 0A, 14, 1E.
TEST(VectorGradient, StopsMixInFixedPoint) {
    const std::vector<VectorGradientStop> one = {{100, {10, 20, 30, 40}}};
    for (int t : {0, 100, 255}) EXPECT_EQ(VectorGradient_Colour(one, t), 0x280A141Eu) << t;
    // The stops are 128 apart, so t = 128 is 64 steps in, half way, or 128 of 256. Each product is
    // cut down on its own, which is why two opaque stops mix to alpha 254 and not 255.
    const std::vector<VectorGradientStop> two = {{64, {0, 0, 0, 255}}, {192, {255, 128, 0, 255}}};
    EXPECT_EQ(VectorGradient_Colour(two, 10), 0xFF000000u) << "below the first ratio";
    EXPECT_EQ(VectorGradient_Colour(two, 250), 0xFFFF8000u) << "above the last";
    // t = 128: f = 128; 255 * 128 >> 8 = 127, 128 * 128 >> 8 = 64; alpha 255*128>>8 + 255*128>>8 = 254.
    EXPECT_EQ(VectorGradient_Colour(two, 128), 0xFE7F4000u);
    const std::vector<VectorGradientStop> equal = {{50, {1, 1, 1, 1}}, {50, {9, 9, 9, 9}}};
    EXPECT_EQ(VectorGradient_Colour(equal, 50), 0x09090909u) << "equal ratios take the upper stop";
    // An empty list of stops gives transparent black.
    EXPECT_EQ(VectorGradient_Colour({}, 5), 0u);
}

}  // namespace test_vector_sprite
