// Entering, leaving and switching rooms: the order of the creation events and
// codes, persistent instances and rooms, the room requests and "-headless".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "room_world.h"
#include "runtime/io/io_state.h"
#include "runtime/core/error.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_calls.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"

namespace test_room_start {

using namespace roomworld;
using Labels = std::vector<std::string>;

namespace {

constexpr int kOtherGameStart = 2;
constexpr int kOtherGameEnd = 3;
constexpr int kOtherRoomStart = 4;
constexpr int kOtherRoomEnd = 5;

// Object 0 "obj_a" logs its pre-create, create, game start, room start, room
// end, game end, destroy and clean-up events as "<event> <id>".
class RoomEntry : public RoomTest {
protected:
    void SetUp() override {
        world.AddObject(0, "obj_a");
        world.AddObject(1, "obj_keeper", -1, true);
        // Both objects log the same events, so the id after each label is what tells the plain and
        // the persistent instance apart.
        for (int object : {0, 1}) {
            AddLogged(object, EV_PRE_CREATE, 0, "pre");
            AddLogged(object, EV_CREATE, 0, "create");
            AddLogged(object, EV_OTHER, kOtherGameStart, "game start");
            AddLogged(object, EV_OTHER, kOtherRoomStart, "room start");
            AddLogged(object, EV_OTHER, kOtherRoomEnd, "room end");
            AddLogged(object, EV_OTHER, kOtherGameEnd, "game end");
            AddLogged(object, EV_DESTROY, 0, "destroy");
            AddLogged(object, EV_CLEAN_UP, 0, "clean up");
        }
    }
    void AddLogged(int object, int type, int subtype, const std::string& what) {
        world.AddEvent(object, type, subtype, what);
    }
    // Labels with the self id: "create 100001".
    Labels Runs() const {
        // Entries come in the order the codes ran. A room's own creation code has no instance
        // behind it and shows up with id 0, as in "room code 0".
        Labels out;
        for (const CodeRun& r : world.runs) out.push_back(r.label + " " + std::to_string(r.self));
        return out;
    }
    // A placed instance of obj_a with a pre-create and a creation code.
    InstanceSpec Placed(int id, int object = 0) {
        InstanceSpec s;
        s.id = id;
        s.object = object;
        // The start position follows from the id, so 100001 starts at x = 1. Tests that move an
        // instance can tell from x whether it was kept or made again from its record.
        s.x = id % 100;
        s.preCreateCode = world.Code("pre code");
        s.creationCode = world.Code("creation code");
        return s;
    }
};

TEST_F(RoomEntry, PlacedInstancesRunTheirEventsAndCodesInRecordOrderThenRoomCodeThenRoomStart) {
    RoomSpec room{"rm_first"};
    room.creationCode = world.Code("room code");
    // The ids are out of order on purpose, so that record order cannot be mistaken for id order.
    room.instances = {Placed(100003), Placed(100001), Placed(100002)};
    world.AddRoom(room);
    // With false as the second argument no game start events run. Each instance finishes its four
    // steps before the next one begins, and room start waits until the room code is done.
    StartRoom(0, false);
    EXPECT_EQ(Runs(), (Labels{"pre 100003", "pre code 100003", "create 100003", "creation code 100003",
                              "pre 100001", "pre code 100001", "create 100001", "creation code 100001",
                              "pre 100002", "pre code 100002", "create 100002", "creation code 100002",
                              "room code 0",
                              "room start 100003", "room start 100001", "room start 100002"}));
    for (int id : {100001, 100002, 100003}) EXPECT_TRUE(Find(id)->createDone) << id;
    EXPECT_EQ(CurrentRoomIndex, 0);
    EXPECT_EQ(CurrentRoom, RuntimeRooms.items[0]);
    EXPECT_NE(CurrentRoom, Room_Get(0));  // a copy of the template
}

TEST_F(RoomEntry, GameStartRunsAfterTheCreationCodesAndBeforeTheRoomCode) {
    RoomSpec room{"rm_first"};
    room.creationCode = world.Code("room code");
    room.instances = {Placed(100001), Placed(100002)};
    world.AddRoom(room);
    IO_SetKeyboardString("typed before the start");
    // Game start runs for all the instances in one pass, after the last creation code, so an
    // instance handling it can count on the others being complete.
    StartRoom(0, true);
    EXPECT_EQ(Runs(), (Labels{"pre 100001", "pre code 100001", "create 100001", "creation code 100001",
                              "pre 100002", "pre code 100002", "create 100002", "creation code 100002",
                              "game start 100001", "game start 100002", "room code 0", "room start 100001",
                              "room start 100002"}));
    EXPECT_STREQ(IO_GetKeyboardString(), "");  // input cleared at game start
}

TEST_F(RoomEntry, RoomGotoDuringCreationStopsLaterCreateEventsAndRoomStart) {
    // Added first, this room gets index 0 and the room under test gets index 1, which is why the
    // request below is for room 0.
    world.AddRoom({"rm_next"});
    RoomSpec room{"rm_first"};
    room.creationCode = world.Code("room code");
    InstanceSpec first = Placed(100001);
    // The request is made in the last of the first instance's four steps, so its own pre-create
    // and create events have already run.
    first.creationCode = world.Code("goto", [](CInstance*) { Room_Goto(0); });
    room.instances = {first, Placed(100002), Placed(100003, 1)};
    world.AddRoom(room);
    // The pending room also holds back game start and room start for all three instances, the
    // persistent one included.
    StartRoom(1, true);
    // The later instances still run their codes; only the persistent one gets events.
    EXPECT_EQ(Runs(), (Labels{"pre 100001", "pre code 100001", "create 100001", "goto 100001",
                              "pre code 100002", "creation code 100002",
                              "pre 100003", "pre code 100003", "create 100003", "creation code 100003",
                              "room code 0"}));
    EXPECT_EQ(PendingRoom, 0);
    // The switch after the frame leaves the room with its room-end events.
    world.runs.clear();
    // Room end reaches all three instances, even those whose create event was skipped. Only the
    // persistent one goes along and gets a room start in the new room.
    SwitchRoom(PendingRoom);
    EXPECT_EQ(Runs(), (Labels{"room end 100001", "room end 100002", "room end 100003", "room start 100003"}));
    EXPECT_EQ(ActiveIds(), (std::vector<int>{100003}));
}

TEST_F(RoomEntry, PersistentInstanceIsCarriedAcrossASwitchWithItsState) {
    RoomSpec first{"rm_first"};
    first.instances = {Placed(100001), Placed(100002, 1)};
    world.AddRoom(first);
    RoomSpec second{"rm_second"};
    second.instances = {Placed(100010)};
    world.AddRoom(second);
    StartRoom(0, true);
    CInstance* keeper = Find(100002);
    keeper->SetPosition(321.0f, 77.0f);
    // An alarm and a variable slot are set besides the position, so that the checks cover built-in
    // fields as well as the instance's own variables.
    keeper->alarm[3] = 17;
    RValue* slot = keeper->GetVarSlot(0);
    RValue_SetNumber(slot, 42.0);
    world.runs.clear();

    // The carried instance gets room end and room start but no creation events. It joins the list
    // after the placed 100010, so its room start comes last.
    SwitchRoom(1);
    EXPECT_EQ(Runs(), (Labels{"room end 100001", "room end 100002", "pre 100010", "pre code 100010",
                              "create 100010", "creation code 100010", "room start 100010",
                              "room start 100002"}));
    EXPECT_EQ(CurrentRoomIndex, 1);
    EXPECT_EQ(RuntimeRooms.items[0], nullptr);  // the first room was not persistent
    // Looked up again by id, since the pointer taken before the switch may no longer be the live
    // instance.
    CInstance* carried = Find(100002);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->x, 321.0f);
    EXPECT_EQ(carried->y, 77.0f);
    EXPECT_EQ(carried->alarm[3], 17);
    EXPECT_EQ(carried->GetVarSlot(0)->val, 42.0);
    EXPECT_TRUE(carried->reentered);  // no placed instance of its id cleared the flag
    CInstance** mapped = InstanceIdMap.Find(100002);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(*mapped, carried);
    // The carried instance must be listed under its object exactly once. A second entry would make
    // a walk over the object's instances visit it twice.
    EXPECT_TRUE(ObjectMap_Find(1)->instances.Contains(carried));
    EXPECT_EQ(ObjectMap_Find(1)->instances.count, 1);
    // The persistent list only holds instances during the switch and is empty once they are in the
    // new room.
    EXPECT_EQ(PersistentList.count, 0);
    EXPECT_EQ(InstanceIdMap.Find(100001), nullptr);
}

TEST_F(RoomEntry, PersistentInstanceReplacesAPlacedInstanceOfTheSameId) {
    RoomSpec first{"rm_first"};
    first.instances = {Placed(100002, 1)};
    world.AddRoom(first);
    RoomSpec second{"rm_second"};
    second.instances = {Placed(100001), Placed(100002, 1)};
    world.AddRoom(second);
    StartRoom(0, true);
    // The record would put the instance at x = 2, so finding it at 5 in the second room shows that
    // the carried state won.
    Find(100002)->SetPosition(5.0f, 6.0f);
    world.runs.clear();
    SwitchRoom(1);
    // The placed 100002 runs none of its creation events or codes, because the carried instance
    // stands in for it.
    EXPECT_EQ(Runs(), (Labels{"room end 100002", "pre 100001", "pre code 100001", "create 100001",
                              "creation code 100001", "room start 100001", "room start 100002"}));
    EXPECT_EQ(ActiveIds(), (std::vector<int>{100001, 100002}));
    EXPECT_EQ(Find(100002)->x, 5.0f);
    EXPECT_EQ(Find(100002)->y, 6.0f);
    // The flag is cleared because the room had a record with the same id. In the test before this
    // one, where no record matched, it stays set.
    EXPECT_FALSE(Find(100002)->reentered);
}

TEST_F(RoomEntry, PersistentRoomIsKeptAndReenteredWithoutCreationAgain) {
    RoomSpec kept{"rm_kept"};
    kept.persistent = true;
    kept.creationCode = world.Code("room code");
    kept.instances = {Placed(100001)};
    world.AddRoom(kept);
    world.AddRoom({"rm_other"});
    StartRoom(0, true);
    // The record has x = 1, so the 9 found after coming back can only be the kept state.
    Find(100001)->SetPosition(9.0f, 9.0f);
    SwitchRoom(1);
    // The room's runtime copy outlives the switch, whereas a room that is not persistent leaves a
    // null entry here.
    ASSERT_NE(RuntimeRooms.items[0], nullptr);
    EXPECT_EQ(InstanceIdMap.Find(100001), nullptr);  // kept, but out of the map and the object lists
    EXPECT_EQ(ObjectMap_Find(0)->instances.count, 0);
    world.runs.clear();
    // Coming back runs neither instance creation nor the room code, only room start. It must also
    // put the instances back into the id map and the object lists, or lookups by id or object
    // would miss them.
    SwitchRoom(0);
    EXPECT_EQ(Runs(), (Labels{"room start 100001"}));
    EXPECT_EQ(Find(100001)->x, 9.0f);
    EXPECT_NE(InstanceIdMap.Find(100001), nullptr);
    EXPECT_EQ(ObjectMap_Find(0)->instances.count, 1);
    world.runs.clear();
    // The second time out runs room end just as the first did, so a kept room is not left in a
    // special state by having been entered again.
    SwitchRoom(1);
    EXPECT_EQ(Runs(), (Labels{"room end 100001"}));
}

TEST_F(RoomEntry, GameEndCleansUpPersistentInstancesBeforeGameEnd) {
    RoomSpec room{"rm_first"};
    room.instances = {Placed(100001), Placed(100002, 1)};
    world.AddRoom(room);
    StartRoom(0, true);
    world.runs.clear();
    // With true the game ends as well. All instances get room end first, then the persistent one
    // is cleaned up, and game end follows for both of them.
    EndRoom(true);
    EXPECT_EQ(Runs(), (Labels{"room end 100001", "room end 100002", "clean up 100002", "game end 100001",
                              "game end 100002"}));
    EXPECT_EQ(RuntimeRooms.items[0], nullptr);
    EXPECT_EQ(CurrentRoom, nullptr);
    EXPECT_EQ(PersistentList.count, 1);  // the copy is kept for a following room
}

TEST_F(RoomEntry, RoomEndIsNotFilteredByAPendingRoomAndThePendingCodeIsKept) {
    world.AddRoom({"rm_next"});
    RoomSpec room{"rm_first"};
    room.instances = {Placed(100001)};
    world.AddRoom(room);
    StartRoom(1, false);
    // The request is set by hand. EndRoom must neither skip the room end events because of it nor
    // clear it, whereas SwitchRoom resets it to ROOM_NONE.
    PendingRoom = 0;
    world.runs.clear();
    EndRoom(false);
    EXPECT_EQ(Runs(), (Labels{"room end 100001"}));
    EXPECT_EQ(PendingRoom, 0);
}

TEST_F(RoomEntry, HeadlessExitsWithCodeZeroAfterTheFirstRoomsCreationBeforeRoomStart) {
    RoomSpec room{"rm_first"};
    room.creationCode = world.Code("room code");
    room.instances = {Placed(100001)};
    world.AddRoom(room);
    // The exit goes through a test seam that records the call and its code, so the test process
    // itself keeps running.
    HeadlessMode = true;
    StartRoom(0, true);
    EXPECT_EQ(Seams().exits, 1);
    EXPECT_EQ(Seams().exitCode, 0);
    EXPECT_EQ(Runs(), (Labels{"pre 100001", "pre code 100001", "create 100001", "creation code 100001",
                              "game start 100001", "room code 0"}));
}

TEST_F(RoomEntry, DestroyedDuringCreationIsPurgedAndLaterRecordsSkipIt) {
    RoomSpec room{"rm_first"};
    InstanceSpec first = Placed(100001);
    // Every placed instance already exists when the first code runs, which is why 100002 can be
    // found and destroyed before its own turn. Its creation steps are then left out and only
    // destroy and clean-up are logged.
    first.creationCode = world.Code("destroy other", [](CInstance*) { Find(100002)->RunDestroyEvents(); });
    room.instances = {first, Placed(100002)};
    world.AddRoom(room);
    StartRoom(0, false);
    EXPECT_EQ(Runs(), (Labels{"pre 100001", "pre code 100001", "create 100001", "destroy other 100001",
                              "destroy 100002", "clean up 100002", "room start 100001"}));
    EXPECT_EQ(ActiveIds(), (std::vector<int>{100001}));
    // The purge has taken out the destroyed instance and reset the count, so nothing is left over
    // for the first step.
    EXPECT_EQ(DestroyedCount, 0);
}

TEST_F(RoomEntry, RecordsWithANegativeObjectAreSkipped) {
    RoomSpec room{"rm_first"};
    InstanceSpec none = Placed(100001);
    // Such a record makes no instance and runs no code, and the records after it are still
    // handled.
    none.object = -1;
    room.instances = {none, Placed(100002)};
    world.AddRoom(room);
    StartRoom(0, false);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{100002}));
}

