// The 'Game' built-ins in a running room: room and game requests, instance
// creation, search, destruction, copying and (de)activation, the movement
// commands and the shape tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/grow_buffer.h"
#include "instance/builtin_call.h"
#include "room_world.h"
#include "runtime/core/error.h"
#include "runtime/instance/commands.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/iterator.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/object.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/run/function_game.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"

namespace test_game_builtins {

using namespace roomworld;
using builtincall::Arg;
using builtincall::Call;
using builtincall::Number;

namespace {

// Calls a built-in for its effect, with one instance as both self and other, and frees the result,
// which may own memory.
void Invoke(const char* name, CInstance* self, const std::vector<Arg>& args = {}) {
    RValue r = Call(name, self, self, args);
    RValue_Free(&r);
}

// Turns a null text into an empty one, so that callers can compare and search without a check of
// their own.
std::string LastError() {
    const char* t = Error_LastText();
    return t != nullptr ? t : "";
}

// Objects: 0 obj_a, 1 obj_b (child of obj_a), 2 obj_c. Rooms rm_0, rm_1, rm_2
// in order; the game plays rm_1.
class GameBuiltins : public RoomTest {
protected:
    // The function table is emptied before the game functions are registered, so their count and
    // order can be checked exactly. Objects and rooms must exist before the room starts. Starting
    // it may log events, so the log is cleared last.
    void SetUp() override {
        Function_Free();
        Function_Game_Init();
        world.AddObject(0, "obj_a");
        world.AddObject(1, "obj_b", 0);
        world.AddObject(2, "obj_c");
        for (int object : {0, 1, 2}) {
            world.AddEvent(object, EV_CREATE, 0, "create");
            world.AddEvent(object, EV_DESTROY, 0, "destroy");
            world.AddEvent(object, EV_CLEAN_UP, 0, "clean up");
        }
        world.AddRoom({"rm_0"});
        world.AddRoom({"rm_1"});
        world.AddRoom({"rm_2"});
        // rm_1 is the middle room, so both a previous and a next room exist.
        StartRoom(1, true);
        world.runs.clear();
    }
    void TearDown() override { Function_Free(); }

