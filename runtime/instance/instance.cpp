/*
 * Keeps an instance's state consistent as it is built, changed, copied and destroyed. Setters
 * return early on an unchanged value where they can; otherwise they store it, recompute what
 * depends on it and end in MarkBoxDirty or MarkMoved, which tell the collision code that the box
 * is stale. Speed is held twice, as direction with length and as horizontal and vertical parts,
 * and each setter rebuilds the other form. Construction, destruction and CopyFrom also keep the
 * object lists, deactivated count and per-slot flags in step.
 */
#include "runtime/instance/instance.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/code.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/pi.h"
#include "runtime/core/run_state.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"

bool CollisionTreeMode = false;
// Raised whenever a box is marked dirty or a deactivated flag is stored, so a changed value means
// earlier collision results may no longer hold.
uint64_t CollisionChanges = 0;
CHash<CInstance*> InstanceIdMap;
// Both flag arrays are indexed by an instance's tableSlot and grown in the constructor.
SlotFlags InstanceUnsettled;
SlotFlags InstanceMarkedBySlot;
int64_t InstanceMarkedCount = 0;
uint64_t InstanceVariablesReplaced = 0;

void SlotFlags::Reserve(int32_t slot, uint8_t fill) {
    if (slot < 0 || static_cast<size_t>(slot) < size) return;
    // Doubles from at least 256 until the slot fits: slot 300 in an empty array gives 512 bytes.
    // Doubling keeps regrowth rare as instances are added.
    size_t grown = size < 256 ? 256 : size;
    while (grown <= static_cast<size_t>(slot)) grown *= 2;
    auto* bytes = static_cast<uint8_t*>(MEM_REALLOC(flags, static_cast<uint32_t>(grown)));
    if (bytes == nullptr) std::abort();
    // Only the new part gets the fill value; flags already in use keep theirs.
    std::memset(bytes + size, fill, grown - size);
    flags = bytes;
    size = grown;
}

namespace {

constexpr int kIdMapBuckets = 512;
// A room of a shared level can hold far more instances than the buckets:
// the id map keeps its key index.
const bool kIdMapIndexed = (InstanceIdMap.KeepIndex(), true);
// Degrees to radians: the single-precision pi carried in double precision.
// The single-precision 0.0001.
constexpr double kSnapTolerance = static_cast<double>(0.0001f);

// Computed in double and rounded once to float; the sine and cosine callers depend on that rounded
// angle.
float ToRadians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0); }

}  // namespace

// ---- links ----

void InstanceLink::PushFront(MovedInstanceList* target) {
    // Already at the front, nothing to do. A link elsewhere, in this list or another, is taken out
    // first, so it is never in two lists at once.
    if (list == target && target->first == this) return;
    Unlink();
    next = target->first;
    prev = nullptr;
    if (target->first != nullptr) target->first->prev = this;
    else target->last = this;
    target->first = this;
    list = target;
}

void InstanceLink::Unlink() {
    // A link in no list is left alone, so the destructor can unlink without asking. A missing
    // neighbour means this link was an end, and the list's own first or last pointer moves
    // instead.
    if (list == nullptr) return;
    if (prev != nullptr) prev->next = next;
    else list->first = next;
    if (next != nullptr) next->prev = prev;
    else list->last = prev;
    Init();
}

// ---- id map ----

void InstanceIdMap_Insert(CInstance* instance) {
    // The buckets are made on the first insert.
    if (InstanceIdMap.buckets == nullptr) InstanceIdMap.Init(kIdMapBuckets);
    InstanceIdMap.Insert(instance->id, instance);
}

void InstanceIdMap_Delete(int id) { InstanceIdMap.Delete(id, HASH_KEEP_VALUE); }

// ---- construction ----

