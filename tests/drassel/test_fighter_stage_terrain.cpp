// The fighters on the test stage's terrain, driven by keys and by a pad:
// landing on the hill's slope and walking over it, teetering at the floating
// block's edge, hanging from its ledges and climbing up, crouching; a fighter
// on a gamepad and two fighters on one keyboard. States and positions are
// checked step by step.
#include "tests/drassel/fighter_stage.h"
#include "tests/drassel/virtual_pad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/resources.h"

namespace test_fighter_stage_terrain {

namespace {

using namespace stage;
using kit::Value;
namespace var = kit::var;

// The hill: a 45-degree slope rising to the right from x 64 to 80, a block
// from 80 to 128 with its top at 288, a slope falling to the right from 128
// to 144; the floor's top is at 304. The top row of terrain in column c:
int HillTop(int c) {
    if (c >= 64 && c < 80) return 303 - (c - 64);
    if (c >= 80 && c < 128) return 288;
    if (c >= 128 && c < 144) return 288 + (c - 128);
    return 304;
}
// The y at which a fighter (mask columns x - 7 to x + 6) stands on the hill:
// on the highest column under it.
int StandingY(int x) {
    int top = 304;
    for (int c = x - 7; c <= x + 6; ++c) top = std::min(top, HillTop(c));
    return top;
}
bool Whole(double v) { return v == std::floor(v); }
// The whole pixels of a motion with its remainder: cut toward zero (a value
// within 1e-10 below zero counts as zero and floors).
double Pixels(double motion) { return motion >= -1e-10 ? std::floor(motion) : std::ceil(motion); }

// The default keys of a player, as Windows key codes by action.
std::vector<int> DefaultKeys() {
    return {87, 83, 65, 68, 32, 74, 75, 72, 16, 186, 76, 69, 81, 27, 0, 0, 0, 0, 38, 40, 37, 39, 0, 0, 0, 0};
}
std::string Section(int player, int type, const std::vector<int>& keys) {
    std::string s = "[Player " + std::to_string(player) + "]\ncontroltype=" + std::to_string(type) + "\n";
    for (size_t a = 0; a < keys.size(); ++a) s += "Key " + std::to_string(a) + "=" + std::to_string(keys[a]) + "\n";
    return s;
}

// The stage with helpers to place fighters and let them settle.
class TerrainStage : public FighterStage {
protected:
    // Puts a fighter at rest at (x, y): on ground there, or in the air.
    static void Place(const Fighter& f, double x, double y) {
        kit::Inst i(f.inst);
        i[var::x] = x;
        i[var::y] = y;
        i[var::vx] = 0;
        i[var::vy] = 0;
    }
    // Frames until the fighter is idle and at rest on the ground.
    static bool Settle(const Fighter& f, int limit = 120) {
        return drassel::FramesUntil(limit,
                                    [&] { return f.in(var::Idle) && f.get(var::vx) == Value(0) && StandsOnTerrain(f); });
    }
};

class FighterStageTerrain : public TerrainStage {
protected:
    void SetUp() override { Start(Controls()); }
};

// Walking (walk held with a direction) from one side of the hill to the
// other: on every step on the ground the fighter stands exactly on the
// terrain, at the hill's height for its x. On flat ground a walk moves one
// pixel a step; on a slope each pixel is a diagonal one (one pixel of height
// per pixel of x) that costs 1.41421 pixels of motion, so a step either moves
// one pixel on both axes or gathers its motion and stays, never twice in a row.
void WalkOverTheHill(const Fighter& f, SDL_Scancode direction, int frames, int diagonals, double* highest) {
    drassel::KeyDown(SDL_SCANCODE_LSHIFT);
    drassel::KeyDown(direction);
    double lastX = f.x(), lastY = f.y();
    int walked = 0, diagonal = 0;
    bool stayed = false;
    for (int i = 0; i < frames; ++i) {
        drassel::Frames(1);
        SCOPED_TRACE("step " + std::to_string(i) + ": " + f.trace());
        ASSERT_TRUE(truthy(f.get(var::onGround)));
        ASSERT_TRUE(StandsOnTerrain(f));
        ASSERT_TRUE(Whole(f.x()));
        EXPECT_EQ(f.y(), StandingY(static_cast<int>(f.x())));
        const double dx = std::abs(f.x() - lastX), dy = std::abs(f.y() - lastY);
        if (f.in(var::Walk)) {
            ++walked;
            EXPECT_LE(dx, 1);
            EXPECT_TRUE(dy == 0 || dy == dx) << "one pixel of height per pixel of x";
            // (The first step may also stay: the remainder of an earlier
            // walk the other way carries over.)
            if (dx == 0 && walked > 1) {
                EXPECT_FALSE(stayed) << "two steps without a pixel";
                EXPECT_NE(f.y(), 304) << "motion gathers only on the hill";
            }
            stayed = dx == 0;
            if (dy == 1) ++diagonal;
        } else {
            EXPECT_EQ(walked, 0) << "walking does not turn into another state";
            EXPECT_EQ(dx, 0);
        }
        EXPECT_FALSE(f.in(var::Run) || f.in(var::Dash)) << "walk held: no run";
        *highest = std::min(*highest, f.y());
        lastX = f.x();
        lastY = f.y();
    }
    drassel::KeyUp(direction);
    drassel::KeyUp(SDL_SCANCODE_LSHIFT);
    EXPECT_GT(walked, frames - 10);
    EXPECT_EQ(diagonal, diagonals) << "the slopes' height, pixel by pixel";
}

// Falls onto the right slope of the hill and lands on its surface, then walks
// left up that slope, over the top and down the left slope, and back.
TEST_F(FighterStageTerrain, LandsOnTheSlopeAndWalksUpAndDownIt) {
    // Drop from above the slope.
    Place(a, 140, 200);
    bool landed = false;
    for (int i = 0; i < 120 && !landed; ++i) {
        drassel::Frames(1);
        landed = a.in(var::Land);
        if (!landed) {
            EXPECT_LT(a.y(), StandingY(140)) << "above the slope until it lands: " << a.trace();
        }
    }
    ASSERT_TRUE(landed) << a.trace();
    EXPECT_EQ(a.x(), 140);
    EXPECT_EQ(a.y(), 140 + 153) << "on the slope: its column 133, under the mask's left edge, tops at 293";
    EXPECT_EQ(a.y(), StandingY(140));
    EXPECT_TRUE(StandsOnTerrain(a)) << a.trace();
    EXPECT_EQ(a.get(var::vy), Value(0));
    // The landing stays on the slope to its end.
    ASSERT_TRUE(drassel::FramesUntil(30, [&] {
        EXPECT_TRUE(StandsOnTerrain(a)) << a.trace();
        EXPECT_EQ(a.y(), 293);
        return a.in(var::Idle);
    })) << a.trace();

    // Left over the hill to the floor beyond it, then right back over it.
    double highest = 304;
    // Up the right slope from row 293 to 288, down the left one to 304.
    WalkOverTheHill(a, SDL_SCANCODE_A, 110, 5 + 16, &highest);
    EXPECT_EQ(highest, 288);
    EXPECT_EQ(a.y(), 304);
    EXPECT_LT(a.x(), 57) << "down the left slope: " << a.trace();
    ASSERT_TRUE(Settle(a)) << a.trace();
    highest = 304;
    WalkOverTheHill(a, SDL_SCANCODE_D, 130, 16 + 16, &highest);
    EXPECT_EQ(highest, 288);
    EXPECT_EQ(a.y(), 304);
    EXPECT_GT(a.x(), 150) << "down the right slope: " << a.trace();
}

// A jump from the floor onto the slope: the landing puts the fighter on the
// slope's surface, wherever on it it comes down.
TEST_F(FighterStageTerrain, JumpsOntoTheSlopeAndLandsOnIt) {
    Place(a, 230, 304);
    ASSERT_TRUE(Settle(a)) << a.trace();
    drassel::KeyDown(SDL_SCANCODE_A);
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    drassel::Frames(10);
    drassel::KeyUp(SDL_SCANCODE_SPACE);
    ASSERT_FALSE(truthy(a.get(var::onGround))) << a.trace();
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return a.in(var::Land); })) << a.trace();
    drassel::KeyUp(SDL_SCANCODE_A);
    ASSERT_TRUE(Whole(a.x())) << a.trace();
    const int x = static_cast<int>(a.x());
    EXPECT_TRUE(x - 7 >= 128 && x - 7 < 144) << "came down on the falling slope: " << a.trace();
    EXPECT_EQ(a.y(), StandingY(x)) << a.trace();
    EXPECT_TRUE(StandsOnTerrain(a)) << a.trace();
}