    // Goes through the built-in, so an instance is made the way game code makes one, create event
    // included. It needs instance_create in the function table, which is offered only without room
    // layers.
    CInstance* Create(int object, float x = 0.0f, float y = 0.0f) {
        const int id = static_cast<int>(Number("instance_create", nullptr, nullptr, {x, y, static_cast<double>(object)}));
        return Find(id);
    }
    // A box for the region tests, kept as it is.
    static void Box(CInstance* i, int left, int top, int right, int bottom) {
        i->bbox_left = left;
        i->bbox_top = top;
        i->bbox_right = right;
        i->bbox_bottom = bottom;
        // Marks the box as up to date, so that the region tests use these numbers and do not
        // compute a box from the instance's sprite.
        i->boxDirty = 0;
    }
    // Reads the room's list and not the flags of the instances. The two differ between a
    // deactivation and the next ApplyActivation.
    static std::vector<int> DeactivatedIds() {
        std::vector<int> ids;
        for (CInstance* i = CurrentRoom->deactivated.first; i != nullptr; i = i->next) ids.push_back(i->id);
        return ids;
    }
};

// Scripts reach built-ins by their index in the table, so the order matters as much as the
// argument counts. The count -1 stands for a varying number: instance_destroy is called below with
// no arguments and with two.
TEST_F(GameBuiltins, RegistrationRowsInTableOrder) {
    const std::vector<std::pair<const char*, int>> rows = {
        {"motion_set", 2}, {"motion_add", 2}, {"move_towards_point", 3}, {"move_snap", 2}, {"move_wrap", 3},
        {"move_random", 2}, {"place_snapped", 2}, {"move_contact", 1}, {"move_contact_solid", 2},
        {"move_contact_all", 2}, {"move_outside_solid", 2}, {"move_outside_all", 2}, {"move_bounce", 1},
        {"move_bounce_solid", 1}, {"move_bounce_all", 1}, {"distance_to_point", 2}, {"distance_to_object", 1},
        {"path_start", 4}, {"path_end", 0}, {"mp_linear_step", 4}, {"mp_linear_step_object", 4},
        {"mp_linear_path", 5}, {"mp_linear_path_object", 5}, {"mp_potential_settings", 4},
        {"mp_potential_step", 4}, {"mp_potential_step_object", 4}, {"mp_potential_path", 6},
        {"mp_potential_path_object", 6}, {"mp_grid_create", 6}, {"mp_grid_destroy", 1},
        {"mp_grid_clear_all", 1}, {"mp_grid_clear_cell", 3}, {"mp_grid_add_cell", 3}, {"mp_grid_get_cell", 3},
        {"mp_grid_clear_rectangle", 5}, {"mp_grid_add_rectangle", 5}, {"mp_grid_add_instances", 3},
        {"mp_grid_path", 7}, {"mp_grid_draw", 1}, {"mp_grid_to_ds_grid", 2}, {"collision_point", 5},
        {"collision_rectangle", 7}, {"collision_ellipse", 7}, {"collision_circle", 6}, {"collision_line", 7},
        {"instance_position", 3}, {"instance_place", 3}, {"instance_nearest", 3}, {"instance_furthest", 3},
        {"place_meeting", 3}, {"place_free", 2}, {"place_empty", 2}, {"position_empty", 2},
        {"position_meeting", 3}, {"position_destroy", 2}, {"position_change", 4}, {"instance_exists", 1},
        {"instance_number", 1}, {"instance_find", 2}, {"instance_id_get", 1}, {"instance_create", 3},
        {"instance_create_depth", 4}, {"instance_create_layer", 4}, {"instance_copy", 1},
        {"instance_destroy", -1}, {"instance_change", 2}, {"instance_sprite", 1},
        {"instance_deactivate_all", 1}, {"instance_deactivate_object", 1}, {"instance_deactivate_region", 6},
        {"instance_activate_all", 0}, {"instance_activate_object", 1}, {"instance_activate_region", 5},
        {"instance_deactivate_region_special", 8}, {"room_goto", 1}, {"room_goto_previous", 0},
        {"room_goto_next", 0}, {"room_restart", 0}, {"room_previous", 1}, {"room_next", 1}, {"game_end", 0},
        {"game_restart", 0}, {"game_save", 1}, {"game_load", 1}, {"game_save_buffer", 1},
        {"game_load_buffer", 1}, {"transition_define", 2}, {"transition_exists", 1}, {"sleep", 1},
        {"point_in_rectangle", 6}, {"point_in_triangle", 8}, {"point_in_circle", 5},
        {"rectangle_in_rectangle", 8}, {"rectangle_in_triangle", 10}, {"rectangle_in_circle", 7}};
    ASSERT_EQ(rows.size(), 95u);
    EXPECT_EQ(FunctionTableCount, 95);
    // Starts below the first index, so that a row at index 0 passes. As 95 rows must rise strictly
    // in a table of 95 entries, they have to fill it without a gap.
    int previous = -1;
    for (const auto& [name, count] : rows) {
        EXPECT_EQ(builtincall::ArgCount(name), count) << name;
        int index = -1;
        ASSERT_TRUE(Function_Find(name, &index)) << name;
        EXPECT_GT(index, previous) << name;
        previous = index;
    }
    // With room layers instance_create is not offered.
    Function_Free();
    // The flag is read while the functions are registered, so the table has to be emptied and
    // filled again. The flag is reset at once because the next fixture registers its functions
    // with it.
    ArchiveHasLayers = true;
    Function_Game_Init();
    ArchiveHasLayers = false;
    int index = -1;
    EXPECT_FALSE(Function_Find("instance_create", &index));
    EXPECT_TRUE(Function_Find("instance_create_depth", &index));
}

// The built-ins only write down which room is wanted; the change itself comes later. That is why
// CurrentRoomIndex must still be 1 after each call.
TEST_F(GameBuiltins, RoomAndGameRequestsSetThePendingRoom) {
    const struct {
        const char* name;
        std::vector<Arg> args;
        int pending;
    } cases[] = {{"room_goto", {2.0}, 2},   {"room_goto_next", {}, 2}, {"room_goto_previous", {}, 0},
                 {"room_restart", {}, 1},   {"game_end", {}, ROOM_END_GAME},
                 {"game_restart", {}, ROOM_RESTART_GAME}};
    for (const auto& c : cases) {
        // Clears the request of the previous case, which could otherwise pass for the result of
        // this one.
        PendingRoom = ROOM_NONE;
        Invoke(c.name, nullptr, c.args);
        EXPECT_EQ(PendingRoom, c.pending) << c.name;
        EXPECT_EQ(LastError(), "") << c.name;
        // No room changes inside the step.
        EXPECT_EQ(CurrentRoomIndex, 1);
    }
    PendingRoom = ROOM_NONE;
    RoomGotoNext_Direct();
    EXPECT_EQ(PendingRoom, 2);
    // The request from the line before is still pending here, so this also shows that a later
    // request replaces an earlier one.
    GameEnd_Direct();
    EXPECT_EQ(PendingRoom, ROOM_END_GAME);
}

// A request with no room to go to is fatal: it sets the abort code as the pending room and leaves
// a message.
TEST_F(GameBuiltins, RoomRequestsPastTheEndsAbortTheGame) {
    const struct {
        int room;
        const char* name;
        std::vector<Arg> args;
        const char* message;
    } cases[] = {{1, "room_goto", {9.0}, "Unexisting room number: 9"},
                 {0, "room_goto_previous", {}, "Moving to previous room before the first room."},
                 {2, "room_goto_next", {}, "Moving to next room after the last room."}};
    for (const auto& c : cases) {
        // Writing the index puts the game at either end of the order without starting that room.
        // It is set back to 1 after the loop, since rm_1 is the room that really runs.
        CurrentRoomIndex = c.room;
        PendingRoom = ROOM_NONE;
        Error_ResetState();
        Invoke(c.name, nullptr, c.args);
        EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME) << c.name;
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
    }
    CurrentRoomIndex = 1;
}

// Asking for a neighbour is harmless, unlike moving to one: past either end, or for a room that
// does not exist such as 7, the answer is -1.
TEST_F(GameBuiltins, RoomPreviousAndNextInTheOrder) {
    const struct {
        const char* name;
        double room, expected;
    } cases[] = {{"room_next", 0, 1},     {"room_next", 1, 2},     {"room_next", 2, -1},
                 {"room_previous", 2, 1}, {"room_previous", 0, -1}, {"room_next", 7, -1},
                 {"room_previous", -1, -1}};
    for (const auto& c : cases) EXPECT_EQ(Number(c.name, nullptr, nullptr, {c.room}), c.expected) << c.name << c.room;
    EXPECT_EQ(Number("transition_exists", nullptr, nullptr, {3.0}), -1);
    EXPECT_EQ(Number("transition_define", nullptr, nullptr, {3.0, std::string("x")}), -1);
}

// Follows one instance of each object from creation to destruction. The order of the steps
// matters, because the later checks rely on which instances have been destroyed so far.
TEST_F(GameBuiltins, CreateFindExistsAndDestroy) {
    CInstance* a = Create(0, 5, 6);
    CInstance* b = Create(1);
    CInstance* c = Create(2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 5.0f);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"create", "create", "create"}));
    // There is no object 9: the call reports the error and returns -1 in place of an id.
    EXPECT_EQ(Number("instance_create", nullptr, nullptr, {0.0, 0.0, 9.0}), -1);
    EXPECT_NE(LastError().find("Creating instance for non-existing object: 9"), std::string::npos);

    const struct {
        double target, exists;
    } exist[] = {{0, 1}, {1, 1}, {2, 1}, {static_cast<double>(a->id), 1}, {-3, 1}, {3, 0}, {99, 0}, {-4, 0}};
    for (const auto& e : exist) EXPECT_EQ(Number("instance_exists", a, a, {e.target}), e.exists) << e.target;
    // obj_a selects its own and its child's instances.
    EXPECT_EQ(Number("instance_find", a, a, {0.0, 0.0}), a->id);
    EXPECT_EQ(Number("instance_find", a, a, {0.0, 1.0}), b->id);
    // Two instances count for obj_a, `a` and the child's `b`, so position 2 is past the end; `c`
    // belongs to another object.
    EXPECT_EQ(Number("instance_find", a, a, {0.0, 2.0}), TARGET_NOONE);
    EXPECT_EQ(Number("instance_find", a, a, {0.0, -1.0}), TARGET_NOONE);

    // Without events only the clean-up runs; the default destroys the caller.
    world.runs.clear();
    // The second argument 0 leaves out the destroy event.
    Invoke("instance_destroy", a, {static_cast<double>(c->id), 0.0});
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"clean up"}));
    // The instance is marked and not yet deleted, so the pointer can still be read here.
    // PurgeDestroyed removes marked instances later.
    EXPECT_TRUE(c->marked);
    Invoke("instance_destroy", a);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"clean up", "destroy", "clean up"}));
    EXPECT_TRUE(a->marked);
    // A marked instance is gone for the queries at once, before any purge. The search skips `a`
    // too, so `b` moves up from position 1 to 0.
    EXPECT_EQ(Number("instance_exists", b, b, {static_cast<double>(a->id)}), 0);
    EXPECT_EQ(Number("instance_find", b, b, {0.0, 0.0}), b->id);
    EXPECT_EQ(Number("instance_exists", b, b, {2.0}), 0);
}

