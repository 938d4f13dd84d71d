// The short-lived effects in the running game: each is made as its creator
// makes it, then whole frames run until it ends itself.
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace test_fx {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_fx") {}
    kit::Enter enter;
    kit::Frame frame;
};

double Num(CInstance* i, kit::OwnVar v) { return Inst(i)[v].get().real(); }
double Num(CInstance* i, kit::BuiltinVar v) { return Inst(i)[v].get().real(); }
void Set(CInstance* i, kit::OwnVar v, const Value& value) { Inst{i}[v] = value; }
void Set(CInstance* i, kit::BuiltinVar v, const Value& value) { Inst{i}[v] = value; }

class Fx : public ::testing::Test {
protected:
    void SetUp() override {
        // The stage's room draws little; the main menu's particle haze would
        // cost most of each frame.
        ASSERT_TRUE(drassel::Boot({.archive = drassel::StageArchive()})) << drassel::BootFailure();
        anchor_ = drassel::FindInstance(obj::obj_setup);
        ASSERT_NE(anchor_, nullptr);
    }
    void TearDown() override {
        InGame g(anchor_);
        for (const Value& id : made_)
            for ([[maybe_unused]] CInstance* i : kit::with(id)) bi::instance_destroy();
        made_.clear();
    }

    // An effect at (x, y), its Create run; the returned id outlives it.
    Value Make(int object, double x = 100, double y = 100) {
        InGame g(anchor_);
        const Value id = bi::instance_create(x, y, object);
        made_.push_back(id);
        return id;
    }
    static CInstance* Of(const Value& id) { return Instance_Find(id.int32()); }
    // Destroyed instances leave the room at the end of the pass; a marked one is gone.
    static bool Alive(const Value& id) {
        CInstance* i = Of(id);
        return i != nullptr && !i->marked;
    }

    // Frames the effect lived: the frame count after which it was first gone
    // (limit + 1 when it outlived the limit).
    static int Life(const Value& id, int limit) {
        for (int n = 1; n <= limit; ++n) {
            drassel::Frames(1);
            if (!Alive(id)) return n;
        }
        return limit + 1;
    }

    CInstance* anchor_ = nullptr;
    std::vector<Value> made_;
};

// One-shot animations end in the Draw of their last frame; timed ones at
// their alarm; a held frame never ends.
TEST_F(Fx, OneShotEffectsLiveTheirSpritesFrames) {
    struct Case {
        const char* name;
        int object;
        int sprite;  // -1: the object's own
        double speed;
        int alarm;  // -1: none
        int life;   // frames; 0: outlives the limit
    };
    // Made between frames, an effect's frame advances once before its first
    // Draw; the game makes them inside a frame, after that advance, which a
    // speed of 0 at creation stands for (the spark and marker set 1 themselves).
    const std::vector<Case> cases = {
        {"spark at defaults", obj::obj_fxHit, -1, 0, -1, 28},
        {"spark with a marker sprite", obj::obj_fxHit, spr::spr_hitmarkerHit, 0, -1, 12},
        {"spark with a one-frame sprite", obj::obj_fxHit, spr::spr_fxLensFlare, 0, -1, 1},
        {"hit marker", obj::obj_fxHitMarker, -1, 0, -1, 12},
        {"sprite at its default speed", obj::obj_fxSprite, -1, -1, -1, 10},
        {"sprite with one frame, held", obj::obj_fxSprite, spr::spr_fxLensFlare, 0, -1, 1},
        {"sprite of many frames, held", obj::obj_fxSprite, spr::spr_fxFastFall, 0, -1, 0},
        {"sprite at half speed", obj::obj_fxSprite, spr::spr_fxHitShockwave1, 0.5, -1, 10},
        {"sprite cut short by its alarm", obj::obj_fxSprite, spr::spr_fxFastFall, 0, 3, 3},
    };
    const int limit = 120;
    for (const Case& c : cases) {
        const Value id = Make(c.object);
        CInstance* fx = Of(id);
        ASSERT_NE(fx, nullptr) << c.name;
        if (c.sprite >= 0) Set(fx, var::sprite_index, c.sprite);
        if (c.speed >= 0) Set(fx, var::image_speed, c.speed);
        if (c.alarm >= 0) Inst{fx}[var::alarm][0] = c.alarm;
        const int life = Life(id, limit);
        EXPECT_EQ(life, c.life == 0 ? limit + 1 : c.life) << c.name;
    }
}

