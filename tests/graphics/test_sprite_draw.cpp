// Sprite drawing read back from the offscreen GL device: frame choice, origin,
// scale, rotation, colour and alpha, and culling by the bounding circle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/back_buffer.h"
#include "platform/gfx/gfx_device.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/run/error_report.h"

namespace test_sprite_draw {

namespace {

constexpr int kSize = 64;
constexpr uint32_t kBlack = 0xFF000000u;
// Frame colours (0xAARRGGBB): red, green, blue.
constexpr uint32_t kFrame[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};

std::string g_debug;
int g_exits = 0;
void OnExit(int) { ++g_exits; }
void Capture(const TConsole* console, const char* text, void*) {
    if (console->isDebug) g_debug += text;
}

class SpriteDraw : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_debug.clear();
        g_exits = 0;
        previousHook_ = Runtime_SetExitHook(&OnExit);
        Error_ResetState();
        TConsole_SetCapture(&Capture, nullptr);
        ASSERT_TRUE(GR_D3D_InitHeadless(kSize, kSize, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
        GR_SetViewCullRect(0, 0, kSize, kSize, 0);
        GR_MarkViewDirty();
        SkipSpriteCulling = false;
        Mode3DEnabled = false;
    }
    void TearDown() override {
        delete sprite;
        sprite = nullptr;
        GR_D3D_EndFrame(false);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        SkipSpriteCulling = false;
        Mode3DEnabled = false;
        TConsole_SetCapture(nullptr, nullptr);
        EXPECT_EQ(g_exits, 0) << Error_LastText();
        Runtime_SetExitHook(previousHook_);
        Error_ResetState();
    }
    ExitHook previousHook_ = nullptr;

    // A strip of `frames` frames of w x h, frame i in kFrame[i] with a white
    // top-left pixel; made the way sprite_add makes it (alpha kept).
    void MakeSprite(int w, int h, int frames, int ox, int oy) {
        std::vector<uint32_t> px(size_t(w) * frames * h);
        for (int f = 0; f < frames; ++f)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    px[size_t(y) * w * frames + f * w + x] = (x == 0 && y == 0) ? 0xFFFFFFFFu : kFrame[f % 3];
        sprite = new CSprite();
        ASSERT_TRUE(sprite->CreateFromImage(px.data(), w * frames, h, frames, false, false, false, ox, oy, true));
        ASSERT_EQ(sprite->frameCount, frames);
        ASSERT_EQ(sprite->width, w);
    }

    std::vector<uint32_t> Read() { return ReadBackBufferPixels(); }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kSize + x]; }

    // The box of the pixels that are not black: {left, top, right, bottom} inclusive.
    static std::vector<int> Drawn(const std::vector<uint32_t>& px) {
        std::vector<int> b{kSize, kSize, -1, -1};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (At(px, x, y) != kBlack) {
                    b[0] = std::min(b[0], x);
                    b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x);
                    b[3] = std::max(b[3], y);
                }
        return b;
    }

    // Vertices waiting in the batch after a draw (0: the draw was culled).
    static int PendingAfter(void (*draw)(CSprite*), CSprite* s) {
        GR_Batch_Flush();
        draw(s);
        int count = 0, prim = 0;
        DeviceTexture* t = nullptr;
        GR_Batch_Pending(&count, &prim, &t);
        return count;
    }

    CSprite* sprite = nullptr;
};

TEST_F(SpriteDraw, FrameIndexWrapsBothWays) {
    MakeSprite(4, 4, 3, 0, 0);
    struct Case {
        int frame;
        int shown;
    } cases[] = {{0, 0}, {2, 2}, {-1, 2}, {7, 1}, {-4, 2}, {3, 0}};
    for (const Case& c : cases) {
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
        sprite->Draw(c.frame, 10, 10);
        const auto px = Read();
        EXPECT_EQ(At(px, 12, 12), kFrame[c.shown]) << "frame " << c.frame;
        EXPECT_EQ(At(px, 10, 10), 0xFFFFFFFFu);
    }
}

TEST_F(SpriteDraw, OriginPlacesTheFrame) {
    MakeSprite(4, 3, 1, 2, 1);
    sprite->Draw(0, 20, 20);
    const auto px = Read();
    EXPECT_EQ(Drawn(px), (std::vector<int>{18, 19, 21, 21}));
    EXPECT_EQ(At(px, 18, 19), 0xFFFFFFFFu) << "the frame's top-left pixel";
}

TEST_F(SpriteDraw, ScaleAndNegativeScaleAboutTheOrigin) {
    MakeSprite(4, 4, 1, 1, 1);
    sprite->DrawExt(0, 20, 20, 2, 3, 0, 0xFFFFFF, 1);
    auto px = Read();
    EXPECT_EQ(Drawn(px), (std::vector<int>{18, 17, 25, 28}));
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
    sprite->DrawExt(0, 20, 20, -1, 1, 0, 0xFFFFFF, 1);
    px = Read();
    EXPECT_EQ(Drawn(px), (std::vector<int>{17, 19, 20, 22})) << "mirrored about x = 20";
    EXPECT_EQ(At(px, 20, 19), 0xFFFFFFFFu);
}