TEST_F(GameBuiltins, DestroyFromTheInstancesOwnEvent) {
    // The handler destroys the very instance whose event is running, so the instance has to
    // outlive the call. It is marked only, and the test can still read it afterwards.
    world.AddEvent(2, EV_STEP, 0, "step", [](CInstance* self) { Invoke("instance_destroy", self); });
    CInstance* c = Create(2);
    world.runs.clear();
    PerformEvent_Instance(c, c, EV_STEP, 0);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"step", "destroy", "clean up"}));
    EXPECT_TRUE(c->marked);
    // A second destroy runs nothing.
    Instance_Destroy(c, c, TARGET_SELF, true);
    EXPECT_EQ(world.runs.size(), 3u);
}

// The argument decides whether the copy runs its create event. The state comes from the original
// in both cases, and the id must be a new one.
TEST_F(GameBuiltins, CopyKeepsTheNewIdAndRunsCreateWhenAsked) {
    CInstance* a = Create(0, 10, 20);
    a->image_xscale = 3.0f;
    world.runs.clear();
    const int quiet = static_cast<int>(Number("instance_copy", a, a, {0.0}));
    const int loud = static_cast<int>(Number("instance_copy", a, a, {1.0}));
    // There is one label for two copies, and it belongs to the second.
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"create"}));
    for (int id : {quiet, loud}) {
        CInstance* copy = Find(id);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(id, a->id);
        EXPECT_EQ(copy->x, 10.0f);
        EXPECT_EQ(copy->y, 20.0f);
        EXPECT_EQ(copy->image_xscale, 3.0f);
        EXPECT_EQ(copy->object_index, 0);
    }
    EXPECT_EQ(Find(loud)->createDone, 1);
}

// Deactivation has two stages. The flag changes at once and is what the first checks read; the
// room's lists follow when ApplyActivation runs. Queries then no longer find a deactivated
// instance, as the check on object 2 shows.
TEST_F(GameBuiltins, DeactivateAndActivateByAllAndObject) {
    CInstance* a = Create(0);
    CInstance* b = Create(1);
    CInstance* c = Create(2);
    // The argument 1 spares the caller, which would otherwise be deactivated with the rest.
    Invoke("instance_deactivate_all", a, {1.0});
    EXPECT_FALSE(a->deactivated);
    EXPECT_TRUE(b->deactivated && c->deactivated);
    // The lists change only when the step applies the queue.
    EXPECT_EQ(ActiveIds().size(), 3u);
    CurrentRoom->ApplyActivation();
    EXPECT_EQ(ActiveIds(), (std::vector<int>{a->id}));
    EXPECT_EQ(Number("instance_exists", a, a, {2.0}), 0);

    Invoke("instance_activate_object", a, {0.0});  // obj_a and its child obj_b
    EXPECT_FALSE(b->deactivated);
    EXPECT_TRUE(c->deactivated);
    Invoke("instance_activate_object", a, {static_cast<double>(c->id)});
    EXPECT_FALSE(c->deactivated);
    CurrentRoom->ApplyActivation();
    // Names the child object only, so `a` of the parent stays active. Selection runs from parent
    // to child and not back.
    Invoke("instance_deactivate_object", a, {1.0});
    EXPECT_TRUE(b->deactivated);
    EXPECT_FALSE(a->deactivated);
    CurrentRoom->ApplyActivation();
    EXPECT_EQ(DeactivatedIds(), (std::vector<int>{b->id}));
    Invoke("instance_activate_all", a);
    CurrentRoom->ApplyActivation();
    EXPECT_EQ(ActiveIds().size(), 3u);
}