TEST_F(Fx, HitMarkerIsNeverMirrored) {
    const Value id = Make(obj::obj_fxHitMarker);
    Set(Of(id), var::image_xscale, -1);
    drassel::Frames(1);
    ASSERT_TRUE(Alive(id));
    EXPECT_EQ(Num(Of(id), var::image_xscale), 1);
    EXPECT_EQ(Num(Of(id), var::image_speed), 1);
}

// Dust puffs: widening keeps the mirroring (the dash puff never past 1
// unmirrored), they rise and fade out in 31 steps.
TEST_F(Fx, DustWidensRisesAndFades) {
    struct Case {
        const char* name;
        int object;
        double xscale;
        double vx;
        double fade;
        std::vector<double> xscales;  // after steps 1, 2, 3
        double yAfter3;
        double xMoved3;
    };
    const std::vector<Case> cases = {
        {"impact", obj::obj_fxDustImpact, 1, 0, 1, {1.025, 1.05, 1.075}, 1.075, 0},
        {"impact mirrored", obj::obj_fxDustImpact, -1, 0, 1, {-1.025, -1.05, -1.075}, 1.075, 0},
        {"impact without rise", obj::obj_fxDustImpact, 2, 0, 0, {2.025, 2.05, 2.075}, 1, 0},
        {"dash", obj::obj_fxDustDash, 1, 0, 1, {1, 1, 1}, 1.075, 0},
        {"dash mirrored", obj::obj_fxDustDash, -1, 0, 1, {-1.025, -1.05, -1.075}, 1.075, 0},
        {"dash drifting", obj::obj_fxDustDash, 0.5, -2, 2, {0.525, 0.55, 0.575}, 1.15, -6},
    };
    for (const Case& c : cases) {
        const Value id = Make(c.object, 200, 150);
        CInstance* fx = Of(id);
        ASSERT_NE(fx, nullptr) << c.name;
        EXPECT_EQ(Num(fx, var::image_speed), 0) << c.name;
        EXPECT_EQ(Num(fx, var::fade), 1) << c.name;
        Set(fx, var::image_xscale, c.xscale);
        Set(fx, var::fade, c.fade);
        if (c.object == obj::obj_fxDustDash) {
            EXPECT_EQ(Num(fx, var::vx), 0) << c.name;
            Set(fx, var::vx, c.vx);
        }
        for (double expected : c.xscales) {
            drassel::Frames(1);
            ASSERT_TRUE(Alive(id)) << c.name;
            EXPECT_NEAR(Num(Of(id), var::image_xscale), expected, 1e-4) << c.name;
        }
        EXPECT_NEAR(Num(Of(id), var::image_yscale), c.yAfter3, 1e-4) << c.name;
        EXPECT_NEAR(Num(Of(id), var::image_alpha), 1 - 3 * 0.033, 1e-4) << c.name;
        EXPECT_NEAR(Num(Of(id), var::x), 200 + c.xMoved3, 1e-4) << c.name;
        EXPECT_EQ(Life(id, 40), 31 - 3) << c.name << ": gone in the 31st step";
    }
}

// A dash puff animated by its creator ends once its frame passes 4.
TEST_F(Fx, AnimatedDashDustEndsAfterItsFifthFrame) {
    for (double speed : {1.0, 0.5}) {
        const Value id = Make(obj::obj_fxDustDash);
        Set(Of(id), var::image_speed, speed);
        const int life = Life(id, 40);
        // Its frame passes 4 after about 5 / speed steps, long before it fades.
        EXPECT_GE(life, 4 / speed) << speed;
        EXPECT_LE(life, 5 / speed + 2) << speed;
    }
}

