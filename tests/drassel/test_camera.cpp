// The camera on the test stage: its screen shake, the crouch and look-up
// look, whom it follows and the strays it brings back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/drassel/fighter_stage.h"
#include "tests/drassel/instance_access.h"

namespace test_camera {

namespace {

using drassel::access::Num;
using drassel::access::Set;
using kit::Value;
namespace var = kit::var;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_camera") {}
    kit::Enter enter;
    kit::Frame frame;
};

class Camera : public stage::FighterStage {
protected:
    void SetUp() override {
        FighterStage::SetUp();
        if (HasFatalFailure()) return;
        InGame g(a.inst);
        camera = drassel::access::Of(bi::instance_create(0, 0, obj::obj_camera));
        ASSERT_NE(camera, nullptr);
        kit::global[var::gameMode] = 0;
    }
    static double Global(kit::OwnVar v) { return kit::global[v].get().real(); }
    static void SetGlobal(kit::OwnVar v, const Value& value) { kit::global[v] = value; }
    static double View(kit::BuiltinVar v) { return kit::global[v][0].get().real(); }
    CInstance* camera = nullptr;
};

TEST_F(Camera, ShakeFlipsAndShrinksByOnePixelAStep) {
    struct Case {
        double strength;
        std::vector<double> seen;
    };
    std::vector<double> fifty;
    for (int n = 20; n >= 1; --n) fifty.push_back(n % 2 == 0 ? -n : n);
    fifty.push_back(0);
    fifty.push_back(0);
    const std::vector<Case> cases = {
        {50, fifty},
        {5, {-4, 3, -2, 1, 0, 0}},
        {-3, {2, -1, 0}},
        // A fractional strength never dies out; a half stays as it is.
        {0.3, {0.7, 0.3, 0.7, 0.3}},
        {-0.3, {-0.7, -0.3, -0.7}},
        {0.5, {0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SetGlobal(var::screenShake, c.strength);
        for (size_t i = 0; i < c.seen.size(); ++i) {
            drassel::Frames(1);
            EXPECT_NEAR(Global(var::screenShake), c.seen[i], 1e-9) << "strength " << c.strength << ", step " << i + 1;
        }
    }
}

// The shake moves both axes of the view by the same offset.
TEST_F(Camera, ShakeOffsetsTheView) {
    kit::global[var::room_width] = 3000;
    kit::global[var::room_height] = 2000;
    ASSERT_TRUE(drassel::FramesUntil(200, [&] {
        const double x0 = View(var::view_xview);
        const double y0 = View(var::view_yview);
        drassel::Frames(1);
        return View(var::view_xview) == x0 && View(var::view_yview) == y0;
    }));
    const double vx = View(var::view_xview), vy = View(var::view_yview);
    SetGlobal(var::screenShake, 9);  // -8 on the next step
    drassel::Frames(1);
    const double wx = View(var::view_wview), wy = View(var::view_hview);
    // Kept inside the room.
    const double px = Num(camera, var::viewpoint_x), py = Num(camera, var::viewpoint_y);
    EXPECT_EQ(View(var::view_xview), std::max(0.0, std::floor((7 * vx + px - wx / 2) / 8 - 8)));
    EXPECT_EQ(View(var::view_yview), std::max(0.0, std::floor((5 * vy + py - wy / 2) / 6 - 8)));
    EXPECT_GT(vy, 8) << "the shake shows on the vertical axis";
}

// A crouch held from standing moves the view target down from its 30th step
// on; standing up puts it back on the fighter at once.
TEST_F(Camera, HeldCrouchLooksDownFromItsThirtiethStep) {
    int crouchSteps = 0;
    double previous = Num(camera, var::viewpoint_y);
    drassel::KeyDown(SDL_SCANCODE_S);
    for (int i = 0; i < 60 && crouchSteps < 33; ++i) {
        drassel::Frames(1);
        const double target = Num(camera, var::viewpoint_y);
        if (a.get(var::sprite).text() == "_Crouch1_") {
            ++crouchSteps;
            if (crouchSteps < 30) {
                EXPECT_EQ(target, a.y()) << "crouch step " << crouchSteps;
                EXPECT_EQ(Num(camera, var::yWait), 30 - crouchSteps);
            } else {
                // Approach(target, y + 128, |vy| + 10) from the fighter's height.
                EXPECT_DOUBLE_EQ(target, std::min(previous + std::abs(a.get(var::vy).real()) + 10, a.y() + 128))
                    << "crouch step " << crouchSteps;
            }
        } else {
            EXPECT_EQ(Num(camera, var::yWait), 30);
        }
        previous = target;
    }
    drassel::KeyUp(SDL_SCANCODE_S);
    EXPECT_EQ(crouchSteps, 33);
    EXPECT_TRUE(drassel::FramesUntil(30, [&] { return a.get(var::sprite).text() != "_Crouch1_"; }));
    EXPECT_EQ(Num(camera, var::viewpoint_y), a.y());
    EXPECT_EQ(Num(camera, var::yWait), 30);
}

// A held look-up moves the view target up from its 30th step on.
TEST_F(Camera, HeldLookUpLooksUpFromItsThirtiethStep) {
    int steps = 0;
    drassel::KeyDown(SDL_SCANCODE_W);
    for (int i = 0; i < 60 && steps < 31; ++i) {
        const double previous = Num(camera, var::viewpoint_y);
        drassel::Frames(1);
        if (a.get(var::sprite).text() != "_LookUp_") continue;
        ++steps;
        const double target = Num(camera, var::viewpoint_y);
        if (steps < 30)
            EXPECT_EQ(target, a.y()) << "look-up step " << steps;
        else
            EXPECT_DOUBLE_EQ(target, std::max(previous - std::abs(a.get(var::vy).real()) - 10, a.y() - 128))
                << "look-up step " << steps;
    }
    drassel::KeyUp(SDL_SCANCODE_W);
    EXPECT_EQ(steps, 31);
}

// The group rule with every fighter out centres on the room's corner.
TEST_F(Camera, TheGroupRuleWithEveryoneOutCentresOnTheCorner) {
    kit::global[var::gameMode] = 1;
    for (const stage::Fighter& f : {a, b}) {
        InGame g(f.inst);
        kit::self[var::stock] = 5;
        kit::self[var::state] = kit::self[var::KO];
        bi::event_user(0);
    }
    drassel::Frames(1);
    EXPECT_EQ(Num(camera, var::viewpoint_x), 0);
    EXPECT_EQ(Num(camera, var::viewpoint_y), 0);
}

// Without a first player's fighter the camera follows the first fighter in
// play; with the first player's fighter out, the first other one in play.
TEST_F(Camera, FollowsTheFirstFighterInPlayWhenTheFirstPlayerIsMissingOrOut) {
    std::vector<stage::Fighter> order;
    {
        InGame g(camera);
        for (CInstance* i : kit::with(obj::obj_hmnPlayer)) order.push_back({i});
    }
    ASSERT_EQ(order.size(), 2u);
    drassel::Frames(1);
    EXPECT_EQ(Num(camera, var::viewpoint_x), a.x()) << "the first player's fighter";

    Set(a.inst, var::player, 3);
    drassel::Frames(1);
    EXPECT_EQ(Num(camera, var::viewpoint_x), order[0].x()) << "no first player: the first in play";

    Set(a.inst, var::player, 0);
    {
        InGame g(a.inst);
        kit::self[var::stock] = 5;
        kit::self[var::state] = kit::self[var::KO];
        bi::event_user(0);
    }
    drassel::Frames(1);
    ASSERT_TRUE(a.in(var::KO));
    EXPECT_EQ(Num(camera, var::viewpoint_x), b.x()) << "the first player's fighter is out";
}

// Under the single-target rule a fighter far outside the view is brought to
// the followed one, standing; the group rule frames both and brings nobody.
TEST_F(Camera, BringsBackStraysOnlyUnderTheSingleTargetRule) {
    kit::global[var::room_width] = 4000;
    {
        InGame g(a.inst);
        CInstance* ground = drassel::access::Of(bi::instance_create(2900, 304, obj::obj_block));
        Set(ground, var::image_xscale, 300);
        Set(ground, var::image_yscale, 56);
    }
    Set(b.inst, var::x, 3000);
    drassel::Frames(1);
    EXPECT_EQ(b.x(), a.x());
    EXPECT_EQ(b.y(), a.y());
    EXPECT_TRUE(b.in(var::Idle)) << b.trace();

    kit::global[var::gameMode] = 1;
    Set(b.inst, var::x, 3000);
    drassel::Frames(1);
    EXPECT_GT(b.x(), 2900);
    EXPECT_EQ(Num(camera, var::viewpoint_x), (a.x() + b.x()) / 2);
}

}  // namespace

}  // namespace test_camera