CInstance::CInstance(float px, float py, int instanceId, int objectIndex, bool addToObjectLists) {
    slotCount = InstanceVariableCount;
    slotKind = KIND_UNSET;
    for (int32_t& a : alarm) a = -1;
    // The links must be ready before SetObjectIndex, which marks the box and in tree mode calls
    // the collision upkeep.
    candidateLink.Init();
    boxUpdateLink.Init();
    WithCollectNode_Init(&withNode);
    creationStamp = RunState.passCounter;

    SetObjectIndex(objectIndex, addToObjectLists);
    x = xstart = xprevious = px;
    y = ystart = yprevious = py;
    id = instanceId;

    // The slot must be known before the flag arrays can be sized and written.
    tableSlot = StoreObjectTable_Add(this);
    InstanceUnsettled.Reserve(tableSlot, 1);
    InstanceMarkedBySlot.Reserve(tableSlot, 0);
    Unsettle();
    // Reserve leaves existing bytes untouched, so a slot within the old size is cleared
    // explicitly.
    InstanceMarkedBySlot.Set(tableSlot, 0);
    if (ScriptObjectMode) CInstance_AddBuiltinAccessors(this);
    objectKind = OBJKIND_INSTANCE;
    Memory_NoteHeld(static_cast<int64_t>(sizeof(CInstance)));
}

CInstance::~CInstance() {
    Memory_NoteHeld(-static_cast<int64_t>(sizeof(CInstance)));
    if (physics != nullptr) {
        CPhysicsObject_Delete(physics);
        physics = nullptr;
    }
    // While an object change waits, the old object's lists still hold the instance.
    if (listedObject != nullptr) listedObject->RemoveInstance(this);
    // The indexes, queues and tree are told while the instance is still whole, before its memory
    // goes.
    NearestIndex_Forget(this);
    object = nullptr;
    previousObject = nullptr;
    InstanceLists_Changed();
    InstanceQueue_Drop(&ObjectChangeQueue, this);
    InstanceQueue_Drop(&ActivationQueue, this);
    if (skeleton != nullptr) {
        CSkeletonInstance_Free(skeleton);
        skeleton = nullptr;
    }
    if (CollisionTreeMode) Collision_RemoveInstance(this);
    candidateLink.Unlink();
    boxUpdateLink.Unlink();
    // Takes a deactivated instance out of the running count and the deactivated sets.
    StoreDeactivated(false);
}

// ---- object, image and box ----

void CInstance::MarkBoxDirty() {
    boxDirty = 1;
    ++CollisionChanges;
    if (CollisionTreeMode) Collision_MarkMoved(this);
}

// MarkBoxDirty plus a stamp on the object, which shows that something about one of its instances
// changed.
void CInstance::MarkMoved() {
    MarkBoxDirty();
    if (object != nullptr) ++object->instancesStamp;
}

void CInstance::WriteObjectIndex(int objectIndex) {
    const int oldIndex = object_index;
    // The new index is stored before the queues and the collision code are told; the queues also
    // receive the old one.
    object_index = objectIndex;
    InstanceQueues_ObjectIndexChanged(this, oldIndex);
    Collision_ObjectChanged(this);
}

void CInstance::SetObjectIndex(int objectIndex, bool addToLists) {
    // Leaves the old object's lists first, while listedObject still names them.
    if (listedObject != nullptr) listedObject->RemoveInstance(this);
    // An index of -1 is stored as 0, but the lookup below uses the index as given. When no object
    // is found, the function stops before taking over mask, depth, flags or sprite.
    WriteObjectIndex(objectIndex == -1 ? 0 : objectIndex);
    object = Object_Find(objectIndex);
    InstanceLists_Changed();
    DeactivatedSets_ObjectChanged(this);
    if (object == nullptr) return;
    if (addToLists) object->AddInstance(this);
    mask_index = object->mask;
    depth = static_cast<float>(object->depth);
    solid = (object->flags & OBJECT_FLAG_SOLID) != 0;
    visible.SetWithListChange((object->flags & OBJECT_FLAG_VISIBLE) != 0);
    persistent = (object->flags & OBJECT_FLAG_PERSISTENT) != 0;
    SetSpriteIndex(object->sprite);
    // Needed even after SetSpriteIndex: an unchanged sprite marks only the box there and leaves
    // the object's stamp alone.
    MarkMoved();
}