// Activation by a target reaches exactly the deactivated instances it names,
// whichever objects lie between them in the lists.
TEST_F(GameBuiltins, ActivateObjectTargets) {
    const struct {
        double target;
        // Holds positions in `made`: 1 is an obj_a, 2 an obj_c, 3 and 4 are obj_b. Position 0 is
        // the caller, which stays active and so is not looked at.
        std::vector<int> activated;  // by creation order
    } cases[] = {
        {-4.0, {}},            // noone
        {-3.0, {1, 2, 3, 4}},  // all
        {0.0, {1, 3, 4}},      // obj_a and its child obj_b
        {1.0, {3, 4}},
        {2.0, {2}},
        {7.0, {}},  // no such object
    };
    for (const auto& c : cases) {
        // The instances of earlier cases stay in the room and go through the same calls, but the
        // check reads just the ones made in this round.
        CInstance* caller = Create(0);
        std::vector<CInstance*> made = {caller, Create(0), Create(2), Create(1), Create(1)};
        Invoke("instance_deactivate_all", caller, {1.0});
        CurrentRoom->ApplyActivation();
        Invoke("instance_activate_object", caller, {c.target});
        std::vector<int> activated;
        for (size_t i = 1; i < made.size(); ++i)
            if (!made[i]->deactivated) activated.push_back(static_cast<int>(i));
        EXPECT_EQ(activated, c.activated) << c.target;
        // Brings everything back, so that the next case starts with no instance deactivated.
        Invoke("instance_activate_all", caller);
        CurrentRoom->ApplyActivation();
    }
}

// Instances flagged this step still stand in the active list; activation
// queues them in list order, then the settled ones, whether the room's kept
// array holds the active list or not.
TEST_F(GameBuiltins, ActivationQueuesInListOrderWithOrWithoutTheKeptArray) {
    for (const bool held : {false, true}) {
        CInstance* caller = Create(0);
        std::vector<CInstance*> made = {Create(2), Create(2), Create(1), Create(2)};
        // This one is settled into the deactivated list before the others are flagged, so it must
        // come last in the queue.
        Invoke("instance_deactivate_object", caller, {static_cast<double>(made[3]->id)});
        CurrentRoom->ApplyActivation();
        // Flagged after the lists were settled: they stay in the active list.
        Invoke("instance_deactivate_object", caller, {static_cast<double>(made[1]->id)});
        Invoke("instance_deactivate_object", caller, {static_cast<double>(made[0]->id)});
        Invoke("instance_deactivate_object", caller, {static_cast<double>(made[2]->id)});
        // Take fills the kept array from the active list. The other branch replaces it with an
        // empty one, so that activation has to manage without it.
        if (held) CurrentRoom->activeOrder.Take(&CurrentRoom->active);
        else CurrentRoom->activeOrder = InstanceOrder{};
        // The queue is emptied so that it holds just what the next call adds.
        InstanceQueue_Clear(&ActivationQueue);
        Invoke("instance_activate_object", caller, {2.0});
        std::vector<int> queued;
        for (int k = 0; k < ActivationQueue.count; ++k) queued.push_back(ActivationQueue.items[k]->id);
        EXPECT_EQ(queued, (std::vector<int>{made[0]->id, made[1]->id, made[3]->id})) << "held " << held;
        // An obj_b lies between the obj_c instances in the list and must be passed over.
        EXPECT_TRUE(made[2]->deactivated);
        Invoke("instance_activate_all", caller);
        CurrentRoom->ApplyActivation();
    }
}

// Activation skips its walks while no instance anywhere is deactivated, so
// every way an instance comes to hold the flag, or ends holding it, counts.
TEST_F(GameBuiltins, EveryWayOfHoldingTheDeactivatedFlagIsCounted) {
    // The count covers every instance there is, so the checks compare with the value at the start
    // and not with 0.
    const int64_t base = Instance_DeactivatedCount();
    CInstance* caller = Create(0);
    CInstance* b = Create(2);
    Invoke("instance_deactivate_object", caller, {2.0});
    EXPECT_EQ(Instance_DeactivatedCount(), base + 1);
    {
        CInstance copy(0.0f, 0.0f, 999, 2, false);
        // The copy takes over the flag, which raises the count. The block ends its life while it
        // still holds the flag, and its destructor has to lower the count again.
        copy.CopyFrom(*b, false);
        EXPECT_EQ(Instance_DeactivatedCount(), base + 2) << "a copy of a deactivated instance";
    }
    EXPECT_EQ(Instance_DeactivatedCount(), base + 1) << "the copy, deleted while deactivated";
    GrowBuffer saved;
    b->WriteSave(&saved);
    {
        // The buffer was just written, so it has to be rewound before it can be read.
        saved.Seek(buffer_seek_start, 0);
        CInstance loaded(0.0f, 0.0f, 0, 2, false);
        // The instance is created active and receives the flag from the saved data, so reading a
        // save has to count it as well.
        ASSERT_TRUE(loaded.ReadSave(&saved, false));
        EXPECT_EQ(Instance_DeactivatedCount(), base + 2) << "an instance read from a save";
    }
    CurrentRoom->ApplyActivation();
    EXPECT_EQ(DeactivatedIds(), (std::vector<int>{b->id}));
    // Flagged again after the lists were settled: the next settling still moves it.
    CInstance* c = Create(2);
    // Sets the flag directly, without going through a built-in. ApplyActivation still has to move
    // the instance to the deactivated list.
    c->SetDeactivated(true);
    CurrentRoom->ApplyActivation();
    EXPECT_EQ(DeactivatedIds(), (std::vector<int>{b->id, c->id}));
    Invoke("instance_activate_object", caller, {2.0});
    EXPECT_FALSE(b->deactivated || c->deactivated);
    // Back at the starting value, so every rise above was matched by a fall.
    EXPECT_EQ(Instance_DeactivatedCount(), base);
    CurrentRoom->ApplyActivation();
    EXPECT_TRUE(DeactivatedIds().empty());
}

