// Pixel results of the device: coverage, colours, blending, alpha test, clears, depth, culling,
// texturing and render targets.
#include "gfx_fixture.h"

namespace test_gfx_pixels {

namespace {

// A quad, the projection it is drawn with, and the half-open range of pixels it must fill.
struct CoverCase {
    const char* name;
    float l, t, r, b;   // quad corners in target coordinates
    bool adjusted;      // projection carries the renderer's half-pixel adjustment
    int pl, pt, pr, pb; // pixels expected covered: [pl, pr) x [pt, pb)
};

// Pixel centres lie on whole coordinates, so pixel n spans n - 0.5 to n + 0.5. A quad from 4.5 to
// 11.5 therefore fills pixels 5 to 11, written as the range [5, 12).
const CoverCase kCoverCases[] = {
    {"centres at -0.5", -0.5f, -0.5f, 9.5f, 9.5f, false, 0, 0, 10, 10},
    {"renderer view", 0.0f, 0.0f, 10.0f, 10.0f, true, 0, 0, 10, 10},
    {"away from origin", 4.5f, 6.5f, 11.5f, 19.5f, false, 5, 7, 12, 20},
    // Edges through pixel centres: the top and left edges take their pixels, bottom and right do not.
    {"edges on centres", 0.0f, 0.0f, 10.0f, 10.0f, false, 0, 0, 10, 10},
    {"edges on centres inside", 3.0f, 5.0f, 7.0f, 6.0f, false, 3, 5, 7, 6},
};

// Draws each case in white on a black target and demands zero mismatches, so a missing row or
// column fails, and so does an extra one.
TEST_F(GfxTest, QuadCoversExactlyItsPixels) {
    for (const CoverCase& c : kCoverCases) {
        SCOPED_TRACE(c.name);
        GfxMatrix p = PixelOrtho(kSize, kSize);
        if (c.adjusted) {
            // One pixel is 2 / kSize in clip space, so 1 / kSize is half a pixel. Subtracting it
            // from x and adding it to y moves the picture left and up, which turns 0..10 into
            // -0.5..9.5.
            p.m[12] -= 1.0f / kSize;
            p.m[13] += 1.0f / kSize;
        }
        dev->SetTransform(GFX_TS_PROJECTION, &p);
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
        ASSERT_EQ(Rect(c.l, c.t, c.r, c.b, kWhite), GFX_OK);
        EXPECT_EQ(RectMismatches(ReadBackBuffer(), c.pl, c.pt, c.pr, c.pb, kWhite, kBlack), 0);
    }
}

// Checks that the four vertex colours come out unchanged, alpha included, in the four corners of
// the target, which also fixes which way up and which way round the picture is.
TEST_F(GfxTest, CornerColoursArriveExactlyWhereTheirVerticesAre) {
    // Vertices just outside the corner pixel centres: each corner pixel takes its vertex's colour.
    const float lo = -0.01f, hi = float(kSize - 1) + 0.01f;
    // The corner pixel centres sit 0.01 inside a span of a little over 31 pixels, about 0.03
    // percent of the way to the next vertex. That changes a channel by much less than one step, so
    // exact comparison is possible.
    const uint32_t tl = 0x80FF0000u, tr = 0xFF00FF00u, br = 0x400000FFu, bl = 0xFF123456u;
    // Strip order: the bottom left corner comes before the bottom right one.
    V16 v[4] = {{lo, lo, 0, tl}, {hi, lo, 0, tr}, {lo, hi, 0, bl}, {hi, hi, 0, br}};
    dev->SetFVF(kFvf16);
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(V16)), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(At(px, 0, 0), tl);
    EXPECT_EQ(At(px, kSize - 1, 0), tr);
    EXPECT_EQ(At(px, kSize - 1, kSize - 1), br);
    EXPECT_EQ(At(px, 0, kSize - 1), bl);
}

// The blend states of one case, the colour already on the target, the colour drawn over it and the
// exact result. Colours are 0xAARRGGBB.
struct BlendCase {
    const char* name;
    uint32_t enable, src, dst, op;
    uint32_t separate, srcA, dstA;
    uint32_t factor;
    uint32_t source, dest, expect;
};

// Results follow per channel. Subtract is source minus destination: 0x80504030 - 0x40102010 =
// 0x40402020, and the reverse case swaps the two colours. Inverse source colour scales the
// destination by one minus the source: red and blue are 0xFF in the source and vanish, green and
// alpha are 0 and stay, so 0xFF406080 becomes 0xFF006000. The disabled case has factors that would
// keep the destination, yet expects the source.
const BlendCase kBlendCases[] = {
    {"one zero", 1, GFX_BLEND_ONE, GFX_BLEND_ZERO, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0x80123456, 0xFF0000FF, 0x80123456},
    {"zero one", 1, GFX_BLEND_ZERO, GFX_BLEND_ONE, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0x80123456, 0xFF0000FF, 0xFF0000FF},
    {"add", 1, GFX_BLEND_ONE, GFX_BLEND_ONE, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0x40102030, 0x40203040, 0x80305070},
    {"subtract", 1, GFX_BLEND_ONE, GFX_BLEND_ONE, GFX_BLENDOP_SUBTRACT, 0, 0, 0, 0, 0x80504030, 0x40102010,
     0x40402020},
    {"reverse subtract", 1, GFX_BLEND_ONE, GFX_BLEND_ONE, GFX_BLENDOP_REVSUBTRACT, 0, 0, 0, 0, 0x40102010,
     0x80504030, 0x40402020},
    {"min", 1, GFX_BLEND_ONE, GFX_BLEND_ONE, GFX_BLENDOP_MIN, 0, 0, 0, 0, 0x80106030, 0x40502040, 0x40102030},
    {"max", 1, GFX_BLEND_ONE, GFX_BLEND_ONE, GFX_BLENDOP_MAX, 0, 0, 0, 0, 0x80106030, 0x40502040, 0x80506040},
    {"source alpha opaque", 1, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0xFF112233,
     0xFF0000FF, 0xFF112233},
    {"source alpha clear", 1, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0x00112233,
     0xFF0000FF, 0xFF0000FF},
    {"multiply", 1, GFX_BLEND_DESTCOLOR, GFX_BLEND_ZERO, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0xFFFF8000, 0xFF80FF40,
     0xFF808000},
    {"inverse source colour", 1, GFX_BLEND_ZERO, GFX_BLEND_INVSRCCOLOR, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0x00FF00FF,
     0xFF406080, 0xFF006000},
    {"separate alpha", 1, GFX_BLEND_ONE, GFX_BLEND_ZERO, GFX_BLENDOP_ADD, 1, GFX_BLEND_ZERO, GFX_BLEND_ONE, 0,
     0x20112233, 0xC0445566, 0xC0112233},
    {"blend factor", 1, GFX_BLEND_BLENDFACTOR, GFX_BLEND_ZERO, GFX_BLENDOP_ADD, 0, 0, 0, 0xFF00FF00, 0x80123456,
     0xFF0000FF, 0x80003400},
    {"both source alpha", 1, GFX_BLEND_BOTHSRCALPHA, GFX_BLEND_ONE, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0x00112233,
     0xFF0000FF, 0xFF0000FF},
    {"disabled", 0, GFX_BLEND_ZERO, GFX_BLEND_ONE, GFX_BLENDOP_ADD, 0, 0, 0, 0, 0x80123456, 0xFF0000FF, 0x80123456},
};

// Each case sets all eight blend states, those it does not use included, so nothing carries over
// from the case before it.
TEST_F(GfxTest, BlendModes) {
    for (const BlendCase& c : kBlendCases) {
        SCOPED_TRACE(c.name);
        // The clear puts the destination colour down directly, alpha included, ready for the quad
        // to blend with.
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, c.dest, 1.0f, 0), GFX_OK);
        dev->SetRenderState(GFX_RS_ALPHABLENDENABLE, c.enable);
        dev->SetRenderState(GFX_RS_SRCBLEND, c.src);
        dev->SetRenderState(GFX_RS_DESTBLEND, c.dst);
        dev->SetRenderState(GFX_RS_BLENDOP, c.op);
        dev->SetRenderState(GFX_RS_SEPARATEALPHABLENDENABLE, c.separate);
        dev->SetRenderState(GFX_RS_SRCBLENDALPHA, c.srcA);
        dev->SetRenderState(GFX_RS_DESTBLENDALPHA, c.dstA);
        dev->SetRenderState(GFX_RS_BLENDFACTOR, c.factor);
        ASSERT_EQ(Rect(-0.5f, -0.5f, 3.5f, 3.5f, c.source), GFX_OK);
        std::vector<uint32_t> px = ReadBackBuffer();
        // Pixel (1, 1) lies in the blended quad of pixels 0 to 3; pixel (10, 10) lies outside and
        // must still hold the cleared colour.
        EXPECT_EQ(At(px, 1, 1), c.expect) << std::hex << At(px, 1, 1);
        EXPECT_EQ(At(px, 10, 10), c.dest);
    }
}

