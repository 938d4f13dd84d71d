// Effects drawn for real into a surface (the after-image's palette, the
// sprite effect's alpha), the explosions and the ki ball.
#include <cmath>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "object_stage.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace test_items_fx {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

constexpr int ev_draw = 8, ev_step = 3, ev_step_end = 2;

using drassel::InGame;

class ItemsFx : public drassel::ObjectStage {
protected:
    void SetUp() override {
        BootStage();
        if (HasFatalFailure()) return;
        InGame g(anchor_);
        kit::global[var::screenShake] = 0;
    }
    void TearDown() override {
        InGame g(anchor_);
        for (int object : {obj::obj_parentEffect, obj::obj_parentPlayer, obj::obj_game})
            for ([[maybe_unused]] CInstance* i : kit::with(object)) bi::instance_destroy();
        EXPECT_EQ(drassel::LastError(), "");
    }
    // Frames until the instance is gone (limit + 1 when it outlives them).
    static int Life(double id, int limit) {
        for (int n = 1; n <= limit; ++n) {
            drassel::Frames(1);
            if (!Alive(id)) return n;
        }
        return limit + 1;
    }
    // A fighter body that takes the blast: no events of its kind's own.
    CInstance* Body(double x, double y) {
        // The base fighter: no state machine runs when the blast knocks it out.
        CInstance* b = Make(obj::obj_parentPlayer, x, y);
        Set(b, var::mask_index, spr::sDrassel_Mask_);
        Set(b, var::mh, 13);
        Set(b, var::KO, 999);
        Set(b, var::state, 1);
        return b;
    }
    // A match controller whose effect list the blood goes into.
    CInstance* Controller() {
        CInstance* c = Make(obj::obj_game, 0, 0);
        Set(c, var::effectCount, 200);
        Set(c, var::effectFree, 200);
        for (int r = 0; r < 200; ++r) Inst{c}[var::effect](r, 0) = 0;
        return c;
    }
    // Rows of the effect list in use with a sprite, their y.
    static std::vector<double> Rows(CInstance* c, int sprite) {
        std::vector<double> ys;
        for (int r = 0; r < 200; ++r)
            if (kit::truthy(Inst{c}[var::effect](r, 0).get()) && Inst{c}[var::effect](r, 4).get().real() == sprite)
                ys.push_back(Inst{c}[var::effect](r, 3).get().real());
        return ys;
    }
};

