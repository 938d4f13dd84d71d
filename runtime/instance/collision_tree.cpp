// Upkeep of the instance tree: instances enter it when created, re-enter it
// with their new box after they moved, and leave it when deleted; a large
// purge drops it and builds it afresh from the room.
#include <cstddef>
#include <cstdlib>

#include "runtime/core/room_info.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/instance/object.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
MovedInstanceList CollisionBoxUpdates = {nullptr, nullptr,
                                         static_cast<ptrdiff_t>(offsetof(CInstance, boxUpdateLink))};
MovedInstanceList CollisionCandidates = {nullptr, nullptr,
                                         static_cast<ptrdiff_t>(offsetof(CInstance, candidateLink))};
#pragma GCC diagnostic pop

CInstanceTree* InstanceTree = nullptr;
namespace {
// The sprites' version the entries' kinds were last all found at.
uint64_t KindsFoundAt = 0;
}  // namespace
uint32_t InstanceTreeGeneration = 0;
int32_t CollisionPassNumber = 0;
CollisionPairArray CollisionFoundPairs = {0, 0, nullptr};

namespace {

void NewTree() {
    delete InstanceTree;
    InstanceTree = new CInstanceTree(INSTANCE_TREE_NODES_PER_BLOCK);
    KindsFoundAt = Sprite_CollisionVersion();
    ++CollisionChanges;
    ++InstanceTreeGeneration;
    if (InstanceTreeGeneration == 0) ++InstanceTreeGeneration;
}

bool InTree(const CInstance* instance) {
    return InstanceTree != nullptr && instance->treeEntry.generation == InstanceTreeGeneration;
}

// Removes the instance's entry through its leaf handle, whatever its box is
// now and however many boxes coincide with it.
void Leave(CInstance* instance) {
    FrameGuard_Count(1 + InstanceTree->Height());
    InstanceTree->Remove(instance);
    ++CollisionChanges;
    instance->treeEntry.generation = 0;
}

void Normalise(const CollisionBox& box, int min[2], int max[2]) {
    min[0] = box.left < box.right ? box.left : box.right;
    max[0] = box.left < box.right ? box.right : box.left;
    min[1] = box.top < box.bottom ? box.top : box.bottom;
    max[1] = box.top < box.bottom ? box.bottom : box.top;
}

void Enter(CInstance* instance) {
    int min[2], max[2];
    Collision_NormalisedBox(instance, min, max);
    instance->treeEntry = {InstanceTreeGeneration, {min[0], min[1]}, {max[0], max[1]}, Collision_CanMeet(instance)};
    FrameGuard_Count(1 + InstanceTree->Height());
    InstanceTree->Insert(min, max, instance);
    ++CollisionChanges;
}

}  // namespace

void Collision_NormalisedBox(const CInstance* instance, int min[2], int max[2]) {
    Normalise({instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom}, min, max);
}

bool Collision_IsTreeMember(const CInstance* instance) {
    return CollisionTreeMode && !instance->marked && !instance->deactivated && instance->object != nullptr &&
           (instance->object->flags & OBJECT_FLAG_COLLISIONS) != 0;
}

// The old box is where the entry was made unless the box changed without the
// tree (a skeleton's box, a box computed for a place query); the entry keeps
// its own box, so it is removed by that.
void Collision_UpdateInTree(CInstance* instance, const CollisionBox&) {
    if (!Collision_IsTreeMember(instance)) return;
    if (InstanceTree == nullptr) NewTree();
    if (InTree(instance)) {
        // A place query moves the caller and back: an entry that already has the box stays where
        // it is, so the tree keeps its shape and the order in which searches find candidates.
        int min[2], max[2];
        Collision_NormalisedBox(instance, min, max);
        const auto& e = instance->treeEntry;
        if (e.min[0] == min[0] && e.min[1] == min[1] && e.max[0] == max[0] && e.max[1] == max[1]) {
            const bool meets = Collision_CanMeet(instance);
            if (meets != e.meets) {
                instance->treeEntry.meets = meets;
                InstanceTree->KindsChanged(instance);
                ++CollisionChanges;
            }
            return;
        }
        // Without an entry the removal would find nothing, even with retry.
        Leave(instance);
    }
    Enter(instance);
}

void Collision_AddInstance(CInstance* instance) {
    if (!CollisionTreeMode) return;
    if (InstanceTree == nullptr) NewTree();
    instance->ComputeBoundingBox(true);
    Collision_LinkCandidate(instance);
}

void Collision_RemoveInstance(CInstance* instance) {
    if (!CollisionTreeMode) return;
    if (InTree(instance)) Leave(instance);
    instance->treeEntry.generation = 0;
    instance->candidateLink.Unlink();
    instance->boxUpdateLink.Unlink();
}

bool Collision_CanMeet(const CInstance* instance) {
    if (instance->skeleton != nullptr) return true;
    CSprite* mask = Collision_MaskSprite(instance);
    if (!Collision_MaskHasFrames(mask)) return false;
    return !(CSprite_IsPrecise(mask) && CSprite_AllMasksEmpty(mask));
}

void Collision_FreshenKinds() {
    if (InstanceTree == nullptr || KindsFoundAt == Sprite_CollisionVersion()) return;
    InstanceTree->ForEachItem([](CInstance* instance) {
        FrameGuard_Count(1);
        instance->treeEntry.meets = Collision_CanMeet(instance);
    });
    InstanceTree->RecountAll();
    KindsFoundAt = Sprite_CollisionVersion();
}

void Collision_ObjectChanged(CInstance* instance) {
    if (InTree(instance)) InstanceTree->KindsChanged(instance);
}

void Collision_MarkMoved(CInstance* instance) {
    if (!CollisionTreeMode) return;
    instance->boxUpdateLink.PushFront(&CollisionBoxUpdates);
    Collision_LinkCandidate(instance);
}

void Collision_LinkCandidate(CInstance* instance) {
    if (!CollisionTreeMode) return;
    instance->candidateLink.PushFront(&CollisionCandidates);
}

void Collision_UpdateBoxes() {
    while (CollisionBoxUpdates.first != nullptr) {
        InstanceLink* link = CollisionBoxUpdates.first;
        CInstance* instance = CollisionBoxUpdates.InstanceOf(link);
        link->Unlink();
        if (!instance->marked && !instance->deactivated) instance->ComputeBoundingBox(true);
    }
}

void Collision_DeleteTree() {
    ++CollisionChanges;
    delete InstanceTree;
    InstanceTree = nullptr;
}

void Collision_GiveBack() {
    if (InstanceTree != nullptr && InstanceTree->Empty() && InstanceTree->MadeNodeCount() > 1) Collision_DeleteTree();
}

void Collision_RebuildTree(CRoom* room) {
    NewTree();
    if (room == nullptr) return;
    for (CInstance* instance = RoomInfos->activeList(room)->first; instance != nullptr; instance = instance->next) {
        if (!Collision_IsTreeMember(instance)) continue;
        if (instance->boxDirty) instance->ComputeBoundingBox(true);
        else Enter(instance);
    }
}

void Collision_FreeAll() {
    Collision_DeleteTree();
    while (CollisionBoxUpdates.first != nullptr) CollisionBoxUpdates.first->Unlink();
    while (CollisionCandidates.first != nullptr) CollisionCandidates.first->Unlink();
    std::free(CollisionFoundPairs.items);
    CollisionFoundPairs = {0, 0, nullptr};
    CollisionPassNumber = 0;
}
