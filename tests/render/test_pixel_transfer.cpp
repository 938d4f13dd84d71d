// Pixel reads of the target and of surfaces, writes into surfaces and copies
// between them.
#include "draw_test_fixture.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"

namespace test_pixel_transfer {

namespace {

// Gives the tests surfaces in which each pixel names its own position, so a read or copy that is
// shifted by a row or a column shows up as a wrong value.
class PixelTransferTest : public DrawTest {
protected:
    // A surface whose pixel (x, y) holds 0xFF000000 | y << 8 | x.
    int CoordinateSurface(int width, int height) {
        const int id = GR_Surface_Create(width, height, -1);
        std::vector<uint32_t> px(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) px[static_cast<size_t>(y) * width + x] = Coord(x, y);
        GR_D3D_WriteSurfacePixels(px.data(), Device(id), 0, 0, width, height);
        return id;
    }
    // The coordinates share the low 16 bits, eight each, so they must stay below 256. The alpha is
    // always 0xFF, so no coordinate pixel can be mistaken for the zeros that stand for "nothing
    // here".
    static uint32_t Coord(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }
    // Goes from surface id to texture id to device texture, which is what the pixel functions
    // take.
    static DeviceTexture* Device(int id) { return GR_Texture_GetD3D(GR_Surface_GetTexture(id)); }
};

// Width and height differ, so rows and columns that were swapped would not pass.
TEST_F(PixelTransferTest, WrittenSurfacePixelsReadBackUnchanged) {
    const int id = CoordinateSurface(40, 30);
    const std::vector<uint32_t> px = ReadSurface(id);
    ASSERT_EQ(px.size(), 40u * 30u);
    int bad = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (px[static_cast<size_t>(y) * 40 + x] != Coord(x, y)) ++bad;
    EXPECT_EQ(bad, 0);
}

TEST_F(PixelTransferTest, ReadingPastASurfaceEdgeFillsTheRestWithZeros) {
    const int id = CoordinateSurface(64, 64);
    // Only 32 of the 100 columns and rows asked for lie on the surface. The block still has the
    // full 100 by 100 layout, so its row length is 100, and the caller has to release it with
    // MEM_FREE.
    uint32_t* block = GR_D3D_ReadSurfacePixels(Device(id), 32, 32, 100, 100);
    ASSERT_NE(block, nullptr);
    int bad = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const uint32_t want = (x < 32 && y < 32) ? Coord(32 + x, 32 + y) : 0u;
            if (block[y * 100 + x] != want) ++bad;
        }
    EXPECT_EQ(bad, 0);
    MEM_FREE(block);
}

TEST_F(PixelTransferTest, ManagedTexturesAreReadAndWrittenThroughLocks) {
    std::vector<uint32_t> pixels(16 * 16);
    for (int i = 0; i < 256; ++i) pixels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i);
    const int texture = GR_Texture_CreateFromPixels(16, 16, pixels.data(), 16 * 16 * 4);
    DeviceTexture* device = GR_Texture_GetD3D(texture);
    ASSERT_NE(device, nullptr);
    // Makes sure that the texture really is in the managed pool, as the reads and writes below are
    // meant to cover that path.
    ASSERT_TRUE(device->flags & DEVTEX_POOL_MANAGED);
    uint32_t* block = GR_D3D_ReadSurfacePixels(device, 8, 8, 12, 4);
    ASSERT_NE(block, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) {
            // Each pixel holds its index in the 16 wide texture, so the first one read is 8 * 16 +
            // 8 = 136. Columns 8 to 11 of the block lie past the right edge and are zero.
            const uint32_t want = x < 8 ? 0xFF000000u | static_cast<uint32_t>((8 + y) * 16 + 8 + x) : 0u;
            EXPECT_EQ(block[y * 12 + x], want) << x << "," << y;
        }
    const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    GR_D3D_WriteSurfacePixels(red, device, 14, 15, 4, 1);  // two fit
    MEM_FREE(block);
    // The write began at x = 14 in the last row, so only 14 and 15 could take the red. Reading
    // from 13 shows the untouched neighbour, 15 * 16 + 13 = 253, and then the two red pixels.
    block = GR_D3D_ReadSurfacePixels(device, 13, 15, 3, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0xFF000000u | (15 * 16 + 13));
    EXPECT_EQ(block[1], 0xFFFF0000u);
    EXPECT_EQ(block[2], 0xFFFF0000u);
    MEM_FREE(block);
}

// A width of zero, a start just past the right edge and a missing texture all give null instead of
// an empty block, and so does a target read that begins at the target's width.
TEST_F(PixelTransferTest, ReadsOfNothingGiveNull) {
    const int id = CoordinateSurface(8, 8);
    EXPECT_EQ(GR_D3D_ReadSurfacePixels(Device(id), 0, 0, 0, 4), nullptr);
    EXPECT_EQ(GR_D3D_ReadSurfacePixels(Device(id), 8, 0, 4, 4), nullptr);
    EXPECT_EQ(GR_D3D_ReadSurfacePixels(nullptr, 0, 0, 4, 4), nullptr);
    int w = 4, h = 4;
    EXPECT_EQ(GR_D3D_ReadTargetPixels(kWidth, kHeight, kWidth, 0, &w, &h), nullptr);
}