// The window's colour at a room point after one frame (the view shows the
// whole room), as 0xBBGGRR.
int PixelAfterFrame(int x, int y) {
    drassel::Frames(1);
    const drassel::Frame f = drassel::ReadFrame();
    const int px = x * f.width / 640, py = y * f.height / 360;
    const uint8_t* p = &f.rgba[(static_cast<size_t>(py) * f.width + px) * 4];
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

int Channel(int colour, int k) { return (colour >> (8 * k)) & 255; }

// A palette sprite drawn in the sky by a one-shot sprite effect over
// everything else: its first pixel shows the palette's first source colour.
CInstance* PaletteProbe(CInstance* anchor, double alpha) {
    InGame g(anchor);
    CInstance* fx = Of(bi::instance_create(320, 40, obj::obj_fxSprite));
    Set(fx, var::sprite_index, spr::pal_Drassel);
    Set(fx, var::image_speed, 0);
    Set(fx, var::image_alpha, alpha);
    Set(fx, var::depth, -30);
    return fx;
}

// An after-image puts the palette back after drawing: what is drawn after it
// keeps its own colours.
TEST_F(ItemsFx, TrailDrawLeavesNoPaletteSwapBehind) {
    drassel::DrawPixels();  // the frame is read
    PaletteProbe(anchor_, 1);
    const int plain = PixelAfterFrame(320, 40);
    CInstance* trail = Make(obj::obj_fxTrail, 300, 40);
    Set(trail, var::sprite_index, spr::spr_bloodParticle);
    Set(trail, var::player, 1);
    Set(trail, var::image_alpha, 0.5);
    PaletteProbe(anchor_, 1);
    EXPECT_EQ(PixelAfterFrame(320, 40), plain);
    const int sky = PixelAfterFrame(320, 40);
    EXPECT_NE(plain, sky) << "the probe shows";
}

// A sprite effect draws at the alpha its creator gave it.
TEST_F(ItemsFx, SpriteEffectDrawsWithItsAlpha) {
    drassel::DrawPixels();  // the frame is read
    const int sky = PixelAfterFrame(320, 40);
    PaletteProbe(anchor_, 1);
    const int full = PixelAfterFrame(320, 40);
    PaletteProbe(anchor_, 0.5);
    const int half = PixelAfterFrame(320, 40);
    ASSERT_NE(full, sky);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(Channel(half, k), (Channel(full, k) + Channel(sky, k)) / 2.0, 2) << "channel " << k;
}

// The one-shot blasts play once at a frame a step: 13 and 9 frames, so gone
// 12 and 8 steps after they appear.
TEST_F(ItemsFx, OneShotBlastsPlayOnce) {
    struct Case {
        int object, life;
    };
    for (const Case& c : {Case{obj::obj_explosionMed, 12}, Case{obj::obj_rageHit, 8}}) {
        CInstance* fx = Make(c.object, 100, 100);
        EXPECT_EQ(Num(fx, var::image_speed), 1);
        EXPECT_EQ(Inst{fx}[var::alarm][0].get().real(), 240);
        EXPECT_EQ(Life(Id(fx), 300), c.life) << c.object;
    }
    // Never drawn (hidden), its alarm ends it.
    CInstance* hidden = Make(obj::obj_explosionMed, 100, 100);
    Set(hidden, var::visible, 0);
    EXPECT_EQ(Life(Id(hidden), 300), 240);
}

// Fifteen puffs, each with its offset, speed and turn; each plays at its
// own speed and holds its last frame; the cloud lasts 240 steps.
TEST_F(ItemsFx, PuffCloudsPlayTheirPuffsForFourSeconds) {
    for (int object : {obj::obj_explosion, obj::obj_explosion1}) {
        CInstance* fx = Make(object, 300, 100);
        const Value e = Get(fx, var::e);
        ASSERT_TRUE(e.is_array());
        EXPECT_EQ(bi::array_height_2d(e).real(), 15);
        for (int i = 0; i < 15; ++i) {
            const double ox = e.at(i, 0).real(), oy = e.at(i, 1).real(), step = e.at(i, 2).real();
            EXPECT_EQ(ox, std::floor(ox));
            EXPECT_GE(ox, -20);
            EXPECT_LE(ox, 20);
            EXPECT_GE(oy, -20);
            EXPECT_LE(oy, 20);
            EXPECT_TRUE(step == 0.4 || step == 0.35 || step == 0.3 || step == 0.25 || step == 0.2 || step == 0.15)
                << step;
            EXPECT_EQ(e.at(i, 3).real(), 0);
            EXPECT_GE(e.at(i, 4).real(), 0);
            EXPECT_LT(e.at(i, 4).real(), 360);
        }
        drassel::Frames(10);
        for (int i = 0; i < 15; ++i)
            EXPECT_NEAR(Inst{fx}[var::e](i, 3).get().real(), 10 * e.at(i, 2).real(), 1e-9);
        EXPECT_EQ(Life(Id(fx), 300), 240 - 10);
    }
}

// The blast knocks out each fighter it covers once, whatever its team, with
// blood and a spark at a height held between its head and feet.
TEST_F(ItemsFx, TheBlastKnocksOutEveryFighterItCoversOnce) {
    CInstance* controller = Controller();
    CInstance* above = Body(300, 90);   // 10 above: its feet are above the blast
    CInstance* below = Body(310, 140);  // its head (y - 26) is below the blast
    CInstance* level = Body(290, 110);  // the blast lies within its height
    CInstance* far = Body(500, 100);
    Set(below, var::team, 3);
    const int sparks = drassel::InstanceCount(obj::obj_fxHit);
    CInstance* blast = Make(obj::obj_explosion1, 300, 100);
    for (CInstance* f : {above, below, level}) EXPECT_EQ(Num(f, var::state), 999);
    EXPECT_EQ(Num(far, var::state), 1);
    {
        InGame g(anchor_);
        EXPECT_EQ(kit::global[var::screenShake].get().real(), 30);
    }
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxHit), sparks + 3);
    const std::vector<double> ys = Rows(controller, spr::spr_bloodParticle);
    int at90 = 0, at114 = 0, at100 = 0;
    for (double y : ys) {
        if (y == 90) ++at90;
        if (y == 114) ++at114;
        if (y == 100) ++at100;
    }
    EXPECT_GE(at90, 15);
    EXPECT_LE(at90, 30);
    EXPECT_GE(at114, 15);
    EXPECT_LE(at114, 30);
    EXPECT_GE(at100, 15);
    EXPECT_LE(at100, 30);
    EXPECT_EQ(at90 + at114 + at100, static_cast<int>(ys.size()));
    const double last = Num(blast, var::target);
    EXPECT_TRUE(last == Id(above) || last == Id(below) || last == Id(level));
    // All come back active.
    InGame g(anchor_);
    EXPECT_EQ(bi::instance_number(obj::obj_parentPlayer).real() - bi::instance_number(obj::obj_hmnPlayer).real(), 4);
}

