// The questions that replaced walks of every ledge or entity with a place
// query each leave the collision tree as the walk left it: the walk's tests
// recompute the boxes waiting to be recomputed, one after another, and the
// order in which boxes re-enter the tree shapes it. Each scene of a random
// table is made twice from one seed, its tree built afresh, boxes set
// waiting, and asked once by the walk and once by the question; every
// entry's leaf and place must then be the same.
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "combat_scene_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"
#include "instance_access.h"
#include "runtime/core/run_state.h"
#include "runtime/graphics/room.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/instance.h"

namespace test_walk_trees {

namespace {

using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

template <class F>
void As(CInstance* self, F&& body) {
    drassel::InGame g(self);
    body();
}

// The tree in its order: each entry by its place among the scene's
// instances (or, made by their events, by its object), its box as entered,
// and its leaf by the order leaves are first met.
std::string TreeOf(const std::vector<CInstance*>& scene) {
    std::unordered_map<const CInstance*, size_t> place;
    for (size_t k = 0; k < scene.size(); ++k) place[scene[k]] = k;
    std::unordered_map<const void*, int> leaves;
    std::string out;
    InstanceTree->ForEachItem([&](CInstance* i) {
        const auto leaf = leaves.emplace(i->treeLeaf, static_cast<int>(leaves.size())).first->second;
        const auto& e = i->treeEntry;
        const auto at = place.find(i);
        out += (at != place.end() ? "#" + std::to_string(at->second) : "o" + std::to_string(i->object_index)) + "@" +
               std::to_string(leaf) + ":" + std::to_string(e.min[0]) + "," + std::to_string(e.min[1]) + "," +
               std::to_string(e.max[0]) + "," + std::to_string(e.max[1]) + " ";
    });
    return out;
}

class WalkTrees : public drassel::CombatScene {
protected:
    struct Scene {
        std::unordered_set<double> before;  // the ids of the room's instances before it
        CInstance* fighter = nullptr;
        CInstance* block = nullptr;
        std::vector<CInstance*> all;
        // Where an instance was made among the scene's (-1: not of it).
        int IndexOf(const Value& id) const {
            for (size_t k = 0; k < all.size(); ++k)
                if (Id(all[k]) == id.real()) return static_cast<int>(k);
            return -1;
        }
    };

    // Fighters, ledges of both kinds, balls and a push block, some about the
    // fighter and some far, the tree built afresh from the room, then boxes
    // of all kinds set waiting.
    Scene Make(uint32_t seed) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
        Scene s;
        for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) s.before.insert(Id(i));
        const double fx = 600, fy = 300;
        auto place = [&](int object, bool nearby) {
            const double x = nearby ? fx - 40 + pick(80) : 2000 + pick(3000);
            const double y = nearby ? fy - 40 + pick(80) : 2000 + pick(3000);
            CInstance* i = CombatScene::Make(object, x, y);
            s.all.push_back(i);
            return i;
        };
        s.fighter = place(obj::obj_hmnPlayer, true);
        const int counts[] = {0, 1, 2, 3, 12, 60};
        const int near = pick(3);
        for (const int ledge : {obj::obj_ledgeR, obj::obj_ledgeL}) {
            const int count = counts[pick(6)];
            for (int k = 0; k < count; ++k) place(ledge, near == 2 && pick(4) == 0);
        }
        for (int k = 0, balls = counts[pick(6)]; k < balls; ++k) place(obj::obj_itemBall, near != 0 && pick(3) == 0);
        for (int k = 0, fighters = pick(6); k < fighters; ++k) place(obj::obj_cpuPlayer, pick(2) == 0);
        s.block = place(obj::obj_pushBlock, near != 0);
        Collision_UpdateBoxes();
        Collision_RebuildTree(CurrentRoom);
        // Boxes waiting: moved a few pixels, ledges more often (the fighter
        // too, at times).
        std::vector<CInstance*> ledges;
        for (CInstance* i : s.all)
            if (i->object_index == obj::obj_ledgeR || i->object_index == obj::obj_ledgeL) ledges.push_back(i);
        for (int k = 0, moved = pick(12); k < moved; ++k) {
            const std::vector<CInstance*>& from = !ledges.empty() && pick(2) == 0 ? ledges : s.all;
            CInstance* i = from[static_cast<size_t>(pick(static_cast<int>(from.size())))];
            As(anchor_, [&] { kit::of(Value(Id(i)))[var::x] += 1 + pick(3); });
        }
        if (pick(2) == 0) As(anchor_, [&] { kit::of(Value(Id(s.fighter)))[var::y] += 1; });
        return s;
    }
    // Every instance made since the scene began, by it or by its instances'
    // events (and by their destroy events).
    void Drop(const Scene& s) {
        As(anchor_, [] { bi::instance_activate_all(); });
        for (int round = 0; round < 4; ++round) {
            std::vector<Value> made;
            for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next)
                if (!i->marked && !s.before.count(Id(i))) made.push_back(Value(Id(i)));
            if (made.empty()) break;
            As(anchor_, [&] {
                for (const Value& id : made)
                    for ([[maybe_unused]] CInstance* i : kit::with(id)) bi::instance_destroy();
            });
        }
        Clear();
    }
};

