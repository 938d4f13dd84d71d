// A persistent room's end event changing objects and activations: the room
// is left with its instances settled in its own lists, the next room plays
// with its own, a return finds them where they were, and the game's end
// frees each instance once. The relink of a changed object keeps an instance
// in the list it lies in, whatever the order of the deferred work.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "instance/builtin_call.h"
#include "room_world.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/room.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/function_game.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace test_persistent_room_end {

using namespace roomworld;
using builtincall::Arg;
using builtincall::Call;

namespace {

constexpr int kOtherRoomEnd = 5;
constexpr int kActor = 100001;
constexpr int kBystander = 100002;
constexpr int kSleeper = 100003;  // deactivated before the room ends
constexpr int kNextRoomsOwn = 100004;
constexpr int kKept = 0;
constexpr int kNext = 1;

void Invoke(const char* name, CInstance* self, const std::vector<Arg>& args = {}) {
    RValue r = Call(name, self, self, args);
    RValue_Free(&r);
}

double Id(int id) { return static_cast<double>(id); }

// `depth = value` in the instance's code.
void SetDepth(CInstance* self, double value) {
    RValue v;
    RValue_SetNumber(&v, value);
    EXPECT_TRUE(Variable_SetValue(self, Variable_BuiltIn_Find("depth"), ARRAY_INDEX_NONE, &v));
}

// The instances each list of a room holds, walked by its links; the links
// both ways and the count are checked on the way.
std::vector<CInstance*> Walk(const CInstanceList& list, const std::string& where) {
    std::vector<CInstance*> out;
    CInstance* previous = nullptr;
    for (CInstance* i = list.first; i != nullptr && out.size() <= static_cast<size_t>(list.count); i = i->next) {
        EXPECT_EQ(i->prev, previous) << where;
        out.push_back(i);
        previous = i;
    }
    EXPECT_EQ(list.last, previous) << where;
    EXPECT_EQ(static_cast<int>(out.size()), list.count) << where;
    return out;
}

bool InIdMap(const CInstance* instance) {
    CInstance** found = InstanceIdMap.Find(instance->id);
    return found != nullptr && *found == instance;
}

// Every instance lies in one list of one runtime room, as its flag says once
// the deferred work has run; an active list is in depth order (the current
// room's by the depths the instances have now); the objects' lists hold
// exactly the current room's active instances, each under its own object;
// the id map holds the current room's instances and a kept room's
// deactivated ones, never a kept room's active ones.
void ExpectEachListedOnceInItsRoom(const std::string& when) {
    std::map<CInstance*, int> listings;
    std::vector<CInstance*> listedUnderObjects;
    for (int r = 0; r < RuntimeRooms.length; ++r) {
        CRoom* room = RuntimeRooms.items[r];
        if (room == nullptr) continue;
        const bool current = room == CurrentRoom;
        for (const bool parked : {false, true}) {
            const CInstanceList& list = parked ? room->deactivated : room->active;
            const std::string where = when + ", room " + std::to_string(r) + (parked ? " deactivated" : " active");
            float depth = -1e30f;
            for (CInstance* i : Walk(list, where)) {
                const std::string which = where + ", instance " + std::to_string(i->id);
                ++listings[i];
                if (!parked) {
                    // In depth order; the current room's sorted by the depth each has.
                    if (current) {
                        EXPECT_EQ(i->sortedDepth, i->depth) << which;
                    }
                    EXPECT_LE(depth, i->sortedDepth) << which;
                    depth = i->sortedDepth;
                }
                EXPECT_EQ(i->roomList, &list) << which;
                EXPECT_EQ(i->deactivated != 0, parked) << which;
                if (current && !parked) {
                    EXPECT_EQ(i->listedObject, i->object) << which;
                    listedUnderObjects.push_back(i);
                } else {
                    EXPECT_EQ(i->listedObject, nullptr) << which;
                }
                EXPECT_EQ(InIdMap(i), current || parked) << which;
            }
        }
    }
    for (const auto& [instance, count] : listings) EXPECT_EQ(count, 1) << when << ", instance " << instance->id;
    int held = 0;
    for (int o = 0; o < ObjectCount; ++o) {
        const CObjectZD* object = ObjectMap_Find(o);
        for (auto* node = object->instances.first; node != nullptr; node = node->next) {
            ++held;
            EXPECT_EQ(node->item->listedObject, object) << when << ", object " << o;
            EXPECT_EQ(listings.count(node->item), 1u) << when << ", object " << o << " lists an instance of no room";
        }
    }
    EXPECT_EQ(held, static_cast<int>(listedUnderObjects.size())) << when;
}

CInstance* InRoom(int room, int id) {
    CRoom* r = RuntimeRooms.items[room];
    for (const CInstanceList* list : {&r->active, &r->deactivated})
        for (CInstance* i = list->first; i != nullptr; i = i->next)
            if (i->id == id) return i;
    return nullptr;
}

// Objects: 0 obj_a and 1 obj_b (depth 10), whose room end events run the
// test's actions. The persistent rm_kept places three obj_a (the last one is
// deactivated once the room has started); rm_next places one obj_b.
class PersistentRoomEnd : public RoomTest {
protected:
    void SetUp() override {
        Function_Free();
        Function_Game_Init();
        Variable_BuiltIn_Init();
        world.AddObject(0, "obj_a");
        world.AddObject(1, "obj_b")->depth = 10;
        for (int object : {0, 1})
            world.AddEvent(object, EV_OTHER, kOtherRoomEnd, "room end", [this](CInstance* self) {
                if (self->id == kActor && atEnd) atEnd(self);
                if (self->id == kNextRoomsOwn && nextAtEnd) nextAtEnd(self);
            });
        RoomSpec kept{"rm_kept"};
        kept.persistent = true;
        kept.instances = {{.x = 1, .object = 0, .id = kActor},
                          {.x = 2, .object = 0, .id = kBystander},
                          {.x = 3, .object = 0, .id = kSleeper}};
        world.AddRoom(kept);
        RoomSpec next{"rm_next"};
        next.instances = {{.x = 4, .object = 1, .id = kNextRoomsOwn}};
        world.AddRoom(next);
        StartRoom(kKept, true);
        Invoke("instance_deactivate_object", Find(kActor), {Id(kSleeper)});
        Run_ProcessDeferred();
    }
    void TearDown() override {
        Variable_BuiltIn_Free();
        Function_Free();
    }