TEST_F(ItemsFx, ABlastOverNoFighterOnlyPuffs) {
    CInstance* blast = Make(obj::obj_explosion1, 300, 30);
    EXPECT_TRUE(Get(blast, var::target).is_undefined());
    InGame g(anchor_);
    EXPECT_EQ(kit::global[var::screenShake].get().real(), 0);
}

// The ki ball follows its holder's hand, mirrored by its facing, and ends
// with the holder.
TEST_F(ItemsFx, KiBallFollowsItsHolder) {
    CInstance* holder = Body(300, 200);
    Set(holder, var::facing, -1);
    CInstance* ball = Make(obj::obj_fxKiBall, 0, 0);
    EXPECT_EQ(Num(ball, var::xpos), 0);
    Set(ball, var::holder, Id(holder));
    Set(ball, var::xpos, -8);
    Set(ball, var::ypos, -13);
    {
        InGame g(ball);
        bi::event_perform(ev_step, ev_step_end);
    }
    EXPECT_EQ(Num(ball, var::x), 308);
    EXPECT_EQ(Num(ball, var::y), 187);
    {
        InGame g(anchor_);
        bi::instance_destroy(Id(holder));
    }
    const double id = Id(ball);
    {
        InGame g(ball);
        bi::event_perform(ev_step, ev_step_end);
    }
    EXPECT_FALSE(Alive(id));
}

// Shown only while a basic-type holder charges: the frame flickers up to the
// charge; it ends when the holder's animation reaches frame 12 there.
TEST_F(ItemsFx, KiBallShowsTheChargeWhileTheHolderCharges) {
    CInstance* holder = Body(300, 200);
    Set(holder, var::NeutralSpecial, 121.1);
    Set(holder, var::state, 121.1);
    Set(holder, var::character, "Drassel");
    Set(holder, var::image_index, 3);
    CInstance* ball = Make(obj::obj_fxKiBall, 0, 0);
    Set(ball, var::holder, Id(holder));
    auto draw = [&] {
        InGame g(ball);
        bi::event_perform(ev_draw, 0);
    };
    struct Case {
        double charge, low, high;
    };
    for (const Case& c : {Case{0, 0, 3}, Case{50, 3, 6}, Case{100, 9, 11}}) {
        Set(holder, var::specialCharge, c.charge);
        for (int k = 0; k < 30; ++k) {
            Set(ball, var::image_index, -5);
            draw();
            EXPECT_GE(Num(ball, var::image_index), c.low) << c.charge;
            EXPECT_LE(Num(ball, var::image_index), c.high) << c.charge;
        }
    }
    // Not charging, or of another type: not drawn, still alive.
    for (int variant = 0; variant < 2; ++variant) {
        Set(holder, var::state, variant == 0 ? 5 : 121.1);
        Set(holder, var::character, variant == 0 ? "Drassel" : "Sword");
        Set(ball, var::image_index, -5);
        draw();
        EXPECT_EQ(Num(ball, var::image_index), -5);
    }
    Set(holder, var::state, 121.1);
    Set(holder, var::character, "Drassel");
    Set(holder, var::image_index, 12);
    const double id = Id(ball);
    draw();
    EXPECT_FALSE(Alive(id));
}

}  // namespace

}  // namespace test_items_fx
