// A running copy of a game object: the built-in state the engine reads and
// writes (position, motion, image, box, alarms, path and timeline state,
// flags, list links) on top of the variable store that holds the game's own
// instance variables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/core/hashmap.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/object_base.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/nearest_index.h"

class CObjectZD;
class CCode;
class CRoom;
class CPhysicsObject;
class CSkeletonInstance;

constexpr int INSTANCE_ALARM_COUNT = 12;
// Instance ids start here; smaller target numbers are object indices.
constexpr int INSTANCE_ID_BASE = 100000;
// Object flag bits copied into an instance.
constexpr uint32_t OBJECT_FLAG_SOLID = 1u << 0;
constexpr uint32_t OBJECT_FLAG_VISIBLE = 1u << 1;
constexpr uint32_t OBJECT_FLAG_PERSISTENT = 1u << 2;
// objectKind of a store that is an instance.
constexpr int32_t OBJKIND_INSTANCE = 1;

struct MovedInstanceList;
struct NearestRefs;

// A link of an intrusive list of instances (the collision upkeep lists);
// unlinked it points at itself and has no list.
struct InstanceLink {
    InstanceLink* next;
    InstanceLink* prev;
    MovedInstanceList* list;

    void Init() {
        next = this;
        prev = this;
        list = nullptr;
    }
    bool IsLinked() const { return list != nullptr; }
    // Moves the link to the front of the list (leaving any list it is in).
    void PushFront(MovedInstanceList* target);
    void Unlink();
};

// Head of such a list: first and last links (NULL when empty) and where the
// link lies inside an instance.
struct MovedInstanceList {
    InstanceLink* first;
    InstanceLink* last;
    ptrdiff_t offset;

    CInstance* InstanceOf(InstanceLink* link) const {
        return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(link) - offset);
    }
};

// The fields the run loop's per-step walks read (previous position, animation,
// motion, path and timeline): a write marks the instance as one the walks
// must visit again. A field reads as its value; it is not copied out of its
// instance, so every write reaches the instance it belongs to.
enum class StepFieldId {
    X, Y, XPrevious, YPrevious, HSpeed, VSpeed, Friction, Gravity, PathIndex, PathPosition,
    PathPositionPrevious, SpriteIndex, ImageIndex, ImageSpeed, TimelineRunning
};

template <class T, StepFieldId Field>
class StepField {
public:
    constexpr StepField(T value) : value_(value) {}
    StepField(const StepField&) = delete;
    StepField& operator=(const StepField& other) { return *this = other.value_; }
    // Storing the bits the field holds changes nothing.
    StepField& operator=(T value) {
        if (std::memcmp(&value, &value_, sizeof(T)) == 0) return *this;
        value_ = value;
        Unsettle();
        return *this;
    }
    operator T() const { return value_; }
    StepField& operator+=(T v) { return *this = static_cast<T>(value_ + v); }
    StepField& operator-=(T v) { return *this = static_cast<T>(value_ - v); }
    StepField& operator*=(T v) { return *this = static_cast<T>(value_ * v); }
    StepField& operator/=(T v) { return *this = static_cast<T>(value_ / v); }
    StepField& operator++() { return *this = static_cast<T>(value_ + 1); }
    StepField& operator--() { return *this = static_cast<T>(value_ - 1); }
    T value() const { return value_; }

private:
    inline void Unsettle();
    T value_;
};

// A byte per variable-store table slot, for the instance that holds it.
struct SlotFlags {
    uint8_t* flags = nullptr;
    size_t size = 0;
    // Whether the byte of a slot is set; a slot outside the bytes answers true.
    bool At(int32_t slot) const { return slot < 0 || static_cast<size_t>(slot) >= size || flags[slot] != 0; }
    void Set(int32_t slot, uint8_t value) {
        if (slot >= 0 && static_cast<size_t>(slot) < size) flags[slot] = value;
    }
    // Makes room for the slot; new bytes take fill.
    void Reserve(int32_t slot, uint8_t fill);
    void Fill(uint8_t value) {
        if (size > 0) std::memset(flags, value, size);
    }
};
// 1 while the instance may have work in the per-step walks (a new instance,
// or one written since the motion pass last found it at rest).
extern SlotFlags InstanceUnsettled;
// 1 while the instance holds the destroyed mark.
extern SlotFlags InstanceMarkedBySlot;