TEST_F(Fx, ParticleStartsWithinItsRanges) {
    for (int i = 0; i < 40; ++i) {
        const Value id = Make(obj::obj_fxParticle);
        CInstance* p = Of(id);
        EXPECT_EQ(Num(p, var::image_speed), 0);
        const double frame = Num(p, var::image_index);
        EXPECT_TRUE(frame == 0 || frame == 1) << frame;
        for (kit::BuiltinVar scale : {var::image_xscale, var::image_yscale}) {
            EXPECT_GE(Num(p, scale), 0.66);
            EXPECT_LE(Num(p, scale), 1.33);
        }
        for (kit::OwnVar v : {var::vx, var::vy}) {
            EXPECT_GE(Num(p, v), -1);
            EXPECT_LE(Num(p, v), 1);
        }
    }
}

// A particle slows toward rest without passing it, moves in its End Step,
// shrinks (through zero when it starts small) and lives 31 steps.
TEST_F(Fx, ParticleSlowsShrinksAndLives31Steps) {
    struct Case {
        double vx, vy, scale;
        std::vector<double> xs;  // x after steps 1..3
        std::vector<double> ys;
    };
    const std::vector<Case> cases = {
        {0.25, -0.25, 1, {100.15, 100.2, 100.2}, {99.85, 99.8, 99.8}},
        {-1, 0.05, 0.7, {99.1, 98.3, 97.6}, {100, 100, 100}},
    };
    for (const Case& c : cases) {
        const Value id = Make(obj::obj_fxParticle);
        CInstance* p = Of(id);
        Set(p, var::vx, c.vx);
        Set(p, var::vy, c.vy);
        Set(p, var::image_xscale, c.scale);
        Set(p, var::image_yscale, c.scale);
        for (size_t s = 0; s < c.xs.size(); ++s) {
            drassel::Frames(1);
            ASSERT_TRUE(Alive(id));
            EXPECT_NEAR(Num(Of(id), var::x), c.xs[s], 1e-4) << c.vx << " step " << s + 1;
            EXPECT_NEAR(Num(Of(id), var::y), c.ys[s], 1e-4) << c.vy << " step " << s + 1;
        }
        drassel::Frames(30 - 3);
        ASSERT_TRUE(Alive(id));
        // After 30 steps: the start scale less 0.75, below zero for a small start.
        EXPECT_NEAR(Num(Of(id), var::image_xscale), c.scale - 0.75, 1e-4);
        EXPECT_EQ(Life(id, 5), 1) << "gone in the 31st step";
    }
}

// An after-image fades from its creator's alpha by 0.05 a step.
TEST_F(Fx, TrailFadesOut) {
    struct Case {
        double alpha;
        int life;
    };
    for (const Case& c : std::vector<Case>{{0.5, 10}, {0.12, 3}, {1, 20}}) {
        const Value id = Make(obj::obj_fxTrail);
        CInstance* t = Of(id);
        EXPECT_EQ(Num(t, var::image_speed), 0);
        EXPECT_EQ(Num(t, var::player), 0);
        Set(t, var::image_alpha, c.alpha);
        Set(t, var::image_index, 3);
        Set(t, var::sprite_index, spr::spr_fxFastFall);
        Set(t, var::player, 1);
        drassel::Frames(1);
        ASSERT_TRUE(Alive(id));
        EXPECT_NEAR(Num(Of(id), var::image_alpha), c.alpha - 0.05, 1e-4);
        EXPECT_EQ(Num(Of(id), var::image_index), 3) << "holds the fighter's frame";
        EXPECT_EQ(Life(id, 40), c.life - 1) << c.alpha;
    }
}

}  // namespace

}  // namespace test_fx