// The purge skips its walk while no instance anywhere holds the destroyed
// mark and reads only the instances whose slot byte says they hold it, so
// every way an instance comes to hold it, or ends holding it, counts.
TEST_F(GameBuiltins, EveryWayOfHoldingTheDestroyedMarkIsCounted) {
    // Removes instances marked earlier, so that the checks can use plain numbers starting from 0.
    CurrentRoom->PurgeDestroyed();
    ASSERT_EQ(InstanceMarkedCount, 0);
    CInstance* caller = Create(0);
    CInstance* b = Create(2);
    // The id is read now because `b` must not be used once the purge has removed it.
    const int bId = b->id;
    EXPECT_FALSE(InstanceMarkedBySlot.At(b->tableSlot));
    Invoke("instance_destroy", b);
    EXPECT_EQ(InstanceMarkedCount, 1);
    // The byte is found by the instance's own slot in the table, so `loaded` further down is
    // checked under a slot of its own.
    EXPECT_TRUE(InstanceMarkedBySlot.At(b->tableSlot));
    {
        CInstance copy(0.0f, 0.0f, 999, 2, false);
        // The mark is copied with the rest of the state. The copy must therefore be counted, and
        // taken off again when the block ends.
        copy.CopyFrom(*b, false);
        EXPECT_EQ(InstanceMarkedCount, 2) << "a copy of a destroyed instance";
    }
    EXPECT_EQ(InstanceMarkedCount, 1) << "the copy, deleted while marked";
    GrowBuffer saved;
    b->WriteSave(&saved);
    {
        saved.Seek(buffer_seek_start, 0);
        CInstance loaded(0.0f, 0.0f, 0, 2, false);
        ASSERT_TRUE(loaded.ReadSave(&saved, false));
        EXPECT_EQ(InstanceMarkedCount, 2) << "an instance read from a save";
        EXPECT_TRUE(InstanceMarkedBySlot.At(loaded.tableSlot));
        // A plain assignment has to lower the count and clear the slot byte, so `marked` cannot be
        // replaced by an ordinary integer field.
        loaded.marked = 0;
        EXPECT_EQ(InstanceMarkedCount, 1) << "the mark taken off";
        EXPECT_FALSE(InstanceMarkedBySlot.At(loaded.tableSlot));
    }
    CurrentRoom->PurgeDestroyed();
    EXPECT_EQ(InstanceMarkedCount, 0) << "purged";
    EXPECT_EQ(Find(bId), nullptr);
    EXPECT_NE(Find(caller->id), nullptr);
    // Marked by a plain write: the next purge still removes it.
    CInstance* c = Create(2);
    const int cId = c->id;
    // The instance is marked without instance_destroy and runs no events, but the purge treats it
    // like any other.
    c->marked = 1;
    CurrentRoom->PurgeDestroyed();
    EXPECT_EQ(Find(cId), nullptr);
    EXPECT_EQ(InstanceMarkedCount, 0);
}

// The region is given as left, top, width and height. For deactivation, the flag for inside or
// outside and the flag that spares the caller follow; activation takes the first flag only.
TEST_F(GameBuiltins, RegionsByBoxes) {
    CInstance* caller = Create(0);
    CInstance* inside = Create(2);
    CInstance* touching = Create(2);
    CInstance* outside = Create(2);
    Box(caller, 10, 10, 20, 20);
    Box(inside, 30, 30, 40, 40);
    // The left edge at 100 lies exactly on the edge of the region, 0 + 100, and counts as inside.
    // The next box starts at 101 and does not.
    Box(touching, 100, 50, 120, 60);
    Box(outside, 101, 0, 130, 10);
    Invoke("instance_deactivate_region", caller, {0.0, 0.0, 100.0, 100.0, 1.0, 1.0});
    // The caller's box lies in the region, and the last argument is what keeps it active.
    EXPECT_FALSE(caller->deactivated);
    EXPECT_TRUE(inside->deactivated);
    EXPECT_TRUE(touching->deactivated);
    EXPECT_FALSE(outside->deactivated);
    CurrentRoom->ApplyActivation();
    // Without a sprite or mask activation tests the position, not the box.
    inside->x = 32.0f;
    inside->y = 32.0f;
    touching->x = 100.0f;
    touching->y = 55.0f;
    // Activating what lies outside the region: none of the deactivated ones.
    Invoke("instance_activate_region", caller, {0.0, 0.0, 100.0, 100.0, 0.0});
    EXPECT_TRUE(inside->deactivated && touching->deactivated);
    // This region runs from 25 to 35 both ways, so it holds 32 but not 100.
    Invoke("instance_activate_region", caller, {25.0, 25.0, 10.0, 10.0, 1.0});
    EXPECT_FALSE(inside->deactivated);
    EXPECT_TRUE(touching->deactivated);
    CurrentRoom->ApplyActivation();
    // Without notme the caller goes too; inside false takes what lies outside.
    Invoke("instance_activate_all", caller);
    CurrentRoom->ApplyActivation();
    // With both flags at 0 the caller is not spared, but its box from 10 to 20 lies within the
    // region, so it stays active for that reason. The boxes starting at 100 and 101 lie outside
    // and go.
    Invoke("instance_deactivate_region", caller, {0.0, 0.0, 50.0, 50.0, 0.0, 0.0});
    EXPECT_FALSE(caller->deactivated || inside->deactivated);
    EXPECT_TRUE(touching->deactivated && outside->deactivated);
}

