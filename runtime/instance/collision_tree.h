// The instance tree of the tree collision mode and its upkeep: the R-tree of
// instance bounding boxes, the lists of instances whose box must be re-entered
// and of instances the next collision pass searches with, and the pairs one
// pass finds.
#pragma once

#include <cstdint>

#include "runtime/core/work_count.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_world.h"
#include "runtime/instance/rtree.h"

class CRoom;
class CSprite;

// An entry's kind: its object index modulo 255, or 255 for an instance no
// precise test can meet (Collision_CanMeet false).
constexpr int COLLISION_MEETS_NOTHING = 255;
inline int Collision_KindOf(int objectIndex) { return static_cast<int>(static_cast<uint32_t>(objectIndex) % 255u); }

// Where the tree keeps an instance's leaf handle and its kind, and where a
// search's work goes: to the frame guard, counted (the search's callers check).
struct InstanceTreeSlot {
    static void*& Leaf(CInstance* instance) { return instance->treeLeaf; }
    static void Work(int64_t branches) { FrameGuard_Count(1 + branches / WORK_TREE_BRANCHES); }
    static RTreeKinds Kinds(const CInstance* instance) {
        return RTreeKinds::Of(instance->treeEntry.meets ? Collision_KindOf(instance->object_index)
                                                        : COLLISION_MEETS_NOTHING);
    }
};
using CInstanceTree = RTree<CInstance*, int, float, 6, 2, InstanceTreeSlot>;
constexpr int INSTANCE_TREE_NODES_PER_BLOCK = 1024;

// NULL until the first instance is entered in tree mode.
extern CInstanceTree* InstanceTree;
// Raised each time a tree is made; an instance whose treeEntry.generation equals
// it has an entry in the current tree.
extern uint32_t InstanceTreeGeneration;
extern MovedInstanceList CollisionBoxUpdates;
extern MovedInstanceList CollisionCandidates;
extern int32_t CollisionPassNumber;

struct CollisionPair {
    CInstance* first;
    CInstance* second;
};
// The pairs found by the searches of one tree pass; grown to twice the larger
// of the old capacity and 32.
struct CollisionPairArray {
    int count;
    int capacity;
    CollisionPair* items;
};
extern CollisionPairArray CollisionFoundPairs;

// The rounding of boxes: truncation in tree mode unless boxes keep the
// classic rounding, else to the nearest integer (ties to even).
int32_t Collision_RoundBox(double v);
// Nearest integer, ties to even.
int32_t Collision_Round(double v);
// Truncation toward zero.
int32_t Collision_Trunc(double v);

// The instance's collision mask sprite (mask_index when set, else
// sprite_index), NULL when there is none.
CSprite* Collision_MaskSprite(const CInstance* instance);
// The mask exists and has frames.
bool Collision_MaskHasFrames(CSprite* mask);
// Whether the two instances' bounding boxes meet, as they stand: the first
// test of CollidesWith, before the masks.
bool Collision_BoxesMeet(const CInstance* a, const CInstance* b);
// Box freshness: the skeleton's box when it has one, else the box
// recomputed (re-entering the tree) when dirty.
void Collision_FreshenBox(CInstance* instance);
// The instance's box as recomputing it now would make it, ordered as the tree
// keeps it, with nothing recomputed; false for an instance with a skeleton
// (whose box is posed by event code).
bool Collision_BoxNow(const CInstance* instance, int min[2], int max[2]);

// An instance whose box goes into the tree: tree mode, neither destroyed nor
// deactivated, its object's collisions enabled.
bool Collision_IsTreeMember(const CInstance* instance);
void Collision_UpdateInTree(CInstance* instance, const CollisionBox& oldBox);
void Collision_LinkCandidate(CInstance* instance);
// Recomputes and re-enters every box waiting on CollisionBoxUpdates.
void Collision_UpdateBoxes();
// The tree's search box of an instance: its box with min and max ordered.
void Collision_NormalisedBox(const CInstance* instance, int min[2], int max[2]);

// Drops the tree, empties both lists and frees the pair array (shutdown and
// tests).
void Collision_FreeAll();
// A large purge drops the instance tree and rebuilds it once afterwards from
// the room's active instances.
void Collision_DeleteTree();
void Collision_RebuildTree(CRoom* room);
// Between rooms: a tree left empty goes with the node blocks it grew; the
// next room's first member makes a new one.
void Collision_GiveBack();
// The collision events of the step.
void Collision_Pass();

// The collision tree's upkeep (tree mode only; callers test CollisionTreeMode).
void Collision_MarkMoved(CInstance* instance);
void Collision_AddInstance(CInstance* instance);
void Collision_RemoveInstance(CInstance* instance);
// The instance's object index changed: its entry's kind follows.
void Collision_ObjectChanged(CInstance* instance);
// Whether CollidesWith(other, true) could hold for some other instance
// without a skeleton: false when the instance has no skeleton and its mask
// has no frames, or is precise and built with no solid pixel.
bool Collision_CanMeet(const CInstance* instance);
// Before a search that passes over the entries no precise test can meet:
// after a change to any sprite's masks, every entry's kind is found again.
void Collision_FreshenKinds();