TEST_F(RoomEntry, PlacedRecordSetsScaleAngleBlendAndAlpha) {
    RoomSpec room{"rm_first"};
    InstanceSpec s = Placed(100001);
    s.xscale = 2.0f;
    s.yscale = -1.5f;
    s.rotation = 45.0f;
    // The top byte is the alpha and the lower three bytes are the blend colour: 0x80 is 128, which
    // gives 128 / 255, and 0x112233 remains.
    s.colour = 0x80112233u;
    room.instances = {s};
    world.AddRoom(room);
    StartRoom(0, false);
    CInstance* i = Find(100001);
    EXPECT_EQ(i->image_xscale, 2.0f);
    EXPECT_EQ(i->image_yscale, -1.5f);
    EXPECT_EQ(i->image_angle, 45.0f);
    EXPECT_EQ(i->image_blend, 0x112233u);
    EXPECT_FLOAT_EQ(i->image_alpha, 128.0f / 255.0f);
}

// ---- the room requests and the pending-room codes ----

TEST_F(RoomEntry, RoomGotoSetsThePendingRoomAndResetsTheTransition) {
    world.AddRoom({"rm_a"});
    world.AddRoom({"rm_b"});
    // Set to a value other than 0 so that the reset by Room_Goto can be seen.
    TransitionKind = 5;
    Room_Goto(1);
    EXPECT_EQ(PendingRoom, 1);
    EXPECT_EQ(TransitionKind, 0);
}

