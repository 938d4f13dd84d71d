// The draw state and the 2D primitives, drawn into surfaces and read back.
#include <cstring>

#include "draw_test_fixture.h"
#include "runtime/render/colour.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/texture.h"

namespace test_primitives {

namespace {

// These are words as read back from a target, 0xAARRGGBB. Colours given to the draw calls have red
// in the low byte instead, so engine 0x0000FF is read back as 0xFFFF0000.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Most tests here run the same course: Target prepares a surface, the primitives draw on it, and
// Finish returns its pixels in rows from the top.
class PrimitiveTest : public DrawTest {
protected:
    // A surface cleared to opaque black and made the target.
    int Target(int width, int height) {
        const int id = GR_Surface_Create(width, height, -1);
        EXPECT_GE(id, 0);
        EXPECT_TRUE(GR_Surface_SetTarget(0, id));
        // The clear, alpha and colour are set for every surface because the draw state is global
        // and earlier cases change it.
        GR_Draw_ClearAlpha(0x000000, 1.0f);
        GR_Draw_SetAlpha(1.0f);
        GR_Draw_SetColour(0xFFFFFF);
        return id;
    }
    std::vector<uint32_t> Finish(int id) {
        // Primitives are collected in a batch, so it is flushed before the surface is read;
        // otherwise pixels could be missing from the result.
        GR_Batch_Flush();
        return ReadSurface(id);
    }
};

TEST_F(PrimitiveTest, FilledRectangleFrom0To9CoversExactlyTenByTenPixels) {
    const int id = Target(32, 32);
    GR_Draw_Rectangle(0, 0, 9, 9, false);
    const std::vector<uint32_t> px = Finish(id);
    ASSERT_EQ(px.size(), 32u * 32u);
    // Mismatches takes a half-open box, the colour expected inside it and the colour expected
    // outside. Corners 0 and 9 are both covered, so the box ends at 10, and one pixel too many
    // counts as much as one missing.
    EXPECT_EQ(Mismatches(px, 32, 32, 0, 0, 10, 10, kOpaqueWhite, kOpaqueBlack), 0);
}

struct RectCase {
    float x1, y1, x2, y2;
    int l, t, r, b;  // covered pixels [l, r) x [t, b)
};

TEST_F(PrimitiveTest, FilledRectanglesCoverTheirCornersInclusiveWhateverTheCornerOrder) {
    // The first row shows the rule: x from 2 to 5 covers columns 2, 3, 4 and 5, so the exclusive
    // right edge is 6, and y from 3 to 7 ends at 8 in the same way.
    const RectCase cases[] = {
        {2, 3, 5, 7, 2, 3, 6, 8},
        {5, 7, 2, 3, 2, 3, 6, 8},     // corners swapped
        {10, 0, 10, 0, 10, 0, 11, 1}, // one pixel
        {0, 0, 31, 31, 0, 0, 32, 32}, // the whole target
    };
    for (const RectCase& c : cases) {
        const int id = Target(32, 32);
        GR_Draw_Rectangle(c.x1, c.y1, c.x2, c.y2, false);
        const std::vector<uint32_t> px = Finish(id);
        EXPECT_EQ(Mismatches(px, 32, 32, c.l, c.t, c.r, c.b, kOpaqueWhite, kOpaqueBlack), 0)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        // The surface is released as the target before it is freed, and each case starts on a
        // fresh one, so no pixels carry over.
        GR_Surface_ResetTarget();
        GR_Surface_Free(id, false);
    }
}

TEST_F(PrimitiveTest, ColouredRectangleReachesOnePixelFurtherAndCarriesItsCornerColours) {
    const int id = Target(32, 32);
    // Right edge 10 becomes 11.01: pixels 0..10 are covered.
    GR_Draw_RectangleColour(0, 0, 10, 10, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, false);
    const std::vector<uint32_t> px = Finish(id);
    EXPECT_EQ(Mismatches(px, 32, 32, 0, 0, 11, 11, 0xFFFF0000u, kOpaqueBlack), 0);
}

TEST_F(PrimitiveTest, DrawColourAndAlphaCombineIntoTheVertexColour) {
    const int id = Target(8, 8);
    GR_Draw_SetColour(0x00FF00);  // green
    GR_Draw_SetAlpha(0.5f);
    // 0.5 * 255 is 127.5, cut to 127 or 0x7F in the top byte. Green is the middle byte in both
    // colour orders, so it keeps its place when red and blue are exchanged.
    EXPECT_EQ(DrawState.colour, 0x7F00FF00u);
    EXPECT_EQ(GR_Draw_GetColour(), 0x00FF00u);
    GR_Draw_Rectangle(0, 0, 7, 7, false);
    const std::vector<uint32_t> px = Finish(id);
    // Normal blending: 127/255 of green over black.
    const uint32_t p = px[0];
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 127, 1);
    // The mask picks out red and blue and leaves alpha out, as this check is about colour only.
    EXPECT_EQ(p & 0x00FF00FFu, 0u);
}

TEST_F(PrimitiveTest, AlphaAndCirclePrecisionAreClamped) {
    // Values outside 0 to 1 are brought to the nearest limit, and reading alpha back gives the
    // limited value rather than the one passed in.
    GR_Draw_SetAlpha(1.5f);
    EXPECT_EQ(DrawState.alpha, 255u);
    EXPECT_FLOAT_EQ(GR_Draw_GetAlpha(), 1.0f);
    GR_Draw_SetAlpha(-1.0f);
    EXPECT_EQ(DrawState.alpha, 0u);
    EXPECT_FLOAT_EQ(GR_Draw_GetAlpha(), 0.0f);
    // Alpha is held twice, in DrawState.alpha and in the top byte of DrawState.colour, and both
    // have to follow a change.
    EXPECT_EQ(DrawState.colour >> 24, 0u);

    // Each pair is the precision asked for and the one kept: rounded down to a multiple of 4 and
    // held between 4 and 64. So 30 gives 28, 63 gives 60, 2 is raised to 4 and 100 is cut to 64.
    const int cases[][2] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {4, 4}, {63, 60}};
    for (const auto& c : cases) {
        GR_Draw_SetCirclePrecision(c[0]);
        EXPECT_EQ(DrawState.circlePrecision, c[1]) << c[0];
        // The entry at index circlePrecision is the full turn, with cosine 1 again, so the tables
        // hold one entry more than the precision and an outline can close on its start.
        EXPECT_FLOAT_EQ(CircleCos[c[1]], 1.0f);
        // A quarter of the precision is a whole index only because the precision is a multiple of
        // 4; the sine there is that of 90 degrees.
        EXPECT_NEAR(CircleSin[c[1] / 4], 1.0f, 1e-6);
    }
    GR_Draw_InitCirclePrecision();
    EXPECT_EQ(DrawState.circlePrecision, 24);
}

