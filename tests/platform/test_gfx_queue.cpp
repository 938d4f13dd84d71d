// The driver's queue: the pixels each draw covers on its viewport are counted,
// and the draw throttle weighs draws by their vertices and pixels, so a single
// draw of a great many large quads goes in pieces, with the throttle's hook
// at each fence inside it; the hook may leave the rest of the draw undrawn.
#include <algorithm>
#include <vector>

#include "gfx_fixture.h"

namespace test_gfx_queue {

namespace {

struct V20 {
    float x, y, z, rhw;
    uint32_t c;
};
constexpr uint32_t kFvfRhw = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE;

class DrawQueue : public GfxTest {
protected:
    void TearDown() override {
        GfxDevice::SetThrottleHook(nullptr);
        GfxTest::TearDown();
    }

    // The pixels the draw counted.
    template <class Draw>
    uint64_t Counted(Draw&& draw) {
        const uint64_t before = GfxDevice::PixelsSubmitted();
        EXPECT_EQ(draw(), GFX_OK);
        return GfxDevice::PixelsSubmitted() - before;
    }

    // A list of n quads (a, b, c, c, d, a) over [l, r) x [t, b), the colour of quad i from `colour`.
    static std::vector<V16> Quads(int n, float l, float t, float r, float b, uint32_t (*colour)(int)) {
        std::vector<V16> v;
        v.reserve(size_t(n) * 6);
        for (int i = 0; i < n; ++i) {
            const uint32_t c = colour(i);
            const V16 p{l, t, 0, c}, q{r, t, 0, c}, s{r, b, 0, c}, u{l, b, 0, c};
            v.insert(v.end(), {p, q, s, s, u, p});
        }
        return v;
    }
};

// Each kind of draw counts the area it covers on the 32 x 32 viewport, cut to it.
TEST_F(DrawQueue, EachDrawCountsThePixelsItCoversCutToTheViewport) {
    const struct Case {
        const char* name;
        float l, t, r, b;
        uint64_t pixels;
    } cases[] = {
        {"inside", 2, 3, 12, 8, 50},
        {"the whole target", 0, 0, 32, 32, 1024},
        {"half outside", 16, -8, 48, 8, 16 * 8},
        {"far larger than the target", -1000, -1000, 1000, 1000, 1024},
        {"outside", 40, 40, 60, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Counted([&] { return Rect(c.l, c.t, c.r, c.b, kWhite); }), c.pixels) << "a strip";
        const std::vector<V16> list = Quads(3, c.l, c.t, c.r, c.b, [](int) { return kWhite; });
        dev->SetFVF(kFvf16);
        EXPECT_EQ(Counted([&] { return dev->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 6, list.data(), sizeof(V16)); }),
                  3 * c.pixels)
            << "a quad list";
        const V20 rhw[4] = {{c.l, c.t, 0, 1, kWhite}, {c.r, c.t, 0, 1, kWhite}, {c.l, c.b, 0, 1, kWhite},
                            {c.r, c.b, 0, 1, kWhite}};
        dev->SetFVF(kFvfRhw);
        EXPECT_EQ(Counted([&] { return dev->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, rhw, sizeof(V20)); }), c.pixels)
            << "pre-transformed";
        const uint16_t index[6] = {0, 1, 3, 3, 2, 0};
        dev->SetFVF(kFvf16);
        EXPECT_EQ(Counted([&] {
                      const V16 v[4] = {{c.l, c.t, 0, kWhite}, {c.r, c.t, 0, kWhite}, {c.l, c.b, 0, kWhite},
                                        {c.r, c.b, 0, kWhite}};
                      return dev->DrawIndexedPrimitiveUP(GFX_PT_TRIANGLELIST, 0, 4, 2, index, GFX_FMT_INDEX16, v,
                                                         sizeof(V16));
                  }),
                  c.pixels)
            << "indexed";
    }
    // A smaller viewport cuts to itself.
    GfxViewport vp{8, 8, 8, 8, 0, 1};
    ASSERT_EQ(dev->SetViewport(&vp), GFX_OK);
    GfxMatrix p = PixelOrtho(8, 8);
    dev->SetTransform(GFX_TS_PROJECTION, &p);
    EXPECT_EQ(Counted([&] { return Rect(-100, -100, 100, 100, kWhite); }), 64u);
    EXPECT_EQ(Counted([&] { return Rect(4, 0, 12, 8, kWhite); }), 32u);
}

// 20,000 quads over the whole target in one draw: far more than a fence's
// work. The throttle's hook is called inside the draw, more than once, and
// the target shows the last quad; a hook that answers false at its first
// call leaves the rest of the draw undrawn: the count stops there and the
// target shows a quad of the first piece.
TEST_F(DrawQueue, ALargeDrawGoesInPiecesAndTheHookMayLeaveTheRestUndrawn) {
    constexpr int kQuads = 20000;
    const std::vector<V16> quads =
        Quads(kQuads, -0.5f, -0.5f, 31.5f, 31.5f, [](int i) { return i == kQuads - 1 ? 0xFF0000FFu : 0xFF00FF00u; });
    static int calls;
    static bool answer;
    GfxDevice::SetThrottleHook([] {
        ++calls;
        return answer;
    });
    dev->SetFVF(kFvf16);
    const auto draw = [&] { return dev->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 2 * kQuads, quads.data(), sizeof(V16)); };

    // Each quad reaches half a pixel past the top and left edges: 31.5 x 31.5 on the target.
    const double whole = kQuads * 31.5 * 31.5;
    calls = 0;
    answer = true;
    EXPECT_NEAR(double(Counted(draw)), whole, 1e-4 * whole);
    EXPECT_GE(calls, 2);
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 0, 0, kSize, kSize, 0xFF0000FFu, kBlack), 0);

    ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
    calls = 0;
    answer = false;
    const uint64_t drawn = Counted(draw);
    EXPECT_EQ(calls, 1);
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(double(drawn), whole / 2);
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 0, 0, kSize, kSize, 0xFF00FF00u, kBlack), 0);
    // The next draw goes on as usual.
    answer = true;
    EXPECT_EQ(Counted([&] { return Rect(0, 0, 4, 4, kWhite); }), 16u);
}

}  // namespace

}  // namespace test_gfx_queue