TEST_F(RoomEntry, RoomGotoOfAMissingRoomAbortsWithTheMessage) {
    world.AddRoom({"rm_a"});
    // Only room 0 exists, so these are the first index past the end, a negative one and one far
    // out of range.
    for (int room : {1, -5, 99}) {
        // The error text and the pending room are cleared in each round, so the checks cannot pass
        // on what the round before left behind.
        Error_ResetState();
        PendingRoom = ROOM_NONE;
        Room_Goto(room);
        EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME) << room;
        ASSERT_NE(Error_LastText(), nullptr);
        EXPECT_NE(std::string(Error_LastText()).find("Unexisting room number: " + std::to_string(room)),
                  std::string::npos)
            << Error_LastText();
    }
}

TEST_F(RoomEntry, RoomRestartEntersTheCurrentRoomAfresh) {
    RoomSpec room{"rm_first"};
    room.instances = {Placed(100001)};
    world.AddRoom(room);
    StartRoom(0, true);
    Find(100001)->SetPosition(50.0f, 50.0f);
    // A restart only requests the current room again. The work is done by the switch, which drops
    // the old copy and builds a new one from the template, so x is back at the record's 1 instead
    // of 50.
    Room_Restart();
    EXPECT_EQ(PendingRoom, 0);
    world.runs.clear();
    SwitchRoom(PendingRoom);
    EXPECT_EQ(Runs(), (Labels{"room end 100001", "pre 100001", "pre code 100001", "create 100001",
                              "creation code 100001", "room start 100001"}));
    EXPECT_EQ(Find(100001)->x, 1.0f);
    // The switch clears the request. If it stayed set, the room would be entered again after the
    // next frame.
    EXPECT_EQ(PendingRoom, ROOM_NONE);
}