// One setting of the alpha test, the alpha of the quad drawn under it, and whether its pixels get
// through.
struct AlphaTestCase {
    uint32_t enable, func, ref, alpha;
    bool drawn;
};

// The test reads as alpha, comparison, reference. The cases sit on the reference or one step away
// where the outcome turns: greater than 0x80 fails at 0x80 and passes at 0x81. In the last row the
// test is off, so even GFX_CMP_NEVER lets the quad through.
const AlphaTestCase kAlphaCases[] = {
    {1, GFX_CMP_GREATER, 0x80, 0x80, false},      {1, GFX_CMP_GREATER, 0x80, 0x81, true},
    {1, GFX_CMP_GREATEREQUAL, 0x80, 0x80, true},  {1, GFX_CMP_GREATEREQUAL, 0x80, 0x7F, false},
    {1, GFX_CMP_LESS, 0x80, 0x7F, true},          {1, GFX_CMP_LESS, 0x80, 0x80, false},
    {1, GFX_CMP_LESSEQUAL, 0x80, 0x80, true},     {1, GFX_CMP_LESSEQUAL, 0x80, 0x81, false},
    {1, GFX_CMP_EQUAL, 0x80, 0x80, true},         {1, GFX_CMP_EQUAL, 0x80, 0x81, false},
    {1, GFX_CMP_NOTEQUAL, 0x80, 0x80, false},     {1, GFX_CMP_NOTEQUAL, 0x80, 0x00, true},
    {1, GFX_CMP_NEVER, 0x00, 0xFF, false},        {1, GFX_CMP_ALWAYS, 0xFF, 0x00, true},
    {1, GFX_CMP_GREATER, 0x00, 0x01, true},       {1, GFX_CMP_GREATER, 0x00, 0x00, false},
    {0, GFX_CMP_NEVER, 0x00, 0x10, true},
};

// Passes the vertex colour on and transforms the position by u_Matrix, so that a quad drawn with
// the program lands where the fixed path puts it.
const char* const kPassVS =
    "#version 120\n"
    "attribute vec3 in_Position;\nattribute vec4 in_Colour;\nvarying vec4 v_Colour;\n"
    "uniform mat4 u_Matrix;\n"
    "void main() { v_Colour = in_Colour; gl_Position = u_Matrix * vec4(in_Position, 1.0); }\n";
// Writes the colour as it comes and discards nothing, so pixels rejected while this program is set
// are rejected by the device's alpha test.
const char* const kPassFS =
    "#version 120\nvarying vec4 v_Colour;\nvoid main() { gl_FragColor = v_Colour; }\n";

// Runs the same table first on the fixed path and then with a program, since the alpha test has to
// act the same way in both.
TEST_F(GfxTest, AlphaTestWithAndWithoutProgram) {
    GfxProgram prog;
    std::string err;
    ASSERT_EQ(dev->CreateProgram(kPassVS, kPassFS, nullptr, 0, &prog, &err, nullptr), GFX_OK) << err;
    // Matrix registers are the rows the program multiplies with: the transposed engine matrix.
    GfxMatrix ortho = Transposed(PixelOrtho(kSize, kSize));
    // Four registers of four floats, starting at register 0, carry the whole matrix. The
    // projection set with SetTransform serves the pass without a program.
    ASSERT_EQ(dev->SetVertexShaderConstantF(0, ortho.m, 4), GFX_OK);
    for (bool useProgram : {false, true}) {
        // A null program handle selects the fixed path.
        dev->SetProgram(useProgram ? prog : GfxProgram{});
        for (const AlphaTestCase& c : kAlphaCases) {
            SCOPED_TRACE(testing::Message() << (useProgram ? "program " : "fixed ") << "func " << c.func << " ref "
                                            << c.ref << " alpha " << c.alpha);
            ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
            dev->SetRenderState(GFX_RS_ALPHATESTENABLE, c.enable);
            dev->SetRenderState(GFX_RS_ALPHAFUNC, c.func);
            dev->SetRenderState(GFX_RS_ALPHAREF, c.ref);
            // White with the tested alpha in the top byte: alpha 0x7F gives 0x7FFFFFFF. Even with
            // alpha 0 the colour differs from the black background, so a drawn quad can be told
            // from a rejected one.
            uint32_t colour = (c.alpha << 24) | 0x00FFFFFFu;
            ASSERT_EQ(Rect(-0.5f, -0.5f, 3.5f, 3.5f, colour), GFX_OK);
            EXPECT_EQ(At(ReadBackBuffer(), 1, 1), c.drawn ? colour : kBlack);
        }
    }
    // The device goes back to the fixed path before the program is released.
    dev->SetProgram(GfxProgram{});
    dev->Release(prog);
}

// The viewport, the optional rectangle and the optional scissor that bound a clear, followed by
// the pixels expected to change.
struct ClearCase {
    const char* name;
    GfxViewport vp;
    bool useRect;
    GfxRect rect;
    bool scissor;
    GfxRect scissorRect;
    int l, t, r, b;
};

// The result is the intersection of the limits in target coordinates. The viewport at (8, 4) of
// size 10 x 12 ends at (18, 16); cut with the rectangle 0, 0, 12, 10 it leaves 8, 4, 12, 10, so
// rectangles count from the target's corner and not from the viewport's. The scissor reaches to 40
// and is cut at the target's edge, 32.
const ClearCase kClearCases[] = {
    {"viewport", {8, 4, 10, 12, 0, 1}, false, {}, false, {}, 8, 4, 18, 16},
    {"rectangle inside viewport", {8, 4, 10, 12, 0, 1}, true, {0, 0, 12, 10}, false, {}, 8, 4, 12, 10},
    {"scissor cuts", {0, 0, 32, 32, 0, 1}, false, {}, true, {20, 2, 40, 6}, 20, 2, 32, 6},
    {"whole target", {0, 0, 32, 32, 0, 1}, false, {}, false, {}, 0, 0, 32, 32},
};

// Paints the target black without limits, then clears to red inside the limits of the case and
// compares the whole picture.
TEST_F(GfxTest, ClearStaysInsideViewportScissorAndRects) {
    const uint32_t red = 0xFFFF0000u;
    for (const ClearCase& c : kClearCases) {
        SCOPED_TRACE(c.name);
        // The limits left by the previous case have to be lifted first, or the black clear would
        // miss part of the target.
        GfxViewport full{0, 0, kSize, kSize, 0, 1};
        dev->SetViewport(&full);
        dev->SetRenderState(GFX_RS_SCISSORTESTENABLE, 0);
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
        ASSERT_EQ(dev->SetViewport(&c.vp), GFX_OK);
        dev->SetScissorRect(&c.scissorRect);
        dev->SetRenderState(GFX_RS_SCISSORTESTENABLE, c.scissor);
        // Write masks do not limit a clear.
        dev->SetRenderState(GFX_RS_COLORWRITEENABLE, 0);
        // A count of 0 with a null pointer clears the whole viewport; the write mask of 0 set
        // above must have no effect.
        ASSERT_EQ(dev->Clear(c.useRect ? 1 : 0, c.useRect ? &c.rect : nullptr, GFX_CLEAR_TARGET, red, 1.0f, 0), GFX_OK);
        dev->SetRenderState(GFX_RS_COLORWRITEENABLE, 0xF);
        EXPECT_EQ(RectMismatches(ReadBackBuffer(), c.l, c.t, c.r, c.b, red, kBlack), 0);
    }
}