// Works with two lists beside the region: one protects instances and one deactivates them wherever
// they are.
TEST_F(GameBuiltins, RegionSpecialKeepsAndChangesByList) {
    CInstance* caller = Create(2);
    CInstance* kept = Create(1);
    CInstance* changed = Create(2);
    CInstance* far = Create(0);
    Box(caller, 0, 0, 5, 5);
    Box(kept, 0, 0, 5, 5);
    Box(changed, 500, 500, 505, 505);
    Box(far, 0, 0, 5, 5);
    // keep: obj_a (an ancestor of kept's object and far's own); change: changed's id.
    RValue keep, change;
    // An array is made by writing an element into an undefined value, so both lists have to be set
    // to undefined first.
    RValue_SetUndefined(&keep);
    RValue_SetUndefined(&change);
    RValue n;
    RValue_SetNumber(&n, 0);
    RValue_SetElement(&keep, &n, 0);
    // This list holds an instance id while the other holds an object index; both kinds are
    // accepted.
    RValue_SetNumber(&n, changed->id);
    RValue_SetElement(&change, &n, 0);
    std::vector<RValue> values(8);
    // The region from 0 to 100 both ways, followed by 0 for outside and 1 to spare the caller.
    const double numbers[6] = {0, 0, 100, 100, 0, 1};
    for (int k = 0; k < 6; ++k) RValue_SetNumber(&values[static_cast<size_t>(k)], numbers[k]);
    values[6] = keep;
    values[7] = change;
    // The call takes an array of pointers. They are collected after `values` has its final size,
    // because a vector that grows would move its elements and leave them dangling.
    std::vector<RValue*> pointers;
    for (RValue& v : values) pointers.push_back(&v);
    int index = -1;
    ASSERT_TRUE(Function_Find("instance_deactivate_region_special", &index));
    RValue result;
    RValue_SetUndefined(&result);
    CallBuiltinByIndex(caller, caller, &result, 8, index, pointers.data());
    // inside false: instances outside the region go, unless kept; changed goes
    // whatever the region says; the caller (inside, outside false) stays anyway.
    EXPECT_FALSE(caller->deactivated);
    EXPECT_FALSE(kept->deactivated);
    EXPECT_FALSE(far->deactivated);
    EXPECT_TRUE(changed->deactivated);
    RValue_Free(&keep);
    RValue_Free(&change);
}

// The commands run one after another on the same instance, so most checks start from the position
// and speed that the line before left behind.
TEST_F(GameBuiltins, MovementCommands) {
    CInstance* a = Create(2, 24, 40);
    // Halves go to the even neighbour: 24 / 16 = 1.5 and 40 / 16 = 2.5 both become 2, and 2 * 16
    // gives 32.
    Invoke("move_snap", a, {16.0, 16.0});
    EXPECT_EQ(a->x, 32.0f);  // 1.5 rounds to 2
    EXPECT_EQ(a->y, 32.0f);  // 2.5 rounds to 2
    a->SetPosition(7.0f, 9.0f);
    // A step of 0 or less leaves its axis alone, which also avoids a division by zero.
    Invoke("move_snap", a, {0.0, -4.0});
    EXPECT_EQ(a->x, 7.0f);
    EXPECT_EQ(a->y, 9.0f);

    // From (7, 9) to (10, 5) is 3 to the right and 4 up. As y grows downwards, the direction is
    // the angle of (3, 4), about 53.13 degrees.
    Invoke("move_towards_point", a, {10.0, 5.0, 2.0});
    EXPECT_FLOAT_EQ(a->direction, 53.130104f);
    EXPECT_FLOAT_EQ(a->speed, 2.0f);
    Invoke("motion_set", a, {180.0, 3.0});
    EXPECT_NEAR(a->hspeed, -3.0f, 1e-5);
    // Adds to the motion in place of replacing it: -3 plus 1 to the right gives -2.
    Invoke("motion_add", a, {0.0, 1.0});
    EXPECT_NEAR(a->hspeed, -2.0f, 1e-5);

    // move_wrap by a margin: -11 < -10 moves by 640 + 20.
    a->SetPosition(-11.0f, 490.0f);
    // y stays because 490 is exactly the room height 480 plus the margin 10, and the limit itself
    // does not wrap.
    Invoke("move_wrap", a, {1.0, 1.0, 10.0});
    EXPECT_EQ(a->x, 649.0f);
    EXPECT_EQ(a->y, 490.0f);
    // The smaller margin puts the limit at 489.5, so 490 moves back by 480 + 19 and becomes -9.
    // The first argument is 0, so x is left alone.
    Invoke("move_wrap", a, {0.0, 1.0, 9.5});
    EXPECT_EQ(a->y, -9.0f);
    // Without a margin the move is one room width: 649 - 640 = 9.
    Invoke("move_wrap", a, {1.0, 0.0, 0.0});
    EXPECT_EQ(a->x, 9.0f);

    // The drag-and-drop wrap goes by the direction of motion (no sprite: no margin).
    a->SetPosition(-3.0f, 10.0f);
    a->SetHSpeed(-1.0f);
    a->SetVSpeed(0.0f);
    // x = -3 lies off the left edge and the instance moves left, so it is moved by the room width:
    // -3 + 640 = 637.
    Command_MoveWrap(a, true, true);
    EXPECT_EQ(a->x, 637.0f);
    a->SetPosition(-3.0f, 10.0f);
    // At the same position but moving right, the instance is already on its way back into the room
    // and must not wrap.
    a->SetHSpeed(1.0f);
    Command_MoveWrap(a, true, false);
    EXPECT_EQ(a->x, -3.0f);
}