TEST_F(SpriteDraw, RotationTurnsCounterClockwise) {
    MakeSprite(6, 2, 1, 0, 0);
    sprite->DrawExt(0, 30, 30, 1, 1, 90, 0xFFFFFF, 1);
    const auto px = Read();
    // 90 degrees on a y-down screen: the frame's x axis points up.
    EXPECT_EQ(Drawn(px), (std::vector<int>{30, 24, 31, 29}));
    EXPECT_EQ(At(px, 30, 29), 0xFFFFFFFFu);
}

TEST_F(SpriteDraw, ColourAndAlphaBlend) {
    MakeSprite(4, 4, 1, 0, 0);
    // Blend colour 0xBBGGRR: keep the green channel only on the red frame -> black; on white -> green.
    sprite->DrawExt(0, 10, 10, 1, 1, 0, 0x00FF00, 1);
    sprite->DrawExt(0, 30, 10, 1, 1, 0, 0xFFFFFF, 0.5f);
    const auto px = Read();
    EXPECT_EQ(At(px, 10, 10), 0xFF00FF00u) << "white pixel times green";
    EXPECT_EQ(At(px, 12, 12), kBlack) << "red times green";
    const uint32_t half = At(px, 32, 12);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 2) << std::hex << half;
    EXPECT_EQ(half & 0xFFFF, 0u);
}

TEST_F(SpriteDraw, StretchedAndZeroWidth) {
    MakeSprite(4, 4, 1, 3, 3);
    sprite->DrawStretched(0, 5, 6, 10, 2, 0xFFFFFF, 1);
    sprite->DrawStretched(0, 40, 40, 0, 5, 0xFFFFFF, 1);
    const auto px = Read();
    EXPECT_EQ(Drawn(px), (std::vector<int>{5, 6, 14, 7})) << "no origin, nothing for width 0";
}

TEST_F(SpriteDraw, CullingByTheBoundingCircle) {
    MakeSprite(4, 4, 1, 0, 0);  // radius ceil(sqrt(32)) = 6
    ASSERT_EQ(sprite->radius, 6);
    struct Case {
        float x;
        bool drawn;
    } cases[] = {{10, true}, {-6, true}, {-6.5f, false}, {70, true}, {70.5f, false}};
    for (const Case& c : cases) {
        static float s_x;
        s_x = c.x;
        EXPECT_EQ(PendingAfter([](CSprite* s) { s->Draw(0, s_x, 10); }, sprite) > 0, c.drawn) << c.x;
    }
    // Twice the radius for a scale of -2, as for 2.
    static float s_x2;
    s_x2 = -11.0f;
    EXPECT_GT(PendingAfter([](CSprite* s) { s->DrawExt(0, s_x2, 10, -2, 1, 0, 0xFFFFFF, 1); }, sprite), 0);
    s_x2 = -13.0f;
    EXPECT_EQ(PendingAfter([](CSprite* s) { s->DrawExt(0, s_x2, 10, -2, 1, 0, 0xFFFFFF, 1); }, sprite), 0);
    // The orthographic projection switches culling off; 3D mode only for the extended draw.
    SkipSpriteCulling = true;
    EXPECT_GT(PendingAfter([](CSprite* s) { s->Draw(0, -500, 10); }, sprite), 0);
    SkipSpriteCulling = false;
    Mode3DEnabled = true;
    EXPECT_EQ(PendingAfter([](CSprite* s) { s->Draw(0, -500, 10); }, sprite), 0);
    EXPECT_GT(PendingAfter([](CSprite* s) { s->DrawExt(0, -500, 10, 1, 1, 0, 0xFFFFFF, 1); }, sprite), 0);
    Mode3DEnabled = false;
    // A general draw with both scales negative is culled by its absolute scale.
    EXPECT_GT(PendingAfter([](CSprite* s) { s->DrawGeneral(0, 0, 0, 4, 4, 20, 20, -1, -1, 0, ~0u, ~0u, ~0u, ~0u, 1); },
                           sprite),
              0);
}