// Shows that the viewport places clip space on the target, that it also cuts drawing off at its
// edges, and that one reaching past the target is refused.
TEST_F(GfxTest, ViewportMapsClipSpaceAndClipsDrawing) {
    GfxViewport vp{16, 8, 8, 16, 0, 1};
    ASSERT_EQ(dev->SetViewport(&vp), GFX_OK);
    // With an identity projection the vertex positions are clip coordinates, where y points up.
    // That is why the quad's top is given as 2 and its bottom as -2.
    GfxMatrix id = IdentityMatrix();
    dev->SetTransform(GFX_TS_PROJECTION, &id);
    // Clip space -1..1 (and beyond) fills exactly the viewport.
    ASSERT_EQ(Rect(-2.0f, 2.0f, 2.0f, -2.0f, kWhite), GFX_OK);
    // The viewport starts at (16, 8) and is 8 wide and 16 high, so it ends at (24, 24). The quad
    // is twice as large as clip space, and the excess must not show outside.
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 16, 8, 24, 24, kWhite, kBlack), 0);
    // Starts at 30 and is 8 wide, so it would end at 38, beyond the target's right edge.
    GfxViewport bad{30, 0, 8, 8, 0, 1};
    EXPECT_EQ(dev->SetViewport(&bad), GFX_ERR_INVALIDCALL);
}

// Layers quads at different depths and reads the colours to find out which were accepted and
// whether they left their depth behind.
TEST_F(GfxTest, DepthTestAndWrite) {
    dev->SetRenderState(GFX_RS_ZENABLE, GFX_ZB_TRUE);
    dev->SetRenderState(GFX_RS_ZFUNC, GFX_CMP_LESSEQUAL);
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
    // Fills pixels 0 to 15 and leaves depth 0.5 there. The green quad covers 8 to 23, so pixel
    // (10, 10) is in the overlap and has to stay red.
    ASSERT_EQ(Rect(-0.5f, -0.5f, 15.5f, 15.5f, red, 0.5f), GFX_OK);
    ASSERT_EQ(Rect(7.5f, 7.5f, 23.5f, 23.5f, green, 0.75f), GFX_OK);  // behind red where they overlap
    dev->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    ASSERT_EQ(Rect(-0.5f, 19.5f, 3.5f, 23.5f, blue, 0.25f), GFX_OK);  // drawn, depth kept
    dev->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    // Passes only because the blue quad left the depth at 1.0; had it written 0.25, 0.9 would fail
    // the test and the pixel would stay blue.
    ASSERT_EQ(Rect(-0.5f, 19.5f, 3.5f, 23.5f, green, 0.9f), GFX_OK);  // cleared depth 1.0: drawn
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(At(px, 10, 10), red);
    EXPECT_EQ(At(px, 20, 20), green);
    EXPECT_EQ(At(px, 1, 21), green);
    // With the comparison turned round, 0.6 passes over 0.5 and fails over the green 0.75. It also
    // fails over the cleared depth 1.0, which is why pixel (28, 2) stays black.
    dev->SetRenderState(GFX_RS_ZFUNC, GFX_CMP_GREATER);
    ASSERT_EQ(Rect(-0.5f, -0.5f, 31.5f, 31.5f, blue, 0.6f), GFX_OK);  // only over the red 0.5
    px = ReadBackBuffer();
    EXPECT_EQ(At(px, 2, 2), blue);
    EXPECT_EQ(At(px, 20, 20), green);
    EXPECT_EQ(At(px, 28, 2), kBlack);
}

// A cull mode and which of the two windings survives it.
struct CullCase {
    uint32_t mode;
    bool clockwiseDrawn, counterDrawn;
};

TEST_F(GfxTest, CullModesFollowWindingOnTheTarget) {
    // The mode names the winding that is removed: GFX_CULL_CW drops the clockwise triangle and
    // keeps the other.
    const CullCase cases[] = {
        {GFX_CULL_NONE, true, true}, {GFX_CULL_CW, false, true}, {GFX_CULL_CCW, true, false}};
    dev->SetFVF(kFvf16);
    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
        dev->SetRenderState(GFX_RS_CULLMODE, c.mode);
        // Clockwise on a y-down target: top-left, top-right, bottom-left.
        V16 cw[3] = {{0, 0, 0, kWhite}, {16, 0, 0, kWhite}, {0, 16, 0, kWhite}};
        // Runs down first and then back up to the right, which is counter-clockwise with y
        // pointing down. The triangle shares no inner area with the first one, so pixels (3, 3)
        // and (19, 19) each answer for one winding.
        V16 ccw[3] = {{16, 16, 0, kWhite}, {16, 31, 0, kWhite}, {31, 16, 0, kWhite}};
        ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, cw, sizeof(V16)), GFX_OK);
        ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, ccw, sizeof(V16)), GFX_OK);
        std::vector<uint32_t> px = ReadBackBuffer();
        EXPECT_EQ(At(px, 3, 3), c.clockwiseDrawn ? kWhite : kBlack);
        EXPECT_EQ(At(px, 19, 19), c.counterDrawn ? kWhite : kBlack);
    }
}

// Works in two passes: the first marks 8 x 8 pixels in the stencil without touching colour, the
// second draws a larger quad that may only appear where the mark is.
TEST_F(GfxTest, StencilMasksDrawing) {
    dev->SetRenderState(GFX_RS_STENCILENABLE, 1);
    dev->SetRenderState(GFX_RS_STENCILFUNC, GFX_CMP_ALWAYS);
    dev->SetRenderState(GFX_RS_STENCILPASS, GFX_STENCILOP_REPLACE);
    dev->SetRenderState(GFX_RS_STENCILREF, 3);
    // Keeps the marking pass invisible, so that white pixels in the result can only come from the
    // second pass.
    dev->SetRenderState(GFX_RS_COLORWRITEENABLE, 0);
    ASSERT_EQ(Rect(-0.5f, -0.5f, 7.5f, 7.5f, kWhite), GFX_OK);  // stencil only
    dev->SetRenderState(GFX_RS_COLORWRITEENABLE, 0xF);
    // Now the reference 3 has to equal the stored value. Keeping the stencil on a pass means that
    // the second quad does not change the marks it is tested against.
    dev->SetRenderState(GFX_RS_STENCILFUNC, GFX_CMP_EQUAL);
    dev->SetRenderState(GFX_RS_STENCILPASS, GFX_STENCILOP_KEEP);
    ASSERT_EQ(Rect(-0.5f, -0.5f, 15.5f, 15.5f, kWhite), GFX_OK);
    // The second quad spans 16 x 16 pixels, but only the marked 8 x 8 may be white.
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 0, 0, 8, 8, kWhite, kBlack), 0);
}

// Red and alpha come from the quad and green and blue from the clear: 0xAABBCCDD over 0x11223344
// gives 0xAABB3344.
TEST_F(GfxTest, ColourWriteMaskKeepsChannels) {
    ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, 0x11223344u, 1.0f, 0), GFX_OK);
    dev->SetRenderState(GFX_RS_COLORWRITEENABLE, GFX_COLORWRITE_RED | GFX_COLORWRITE_ALPHA);
    ASSERT_EQ(Rect(-0.5f, -0.5f, 3.5f, 3.5f, 0xAABBCCDDu), GFX_OK);
    EXPECT_EQ(At(ReadBackBuffer(), 1, 1), 0xAABB3344u);
}

