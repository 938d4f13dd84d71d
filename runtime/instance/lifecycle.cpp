#include "runtime/instance/lifecycle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/allocator.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/run_state.h"
#include "runtime/instance/commands.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/instance/object.h"

namespace {

void ReportWithNumber(const char* message, int n) { Error_ReportRuntime(Message_WithNumber(message, n), false); }

bool ObjectExistsForCreate(int objectIndex) {
    if (ObjectMap_Find(objectIndex) != nullptr) return true;
    ReportWithNumber("Creating instance for non-existing object: ", objectIndex);
    return false;
}

CInstance* Created(CInstance* instance) {
    if (instance != nullptr) Instance_RunCreateEvents(instance);
    return instance;
}

// Create events running now (nested creations).
int CreateDepth = 0;
MemoryCeilingReport Refusals;

// The object with the most own instances: walked once, at a first refusal.
void NoteLargest(MemoryCeilingReport* report) {
    for (int i = 0; i < ObjectCount; ++i) {
        const CObjectZD* object = ObjectMap_Find(i);
        if (object != nullptr && object->instances.count > report->largestCount) {
            report->largestObject = i;
            report->largestCount = object->instances.count;
        }
    }
}

void ShowPhysicsMessage(const char* format, const char* objectName) {
    char text[512];
    std::snprintf(text, sizeof(text), format, objectName != nullptr ? objectName : "");
    Error_ShowMessage(text, false);
}

// Destroys the instance's body in the room's world and frees it.
void DropPhysicsBody(CInstance* instance, CRoom* room) {
    if (instance->physics == nullptr) return;
    CPhysicsWorld* world = room != nullptr ? CRoom_GetPhysicsWorld(room) : nullptr;
    if (world != nullptr) CPhysicsWorld_DestroyBody(world, instance->physics);
    CPhysicsObject_Delete(instance->physics);
    instance->physics = nullptr;
}

}  // namespace

// ---- the memory ceiling ----

int64_t MemoryCeiling = MEMORY_CEILING_DEFAULT;
int MemoryCeilingExempt = 0;

namespace {

int64_t HeldFloor = 0;
int FloorStepEnds = 0;

// The first refusal or making past the ceiling of the report fills it in.
void NoteFirst(MemoryGrowth kind, int64_t held, int refusedObject) {
    if (Refusals.refusals + Refusals.made > 0) return;
    Refusals.held = held;
    Refusals.ceiling = MemoryCeiling;
    Refusals.step = RunState.frameCounter;
    Refusals.grew = static_cast<int>(kind);
    Refusals.refusedObject = refusedObject;
    NoteLargest(&Refusals);
}

// A reading the count does not follow whole: the C heap in use, and the
// resident memory (the driver's scene memory, freed at each flush, stays
// resident). Its part beside the count when the ceiling was set, and that
// part with what the guard answered since; what it may drift past the count
// before the guard notes it. A costly reading is taken every `steps` steps,
// or sooner once the count moved by `moved` since the last one.
struct OutsideReading {
    int64_t (*read)();
    MemoryGrowth grew;
    int64_t slack;
    int steps;
    int64_t moved;
    int64_t anchor = 0;
    int64_t uncounted = 0;
    bool anchored = false;
    int unread = 0;
    int64_t heldRead = 0;
    // Set by a ceiling, while anchored or resting.
    bool set = false;

    void Set(int64_t held) {
        const int64_t now = read();
        anchored = now >= 0;
        anchor = uncounted = now - held;
        unread = 0;
        heldRead = held;
        set = anchored;
    }
    // Resting: its part beside the count as it is now, never below the one
    // the ceiling was set with. (A ceiling set meanwhile took it itself.)
    void TakeAnew(int64_t held) {
        if (!set || anchored) return;
        const int64_t now = read();
        if (now < 0) return;
        if (now - held > anchor) anchor = now - held;
        uncounted = anchor;
        anchored = true;
        unread = 0;
        heldRead = held;
    }
    void Check(int64_t held) {
        if (!anchored) return;
        if (++unread < steps && std::llabs(held - heldRead) < moved) return;
        unread = 0;
        heldRead = held;
        const int64_t now = read();
        if (now < 0) return;
        // Back under the ceiling: what was answered is answered no more.
        if (now - anchor <= MemoryCeiling) {
            uncounted = anchor;
            return;
        }
        if (now - uncounted <= MemoryCeiling + slack) return;
        NoteFirst(grew, now - uncounted, -1);
        ++Refusals.made;
        // Answered: the reading as it is now is forgiven, and only growth past
        // the slack again is noted.
        uncounted = now - MemoryCeiling;
    }
};
// mallinfo2 walks the heap's free lists: 0.6 to 2 ms with tens of thousands
// of instances, and near a millisecond a step in every room after a level of
// thousands of heads left its heap in pieces. The resident reading is one
// small read of /proc and catches fast growth every step.
OutsideReading HeapReading{&Allocator_BytesInUse, MemoryGrowth::Heap, int64_t{8} << 20, 30, int64_t{4} << 20};
OutsideReading ResidentReading{&Allocator_ResidentBytes, MemoryGrowth::Resident, int64_t{1} << 20, 1, 0};

}  // namespace