// How many instances in existence hold the destroyed mark.
extern int64_t InstanceMarkedCount;

// Grows each time every variable of an instance is replaced at once (a copy
// of another instance, a load): what follows single writes reads them again.
extern uint64_t InstanceVariablesReplaced;

// The instance became active (neither destroyed nor deactivated) or stopped
// being so: the counts of the objects it is listed under follow.
void Instance_ActiveChanged(CInstance* instance, bool active);

// The destroyed mark, with InstanceMarkedCount and the instance's byte in
// InstanceMarkedBySlot kept by every write and by the instance's end.
class MarkedFlag {
public:
    MarkedFlag() = default;
    MarkedFlag(const MarkedFlag&) = delete;
    ~MarkedFlag() { *this = 0; }
    MarkedFlag& operator=(const MarkedFlag& other) { return *this = other.value_; }
    MarkedFlag& operator=(uint8_t value) {
        if ((value != 0) != (value_ != 0)) {
            InstanceMarkedCount += value != 0 ? 1 : -1;
            Shadow(value != 0);
        }
        value_ = value;
        return *this;
    }
    operator uint8_t() const { return value_; }

private:
    inline void Shadow(bool marked);
    uint8_t value_ = 0;
};

class CInstance : public TKObjectBase {
public:
    // A new instance of the object at (x, y) with the object's defaults; it
    // joins the object's instance lists when asked. Rooms, the id map, layers
    // and the collision structures are the caller's business.
    CInstance(float x, float y, int id, int objectIndex, bool addToObjectLists);
    ~CInstance() override;
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    // Flags.
    uint8_t boxDirty = 1;
    VisibleFlag visible;
    uint8_t solid = 0;
    uint8_t persistent = 0;
    MarkedFlag marked;
    // Written only through SetDeactivated and StoreDeactivated, which keep
    // Instance_DeactivatedCount.
    uint8_t deactivated = 0;
    uint8_t destroyEventsDone = 0;
    uint8_t reentered = 0;
    uint8_t createDone = 0;
    uint8_t outsideRoom = 0;
    // Mouse enter and leave: bits 0-1 the last test (1 inside, 2 outside),
    // bits 2-3 what changed.
    uint8_t mouseEnterState = 2;
    StepField<uint8_t, StepFieldId::TimelineRunning> timeline_running = 0;

    // What the passes over every instance read, together: the room's
    // depth-ordered instance list and the object beside the flags, then
    // position, motion, path and image.
    CInstance* next = nullptr;
    CInstance* prev = nullptr;
    CObjectZD* object = nullptr;
    StepField<float, StepFieldId::X> x = 0.0f;
    StepField<float, StepFieldId::Y> y = 0.0f;
    StepField<float, StepFieldId::XPrevious> xprevious = 0.0f;
    StepField<float, StepFieldId::YPrevious> yprevious = 0.0f;
    StepField<float, StepFieldId::HSpeed> hspeed = 0.0f;
    StepField<float, StepFieldId::VSpeed> vspeed = 0.0f;
    StepField<float, StepFieldId::Friction> friction = 0.0f;
    StepField<float, StepFieldId::Gravity> gravity = 0.0f;
    StepField<int32_t, StepFieldId::PathIndex> path_index = -1;
    StepField<float, StepFieldId::PathPosition> path_position = 0.0f;
    StepField<float, StepFieldId::PathPositionPrevious> path_positionprevious = 0.0f;
    StepField<int32_t, StepFieldId::SpriteIndex> sprite_index = -1;
    StepField<float, StepFieldId::ImageIndex> image_index = 0.0f;
    StepField<float, StepFieldId::ImageSpeed> image_speed = 1.0f;

    float xstart = 0.0f, ystart = 0.0f;
    // The event pass counter when the instance was made; a pass skips the
    // instances made after it started.
    uint64_t creationStamp = 0;

