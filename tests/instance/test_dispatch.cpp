// Event dispatch: parent and collision fall-back, event_inherited, the
// nesting limit, the filters and the room-wide pass.
#include "instance_world.h"
#include "runtime/core/frame_guard.h"

namespace test_dispatch {

using instworld::EventRun;
using instworld::InstanceTest;
using instworld::World;

namespace {

// obj_a (0) <- obj_b (1) <- obj_c (2): a three-level chain.
class DispatchTest : public InstanceTest {
protected:
    // Parents are added before their children, and the third argument names the parent, so a
    // lookup that misses on 2 goes on to 1 and then to 0.
    void SetUp() override {
        world.AddObject(0, "obj_a");
        world.AddObject(1, "obj_b", 0);
        world.AddObject(2, "obj_c", 1);
    }
};

TEST_F(DispatchTest, MissingEventFallsBackToTheNearestAncestor) {
    world.AddEvent(0, EV_STEP, 0, "a step");
    world.AddEvent(0, EV_ALARM, 0, "a alarm");
    world.AddEvent(1, EV_ALARM, 0, "b alarm");
    CInstance* c = world.Make(2);
    // Marker values for the restore checks at the end: object 77 does not exist and no call here
    // asks for number 64, so finding them again proves that the dispatcher put them back.
    CurrentEventObject = 77;
    CurrentEventType = 8;
    CurrentEventNumber = 64;

    PerformEvent_Instance(c, c, EV_STEP, 0);
    // Both obj_a and obj_b have this alarm. The search from object 2 stops at the first hit,
    // object 1, so "a alarm" must not appear.
    PerformEvent_Instance(c, c, EV_ALARM, 0);
    PerformEvent_Instance(c, c, EV_ALARM, 1);  // nobody has it
    ASSERT_EQ(world.Labels(), (std::vector<std::string>{"a step", "b alarm"}));
    // The recorded event object is the one whose table held the event, not the instance's own: c
    // is of object 2, yet its step reports 0 and its alarm reports 1.
    const EventRun& step = world.runs[0];
    EXPECT_EQ(step.eventObject, 0);
    EXPECT_EQ(step.eventType, EV_STEP);
    EXPECT_EQ(step.eventNumber, 0);
    EXPECT_EQ(step.selfId, c->id);
    EXPECT_EQ(world.runs[1].eventObject, 1);
    // Restored after each event.
    EXPECT_EQ(CurrentEventObject, 77);
    EXPECT_EQ(CurrentEventType, 8);
    EXPECT_EQ(CurrentEventNumber, 64);
    EXPECT_EQ(EventNestingDepth, 0);
}

TEST_F(DispatchTest, OwnEventWinsAndObjectsWithoutRecordsRunNothing) {
    world.AddEvent(0, EV_STEP, 0, "a step");
    world.AddEvent(2, EV_STEP, 0, "c step");
    CInstance* c = world.Make(2);
    // PerformEvent is told which object to search, while PerformEvent_Instance starts from the
    // instance's object. Object 2 has its own step, so obj_a's is not reached.
    PerformEvent(c, c, 2, EV_STEP, 0);
    // Index 40 was never added and -1 lies below the table. Both calls, and the one with a null
    // self, have to return without a run.
    PerformEvent(c, c, 40, EV_STEP, 0);
    PerformEvent(c, c, -1, EV_STEP, 0);
    PerformEvent_Instance(nullptr, c, EV_STEP, 0);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"c step"}));
    EXPECT_EQ(world.runs[0].eventObject, 2);
}

