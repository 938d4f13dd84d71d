// The motion pass over a real room: friction, gravity and speeds move the
// instances; paths steer them and raise the end-of-path event once, but not
// for instances made during the pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "room_world.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/instance/path_follow.h"
#include "runtime/run/event_passes.h"
#include "runtime/instance/path_table.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"

namespace test_motion_pass {

using namespace roomworld;

namespace {

constexpr int kAnimationEnd = 7;

// A room with two instances of object 0 and one open, straight path, `line`, from x 0 to x 100.
// Every run of an event's code is logged in world.runs under its label, and the tests count those
// labels to see what the pass raised.
class MotionPass : public RoomTest {
protected:
    void SetUp() override {
        Path_Reset();
        world.AddObject(0, "mover");
        // onPathEnd is looked up when the event runs, not here, so a test can set it after SetUp;
        // left empty, the event is only logged.
        world.AddEvent(0, EV_OTHER, EVENT_OTHER_END_OF_PATH, "path end", [this](CInstance* self) {
            if (onPathEnd) onPathEnd(self);
        });
        world.AddEvent(0, EV_OTHER, kAnimationEnd, "animation end");
        RoomSpec room{"rm_motion"};
        for (int id : {100001, 100002}) {
            InstanceSpec s;
            s.id = id;
            room.instances.push_back(s);
        }
        world.AddRoom(room);
        StartRoom(0, false);
        // Starting the room may log runs of its own; from here on only those of the test's steps
        // count.
        world.runs.clear();
        line = Path_Add();
        // Left open, the path is 100 long and ends at x 100; closed, it would lead back to its
        // start and the step counts below would not hold.
        Path_Get(line)->SetClosed(false);
        Path_Get(line)->AddPoint(0, 0, 100);
        Path_Get(line)->AddPoint(100, 0, 100);
    }
    void TearDown() override { Path_Reset(); }

    // Counts over all instances, which is how an event wrongly raised for a newly made instance
    // would be noticed.
    int Ends() const {
        int n = 0;
        for (const CodeRun& r : world.runs) n += r.label == "path end";
        return n;
    }
    // The animation ends of one instance.
    int AnimationEnds(const CInstance* i) const {
        int n = 0;
        for (const CodeRun& r : world.runs) n += r.label == "animation end" && r.self == i->id;
        return n;
    }

