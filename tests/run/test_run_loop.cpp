// The frame and the step: phases, passes and their order, the deferred work,
// the pending-room codes and the frame pacing's arithmetic.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/timing.h"
#include "run_test_support.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/core/debug_markers.h"
#include "runtime/run/event_passes.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"

namespace test_run_loop {

namespace {

class RunLoopTest : public RunWorldTest {
protected:
    // The world's settings are made before the game begins. The log is cleared last, so that a
    // test sees what its frames do and not what the start of the game logged.
    void SetUp() override {
        RunWorldTest::SetUp();
        world.startRoomMakesRoom = true;
        world.roomSpeed = 1000;  // a millisecond per frame keeps the tests quick
        Run_BeginGame();
        RunState.running = 1;
        world.log.clear();
    }
    // Runs one frame with the step hook given.
    void Frame(std::function<void(int)> onStep) {
        // The hook is replaced on each call, so passing nullptr also removes one left by an
        // earlier frame.
        world.onStep = std::move(onStep);
        Run_Frame();
    }
};

}  // namespace

TEST_F(RunLoopTest, PendingRoomCodesEndOrRestartTheLoop) {
    const struct {
        int code;
        int runningAfter;
        const char* logged;  // what the frame does after the step
    } cases[] = {
        {ROOM_END_GAME, 0, nullptr},
        {ROOM_ABORT_GAME, 0, nullptr},
        {ROOM_RESTART_GAME, 1, "StartRoom 0 game start"},
        {ROOM_LOAD_GAME, 1, "Game_Load"},
        {3, 1, "SwitchRoom 3"},
        {ROOM_NONE, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The cases share one game. A code that ended the loop leaves running at 0 and may leave
        // its pending code behind, so both are reset along with the log.
        RunState.running = 1;
        PendingRoom = ROOM_NONE;
        world.log.clear();
        const int code = c.code;
        // The code is set from inside the step, as game code would do, and the same frame acts on
        // it once the step is over.
        Frame([code](int) { PendingRoom = code; });
        EXPECT_EQ(RunState.running, c.runningAfter);
        if (c.logged != nullptr) {
            EXPECT_TRUE(world.Logged(c.logged));
        }
        // On a restart the old room ends first, then the gamepads are announced again, and only
        // then does the first room start as a new game.
        if (c.code == ROOM_RESTART_GAME) {
            EXPECT_LT(world.LogIndex("EndRoom game end"), world.LogIndex("Gamepad_PostDiscovered"));
            EXPECT_LT(world.LogIndex("Gamepad_PostDiscovered"), world.LogIndex("StartRoom 0 game start"));
        }
        // Input is cleared before the load, and the pending code is reset; otherwise the next
        // frame would find the load request again.
        if (c.code == ROOM_LOAD_GAME) {
            EXPECT_LT(world.LogIndex("IO_Clear"), world.LogIndex("Game_Load"));
            EXPECT_EQ(PendingRoom, ROOM_NONE);
        }
        // The ending codes must not be taken for room numbers and passed to the room switch.
        if (c.code == ROOM_END_GAME || c.code == ROOM_ABORT_GAME) {
            EXPECT_FALSE(world.Logged("SwitchRoom " + std::to_string(c.code)));
        }
    }
}

TEST_F(RunLoopTest, AnotherGameRequestedAbortsTheGame) {
    // The request is allocated zeroed, so the game file is its only field set. That alone makes
    // the frame set the abort code and stop the loop.
    PlayerRunRequest = static_cast<PlayerRunRequestType*>(MEM_ALLOC_CLEAR(sizeof(PlayerRunRequestType)));
    PlayerRunRequest->gameFile = String_Copy("next.win");
    Frame(nullptr);
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME);
    EXPECT_EQ(RunState.running, 0);
    PlayerRunRequest_Free();
}

TEST_F(RunLoopTest, TheStepRunsItsPassesInOrder) {
    Frame(nullptr);
    const std::vector<std::string> names = {
        "CollectGarbage",    "GPUState_ForceAll",    "Game_ApplyQueuedLoad", "IO_Update",
        "VumoFunctions_Update", "Run_AnimateInstance", "Network_Process",    "Steam_Process",
        "IO_KeyboardEvents", "Joystick_Events",      "IO_MouseEvents",       "Vumo_ProcessCallbacks",
        "HTTP_Process",      "DsMutex_Lock",         "DsMutex_Unlock",       "Collision_Pass",
        "ParticleSystem_UpdateAll", "CRoom_PurgeDestroyed", "Room_Draw",     "CRoom_ScrollBackgrounds",
        "IO_DrawVirtualKeys",
    };
    // The first frame has already run, so this is the second one, which is why the frame counter
    // ends at 2.
    world.Add(0);  // one instance so that the Update phase animates something
    world.log.clear();
    Frame(nullptr);
    // Starting at -1 lets the first name stand at index 0 of the log. From then on each name must
    // be logged strictly later than the one before it.
    int last = -1;
    for (const auto& n : names) {
        const int at = world.LogIndex(n);
        EXPECT_GT(at, last) << n;
        last = at;
    }
    EXPECT_LT(world.LogIndex("GR_D3D_StartFrame"), world.LogIndex("CollectGarbage"));
    EXPECT_LT(world.LogIndex("IO_DrawVirtualKeys"), world.LogIndex("GR_D3D_EndFrame"));
    EXPECT_EQ(RunState.frameCounter, 2);
}

TEST_F(RunLoopTest, ThePhasesAreMarkedByName) {
    // The markers are started afresh here so that the list holds this frame's phases alone, in the
    // order in which they were opened.
    DebugMarker_StartFrame();
    Frame(nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < DebugMarkerCount; ++i) names.emplace_back(DebugMarkers[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"Total", "TimingWait", "Garbage Collector", "IO&Vumo", "Update", "Draw",
                                               "Scroll"}));
    const uint32_t colours[] = {0xFF000080u, 0xFF804040u, 0xFF808080u, 0xFF00FF00u, 0xFF0000FFu, 0xFF00FFFFu, 0xFF008080u};
    for (int i = 0; i < DebugMarkerCount; ++i) {
        EXPECT_EQ(DebugMarkers[i].colour, colours[i]) << names[static_cast<size_t>(i)];
        // Marker 0 is the frame's Total, which is still open at this point, so its end time cannot
        // be compared yet.
        if (i > 0) {
            EXPECT_GE(DebugMarkers[i].end, DebugMarkers[i].start) << names[static_cast<size_t>(i)];
        }
    }
    EXPECT_EQ(DebugMarkerDepth, 1) << "only the frame's Total marker stays open";
}