    int32_t id = 0;
    int32_t object_index = 0;
    CPhysicsObject* physics = nullptr;
    CSkeletonInstance* skeleton = nullptr;

    float image_xscale = 1.0f;
    float image_yscale = 1.0f;
    float image_angle = 0.0f;
    float image_alpha = 1.0f;
    uint32_t image_blend = 0xFFFFFF;
    int32_t mask_index = -1;
    uint8_t precise = 0;

    float direction = 0.0f;
    float speed = 0.0f;
    float gravity_direction = 270.0f;

    int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
    int32_t alarm[INSTANCE_ALARM_COUNT];

    float path_speed = 0.0f;
    float path_scale = 1.0f;
    float path_orientation = 0.0f;
    int32_t path_endaction = 0;
    float pathOriginX = 0.0f, pathOriginY = 0.0f;

    int32_t timeline_index = -1;
    float timelinePrevious = 0.0f;
    float timeline_position = 0.0f;
    float timeline_speed = 1.0f;
    uint8_t timeline_loop = 0;
    uint8_t reservedFlag = 0;   // saved, loaded and copied; nothing reads it

    CCode* creationCode = nullptr;     // run after create when a room makes the instance
    CCode* preCreationCode = nullptr;  // run after pre-create
    // While an object change waits to be applied: the object whose lists
    // still hold the instance.
    CObjectZD* previousObject = nullptr;
    // The object whose own instance list holds the instance (its parents'
    // inherited lists hold it with it); null when no object list does.
    CObjectZD* listedObject = nullptr;
    // The object list nodes that hold the instance, so leaving a list needs
    // no search (listings beyond the table fall back to a search).
    static constexpr int LIST_NODE_SLOTS = 8;
    struct ListNodeRef {
        void* list;
        void* node;
    };
    ListNodeRef listNodes[LIST_NODE_SLOTS];
    int32_t listNodeCount = 0;
    // The order number of the instance's latest listing in its objects' lists
    // (every list holds its instances in ascending order of it).
    uint64_t listedOrder = 0;
    // Its entries in the nearest-instance indices.
    NearestRefs* nearestRefs = nullptr;
    // The object whose set of deactivated instances holds it (-1: none), and where.
    int32_t flaggedObject = -1;
    uint32_t flaggedPlace = 0;
    // Its entries in ObjectChangeQueue and ActivationQueue.
    int32_t changeEntries = 0;
    int32_t activationEntries = 0;
    // The room list that holds it, when it was linked there, and whether it
    // went in by depth with a NaN sorted depth.
    void* roomList = nullptr;
    uint64_t roomListSeq = 0;
    uint8_t nanLinked = 0;

    int32_t layer = -1;
    uint8_t onLayer = 0;

    float depth = 0.0f;
    float sortedDepth = 0.0f;

    int32_t collisionStamp = -1;
    // The instance's entry in the instance tree: the tree's generation (0 for
    // none) and the box it was entered with, so that upkeep finds the entry
    // without searching the whole tree.
    struct TreeEntry {
        uint32_t generation;
        int32_t min[2];
        int32_t max[2];
        // Whether a precise test could meet the instance, as the tree counts it.
        bool meets;
    } treeEntry = {0, {0, 0}, {0, 0}, true};
    // The instance tree's leaf that holds the entry, kept by the tree while
    // treeEntry.generation names the current tree: upkeep removes the entry
    // through it without searching.
    void* treeLeaf = nullptr;
    InstanceLink candidateLink;
    InstanceLink boxUpdateLink;
    WithCollectNode withNode;

    // Variable slot n of the instance (created unset when missing).
    RValue* GetVarSlot(int slot) { return TKObjectBase::GetSlot(this, slot); }