// Walks to the floating block's left edge and stops there: the fighter
// teeters, facing the drop, and stays put. Returns the edge spot's x.
double TeeterAtTheLeftEdge(const Fighter& a) {
    drassel::KeyDown(SDL_SCANCODE_LSHIFT);
    drassel::KeyDown(SDL_SCANCODE_A);
    // The edge flag comes on where the mask shifted half its width to the
    // left no longer meets the block: x 256.
    EXPECT_TRUE(drassel::FramesUntil(60, [&] {
        EXPECT_FALSE(a.in(var::Teeter)) << "walking on: no teeter";
        return truthy(a.get(var::onEdge));
    })) << a.trace();
    EXPECT_TRUE(a.in(var::Walk)) << a.trace();
    drassel::KeyUp(SDL_SCANCODE_A);
    drassel::KeyUp(SDL_SCANCODE_LSHIFT);
    // The key's release reaches the fighter on the next step: the walk
    // stops at the edge spot and the fighter teeters at once.
    EXPECT_TRUE(drassel::FramesUntil(3, [&] {
        EXPECT_TRUE(a.in(var::Walk) || a.in(var::Teeter)) << a.trace();
        return a.in(var::Teeter);
    })) << a.trace();
    const double edgeX = a.x();
    EXPECT_GE(edgeX, 250);
    EXPECT_LE(edgeX, 256);
    for (int i = 0; i < 90; ++i) {
        drassel::Frames(1);
        SCOPED_TRACE("step " + std::to_string(i) + ": " + a.trace());
        EXPECT_TRUE(a.in(var::Teeter));
        EXPECT_EQ(a.x(), edgeX);
        EXPECT_EQ(a.y(), 256);
        EXPECT_TRUE(StandsOnTerrain(a));
        EXPECT_EQ(a.get(var::vx), Value(0));
        EXPECT_EQ(a.get(var::onEdgeL), Value(1));
        EXPECT_EQ(a.get(var::sprite).text(), "_Teeter_") << "facing the drop";
    }
    return edgeX;
}