void CInstance::SetSpriteIndex(int sprite) {
    const bool same = sprite == sprite_index;
    sprite_index = sprite;
    int frames = 0;
    if (sprite >= 0 && Sprite_Exists(sprite)) {
        // SkeletonAnimation creates a state only when there is none, so the old one has to go
        // first. This happens even when the same sprite is set again.
        if (skeleton != nullptr) {
            CSkeletonInstance_Free(skeleton);
            skeleton = nullptr;
        }
        SkeletonAnimation();
        frames = CSprite_GetFrameCount(Sprite_Get(sprite));
    }
    // The frame is kept while its whole part is below the frame count: 3.7 stays with 4 frames and
    // becomes 0 with 3. A missing sprite counts as 0 frames.
    if (std::trunc(static_cast<double>(image_index)) >= frames) image_index = 0.0f;
    if (same)
        MarkBoxDirty();
    else
        MarkMoved();
}

void CInstance::SetMaskIndex(int mask) {
    if (mask == mask_index) return;
    mask_index = mask;
    MarkMoved();
}

void CInstance::SetImageXScale(float value) {
    if (static_cast<double>(value) == static_cast<double>(image_xscale)) return;
    image_xscale = value;
    MarkMoved();
}

void CInstance::SetImageYScale(float value) {
    if (static_cast<double>(value) == static_cast<double>(image_yscale)) return;
    image_yscale = value;
    MarkMoved();
}

void CInstance::SetImageAngle(float value) {
    if (static_cast<double>(value) == static_cast<double>(image_angle)) return;
    image_angle = value;
    MarkMoved();
}

int CInstance::GetImageNumber() {
    // A sprite index that names no sprite gets none.
    CSprite* sprite = sprite_index >= 0 ? Sprite_Get(sprite_index) : nullptr;
    if (sprite == nullptr) return 0;
    // A skeleton sprite's frame count comes from this instance's animation state, which is created
    // here if need be.
    if (CSprite_IsSkeleton(sprite)) {
        CSkeletonInstance* state = SkeletonAnimation();
        return state != nullptr ? CSkeletonInstance_GetFrameCount(state) : 0;
    }
    return CSprite_GetFrameCount(sprite);
}

// Creates the state on first use; the result stays NULL when the sprite is missing or has no
// skeleton. The instance owns the state and frees it in its destructor.
CSkeletonInstance* CInstance::SkeletonAnimation() {
    if (skeleton == nullptr && sprite_index >= 0 && Sprite_Exists(sprite_index)) {
        CSprite* sprite = Sprite_Get(sprite_index);
        if (CSprite_IsSkeleton(sprite)) skeleton = CSkeletonInstance_Create(sprite, this);
    }
    return skeleton;
}

namespace {
int64_t DeactivatedInstances = 0;
}  // namespace

int64_t Instance_DeactivatedCount() { return DeactivatedInstances; }

void CInstance::StoreDeactivated(bool value) {
    // Both tests need the old flag, so it is overwritten only afterwards. A marked instance
    // reports no change of activity.
    if (!marked && (value ? 1 : 0) != deactivated) Instance_ActiveChanged(this, !value);
    // Adds the difference of old and new: +1 on deactivating, -1 on activating, 0 when nothing
    // changes.
    DeactivatedInstances += (value ? 1 : 0) - deactivated;
    deactivated = value ? 1 : 0;
    ++CollisionChanges;
    DeactivatedSets_FlagChanged(this);
}

void CInstance::SetDeactivated(bool value) {
    // Beyond the bare store, which the destructor and CopyFrom use directly, this stamps the
    // object and lets the room's layer reorder the instance.
    StoreDeactivated(value);
    if (object != nullptr) ++object->instancesStamp;
    if (ArchiveHasLayers && onLayer && CurrentRoom != nullptr) Layer_ReorderInstance(CurrentRoom, this);
}

void CInstance::SetPathPosition(float value) {
    if (value < 0.0f) value = 0.0f;
    else if (value > 1.0f) value = 1.0f;
    path_position = value;
}

void CInstance::SetPathPositionPrevious(float value) {
    if (value < 0.0f) value = 0.0f;
    else if (value > 1.0f) value = 1.0f;
    path_positionprevious = value;
}

// ---- motion ----