void MemoryCeiling_Set(int64_t bytes) {
    MemoryCeiling = bytes;
    HeapReading.Set(Memory_Held());
    ResidentReading.Set(Memory_Held());
}

void MemoryCeiling_RestResident() { ResidentReading.anchored = false; }

void MemoryCeiling_TakeResidentAnew() { ResidentReading.TakeAnew(Memory_Held()); }

void MemoryCeiling_SetFloor(int64_t bytes) {
    HeldFloor = bytes;
    FloorStepEnds = bytes > 0 ? 2 : 0;
}

int64_t MemoryCeiling_Held() {
    const int64_t held = Memory_Held();
    return HeldFloor > held ? HeldFloor : held;
}

bool MemoryCeiling_Refuses(int objectIndex) {
    if (MemoryCeiling_Held() <= MemoryCeiling || MemoryCeilingExempt > 0) return false;
    if (CreateDepth > 0) {
        // The parts of an instance under way are made.
        MemoryCeiling_NoteMaking(MemoryGrowth::Instances);
        return false;
    }
    NoteFirst(MemoryGrowth::Instances, MemoryCeiling_Held(), objectIndex);
    if (Refusals.refusals++ == 0) Refusals.refusedObject = objectIndex;
    return true;
}

void MemoryCeiling_NoteMaking(MemoryGrowth kind) {
    if (MemoryCeiling_Held() <= MemoryCeiling || MemoryCeilingExempt > 0) return;
    NoteFirst(kind, MemoryCeiling_Held(), -1);
    ++Refusals.made;
}

void MemoryCeiling_CheckHeap() {
    if (FloorStepEnds > 0 && --FloorStepEnds == 0) HeldFloor = 0;
    if (MemoryCeilingExempt > 0) return;
    const int64_t held = Memory_Held();
    HeapReading.Check(held);
    ResidentReading.Check(held);
}

bool MemoryCeiling_CheckResident() {
    if (MemoryCeilingExempt > 0) return false;
    const int64_t made = Refusals.made;
    ResidentReading.Check(Memory_Held());
    return Refusals.made > made;
}

bool MemoryCeiling_CheckResidentAtGrowth() {
    if (Memory_Held() - ResidentReading.heldRead < MEMORY_RESIDENT_GROWTH_READ) return false;
    return MemoryCeiling_CheckResident();
}

void (*const MemoryMakingNote)(MemoryGrowth kind) = &MemoryCeiling_NoteMaking;
bool (*const MemoryResidentCheck)() = &MemoryCeiling_CheckResident;
bool (*const MemoryResidentGrowthCheck)() = &MemoryCeiling_CheckResidentAtGrowth;

MemoryCeilingReport MemoryCeiling_Take() {
    const MemoryCeilingReport taken = Refusals;
    Refusals = MemoryCeilingReport{};
    return taken;
}

bool MemoryCeiling_Refused() { return Refusals.refusals + Refusals.made > 0; }

// ---- creation ----

void Instance_RunCreateEvents(CInstance* instance) {
    // Also when a frame cut ends the events early.
    struct Done {
        CInstance* instance;
        Done(CInstance* i) : instance(i) { ++CreateDepth; }
        ~Done() {
            --CreateDepth;
            instance->createDone = 1;
        }
    } done(instance);
    PerformEvent_Instance(instance, instance, EV_PRE_CREATE, 0);
    PerformEvent_Instance(instance, instance, EV_CREATE, 0);
}

CInstance* Command_InstanceCreate(int objectIndex, float x, float y) {
    if (!ObjectExistsForCreate(objectIndex) || CurrentRoom == nullptr || MemoryCeiling_Refuses(objectIndex)) return nullptr;
    return Created(CRoom_CreateInstance(CurrentRoom, x, y, objectIndex));
}

CInstance* Command_InstanceCreateDepth(int objectIndex, float x, float y, int depth) {
    if (!ObjectExistsForCreate(objectIndex) || CurrentRoom == nullptr || MemoryCeiling_Refuses(objectIndex)) return nullptr;
    return Created(CRoom_CreateInstanceAtDepth(CurrentRoom, x, y, depth, objectIndex));
}