TEST_F(FighterStageTerrain, TeetersAtTheEdgeAndDashesOffWhenPushedOn) {
    Place(a, 280, 256);
    ASSERT_TRUE(Settle(a)) << a.trace();
    ASSERT_EQ(a.y(), 256);
    TeeterAtTheLeftEdge(a);
    if (HasFailure()) return;
    // Holding on toward the drop, walk not held: a dash, off the edge and
    // down (holding left past the ledge below: no grab).
    drassel::KeyDown(SDL_SCANCODE_A);
    ASSERT_TRUE(drassel::FramesUntil(3, [&] { return !a.in(var::Teeter); })) << a.trace();
    EXPECT_TRUE(a.in(var::Dash)) << a.trace();
    EXPECT_EQ(a.get(var::facing), Value(-1));
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return !truthy(a.get(var::onGround)); })) << a.trace();
    EXPECT_LT(a.x(), 250) << a.trace();
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return truthy(a.get(var::onGround)); })) << a.trace();
    drassel::KeyUp(SDL_SCANCODE_A);
    EXPECT_EQ(a.y(), 304) << "down on the floor";
}

// Walk held toward the drop: the teeter itself never steps off, so the
// fighter teeters on while the direction's press is buffered (7 steps);
// after that the step's own walk start (walk held, no fresh press) makes it
// walk, and it walks off the edge.
TEST_F(FighterStageTerrain, TeetersOnWhileAWalkTowardTheDropIsFreshThenWalksOff) {
    Place(a, 280, 256);
    ASSERT_TRUE(Settle(a)) << a.trace();
    const double edgeX = TeeterAtTheLeftEdge(a);
    if (HasFailure()) return;
    drassel::KeyDown(SDL_SCANCODE_LSHIFT);
    drassel::KeyDown(SDL_SCANCODE_A);
    ASSERT_TRUE(drassel::FramesUntil(3, [&] { return a.get(var::kLeftPressBuffer) == Value(1); })) << a.trace();
    for (int buffered = 1; buffered <= 7; ++buffered) {
        SCOPED_TRACE("press buffered " + std::to_string(buffered) + ": " + a.trace());
        EXPECT_EQ(a.get(var::kLeftPressBuffer), Value(buffered));
        EXPECT_TRUE(a.in(var::Teeter));
        EXPECT_EQ(a.x(), edgeX);
        drassel::Frames(1);
    }
    EXPECT_EQ(a.get(var::kLeftPressBuffer), Value(0));
    EXPECT_TRUE(a.in(var::Walk)) << a.trace();
    EXPECT_EQ(a.x(), edgeX - 1);
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return a.in(var::Air); })) << a.trace();
    EXPECT_LT(a.x(), 250);
    drassel::KeyUp(SDL_SCANCODE_A);
    drassel::KeyUp(SDL_SCANCODE_LSHIFT);
}

