// A room's active list in depth order through a run: creation at many depths,
// queued depth changes, destruction, deactivation and persistent instances
// carried between rooms, each placed as a walk from the last instance puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "room_world.h"
#include "runtime/core/run_state.h"
#include "runtime/graphics/room.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_loop.h"

namespace test_room_depth_order {

using namespace roomworld;

namespace {

// A room's lists as the walk from the last instance leaves them, by the
// index of each instance made in the test.
struct WalkedRoom {
    struct Entry {
        int which;
        float sortedDepth;
    };
    std::vector<Entry> active;
    std::vector<int> deactivated;

    void InsertByDepth(int which, float depth) {
        size_t at = active.size();
        while (at > 0 && active[at - 1].sortedDepth > depth) --at;
        active.insert(active.begin() + static_cast<std::ptrdiff_t>(at), {which, depth});
    }
    void Remove(int which) {
        std::erase_if(active, [which](const Entry& e) { return e.which == which; });
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One thing done in the room: make an instance of obj_a (Create) or of the
// persistent obj_keeper (Keep) at `depth` (a whole number); give the `which`-th made instance
// `depth` and queue it (SetDepth); mark it destroyed (Destroy); set or clear
// its deactivated flag and queue it (Deactivate, Activate); the deferred work
// and the purge at a step's end (End); go to room `which` (Go).
enum class Do { Create, Keep, SetDepth, Destroy, Deactivate, Activate, End, Go };
struct Step {
    Do what;
    int which = 0;
    float depth = 0.0f;
};
Step Create(float depth) { return {Do::Create, 0, depth}; }
Step Keep(float depth) { return {Do::Keep, 0, depth}; }
Step SetDepth(int which, float depth) { return {Do::SetDepth, which, depth}; }
Step Destroy(int which) { return {Do::Destroy, which}; }
Step Deactivate(int which) { return {Do::Deactivate, which}; }
Step Activate(int which) { return {Do::Activate, which}; }
const Step kEnd = {Do::End};
Step Go(int room) { return {Do::Go, room}; }

// Room 0 is persistent and empty; room 1 places three instances of obj_a.
class RoomDepthOrder : public RoomTest {
protected:
    void SetUp() override {
        world.AddObject(0, "obj_a");
        world.AddObject(1, "obj_keeper", -1, true);
        RoomSpec kept{"rm_kept"};
        kept.persistent = true;
        world.AddRoom(kept);
        RoomSpec other{"rm_other"};
        for (int id : {900001, 900002, 900003}) other.instances.push_back({.id = id});
        world.AddRoom(other);
    }

    struct Made {
        int id;
        float depth;
        bool keeper;
        bool marked = false;
        bool deactivated = false;
    };

    CInstance* Instance(int which) {
        const int id = made[static_cast<size_t>(which)].id;
        for (CInstanceList* l : {&CurrentRoom->active, &CurrentRoom->deactivated})
            for (CInstance* i = l->first; i != nullptr; i = i->next)
                if (i->id == id) return i;
        return nullptr;
    }
    Made& Of(int which) { return made[static_cast<size_t>(which)]; }

    void Apply(const Step& s) {
        switch (s.what) {
            case Do::Create:
            case Do::Keep: {
                const bool keeper = s.what == Do::Keep;
                CInstance* i =
                    CurrentRoom->CreateInstanceAtDepth(0.0f, 0.0f, static_cast<int>(s.depth), keeper ? 1 : 0);
                made.push_back({i->id, s.depth, keeper});
                walked().InsertByDepth(static_cast<int>(made.size()) - 1, s.depth);
                break;
            }
            case Do::SetDepth:
                Instance(s.which)->depth = s.depth;
                DepthChangedQueue_Add(Instance(s.which));
                Of(s.which).depth = s.depth;
                if (std::find(queued.begin(), queued.end(), s.which) == queued.end()) queued.push_back(s.which);
                break;
            case Do::Destroy:
                Instance(s.which)->MarkDestroyed();
                Of(s.which).marked = true;
                break;
            case Do::Deactivate:
            case Do::Activate:
                Instance(s.which)->SetDeactivated(s.what == Do::Deactivate);
                InstanceQueue_Add(&ActivationQueue, Instance(s.which));
                Of(s.which).deactivated = s.what == Do::Deactivate;
                activationQueued = true;
                break;
            case Do::End:
                Run_ProcessDeferred();
                CurrentRoom->PurgeDestroyed();
                WalkEnd();
                break;
            case Do::Go:
                SwitchRoom(s.which);
                WalkSwitch(s.which);
                break;
        }
    }

    // The deferred work on the walked lists: activation (the flag cleared
    // back by depth in deactivated-list order, the flag set to the end of
    // the deactivated list in active-list order), the re-sort (every queued
    // active instance out, then each in again in queue order), the purge.
    void WalkEnd() {
        WalkedRoom& w = walked();
        if (activationQueued) {
            std::vector<int> still;
            for (int which : w.deactivated) {
                if (Of(which).deactivated) still.push_back(which);
                else w.InsertByDepth(which, Of(which).depth);
            }
            const std::vector<WalkedRoom::Entry> before = w.active;
            for (const auto& e : before)
                if (Of(e.which).deactivated) {
                    w.Remove(e.which);
                    still.push_back(e.which);
                }
            w.deactivated = still;
            activationQueued = false;
        }
        for (int which : queued)
            if (!Of(which).deactivated) w.Remove(which);
        for (int which : queued)
            if (!Of(which).deactivated) w.InsertByDepth(which, Of(which).depth);
        queued.clear();
        for (size_t k = 0; k < made.size(); ++k)
            if (made[k].marked) w.Remove(static_cast<int>(k));
    }

    // Leaving: the active keepers go along in list order; a room that is not
    // persistent is gone. Entering: a new room places its instances by depth
    // in record order; then the keepers go in by depth.
    void WalkSwitch(int room) {
        std::vector<int> carried;
        for (const auto& e : walked().active)
            if (Of(e.which).keeper && !Of(e.which).deactivated) carried.push_back(e.which);
        for (int which : carried) walked().Remove(which);
        if (current != 0) rooms[current] = WalkedRoom{};
        current = room;
        if (room == 1) {
            for (int id : {900001, 900002, 900003}) {
                made.push_back({id, 0.0f, false});
                walked().InsertByDepth(static_cast<int>(made.size()) - 1, 0.0f);
            }
        }
        for (int which : carried) walked().InsertByDepth(which, Of(which).depth);
    }

    WalkedRoom& walked() { return rooms[current]; }

    // Ids in list order, the runtime's and the walk's.
    static std::vector<int> Ids(const CInstanceList& list) {
        std::vector<int> ids;
        for (const CInstance* i = list.first; i != nullptr; i = i->next) ids.push_back(i->id);
        return ids;
    }
    std::vector<int> Ids(const std::vector<int>& whiches) {
        std::vector<int> ids;
        for (int which : whiches) ids.push_back(Of(which).id);
        return ids;
    }
    std::vector<int> WalkedActiveIds() {
        std::vector<int> whiches;
        for (const auto& e : walked().active) whiches.push_back(e.which);
        return Ids(whiches);
    }

    std::vector<Made> made;
    std::vector<int> queued;
    bool activationQueued = false;
    WalkedRoom rooms[2];
    int current = 0;
};

TEST_F(RoomDepthOrder, TheActiveListStaysInTheWalksOrderThroughARun) {
    const Step steps[] = {
        // 0..7: head-side instances after others, equal depths, keepers among them.
        Create(0), Create(10), Create(-9050), Keep(0), Keep(5), Create(-9050), Keep(10), Create(0), kEnd,
        // A depth changed twice while queued, an instance made between.
        SetDepth(1, -9050), Create(-9050), SetDepth(0, 10), SetDepth(1, 3), SetDepth(7, 0), kEnd,
        // The only instance of depth 5 gone, then one more of it.
        Destroy(4), kEnd, Create(5), Create(1e9f), Create(-1e9f), kEnd,
        // Out and back by depth, a depth changed while out.
        Deactivate(2), Deactivate(5), Deactivate(3), kEnd, SetDepth(2, 100), Create(100), kEnd, Activate(2),
        Activate(3), kEnd, Create(-9050), kEnd,
        // A NaN depth: last, and every later instance after it.
        SetDepth(6, kNaN), kEnd, Create(1), Create(-9050), kEnd,
        // The keepers to a new room (the NaN one with them), changed there, and back.
        Go(1), SetDepth(3, -20), Create(-1), Keep(-1), kEnd, Go(0), Create(0), Create(-20), Destroy(5), kEnd,
        Activate(5), kEnd,
    };
    StartRoom(0, true);
    for (size_t k = 0; k < std::size(steps); ++k) {
        Apply(steps[k]);
        if (steps[k].what != Do::End && steps[k].what != Do::Go) continue;
        ASSERT_EQ(Ids(CurrentRoom->active), WalkedActiveIds()) << "after step " << k;
        ASSERT_EQ(Ids(CurrentRoom->deactivated), Ids(walked().deactivated)) << "after step " << k;
    }
}

// 100,000 instances marked destroyed while they and 100,000 others wait for
// the depth re-sort: each leaves the queue, which keeps the others in order.
class DepthQueueCost : public RoomDepthOrder {};

TEST_F(DepthQueueCost, APurgeOfHundredThousandWhileTwiceAsManyWaitForTheResort) {
    constexpr int kEach = 100000;
    StartRoom(0, true);
    std::vector<CInstance*> kept;
    for (int k = 0; k < 2 * kEach; ++k) {
        CInstance* i = CurrentRoom->CreateInstanceAtDepth(0.0f, 0.0f, 0, 0);
        DepthChangedQueue_Add(i);
        if (k % 2 == 0) i->MarkDestroyed();
        else kept.push_back(i);
    }
    CurrentRoom->PurgeDestroyed();
    ASSERT_EQ(CurrentRoom->active.count, kEach);
    ASSERT_EQ(DepthChangedQueue.count, kEach);
    for (int k = 0; k < kEach; ++k) ASSERT_EQ(DepthChangedQueue.items[k], kept[static_cast<size_t>(k)]) << k;
}

}  // namespace

}  // namespace test_room_depth_order
