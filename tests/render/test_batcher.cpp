/*
 * Checks how the batcher groups vertices into draw calls, by drawing small quads and comparing
 * GR_FrameDrawCalls and the pixels read back. BatcherTest repeats its cases for several values of
 * VertexBufferMethod, BatcherRingTest follows method 0 over four frames, and the BatcherCounts
 * tests check plain arithmetic without the fixture. Vertices are written straight into the memory
 * that GR_Batch_Alloc returns, and GR_Batch_Flush comes before the draw calls are counted.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace test_batcher {

namespace {

// A triangle list shares no vertices between triangles, so four corners take six: tl, tr, br and
// then br, bl, tl. At 24 bytes each, a quad is 144 bytes of batch.
Vertex24* Quad(DeviceTexture* texture, float x, float y, float w, float h, uint32_t colour) {
    auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(GFX_PT_TRIANGLELIST, texture, VERTEX_KIND_TEXTURED, 6));
    const Vertex24 tl{x, y, 0, colour, 0, 0}, tr{x + w, y, 0, colour, 1, 0}, br{x + w, y + h, 0, colour, 1, 1},
        bl{x, y + h, 0, colour, 0, 1};
    v[0] = tl;
    v[1] = tr;
    v[2] = br;
    v[3] = br;
    v[4] = bl;
    v[5] = tl;
    return v;
}

class BatcherTest : public RenderTest, public ::testing::WithParamInterface<int> {
protected:
    // The base set-up opens the frame under method 0, so the buffers are freed before the method
    // changes and later allocations use the one under test. The counter is cleared last so that
    // draws made during set-up are not counted.
    void SetUp() override {
        RenderTest::SetUp();
        GR_Batch_Free();
        VertexBufferMethod = GetParam();
        GR_Batch_Flush();
        GR_FrameDrawCalls = 0;
    }
    // White leaves the vertex colour as it is, so tests can expect the exact colour given to Quad.
    DeviceTexture* White() { return GR_Texture_GetD3D(WhiteTextureId); }
};

TEST_P(BatcherTest, SameTextureMakesOneDrawCall) {
    Quad(White(), 0, 0, 8, 8, 0xFFFF0000u);
    Quad(White(), 16, 0, 8, 8, 0xFF00FF00u);
    GR_Batch_Flush();
    EXPECT_EQ(GR_FrameDrawCalls, 1);
    const auto px = ReadBackBuffer();
    EXPECT_EQ(At(px, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(At(px, 20, 4), 0xFF00FF00u);
    // x = 12 lies in the gap between the quads (0 to 8 and 16 to 24) and must keep the black of
    // the clear.
    EXPECT_EQ(At(px, 12, 4), 0xFF000000u);
}

TEST_P(BatcherTest, StateChangeBetweenQuadsMakesTwoDrawCalls) {
    Quad(White(), 0, 0, 8, 8, 0xFFFF0000u);
    GR_SetBlendMode(1);
    Quad(White(), 16, 0, 8, 8, 0xFF00FF00u);
    GR_Batch_Flush();
    EXPECT_EQ(GR_FrameDrawCalls, 2);
    // The second quad was drawn with the additive state that was current when it was allocated.
    EXPECT_EQ(D3DDevice != nullptr, true);
    uint32_t dest = 0;
    D3DDevice->GetRenderState(GFX_RS_DESTBLEND, &dest);
    EXPECT_EQ(dest, uint32_t(GFX_BLEND_ONE));
    GR_SetBlendMode(0);
}

// Setting a state must not split the batch by itself: by the second allocation the blend mode is
// back at 0, so both quads can share one call.
TEST_P(BatcherTest, CancelledStateChangeKeepsOneBatch) {
    Quad(White(), 0, 0, 8, 8, 0xFFFF0000u);
    GR_SetBlendMode(1);
    GR_SetBlendMode(0);
    Quad(White(), 16, 0, 8, 8, 0xFF00FF00u);
    GR_Batch_Flush();
    EXPECT_EQ(GR_FrameDrawCalls, 1);
}

// Each allocation differs from the one before it: the second in texture, the third in vertex kind
// (and back to the white texture), the fourth in primitive type. That makes four calls.
TEST_P(BatcherTest, TextureOrKindOrTypeChangeSplitsBatches) {
    const int other = GR_Texture_Create(4, 4, false, false, 0);
    Quad(White(), 0, 0, 8, 8, 0xFFFFFFFFu);
    Quad(GR_Texture_GetD3D(other), 8, 0, 8, 8, 0xFFFFFFFFu);
    auto* v = static_cast<Vertex16*>(GR_Batch_Alloc(GFX_PT_TRIANGLELIST, White(), VERTEX_KIND_COLOUR, 3));
    v[0] = {0, 20, 0, 0xFFFFFFFFu};
    v[1] = {8, 20, 0, 0xFFFFFFFFu};
    v[2] = {0, 28, 0, 0xFFFFFFFFu};
    auto* p = static_cast<Vertex16*>(GR_Batch_Alloc(GFX_PT_POINTLIST, White(), VERTEX_KIND_COLOUR, 1));
    p[0] = {40, 40, 0, 0xFFFFFFFFu};
    GR_Batch_Flush();
    EXPECT_EQ(GR_FrameDrawCalls, 4);
}

// Two strips of four vertices hold 4 triangles, but joined into one strip of eight they would make
// 6, the extra ones bridging the gap. They stay apart although texture, kind and state agree.
TEST_P(BatcherTest, StripsAreNeverMerged) {
    for (int i = 0; i < 2; ++i) {
        auto* v = static_cast<Vertex16*>(GR_Batch_Alloc(GFX_PT_TRIANGLESTRIP, White(), VERTEX_KIND_COLOUR, 4));
        const float x = 10.0f * i;
        v[0] = {x, 0, 0, 0xFFFFFFFFu};
        v[1] = {x + 8, 0, 0, 0xFFFFFFFFu};
        v[2] = {x, 8, 0, 0xFFFFFFFFu};
        v[3] = {x + 8, 8, 0, 0xFFFFFFFFu};
    }
    GR_Batch_Flush();
    EXPECT_EQ(GR_FrameDrawCalls, 2);
}

TEST_P(BatcherTest, UnallocGivesBackVertices) {
    Quad(White(), 0, 0, 8, 8, 0xFFFF0000u);
    Quad(White(), 16, 0, 8, 8, 0xFF00FF00u);
    // Takes back the second quad: the pending count drops from 12 to 6, and its place on the
    // screen stays black.
    GR_Batch_Unalloc(6);
    int count = 0, type = 0;
    DeviceTexture* texture = nullptr;
    ASSERT_NE(GR_Batch_Pending(&count, &type, &texture), nullptr);
    EXPECT_EQ(count, 6);
    GR_Batch_Flush();
    const auto px = ReadBackBuffer();
    EXPECT_EQ(At(px, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(At(px, 20, 4), 0xFF000000u);
}

TEST_P(BatcherTest, LargeRequestsGrowTheBuffer) {
    // More bytes than the first buffer holds (294,912): 20,000 textured vertices.
    const int n = 20000 - 20000 % 6;
    // 20000 % 6 is 2, so n is 19,998, a whole number of triangles. At 24 bytes each that is
    // 479,952 bytes.
    auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(GFX_PT_TRIANGLELIST, White(), VERTEX_KIND_TEXTURED, n));
    ASSERT_NE(v, nullptr);
    // All the vertices sit on one point off the screen, so the big request leaves no pixels and
    // only the quad after it shows.
    for (int i = 0; i < n; ++i) v[i] = Vertex24{-10.0f, -10.0f, 0, 0xFFFFFFFFu, 0, 0};
    Quad(White(), 2, 2, 4, 4, 0xFF0000FFu);
    GR_Batch_Flush();
    // A pool buffer is made just big enough for the request, so the next quad needs another one.
    EXPECT_EQ(GR_FrameDrawCalls, GetParam() == 1 ? 2 : 1);
    const auto px = ReadBackBuffer();
    EXPECT_EQ(At(px, 3, 3), 0xFF0000FFu);
}

TEST_P(BatcherTest, ManyFramesOfQuadsKeepDrawing) {
    // The ring wraps, buffers are reused across frames.
    for (int frame = 0; frame < 6; ++frame) {
        // A frame takes 3,000 x 144 = 432,000 bytes, more than the first buffer holds. The blend
        // mode flips after every hundredth quad, which spreads the frame over many batches.
        for (int i = 0; i < 3000; ++i) {
            Quad(White(), float(i % 60), 0, 1, 1, 0xFF101010u);
            if (i % 100 == 0) GR_SetBlendMode(i % 200 == 0 ? 1 : 0);
        }
        GR_SetBlendMode(0);
        GR_D3D_EndFrame(false);
        ASSERT_TRUE(GR_D3D_StartFrame());
    }
    // Wipes what the loop left, so the last pixel check depends on the final quad alone.
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    Quad(White(), 30, 30, 4, 4, 0xFFABCDEFu);
    GR_Batch_Flush();
    EXPECT_EQ(At(ReadBackBuffer(), 31, 31), 0xFFABCDEFu);
}

// The ring doubles rather than wrap inside a frame: once it holds a frame (294,912 bytes to
// 589,824 in the first frame, to 1,179,648 in the second), a frame of 5,000 quads of one texture
// (720,000 bytes) is one draw call, and it draws what the first frames drew in several.
class BatcherRingTest : public RenderTest {};

TEST_F(BatcherRingTest, AFrameOfQuadsOfOneTextureIsOneDrawCall) {
    GR_Batch_Free();
    VertexBufferMethod = 0;
    DeviceTexture* white = GR_Texture_GetD3D(WhiteTextureId);
    int calls[4] = {};
    std::vector<uint32_t> frames[4];
    for (int frame = 0; frame < 4; ++frame) {
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        GR_FrameDrawCalls = 0;
        // Position and colour depend on i alone, so each frame draws the same picture and can be
        // compared with the first.
        for (int i = 0; i < 5000; ++i)
            Quad(white, float(i * 7 % 61), float(i * 13 % 59), 3, 3, 0xFF000000u | uint32_t(i * 2654435761u >> 8));
        GR_Batch_Flush();
        calls[frame] = GR_FrameDrawCalls;
        frames[frame] = ReadBackBuffer();
        GR_D3D_EndFrame(false);
        ASSERT_TRUE(GR_D3D_StartFrame());
    }
    // In the first frame 294,912 and then 589,824 bytes together hold the 720,000, hence two
    // calls; the second frame outgrows 589,824 in the same way. From the third on, 1,179,648 bytes
    // hold it all.
    EXPECT_EQ(calls[0], 2);
    EXPECT_EQ(calls[1], 2);
    EXPECT_EQ(calls[2], 1);
    EXPECT_EQ(calls[3], 1);
    // Guards the comparison below, which four black frames would also pass.
    EXPECT_NE(At(frames[0], 30, 30), 0xFF000000u);
    for (int frame = 1; frame < 4; ++frame) EXPECT_EQ(frames[frame], frames[0]) << frame;
}

INSTANTIATE_TEST_SUITE_P(Methods, BatcherTest, ::testing::Values(0, 1, 2));

// Leftover vertices are dropped: 7 in a triangle list make 2 triangles. A fan of 2 gives 0, and
// type 9 gives back the vertex count.
TEST(BatcherCounts, PrimitiveCountsFromVertexCounts) {
    struct Case {
        int type, vertices, primitives;
    } cases[] = {
        {GFX_PT_POINTLIST, 5, 5},     {GFX_PT_LINELIST, 5, 2},      {GFX_PT_LINESTRIP, 5, 4},
        {GFX_PT_TRIANGLELIST, 7, 2},  {GFX_PT_TRIANGLESTRIP, 5, 3}, {GFX_PT_TRIANGLEFAN, 2, 0},
        {GFX_PT_TRIANGLEFAN, 4, 2},   {9, 7, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(GR_PrimitiveCount(c.type, c.vertices), c.primitives) << c.type;
}

TEST(BatcherCounts, VertexSizesAndFVFs) {
    EXPECT_EQ(GR_FVFFromVertexSize(16), 0x42u);
    EXPECT_EQ(GR_FVFFromVertexSize(24), 0x142u);
    EXPECT_EQ(GR_FVFFromVertexSize(36), 0x152u);
    // Read right after the call for size 36, which is expected to have recorded its result here.
    EXPECT_EQ(GR_LastFVF36, 0x152u);
    // A size other than the three above comes back unchanged.
    EXPECT_EQ(GR_FVFFromVertexSize(0x44), 0x44u);
    EXPECT_EQ(GR_VertexSizeFromFVF(0x42), 16);
    EXPECT_EQ(GR_VertexSizeFromFVF(0x142), 24);
    EXPECT_EQ(GR_VertexSizeFromFVF(0x152), 36);
    // Four position floats and a 4-byte colour: 4 x 4 + 4 = 20.
    EXPECT_EQ(GR_VertexSizeFromFVF(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE), 20);
    EXPECT_EQ(GR_Batch_MaxVerts(), 65536);
    // The two limits agree for the largest vertex: 65,536 x 36 = 0x240000 bytes.
    EXPECT_EQ(GR_Batch_MaxBytes(), 0x240000);
}

}  // namespace

}  // namespace test_batcher