    int line = -1;
    std::function<void(CInstance*)> onPathEnd;
};

TEST_F(MotionPass, SpeedsFrictionAndGravityMoveEveryInstanceOncePerStep) {
    CInstance* a = Find(100001);
    CInstance* b = Find(100002);
    a->SetDirection(0.0f);
    a->SetSpeed(3.0f);
    a->friction = 1.0f;
    b->gravity = 0.5f;
    // Friction and gravity act before the move. For a, speed 3 drops to 2, 1, then 0, so x is 2,
    // 3, 3, 3. For b, the fall speed grows 0.5, 1, 1.5, 2, which sums to y 0.5, 1.5, 3, 5.
    const float ax[] = {2, 3, 3, 3};
    const float by[] = {0.5f, 1.5f, 3.0f, 5.0f};
    for (int step = 0; step < 4; ++step) {
        EXPECT_FALSE(Run_Motion(false));
        EXPECT_FLOAT_EQ(a->x, ax[step]) << step;
        EXPECT_FLOAT_EQ(b->y, by[step]) << step;
        EXPECT_NEAR(b->x, 0.0f, 1e-6f);  // cos(270) in single precision is not 0
    }
    EXPECT_EQ(a->speed, 0.0f);
    EXPECT_EQ(b->direction, 270.0f);
}

TEST_F(MotionPass, PathEndEventRunsOnceWhenTheEndIsReached) {
    CInstance* a = Find(100001);
    a->StartPath(line, 4.0f, 1.0f, 0.0f, false, PATH_END_STOP);
    // At 4 a step, 24 steps reach 96, just short of the end; the 25th lands on 100, raises the
    // event and drops the path.
    for (int step = 1; step <= 24; ++step) Run_Motion(false);
    EXPECT_FLOAT_EQ(a->x, 96.0f);
    EXPECT_EQ(Ends(), 0);
    Run_Motion(false);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(a->x, 100.0f);
    EXPECT_EQ(a->path_index, -1);
    // With path_index at -1 the instance is off the path, so further steps neither move it nor
    // raise the event again.
    for (int step = 0; step < 5; ++step) Run_Motion(false);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(a->x, 100.0f);
}

TEST_F(MotionPass, RestartingPathRaisesTheEventEachLap) {
    CInstance* a = Find(100001);
    a->StartPath(line, 25.0f, 1.0f, 0.0f, true, PATH_END_RESTART);
    // At 25 a step a lap of 100 takes 4 steps, so 12 steps make 3 laps, and the path stays set.
    for (int step = 0; step < 12; ++step) Run_Motion(false);
    EXPECT_EQ(Ends(), 3);
    EXPECT_EQ(a->path_index, line);
}

TEST_F(MotionPass, InstancesMadeDuringThePassGetNoPathEndEvent) {
    CInstance* a = Find(100001);
    a->StartPath(line, 50.0f, 1.0f, 0.0f, true, PATH_END_STOP);
    int made = 0;
    onPathEnd = [&](CInstance* self) {
        // Only a's event makes an instance; without this check, an event wrongly raised for the
        // late one would make another in turn.
        if (self != a) return;
        // Made at the end of the list: the pass reaches it, and its path
        // ends at once.
        CInstance* late = CurrentRoom->CreateInstance(0.0f, 0.0f, 0);
        // A speed of 500 on a path of 100 overshoots the end on the very first move.
        late->StartPath(line, 500.0f, 1.0f, 0.0f, true, PATH_END_STOP);
        made = late->id;
    };
    // At 50 a step, a reaches the end in the second pass, and the late instance is made within
    // that pass.
    Run_Motion(false);
    Run_Motion(false);
    ASSERT_NE(made, 0);
    // The one event is a's own. The checks below show that the late instance was moved to its
    // path's end, so its event was held back and not merely never due.
    EXPECT_EQ(Ends(), 1);
    CInstance* late = Find(made);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->path_index, -1);  // it did reach its end in that pass
    EXPECT_EQ(late->x, 100.0f);
}

// The step passes an instance at rest by; any write of a field its walks
// read, or a change of a sprite's frames, takes it up again, and the next
// step saves, animates or moves it as if it had never rested.
TEST_F(MotionPass, AnyWriteTheStepWalksReadTakesAnInstanceAtRestUpAgain) {
    AddTestSprite(0, 3);
    AddTestSprite(1, 1);
    RunState.drawEventEnabled = false;
    CInstance* a = Find(100001);
    float x0 = 0, y0 = 0;
    // Puts back every field the cases write except the position, and the sprite's frame count,
    // which one case changes for all users of the sprite. Positions carry over from case to case,
    // so x0 and y0 are taken after the two settling steps and the cases measure from them.
    auto rest = [&] {
        a->SetSpriteIndex(0);
        a->image_speed = 0.0f;
        a->image_index = 1.0f;
        a->SetHSpeed(0.0f);
        a->SetVSpeed(0.0f);
        a->friction = 0.0f;
        a->gravity = 0.0f;
        a->path_index = -1;
        a->SetPathPosition(0.0f);
        a->timeline_running = 0;
        Sprite_Get(0)->frameCount = 3;
        Run_Step();
        Run_Step();
        x0 = a->x;
        y0 = a->y;
        // Drops animation ends raised while settling, so a case counts only those of its own step.
        world.runs.clear();
    };
    // `write` makes the change to the resting instance, and `taken` looks after one step for an
    // effect that only a step which took the instance up could have left.
    struct Case {
        const char* what;
        std::function<void()> write;
        std::function<bool()> taken;
    };
    // The frame cases start from image_index 1 on 3 frames. Writing 4 wraps to 4 - 3 = 1 with one
    // animation end; image_speed 1 moves it to 2. Going to a single frame, by another sprite or by
    // frameCount, leaves index 1 past the last frame, so the animation ends.
    const std::vector<Case> cases = {
        {"x", [&] { a->x = 40.0f; }, [&] { return a->xprevious == 40.0f; }},
        {"y", [&] { a->y = 40.0f; }, [&] { return a->yprevious == 40.0f; }},
        {"xprevious", [&] { a->xprevious = -5.0f; }, [&] { return a->xprevious == a->x; }},
        {"yprevious", [&] { a->yprevious = -5.0f; }, [&] { return a->yprevious == a->y; }},
        {"hspeed", [&] { a->SetHSpeed(2.0f); }, [&] { return a->x == x0 + 2.0f; }},
        {"vspeed", [&] { a->SetVSpeed(2.0f); }, [&] { return a->y == y0 + 2.0f; }},
        {"gravity", [&] { a->gravity = 1.0f; }, [&] { return a->vspeed == 1.0f && a->y == y0 + 1.0f; }},
        {"friction", [&] { a->SetHSpeed(3.0f); a->friction = 1.0f; }, [&] { return a->x == x0 + 2.0f; }},
        {"path", [&] { a->StartPath(line, 4.0f, 1.0f, 0.0f, true, PATH_END_STOP); }, [&] { return a->x == x0 + 4.0f; }},
        {"path_position", [&] { a->path_position = 0.5f; }, [&] { return a->path_positionprevious == 0.5f; }},
        {"image_index", [&] { a->image_index = 4.0f; },
         [&] { return a->image_index == 1.0f && AnimationEnds(a) == 1; }},
        {"image_speed", [&] { a->image_speed = 1.0f; }, [&] { return a->image_index == 2.0f; }},
        {"sprite_index", [&] { a->sprite_index = 1; }, [&] { return AnimationEnds(a) == 1; }},
        {"a sprite's frames", [&] { Sprite_Get(0)->frameCount = 1; }, [&] { return AnimationEnds(a) == 1; }},
    };
    for (const Case& c : cases) {
        rest();
        // Without this check a case would prove nothing: an instance that never came to rest would
        // be stepped anyway and pass.
        ASSERT_FALSE(a->Unsettled()) << "at rest before " << c.what;
        c.write();
        Run_Step();
        EXPECT_TRUE(c.taken()) << c.what;
    }
    rest();
    // No timeline is set up whose effect could be seen, so this field is checked through
    // Unsettled() alone, without a step.
    a->timeline_running = 1;
    EXPECT_TRUE(a->Unsettled()) << "timeline_running";
}

}  // namespace

}  // namespace test_motion_pass