    // Object, image and box.
    void SetObjectIndex(int objectIndex, bool addToLists);
    // Writes object_index; the queues' lists and the collision tree's kinds follow.
    void WriteObjectIndex(int objectIndex);
    void SetSpriteIndex(int sprite);
    void SetMaskIndex(int mask);
    void SetImageXScale(float value);
    void SetImageYScale(float value);
    void SetImageAngle(float value);
    int GetImageNumber();
    // The skeleton state, made on first use for a skeleton sprite.
    CSkeletonInstance* SkeletonAnimation();
    void SetDeactivated(bool value);
    // The flag alone: no stamp, no layer order.
    void StoreDeactivated(bool value);
    int GetAlarm(int n) const { return n >= 0 && n < INSTANCE_ALARM_COUNT ? alarm[n] : -1; }
    void SetAlarm(int n, int value) {
        if (n >= 0 && n < INSTANCE_ALARM_COUNT) alarm[n] = value;
    }
    void SetPathPosition(float value);
    void SetPathPositionPrevious(float value);
    void SetPathSpeed(float value) { path_speed = value; }

    // Motion: the polar and Cartesian velocities kept consistent.
    void SetPosition(float newX, float newY);
    void SetDirection(float value);
    void SetSpeed(float value);
    void SetHSpeed(float value);
    void SetVSpeed(float value);
    void AddMotion(float dir, float length);
    void UpdateHVSpeed();
    void UpdateDirectionSpeed();
    void ApplyFrictionGravity();
    // Box dirty and, in tree mode, queued for the collision upkeep.
    void MarkBoxDirty();
    // The same, and counted in the object's instances stamp.
    void MarkMoved();

    // Lifecycle.
    void RunDestroyEvents();
    // Marked for the next purge: counted, and its object's stamp moved.
    void MarkDestroyed();
    void ChangeObject(int newObject);
    void RelinkAfterObjectChange();
    void CopyFrom(const CInstance& source, bool addToObjectLists);
    void CreatePhysicsBody(CRoom* room);
    void RecreatePhysicsBody(CRoom* room);

    // Game save record.
    void WriteSave(IBuffer* buffer);
    // False (after a runtime error) when the record is cut short or holds a
    // count that cannot fit in the data left.
    bool ReadSave(IBuffer* buffer, bool addToObjectLists);