// Draws one 2 x 2 texture under different stage settings side by side, then a quad without a
// texture, and reads them all at the end.
TEST_F(GfxTest, TextureSamplingModulatesAndSelects) {
    const uint32_t a = 0xFFFF0000u, b = 0x8000FF00u, c = 0xFF0000FFu, d = 0xFFFFFFFFu;
    // Texels are given row by row from the top: a and b, then c and d. All four differ, so a
    // swapped row or column shows.
    GfxTexture t = MakeTexture(2, 2, {a, b, c, d});
    ASSERT_EQ(dev->SetTexture(0, t), GFX_OK);
    // 1:1 with point sampling: each texel lands on its pixel, rows top first.
    ASSERT_EQ(TexRect(-0.5f, -0.5f, 1.5f, 1.5f, 0, 0, 1, 1), GFX_OK);
    // Modulated by the vertex colour (colour and alpha).
    dev->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    dev->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    // The vertex colour is half-transparent red, so only red survives. Texel a gives 0x80FF0000,
    // texel b has alpha 0x80 * 0x80 / 0xFF = 0x40 and no red, which gives 0x40000000, and texel c
    // gives 0x80000000.
    ASSERT_EQ(TexRect(3.5f, -0.5f, 5.5f, 1.5f, 0, 0, 1, 1, 0x80FF0000u), GFX_OK);
    // The texture only.
    dev->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    dev->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    // The vertex colour is all zero, so a stage that still multiplied would give 0; the texels
    // have to arrive unchanged.
    ASSERT_EQ(TexRect(7.5f, -0.5f, 9.5f, 1.5f, 0, 0, 1, 1, 0x00000000u), GFX_OK);
    // No texture bound: the vertex colour.
    dev->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    dev->SetTexture(0, GfxTexture{});
    // The stage is set to multiply again, yet with no texture bound the result is the vertex
    // colour itself.
    ASSERT_EQ(Rect(-0.5f, 3.5f, 1.5f, 5.5f, 0xFF336699u), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(At(px, 0, 0), a);
    EXPECT_EQ(At(px, 1, 0), b);
    EXPECT_EQ(At(px, 0, 1), c);
    EXPECT_EQ(At(px, 1, 1), d);
    EXPECT_EQ(At(px, 4, 0), 0x80FF0000u);
    EXPECT_EQ(At(px, 5, 0), 0x40000000u);
    EXPECT_EQ(At(px, 4, 1), 0x80000000u);
    EXPECT_EQ(At(px, 8, 0), a);
    EXPECT_EQ(At(px, 9, 1), d);
    EXPECT_EQ(At(px, 0, 4), 0xFF336699u);
    dev->Release(t);
}

// Puts one strip for each address mode on rows 0, 2 and 4, with unlit rows between them, and a
// single filtered pixel apart from them at (10, 6).
TEST_F(GfxTest, SamplerAddressAndFilter) {
    const uint32_t a = 0xFFFF0000u, b = 0xFF0000FFu;
    GfxTexture t = MakeTexture(2, 1, {a, b});
    dev->SetTexture(0, t);
    // Wrap repeats, clamp holds the edge texel: u from 0 to 2 over 4 pixels.
    ASSERT_EQ(TexRect(-0.5f, -0.5f, 3.5f, 0.5f, 0, 0, 2, 1), GFX_OK);
    dev->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
    ASSERT_EQ(TexRect(-0.5f, 1.5f, 3.5f, 2.5f, 0, 0, 2, 1), GFX_OK);
    dev->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_MIRROR);
    ASSERT_EQ(TexRect(-0.5f, 3.5f, 3.5f, 4.5f, 0, 0, 2, 1), GFX_OK);
    // Linear filtering between the two texel centres gives the mean.
    dev->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
    dev->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    dev->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    // All corners have the same coordinate. At u = 0.5 the sample lies midway between the texel
    // centres at 0.25 and 0.75, so both count half. Both filters are set, so it does not matter
    // whether this counts as enlarging or shrinking.
    ASSERT_EQ(TexRect(9.5f, 5.5f, 10.5f, 6.5f, 0.5f, 0.5f, 0.5f, 0.5f), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    // The four pixel centres sample u at 0.25, 0.75, 1.25 and 1.75. Wrapping repeats a, b;
    // clamping holds b beyond 1; mirroring folds 1.25 back to 0.75 and 1.75 back to 0.25, which
    // gives b and then a.
    const uint32_t wrap[4] = {a, b, a, b}, clamp[4] = {a, b, b, b}, mirror[4] = {a, b, b, a};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(At(px, x, 0), wrap[x]) << x;
        EXPECT_EQ(At(px, x, 2), clamp[x]) << x;
        EXPECT_EQ(At(px, x, 4), mirror[x]) << x;
    }
    uint32_t mid = At(px, 10, 6);
    // Half of 255 is 127.5, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR(int((mid >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int(mid & 0xFF), 128, 1);
    dev->Release(t);
}

// Draws into a texture, reads it directly, then draws that texture onto the back buffer, so both
// the content of the target and its use as a source are checked.
TEST_F(GfxTest, RenderTargetSwitchAndReadBack) {
    GfxSurface backBuffer;
    ASSERT_EQ(dev->GetRenderTarget(0, &backBuffer), GFX_OK);
    GfxTexture rtTex;
    ASSERT_EQ(dev->CreateTexture(16, 8, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &rtTex), GFX_OK);
    GfxSurface rt;
    ASSERT_EQ(dev->GetSurfaceLevel(rtTex, 0, &rt), GFX_OK);
    ASSERT_EQ(dev->SetRenderTarget(0, rt), GFX_OK);
    GfxViewport vp{};
    // Setting a render target also sets the viewport to the whole of it: 16 x 8 here, without a
    // call to SetViewport.
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 16u);
    EXPECT_EQ(vp.Height, 8u);
    // The projection does not follow the target as the viewport does, so it is set for 16 x 8 here
    // and again for the back buffer later.
    GfxMatrix p = PixelOrtho(16, 8);
    dev->SetTransform(GFX_TS_PROJECTION, &p);
    const uint32_t green = 0xFF00FF00u, red = 0xFFFF0000u;
    ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, green, 1.0f, 0), GFX_OK);
    // Covers pixels 4 to 7 by 2 to 5, off centre from left to right, so a mirrored copy would
    // show.
    ASSERT_EQ(Rect(3.5f, 1.5f, 7.5f, 5.5f, red), GFX_OK);
    // The target's own pixels.
    EXPECT_EQ(RectMismatches(ReadSurface(rt), 4, 2, 8, 6, red, green, 16, 8), 0);
    // Back to the back buffer, which kept its content; the target drawn there as a texture.
    ASSERT_EQ(dev->SetRenderTarget(0, backBuffer), GFX_OK);
    p = PixelOrtho(kSize, kSize);
    dev->SetTransform(GFX_TS_PROJECTION, &p);
    dev->SetTexture(0, rtTex);
    // Sixteen by eight pixels for a 16 x 8 texture, so texels and pixels match one to one with an
    // offset of 10. The red square moves to 14 to 17 by 12 to 15.
    ASSERT_EQ(TexRect(9.5f, 9.5f, 25.5f, 17.5f, 0, 0, 1, 1), GFX_OK);
    dev->SetTexture(0, GfxTexture{});
    std::vector<uint32_t> px = ReadBackBuffer();
    // Still black: neither the green clear nor the drawing into the other target reached the back
    // buffer.
    EXPECT_EQ(At(px, 0, 0), kBlack);
    EXPECT_EQ(RectMismatches(px, 10, 10, 26, 18, green, kBlack), 16);  // the red square inside
    EXPECT_EQ(At(px, 14, 12), red);
    EXPECT_EQ(At(px, 17, 15), red);
    EXPECT_EQ(At(px, 18, 16), green);
    dev->Release(rt);
    dev->Release(rtTex);
    dev->Release(backBuffer);
}