float Motion_Snap(float v) {
    double r = std::nearbyint(static_cast<double>(v));
    // Removes the small residue of trigonometry: 2.99995 becomes 3, while 2.9998 is left as it is.
    if (std::fabs(static_cast<double>(v) - r) < kSnapTolerance) return static_cast<float>(r);
    return v;
}

void CInstance::SetPosition(float newX, float newY) {
    // An unmoved instance keeps its clean box, which spares a recomputation.
    if (newX == x && newY == y) return;
    x = newX;
    y = newY;
    MarkMoved();
}

void CInstance::SetDirection(float value) {
    float d = value;
    // Whole turns are added or taken away in float steps: -90 becomes 270, and 725 becomes 365,
    // then 5. Exactly 360 passes both loops and is turned into 0 by fmod.
    while (d < 0.0f) {
        float n = d + 360.0f;
        if (n == d) break;  // too large in magnitude for a step to change it
        d = n;
    }
    while (d > 360.0f) {
        float n = d - 360.0f;
        if (n == d) break;
        d = n;
    }
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    direction = d;
    UpdateHVSpeed();
}

void CInstance::SetSpeed(float value) {
    if (value == speed) return;
    speed = value;
    // The direction stays and only the components are rescaled, unlike SetHSpeed and SetVSpeed,
    // which derive both direction and speed anew.
    UpdateHVSpeed();
}

void CInstance::SetHSpeed(float value) {
    if (value == hspeed) return;
    hspeed = value;
    UpdateDirectionSpeed();
}

void CInstance::SetVSpeed(float value) {
    if (value == vspeed) return;
    vspeed = value;
    UpdateDirectionSpeed();
}

void CInstance::AddMotion(float dir, float length) {
    float a = ToRadians(dir);
    float c = static_cast<float>(std::cos(static_cast<double>(a)));
    float s = static_cast<float>(std::sin(static_cast<double>(a)));
    hspeed = static_cast<float>(static_cast<double>(hspeed) + static_cast<double>(c) * length);
    // The vertical part is subtracted because y grows downwards while angles turn anticlockwise:
    // direction 270 with length 1 adds about 1 to vspeed.
    vspeed = static_cast<float>(static_cast<double>(vspeed) - static_cast<double>(s) * length);
    UpdateDirectionSpeed();
}

void CInstance::UpdateHVSpeed() {
    float a = ToRadians(direction);
    float c = static_cast<float>(std::cos(static_cast<double>(a)));
    float s = static_cast<float>(std::sin(static_cast<double>(a)));
    hspeed = static_cast<float>(static_cast<double>(c) * speed);
    vspeed = static_cast<float>(-(static_cast<double>(s) * speed));
    // The cosine of 90 degrees is not exactly 0 in floating point; without the snap an instance
    // heading straight up would drift sideways.
    hspeed = Motion_Snap(hspeed);
    vspeed = Motion_Snap(vspeed);
    MarkMoved();
}

void CInstance::UpdateDirectionSpeed() {
    // Straight up, straight down and standing still get exact angles without atan2; no motion at
    // all gives direction 0.
    if (hspeed == 0.0f) {
        direction = vspeed > 0.0f ? 270.0f : (vspeed < 0.0f ? 90.0f : 0.0f);
    } else {
        float radians = static_cast<float>(std::atan2(static_cast<double>(vspeed), static_cast<double>(hspeed)));
        float d = static_cast<float>(static_cast<double>(radians) * 180.0 / kPi);
        // Flips the sign for the downward y axis and keeps the result from going negative. An
        // hspeed of 3 with vspeed -4 gives about -53.13, so direction 53.13 and speed 5; 1 and 1
        // give 45, so 315.
        direction = d > 0.0f ? 360.0f - d : -d;
    }
    direction = Motion_Snap(direction);
    direction = std::fmod(direction, 360.0f);
    float sum = static_cast<float>(static_cast<double>(vspeed) * vspeed + static_cast<double>(hspeed) * hspeed);
    speed = Motion_Snap(static_cast<float>(std::sqrt(static_cast<double>(sum))));
    MarkMoved();
}