// Builds its own objects on the plain fixture, because the collision search needs two separate
// parent chains: 3 under 0 for self and 2 under 1 for the other.
TEST_F(InstanceTest, CollisionFallsBackToTheOtherObjectsAncestors) {
    world.AddObject(0, "obj_p");
    world.AddObject(1, "obj_r");
    world.AddObject(2, "obj_q", 1);
    world.AddObject(3, "obj_child_of_p", 0);
    world.AddObject(4, "obj_s");
    // A collision event is filed under the index of the object collided with, so number 1 means a
    // collision with obj_r.
    world.AddEvent(0, EV_COLLISION, 1, "p with r");
    CInstance* p = world.Make(0);
    CInstance* q = world.Make(2);
    CInstance* pc = world.Make(3);
    // obj_p has no entry for 2, so the search retries with the parent of object 2, which is 1, and
    // finds "p with r".
    PerformEvent_Instance(p, q, EV_COLLISION, 2);
    PerformEvent_Instance(pc, q, EV_COLLISION, 2);  // through self's parent, then the other's parent
    // The search follows the number passed, not the object of the other instance: q's parent would
    // match, but 4 has no parent and so nothing runs.
    PerformEvent_Instance(p, q, EV_COLLISION, 4);   // no event for obj_s or its ancestors
    ASSERT_EQ(world.Labels(), (std::vector<std::string>{"p with r", "p with r"}));
    for (const EventRun& r : world.runs) {
        EXPECT_EQ(r.eventObject, 0);  // found in obj_p's table for both
        EXPECT_EQ(r.eventType, EV_COLLISION);
        EXPECT_EQ(r.eventNumber, 2);  // the subtype asked for
        EXPECT_EQ(r.otherId, q->id);
    }

    // Starts at -1 so that the 0 checked below can come only from the lookup writing the owner.
    int owner = -1;
    EXPECT_NE(Object_FindEvent(0, EV_COLLISION, 2, &owner), nullptr);
    EXPECT_EQ(owner, 0);
    // A direct event for the other object comes before its parent's.
    world.AddEvent(0, EV_COLLISION, 2, "p with q");
    world.runs.clear();
    // Same call as the first one, which fell back to "p with r". Now that number 2 has its own
    // entry, the fall-back must not be taken.
    PerformEvent_Instance(p, q, EV_COLLISION, 2);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"p with q"}));
}

TEST_F(DispatchTest, EventInheritedWalksUpTheChain) {
    // From object 2 the inherited step skips obj_b, which has none, and lands on obj_a. That one
    // calls Event_Inherited again with no parent left, which must end quietly.
    world.AddEvent(2, EV_STEP, 0, "c step", [](CInstance* self, CInstance* other) { Event_Inherited(self, other); });
    world.AddEvent(0, EV_STEP, 0, "a step", [](CInstance* self, CInstance* other) { Event_Inherited(self, other); });
    // obj_c has no draw event, so this one runs for c with object 1 as the current event object.
    // Event_Inherited has to go on from there: starting from the instance's object 2 would find "b
    // draw" again and never reach "a draw".
    world.AddEvent(1, EV_DRAW, 0, "b draw", [](CInstance* self, CInstance* other) { Event_Inherited(self, other); });
    world.AddEvent(0, EV_DRAW, 0, "a draw");
    CInstance* c = world.Make(2);
    PerformEvent_Instance(c, c, EV_STEP, 0);
    PerformEvent_Instance(c, c, EV_DRAW, 0);
    ASSERT_EQ(world.Labels(), (std::vector<std::string>{"c step", "a step", "b draw", "a draw"}));
    EXPECT_EQ(world.runs[0].eventObject, 2);
    EXPECT_EQ(world.runs[1].eventObject, 0);  // obj_b has none: its parent's
    EXPECT_EQ(world.runs[2].eventObject, 1);
    EXPECT_EQ(world.runs[3].eventObject, 0);
    EXPECT_EQ(world.runs[3].eventType, EV_DRAW);
}

TEST_F(DispatchTest, EventInheritedOutsideAChainDoesNothing) {
    CInstance* a = world.Make(0);
    // Event_Inherited takes its starting point from the Current... globals, which a dispatch
    // normally fills in. They are set by hand here because no event is running.
    CurrentEventObject = 0;  // obj_a has no parent
    CurrentEventType = EV_STEP;
    Event_Inherited(a, a);
    CurrentEventObject = 55;  // no such object
    Event_Inherited(a, a);
    EXPECT_TRUE(world.runs.empty());
    EXPECT_EQ(World::Exits(), 0);
}