// Goes from fills through a partial lock to a scaled copy. Each step leaves a different colour at
// known pixels, so the values read at the end show which step a pixel came from.
TEST_F(GfxTest, LockableRenderTargetAndStretchRect) {
    GfxSurface rt;
    ASSERT_EQ(dev->CreateRenderTarget(8, 8, GFX_FMT_A8R8G8B8, 0, 0, true, &rt), GFX_OK);
    ASSERT_EQ(dev->ColorFill(rt, nullptr, 0xFF0000FFu), GFX_OK);
    GfxRect corner{0, 0, 2, 2};
    ASSERT_EQ(dev->ColorFill(rt, &corner, 0xFFFFFF00u), GFX_OK);
    GfxLockedRect lr{};
    GfxRect part{1, 1, 3, 3};
    // The pointer of a partial lock stands at the rectangle's corner, pixel (1, 1), which is the
    // last of the yellow 2 x 2 corner. The next texel, (2, 1), is already blue.
    ASSERT_EQ(dev->LockSurface(rt, &lr, &part, 0), GFX_OK);
    const uint32_t* row0 = static_cast<const uint32_t*>(lr.pBits);
    EXPECT_EQ(row0[0], 0xFFFFFF00u);
    EXPECT_EQ(row0[1], 0xFF0000FFu);
    // Writing through the lock reaches the target.
    uint32_t* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + lr.Pitch);
    // One pitch down and one texel right of (1, 1) is target pixel (2, 2).
    row1[1] = 0xFF00FF00u;
    ASSERT_EQ(dev->UnlockSurface(rt), GFX_OK);
    // Whole target scaled 2x into the back buffer at (4, 4).
    GfxSurface bb;
    ASSERT_EQ(dev->GetBackBuffer(0, &bb), GFX_OK);
    GfxRect dst{4, 4, 20, 20};
    // Eight pixels go onto sixteen, so target pixel (x, y) fills the 2 x 2 block at (4 + 2x, 4 +
    // 2y). Point sampling keeps the blocks free of mixed colours, which lets them be compared
    // exactly.
    ASSERT_EQ(dev->StretchRect(rt, nullptr, bb, &dst, GFX_TEXF_POINT), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(At(px, 3, 3), kBlack);
    EXPECT_EQ(At(px, 4, 4), 0xFFFFFF00u);
    EXPECT_EQ(At(px, 7, 7), 0xFFFFFF00u);
    EXPECT_EQ(At(px, 8, 4), 0xFF0000FFu);    // target pixel (2, 0)
    EXPECT_EQ(At(px, 8, 8), 0xFF00FF00u);    // target pixel (2, 2), written through the lock
    EXPECT_EQ(At(px, 9, 9), 0xFF00FF00u);
    EXPECT_EQ(At(px, 10, 10), 0xFF0000FFu);  // target pixel (3, 3)
    EXPECT_EQ(At(px, 19, 19), 0xFF0000FFu);
    EXPECT_EQ(At(px, 20, 20), kBlack);
    dev->Release(bb);
    dev->Release(rt);
}

// A same-size copy moves every byte as it is stored, whatever states the draws have set,
// and the draws after it still have theirs.
TEST_F(GfxTest, SameSizeCopyIsExactAndLeavesTheDrawStates) {
    GfxSurface rt;
    ASSERT_EQ(dev->CreateRenderTarget(16, 16, GFX_FMT_A8R8G8B8, 0, 0, true, &rt), GFX_OK);
    // Depends on both x and y, so a shifted or flipped copy is noticed. The same function fills
    // the source and supplies the expected values, so bits that run over from one channel into the
    // next do no harm.
    auto pattern = [](int x, int y) {
        return uint32_t(x * 16 + y) << 24 | uint32_t(x * 37 + 5) << 16 | uint32_t(y * 53 + 7) << 8 | uint32_t(x ^ y);
    };
    GfxLockedRect lr{};
    ASSERT_EQ(dev->LockSurface(rt, &lr, nullptr, 0), GFX_OK);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch)[x] = pattern(x, y);
    ASSERT_EQ(dev->UnlockSurface(rt), GFX_OK);
    GfxTexture tex;
    ASSERT_EQ(dev->CreateTexture(16, 16, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &tex), GFX_OK);
    GfxSurface level;
    ASSERT_EQ(dev->GetSurfaceLevel(tex, 0, &level), GFX_OK);
    // A colour for the pixels around the copied area, where the target must stay as it was.
    const uint32_t fill = 0x10203040u;
    ASSERT_EQ(dev->ColorFill(level, nullptr, fill), GFX_OK);

    // States a copy must not follow.
    dev->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    dev->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    dev->SetRenderState(GFX_RS_COLORWRITEENABLE, GFX_COLORWRITE_RED | GFX_COLORWRITE_ALPHA);
    dev->SetRenderState(GFX_RS_SCISSORTESTENABLE, 1);
    // Would cut off most of the destination, which reaches from (5, 1) to (13, 7), if the copy
    // obeyed it; the 2 x 2 viewport below would cut off still more.
    GfxRect scissor{0, 0, 8, 8};
    dev->SetScissorRect(&scissor);
    dev->SetRenderState(GFX_RS_FILLMODE, GFX_FILL_WIREFRAME);
    dev->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CW);
    GfxViewport small{1, 1, 2, 2, 0.0f, 1.0f};
    dev->SetViewport(&small);
    ASSERT_EQ(Rect(0, 0, 1, 1, kWhite), GFX_OK);  // the states reach GL before the copy

    // Both rectangles are 8 wide and 6 high, so no scaling is involved, but their corners differ:
    // source pixel (2, 3) lands on (5, 1).
    GfxRect from{2, 3, 10, 9}, to{5, 1, 13, 7};
    ASSERT_EQ(dev->StretchRect(rt, &from, level, &to, GFX_TEXF_POINT), GFX_OK);
    std::vector<uint32_t> px = ReadSurface(level);
    int bad = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
            // Goes from a destination pixel back to its source: (5, 1) becomes (5 - 5 + 2, 1 - 1 +
            // 3) = (2, 3). Outside the copied area the fill colour is expected.
            const uint32_t want = inside ? pattern(x - to.left + from.left, y - to.top + from.top) : fill;
            if (At(px, x, y, 16) != want) ++bad;
        }
    EXPECT_EQ(bad, 0);

    // The back buffer's next draw is masked, scissored and blended as set.
    dev->SetRenderState(GFX_RS_FILLMODE, GFX_FILL_SOLID);
    dev->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    GfxViewport whole{0, 0, kSize, kSize, 0.0f, 1.0f};
    dev->SetViewport(&whole);
    ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, 0x11223344u, 1.0f, 0), GFX_OK);
    // A second copy placed between the clear and the draw, so the draw after it shows whether
    // mask, scissor and blending are still in force.
    ASSERT_EQ(dev->StretchRect(rt, &from, level, &to, GFX_TEXF_POINT), GFX_OK);
    ASSERT_EQ(Rect(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFBBCCDDu), GFX_OK);
    px = ReadBackBuffer();
    // The quad's alpha is 0xFF, so blending takes the source whole. The mask then lets through
    // only alpha and red, and green and blue keep 0x33 and 0x44 from the clear.
    EXPECT_EQ(At(px, 3, 3), 0xFFBB3344u);
    EXPECT_EQ(At(px, 9, 9), kBlack);  // outside the scissor: neither cleared nor drawn
    dev->Release(level);
    dev->Release(tex);
    dev->Release(rt);
}