// The point tests answer 0 or 1. The rectangle tests add 2 for a partial overlap, and a shared
// edge already counts as one. A rectangle around the whole triangle gives 0, so 0 does not prove
// that the shapes are apart. A circle includes its edge: for (3, 4) and radius 5, 9 + 16 equals
// 25, while (3, 4.1) gives 25.81 and is out.
TEST_F(GameBuiltins, ShapeTests) {
    const struct {
        const char* name;
        std::vector<Arg> args;
        double expected;
    } cases[] = {
        {"point_in_rectangle", {5.0, 5.0, 0.0, 0.0, 10.0, 10.0}, 1},
        {"point_in_rectangle", {10.0, 0.0, 0.0, 0.0, 10.0, 10.0}, 1},
        {"point_in_rectangle", {5.0, 5.0, 10.0, 10.0, 0.0, 0.0}, 0},  // corners not reordered
        {"point_in_triangle", {5.0, 0.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0}, 1},  // edge from the first corner
        {"point_in_triangle", {0.0, 5.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0}, 1},
        {"point_in_triangle", {5.0, 5.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0}, 0},  // second-to-third edge
        {"point_in_triangle", {2.0, 2.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0}, 1},
        {"point_in_triangle", {-1.0, 2.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0}, 0},
        {"point_in_circle", {3.0, 4.0, 0.0, 0.0, 5.0}, 1},
        {"point_in_circle", {3.0, 4.1, 0.0, 0.0, 5.0}, 0},
        {"rectangle_in_rectangle", {1.0, 1.0, 2.0, 2.0, 0.0, 0.0, 10.0, 10.0}, 1},
        {"rectangle_in_rectangle", {2.0, 2.0, 1.0, 1.0, 10.0, 10.0, 0.0, 0.0}, 1},
        {"rectangle_in_rectangle", {10.0, 0.0, 20.0, 10.0, 0.0, 0.0, 10.0, 10.0}, 2},  // shared edge
        {"rectangle_in_rectangle", {-5.0, -5.0, 5.0, 5.0, 0.0, 0.0, 10.0, 10.0}, 2},
        {"rectangle_in_rectangle", {11.0, 0.0, 20.0, 10.0, 0.0, 0.0, 10.0, 10.0}, 0},
        {"rectangle_in_triangle", {1.0, 1.0, 2.0, 2.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0}, 1},
        {"rectangle_in_triangle", {4.0, 4.0, 8.0, 8.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0}, 2},
        {"rectangle_in_triangle", {0.0, 0.0, 100.0, 100.0, 40.0, 40.0, 60.0, 40.0, 50.0, 60.0}, 0},
        {"rectangle_in_circle", {-1.0, -1.0, 1.0, 1.0, 0.0, 0.0, 5.0}, 1},
        {"rectangle_in_circle", {0.0, 0.0, 10.0, 10.0, 0.0, 0.0, 5.0}, 2},
        {"rectangle_in_circle", {6.0, 0.0, 10.0, 10.0, 0.0, 0.0, 5.0}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.name, nullptr, nullptr, c.args), c.expected) << c.name;
}

// Checks the texts that game authors get to see. They are searched for and not compared whole,
// since the report may put other text around them.
TEST_F(GameBuiltins, ArgumentErrorsAndMessages) {
    CInstance* a = Create(2);
    const struct {
        const char* name;
        std::vector<Arg> args;
        const char* message;
    } cases[] = {
        {"instance_sprite", {5.0}, "Setting instance to non-existing sprite: 5"},
        {"instance_create", {0.0, 0.0, 42.0}, "Creating instance for non-existing object: 42"},
        {"instance_create_depth", {0.0, 0.0, 0.0, 43.0}, "Creating instance for non-existing object: 43"},
        {"instance_change", {44.0, 1.0}, "Asking to change into non-existing object: 44"},
        {"game_save", {1.0}, "game_save argument 1 incorrect type (number) expecting a String (TKGS)"},
        {"game_load", {1.0}, "game_load argument 1 incorrect type (number) expecting a String (TKGS)"},
    };
    for (const auto& c : cases) {
        // Without the reset, a message left by the case before could satisfy the search. The
        // pending room is cleared as well, because an error may set it to the abort code.
        Error_ResetState();
        PendingRoom = ROOM_NONE;
        Invoke(c.name, a, c.args);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name << ": " << LastError();
    }
    Error_ResetState();
    Command_SaveScreen("");
    EXPECT_NE(LastError().find("Trying to save screen to empty image file name."), std::string::npos);
    EXPECT_STREQ(Message_WithNumber("Value: ", -12), "Value: -12");
    // instance_create failures give -1, instance_create_layer's noone.
    EXPECT_EQ(Number("instance_create_depth", a, a, {0.0, 0.0, 0.0, 43.0}), -1);
}