TEST_F(PrimitiveTest, FilledCircleCoversItsCentreAndStaysInsideItsBox) {
    const int id = Target(32, 32);
    GR_Draw_Circle(15, 15, 8, false);
    const std::vector<uint32_t> px = Finish(id);
    // Pixels are indexed as y * width + x, so these two lie on row 16 at columns 16 and 10, both
    // well within the radius of 8 around (15, 15).
    EXPECT_EQ(px[16 * 32 + 16], kOpaqueWhite);
    EXPECT_EQ(px[16 * 32 + 10], kOpaqueWhite);
    // The box begins at 15 - 8 = 7 and ends at 25, two more than 15 + 8, which leaves room for the
    // offset of drawn shapes towards the lower right.
    int outside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x < 7 || x > 25 || y < 7 || y > 25) && px[y * 32 + x] != kOpaqueBlack) ++outside;
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(px[8 * 32 + 8], kOpaqueBlack);  // the box corner lies outside the circle
}

TEST_F(PrimitiveTest, HealthBarOfThreeQuartersFillsFromTheLeftInTheMergedColour) {
    const int id = Target(128, 16);
    const uint32_t minColour = 0x0000FF, maxColour = 0x00FF00;
    const uint32_t mid = Colour_Merge(minColour, maxColour, 0.5f);
    // At 75 percent the bar is 75 of 100 units long, and with both edges covered that is columns 0
    // to 75 and rows 0 to 10. The columns after it have to stay black, so the empty part must not
    // be painted.
    GR_Draw_Healthbar(0, 0, 100, 10, 75, 0, minColour, mid, maxColour, 0, false, false);
    const std::vector<uint32_t> px = Finish(id);
    // The colour runs from minimum to mid over the first half and from mid to maximum over the
    // second; 75 is halfway through the second, hence the merge of mid and maxColour by 0.5.
    const uint32_t expected = Colour_ToARGB(Colour_Merge(mid, maxColour, 0.5f), 255);
    EXPECT_EQ(Mismatches(px, 128, 16, 0, 0, 76, 11, expected, kOpaqueBlack), 0);
}