// Changes two texels through a partial lock and draws the texture one to one, to prove that the
// other fourteen survive the unlock.
TEST_F(GfxTest, TextureSubRectangleLockKeepsTheRest) {
    std::vector<uint32_t> fill(16, 0xFF101010u);
    GfxTexture t = MakeTexture(4, 4, fill);
    // Right and bottom are exclusive, so this is two texels wide and one high: (1, 2) and (2, 2),
    // which p[0] and p[1] address.
    GfxRect r{1, 2, 3, 3};
    GfxLockedRect lr{};
    ASSERT_EQ(dev->LockRect(t, 0, &lr, &r, 0), GFX_OK);
    uint32_t* p = static_cast<uint32_t*>(lr.pBits);
    EXPECT_EQ(p[0], 0xFF101010u);  // the lock sees the current pixels
    p[0] = 0xFFAA0000u;
    p[1] = 0xFF00AA00u;
    ASSERT_EQ(dev->UnlockRect(t, 0), GFX_OK);
    dev->SetTexture(0, t);
    ASSERT_EQ(TexRect(-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t want = (y == 2 && x == 1) ? 0xFFAA0000u : (y == 2 && x == 2) ? 0xFF00AA00u : 0xFF101010u;
            EXPECT_EQ(At(px, x, y), want) << x << "," << y;
        }
    dev->SetTexture(0, GfxTexture{});
    dev->Release(t);
}

// A level nothing wrote locks as zeros; once any call writes it, a lock sees what it wrote,
// and the texture's other levels stay as they were.
TEST_F(GfxTest, ALockSeesWhatEveryWayOfWritingALevelLeftThere) {
    const uint32_t colour = 0xFF336699u;
    // Returns the first texel of a level. It uses EXPECT because an ASSERT cannot be used in a
    // function that returns a value. If the lock gives no pointer it returns 1, which matches
    // neither the expected zero nor the colour.
    auto lockRead = [&](GfxTexture t, uint32_t level) {
        GfxLockedRect lr{};
        EXPECT_EQ(dev->LockRect(t, level, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
        const uint32_t first = lr.pBits ? *static_cast<const uint32_t*>(lr.pBits) : 1u;
        dev->UnlockRect(t, level);
        return first;
    };
    // The common source for UpdateSurface and UpdateTexture, filled completely with the colour.
    GfxTexture staging;
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &staging), GFX_OK);
    GfxLockedRect sl{};
    ASSERT_EQ(dev->LockRect(staging, 0, &sl, nullptr, 0), GFX_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) static_cast<uint32_t*>(sl.pBits)[y * sl.Pitch / 4 + x] = colour;
    ASSERT_EQ(dev->UnlockRect(staging, 0), GFX_OK);
    GfxSurface stagingLevel;
    ASSERT_EQ(dev->GetSurfaceLevel(staging, 0, &stagingLevel), GFX_OK);

    // One way of writing level 0, with the usage and pool that the texture needs for it. The
    // function returns nothing, so the writers may use ASSERT inside.
    struct Writer {
        const char* name;
        uint32_t usage, pool;
        std::function<void(GfxTexture)> write;
    };
    const Writer writers[] = {
        {"unlock", 0, GFX_POOL_MANAGED, [&](GfxTexture t) {
             GfxLockedRect lr{};
             ASSERT_EQ(dev->LockRect(t, 0, &lr, nullptr, 0), GFX_OK);
             *static_cast<uint32_t*>(lr.pBits) = colour;
             ASSERT_EQ(dev->UnlockRect(t, 0), GFX_OK);
         }},
        {"UpdateSurface", GFX_USAGE_DYNAMIC, GFX_POOL_DEFAULT, [&](GfxTexture t) {
             GfxSurface s;
             ASSERT_EQ(dev->GetSurfaceLevel(t, 0, &s), GFX_OK);
             ASSERT_EQ(dev->UpdateSurface(stagingLevel, nullptr, s, 0, 0), GFX_OK);
             dev->Release(s);
         }},
        {"ColorFill", GFX_USAGE_DYNAMIC, GFX_POOL_DEFAULT, [&](GfxTexture t) {
             GfxSurface s;
             ASSERT_EQ(dev->GetSurfaceLevel(t, 0, &s), GFX_OK);
             ASSERT_EQ(dev->ColorFill(s, nullptr, colour), GFX_OK);
             dev->Release(s);
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        GfxTexture t;
        // Two levels, so that level 1 can show whether the write to level 0 spilled over.
        ASSERT_EQ(dev->CreateTexture(8, 8, 2, w.usage, GFX_FMT_A8R8G8B8, w.pool, &t), GFX_OK);
        // Read before the write: the level has to be zero first, so the colour found afterwards
        // can only come from the writer.
        EXPECT_EQ(lockRead(t, 0), 0u);
        w.write(t);
        EXPECT_EQ(lockRead(t, 0), colour);
        EXPECT_EQ(lockRead(t, 1), 0u);
        dev->Release(t);
    }
    // UpdateTexture writes every level it has a source for.
    GfxTexture t;
    // A single level this time, to match the staging texture.
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, GFX_USAGE_DYNAMIC, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &t), GFX_OK);
    EXPECT_EQ(lockRead(t, 0), 0u);
    ASSERT_EQ(dev->UpdateTexture(staging, t), GFX_OK);
    EXPECT_EQ(lockRead(t, 0), colour);
    dev->Release(t);
    dev->Release(stagingLevel);
    dev->Release(staging);
}

// A point of size 1 is a one-pixel square around its position: on a pixel edge the top-left
// rule gives it the pixel left of and above the edge.
TEST_F(GfxTest, PointsOnPixelEdgesLightThePixelAboveLeft) {
    // The position of a point and the one pixel it should light; negative pixel numbers mean that
    // none is lit.
    struct Case {
        float x, y;
        int px, py;
    } cases[] = {
        {5.5f, 3.5f, 5, 3},   // both edges
        {5.5f, 3.0f, 5, 3},   // x on an edge, y on a centre
        {5.0f, 3.5f, 5, 3},   // y on an edge
        {-0.5f, -0.5f, -1, -1},  // the square lies left of and above the target: nothing
        {31.5f, 31.5f, 31, 31},
        {5.25f, 3.75f, 5, 4}, // off the edges: the pixel whose centre is nearest
    };
    dev->SetFVF(kFvf16);
    // Example for (5.5, 3.5): the square spans 5 to 6 and 3 to 4, so the centres of two columns
    // and two rows lie on its edges. The left and top edges take theirs, the right and bottom ones
    // do not, which leaves pixel (5, 3). For (5.25, 3.75) the span 3.25 to 4.25 holds row 4 only.
    for (const Case& c : cases) {
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
        V16 pt = {c.x, c.y, 0, kWhite};
        ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_POINTLIST, 1, &pt, sizeof(V16)), GFX_OK);
        std::vector<uint32_t> px = ReadBackBuffer();
        int lit = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Scans the whole target, so a point that lights a wrong or an additional pixel is
                // caught wherever it falls.
                if (At(px, x, y) == kBlack) continue;
                ++lit;
                EXPECT_TRUE(x == c.px && y == c.py) << c.x << "," << c.y << " lit " << x << "," << y;
            }
        // At (-0.5, -0.5) the square ends exactly on the centre of pixel (0, 0), which its right
        // and bottom edges do not take.
        EXPECT_EQ(lit, c.px < 0 ? 0 : 1) << c.x << "," << c.y;
    }
}

// Draws a point, a line and a fan into separate places and checks their pixels together, including
// the neighbours that must stay black.
TEST_F(GfxTest, PrimitiveTypesAndLines) {
    dev->SetFVF(kFvf16);
    // A point on a pixel centre lights that pixel.
    V16 pt = {5, 3, 0, kWhite};
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_POINTLIST, 1, &pt, sizeof(V16)), GFX_OK);
    // A horizontal line through pixel centres of row 10 from x = 2 to 8: the last pixel is not drawn.
    V16 line[2] = {{2, 10, 0, kWhite}, {8, 10, 0, kWhite}};
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_LINELIST, 1, line, sizeof(V16)), GFX_OK);
    // A fan of 4 vertices (2 triangles) filling pixels 20..23 x 20..23.
    V16 fan[4] = {{19.5f, 19.5f, 0, kWhite}, {23.5f, 19.5f, 0, kWhite}, {23.5f, 23.5f, 0, kWhite},
                  {19.5f, 23.5f, 0, kWhite}};
    // Both triangles of the fan start from the first vertex: corners 0, 1, 2 and then 0, 2, 3.
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, fan, sizeof(V16)), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(At(px, 5, 3), kWhite);
    EXPECT_EQ(At(px, 4, 3), kBlack);
    EXPECT_EQ(At(px, 5, 2), kBlack);
    for (int x = 2; x < 8; ++x) EXPECT_EQ(At(px, x, 10), kWhite) << x;
    EXPECT_EQ(At(px, 8, 10), kBlack);
    EXPECT_EQ(At(px, 5, 9), kBlack);
    EXPECT_EQ(At(px, 5, 11), kBlack);
    // The fan's 16 pixels match. The mismatches left over are the one pixel of the point and the
    // six of the line, so taking 1 and 6 away has to give 0.
    EXPECT_EQ(RectMismatches(px, 20, 20, 24, 24, kWhite, kBlack) - 1 - 6, 0);
}