    // Bounding box, collision tests and path following (collision and motion).
    void ComputeBoundingBox(bool updateTree);
    bool CollisionPoint(float px, float py, bool precise);
    bool CollisionRectangle(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionEllipse(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionLine(float x1, float y1, float x2, float y2, bool precise);
    bool CollidesWith(CInstance* other, bool precise);
    bool CollisionSkeleton(CInstance* other, bool precise);
    void StartPath(int path, float pathSpeed, float scale, float orientation, bool relative, int endAction);
    bool FollowPath();

    // The per-step walks visit the instance again / may pass it by.
    void Unsettle() { InstanceUnsettled.Set(tableSlot, 1); }
    void Settle() { InstanceUnsettled.Set(tableSlot, 0); }
    bool Unsettled() const { return InstanceUnsettled.At(tableSlot); }
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t StepFieldOffset(StepFieldId f) {
    switch (f) {
        case StepFieldId::X: return offsetof(CInstance, x);
        case StepFieldId::Y: return offsetof(CInstance, y);
        case StepFieldId::XPrevious: return offsetof(CInstance, xprevious);
        case StepFieldId::YPrevious: return offsetof(CInstance, yprevious);
        case StepFieldId::HSpeed: return offsetof(CInstance, hspeed);
        case StepFieldId::VSpeed: return offsetof(CInstance, vspeed);
        case StepFieldId::Friction: return offsetof(CInstance, friction);
        case StepFieldId::Gravity: return offsetof(CInstance, gravity);
        case StepFieldId::PathIndex: return offsetof(CInstance, path_index);
        case StepFieldId::PathPosition: return offsetof(CInstance, path_position);
        case StepFieldId::PathPositionPrevious: return offsetof(CInstance, path_positionprevious);
        case StepFieldId::SpriteIndex: return offsetof(CInstance, sprite_index);
        case StepFieldId::ImageIndex: return offsetof(CInstance, image_index);
        case StepFieldId::ImageSpeed: return offsetof(CInstance, image_speed);
        case StepFieldId::TimelineRunning: return offsetof(CInstance, timeline_running);
    }
    return 0;
}
#pragma GCC diagnostic pop

void MarkedFlag::Shadow(bool marked) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t offset = offsetof(CInstance, marked);
#pragma GCC diagnostic pop
    const auto* owner = reinterpret_cast<const CInstance*>(reinterpret_cast<const char*>(this) - offset);
    InstanceMarkedBySlot.Set(owner->tableSlot, marked ? 1 : 0);
    if (!owner->deactivated) Instance_ActiveChanged(const_cast<CInstance*>(owner), !marked);
}

template <class T, StepFieldId Field>
void StepField<T, Field>::Unsettle() {
    CInstance* owner = reinterpret_cast<CInstance*>(reinterpret_cast<char*>(this) - StepFieldOffset(Field));
    owner->Unsettle();
    if constexpr (Field == StepFieldId::X || Field == StepFieldId::Y)
        if (owner->nearestRefs != nullptr) NearestIndex_Moved(owner);
}

template <bool Forward, class Visit>
void InstanceOrder::VisitAll(const CInstanceList* of, Visit&& visit) const {
    if (of == nullptr) return;
    // Only an address is formed from what the array holds: once a list has
    // changed it may name instances that are gone, and a visit may change it.
    auto askAhead = [this](size_t k) {
        const size_t n = items.size();
        if (k + kPrefetch < n) __builtin_prefetch(&items[Forward ? k + kPrefetch : n - 1 - k - kPrefetch]->prev);
    };
    CInstance* instance = Forward ? of->first : of->last;
    size_t k = 0;
    if (Current(of)) {
        const uint64_t version = InstanceListsVersion;
        const size_t n = items.size();
        instance = nullptr;
        while (k < n) {
            askAhead(k);
            CInstance* item = items[Forward ? k : n - 1 - k];
            CInstance* next = Forward ? item->next : item->prev;
            visit(item);
            ++k;
            if (InstanceListsVersion != version) {
                instance = next;
                break;
            }
        }
    }
    for (; instance != nullptr; ++k) {
        askAhead(k);
        CInstance* next = Forward ? instance->next : instance->prev;
        visit(instance);
        instance = next;
    }
}

template <class Visit>
void InstanceOrder::VisitUnsettled(const CInstanceList* of, Visit&& visit) const {
    if (of == nullptr) return;
    CInstance* instance = of->first;
    if (Current(of)) {
        const uint64_t version = InstanceListsVersion;
        const size_t n = items.size();
        instance = nullptr;
        for (size_t k = 0; k < n; ++k) {
            if (!InstanceUnsettled.At(slots[k])) continue;
            CInstance* item = items[k];
            CInstance* next = item->next;
            visit(item);
            if (InstanceListsVersion != version) {
                instance = next;
                break;
            }
        }
    }
    while (instance != nullptr) {
        CInstance* next = instance->next;
        if (instance->Unsettled()) visit(instance);
        instance = next;
    }
}

// Snaps v to the nearest integer (ties to even) when it lies within the
// single-precision 0.0001 of it.
float Motion_Snap(float v);

// The map from instance id to instance: 512 buckets, never resized, no
// duplicate check (a lookup takes the first element with the id).
extern CHash<CInstance*> InstanceIdMap;
void InstanceIdMap_Insert(CInstance* instance);
// Removes the first element with the id (the instance is not deleted).
void InstanceIdMap_Delete(int id);

// How many instances in existence have the deactivated flag set, wherever
// they are kept: 0 means no instance anywhere waits to be activated.
int64_t Instance_DeactivatedCount();

// Shutdown: deletes every instance of the id map and empties it.
void Instance_DeleteAll();

// The tree collision mode (an option read with the archive; fixed for the run).
extern bool CollisionTreeMode;
// Grows with every change that can alter what a place query finds or the
// order it finds it in: a box marked for recomputing, an entry made or
// removed in the instance tree (or the tree made or dropped), an instance
// listed or unlisted under an object, deactivated, activated, destroyed or
// changed into another object.
extern uint64_t CollisionChanges;
