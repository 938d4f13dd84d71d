// The collision-event pass of one step: every touching pair of instances whose
// objects have a collision event gets it, solid ones moved back out of each
// other. The classic mode walks the object pairs' instances; the tree mode
// searches the instance tree with the boxes of the instances that moved.
#include <cstdlib>
#include <new>

#include "runtime/core/frame_guard.h"
#include "runtime/core/run_state.h"
#include "runtime/core/seams.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_lists.h"

namespace {

void MoveBack(CInstance* i) {
    i->SetPosition(i->xprevious, i->yprevious);
    i->SetPathPosition(i->path_positionprevious);
}

void RedoMotion(CInstance* i) {
    i->SetPosition(static_cast<float>(static_cast<double>(i->x) + i->hspeed),
                   static_cast<float>(static_cast<double>(i->y) + i->vspeed));
}

// Steps 2 to 6 of a colliding pair: solids back, the two events, and for a
// solid pair the motion redone and undone again when they still touch.
void RunPairEvents(CInstance* i1, CInstance* i2) {
    if (i1->solid || i2->solid) {
        MoveBack(i1);
        MoveBack(i2);
    }
    PerformEvent_Instance(i1, i2, EV_COLLISION, i2->object_index);
    PerformEvent_Instance(i2, i1, EV_COLLISION, i1->object_index);
    if (!i1->solid && !i2->solid) return;
    // Without a path FollowPath does nothing.
    if (i1->path_index >= 0) i1->FollowPath();
    if (i2->path_index >= 0) i2->FollowPath();
    RedoMotion(i1);
    RedoMotion(i2);
    if (i1->CollidesWith(i2, true)) {
        MoveBack(i1);
        MoveBack(i2);
    }
}

bool Skipped(const CInstance* i, uint64_t start) { return i->marked || i->deactivated || i->creationStamp > start; }

void ClassicPass() {
    for (int p = 0; p < CollisionPairs.count; ++p) {
        const CollisionPairItem& item = CollisionPairs.items[p];
        CObjectZD* a = ObjectMap_Find(item.first);
        CObjectZD* b = ObjectMap_Find(item.second);
        if (a == nullptr || b == nullptr || a->instances.count == 0) continue;
        const uint64_t start = RunState.passCounter;
        Run_AdvancePass();
        for (auto* n1 = a->instances.first; n1 != nullptr; n1 = n1->next) {
            CInstance* i1 = n1->item;
            if (FrameGuard_Stopping()) return;
            if (Skipped(i1, start)) continue;
            for (auto* n2 = b->instances.first; n2 != nullptr; n2 = n2->next) {
                CInstance* i2 = n2->item;
                if (Skipped(i1, start) || Skipped(i2, start)) continue;
                if (!i1->CollidesWith(i2, true)) continue;
                RunPairEvents(i1, i2);
            }
        }
    }
}

bool WantsCollision(const CInstance* self, const CInstance* other) {
    return self->object != nullptr && self->object->FindEvent(EV_COLLISION, other->object_index) != nullptr;
}

void AddPair(CInstance* first, CInstance* second) {
    CollisionPairArray& pairs = CollisionFoundPairs;
    if (pairs.count == pairs.capacity) {
        const int capacity = 2 * (pairs.capacity > 32 ? pairs.capacity : 32);
        auto* items = static_cast<CollisionPair*>(std::realloc(pairs.items, sizeof(CollisionPair) * capacity));
        if (items == nullptr) throw std::bad_alloc();
        pairs.items = items;
        pairs.capacity = capacity;
    }
    pairs.items[pairs.count++] = {first, second};
}

bool Collision_SearchCallback(CInstance* found, void* context) {
    auto* searching = static_cast<CInstance*>(context);
    if (found == searching) return true;
    if (!WantsCollision(searching, found) && !WantsCollision(found, searching)) return true;
    if (found->collisionStamp == CollisionPassNumber) return true;
    AddPair(searching, found);
    return true;
}

void Collision_HandlePair(CInstance* first, CInstance* second) {
    if (!first->CollidesWith(second, true) || first->deactivated || second->deactivated) return;
    Collision_LinkCandidate(second);
    RunPairEvents(first, second);
}

// Instances with an animated precise mask: searched again in the next step.
struct SetAside {
    CInstance** items = nullptr;
    int count = 0;
    int capacity = 0;
    void Add(CInstance* i) {
        if (count == capacity) {
            capacity = capacity < 32 ? 32 : capacity * 2;
            auto* grown = static_cast<CInstance**>(std::realloc(items, sizeof(CInstance*) * capacity));
            if (grown == nullptr) throw std::bad_alloc();
            items = grown;
        }
        items[count++] = i;
    }
};
SetAside g_setAside;

void TreePass() {
    CollisionFoundPairs.count = 0;
    if (InstanceTree != nullptr) {
        Collision_UpdateBoxes();
        g_setAside.count = 0;
        // Past the frame guard's rule the candidates left wait for the next pass.
        while (CollisionCandidates.first != nullptr && !FrameGuard_Stopping()) {
            InstanceLink* link = CollisionCandidates.first;
            CInstance* instance = CollisionCandidates.InstanceOf(link);
            if (instance->marked || instance->deactivated) {
                link->Unlink();
                continue;
            }
            // An instance no collision event applies to finds no pair.
            const CObjectZD* object = instance->object;
            if (object == nullptr || object != ObjectMap_Find(instance->object_index) || !object->CollidesWithNothing()) {
                int min[2], max[2];
                Collision_NormalisedBox(instance, min, max);
                InstanceTree->Search(min, max, Collision_SearchCallback, instance);
            }
            link->Unlink();
            if (instance->precise) {
                CSprite* mask = Collision_MaskSprite(instance);
                if (mask != nullptr && CSprite_GetFrameCount(mask) >= 2) g_setAside.Add(instance);
            }
            instance->collisionStamp = CollisionPassNumber;
        }
        ++CollisionPassNumber;
        for (int i = 0; i < g_setAside.count; ++i) Collision_LinkCandidate(g_setAside.items[i]);
        g_setAside.count = 0;
    }
    for (int i = 0; i < CollisionFoundPairs.count; ++i) {
        const CollisionPair pair = CollisionFoundPairs.items[i];
        Collision_HandlePair(pair.first, pair.second);
    }
}

}  // namespace

void Collision_Pass() {
    const bool profile = ProfilerActive;
    if (profile) CoreHost->profilerPush(6, 0);
    if (CollisionTreeMode) TreePass();
    else ClassicPass();
    if (profile) CoreHost->profilerPop();
}