TEST_F(RunLoopTest, ARoomChangeInTheBeginStepEndsTheStepAndTheFrameIsNotPresented) {
    TestInstance* t = world.Add(0);
    // An alarm of 1 is due in this step. Finding it still at 1 afterwards shows that the alarm
    // pass was never reached, not merely that no event was listed.
    t->alarm[0] = 1;
    world.ListEvent(EVENT_STEP, EVENT_STEP_BEGIN, 0);
    world.ListEvent(EVENT_ALARM, 0, 0);
    // The begin step event asks for room 2. The rest of the step and the drawing are skipped, but
    // the frame is still closed and the room switch still happens.
    world.onEvent = [](TestInstance*, int type, int) {
        if (type == EVENT_STEP) PendingRoom = 2;
    };
    Frame(nullptr);
    EXPECT_EQ(world.EventsOf(EVENT_STEP, EVENT_STEP_BEGIN).size(), 1u);
    EXPECT_TRUE(world.EventsOf(EVENT_ALARM, 0).empty()) << "the alarms did not run";
    EXPECT_EQ(t->alarm[0], 1);
    EXPECT_FALSE(world.Logged("Network_Process"));
    EXPECT_FALSE(world.Logged("Room_Draw"));
    EXPECT_TRUE(world.Logged("GR_D3D_EndFrame"));
    EXPECT_TRUE(world.Logged("SwitchRoom 2"));
    EXPECT_EQ(RunState.frameCounter, 0) << "no Scroll phase";
}

TEST_F(RunLoopTest, FreezingWhileInactiveStillReadsInput) {
    OptionFreezeWhenInactive = true;
    SetTestResult("Window_IsActive", false);
    Frame(nullptr);
    // The option is a global, so it is put back before the checks and does not carry over into
    // later tests.
    OptionFreezeWhenInactive = false;
    EXPECT_TRUE(world.Logged("IO_Update"));
    EXPECT_FALSE(world.Logged("Network_Process"));
    EXPECT_FALSE(world.Logged("Room_Draw"));
}