// The fighter's ledge check against the walk over every ledge of each kind,
// each asked place_meeting with the fighter up to the first that meets it.
TEST_F(WalkTrees, ALedgeCheckLeavesTheTreeAsTheWalkDid) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::string trees[2];
        int answers[2];
        for (int asked = 0; asked < 2; ++asked) {
            const Scene s = Make(seed);
            Value found = -4;
            As(s.fighter, [&] {
                if (asked == 1) {
                    found = game::scr_ledge_check();
                    return;
                }
                const Value f = kit::self[var::id].get();
                for (const int ledge : {obj::obj_ledgeR, obj::obj_ledgeL})
                    for ([[maybe_unused]] CInstance* i : kit::with(ledge))
                        if (found.real() == -4 && truthy(bi::place_meeting(kit::self[var::x], kit::self[var::y], f)))
                            found = kit::self[var::id].get();
            });
            trees[asked] = TreeOf(s.all);
            answers[asked] = s.IndexOf(found);
            Drop(s);
        }
        EXPECT_EQ(answers[1], answers[0]);
        EXPECT_EQ(trees[1], trees[0]);
        if (HasFailure()) return;
    }
}

// A block's question for the entities near it (the push block's shove, a
// fighter's push, which passes over the pusher) against the walk over every
// entity, each asked place_meeting with the block.
TEST_F(WalkTrees, TheEntitiesNearABlockLeaveTheTreeAsTheWalkDid) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const bool pushing = seed % 2 == 0;
        std::string trees[2];
        std::vector<int> met[2];
        for (int asked = 0; asked < 2; ++asked) {
            const Scene s = Make(seed);
            const Value block = Value(Id(s.block)), pusher = pushing ? Value(Id(s.fighter)) : Value(-4);
            As(s.block, [&] {
                auto test = [&] {
                    if (kit::self[var::id] == pusher) return;
                    if (truthy(bi::place_meeting(kit::self[var::x], kit::self[var::y], block)))
                        met[asked].push_back(s.IndexOf(kit::self[var::id].get()));
                };
                if (asked == 0) {
                    for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_parentEntity)) test();
                    return;
                }
                for (const Value& e : kit::with_near_as_walked(obj::obj_parentEntity, block, 1, pusher))
                    for ([[maybe_unused]] CInstance* i : kit::with(e)) test();
            });
            trees[asked] = TreeOf(s.all);
            Drop(s);
        }
        EXPECT_EQ(met[1], met[0]);
        EXPECT_EQ(trees[1], trees[0]);
        if (HasFailure()) return;
    }
}

}  // namespace

}  // namespace test_walk_trees