TEST_F(InstanceTest, NestingStopsAtThirtyTwoWithTheMessage) {
    world.AddObject(0, "obj_loop");
    // The event performs itself without an end condition, so the nesting limit is what stops it.
    world.AddEvent(0, EV_OTHER, 10, "user 0", [](CInstance* self, CInstance*) {
        PerformEvent(self, self, 0, EV_OTHER, 10);
    });
    CInstance* i = world.Make(0);
    CurrentEventObject = 5;
    PerformEvent(i, i, 0, EV_OTHER, 10);
    // Levels 1 to 32 run and are recorded, and the next call is refused. The error is raised once,
    // not again by each level on the way out.
    EXPECT_EQ(world.runs.size(), 32u);
    EXPECT_EQ(World::Exits(), 1);
    EXPECT_NE(world.LastError().find("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting"),
              std::string::npos);
    // The depth back at 0 and the event object back at 5 show that all the nested levels were
    // unwound and restored.
    EXPECT_EQ(EventNestingDepth, 0);
    EXPECT_EQ(CurrentEventObject, 5);
}

// One row of the filter table: the first two fields are written to PendingRoom and
// RuntimeErrorRaised, the next three are the arguments, and runs is the expected answer.
struct FilterCase {
    int pending;
    bool errorPending;
    int type;
    bool instancePersistent;
    bool roomPersistent;
    bool runs;
};

TEST_F(InstanceTest, PendingRoomFilter) {
    // Clean-up passes while room 3 waits, even with no persistence, but a raised error refuses it
    // even with both persistent flags set. The other types in the table run when no room is
    // pending and are refused for plain instances when one is.
    const FilterCase cases[] = {
        {ROOM_NONE, false, EV_STEP, false, false, true},
        {ROOM_NONE, false, EV_DRAW, false, false, true},
        {ROOM_NONE, false, EV_CLEAN_UP, false, false, true},
        {ROOM_NONE, true, EV_CLEAN_UP, false, false, false},
        {3, false, EV_CLEAN_UP, false, false, true},
        {3, true, EV_CLEAN_UP, true, true, false},
        {3, false, EV_STEP, false, false, false},
        {3, false, EV_DESTROY, false, false, false},
        {3, false, EV_CREATE, false, false, false},
        {ROOM_END_GAME, false, EV_OTHER, false, false, false},
    };
    for (const FilterCase& c : cases) {
        PendingRoom = c.pending;
        RuntimeErrorRaised = c.errorPending;
        EXPECT_EQ(PerformEvent_Allowed(c.type, c.instancePersistent, c.roomPersistent), c.runs)
            << "pending " << c.pending << " error " << c.errorPending << " type " << c.type;
    }
    // A persistent instance, or any instance of a persistent room, keeps these.
    PendingRoom = 2;
    RuntimeErrorRaised = false;
    for (int type = 0; type < EVENT_TYPE_COUNT; ++type) {
        // Clean-up passes without any persistence, so the last check in the loop would fail for
        // it. The table above covers it.
        if (type == EV_CLEAN_UP) continue;
        // Persistence does not let everything through: a persistent instance still runs its
        // destroy and alarm events while a room waits, but not its step or draw.
        bool kept = type == EV_CREATE || type == EV_PRE_CREATE || type == EV_DESTROY || type == EV_ALARM || type == EV_OTHER;
        EXPECT_EQ(PerformEvent_Allowed(type, true, false), kept) << type;
        EXPECT_EQ(PerformEvent_Allowed(type, false, true), kept) << type;
        EXPECT_FALSE(PerformEvent_Allowed(type, false, false)) << type;
    }
    PendingRoom = ROOM_NONE;
}

TEST_F(InstanceTest, FilteredEventsOnInstancesWhileARoomChangeWaits) {
    CObjectZD* keep = world.AddObject(0, "obj_keep");
    // Set before Make, since the new instance takes its persistent field from the object, as the
    // check after the two Make calls confirms.
    keep->flags |= OBJECT_FLAG_PERSISTENT;
    world.AddObject(1, "obj_plain");
    // Both objects get the same three events, and the number in the label tells which object's
    // event ran.
    for (int o = 0; o < 2; ++o) {
        world.AddEvent(o, EV_STEP, 0, "step " + std::to_string(o));
        world.AddEvent(o, EV_DESTROY, 0, "destroy " + std::to_string(o));
        world.AddEvent(o, EV_CLEAN_UP, 0, "clean " + std::to_string(o));
    }
    CInstance* kept = world.Make(0);
    CInstance* plain = world.Make(1);
    EXPECT_EQ(kept->persistent, 1);
    PendingRoom = 4;
    for (CInstance* i : {kept, plain})
        for (int type : {EV_STEP, EV_DESTROY, EV_CLEAN_UP}) PerformEvent_Instance(i, i, type, 0);
    // The kept instance loses its step but runs destroy and clean-up, while the plain one is left
    // with clean-up alone.
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"destroy 0", "clean 0", "clean 1"}));
    // The asynchronous pass calls the dispatcher directly, past the filters.
    world.runs.clear();
    // PendingRoom is still 4, so this is the very step that PerformEvent_Instance refused for
    // plain a moment ago.
    PerformEvent(plain, plain, 1, EV_STEP, 0);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"step 1"}));
}