CInstance* Command_InstanceCreateLayer(int objectIndex, float x, float y, int layerId) {
    if (!ObjectExistsForCreate(objectIndex) || CurrentRoom == nullptr || MemoryCeiling_Refuses(objectIndex)) return nullptr;
    CRoomLayer* layer = Layer_FindById(CurrentRoom, layerId);
    if (layer == nullptr) {
        DebugConsole->Output("Specified layer does not exist");
        return nullptr;
    }
    return Created(CRoom_CreateInstanceOnLayer(CurrentRoom, x, y, layer, objectIndex));
}

CInstance* Command_InstanceCreateLayerByName(int objectIndex, float x, float y, const char* layerName) {
    if (!ObjectExistsForCreate(objectIndex) || CurrentRoom == nullptr || MemoryCeiling_Refuses(objectIndex)) return nullptr;
    CRoomLayer* layer = Layer_FindByName(CurrentRoom, layerName);
    if (layer == nullptr) {
        Error_Runtime("instance_create_layer :: specified layer \"%s\" does not exist", layerName != nullptr ? layerName : "");
        return nullptr;
    }
    return Created(CRoom_CreateInstanceOnLayer(CurrentRoom, x, y, layer, objectIndex));
}

// ---- destruction ----

void CInstance::RunDestroyEvents() {
    if (destroyEventsDone) return;
    destroyEventsDone = 1;
    // Marked also when a frame cut ends the events early.
    struct Mark {
        CInstance* instance;
        ~Mark() { instance->MarkDestroyed(); }
    } mark{this};
    PerformEvent_Instance(this, this, EV_DESTROY, 0);
    PerformEvent_Instance(this, this, EV_CLEAN_UP, 0);
}

void CInstance::MarkDestroyed() {
    marked = 1;
    if (object != nullptr) ++object->instancesStamp;
    ++CollisionChanges;
    ++DestroyedCount;
}

void Instance_DeleteAll() {
    if (InstanceIdMap.buckets != nullptr) {
        for (int b = 0; b <= InstanceIdMap.mask; ++b) {
            while (InstanceIdMap.buckets[b].first != nullptr) {
                CInstance* instance = InstanceIdMap.buckets[b].first->value;
                InstanceIdMap.Delete(InstanceIdMap.buckets[b].first->key, HASH_KEEP_VALUE);
                delete instance;
            }
        }
    }
    InstanceIdMap.Clear(HASH_DELETE_VALUE);
}

// The instance class's shutdown, after every instance went: the id map gives
// back its buckets; the next instance made sets the map up again. The memory
// ceiling starts over at its default with no refusal waiting.
void ObjectClass_Shutdown() {
    InstanceIdMap.Destroy(HASH_KEEP_VALUE);
    MemoryCeiling = MEMORY_CEILING_DEFAULT;
    Refusals = MemoryCeilingReport{};
    CreateDepth = 0;
    HeapReading.anchored = HeapReading.set = false;
    ResidentReading.anchored = ResidentReading.set = false;
    MemoryCeiling_SetFloor(0);
}

// ---- object change ----

void Instance_Change(CInstance* instance, int newObject, bool withEvents) {
    if (ObjectMap_Find(newObject) == nullptr) {
        ReportWithNumber("Asking to change into non-existing object: ", newObject);
        return;
    }
    if (newObject == instance->object_index) return;
    MemoryCeiling_NoteMaking(MemoryGrowth::Instances);
    if (withEvents && !instance->destroyEventsDone) {
        PerformEvent_Instance(instance, instance, EV_DESTROY, 0);
        PerformEvent_Instance(instance, instance, EV_CLEAN_UP, 0);
    }
    instance->ChangeObject(newObject);
    if (withEvents) {
        PerformEvent_Instance(instance, instance, EV_PRE_CREATE, 0);
        PerformEvent_Instance(instance, instance, EV_CREATE, 0);
    }
}

void CInstance::ChangeObject(int newObject) {
    InstanceQueue_AddUnique(&ObjectChangeQueue, this);
    if (previousObject == nullptr) previousObject = object;
    // The old object's `with` no longer finds what it found, though the
    // instance stays in its lists until the relink.
    if (object != nullptr) ++object->instancesStamp;
    ++CollisionChanges;
    WriteObjectIndex(newObject);
    object = ObjectMap_Find(newObject);
    InstanceLists_Changed();
    DeactivatedSets_ObjectChanged(this);
    if (object == nullptr) return;
    mask_index = object->mask;
    if (!ArchiveHasLayers) depth = static_cast<float>(object->depth);
    solid = (object->flags & OBJECT_FLAG_SOLID) != 0;
    visible = (object->flags & OBJECT_FLAG_VISIBLE) != 0;
    persistent = (object->flags & OBJECT_FLAG_PERSISTENT) != 0;
    SetSpriteIndex(object->sprite);
    if (!ArchiveHasLayers) DepthChangedQueue_Add(this);
    DropPhysicsBody(this, CurrentRoom);
    if (object->usesPhysics) CreatePhysicsBody(CurrentRoom);
    MarkMoved();
}

