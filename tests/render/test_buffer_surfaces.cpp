// Pixels between surfaces and script buffers.
#include <cstring>
#include <vector>

#include "draw_test_fixture.h"
#include "runtime/core/ibuffer.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"

namespace test_buffer_surfaces {

namespace {

class BufferSurfaceTest : public DrawTest {
protected:
    static uint32_t Coord(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }
    // A surface whose pixel (x, y) holds Coord(x, y).
    static int CoordinateSurface(int width, int height) {
        const int id = GR_Surface_Create(width, height, -1);
        std::vector<uint32_t> px(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) px[static_cast<size_t>(y) * width + x] = Coord(x, y);
        GR_D3D_WriteSurfacePixels(px.data(), GR_Texture_GetD3D(GR_Surface_GetTexture(id)), 0, 0, width, height);
        return id;
    }
    static uint32_t WordAt(const IBuffer& b, int offset) {
        uint32_t v;
        std::memcpy(&v, b.data + offset, 4);
        return v;
    }
};

TEST_F(BufferSurfaceTest, RowsGoToTheBufferWithGapsBetweenThem) {
    const int id = CoordinateSurface(3, 2);
    // Rows of 12 bytes with a gap of 4: offset 2 + 2 x 16 - 4 = 30 bytes needed.
    Buffer_Standard b(30, buffer_fixed, 1);
    std::memset(b.data, 0xEE, 30);
    b.GetSurface(id, 0, 2, 4);
    EXPECT_EQ(WordAt(b, 2), Coord(0, 0));
    EXPECT_EQ(WordAt(b, 10), Coord(2, 0));
    EXPECT_EQ(WordAt(b, 14), 0xEEEEEEEEu);  // the gap is left alone
    EXPECT_EQ(WordAt(b, 18), Coord(0, 1));
    EXPECT_EQ(WordAt(b, 26), Coord(2, 1));
    // One byte short: nothing is read.
    Buffer_Standard small(29, buffer_fixed, 1);
    small.GetSurface(id, 0, 2, 4);
    EXPECT_EQ(WordAt(small, 2), 0u);
    GR_Surface_Free(id, false);
}

TEST_F(BufferSurfaceTest, BufferPixelsGoToTheSurface) {
    const int id = CoordinateSurface(2, 2);
    Buffer_Standard b(17, buffer_fixed, 1);
    const uint32_t px[4] = {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFAABBCCu};
    std::memcpy(b.data + 1, px, 16);  // unaligned inside the buffer
    b.SetSurface(id, 1, 0);
    uint32_t* back = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(GR_Surface_GetTexture(id)), 0, 0, 2, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(back, back + 4), std::vector<uint32_t>(px, px + 4));
    MEM_FREE(back);
    // Too small from that offset, or no such surface: nothing changes.
    b.SetSurface(id, 2, 0);
    b.SetSurface(id + 1000, 0, 0);
    back = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(GR_Surface_GetTexture(id)), 0, 0, 1, 1);
    EXPECT_EQ(back[0], px[0]);
    MEM_FREE(back);
    GR_Surface_Free(id, false);
}

}  // namespace

}  // namespace test_buffer_surfaces