// Turned away from the drop and stopped at the edge: the back teeter; up
// looks up there; a direction away from the drop dashes away.
TEST_F(FighterStageTerrain, TeetersWithTheBackToTheDropAndDashesAway) {
    Place(a, 372, 256);
    ASSERT_TRUE(Settle(a)) << a.trace();
    // Walk to the right edge: the flag comes on at x 384, where the mask
    // shifted half its width to the right clears the block.
    drassel::KeyDown(SDL_SCANCODE_LSHIFT);
    drassel::KeyDown(SDL_SCANCODE_D);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return truthy(a.get(var::onEdgeR)); })) << a.trace();
    drassel::KeyUp(SDL_SCANCODE_D);
    drassel::KeyUp(SDL_SCANCODE_LSHIFT);
    ASSERT_TRUE(drassel::FramesUntil(3, [&] { return a.in(var::Teeter); })) << a.trace();
    EXPECT_EQ(a.get(var::sprite).text(), "_Teeter_");
    // Turned round by hand (no key turns a teetering fighter on the spot).
    kit::Inst(a.inst)[var::facing] = -1;
    drassel::Frames(1);
    EXPECT_EQ(a.get(var::sprite).text(), "_BackTeeter_") << a.trace();
    drassel::KeyDown(SDL_SCANCODE_W);
    drassel::Frames(2);
    EXPECT_TRUE(a.in(var::Teeter)) << a.trace();
    EXPECT_EQ(a.get(var::sprite).text(), "_LookUp_");
    drassel::KeyUp(SDL_SCANCODE_W);
    const double edgeX = a.x();
    drassel::KeyDown(SDL_SCANCODE_A);
    drassel::Frames(2);
    EXPECT_TRUE(a.in(var::Dash)) << a.trace();
    drassel::Frames(10);
    drassel::KeyUp(SDL_SCANCODE_A);
    EXPECT_LT(a.x(), edgeX - 10) << "away from the drop, on the block: " << a.trace();
    EXPECT_EQ(a.y(), 256);
}

// The two ledges of the floating block: the fighter jumps from the floor
// beside the block, catches the ledge falling past it, hangs at the ledge
// point's offsets (half the mask's width out, its full height below), and
// climbs on a press toward the block: rising three pixels a step along the
// wall until level with the ledge, then stepping on at three pixels a step,
// ending on the block's top.
struct LedgeCase {
    const char* name;
    int ledgeObject;
    double ledgeX;    // the ledge point
    double startX;    // on the floor beside the block
    double facing;    // toward the block
    SDL_Scancode climbKey;
};

void PrintTo(const LedgeCase& c, std::ostream* out) { *out << c.name; }

class FighterStageTerrainLedge : public TerrainStage, public ::testing::WithParamInterface<LedgeCase> {
protected:
    void SetUp() override { Start(Controls()); }
    // Jumps straight up beside the block and falls onto the ledge.
    void GrabLedge() {
        const LedgeCase& c = GetParam();
        Place(a, c.startX, 304);
        ASSERT_TRUE(Settle(a)) << a.trace();
        drassel::KeyDown(SDL_SCANCODE_SPACE);
        drassel::Frames(12);
        drassel::KeyUp(SDL_SCANCODE_SPACE);
        ASSERT_TRUE(drassel::FramesUntil(90, [&] { return a.in(var::Ledge); })) << a.trace();
        ledge = a.get(var::ledgeID);
        CInstance* l = drassel::FindInstance(c.ledgeObject);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(ledge, kit::Inst(l)[var::id].get());
        EXPECT_EQ(kit::Inst(l)[var::holderID].get(), kit::Inst(a.inst)[var::id].get());
    }
    double HangX() const { return GetParam().ledgeX - 7 * GetParam().facing; }
    Value ledge;
};