    // The kept room left, the next room's first deferred work, the way back
    // and its deferred work, each checked.
    void RoundTrip(const std::string& name) {
        SwitchRoom(kNext);
        ExpectEachListedOnceInItsRoom(name + ", the next room entered");
        Run_ProcessDeferred();
        ExpectEachListedOnceInItsRoom(name + ", the next room's step");
        EXPECT_EQ(ObjectMap_Find(1)->instances.count, 1) << name;
        SwitchRoom(kKept);
        ExpectEachListedOnceInItsRoom(name + ", back in the kept room");
        Run_ProcessDeferred();
        ExpectEachListedOnceInItsRoom(name + ", the kept room's step");
    }
    // The run loop's end of the game: the last room left, every room freed.
    static void EndGame() {
        EndRoom(true);
        RoomArray_SetLength(0);
        Run_SetCurrentRoom(nullptr);
    }

    // What the actor, and the next room's own instance, do in their room end.
    std::function<void(CInstance*)> atEnd;
    std::function<void(CInstance*)> nextAtEnd;
};

TEST_F(PersistentRoomEnd, ChangesAndActivationsInItsEndStayInItsOwnLists) {
    struct Case {
        const char* name;
        std::function<void(CInstance*)> atEnd;
        int actorObject;        // the actor's object once back
        bool actorActive;       // and whether it is active then
        bool bystanderActive;
        bool sleeperActive;
    };
    const Case cases[] = {
        {"change", [](CInstance* self) { Invoke("instance_change", self, {1.0, 0.0}); }, 1, true, true, false},
        {"change with events", [](CInstance* self) { Invoke("instance_change", self, {1.0, 1.0}); }, 1, true, true,
         false},
        {"a new depth", [](CInstance* self) { SetDepth(self, 20.0); }, 0, true, true, false},
        {"deactivate another",
         [](CInstance* self) { Invoke("instance_deactivate_object", self, {Id(kBystander)}); }, 0, true, false, false},
        {"activate", [](CInstance* self) { Invoke("instance_activate_object", self, {Id(kSleeper)}); }, 0, true, true,
         true},
        {"change, then deactivate itself",
         [](CInstance* self) {
             Invoke("instance_change", self, {1.0, 0.0});
             Invoke("instance_deactivate_object", self, {Id(kActor)});
         },
         1, false, true, false},
        {"deactivate all but itself, then change",
         [](CInstance* self) {
             Invoke("instance_deactivate_all", self, {1.0});
             Invoke("instance_change", self, {1.0, 0.0});
         },
         1, true, false, false},
        {"activate all, change, deactivate all",
         [](CInstance* self) {
             Invoke("instance_activate_all", self);
             Invoke("instance_change", self, {1.0, 0.0});
             Invoke("instance_deactivate_all", self, {0.0});
         },
         1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the room as SetUp left it.
        EndGame();
        Run_FreePersistentList();
        StartRoom(kKept, true);
        Invoke("instance_deactivate_object", Find(kActor), {Id(kSleeper)});
        Run_ProcessDeferred();
        ExpectEachListedOnceInItsRoom(std::string(c.name) + ", before");

        atEnd = c.atEnd;
        RoundTrip(c.name);
        atEnd = nullptr;
        CInstance* actor = InRoom(kKept, kActor);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->object_index, c.actorObject);
        EXPECT_EQ(actor->deactivated == 0, c.actorActive);
        EXPECT_EQ(InRoom(kKept, kBystander)->deactivated == 0, c.bystanderActive);
        EXPECT_EQ(InRoom(kKept, kSleeper)->deactivated == 0, c.sleeperActive);
        EXPECT_EQ(ObjectChangeQueue.count, 0);
    }
    EndGame();
}

// The room end events of a kept room that is left again and again: the
// actor changes back and forth, the game then ends; each instance is freed
// once (the address sanitizer's build sees a second free).
TEST_F(PersistentRoomEnd, RepeatedVisitsThenTheGameEndFreeEachInstanceOnce) {
    int object = 0;
    atEnd = [&object](CInstance* self) {
        object = 1 - object;
        Invoke("instance_change", self, {static_cast<double>(object), 0.0});
    };
    for (int visit = 0; visit < 3; ++visit) RoundTrip("visit " + std::to_string(visit));
    EXPECT_EQ(InRoom(kKept, kActor)->object_index, 1);
    atEnd = nullptr;
    EndGame();
    EXPECT_EQ(CurrentRoom, nullptr);
    EXPECT_EQ(InstanceIdMap.Find(kActor), nullptr);
}

// A non-persistent room left with a change pending: the room and the change
// go; the next room's deferred work finds nothing of it.
TEST_F(PersistentRoomEnd, ANonPersistentRoomLeftWithAChangePendingLeavesNothingQueued) {
    SwitchRoom(kNext);
    nextAtEnd = [](CInstance* self) { Invoke("instance_change", self, {0.0, 0.0}); };
    SwitchRoom(kKept);
    EXPECT_EQ(ObjectChangeQueue.count, 0);
    EXPECT_EQ(RuntimeRooms.items[kNext], nullptr);
    Run_ProcessDeferred();
    ExpectEachListedOnceInItsRoom("back in the kept room");
    EndGame();
}

// Activation calls made in the next room aimed at the kept room's instances:
// only an activation by id reaches one (its deactivated instances stay in the
// id map); the others see the current room alone. Back in the kept room, each
// instance lies once in the list its flag says, listed under its object while
// active, whether the call was applied by the next room's step or still
// queued when the next room was left.
TEST_F(PersistentRoomEnd, ActivationsFromAnotherRoomAreSettledWhenTheKeptRoomComesBack) {
    struct Case {
        const char* name;
        std::function<void(CInstance*)> inNext;
        bool stepBeforeLeaving;  // the next room's deferred work runs before it is left
        bool sleeperActive;
        bool bystanderActive;
    };
    const auto activateSleeper = [](CInstance* self) { Invoke("instance_activate_object", self, {Id(kSleeper)}); };
    const Case cases[] = {
        {"activate by id", activateSleeper, true, true, true},
        {"activate by id, left while queued", activateSleeper, false, true, true},
        {"activate by id twice",
         [](CInstance* self) {
             Invoke("instance_activate_object", self, {Id(kSleeper)});
             Invoke("instance_activate_object", self, {Id(kSleeper)});
         },
         true, true, true},
        {"activate, then deactivate by id",
         [](CInstance* self) {
             Invoke("instance_activate_object", self, {Id(kSleeper)});
             Invoke("instance_deactivate_object", self, {Id(kSleeper)});
         },
         true, false, true},
        {"deactivate an active one by id",
         [](CInstance* self) { Invoke("instance_deactivate_object", self, {Id(kBystander)}); }, true, false, true},
        {"activate its object", [](CInstance* self) { Invoke("instance_activate_object", self, {0.0}); }, true, false,
         true},
        {"activate all", [](CInstance* self) { Invoke("instance_activate_all", self); }, false, false, true},
        {"activate a region around it",
         [](CInstance* self) { Invoke("instance_activate_region", self, {-100.0, -100.0, 200.0, 200.0, 1.0}); },
         true, false, true},
        {"deactivate all", [](CInstance* self) { Invoke("instance_deactivate_all", self, {0.0}); }, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndGame();
        Run_FreePersistentList();
        StartRoom(kKept, true);
        Invoke("instance_deactivate_object", Find(kActor), {Id(kSleeper)});
        Run_ProcessDeferred();

        SwitchRoom(kNext);
        Run_ProcessDeferred();
        c.inNext(Find(kNextRoomsOwn));
        if (c.stepBeforeLeaving) Run_ProcessDeferred();
        SwitchRoom(kKept);
        ExpectEachListedOnceInItsRoom(std::string(c.name) + ", back in the kept room");
        EXPECT_EQ(InRoom(kKept, kSleeper)->deactivated == 0, c.sleeperActive);
        EXPECT_EQ(InRoom(kKept, kBystander)->deactivated == 0, c.bystanderActive);
        // What the game's calls see of the kept room's instances.
        RValue n = Call("instance_number", Find(kActor), Find(kActor), {0.0});
        EXPECT_EQ(RValue_ToReal(&n), c.sleeperActive ? 3.0 : 2.0);
        RValue_Free(&n);
        Run_ProcessDeferred();
        ExpectEachListedOnceInItsRoom(std::string(c.name) + ", the kept room's step");
    }
    EndGame();
}

// The relink of a changed object in any order against the activation work:
// the instance stays in the list it lies in, listed under its new object
// only while that list is the current room's active list.
TEST_F(PersistentRoomEnd, TheRelinkKeepsAnInstanceInTheListItLiesIn) {
    enum Op { Change, Off, On, Relink, Apply };
    const std::vector<std::vector<Op>> sequences = {
        {Change, Off, Relink, Apply},             // deactivation only flagged at the relink
        {Off, Change, Relink, On, Apply},         // and taken back before it is applied
        {Off, Apply, Change, On, Relink, Apply},  // activation only flagged at the relink
        {Off, Apply, On, Change, Relink, Off, Apply},
        {Change, Off, On, Relink, Apply},
        {Off, Apply, Change, Relink, On, Apply},
    };
    CInstance* caller = Find(kActor);
    CInstance* target = Find(kBystander);
    for (size_t s = 0; s < sequences.size(); ++s) {
        int object = target->object_index;
        for (Op op : sequences[s]) {
            switch (op) {
                case Change:
                    object = 1 - object;
                    Instance_Change(target, object, false);
                    break;
                case Off: Invoke("instance_deactivate_object", caller, {Id(kBystander)}); break;
                case On: Invoke("instance_activate_object", caller, {Id(kBystander)}); break;
                case Relink: ObjectChangeQueue_Apply(); break;
                case Apply: CRoom_ApplyActivation(CurrentRoom); break;
            }
        }
        Run_ProcessDeferred();
        ExpectEachListedOnceInItsRoom("sequence " + std::to_string(s));
        EXPECT_EQ(target->object_index, object) << "sequence " << s;
        Invoke("instance_activate_object", caller, {Id(kBystander)});
        Run_ProcessDeferred();
    }
    // An instance of a kept room that is not current is left in its list.
    SwitchRoom(kNext);
    CInstance* kept = InRoom(kKept, kBystander);
    Instance_Change(kept, 1 - kept->object_index, false);
    Run_ProcessDeferred();
    ExpectEachListedOnceInItsRoom("a kept room's instance relinked from the next room");
    EXPECT_EQ(ActiveIds(), (std::vector<int>{kNextRoomsOwn}));
    EndGame();
}

}  // namespace

}  // namespace test_persistent_room_end