TEST_F(PrimitiveTest, ZeroLengthWideLinesAndArrowsDrawNothing) {
    // A line between two equal points has no direction, so there is no side to which its width
    // could extend. Each call takes that case with a width or size above zero.
    const int id = Target(16, 16);
    GR_Draw_LineWidth(5, 5, 5, 5, 4);
    GR_Draw_Arrow(3, 3, 3, 3, 8);
    GR_Draw_LineWidthColour(7, 7, 7, 7, 3, 0xFFFFFF, 0xFFFFFF);
    const std::vector<uint32_t> px = Finish(id);
    // The box is empty, so the inside colour of 0 is never compared and all 256 pixels have to be
    // black.
    EXPECT_EQ(Mismatches(px, 16, 16, 0, 0, 0, 0, 0, kOpaqueBlack), 0);
}

TEST_F(PrimitiveTest, WideLineCoversABandAroundItsAxis) {
    const int id = Target(32, 32);
    GR_Draw_LineWidth(4, 10, 20, 10, 4);
    const std::vector<uint32_t> px = Finish(id);
    // The samples lie in column 12, the middle of the line. Row 11 is next to the axis at y 10,
    // while rows 4 and 18 are well clear of a band 4 wide, so the exact edge rows are not fixed by
    // this test.
    EXPECT_EQ(px[11 * 32 + 12], kOpaqueWhite);
    EXPECT_EQ(px[4 * 32 + 12], kOpaqueBlack);
    EXPECT_EQ(px[18 * 32 + 12], kOpaqueBlack);
}

// A point at (x, y) lights pixel (x, y) alone, on a surface and on the back buffer.
TEST_F(PrimitiveTest, PointsLightThePixelAtTheirCoordinates) {
    struct PointCase {
        float x, y;
        int px, py;
    };
    // For x = 9.25 the square starts at 9.25 + 1 - 0.5 = 9.75 and ends at 10.75; it holds the
    // centre 10.5, so column 10 lights. A whole 5 gives 5.5 to 6.5, whose left edge touches the
    // centre of column 5.
    const PointCase cases[] = {
        {0, 0, 0, 0},       // top-left corner
        {5, 3, 5, 3},
        {13, 14, 13, 14},   // one short of the bottom-right corner of a 16 x 16 surface
        {15, 15, 15, 15},   // the bottom-right corner
        // Between whole coordinates the point (moved by the offset of 1, less the projection's
        // half pixel) lights the pixel whose centre its one-pixel square holds.
        {7.5f, 2.5f, 8, 3},
        {9.25f, 4.75f, 10, 5},
    };
    for (bool surface : {true, false}) {
        for (const PointCase& c : cases) {
            int id = -1;
            std::vector<uint32_t> px;
            int width = kWidth, height = kHeight;
            if (surface) {
                id = Target(16, 16);
                width = height = 16;
            } else {
                // Target does this setup for a surface; the back buffer needs its own clear, which
                // also removes the point of the case before.
                GR_Draw_ClearAlpha(0x000000, 1.0f);
                GR_Draw_SetAlpha(1.0f);
                GR_Draw_SetColour(0xFFFFFF);
            }
            GR_Draw_Point(c.x, c.y);
            GR_Batch_Flush();
            px = surface ? ReadSurface(id) : ReadBackBuffer();
            ASSERT_EQ(px.size(), static_cast<size_t>(width) * height);
            // The box is a single pixel, so a point that lights a neighbour as well fails just
            // like one that lights the wrong pixel.
            EXPECT_EQ(Mismatches(px, width, height, c.px, c.py, c.px + 1, c.py + 1, kOpaqueWhite, kOpaqueBlack), 0)
                << (surface ? "surface" : "back buffer") << ": point " << c.x << "," << c.y;
            if (surface) {
                GR_Surface_ResetTarget();
                GR_Surface_Free(id, false);
            }
        }
    }
}

// --- Blending and alpha testing through the draw state ---

struct BlendCase {
    int mode;
    uint32_t background;  // engine colour of the cleared target
    uint32_t colour;      // engine colour drawn
    float alpha;
    uint32_t expected;    // 0xAARRGGBB (alpha not compared)
};