// The cull query says exactly when the extended draw puts nothing in the
// batch: at the edges, turned across an edge, with negative scales, in a
// view elsewhere (as a surface's), with culling off and in 3D mode.
TEST_F(SpriteDraw, ExtCulledAgreesWithTheExtendedDraw) {
    MakeSprite(4, 4, 1, 0, 0);  // radius 6
    struct Case {
        float x, y, xs, ys, angle;
        int left, top;  // the cull rectangle's corner, 64 x 64
        bool skip, in3d, culled;
    } cases[] = {
        {-6, 10, 1, 1, 0, 0, 0, false, false, false},       // just touching the left edge
        {-6.5f, 10, 1, 1, 0, 0, 0, false, false, true},     // just off it
        {-8, 10, 1, 1, 90, 0, 0, false, false, true},       // turned, still off
        {66, 66, 1, 1, 135, 0, 0, false, false, false},     // turned back in across the corner
        {-13, 10, -2, 1, 0, 0, 0, false, false, true},      // mirrored, twice the radius
        {-11, 10, -2, 1, 0, 0, 0, false, false, false},
        {30, -15, 1, -3, 0, 0, 0, false, false, false},     // flipped up, partly inside
        {30, -15, 1, 3, 0, 0, 0, false, false, false},
        {30, 10, 1, 1, 0, 100, 100, false, false, true},    // a view elsewhere
        {95, 95, 1, 1, 0, 100, 100, false, false, false},
        {-500, 10, 1, 1, 0, 0, 0, true, false, false},      // culling off
        {-500, 10, 1, 1, 0, 0, 0, false, true, false},      // 3D mode
        {-500, 10, 0, 0, 0, 0, 0, false, false, true},      // no size, far off
    };
    for (const Case& c : cases) {
        GR_SetViewCullRect(c.left, c.top, c.left + kSize, c.top + kSize, 0);
        GR_MarkViewDirty();
        SkipSpriteCulling = c.skip;
        Mode3DEnabled = c.in3d;
        static Case s_case;
        s_case = c;
        const bool culled = sprite->ExtCulled(c.x, c.y, c.xs, c.ys);
        const int pending = PendingAfter(
            [](CSprite* s) { s->DrawExt(0, s_case.x, s_case.y, s_case.xs, s_case.ys, s_case.angle, 0xFFFFFF, 1); },
            sprite);
        EXPECT_EQ(culled, c.culled) << c.x << "," << c.y;
        EXPECT_EQ(pending == 0, culled) << c.x << "," << c.y;
    }
}

TEST_F(SpriteDraw, AMissingEntryIsLoggedByName) {
    CSprite s;
    s.frameCount = 1;
    s.pageEntries = static_cast<TexturePageEntry**>(MEM_ALLOC_CLEAR(sizeof(TexturePageEntry*)));
    s.name = "spr_broken";
    SkipSpriteCulling = true;
    s.Draw(0, 5, 5);
    EXPECT_EQ(g_debug, "Error attempting to draw sprite spr_broken\n");
    s.name = nullptr;
}

TEST_F(SpriteDraw, DuplicatingAnArchiveSpriteReadsItsFramesBackFromThePage) {
    // A 16 x 8 page holding two 4 x 4 frames; frame 1 is stored trimmed to 2 x 4 at offset (1, 0).
    std::vector<uint32_t> page(16 * 8, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) page[size_t(y) * 16 + x] = kFrame[(x + y) % 3];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) page[size_t(y) * 16 + 8 + x] = 0xFFFFFFFFu;
    const int texture = GR_Texture_CreateFromPixels(16, 8, page.data(), uint32_t(page.size() * 4));
    ASSERT_GE(texture, 0);
    std::vector<TexturePageEntry> entries(2);
    entries[0] = TexturePageEntry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, static_cast<int16_t>(texture)};
    entries[1] = TexturePageEntry{8, 0, 2, 4, 1, 0, 2, 4, 4, 4, static_cast<int16_t>(texture)};
    Sprite_Reset();
    SpriteTable().SetLength(1);
    CSprite* archive = new CSprite();
    archive->width = archive->height = 4;
    archive->frameCount = 2;
    archive->pageEntries = static_cast<TexturePageEntry**>(MEM_ALLOC(2 * sizeof(TexturePageEntry*)));
    archive->pageEntries[0] = &entries[0];
    archive->pageEntries[1] = &entries[1];
    SpriteTable().Set(0, archive, nullptr);
    ASSERT_TRUE(archive->SharesArchiveEntries());

    const int copy = Sprite_Duplicate(0);
    ASSERT_EQ(copy, 1);
    CSprite* d = Sprite_Get(copy);
    ASSERT_EQ(d->bitmapCount, 2);
    EXPECT_TRUE(d->ownsPageEntries);
    EXPECT_EQ(d->frameCount, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(d->bitmaps[0]->Pixels()[y * 4 + x], kFrame[(x + y) % 3]) << x << " " << y;
            EXPECT_EQ(d->bitmaps[1]->Pixels()[y * 4 + x], (x == 1 || x == 2) ? 0xFFFFFFFFu : 0u) << x << " " << y;
        }
    // The copy draws from its own textures: frame 1 at (10, 10) fills columns 11 and 12.
    d->Draw(1, 10, 10);
    const auto px = Read();
    EXPECT_EQ(Drawn(px), (std::vector<int>{11, 10, 12, 13}));
    Sprite_Reset();
}

TEST_F(SpriteDraw, NoFramesDrawsNothing) {
    CSprite s;
    s.frameCount = 0;
    SkipSpriteCulling = true;
    s.Draw(0, 5, 5);
    s.DrawExt(0, 5, 5, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(Read())[2], -1);
    EXPECT_TRUE(g_debug.empty());
}

}  // namespace

}  // namespace test_sprite_draw