// While the frame guard stops, persistent instances run what a room change
// lets them run (the one list both filters read), every instance its draw
// events and clean-ups, the controller its End Step; nothing else.
TEST_F(InstanceTest, WhatTheFrameGuardLetsRunIsWhatARoomChangeLetsPersistentInstancesRun) {
    CObjectZD* keep = world.AddObject(0, "obj_keep");
    keep->flags |= OBJECT_FLAG_PERSISTENT;
    world.AddObject(1, "obj_plain");
    world.AddObject(2, "obj_controller");
    CInstance* kept = world.Make(0);
    CInstance* plain = world.Make(1);
    CInstance* controller = world.Make(2);
    // The controller is named by object index, so this makes every instance of obj_controller
    // count as one.
    FrameGuard_SetController(2);
    RuntimeErrorRaised = false;
    for (int type = 0; type < EVENT_TYPE_COUNT; ++type) {
        // The room is pending just while the room-change filter is asked. It is cleared before the
        // guard is asked, so that the guard's answers cannot come from a waiting room.
        PendingRoom = 2;
        const bool acrossRoomChange = PerformEvent_Allowed(type, true, false);
        PendingRoom = ROOM_NONE;
        const bool always = type == EV_DRAW || type == EV_CLEAN_UP;
        // For example, EV_DESTROY is allowed for kept and refused for plain, while EV_DRAW, which
        // a room change refuses, is allowed for both through always.
        EXPECT_EQ(FrameGuard_Allows(kept, type, 0), acrossRoomChange || always) << type;
        EXPECT_EQ(FrameGuard_Allows(plain, type, 0), always) << type;
        // The number decides for the controller: a step with number 2 passes, and with number 0 it
        // is refused as for any plain instance.
        EXPECT_EQ(FrameGuard_Allows(controller, type, 2), always || type == EV_STEP) << type;
        EXPECT_EQ(FrameGuard_Allows(controller, type, 0), always) << type;
    }
    FrameGuard_SetController(-1);
}

// A clock moved by hand, so that the test can put an event past the time limit without waiting.
int64_t g_guardNs = 0;
int64_t GuardClock() { return g_guardNs; }