TEST_F(RoomEntry, GotoNextAndPreviousFollowTheOrderAndStopAtItsEnds) {
    world.AddRoom({"rm_a"});
    world.AddRoom({"rm_b"});
    world.AddRoom({"rm_c"});
    // The middle one of three rooms, so that there is a room on either side.
    StartRoom(1, true);
    Room_GotoNext();
    EXPECT_EQ(PendingRoom, 2);
    // Both calls count from the current room and not from the pending one: from room 1 this gives
    // 0, although room 2 was already requested.
    Room_GotoPrevious();
    EXPECT_EQ(PendingRoom, 0);
    SwitchRoom(2);
    Room_GotoNext();
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME);
    EXPECT_NE(std::string(Error_LastText()).find("Moving to next room after the last room."), std::string::npos);
    // The abort request and its message are cleared so that the second half tests the other end of
    // the order from a fresh state.
    Error_ResetState();
    PendingRoom = ROOM_NONE;
    SwitchRoom(0);
    Room_GotoPrevious();
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME);
    EXPECT_NE(std::string(Error_LastText()).find("Moving to previous room before the first room."),
              std::string::npos);
}

TEST_F(RoomEntry, PendingLoadCodeQueuesTheFileForTheNextStep) {
    // -300 is handled after the frame by loading PendingLoadFile: the load is
    // queued, not applied.
    world.AddRoom({"rm_a"});
    StartRoom(0, true);
    PendingRoom = ROOM_LOAD_GAME;
    // No file has been named for the load, so it ends in the warning below. The request is cleared
    // all the same and is not tried again each frame.
    Run_ApplyPendingLoad();
    EXPECT_EQ(PendingRoom, ROOM_NONE);
    EXPECT_NE(Seams().debugText.find("WARNING: Game load failed, null filename passed\n"), std::string::npos);
}