TEST_F(PrimitiveTest, BlendModesMixTheDrawColourWithTheTarget) {
    // Traced for the first row: red is 255 * 0.5 + 64 * 0.5, about 160 or 0xA0, and green is 64 *
    // 0.5 = 32 or 0x20. The second add row sums to 256 and is held at 255. The last row gives 128
    // * (1 - 64/255), about 96 or 0x60.
    const BlendCase cases[] = {
        // normal: src x a + dst x (1 - a)
        {0, 0x404040, 0x0000FF, 0.5f, 0x00A02020},
        {0, 0x000000, 0xFFFFFF, 1.0f, 0x00FFFFFF},
        // add: src x a + dst
        {1, 0x404040, 0x0000FF, 0.5f, 0x00BF4040},
        {1, 0x808080, 0x808080, 1.0f, 0x00FFFFFF},
        // max: src x a + dst x (1 - src)
        {2, 0x404040, 0x0000FF, 1.0f, 0x00FF4040},
        // subtract: dst x (1 - src)
        {3, 0xFFFFFF, 0x0000FF, 1.0f, 0x0000FFFF},
        {3, 0x808080, 0x404040, 1.0f, 0x00606060},
    };
    for (const BlendCase& c : cases) {
        const int id = GR_Surface_Create(8, 8, -1);
        ASSERT_TRUE(GR_Surface_SetTarget(0, id));
        GR_Draw_ClearAlpha(c.background, 1.0f);
        // The mode is set after the clear, so the background is in place unblended before the
        // drawing mixes with it.
        GR_SetBlendMode(c.mode);
        GR_Draw_SetColour(c.colour);
        GR_Draw_SetAlpha(c.alpha);
        GR_Draw_Rectangle(0, 0, 7, 7, false);
        GR_Batch_Flush();
        const std::vector<uint32_t> px = ReadSurface(id);
        // The blend mode is global state, so it goes back to normal before an assertion can leave
        // the test.
        GR_SetBlendMode(0);
        ASSERT_EQ(px.size(), 64u);
        // The shifts pick blue, green and red. Index 27 is pixel (3, 3) of the 8 wide surface,
        // away from the edges, and the margin of 2 takes up the rounding of alpha 0.5 to 127.
        for (int shift : {0, 8, 16}) {
            const int got = static_cast<int>((px[27] >> shift) & 0xFF);
            const int want = static_cast<int>((c.expected >> shift) & 0xFF);
            EXPECT_NEAR(got, want, 2) << "mode " << c.mode << " channel shift " << shift;
        }
        GR_Surface_ResetTarget();
        GR_Surface_Free(id, false);
    }
}

struct AlphaTestCase {
    bool enabled;
    uint32_t ref;
    float alpha;
    bool drawn;
};

TEST_F(PrimitiveTest, AlphaTestDropsPixelsAtOrBelowTheReference) {
    // A pixel is kept when its alpha is greater than ref: 0.4 is 102 and fails against 128, 0.6 is
    // 153 and passes. 128.5/255 becomes 128, equal to the reference, and is dropped. With the test
    // disabled, 0.1 passes despite a ref of 200.
    const AlphaTestCase cases[] = {
        {true, 128, 0.4f, false}, {true, 128, 0.6f, true}, {true, 128, 128.5f / 255.0f, false},
        {true, 0, 0.01f, true},   {false, 200, 0.1f, true}, {true, 254, 1.0f, true},
    };
    for (const AlphaTestCase& c : cases) {
        const int id = GR_Surface_Create(8, 8, -1);
        ASSERT_TRUE(GR_Surface_SetTarget(0, id));
        GR_Draw_ClearAlpha(0x000000, 1.0f);
        GR_SetBlendMode(1);  // additive: any drawn pixel brightens the target
        GR_SetAlphaTestEnable(c.enabled);
        GR_SetAlphaTestRef(c.ref);
        GR_Draw_SetColour(0xFFFFFF);
        GR_Draw_SetAlpha(c.alpha);
        GR_Draw_Rectangle(0, 0, 7, 7, false);
        GR_Batch_Flush();
        const std::vector<uint32_t> px = ReadSurface(id);
        GR_SetAlphaTestEnable(false);
        GR_SetBlendMode(0);
        ASSERT_EQ(px.size(), 64u);
        // Pixel (1, 1) starts black, so blue above 0 means the rectangle was drawn. Even alpha
        // 0.01 adds about 2, enough to tell the cases apart.
        EXPECT_EQ((px[9] & 0xFFu) != 0, c.drawn) << "ref " << c.ref << " alpha " << c.alpha;
        GR_Surface_ResetTarget();
        GR_Surface_Free(id, false);
    }
}