TEST_F(PixelTransferTest, TargetReadsMoveNegativeCornersWithoutShrinkingAndClipToTheArea) {
    GR_Draw_ClearAlpha(0x000000, 1.0f);
    GR_Draw_SetAlpha(1.0f);
    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_Rectangle(0, 0, 0, 0, false);  // pixel (0, 0) white
    GR_Draw_Rectangle(12, 3, 12, 3, false);
    // The size goes in as asked and comes out as read. A corner at -5 is moved to 0 while the size
    // stays 10, so the block begins with the white pixel (0, 0) and does not shrink to 5 by 5.
    int w = 10, h = 10;
    uint32_t* block = GR_D3D_ReadTargetPixels(kWidth, kHeight, -5, -5, &w, &h);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(block[0], 0xFFFFFFFFu);
    EXPECT_EQ(block[1], 0xFF000000u);
    MEM_FREE(block);

    w = 10, h = 10;
    // Four columns and two rows are left from this corner. Unlike the surface reads, which pad
    // with zeros, a target read cuts the size down to them.
    block = GR_D3D_ReadTargetPixels(kWidth, kHeight, kWidth - 4, kHeight - 2, &w, &h);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    MEM_FREE(block);

    // The stage-0 surface is read while it is the target.
    const int id = CoordinateSurface(16, 16);
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    w = 3, h = 2;
    block = GR_D3D_ReadTargetPixels(16, 16, 12, 3, &w, &h);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], Coord(12, 3));
    // The block is 3 wide, so entry 4 is row 1, column 1: the pixel (13, 4).
    EXPECT_EQ(block[4], Coord(13, 4));
    MEM_FREE(block);
    ASSERT_TRUE(GR_Surface_ResetTarget());
}

// One copy request with its expected outcome. The offset is the distance from source to
// destination, and the rectangle is what is left of the request after clipping; an empty rectangle
// means that the destination stays all zero.
struct CopyCase {
    int dx, dy, sx, sy, w, h;
    // Expected: destination (x, y) holds source (x - ox, y - oy) inside [l, r) x [t, b), else 0.
    int ox, oy, l, t, r, b;
};

TEST_F(PixelTransferTest, SurfaceCopiesAreClippedToBothSurfaces) {
    // In the row from (-10, 0), the ten missing source columns are cut off, so source column 0
    // lands at x = 10 and the copy ends at the edge, 24. In the row to (-3, -2), the first pixel
    // kept is source (3, 2), and 8 - 3 = 5 columns and 8 - 2 = 6 rows remain.
    const CopyCase cases[] = {
        {0, 0, 0, 0, 16, 16, 0, 0, 0, 0, 16, 16},
        {4, 2, 0, 0, 8, 8, 4, 2, 4, 2, 12, 10},
        {0, 0, -10, 0, 50, 4, 10, 0, 10, 0, 24, 4},  // 40 columns asked, 14 fit, moved right by 10
        {-3, -2, 0, 0, 8, 8, -3, -2, 0, 0, 5, 6},
        {20, 0, 0, 0, 8, 8, 20, 0, 20, 0, 24, 8},    // 4 columns fit
        {24, 0, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0},       // nothing left: nothing copied
        {0, 0, 16, 0, 8, 8, 0, 0, 0, 0, 0, 0},
    };
    const int source = CoordinateSurface(16, 16);
    for (const CopyCase& c : cases) {
        // Each case gets a fresh destination, filled with zeros, so that no pixel of an earlier
        // copy can make a later one pass.
        const int destination = GR_Surface_Create(24, 16, -1);
        std::vector<uint32_t> zeros(24 * 16, 0u);
        GR_D3D_WriteSurfacePixels(zeros.data(), Device(destination), 0, 0, 24, 16);
        GR_D3D_CopySurface(Device(destination), c.dx, c.dy, Device(source), c.sx, c.sy, c.w, c.h);
        const std::vector<uint32_t> px = ReadSurface(destination);
        ASSERT_EQ(px.size(), 24u * 16u);
        int bad = 0;
        // Goes over the whole destination and not just the expected rectangle, so a copy that
        // writes too much fails as well as one that writes too little.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool inside = x >= c.l && x < c.r && y >= c.t && y < c.b;
                const uint32_t want = inside ? Coord(x - c.ox, y - c.oy) : 0u;
                if (px[static_cast<size_t>(y) * 24 + x] != want) ++bad;
            }
        EXPECT_EQ(bad, 0) << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy << " " << c.w << "x" << c.h;
        GR_Surface_Free(destination, false);
    }
}

}  // namespace

}  // namespace test_pixel_transfer