// Self is `a` and other is `b`, so the targets -1 and -2 name one instance each. Object 0 counts
// both, as obj_b is a child of obj_a, and -3 counts all three.
TEST_F(GameBuiltins, QueryMembersTranslateSelfAndOther) {
    CInstance* a = Create(0);
    CInstance* b = Create(1);
    Create(2);
    int index = -1;
    ASSERT_TRUE(Function_Find("instance_number", &index));
    const struct {
        double target, expected;
    } counts[] = {{-1, 1}, {-2, 1}, {0, 2}, {1, 1}, {2, 1}, {-3, 3}, {5, 0}};
    for (const auto& c : counts) EXPECT_EQ(Number("instance_number", a, b, {c.target}), c.expected) << c.target;
    // The mark alone takes `b` out of the counts, also when it is named directly as other.
    b->marked = 1;
    EXPECT_EQ(Number("instance_number", a, b, {-2.0}), 0);
    EXPECT_EQ(Instance_Number(a, b, TARGET_OTHER), 0);
    EXPECT_EQ(Number("instance_number", a, b, {0.0}), 1);
    // noone meets nothing without asking; position_meeting answers a boolean.
    EXPECT_EQ(Number("place_meeting", a, b, {0.0, 0.0, -4.0}), 0);
    RValue r = Call("position_meeting", a, b, {0.0, 0.0, -4.0});
    // A boolean result has a kind of its own, which a comparison of numbers would not show.
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_BOOL));
    RValue_Free(&r);
}

TEST_F(GameBuiltins, GameRestartRequestsTheRestartCode) {
    Game_Restart();
    EXPECT_EQ(PendingRoom, ROOM_RESTART_GAME);
}

}  // namespace

}  // namespace test_game_builtins

namespace test_game_builtins {

namespace {

// Counts the entries and does not stop at the first, so an instance listed twice gives 2 and fails
// a check that expects 1.
int Listings(const SLinkedList<CInstance*>& list, const CInstance* instance) {
    int n = 0;
    for (auto* node = list.first; node != nullptr; node = node->next) n += node->item == instance ? 1 : 0;
    return n;
}

}  // namespace

// Object changes, deactivations and activations in one step, in any order,
// leave an instance listed once, under its own object and while active only;
// destroyed, it is listed nowhere.
TEST_F(GameBuiltins, AnInstanceIsListedOnceThroughChangesAndActivation) {
    enum Op { Change, ChangeBack, Off, On, Step };
    // Each sequence ends with `b` active and the queues applied. Where ChangeBack is the last
    // change `b` ends as an obj_b, otherwise as an obj_c.
    const std::vector<std::vector<Op>> sequences = {
        {Change, Off, Step, On, Step},
        {Off, Change, Step, On, Step},
        {Off, Step, On, Change, Step},
        {Off, Step, Change, On, Step},
        {Off, Step, Change, Step, On, Step},
        {Change, Off, On, Step},
        {Off, Change, ChangeBack, Step, On, Step},
        {Change, Step, Off, ChangeBack, On, Step},
        {Change, Off, Step, On, ChangeBack, Off, Step, On, Step},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        CInstance* caller = Create(2);
        CInstance* b = Create(1);  // obj_b, a child of obj_a
        for (Op op : sequences[s]) {
            switch (op) {
                // The second argument 0 makes the change without running events.
                case Change: Invoke("instance_change", b, {2.0, 0.0}); break;
                case ChangeBack: Invoke("instance_change", b, {1.0, 0.0}); break;
                case Off: Invoke("instance_deactivate_object", caller, {static_cast<double>(b->id)}); break;
                case On: Invoke("instance_activate_object", caller, {static_cast<double>(b->id)}); break;
                case Step: Run_ProcessDeferred(); break;
            }
        }
        for (int object : {0, 1, 2}) {
            CObjectZD* o = ObjectMap_Find(object);
            const bool own = !b->deactivated && b->object_index == object;
            // As an obj_b the instance is expected in this list of objects 1 and 0; as an obj_c it
            // is expected under object 2 alone.
            const bool inherited = !b->deactivated && (b->object_index == object || (b->object_index == 1 && object == 0));
            EXPECT_EQ(Listings(o->instances, b), own ? 1 : 0) << "sequence " << s << ", object " << object;
            EXPECT_EQ(Listings(o->instancesInherited, b), inherited ? 1 : 0) << "sequence " << s << ", object " << object;
        }
        // The instance remembers the object under which it is listed. This has to agree with the
        // lists, and be null for an instance that is out of them.
        EXPECT_EQ(b->listedObject, b->deactivated ? nullptr : b->object) << "sequence " << s;
        // Destroyed in a step that changes it again and takes it out: no list keeps it.
        Invoke("instance_change", b, {0.0, 0.0});
        Invoke("instance_deactivate_object", caller, {static_cast<double>(b->id)});
        Invoke("instance_activate_object", caller, {static_cast<double>(b->id)});
        Invoke("instance_destroy", b);
        Run_ProcessDeferred();
        CurrentRoom->PurgeDestroyed();
        // The walk compares pointers and never reads through `b`, which the purge has removed. The
        // caller is the one instance that may still be listed.
        for (int object : {0, 1, 2}) {
            CObjectZD* o = ObjectMap_Find(object);
            for (auto* node = o->instancesInherited.first; node != nullptr; node = node->next)
                EXPECT_EQ(node->item, caller) << "sequence " << s << ", object " << object;
        }
        // Removes the caller too, so that the next sequence starts with empty lists.
        Invoke("instance_destroy", caller);
        CurrentRoom->PurgeDestroyed();
    }
}

}  // namespace test_game_builtins