// --- The primitive builder ---

TEST_F(PrimitiveTest, BuilderTriangleListGivesBackItsStrayVertexBeforeTheNextShape) {
    const int id = Target(32, 32);
    // Two triangles filling (0,0)-(8,8), then a stray seventh vertex.
    GR_Primitive_Begin(4, WhiteTextureId);
    const float quad[6][2] = {{0, 0}, {8, 0}, {8, 8}, {8, 8}, {0, 8}, {0, 0}};
    for (const auto& v : quad) GR_Primitive_Vertex(v[0], v[1]);
    // If this vertex stayed in the batch, it would form a triangle with the first two vertices of
    // the rectangle drawn next and shift the grouping of all that follow.
    GR_Primitive_Vertex(31, 0);
    EXPECT_EQ(GR_Primitive_VertexCount(), 7);
    GR_Primitive_End();
    // The same texture, type and vertex size: the rectangle joins the batch.
    GR_Draw_Rectangle(16, 16, 23, 23, false);
    const std::vector<uint32_t> px = Finish(id);
    int bad = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The builder's coordinates are edges, so 0 to 8 fills pixels 0 to 7, while the
            // rectangle's corners are inclusive, so 16 to 23 ends before 24.
            const bool inside = (x < 8 && y < 8) || (x >= 16 && x < 24 && y >= 16 && y < 24);
            if (px[y * 32 + x] != (inside ? kOpaqueWhite : kOpaqueBlack)) ++bad;
        }
    EXPECT_EQ(bad, 0);
}

TEST_F(PrimitiveTest, BuilderHoldsAtMost1001Vertices) {
    GR_Primitive_Begin(1, -1);
    // Four vertices more than the limit are offered; the count has to stop at 1001.
    for (int i = 0; i < 1005; ++i) GR_Primitive_Vertex(static_cast<float>(i % 32), 0);
    EXPECT_EQ(GR_Primitive_VertexCount(), 1001);
    // Starting a new primitive discards the vertices gathered so far, even though GR_Primitive_End
    // was not called.
    GR_Primitive_Begin(3, -1);
    EXPECT_EQ(GR_Primitive_VertexCount(), 0);
}

TEST_F(PrimitiveTest, BuilderVertexColoursAndKindsOutsideTheRangeDrawNothing) {
    const int id = Target(16, 16);
    GR_Primitive_Begin(7, -1);
    GR_Primitive_Vertex(0, 0);
    GR_Primitive_Vertex(15, 0);
    GR_Primitive_Vertex(15, 15);
    GR_Primitive_End();
    // Kind 5 is a triangle strip: the first three vertices form one half of the square and the
    // last three the other. Both halves are needed to fill [0, 4) x [0, 4).
    GR_Primitive_Begin(5, WhiteTextureId);
    GR_Primitive_VertexColour(0, 0, 0x0000FF, 1.0f);
    GR_Primitive_VertexColour(4, 0, 0x0000FF, 1.0f);
    GR_Primitive_VertexColour(0, 4, 0x0000FF, 1.0f);
    GR_Primitive_VertexColour(4, 4, 0x0000FF, 1.0f);
    GR_Primitive_End();
    const std::vector<uint32_t> px = Finish(id);
    // This one check covers both shapes: the triangle of kind 7 would have reached to (15, 15), so
    // any trace of it lies outside the box.
    EXPECT_EQ(Mismatches(px, 16, 16, 0, 0, 4, 4, 0xFFFF0000u, kOpaqueBlack), 0);
}

TEST_F(PrimitiveTest, BuilderRefusesATextureThatIsNeitherAnIdNorAnEntry) {
    // The handles are a plain number with no texture behind it, a number in the entry range
    // without an entry, and a negative number other than -1, which stands for no texture.
    for (int32_t handle : {5000, TPE_HANDLE_BASE + 12345, -7}) {
        // The error text and flag are cleared for each handle; otherwise the message of the
        // previous one would satisfy the checks.
        Error_ResetState();
        GR_Primitive_Begin(4, handle);
        ASSERT_NE(Error_LastText(), nullptr) << handle;
        EXPECT_NE(std::strstr(Error_LastText(), "Illegal texture supplied."), nullptr) << Error_LastText();
        EXPECT_TRUE(FatalErrorShown);
    }
}

}  // namespace

}  // namespace test_primitives