void CInstance::ApplyFrictionGravity() {
    if (friction != 0.0f) {
        // Friction pulls towards zero from either side. A speed of 0.5 with friction 1 gives -0.5,
        // a change of sign, so the instance stops instead of reversing.
        float n = speed > 0.0f ? speed - friction : speed + friction;
        if ((speed > 0.0f && n < 0.0f) || (speed < 0.0f && n > 0.0f)) {
            speed = 0.0f;
            UpdateHVSpeed();
        } else if (speed != 0.0f && n != speed) {
            speed = n;
            UpdateHVSpeed();
        }
    }
    // Gravity is added after friction, so it acts on the already slowed motion.
    if (gravity != 0.0f) AddMotion(gravity_direction, gravity);
}

// ---- copies ----

void CInstance::CopyFrom(const CInstance& source, bool addToObjectLists) {
    // Taken off its old object's lists before the index and object are overwritten; it joins the
    // new object's lists below only on request.
    if (listedObject != nullptr) listedObject->RemoveInstance(this);
    previousObject = nullptr;
    reentered = 0;

    // The id is copied but the id map is not touched, and the instance keeps its own tableSlot.
    // Fields are assigned directly, so derived values such as hspeed arrive as the source had
    // them, not recomputed.
    id = source.id;
    sprite_index = source.sprite_index;
    image_index = source.image_index;
    image_speed = source.image_speed;
    image_xscale = source.image_xscale;
    image_yscale = source.image_yscale;
    image_angle = source.image_angle;
    image_alpha = source.image_alpha;
    image_blend = source.image_blend;
    mask_index = source.mask_index;
    depth = source.depth;
    precise = source.precise;
    x = source.x;
    y = source.y;
    xstart = source.xstart;
    ystart = source.ystart;
    xprevious = source.xprevious;
    yprevious = source.yprevious;
    direction = source.direction;
    speed = source.speed;
    friction = source.friction;
    gravity_direction = source.gravity_direction;
    gravity = source.gravity;
    hspeed = source.hspeed;
    vspeed = source.vspeed;
    boxDirty = source.boxDirty;
    // A copied dirty flag has bypassed MarkBoxDirty, so the tree is told here.
    if (boxDirty && CollisionTreeMode) Collision_MarkMoved(this);
    bbox_left = source.bbox_left;
    bbox_top = source.bbox_top;
    bbox_right = source.bbox_right;
    bbox_bottom = source.bbox_bottom;
    visible = source.visible;
    solid = source.solid;
    persistent = source.persistent;
    WriteObjectIndex(source.object_index);
    object = source.object;
    InstanceLists_Changed();
    if (addToObjectLists && object != nullptr) object->AddInstance(this);
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) alarm[i] = source.alarm[i];

    // The variables: a copy of every value (strings and arrays by reference).
    if (source.properties != nullptr) {
        if (properties == nullptr) properties = new CVariableList();
        properties->CopyFrom(source.properties);
    } else if (properties != nullptr && ScriptObjectMode) {
        properties->Reset();
    }

    // Must precede StoreDeactivated, which reports a change of activity only for an unmarked
    // instance.
    marked = source.marked;
    StoreDeactivated(source.deactivated != 0);
    path_index = source.path_index;
    path_position = source.path_position;
    path_positionprevious = source.path_positionprevious;
    path_speed = source.path_speed;
    path_scale = source.path_scale;
    path_orientation = source.path_orientation;
    path_endaction = source.path_endaction;
    timeline_index = source.timeline_index;
    timelinePrevious = source.timelinePrevious;
    timeline_position = source.timeline_position;
    timeline_speed = source.timeline_speed;
    timeline_running = source.timeline_running;
    timeline_loop = source.timeline_loop;
    creationCode = source.creationCode;
    preCreationCode = source.preCreationCode;
    reservedFlag = source.reservedFlag;
    if (source.skeleton != nullptr) {
        // The copy is bound to this instance and made before the old state is freed.
        CSkeletonInstance* copy = CSkeletonInstance_Copy(source.skeleton, this);
        if (skeleton != nullptr) CSkeletonInstance_Free(skeleton);
        skeleton = copy;
    }
    layer = source.layer;
    // The values were replaced as a whole, so the counter and the nearest index are told once at
    // the end.
    ++InstanceVariablesReplaced;
    NearestIndex_VariablesReplaced(this);
}