TEST_P(FighterStageTerrainLedge, GrabsTheLedgeHangsAndClimbsOntoTheBlock) {
    const LedgeCase& c = GetParam();
    GrabLedge();
    if (HasFatalFailure()) return;
    // Hanging: at the ledge's offsets, still, for as long as nothing is pressed.
    for (int i = 0; i < 40; ++i) {
        drassel::Frames(1);
        SCOPED_TRACE("hang step " + std::to_string(i) + ": " + a.trace());
        ASSERT_TRUE(a.in(var::Ledge));
        EXPECT_EQ(a.x(), HangX());
        EXPECT_EQ(a.y(), 256 + 26);
        EXPECT_EQ(a.get(var::facing), Value(c.facing));
        EXPECT_EQ(a.get(var::vx), Value(0));
        EXPECT_EQ(a.get(var::vy), Value(0));
        EXPECT_EQ(a.get(var::ledgegrabbed), Value(1));
        EXPECT_EQ(a.get(var::jumpCount), Value(0));
    }
    // A press toward the block climbs (the fighter reads a key the step
    // after it goes down). Each climbing step: below the ledge's row, vy -3
    // and vx 1.05 toward the block; level with it, vy 0 and vx 3. The whole
    // pixels of a step are the motion plus the remainders, cut toward zero;
    // the block's side holds x back until the fighter has risen to its top.
    drassel::KeyDown(c.climbKey);
    drassel::Frames(1);
    ASSERT_TRUE(a.in(var::Ledge)) << a.trace();
    // The climb's 16 frames at one a step: on the 16th step (its last frame)
    // the animation's end makes the fighter Idle.
    int rising = 0, stepping = 0;
    for (int step = 1; step <= 16; ++step) {
        const double x0 = a.x(), y0 = a.y(), cx0 = a.get(var::cx).real(), cy0 = a.get(var::cy).real();
        drassel::Frames(1);
        drassel::KeyUp(c.climbKey);
        SCOPED_TRACE("climb step " + std::to_string(step) + ": " + a.trace());
        ASSERT_TRUE(step < 16 ? a.in(var::Climb) : a.in(var::Idle));
        EXPECT_EQ(a.get(var::sprite).text(), "_Climb_");
        const bool below = y0 > 256;
        (below ? rising : stepping) += 1;
        const double vx = (below ? 1.05 : 3) * c.facing, vy = below ? -3 : 0;
        EXPECT_EQ(a.get(var::vy).real(), vy);
        const double y1 = y0 + Pixels(cy0 + vy);
        EXPECT_EQ(a.y(), y1);
        if (y1 > 256) {
            EXPECT_EQ(a.x(), x0) << "held at the block's side";
        } else {
            EXPECT_EQ(a.x(), x0 + Pixels(cx0 + vx));
            EXPECT_DOUBLE_EQ(a.get(var::vx).real(), vx);
        }
    }
    EXPECT_EQ(rising, 9) << "26 pixels up, at three a step";
    EXPECT_EQ(stepping, 7);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle) && truthy(a.get(var::onGround)); }))
        << a.trace();
    EXPECT_EQ(a.y(), 256) << "standing on the block's top";
    EXPECT_TRUE(StandsOnTerrain(a)) << a.trace();
    EXPECT_GT(a.x(), 256);
    EXPECT_LT(a.x(), 384);
}