// A check past the frame guard's rule inside an instance's event ends it
// there; inside a persistent instance's event, or in the draw, the event
// runs on to its end. Each marks the stop.
TEST_F(InstanceTest, AFrameGuardCutEndsAPlainEventButNotAPersistentOnesNorADraw) {
    CObjectZD* keep = world.AddObject(0, "obj_keep");
    keep->flags |= OBJECT_FLAG_PERSISTENT;
    world.AddObject(1, "obj_plain");
    // Builds an event body that records a run before and after its work, so a missing "ends" shows
    // where the event was cut. The label is captured by value because the returned body outlives
    // the call that made it.
    const auto slow = [this](const std::string& label) {
        return [this, label](CInstance*, CInstance*) {
            world.runs.push_back({});
            world.runs.back().label = label + " begins";
            // Reports enough work to make the guard look at the clock. A cut leaves the event from
            // inside this call.
            FrameGuard_Work(FRAME_GUARD_CHECK_UNITS);
            world.runs.push_back({});
            world.runs.back().label = label + " ends";
        };
    };
    for (int o = 0; o < 2; ++o) {
        // The event's own label is empty, and the loop below drops runs with empty labels, which
        // leaves just the ones the body pushes.
        world.AddEvent(o, EV_STEP, 0, "", slow("step " + std::to_string(o)));
        world.AddEvent(o, EV_DRAW, 0, "", slow("draw " + std::to_string(o)));
    }
    CInstance* kept = world.Make(0);
    CInstance* plain = world.Make(1);
    struct Case {
        CInstance* self;
        int type;
        bool drawing;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {plain, EV_STEP, false, {"step 1 begins"}},
        {kept, EV_STEP, false, {"step 0 begins", "step 0 ends"}},
        {plain, EV_DRAW, true, {"draw 1 begins", "draw 1 ends"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels[0]);
        world.runs.clear();
        // The clock has to be at 0 when the frame begins and jump afterwards. Moved before
        // FrameGuard_BeginFrame, the jump would not be time spent in this frame.
        g_guardNs = 0;
        FrameGuard_Set({1, &GuardClock, &GuardClock});
        FrameGuard_SetPlaying(true);
        FrameGuard_BeginFrame();
        g_guardNs = FRAME_GUARD_PROCESS_WINDOW_NS * 2;
        FrameGuard_SetDrawing(c.drawing);
        PerformEvent_Instance(c.self, c.self, c.type, 0);
        FrameGuard_SetDrawing(false);
        std::vector<std::string> labels;
        for (const EventRun& r : world.runs)
            if (!r.label.empty()) labels.push_back(r.label);
        EXPECT_EQ(labels, c.labels);
        // The stop is marked in all three cases, also where the event ran to its end. The counters
        // checked next must be 0 after a cut as well as after a normal return.
        EXPECT_TRUE(FrameGuard_Stopping());
        EXPECT_EQ(EventNestingDepth, 0);
        EXPECT_EQ(FrameGuardCatching, 0);
        EXPECT_EQ(FrameGuardUncut, 0);
        FrameGuard_EndFrame();
        EXPECT_TRUE(FrameGuard_Take().cut);
        FrameGuard_SetPlaying(false);
        // The guard's settings and playing state outlive the loop body, so they are put back
        // before the next case.
        FrameGuard_Set({});
    }
}

TEST_F(InstanceTest, RoomWidePassSkipsMarkedAndDeactivated) {
    world.AddObject(0, "obj");
    world.AddEvent(0, EV_OTHER, 4, "room start");
    CInstance* deep = world.Make(0);
    deep->depth = 10.0f;
    // Writing depth does not move an instance in the room's list, so it is taken out and inserted
    // again to keep the list in depth order.
    InstanceList_Remove(&world.room, deep);
    InstanceList_InsertByDepth(&world.room, deep);
    CInstance* asleep = world.Make(0);
    asleep->deactivated = 1;
    CInstance* gone = world.Make(0);
    gone->marked = 1;
    CInstance* front = world.Make(0);
    front->depth = -5.0f;
    InstanceList_Remove(&world.room, front);
    InstanceList_InsertByDepth(&world.room, front);

    PerformEvent_All(EV_OTHER, 4);
    ASSERT_EQ(world.runs.size(), 2u);
    // Smaller depths come first: front at -5 runs before deep at 10, although it was made last.
    EXPECT_EQ(world.runs[0].selfId, front->id);
    EXPECT_EQ(world.runs[1].selfId, deep->id);
    // In the room-wide pass each instance is its own other.
    EXPECT_EQ(world.runs[0].otherId, front->id);

    world.runs.clear();
    // The pass obeys the pending-room filter too, so the plain instances that ran above now run
    // nothing.
    PendingRoom = 1;
    PerformEvent_All(EV_OTHER, 4);
    EXPECT_TRUE(world.runs.empty());
    PendingRoom = ROOM_NONE;
}

TEST_F(InstanceTest, RelativeFlagIsClearedWhileAnEventRuns) {
    world.AddObject(0, "obj");
    // Starts true so that false can come only from the event having run and read a cleared flag.
    bool seen = true;
    world.AddEvent(0, EV_STEP, 0, "step", [&seen](CInstance*, CInstance*) { seen = ActionRelativeFlag; });
    CInstance* i = world.Make(0);
    ActionRelativeFlag = true;
    PerformEvent_Instance(i, i, EV_STEP, 0);
    EXPECT_FALSE(seen);
    // The caller's value is put back after the event, not just left cleared.
    EXPECT_TRUE(ActionRelativeFlag);
    ActionRelativeFlag = false;
}

}  // namespace

}  // namespace test_dispatch