// ---- deferred work ----

TEST_F(RoomEntry, ActivationMovesInstancesBetweenTheListsAndTheObjectLists) {
    RoomSpec room{"rm_first"};
    room.instances = {Placed(100001), Placed(100002), Placed(100003)};
    world.AddRoom(room);
    StartRoom(0, false);
    CInstance* second = Find(100002);
    // This sets only the flag. The instance changes lists when Run_ProcessDeferred works through
    // the activation queue, so it has to be queued as well.
    second->SetDeactivated(true);
    InstanceQueue_Add(&ActivationQueue, second);
    Run_ProcessDeferred();
    EXPECT_EQ(ActiveIds(), (std::vector<int>{100001, 100003}));
    EXPECT_EQ(CurrentRoom->deactivated.count, 1);
    // The same object is moved from list to list and not copied, so pointers to it stay valid
    // while it is deactivated.
    EXPECT_EQ(CurrentRoom->deactivated.first, second);
    EXPECT_FALSE(ObjectMap_Find(0)->instances.Contains(second));
    EXPECT_EQ(ActivationQueue.count, 0);
    EXPECT_NE(InstanceIdMap.Find(100002), nullptr);  // deactivated instances stay in the map

    second->SetDeactivated(false);
    InstanceQueue_Add(&ActivationQueue, second);
    Run_ProcessDeferred();
    // Back by depth, after the instances of equal depth.
    EXPECT_EQ(ActiveIds(), (std::vector<int>{100001, 100003, 100002}));
    EXPECT_EQ(CurrentRoom->deactivated.count, 0);
    EXPECT_TRUE(ObjectMap_Find(0)->instances.Contains(second));
}