// Holding away from the block, or down, lets go into the air; the fighter
// cannot catch the ledge again at once.
TEST_P(FighterStageTerrainLedge, LetsGoWhenHoldingAwayOrDown) {
    const LedgeCase& c = GetParam();
    for (SDL_Scancode key : {c.facing > 0 ? SDL_SCANCODE_A : SDL_SCANCODE_D, SDL_SCANCODE_S}) {
        SCOPED_TRACE(key == SDL_SCANCODE_S ? "down" : "away");
        GrabLedge();
        if (HasFatalFailure()) return;
        drassel::Frames(3);
        drassel::KeyDown(key);
        drassel::Frames(2);
        drassel::KeyUp(key);
        EXPECT_TRUE(a.in(var::Air)) << a.trace();
        EXPECT_EQ(a.get(var::disableLedgeGrab), Value(29)) << "counted once since the last hang";
        const bool onFloor = drassel::FramesUntil(90, [&] {
            EXPECT_FALSE(a.in(var::Ledge)) << a.trace();
            return truthy(a.get(var::onGround));
        });
        EXPECT_TRUE(onFloor) << a.trace();
        EXPECT_EQ(a.y(), 304);
        ASSERT_TRUE(Settle(a)) << a.trace();
    }
}

// Jump from the ledge: five steps after the press the fighter leaves with the
// jump's full speed.
TEST_P(FighterStageTerrainLedge, JumpsFromTheLedgeFiveStepsAfterThePress) {
    GrabLedge();
    if (HasFatalFailure()) return;
    drassel::Frames(3);
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    drassel::Frames(2);
    drassel::KeyUp(SDL_SCANCODE_SPACE);
    ASSERT_EQ(a.get(var::kJumpPressBuffer), Value(1)) << "the press step";
    for (int i = 2; i <= 5; ++i) {
        drassel::Frames(1);
        EXPECT_TRUE(a.in(var::Ledge)) << "buffer " << i << ": " << a.trace();
        EXPECT_EQ(a.get(var::kJumpPressBuffer), Value(i));
        EXPECT_EQ(a.y(), 282);
    }
    // Off with the jump's speed, in Jump1 (which turns into Air at once when
    // the hanging animation's frame it keeps is its last).
    drassel::Frames(1);
    ASSERT_TRUE(a.in(var::Jump1) || a.in(var::Air)) << a.trace();
    EXPECT_EQ(a.get(var::vy), -a.get(var::jumpHeight));
    EXPECT_LT(a.y(), 282) << "off upward at once";
    EXPECT_EQ(a.get(var::ledgegrabbed), Value(0));
    double top = a.y();
    drassel::FramesUntil(60, [&] {
        top = std::min(top, a.y());
        return a.get(var::vy) > 0;
    });
    EXPECT_LT(top, 256 - 20) << "well above the block's top";
}

INSTANTIATE_TEST_SUITE_P(BothLedges, FighterStageTerrainLedge,
                         ::testing::Values(LedgeCase{"LeftEdge", obj::obj_ledgeR, 256, 243, 1, SDL_SCANCODE_W},
                                           LedgeCase{"RightEdge", obj::obj_ledgeL, 384, 397, -1, SDL_SCANCODE_A}),
                         [](const auto& info) { return std::string(info.param.name); });

// Down held crouches; released, the fighter stands up again.
TEST_F(FighterStageTerrain, CrouchesWhileDownIsHeldAndStandsUpAfter) {
    const double x = a.x();
    drassel::KeyDown(SDL_SCANCODE_S);
    ASSERT_TRUE(drassel::FramesUntil(2, [&] { return a.in(var::Crouch); })) << a.trace();
    EXPECT_EQ(a.get(var::sprite).text(), "_Crouch0_");
    for (int i = 0; i < 30; ++i) {
        drassel::Frames(1);
        ASSERT_TRUE(a.in(var::Crouch)) << "step " << i << ": " << a.trace();
        EXPECT_EQ(a.y(), 304);
        EXPECT_EQ(a.x(), x);
    }
    EXPECT_EQ(a.get(var::sprite).text(), "_Crouch1_") << "crouched down";
    EXPECT_EQ(a.get(var::mask_index), Value(spr::sDrassel_MaskCrouch_));
    drassel::KeyUp(SDL_SCANCODE_S);
    ASSERT_TRUE(drassel::FramesUntil(2, [&] { return a.get(var::sprite).text() == "_Crouch2_"; })) << a.trace();
    EXPECT_TRUE(a.in(var::Crouch)) << "standing up: " << a.trace();
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return a.in(var::Idle); })) << a.trace();
    EXPECT_EQ(a.y(), 304);
    EXPECT_EQ(a.x(), x);
}