TEST_F(RunLoopTest, TheUpdatePhaseSavesPreviousPositionsAndNotesTimelinesAndPaths) {
    TestInstance* a = world.Add(0, 10, 20);
    a->pathPosition = 0.5f;
    Frame(nullptr);
    EXPECT_FLOAT_EQ(a->xprevious, 10.0f);
    EXPECT_FLOAT_EQ(a->yprevious, 20.0f);
    EXPECT_FLOAT_EQ(a->pathPositionPrevious, 0.5f);
    // The counter goes up with each pass over the instances: nine in a frame without timelines,
    // ten once an instance has one running. Adding or removing a pass changes these numbers.
    EXPECT_EQ(RunState.passCounter, 9u) << "no timeline running: that pass is skipped";

    a->timelineRunning = true;
    const uint64_t before = RunState.passCounter;
    Frame(nullptr);
    EXPECT_EQ(RunState.passCounter - before, 10u);
}

TEST_F(RunLoopTest, MotionMovesEveryInstanceAndWithholdsTheEndOfPathFromNewOnes) {
    TestInstance* a = world.Add(0, 0, 0);
    a->hspeed = 2;
    a->vspeed = -1;
    a->pathEnds = true;
    world.ListEvent(EVENT_STEP, EVENT_STEP_NORMAL, 0);
    TestInstance* made = nullptr;
    world.onEvent = [&](TestInstance*, int type, int subtype) {
        // The null check limits this to one new instance, however many step events arrive. It
        // starts at x = 5 with a speed of 1, so reaching 6 proves that it moved in the same step.
        if (type == EVENT_STEP && subtype == EVENT_STEP_NORMAL && made == nullptr) {
            made = world.Add(1, 5, 5);
            made->hspeed = 1;
        }
    };
    Frame(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(a->x, 2.0f);
    EXPECT_FLOAT_EQ(a->y, -1.0f);
    EXPECT_FLOAT_EQ(made->x, 6.0f) << "an instance made in the step event moves in the same step";
    EXPECT_EQ(world.EventsOf(EVENT_OTHER, EVENT_OTHER_END_OF_PATH).size(), 1u);

    // An instance made during the motion pass itself gets no end of path there.
    made->pathEnds = true;
    // An instance whose stamp equals the current pass counts as made during that pass. The 4
    // places the stamp on the motion pass of the next frame, so it has to follow if the passes
    // before motion change.
    made->stamp = RunState.passCounter + 4;  // the motion pass's own value
    world.events.clear();
    Frame(nullptr);
    // The other instance may still report its end of path here, so the check is on who received
    // the event and not on the number of events.
    for (const auto& e : world.EventsOf(EVENT_OTHER, EVENT_OTHER_END_OF_PATH)) EXPECT_NE(e.id, made->id);
}

TEST_F(RunLoopTest, DepthChangesAreResortedAfterThePass) {
    TestInstance* a = world.Add(0);
    TestInstance* b = world.Add(0);
    b->deactivated = true;
    world.ListEvent(EVENT_STEP, EVENT_STEP_BEGIN, 0);
    world.onEvent = [&](TestInstance* self, int type, int) {
        // The instance queues itself while a pass is running. Taking it out of the depth order and
        // putting it back waits until the pass is over, so the list is not rearranged while it is
        // being walked.
        if (type == EVENT_STEP) DepthChangedQueue_Add(AsInstance(self));
    };
    DepthChangedQueue_Add(AsInstance(b));
    DepthChangedQueue_Add(AsInstance(b));
    EXPECT_EQ(DepthChangedQueue.count, 1) << "an instance is queued once";
    Frame(nullptr);
    EXPECT_EQ(world.CountLogged("InstanceList_Remove"), 1) << "the deactivated one stays where it is";
    EXPECT_EQ(world.CountLogged("InstanceList_InsertByDepth"), 1);
    EXPECT_LT(world.LogIndex("InstanceList_Remove"), world.LogIndex("InstanceList_InsertByDepth"));
    // The queue is emptied completely, including the deactivated instance that was not moved.
    EXPECT_EQ(DepthChangedQueue.count, 0);
    (void)a;
}

// Times are in microseconds. The wait is the period minus the time used since the last end, with
// the overhead taken off the time used: at 60 fps the period is 16666, and 5000 - 4000 = 1000 used
// leaves 15666.
TEST(FramePacing, WaitIsTheRestOfTheFrameBetweenZeroAndOneSecond) {
    const struct {
        int64_t start, lastEnd;
        double rate;
        int64_t overhead, wait;
    } cases[] = {
        {1000, 1000, 30.0, 0, 33333},
        {1000, 0, 60.0, 0, 15666},
        {100000, 0, 60.0, 0, 0},       // a frame longer than its period waits 0
        {0, 0, 0.5, 0, 1000000},       // more than a second is cut to one second
        {5000, 0, 60.0, 4000, 15666},  // the profiler's own time is taken off
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run_ComputeFrameWait(c.start, c.lastEnd, c.rate, c.overhead), c.wait) << c.rate << " " << c.start;
}

TEST_F(RunLoopTest, ARoomSpeedOfZeroIsRaisedToOne) {
    world.roomSpeed = 0;
    RunState.frameWaitEnabled = false;  // one frame at 1 fps would wait a second
    Frame(nullptr);
    // The corrected speed is written back to the room, so the room itself now holds 1.
    EXPECT_EQ(world.roomSpeed, 1);
    EXPECT_DOUBLE_EQ(RunState.currentFrameRate, 1.0);
}

TEST_F(RunLoopTest, ManualVSyncWaitsNothing) {
    // At one frame per second an ordinary wait could last almost a second. Finishing in under half
    // a second shows that the wait was skipped.
    world.roomSpeed = 1;
    ManualVSync = true;
    const int64_t start = Timing_GetTime();
    Frame(nullptr);
    EXPECT_LT(Timing_GetTime() - start, 500000);
}

TEST(FrameRateTimer, FixedStepsWithATargetAndTheClockWithout) {
    FrameRateTimerType timer{0, 0, false, 0.0, 0};
    // With a target of 50 fps each update advances the time by 1000000 / 50 = 20000 microseconds,
    // whatever the real clock says. While paused, the total stands still.
    timer.SetFps(50.0);
    const int64_t first = timer.lastTime;
    timer.Update();
    EXPECT_EQ(timer.lastTime - first, 20000);
    EXPECT_EQ(timer.lastInterval, 20000);
    EXPECT_EQ(timer.total, 20000);
    EXPECT_DOUBLE_EQ(timer.GetFps(), 50.0);
    timer.paused = true;
    timer.Update();
    EXPECT_EQ(timer.total, 20000);

    FrameRateTimerType clock{0, 0, false, 0.0, 0};
    clock.Reset();
    EXPECT_EQ(clock.lastTime, 0);
    // Without a target the rate comes from the last interval: 1000000 / 25000 = 40. An interval of
    // zero would mean dividing by zero, so 30 is reported instead.
    EXPECT_DOUBLE_EQ(clock.GetFps(), 30.0) << "no interval yet";
    clock.lastInterval = 25000;
    EXPECT_DOUBLE_EQ(clock.GetFps(), 40.0);
}

TEST_F(RunLoopTest, FramesAreCountedPerWholeSecond) {
    // The count began two seconds ago, so this frame closes it. The 41 frames are reported as they
    // are, not divided by the two seconds, and the new count starts with this frame.
    RunState.countStart = Timing_GetTime() - 2000000;
    RunState.framesCounted = 41;
    Frame(nullptr);
    EXPECT_EQ(RunState.fps, 41);
    EXPECT_EQ(RunState.framesCounted, 1);

    // A start in the future would hold the count open until the clock caught up, so the frame must
    // pull it back to the present.
    RunState.countStart = Timing_GetTime() + 5000000;  // a clock earlier than the counting start
    Frame(nullptr);
    EXPECT_LE(RunState.countStart, Timing_GetTime());
}

TEST_F(RunLoopTest, ARestartFreesThePersistentCopiesItCarried) {
    // These buffers only supply two distinct, aligned addresses; no CInstance is ever built in
    // them.
    alignas(CInstance*) char copies[2][8] = {};
    // The length of 4 is the room in the array, while count says that two entries are in use. Just
    // those two may be deleted.
    PersistentList_SetLength(4);
    PersistentList.items[0] = reinterpret_cast<CInstance*>(copies[0]);
    PersistentList.items[1] = reinterpret_cast<CInstance*>(copies[1]);
    PersistentList.count = 2;
    Frame([](int) { PendingRoom = ROOM_RESTART_GAME; });
    int deleted = 0;
    for (const auto& entry : world.log) deleted += entry == "CInstance_Delete" ? 1 : 0;
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(PersistentList.count, 0);
    // The array goes along with the copies, and the deletions come before the new game's first
    // room starts, so nothing persistent reaches it.
    EXPECT_EQ(PersistentList.items, nullptr);
    EXPECT_LT(world.LogIndex("CInstance_Delete"), world.LogIndex("StartRoom 0 game start"));
}

}  // namespace test_run_loop
