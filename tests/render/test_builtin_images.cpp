/*
 * Checks the table of built-in images first as raw bytes and then through the renderer. The byte
 * tests follow the header's size and offset pairs into the DDS and PNG data and need no device.
 * The device tests use a headless back buffer: an entry becomes a texture, is drawn over black and
 * is read back as one coverage byte per pixel. The glyph records are checked both ways, for their
 * geometry alone and against the pixels of the font image, entry 15.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/error.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/texture.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"

namespace test_builtin_images {

namespace {

// Builds the word from its lowest byte up, so neither the alignment of p nor the byte order of the
// host matters.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A count word comes first, then a size and an offset for each image: entry 0 has them at bytes 4
// and 8, entry 16 at bytes 132 and 136. The index is not checked.
uint32_t EntrySize(int i) { return U32(GR_BuiltinImages_Table() + 4 + 8 * i); }
// The stored offset counts from the start of the table, not from the end of its header.
const uint8_t* EntryData(int i) { return GR_BuiltinImages_Table() + U32(GR_BuiltinImages_Table() + 8 + 8 * i); }

uint32_t SumOfSizes() {
    uint32_t sum = 0;
    for (int i = 0; i < BUILTIN_IMAGE_COUNT; ++i) sum += EntrySize(i);
    return sum;
}

TEST(BuiltinImageTable, HoldsSeventeenImagesBackToBack) {
    const uint8_t* table = GR_BuiltinImages_Table();
    ASSERT_EQ(U32(table), 17u);
    // The header takes 4 + 8 x 17 = 140 bytes, so the first image starts there. Each later offset
    // must be the previous one plus that image's size, which rules out gaps.
    uint32_t expected = 4 + 8 * 17;
    for (int i = 0; i < BUILTIN_IMAGE_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(U32(table + 8 + 8 * i), expected);
        EXPECT_GT(EntrySize(i), 128u);
        expected += EntrySize(i);
    }
}

TEST(BuiltinImageTable, DdsFilesInDXT5AndOnePNG) {
    struct Case {
        int first, last, width, height;
    };
    for (const Case c : {Case{0, 14, 64, 64}, Case{15, 15, 256, 128}}) {
        for (int i = c.first; i <= c.last; ++i) {
            SCOPED_TRACE(i);
            const uint8_t* dds = EntryData(i);
            EXPECT_EQ(std::memcmp(dds, "DDS ", 4), 0);
            EXPECT_EQ(U32(dds + 12), uint32_t(c.height));
            EXPECT_EQ(U32(dds + 16), uint32_t(c.width));
            EXPECT_EQ(std::memcmp(dds + 84, "DXT5", 4), 0);
            // DXT5 packs a 4 x 4 block into 16 bytes, after a 128-byte header: 64 x 64 gives 16 x
            // 16 x 16 + 128 = 4224 bytes and 256 x 128 gives 32896. The exact match leaves no room
            // for smaller mip levels.
            EXPECT_EQ(EntrySize(i), 128u + uint32_t(c.width / 4) * (c.height / 4) * 16);
        }
    }
    int w = 0, h = 0;
    EXPECT_TRUE(Image_ReadPNGSize(EntryData(16), EntrySize(16), &w, &h, false));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
}

TEST(BuiltinImageTable, ContainsSpansTheSumOfTheImageSizes) {
    const uint8_t* table = GR_BuiltinImages_Table();
    GR_BuiltinImages_Init(table);
    const uint32_t sum = SumOfSizes();
    EXPECT_TRUE(GR_BuiltinImages_Contains(table));
    EXPECT_TRUE(GR_BuiltinImages_Contains(EntryData(16)));
    // The range is half open: the byte at sum - 1 is still inside, the byte at sum is not.
    EXPECT_TRUE(GR_BuiltinImages_Contains(table + sum - 1));
    EXPECT_FALSE(GR_BuiltinImages_Contains(table + sum));
    EXPECT_FALSE(GR_BuiltinImages_Contains(table - 1));
    EXPECT_FALSE(GR_BuiltinImages_Contains(nullptr));
}

TEST(BuiltinFontGlyphs, LieInsideTheImageWithoutOverlapping) {
    const BuiltinGlyph* g = GR_BuiltinFont_Glyphs();
    const BuiltinGlyph& at = g['@' - BUILTIN_FONT_FIRST_CHAR];
    EXPECT_GT(at.width, 4);
    EXPECT_GT(at.height, 8);
    for (int i = 0; i < BUILTIN_FONT_GLYPHS; ++i) {
        SCOPED_TRACE(i + BUILTIN_FONT_FIRST_CHAR);
        EXPECT_GT(g[i].width, 0);
        EXPECT_EQ(g[i].height, at.height) << "one line height for every character";
        EXPECT_LE(g[i].x + g[i].width, 256);
        EXPECT_LE(g[i].y + g[i].height, 128);
        for (int j = 0; j < i; ++j) {
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching edges pass: a glyph at x 0 with width 8 may have a neighbour at x 8.
            const bool apart = g[i].x + g[i].width <= g[j].x || g[j].x + g[j].width <= g[i].x ||
                               g[i].y + g[i].height <= g[j].y || g[j].y + g[j].height <= g[i].y;
            EXPECT_TRUE(apart) << "overlaps character " << j + BUILTIN_FONT_FIRST_CHAR;
        }
    }
}

// A headless device whose back buffer is as large as the font image.
class BuiltinImageDeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;

    void SetUp() override {
        VertexBufferMethod = 0;
        CreateTexturesOnDemand = false;
        ASSERT_TRUE(GR_D3D_InitHeadless(kWidth, kHeight, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        GR_BuiltinImages_Init(GR_BuiltinImages_Table());
    }

    void TearDown() override {
        // TearDown runs even when an assertion stopped SetUp, so there may be no device whose
        // frame could be ended.
        if (D3DDevice != nullptr) GR_D3D_EndFrame(false);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        CreateTexturesOnDemand = false;
        Error_ResetState();
    }

    // The texture drawn at (0, 0) over opaque black with alpha blending: each pixel's red level is the
    // image's alpha there (the images are white).
    std::vector<uint8_t> DrawCoverage(DeviceTexture* t, int w, int h) {
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, 1);
        const int id = GR_Texture_Register(t, w, h);
        EXPECT_TRUE(GR_Texture_Draw(id, 0, 0));
        // The draw may still be waiting in the batch, so it has to be flushed before the back
        // buffer is read.
        GR_Batch_Flush();
        GfxSurface bb, sys;
        EXPECT_EQ(D3DDevice->GetBackBuffer(0, &bb), GFX_OK);
        EXPECT_EQ(D3DDevice->CreateOffscreenPlainSurface(kWidth, kHeight, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &sys),
                  GFX_OK);
        EXPECT_EQ(D3DDevice->GetRenderTargetData(bb, sys), GFX_OK);
        GfxLockedRect lr{};
        EXPECT_EQ(D3DDevice->LockSurface(sys, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
        std::vector<uint8_t> red(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t px;
                // Rows are stepped by the locked pitch, which may be larger than the width times
                // 4.
                std::memcpy(&px, static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch + size_t(x) * 4, 4);
                // Red is in bits 16 to 23, and the cast drops the alpha above it: 0xFF804020 gives
                // 0x80.
                red[size_t(y) * w + x] = static_cast<uint8_t>(px >> 16);
            }
        D3DDevice->UnlockSurface(sys);
        D3DDevice->Release(sys);
        D3DDevice->Release(bb);
        return red;
    }
};

TEST_F(BuiltinImageDeviceTest, EveryEntryMakesATextureOfItsSize) {
    for (const bool onDemand : {false, true}) {
        CreateTexturesOnDemand = onDemand;
        for (int i = 0; i < BUILTIN_IMAGE_COUNT; ++i) {
            SCOPED_TRACE(std::to_string(i) + (onDemand ? " on demand" : ""));
            DeviceTexture* t = GR_BuiltinImages_CreateTexture(i);
            ASSERT_NE(t, nullptr);
            // With creation on demand the device texture may not exist yet, so it is forced here
            // before the handle and size are checked.
            DeviceTexture_EnsureCreated(t);
            EXPECT_TRUE(t->texture);
            const int w = i < 15 ? 64 : i == 15 ? 256 : 1024;
            const int h = i < 15 ? 64 : i == 15 ? 128 : 1024;
            EXPECT_EQ(t->width, w);
            EXPECT_EQ(t->height, h);
            EXPECT_EQ(t->format, i < 16 ? TEXFMT_DXT5 : TEXFMT_A8R8G8B8);
            GR_D3D_FreeTexture(t);
        }
    }
    EXPECT_EQ(Error_LastText(), nullptr);
}

TEST_F(BuiltinImageDeviceTest, IndexOutsideTheTableIsReportedAndGivesNoTexture) {
    for (const int index : {-1, 17, 1000}) {
        SCOPED_TRACE(index);
        // Without the reset, the message from the previous index would still be there to satisfy
        // the null check below.
        Error_ResetState();
        EXPECT_EQ(GR_BuiltinImages_CreateTexture(index), nullptr);
        ASSERT_NE(Error_LastText(), nullptr);
        EXPECT_NE(std::string(Error_LastText()).find("GR_BuiltinImages_CreateTexture: no built-in image " +
                                                     std::to_string(index)),
                  std::string::npos);
    }
}

TEST_F(BuiltinImageDeviceTest, FontCoverageLiesWhereTheGlyphRecordsSay) {
    const std::vector<uint8_t> red = DrawCoverage(GR_BuiltinImages_CreateTexture(15), kWidth, kHeight);
    const BuiltinGlyph* g = GR_BuiltinFont_Glyphs();
    std::vector<bool> inGlyph(red.size(), false);
    for (int i = 0; i < BUILTIN_FONT_GLYPHS; ++i) {
        const int c = i + BUILTIN_FONT_FIRST_CHAR;
        int ink = 0;
        for (int y = g[i].y; y < g[i].y + g[i].height; ++y)
            for (int x = g[i].x; x < g[i].x + g[i].width; ++x) {
                inGlyph[size_t(y) * kWidth + x] = true;
                // Only clearly covered pixels count as ink, so faint edges cannot make an empty
                // glyph look drawn.
                if (red[size_t(y) * kWidth + x] > 96) ++ink;
            }
        // Space, DEL and 129 have no glyph; every printable ASCII character and the rest have ink.
        if (c == ' ' || c == 127 || c == 129)
            EXPECT_EQ(ink, 0) << c;
        else
            EXPECT_GT(ink, 0) << c;
    }
    int stray = 0;
    for (size_t p = 0; p < red.size(); ++p)
        if (!inGlyph[p] && red[p] > 8) ++stray;
    EXPECT_EQ(stray, 0) << "coverage outside every glyph record";
}

TEST_F(BuiltinImageDeviceTest, ParticleShapesAreCentredAndClearAtTheCorners) {
    // Entries 1..14: pixel, disk, square, line, star, circle, ring, sphere, flare, spark,
    // explosion, cloud, smoke, snow. centre: the alpha expected at the centre (-1 any).
    struct Case {
        const char* name;
        int centreMin, centreMax;
    };
    const Case cases[14] = {{"pixel", 200, 255},     {"disk", 250, 255},   {"square", 250, 255}, {"line", 250, 255},
                            {"star", 120, 180},      {"circle", 0, 8},     {"ring", 0, 16},      {"sphere", 230, 255},
                            {"flare", 230, 255},     {"spark", 200, 255},  {"explosion", 120, 255},
                            {"cloud", 20, 130},      {"smoke", 180, 230},  {"snow", 200, 255}};
    for (int n = 0; n < 14; ++n) {
        SCOPED_TRACE(cases[n].name);
        const std::vector<uint8_t> red = DrawCoverage(GR_BuiltinImages_CreateTexture(n + 1), 64, 64);
        // An image 64 pixels wide has no middle pixel; (32, 32) is the lower right of the four
        // around the centre. Entry 0 is not among these shapes, hence n + 1 above.
        const int centre = red[size_t(32) * 64 + 32];
        EXPECT_GE(centre, cases[n].centreMin);
        EXPECT_LE(centre, cases[n].centreMax);
        for (const int corner : {0, 63, 63 * 64, 63 * 64 + 63}) EXPECT_LE(red[size_t(corner)], 8);
        int covered = 0;
        for (const uint8_t v : red) covered += v > 16;
        EXPECT_GT(covered, n == 0 ? 8 : 100);
    }
}

TEST_F(BuiltinImageDeviceTest, TheRingIsBrightAtItsRimAndTheCircleIsThin) {
    const std::vector<uint8_t> ring = DrawCoverage(GR_BuiltinImages_CreateTexture(7), 64, 64);
    // Along row 32, column 61 lies 29 pixels right of the centre, near the rim, and column 40 only
    // 8, where the ring must have faded.
    EXPECT_GT(ring[size_t(32) * 64 + 61], 180);
    EXPECT_LT(ring[size_t(32) * 64 + 40], 60);
    const std::vector<uint8_t> circle = DrawCoverage(GR_BuiltinImages_CreateTexture(6), 64, 64);
    EXPECT_GT(circle[size_t(32) * 64 + 61], 180);
    // Five pixels inward from the bright sample the circle must already be almost clear, which
    // bounds the thickness of its line.
    EXPECT_LT(circle[size_t(32) * 64 + 56], 16);
}

}  // namespace

}  // namespace test_builtin_images