// Player 0 on a gamepad: the stick dashes and runs, A jumps, X attacks and
// hits the other fighter.
class FighterStageTerrainPad : public TerrainStage {
protected:
    void SetUp() override {
        Start(Controls());
        pad = std::make_unique<drassel::VirtualPad>("Drassel Stage Pad");
        ASSERT_NE(pad->joystick, nullptr) << SDL_GetError();
        drassel::Frames(2);
        // The controls file now names the pad for player 0; a control setup
        // made afresh reads it.
        std::string description;
        {
            kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
            description = bi::gamepad_get_description(0).text();
        }
        std::ofstream(drassel::SaveArea() + "controls.ini")
            << "[General]\nTotal Gamepads=1\n[Controller Names]\nGamepad 0=\"" << description << "\"\n"
            << "[Player 0]\ncontroltype=1\ngamepad=0\n" << Controls();
        {
            kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
            for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
            bi::instance_create(0, 0, obj::obj_controlSetup);
        }
        drassel::Frames(1);
        CInstance* cs = drassel::FindInstance(obj::obj_controlSetup);
        ASSERT_NE(cs, nullptr);
        ASSERT_EQ(kit::Inst(cs)[var::playerControlType][0].get(), Value(1)) << "player 0 plays the pad";
        ASSERT_EQ(kit::Inst(cs)[var::playerGP][0].get(), Value(0));
    }
    std::unique_ptr<drassel::VirtualPad> pad;
};

TEST_F(FighterStageTerrainPad, StickRunsButtonsJumpAndAttack) {
    // A held: a full jump (clear of the floating block), up and down again.
    pad->Button(SDL_CONTROLLER_BUTTON_A, true);
    bool jumped = false, landed = false;
    double top = a.y();
    for (int i = 0; i < 120 && !landed; ++i) {
        drassel::Frames(1);
        if (i == 12) pad->Button(SDL_CONTROLLER_BUTTON_A, false);
        jumped = jumped || a.in(var::Jump0) || a.in(var::Jump1);
        top = std::min(top, a.y());
        landed = jumped && a.in(var::Land);
    }
    pad->Button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_TRUE(landed) << a.trace();
    EXPECT_LT(top, 304 - 40) << "a full jump";
    EXPECT_EQ(a.y(), 304);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle); })) << a.trace();

    // Stick full right: a dash, then the run at full speed; back to the
    // centre: a brake, then standing.
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    bool dashed = false, ran = false;
    double lastX = a.x();
    for (int i = 0; i < 30; ++i) {
        drassel::Frames(1);
        dashed = dashed || a.in(var::Dash);
        ran = ran || a.in(var::Run);
        EXPECT_GE(a.x(), lastX) << a.trace();
        EXPECT_EQ(a.y(), 304) << a.trace();
        lastX = a.x();
    }
    EXPECT_TRUE(dashed);
    EXPECT_TRUE(ran);
    EXPECT_DOUBLE_EQ(a.get(var::vx).real(), 3.75) << "top running speed";
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_TRUE(drassel::FramesUntil(3, [&] { return a.in(var::Brake); })) << a.trace();
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle); })) << a.trace();

    // Stick half right: a walk, up to the other fighter.
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384);
    ASSERT_TRUE(drassel::FramesUntil(200, [&] {
        EXPECT_FALSE(a.in(var::Dash) || a.in(var::Run)) << a.trace();
        return b.x() - a.x() < 24;
    })) << a.trace();
    EXPECT_TRUE(a.in(var::Walk)) << a.trace();
    EXPECT_EQ(a.get(var::vx), Value(1));
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle); })) << a.trace();
    ASSERT_LT(a.x(), b.x());
    ASSERT_EQ(a.get(var::facing), Value(1));

    // X: the attack, and it hits.
    const Value damageBefore = b.get(var::dmg);
    pad->Button(SDL_CONTROLLER_BUTTON_X, true);
    bool attacked = false, hit = false;
    for (int i = 0; i < 40; ++i) {
        drassel::Frames(1);
        if (i == 1) pad->Button(SDL_CONTROLLER_BUTTON_X, false);
        attacked = attacked || a.in(var::NeutralAttack);
        hit = hit || b.in(var::Stun) || b.in(var::Launch);
    }
    EXPECT_TRUE(attacked) << a.trace();
    EXPECT_GT(b.get(var::dmg), damageBefore) << b.trace();
    EXPECT_TRUE(hit) << b.trace();
}