// Lights quads with a directional light and then with a point light, and compares each with a quad
// that the light does not reach, where only the ambient part remains.
TEST_F(GfxTest, DirectionalAndPointLights) {
    struct VN {
        float x, y, z, nx, ny, nz;
        uint32_t c;
    };
    dev->SetRenderState(GFX_RS_LIGHTING, 1);
    dev->SetRenderState(GFX_RS_AMBIENT, 0xFF202020u);
    GfxMaterial m{};
    m.Diffuse = {1, 1, 1, 1};
    m.Ambient = {1, 1, 1, 1};
    dev->SetMaterial(&m);
    // The diffuse colour is taken from the material, so the white in the vertices plays no part.
    dev->SetRenderState(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_MATERIAL);
    GfxLight dir{};
    dir.Type = GFX_LIGHT_DIRECTIONAL;
    dir.Diffuse = {0.5f, 0.25f, 0.0f, 0.0f};
    dir.Direction = {0, 0, 1};  // shining along +z onto a face whose normal points to -z
    ASSERT_EQ(dev->SetLight(0, &dir), GFX_OK);
    ASSERT_EQ(dev->LightEnable(0, true), GFX_OK);
    dev->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_DIFFUSE);
    // Draws a quad at z = 0 whose four normals point along z, towards the light for -1 and away
    // from it for 1.
    auto quad = [&](float l, float t, float r, float b, float nz) {
        VN v[4] = {{l, t, 0, 0, 0, nz, kWhite}, {r, t, 0, 0, 0, nz, kWhite}, {l, b, 0, 0, 0, nz, kWhite},
                   {r, b, 0, 0, 0, nz, kWhite}};
        return dev->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(VN));
    };
    ASSERT_EQ(quad(-0.5f, -0.5f, 3.5f, 3.5f, -1.0f), GFX_OK);  // lit: ambient + diffuse
    ASSERT_EQ(quad(4.5f, -0.5f, 7.5f, 3.5f, 1.0f), GFX_OK);    // facing away: ambient only
    // Switched off so that the quads below receive the point light and the ambient part only.
    dev->LightEnable(0, false);
    GfxLight point{};
    point.Type = GFX_LIGHT_POINT;
    point.Diffuse = {1, 1, 1, 0};
    point.Position = {20, 20, -2};
    // The corners of the near quad are sqrt(1.5² + 1.5² + 2²), about 2.92, from the light and just
    // within this range. The nearest corner of the far quad is about 8 away.
    point.Range = 3.0f;
    point.Attenuation0 = 1.0f;
    dev->SetLight(1, &point);
    dev->LightEnable(1, true);
    ASSERT_EQ(quad(18.5f, 18.5f, 21.5f, 21.5f, -1.0f), GFX_OK);  // corners within the range
    ASSERT_EQ(quad(25.5f, 25.5f, 28.5f, 28.5f, -1.0f), GFX_OK);  // corners beyond it
    std::vector<uint32_t> px = ReadBackBuffer();
    // Compares all four channels with a tolerance of one step, since lighting results may round
    // either way.
    auto near = [](uint32_t got, uint32_t want) {
        for (int s = 0; s < 32; s += 8)
            if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 1) return false;
        return true;
    };
    // Ambient 0x20 is 32. Red adds 0.5 * 255 and comes to about 160 (0xA0), green adds 0.25 * 255
    // and comes to about 96 (0x60), and blue adds nothing.
    EXPECT_TRUE(near(At(px, 1, 1), 0xFFA06020u)) << std::hex << At(px, 1, 1);
    EXPECT_TRUE(near(At(px, 5, 1), 0xFF202020u)) << std::hex << At(px, 5, 1);
    // Lighting is per vertex: lit where the corners are within the point light's range.
    uint32_t lit = At(px, 20, 20);
    // At each corner the cosine is about 2 / 2.92 = 0.69, which gives roughly 175 + 32 = 207. The
    // bound of 0xB0 (176) leaves room below that but lies far above the ambient 32.
    EXPECT_GT(int(lit & 0xFF), 0xB0) << std::hex << lit;
    EXPECT_TRUE(near(At(px, 27, 27), 0xFF202020u)) << std::hex << At(px, 27, 27);
}

// Draws red quads at three depths under blue fog that thickens linearly from 0.25 to 0.75.
TEST_F(GfxTest, LinearTableFogOverDepth) {
    dev->SetRenderState(GFX_RS_FOGENABLE, 1);
    dev->SetRenderState(GFX_RS_FOGTABLEMODE, GFX_FOG_LINEAR);
    dev->SetRenderState(GFX_RS_FOGCOLOR, 0xFF0000FFu);
    // Render states hold 32-bit integers, so a float is handed over as its bit pattern and not
    // converted to a whole number.
    dev->SetRenderState(GFX_RS_FOGSTART, FloatBits(0.25f));
    dev->SetRenderState(GFX_RS_FOGEND, FloatBits(0.75f));
    ASSERT_EQ(Rect(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFF0000u, 0.1f), GFX_OK);  // before the start
    ASSERT_EQ(Rect(3.5f, -0.5f, 7.5f, 3.5f, 0xFFFF0000u, 0.5f), GFX_OK);   // half way
    ASSERT_EQ(Rect(7.5f, -0.5f, 11.5f, 3.5f, 0xFFFF0000u, 0.9f), GFX_OK);  // past the end
    std::vector<uint32_t> px = ReadBackBuffer();
    // The share of the quad's own colour is (0.75 - depth) / 0.5, held between 0 and 1. Depth 0.1
    // gives 1.3, so pure red; 0.5 gives one half; 0.9 gives a negative value, so pure fog.
    EXPECT_EQ(At(px, 1, 1), 0xFFFF0000u);
    uint32_t half = At(px, 5, 1);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int(half & 0xFF), 128, 1);
    EXPECT_EQ(At(px, 9, 1), 0xFF0000FFu);
}

// The three vertices have different colours, and the pixels read near each of them must all be
// red, the first vertex's colour. OpenGL by default takes the last vertex of a triangle, so the
// device has to arrange for this.
TEST_F(GfxTest, FlatShadingTakesTheFirstVertex) {
    dev->SetRenderState(GFX_RS_SHADEMODE, GFX_SHADE_FLAT);
    V16 tri[3] = {{-0.5f, -0.5f, 0, 0xFFFF0000u}, {20.5f, -0.5f, 0, 0xFF00FF00u}, {-0.5f, 20.5f, 0, 0xFF0000FFu}};
    dev->SetFVF(kFvf16);
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, tri, sizeof(V16)), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(At(px, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(At(px, 15, 2), 0xFFFF0000u);
    EXPECT_EQ(At(px, 2, 15), 0xFFFF0000u);
}

// Positions given with a reciprocal w skip the transforms and are target coordinates already.
TEST_F(GfxTest, PretransformedVerticesAreTargetPixels) {
    struct VT {
        float x, y, z, rhw;
        uint32_t c;
    };
    // The viewport is offset but contains the quad, so it clips nothing. If its corner were added
    // to the positions, the quad would start at pixel 18 and not at 10.
    GfxViewport vp{8, 8, 16, 16, 0, 1};
    dev->SetViewport(&vp);
    VT v[4] = {{9.5f, 9.5f, 0, 1, kWhite}, {13.5f, 9.5f, 0, 1, kWhite}, {9.5f, 11.5f, 0, 1, kWhite},
               {13.5f, 11.5f, 0, 1, kWhite}};
    dev->SetFVF(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE);
    ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(VT)), GFX_OK);
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 10, 10, 14, 12, kWhite, kBlack), 0);
}

}  // namespace