TEST_F(RoomEntry, LargePurgesDropAndRebuildTheCollisionTreeOnce) {
    world.AddRoom({"rm_first"});
    StartRoom(0, false);
    CollisionTreeMode = true;
    struct Case {
        int destroyed;
        bool large;
    };
    // The two cases sit on either side of the limit. With 250 destroyed instances the tree nodes
    // are released one by one, with 251 the tree is dropped and built again.
    for (const Case& c : {Case{250, false}, Case{251, true}}) {
        // Each case starts without a tree, so free nodes left by the case before cannot affect the
        // count.
        Collision_FreeAll();
        CInstance* kept = CurrentRoom->CreateInstance(3.0f, 4.0f, 0);
        for (int i = 0; i < c.destroyed; ++i) CurrentRoom->CreateInstance(0.0f, 0.0f, 0)->marked = 1;
        // Writing to marked directly does not raise the count as the normal path would, so it is
        // set by hand to match.
        DestroyedCount = c.destroyed;
        CurrentRoom->PurgeDestroyed();
        // A rebuilt tree is fresh: no node was ever released into its pool.
        ASSERT_NE(InstanceTree, nullptr);
        EXPECT_EQ(InstanceTree->FreeNodeCount() == 0, c.large) << c.destroyed;
        // Either way the tree holds the instance that stayed, and only it.
        std::vector<CInstance*> found;
        // The two corners span an area far larger than any position used here, so the search
        // returns everything the tree holds.
        const int all[2] = {-100000, -100000};
        const int far[2] = {100000, 100000};
        // The callback captures nothing, so it gets the result vector through the untyped last
        // argument and casts it back.
        InstanceTree->Search(all, far, [](CInstance* i, void* out) {
            static_cast<std::vector<CInstance*>*>(out)->push_back(i);
            return true;
        }, &found);
        EXPECT_EQ(found, std::vector<CInstance*>{kept}) << c.destroyed;
        EXPECT_EQ(CurrentRoom->active.count, 1);
        EXPECT_EQ(DestroyedCount, 0);
        EXPECT_EQ(InstanceIdMap.count, 1);
        // The remaining instance is removed too, so that the next case starts with an empty room
        // and can expect exactly one survivor.
        kept->marked = 1;
        CurrentRoom->PurgeDestroyed();
    }
    Collision_FreeAll();
}

