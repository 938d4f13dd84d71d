// The motion pass over a real room: friction, gravity and speeds move the
// instances; paths steer them and raise the end-of-path event once, but not
// for instances made during the pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room_world.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/instance/path_follow.h"
#include "runtime/run/event_passes.h"
#include "runtime/instance/path_table.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"

using namespace roomworld;

namespace {

class MotionPass : public RoomTest {
protected:
    void SetUp() override {
        Path_Reset();
        world.AddObject(0, "mover");
        world.AddEvent(0, EV_OTHER, EVENT_OTHER_END_OF_PATH, "path end", [this](CInstance* self) {
            if (onPathEnd) onPathEnd(self);
        });
        RoomSpec room{"rm_motion"};
        for (int id : {100001, 100002}) {
            InstanceSpec s;
            s.id = id;
            room.instances.push_back(s);
        }
        world.AddRoom(room);
        StartRoom(0, false);
        world.runs.clear();
        line = Path_Add();
        Path_Get(line)->SetClosed(false);
        Path_Get(line)->AddPoint(0, 0, 100);
        Path_Get(line)->AddPoint(100, 0, 100);
    }
    void TearDown() override { Path_Reset(); }

    int Ends() const {
        int n = 0;
        for (const CodeRun& r : world.runs) n += r.label == "path end";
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
    for (int step = 1; step <= 24; ++step) Run_Motion(false);
    EXPECT_FLOAT_EQ(a->x, 96.0f);
    EXPECT_EQ(Ends(), 0);
    Run_Motion(false);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(a->x, 100.0f);
    EXPECT_EQ(a->path_index, -1);
    for (int step = 0; step < 5; ++step) Run_Motion(false);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(a->x, 100.0f);
}

TEST_F(MotionPass, RestartingPathRaisesTheEventEachLap) {
    CInstance* a = Find(100001);
    a->StartPath(line, 25.0f, 1.0f, 0.0f, true, PATH_END_RESTART);
    for (int step = 0; step < 12; ++step) Run_Motion(false);
    EXPECT_EQ(Ends(), 3);
    EXPECT_EQ(a->path_index, line);
}

TEST_F(MotionPass, InstancesMadeDuringThePassGetNoPathEndEvent) {
    CInstance* a = Find(100001);
    a->StartPath(line, 50.0f, 1.0f, 0.0f, true, PATH_END_STOP);
    int made = 0;
    onPathEnd = [&](CInstance* self) {
        if (self != a) return;
        // Made at the end of the list: the pass reaches it, and its path
        // ends at once.
        CInstance* late = CurrentRoom->CreateInstance(0.0f, 0.0f, 0);
        late->StartPath(line, 500.0f, 1.0f, 0.0f, true, PATH_END_STOP);
        made = late->id;
    };
    Run_Motion(false);
    Run_Motion(false);
    ASSERT_NE(made, 0);
    EXPECT_EQ(Ends(), 1);
    CInstance* late = Find(made);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->path_index, -1);  // it did reach its end in that pass
    EXPECT_EQ(late->x, 100.0f);
}

}  // namespace