// Two players on one keyboard: player 0 on the default keys (its crit
// directions moved off the arrows), player 1 on the arrows and letters of
// its own. Each fighter follows only its own keys, both at once.
std::string TwoKeyboards() {
    std::vector<int> first = DefaultKeys();
    for (int a = 18; a <= 21; ++a) first[a] = 250;
    // Up, down, left, right on the arrows; jump O, attack P, special U, crit
    // Y, walk N, grab M, defend B; no menu keys.
    const std::vector<int> second = {38, 40, 37, 39, 79, 80, 85, 89, 78, 77, 66, 250, 250,
                                     250, 0, 0, 0, 0, 250, 250, 250, 250, 0, 0, 0, 0};
    return Section(0, 3, first) + Section(1, 3, second);
}

class FighterStageTerrainKeys : public TerrainStage {
protected:
    void SetUp() override { Start(TwoKeyboards()); }
};

TEST_F(FighterStageTerrainKeys, TwoPlayersMoveOnTheirOwnKeysAtTheSameTime) {
    const double aX = a.x(), bX = b.x();
    // Player 0 runs left on A while player 1 runs right on the right arrow.
    drassel::KeyDown(SDL_SCANCODE_A);
    drassel::KeyDown(SDL_SCANCODE_RIGHT);
    bool aRan = false, bRan = false;
    for (int i = 0; i < 25; ++i) {
        drassel::Frames(1);
        aRan = aRan || a.in(var::Run);
        bRan = bRan || b.in(var::Run);
    }
    drassel::KeyUp(SDL_SCANCODE_A);
    drassel::KeyUp(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(aRan) << a.trace();
    EXPECT_TRUE(bRan) << b.trace();
    EXPECT_EQ(a.get(var::facing), Value(-1));
    EXPECT_EQ(b.get(var::facing), Value(1));
    EXPECT_LT(a.x(), aX - 40) << a.trace();
    EXPECT_GT(b.x(), bX + 40) << b.trace();
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle) && b.in(var::Idle); }))
        << a.trace() << " / " << b.trace();

    // Player 1 jumps on O while player 0 crouches on S.
    drassel::KeyDown(SDL_SCANCODE_O);
    drassel::KeyDown(SDL_SCANCODE_S);
    bool bJumped = false, aJumped = false, aCrouched = false;
    const double aY = a.y();
    double bTop = b.y();
    for (int i = 0; i < 20; ++i) {
        drassel::Frames(1);
        bJumped = bJumped || b.in(var::Jump0) || b.in(var::Jump1);
        aJumped = aJumped || a.in(var::Jump0) || a.in(var::Jump1) || a.y() != aY;
        aCrouched = aCrouched || a.in(var::Crouch);
        bTop = std::min(bTop, b.y());
        EXPECT_FALSE(b.in(var::Crouch)) << b.trace();
    }
    drassel::KeyUp(SDL_SCANCODE_O);
    drassel::KeyUp(SDL_SCANCODE_S);
    EXPECT_TRUE(bJumped);
    EXPECT_LT(bTop, 304 - 20);
    EXPECT_FALSE(aJumped) << a.trace();
    EXPECT_TRUE(aCrouched) << a.trace();
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return a.in(var::Idle) && b.in(var::Idle); }))
        << a.trace() << " / " << b.trace();

    // The arrows alone move player 1 only; W, A, S, D player 0 only.
    const double aStill = a.x();
    drassel::KeyDown(SDL_SCANCODE_LEFT);
    drassel::Frames(20);
    drassel::KeyUp(SDL_SCANCODE_LEFT);
    EXPECT_EQ(a.x(), aStill) << a.trace();
    EXPECT_TRUE(a.in(var::Idle)) << a.trace();
    EXPECT_EQ(b.get(var::facing), Value(-1)) << b.trace();
}

}  // namespace

}  // namespace test_fighter_stage_terrain