TEST_F(RoomEntry, PurgeDropsDestroyedInstancesFromTheDepthQueue) {
    world.AddRoom({"rm_first"});
    StartRoom(0, false);
    CInstance* a = CurrentRoom->CreateInstance(0.0f, 0.0f, 0);
    CInstance* b = CurrentRoom->CreateInstance(0.0f, 0.0f, 0);
    DepthChangedQueue_Add(a);
    DepthChangedQueue_Add(b);
    // If the purge left a destroyed instance in the queue, the next depth re-sort would work on an
    // instance that is no longer in the room.
    a->marked = 1;
    CurrentRoom->PurgeDestroyed();
    ASSERT_EQ(DepthChangedQueue.count, 1);
    EXPECT_EQ(DepthChangedQueue.items[0], b);
}

TEST_F(RoomEntry, CreateInstanceTakesTheNextIdAndEntersListAndMap) {
    world.AddRoom({"rm_first"});
    StartRoom(0, false);
    // The counter holds the last id given out, so it is raised before use and the new instance
    // gets 100501.
    InstanceIdCounter = 100500;
    CInstance* i = CurrentRoom->CreateInstanceAtDepth(3.0f, 4.0f, -7, 0);
    EXPECT_EQ(i->id, 100501);
    EXPECT_EQ(InstanceIdCounter, 100501);
    EXPECT_EQ(i->depth, -7.0f);
    EXPECT_EQ(*InstanceIdMap.Find(100501), i);
    EXPECT_EQ(CurrentRoom->active.first, i);
    // A null layer creates nothing and returns null.
    EXPECT_EQ(CurrentRoom->CreateInstanceOnLayer(0.0f, 0.0f, nullptr, 0), nullptr);
}

TEST_F(RoomEntry, BackgroundsScrollByTheirSpeedEvenWhenInvisible) {
    world.AddRoom({"rm_first"});
    StartRoom(0, false);
    CRoomBackground* b = CurrentRoom->backgrounds[3];
    // Two scrolls at speeds 1 and -0.5 give 2 and -1, so a hidden background keeps moving and is
    // in the right place when it is shown again.
    b->visible = 0;
    b->hspeed = 1.0f;
    b->vspeed = -0.5f;
    CurrentRoom->ScrollBackgrounds();
    CurrentRoom->ScrollBackgrounds();
    EXPECT_EQ(b->x, 2.0f);
    EXPECT_EQ(b->y, -1.0f);
}

// ---- the animation step ----

TEST_F(RoomEntry, AnimationWrapsOncePerStepWithOneAnimationEndEvent) {
    world.AddEvent(0, EV_OTHER, 7, "animation end");
    world.AddRoom({"rm_first"});
    StartRoom(0, false);
    // Sprite 3 with four frames, so the image index wraps at 4.
    AddTestSprite(3, 4);
    struct Case {
        float speed, start, expected;
        bool event;
    };
    // 3.5 + 1 = 4.5 wraps to 0.5, 0.2 - 1 = -0.8 wraps to 3.2, and 1 + 6 = 7 wraps to 3. Each
    // sends one event. 1 + 0.5 = 1.5 stays in range and sends none.
    for (const Case& c : {Case{1.0f, 3.5f, 0.5f, true}, Case{-1.0f, 0.2f, 3.2f, true}, Case{6.0f, 1.0f, 3.0f, true},
                          Case{0.5f, 1.0f, 1.5f, false}}) {
        CInstance* i = CurrentRoom->CreateInstance(0.0f, 0.0f, 0);
        i->sprite_index = 3;
        i->image_speed = c.speed;
        i->image_index = c.start;
        // Cleared after the instance is made, so that only runs caused by the animation step are
        // counted.
        world.runs.clear();
        Run_AnimateInstance(i);
        EXPECT_FLOAT_EQ(i->image_index, c.expected) << c.speed << " " << c.start;
        EXPECT_EQ(world.runs.size(), c.event ? 1u : 0u) << c.speed << " " << c.start;
    }
}


// ---- the walks over every active instance ----