// Triangle lists of quads written as (a, b, c, c, d, a) draw the same pixels in one call as one
// triangle at a time, from caller memory and from a buffer at an offset; a list whose repeated
// corners differ (here the colour of the last one) keeps its own vertices.
TEST_F(GfxTest, QuadListsDrawAsTheirTriangles) {
    // Goes round the corners clockwise from the top left and repeats c and a, so the list holds
    // six vertices for each quad.
    auto quad = [](V16* v, float l, float t, float r, float b, const uint32_t c[4]) {
        const V16 a{l, t, 0, c[0]}, bb{r, t, 0, c[1]}, cc{r, b, 0, c[2]}, d{l, b, 0, c[3]};
        v[0] = a, v[1] = bb, v[2] = cc, v[3] = cc, v[4] = d, v[5] = a;
    };
    const uint32_t c1[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    const uint32_t c2[4] = {0xFF808080u, 0xFF00FFFFu, 0xFFFF00FFu, 0xFF102030u};
    std::vector<V16> quads(12);
    quad(&quads[0], -0.5f, -0.5f, 13.5f, 9.5f, c1);
    quad(&quads[6], 7.5f, 11.5f, 30.5f, 28.5f, c2);
    std::vector<V16> broken = quads;
    // Vertex 11 is the closing corner of the second quad and should repeat vertex 6. In white it
    // no longer does, so drawing the six vertices as a four-cornered quad would lose a colour.
    broken[11].c = 0xFFFFFFFFu;  // the second quad's last corner differs from its first
    dev->SetFVF(kFvf16);
    // Flat shading is the harder case: the first triangle takes its colour from a and the second
    // from c, and this has to hold when both are drawn in one call.
    for (uint32_t shade : {uint32_t(GFX_SHADE_GOURAUD), uint32_t(GFX_SHADE_FLAT)}) {
        dev->SetRenderState(GFX_RS_SHADEMODE, shade);
        for (const std::vector<V16>* list : {&quads, &broken}) {
            SCOPED_TRACE(std::string(shade == GFX_SHADE_FLAT ? "flat " : "smooth ") +
                         (list == &quads ? "quads" : "broken"));
            ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
            // Four separate calls of one triangle each give the reference picture, in which no two
            // triangles can be joined.
            for (int tri = 0; tri < 4; ++tri)
                ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, &(*list)[size_t(tri) * 3], sizeof(V16)), GFX_OK);
            const std::vector<uint32_t> expected = ReadBackBuffer();
            // Guards against an empty reference: pixel (20, 20) lies in the second quad, so if
            // nothing had been drawn the later comparisons would prove nothing.
            ASSERT_NE(At(expected, 20, 20), kBlack);

            ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
            ASSERT_EQ(dev->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 4, list->data(), sizeof(V16)), GFX_OK);
            EXPECT_EQ(ReadBackBuffer(), expected) << "caller memory";

            // From a buffer, after one quad of other vertices.
            GfxVertexBuffer vb;
            const uint32_t bytes = uint32_t(sizeof(V16) * 18);
            ASSERT_EQ(dev->CreateVertexBuffer(bytes, GFX_USAGE_DYNAMIC, kFvf16, GFX_POOL_SYSTEMMEM, &vb), GFX_OK);
            void* p = nullptr;
            ASSERT_EQ(dev->LockVertexBuffer(vb, 0, bytes, &p, GFX_LOCK_DISCARD), GFX_OK);
            // Six vertices at one point off the target stand before the real list, so a draw that
            // ignored the stream offset would come out different.
            std::vector<V16> all(6, V16{100.0f, 100.0f, 0, kWhite});
            all.insert(all.end(), list->begin(), list->end());
            std::memcpy(p, all.data(), bytes);
            ASSERT_EQ(dev->UnlockVertexBuffer(vb), GFX_OK);
            ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
            // The offset skips the six filler vertices, 6 * 16 = 96 bytes, so the draw can begin
            // at vertex 0.
            ASSERT_EQ(dev->SetStreamSource(0, vb, uint32_t(sizeof(V16) * 6), sizeof(V16)), GFX_OK);
            ASSERT_EQ(dev->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 4), GFX_OK);
            EXPECT_EQ(ReadBackBuffer(), expected) << "buffer";
            // The stream is unbound first, so the release below gives up the last hold on the
            // buffer before the next round makes a new one.
            dev->SetStreamSource(0, GfxVertexBuffer{}, 0, 0);
            dev->Release(vb);
        }
    }
}

// A colour clear of the whole back buffer, followed by each way of drawing into, copying from or
// writing to the back buffer: the cleared colour is there for every one of them.
TEST_F(GfxTest, WholeClearReachesEveryLaterUseOfTheBackBuffer) {
    const uint32_t blue = 0xFF2040C0u, red = 0xFFFF0000u, green = 0xFF00FF00u;
    GfxSurface bb, rt;
    ASSERT_EQ(dev->GetBackBuffer(0, &bb), GFX_OK);
    ASSERT_EQ(dev->CreateRenderTarget(kSize, kSize, GFX_FMT_A8R8G8B8, 0, 0, true, &rt), GFX_OK);
    // What happens between the clear and the final read; the switch below has one branch for each.
    enum After { kNothing, kPresent, kDraw, kRectClear, kSecondClear, kFill, kOtherTarget, kCopyOut, kCopyIn };
    for (After after : {kNothing, kPresent, kDraw, kRectClear, kSecondClear, kFill, kOtherTarget, kCopyOut,
                        kCopyIn}) {
        SCOPED_TRACE(int(after));
        // Leaves black underneath the blue clear, so a blue clear that got lost on the way would
        // show as black.
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBlack, 1.0f, 0), GFX_OK);
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, blue, 1.0f, 0), GFX_OK);
        // The area expected to be red at the end, with blue everywhere else. Branches that leave
        // the back buffer alone make it empty, and the second clear widens it to the whole target.
        GfxRect part{4, 4, 8, 8};
        std::vector<uint32_t> px;
        switch (after) {
            case kNothing:
                part = GfxRect{0, 0, 0, 0};
                break;
            case kPresent:
                // Present comes between two scenes, so the current one is ended before it and a
                // new one begun after it. The blue has to be readable afterwards as well.
                ASSERT_EQ(dev->EndScene(), GFX_OK);
                ASSERT_EQ(dev->Present(), GFX_OK);
                ASSERT_EQ(dev->BeginScene(), GFX_OK);
                part = GfxRect{0, 0, 0, 0};
                break;
            case kDraw:
                // The edges run through pixel centres, and the left and top ones take their
                // pixels, so this fills exactly pixels 4 to 7 in both directions, the same area as
                // part.
                ASSERT_EQ(Rect(4, 4, 8, 8, red), GFX_OK);
                break;
            case kRectClear:
                ASSERT_EQ(dev->Clear(1, &part, GFX_CLEAR_TARGET, red, 1.0f, 0), GFX_OK);
                break;
            case kSecondClear:
                ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, red, 1.0f, 0), GFX_OK);
                part = GfxRect{0, 0, kSize, kSize};
                break;
            case kFill:
                ASSERT_EQ(dev->ColorFill(bb, &part, red), GFX_OK);
                break;
            case kOtherTarget:
                // Drawing into another target first, then back to the back buffer.
                ASSERT_EQ(dev->SetRenderTarget(0, rt), GFX_OK);
                // The green clear belongs to the other target alone: blue must not turn up there,
                // nor green on the back buffer.
                ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, green, 1.0f, 0), GFX_OK);
                ASSERT_EQ(Rect(0, 0, 2, 2, red), GFX_OK);
                ASSERT_EQ(dev->SetRenderTarget(0, bb), GFX_OK);
                px = ReadSurface(rt);
                EXPECT_EQ(RectMismatches(px, 0, 0, 2, 2, red, green), 0);
                // Drawn only after the switch back, so the red square has to land on the blue of a
                // clear made before the other target was used.
                ASSERT_EQ(Rect(4, 4, 8, 8, red), GFX_OK);
                break;
            case kCopyOut:
                // Green first, so the copied 4 x 4 block of blue stands out. It can only be blue
                // if the clear took effect before the copy read the back buffer.
                ASSERT_EQ(dev->ColorFill(rt, nullptr, green), GFX_OK);
                ASSERT_EQ(dev->StretchRect(bb, &part, rt, &part, GFX_TEXF_POINT), GFX_OK);
                EXPECT_EQ(RectMismatches(ReadSurface(rt), 4, 4, 8, 8, blue, green), 0);
                part = GfxRect{0, 0, 0, 0};
                break;
            case kCopyIn:
                ASSERT_EQ(dev->ColorFill(rt, nullptr, red), GFX_OK);
                // Only the block is overwritten, so the blue around it has to be in place although
                // nothing was drawn since the clear.
                ASSERT_EQ(dev->StretchRect(rt, &part, bb, &part, GFX_TEXF_POINT), GFX_OK);
                break;
        }
        // An empty part becomes the rectangle 0, 0, 0, 0, which makes the comparison expect blue
        // in the whole back buffer.
        const bool drawn = part.right > part.left;
        EXPECT_EQ(RectMismatches(ReadBackBuffer(), drawn ? part.left : 0, drawn ? part.top : 0,
                                 drawn ? part.right : 0, drawn ? part.bottom : 0, red, blue),
                  0);
    }
    dev->Release(rt);
    dev->Release(bb);
}

}  // namespace test_gfx_pixels
