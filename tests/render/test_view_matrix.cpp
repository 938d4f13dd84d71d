/*
 * Checks view, viewport, world and projection matrices in two ways: by drawing flat rectangles and
 * reading the pixels back, and by comparing matrix elements or transformed points with worked
 * values. The ViewTest cases run on the render fixture, while the MatrixLibrary cases call only
 * the matrix functions. The current matrices are global state, so tests that change the world
 * matrix set it back to identity before they end. Points are row vectors: translation sits in
 * m[12] to m[14], and the left factor of a product acts first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"

namespace test_view_matrix {

namespace {

using ViewTest = RenderTest;

// A rectangle of room coordinates in one colour, drawn with the white texture.
void RoomRect(float l, float t, float r, float b, uint32_t colour) {
    GR_Texture_DrawExt(WhiteTextureId, 0, 0, l, t, r - l, b - t, 0, colour, 1.0f);
}

TEST_F(ViewTest, ViewMapsRoomRectangleOntoTheViewport) {
    // The room rectangle (100, 200, 32, 32) shown in the whole 64 x 64 target: scale 2.
    GR_SetViewport(0, 0, 64, 64);
    GR_SetOrthoView(100, 200, 32, 32, 0);
    // (108 - 100) * 2 = 16 and (116 - 100) * 2 = 32, so the square fills pixels 16 to 31 on both
    // axes. Colours go in with red in the low byte but are read back as ARGB, hence 0xFFFF0000.
    RoomRect(108, 208, 116, 216, 0x0000FF);  // red
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 16, 16, 32, 32, 0xFFFF0000u, 0xFF000000u), 0);
}

TEST_F(ViewTest, ViewportOffsetPlacesTheView) {
    GR_SetViewport(32, 16, 32, 32);
    GR_SetOrthoView(0, 0, 32, 32, 0);
    RoomRect(0, 0, 8, 8, 0x00FF00);
    // Unclipped, this would cover rows 6 to 14 and be counted against the black expected outside
    // the green square.
    RoomRect(-10, -10, 100, -1, 0xFFFFFF);  // above the view: clipped away
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 32, 16, 40, 24, 0xFF00FF00u, 0xFF000000u), 0);
}

TEST_F(ViewTest, RotatedViewTurnsTheRoom) {
    // 90 degrees: the view's up vector points along room -x, so room +x runs down the screen.
    GR_SetViewport(0, 0, 64, 64);
    GR_SetOrthoView(0, 0, 64, 64, 90);
    RoomRect(32, 32, 48, 40, 0xFF0000);  // blue, 16 wide, 8 high in the room
    const auto px = ReadBackBuffer();
    int blue = 0, minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (At(px, x, y) == 0xFF0000FFu) {
                ++blue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_EQ(blue, 128);
    EXPECT_EQ(maxX - minX + 1, 8);
    EXPECT_EQ(maxY - minY + 1, 16);
}

TEST_F(ViewTest, WorldTranslationMovesDrawing) {
    GR_3D_SetWorldTranslation(4, 2, 0);
    RoomRect(0, 0, 8, 8, 0xFFFFFF);
    // Setting a matrix draws what is pending, so the square keeps its offset although the world is
    // reset before the read-back.
    GR_3D_SetWorldIdentity();
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 4, 2, 12, 10, 0xFFFFFFFFu, 0xFF000000u), 0);
}

TEST_F(ViewTest, SetMatrixFlushesPendingDrawingFirst) {
    RoomRect(0, 0, 4, 4, 0xFFFFFF);
    GR_3D_SetWorldTranslation(10, 0, 0);  // the pending quad must not move
    RoomRect(0, 0, 4, 4, 0x0000FF);
    GR_3D_SetWorldIdentity();
    const auto px = ReadBackBuffer();
    EXPECT_EQ(At(px, 1, 1), 0xFFFFFFFFu);
    // Room x 1 plus the translation of 10 gives pixel 11; the first square stays at 0 to 3.
    EXPECT_EQ(At(px, 11, 1), 0xFFFF0000u);
}

TEST_F(ViewTest, CullRectangles) {
    GR_SetViewCullRect(0, 0, 640, 480, 0);
    EXPECT_EQ(ViewCullRect.left, 0);
    EXPECT_EQ(ViewCullRect.top, 0);
    EXPECT_EQ(ViewCullRect.right, 640);
    EXPECT_EQ(ViewCullRect.bottom, 480);
    // The exact edges are 10.5, -3.5, 30.5 and 6.5. The integer rectangle must enclose them, and
    // on the left it goes one past the floor of 10.
    GR_SetViewCullRect(10.5f, -3.5f, 20, 10, 0);
    EXPECT_EQ(ViewCullRect.left, 9);
    EXPECT_EQ(ViewCullRect.top, -4);
    EXPECT_EQ(ViewCullRect.right, 31);
    EXPECT_EQ(ViewCullRect.bottom, 7);
    // Turned a quarter: about 50 wide and 100 high around the same centre (the cosine of the
    // single-precision quarter turn is not 0, so truncation may take one more pixel).
    GR_SetViewCullRect(0, 0, 100, 50, 90);
    EXPECT_NEAR(ViewCullRect.right - ViewCullRect.left, 50, 1);
    EXPECT_NEAR(ViewCullRect.bottom - ViewCullRect.top, 100, 1);
    EXPECT_NEAR((ViewCullRect.left + ViewCullRect.right) / 2.0, 50.0, 1.0);
    EXPECT_NEAR((ViewCullRect.top + ViewCullRect.bottom) / 2.0, 25.0, 1.0);

    GR_SetViewCullRect(0, 0, 64, 64, 0);
    GR_3D_SetWorldIdentity();
    GR_UpdateCullRect();
    EXPECT_EQ(WorldCullRect.left, 0);
    EXPECT_EQ(WorldCullRect.right, 64);
    // The world cull rectangle is in coordinates before the world transform, so moving the world
    // by +10 shifts it by -10: 0 to 64 becomes -10 to 54.
    GR_3D_SetWorldTranslation(10, 0, 0);
    GR_UpdateCullRect();
    EXPECT_EQ(WorldCullRect.left, -10);
    EXPECT_EQ(WorldCullRect.right, 54);
    EXPECT_EQ(WorldCullRect.top, 0);
    GR_3D_SetWorldIdentity();
}

TEST_F(ViewTest, ProjectionGetsTheHalfPixelAdjustment) {
    GR_SetViewport(0, 0, 800, 600);
    Matrix4x4 id;
    Matrix_SetIdentity(&id);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &id);
    Matrix4x4 back;
    GR_D3D_GetMatrix(MATRIX_PROJECTION, &back);
    // Clip space is 2 units wide, so half a pixel is 1 / 800 = 0.00125 across and 1 / 600 down,
    // with opposite signs because clip y points up.
    EXPECT_FLOAT_EQ(back.m[12], -0.00125f);
    EXPECT_FLOAT_EQ(back.m[13], 1.0f / 600.0f);
    PixelOffsetEnabled = 0;
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &id);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, &back);
    // Zero here also shows that the earlier set adjusted a copy and left id itself unchanged.
    EXPECT_EQ(back.m[12], 0.0f);
    PixelOffsetEnabled = 1;
    GR_SetViewport(0, 0, 64, 64);
}

TEST_F(ViewTest, DerivedMatricesFollowEverySet) {
    GR_3D_SetWorldTranslation(1, 2, 3);
    Matrix4x4 world, view, proj, wv, wvp, expectWv, expectWvp;
    GR_D3D_GetMatrix(MATRIX_WORLD, &world);
    GR_D3D_GetMatrix(MATRIX_VIEW, &view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, &proj);
    GR_D3D_GetMatrix(MATRIX_WORLD_VIEW, &wv);
    GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &wvp);
    // Equality is exact, so the products must be formed in this order: rounding can make world *
    // (view * projection) differ in the last bits.
    Matrix_Multiply(&expectWv, &world, &view);
    Matrix_Multiply(&expectWvp, &expectWv, &proj);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(wv.m[i], expectWv.m[i]) << i;
        EXPECT_EQ(wvp.m[i], expectWvp.m[i]) << i;
    }
    GR_3D_SetWorldIdentity();
}

TEST_F(ViewTest, WorldStack) {
    GR_3D_WorldStackClear();
    EXPECT_TRUE(GR_3D_WorldStackIsEmpty());
    EXPECT_FALSE(GR_3D_WorldStackPop());
    GR_3D_SetWorldTranslation(5, 0, 0);
    for (int i = 0; i < 51; ++i) EXPECT_TRUE(GR_3D_WorldStackPush()) << i;
    EXPECT_FALSE(GR_3D_WorldStackPush());
    GR_3D_SetWorldIdentity();
    // The world was set to identity first, so the 5 read back can only come from the stack.
    EXPECT_TRUE(GR_3D_WorldStackTop());
    Matrix4x4 w;
    GR_D3D_GetMatrix(MATRIX_WORLD, &w);
    EXPECT_EQ(w.m[12], 5.0f);
    GR_3D_SetWorldIdentity();
    EXPECT_TRUE(GR_3D_WorldStackPop());
    GR_D3D_GetMatrix(MATRIX_WORLD, &w);
    EXPECT_EQ(w.m[12], 5.0f);
    EXPECT_TRUE(GR_3D_WorldStackDiscard());
    GR_3D_WorldStackClear();
    GR_3D_SetWorldIdentity();
}

TEST_F(ViewTest, TransformOrderAddsAfterTheWorld) {
    GR_3D_SetWorldTranslation(10, 0, 0);
    GR_3D_AddWorldScaling(2, 2, 2);
    float x = 1, y = 0, z = 0;
    GR_3D_TransformVertex(&x, &y, &z);
    // (1 + 10) * 2 = 22; scaling before the translation would give 1 * 2 + 10 = 12.
    EXPECT_FLOAT_EQ(x, 22.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    GR_3D_SetWorldIdentity();
}

TEST(MatrixLibrary, RotationsAndProjections) {
    Matrix4x4 m;
    Matrix_BuildRotationZ(&m, 90);
    // (1, 0, 0, 1) x M
    EXPECT_NEAR(m.m[0], 0.0f, 1e-6);
    EXPECT_NEAR(m.m[1], -1.0f, 1e-6);

    float axis[3] = {0, 0, 2};
    Matrix4x4 a, z;
    // The axis is normalised in place, so its z goes from 2 to 1, and its angle runs the other way
    // from the Z rotation: -30 matches 30.
    Matrix_BuildRotationAxis(&a, axis, -30);
    Matrix_BuildRotationZ(&z, 30);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], z.m[i], 1e-6) << i;
    EXPECT_EQ(axis[2], 1.0f);

    // A zero width has no usable projection, so the builder must give identity; equal near and far
    // planes do the same below.
    Matrix_BuildPerspective(&m, 0, 1, 1, 10);
    Matrix4x4 id;
    Matrix_SetIdentity(&id);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], id.m[i]);
    Matrix_BuildOrtho(&m, 10, 10, 5, 5);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], id.m[i]);
    Matrix_BuildOrtho(&m, 640, -480, 1, 32000);
    EXPECT_FLOAT_EQ(m.m[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(m.m[5], -2.0f / 480);
    EXPECT_FLOAT_EQ(m.m[14], 1.0f / (1.0f - 32000.0f));

    // Matrix_Build with negated radians equals RotY x RotX x RotZ x scale, translation added.
    const float ax = 10, ay = 20, az = 30;
    Matrix_Build(&m, 7, 8, 9, -Matrix_DegToRad(ax), -Matrix_DegToRad(ay), -Matrix_DegToRad(az), 2, 3, 4);
    Matrix4x4 rx, ry, rz, s{}, t1, t2, t3;
    Matrix_BuildRotationX(&rx, ax);
    Matrix_BuildRotationY(&ry, ay);
    Matrix_BuildRotationZ(&rz, az);
    s.m[0] = 2;
    s.m[5] = 3;
    s.m[10] = 4;
    s.m[15] = 1;
    Matrix_Multiply(&t1, &ry, &rx);
    Matrix_Multiply(&t2, &t1, &rz);
    Matrix_Multiply(&t3, &t2, &s);
    // Translation is written in after the product because the scale would otherwise change it: 7
    // would become 14.
    t3.m[12] = 7;
    t3.m[13] = 8;
    t3.m[14] = 9;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], t3.m[i], 1e-5) << i;
}

TEST(MatrixLibrary, LookAtLooksAlongZ) {
    const float eye[3] = {320, 240, -16000}, target[3] = {320, 240, 0}, up[3] = {0, 1, 0};
    Matrix4x4 m;
    Matrix_BuildLookAt(&m, eye, target, up);
    // The target lands on the z axis at distance 16000.
    const float x = 320 * m.m[0] + 240 * m.m[4] + m.m[12];
    const float y = 320 * m.m[1] + 240 * m.m[5] + m.m[13];
    // The target's z is 0, so the terms with m[8] to m[10] drop out of these sums.
    const float zz = 320 * m.m[2] + 240 * m.m[6] + m.m[14];
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    EXPECT_NEAR(zz, 16000, 1e-2);
}

}  // namespace

}  // namespace test_view_matrix