// The walk reads the order the last purge kept while no visit changes a list,
// then follows the links from where it is: with the order kept or stale, an
// instance a visit makes past the next one is met, one made before the visited
// one is not.
TEST_F(RoomEntry, TheWalkOverActiveInstancesMeetsWhatTheLinksLeadTo) {
    world.AddRoom({"rm_first"});
    StartRoom(0, false);
    for (bool kept : {true, false}) {
        // The active list runs from low to high depth, so the walk meets a, b and c in this order.
        CInstance* a = Command_InstanceCreateDepth(0, 0.0f, 0.0f, 10);
        CInstance* b = Command_InstanceCreateDepth(0, 0.0f, 0.0f, 20);
        CInstance* c = Command_InstanceCreateDepth(0, 0.0f, 0.0f, 30);
        if (kept)
            CurrentRoom->PurgeDestroyed();
        else
            InstanceLists_Changed();
        // Makes sure the round really tests the case it is meant for: the purge leaves an order
        // that matches the list, while InstanceLists_Changed makes it out of date.
        ASSERT_EQ(CurrentRoom->activeOrder.Current(&CurrentRoom->active), kept);
        CInstance* ahead = nullptr;
        CInstance* behind = nullptr;
        std::vector<CInstance*> seen;
        runcalls::ForEachActive<runcalls::DirectCalls>([&](CInstance* i) {
            // The two later instances start as null, so they are compared only when i is not null.
            // Instances that do not belong to this test are left out.
            if (i == a || i == b || i == c || (i != nullptr && i == ahead) || (i != nullptr && i == behind))
                seen.push_back(i);
            // New instances are made only during the visit to b. Without this return the visits to
            // c and to the new instance would create more of them.
            if (i != b) return;
            // Depth 35 goes in after c, where the walk has yet to come. Depth 5 goes in before a,
            // which the walk has already passed.
            ahead = Command_InstanceCreateDepth(0, 0.0f, 0.0f, 35);
            behind = Command_InstanceCreateDepth(0, 0.0f, 0.0f, 5);
        });
        EXPECT_EQ(seen, (std::vector<CInstance*>{a, b, c, ahead})) << (kept ? "kept" : "stale");
        // The instance made behind the walk was not visited but has to go as well, or it would
        // still be in the list in the second round.
        for (CInstance* i : {a, b, c, ahead, behind}) i->MarkDestroyed();
        CurrentRoom->PurgeDestroyed();
    }
}

// Carried instances find the room's instance of their id without a walk of
// the room per instance: 60,000 carried into a room of 60,000 placed, one of
// which has a carried id and takes that instance's state.
class PersistentCarryCost : public RoomEntry {};

TEST_F(PersistentCarryCost, SixtyThousandCarriedIntoARoomOfSixtyThousand) {
    constexpr int kEach = 60000;
    world.AddObject(2, "obj_carried", -1, true);
    world.AddObject(3, "obj_plain");
    // These records have no creation codes and their objects no logged events, so the test spends
    // its time on placing and carrying.
    auto plain = [](int id, int object) {
        InstanceSpec s;
        s.id = id;
        s.object = object;
        s.x = id % 512;
        return s;
    };
    RoomSpec first{"rm_first"};
    for (int n = 0; n < kEach; ++n) first.instances.push_back(plain(100001 + n, 2));
    world.AddRoom(first);
    RoomSpec second{"rm_second"};
    for (int n = 0; n < kEach; ++n) second.instances.push_back(plain(200001 + n, 3));
    // The one record that shares its id with a carried instance. It comes last, behind the 60,000
    // others, where a search per instance would take longest.
    second.instances.push_back(plain(100005, 2));
    world.AddRoom(second);
    StartRoom(0, true);
    Find(100005)->SetPosition(5.0f, 6.0f);
    SwitchRoom(1);
    // 60,001 records and 60,000 carried instances, less the one id that both share, make 120,000.
    EXPECT_EQ(CurrentRoom->active.count, 2 * kEach);
    // The record would give x = 100005 % 512 = 165, so 5 shows that the carried state replaced it.
    EXPECT_EQ(Find(100005)->x, 5.0f);
    EXPECT_FALSE(Find(100005)->reentered);
    ASSERT_NE(Find(100001 + kEach - 1), nullptr);
    // The last carried instance, id 160000, has no record in this room and keeps the flag, unlike
    // 100005 above.
    EXPECT_TRUE(Find(100001 + kEach - 1)->reentered);
    EXPECT_EQ(PersistentList.count, 0);
}

}  // namespace

}  // namespace test_room_start