void CInstance::RelinkAfterObjectChange() {
    previousObject = nullptr;
    // The list the instance lies in decides, not its flag: only the current
    // room's active list is listed under objects (a pending deactivation
    // unlists it when applied, a pending activation lists it), and the
    // instance stays in whatever list it lies in. Without a room the flag
    // decides.
    CInstanceList* list = Room_CurrentActiveList();
    const bool listed = list != nullptr ? roomList == list : !deactivated;
    if (!listed) {
        if (listedObject != nullptr) listedObject->RemoveInstance(this);
        return;
    }
    if (object != nullptr)
        object->AddInstance(this);
    else if (listedObject != nullptr)
        listedObject->RemoveInstance(this);
    if (list == nullptr) return;
    InstanceList_Remove(list, this);
    InstanceList_InsertByDepth(list, this);
}

void ObjectChangeQueue_Apply() {
    // Relinking never queues; the count is read once per item all the same.
    for (int i = 0; i < ObjectChangeQueue.count; ++i) ObjectChangeQueue.items[i]->RelinkAfterObjectChange();
    InstanceQueue_Clear(&ObjectChangeQueue);
}

void ObjectChangeQueue_ApplyIn(const CInstanceList* active, const CInstanceList* deactivated) {
    const CInstanceList* lists[2] = {active, deactivated};
    InstanceQueue_DropIf(
        &ObjectChangeQueue,
        [](CInstance* instance, const void* context) {
            const auto* in = static_cast<const CInstanceList* const*>(context);
            if (instance->roomList != in[0] && instance->roomList != in[1]) return false;
            instance->RelinkAfterObjectChange();
            return true;
        },
        lists);
}

// ---- physics bodies ----

void CInstance::CreatePhysicsBody(CRoom* room) {
    if (object == nullptr || !object->usesPhysics) return;
    if (sprite_index < 0 || !Sprite_Exists(sprite_index)) return;
    CPhysicsWorld* world = room != nullptr ? CRoom_GetPhysicsWorld(room) : nullptr;
    if (world == nullptr) return;

    float scale = CPhysicsWorld_GetPixelToMetreScale(world);
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    if (object->shape == PHYSICS_SHAPE_CIRCLE) {
        if (object->pointCount < 2) {
            // No centre and radius point: no body.
            ShowPhysicsMessage("Corrupt shape data for %s\n", object->name);
            PhysicsFixture_Delete(fixture);
            return;
        }
        float s = image_xscale;
        if (std::fabs(static_cast<double>(image_xscale) - static_cast<double>(image_yscale)) >= 0.0001) {
            ShowPhysicsMessage("Image scale for physics object using circle collision should not vary across axes: %s\n",
                               object->name);
            s = 1.0f;
        }
        offsetX = -object->points[0] * s;
        offsetY = -object->points[1] * s;
        CPhysicsFixture_SetCircleShape(fixture, object->points[2] * scale * s);
    } else {
        bool mirrored = image_xscale * image_yscale < 0.0f;
        for (int i = 0; i < object->pointCount; ++i) {
            int p = mirrored ? object->pointCount - 1 - i : i;
            CPhysicsFixture_AddPoint(fixture, object->points[p * 2] * scale * image_xscale,
                                     object->points[p * 2 + 1] * scale * image_yscale);
        }
    }
    PhysicsFixtureFields fields;
    fields.linearDamping = object->linearDamping;
    fields.angularDamping = object->angularDamping;
    fields.sensor = object->sensor != 0;
    fields.group = static_cast<int16_t>(object->group);
    fields.density = object->density;
    fields.restitution = object->restitution;
    fields.friction = object->friction;
    fields.awake = object->awake != 0;
    fields.kinematic = object->kinematic != 0;
    CPhysicsFixture_SetFields(fixture, &fields);
    CPhysicsWorld_BindFixture(world, fixture, this, offsetX, offsetY);
    PhysicsFixture_Delete(fixture);
}

void CInstance::RecreatePhysicsBody(CRoom* room) {
    DropPhysicsBody(this, room);
    if (object != nullptr && object->usesPhysics) CreatePhysicsBody(room);
}
