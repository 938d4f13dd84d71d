/*
 * Turns room templates into running rooms and keeps the live instances of a room in step with the
 * structures that point at them. CopyFrom is the bridge: it empties the target, copies settings
 * and layers, then builds instances and tiles from the source's records. Each instance may be
 * known to the active or deactivated list, the id map, a layer, the depth queue and the collision
 * tree, so creation and removal here go through a fixed order of steps. Destroying and
 * deactivating work by flags: PurgeDestroyed and ApplyActivation later act on them and move or
 * delete the instances.
 */
#include "runtime/graphics/room.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unordered_set>

#include "runtime/core/code.h"
#include "runtime/core/strings.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/core/game_header.h"
#include "runtime/graphics/room_instances.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/room_physics_services.h"
#include "runtime/graphics/room_table.h"
#include "runtime/core/run_state.h"

// ---- record lists ----

namespace {

// Builds header, pointer array and records in one zeroed block, so a single free releases
// everything. A negative count is taken as 0, and NULL comes back when the block would be too
// large for the allocator's 32-bit size.
template <typename R>
RoomRecordList<R>* ListCreate(int32_t count, bool filled) {
    if (count < 0) count = 0;
    // The sum is done in 64 bits so that a huge count cannot wrap round before the size test. With
    // 8-byte pointers, three instance records need 16 + 3 * (8 + 40) = 160 bytes.
    const uint64_t bytes = sizeof(RoomRecordList<R>) + uint64_t(count) * (sizeof(R*) + sizeof(R));
    if (bytes > 0xFFFFFFF0u) return nullptr;
    auto* list = static_cast<RoomRecordList<R>*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(bytes)));
    list->count = count;
    list->items = reinterpret_cast<R**>(list + 1);
    R* records = reinterpret_cast<R*>(list->items + count);
    // Record space is reserved even when the slots stay NULL; ListCopy relies on this to point
    // slots at it afterwards.
    for (int32_t i = 0; i < count; ++i) list->items[i] = filled ? &records[i] : nullptr;
    return list;
}

// A copy with room for extra more records at the end (filled, zeroed).
template <typename R>
RoomRecordList<R>* ListCopy(const RoomRecordList<R>* source, int32_t extra) {
    // A NULL source counts as an empty list, so the result is a list of extra records and not
    // NULL.
    const int32_t count = source != nullptr ? source->count : 0;
    RoomRecordList<R>* list = ListCreate<R>(count + extra, false);
    if (list == nullptr) return nullptr;
    R* records = reinterpret_cast<R*>(list->items + list->count);
    // Slot i always uses record i, and empty slots are skipped, not closed up, so indices agree
    // with the source. The structs are copied by value, which leaves no pointer into the source's
    // block.
    for (int32_t i = 0; i < count; ++i) {
        if (source->items[i] == nullptr) continue;
        records[i] = *source->items[i];
        list->items[i] = &records[i];
    }
    // With two source records and one extra, slot 2 is pointed at the third record, still zero
    // from the allocation.
    for (int32_t i = count; i < list->count; ++i) list->items[i] = &records[i];
    return list;
}

// A float truncated toward zero into the i32 range (NaN gives 0).
int32_t TruncI32(double v) {
    // Only NaN differs from itself. This and the two range tests must come before the cast, which
    // is undefined for values that do not fit: -3.7 gives -3, while 1e12 gives INT32_MAX.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

char* CopyText(const char* text) { return text != nullptr ? String_Copy(text) : nullptr; }

// Removes exactly this instance from the id map (the map may hold several
// instances of one id for a moment while persistent ones are carried over).
void IdMapRemove(CInstance* instance) { InstanceIdMap.DeleteValue(instance->id, instance); }

// Takes the instances of `gone` out of the depth queue, the others kept in
// their order: one pass, however many go.
void DropFromDepthQueue(const std::unordered_set<const CInstance*>& gone) {
    // Compacts in place: out never passes i, so no entry is overwritten before it is read. For a
    // queue of a, b, c with b gone, c moves to index 1 and the count becomes 2.
    if (gone.empty()) return;
    int out = 0;
    for (int i = 0; i < DepthChangedQueue.count; ++i)
        if (gone.count(DepthChangedQueue.items[i]) == 0) DepthChangedQueue.items[out++] = DepthChangedQueue.items[i];
    DepthChangedQueue.count = out;
}

// Before a list is emptied: its instances leave the depth queue.
void DropListFromDepthQueue(const CInstanceList& list) {
    // With nothing queued there is no need to walk the list and build the set.
    if (DepthChangedQueue.count == 0) return;
    std::unordered_set<const CInstance*> gone;
    for (const CInstance* i = list.first; i != nullptr; i = i->next) gone.insert(i);
    DropFromDepthQueue(gone);
}

}  // namespace

// The templates above are local to this file; these functions are how other code reaches them for
// the two record types.
RoomInstanceList* RoomInstanceList_Create(int32_t count, bool filled) {
    return ListCreate<RoomInstanceRecord>(count, filled);
}
RoomTileList* RoomTileList_Create(int32_t count, bool filled) { return ListCreate<RoomTileRecord>(count, filled); }
// Copying NULL gives an empty list here, not NULL; NULL means that the allocation was refused.
RoomInstanceList* RoomInstanceList_Copy(const RoomInstanceList* source) { return ListCopy(source, 0); }
RoomTileList* RoomTileList_Copy(const RoomTileList* source) { return ListCopy(source, 0); }

// ---- construction and reset ----

CRoom::CRoom() {
    // The backgrounds and views must exist before Clear runs, since it writes through every one of
    // these pointers. Placement new gives the raw memory its default member values.
    for (CRoomBackground*& b : backgrounds) b = new (MEM_ALLOC(sizeof(CRoomBackground))) CRoomBackground();
    for (CRoomView*& v : views) v = new (MEM_ALLOC(sizeof(CRoomView))) CRoomView();
    layers.deletionMode = 1;
    deactivatedDeletionMode = INSTANCE_DISPOSE_DELETE;
    Clear();
}

// The pointers are reset because Clear and the record functions would otherwise free or read the
// old blocks again.
void CRoom::FreeRecordLists() {
    RoomRecordList_Free(instanceRecords);
    RoomRecordList_Free(tileRecords);
    instanceRecords = nullptr;
    tileRecords = nullptr;
}

// Serves both the constructor and CopyFrom, so it has to work on a room that holds nothing yet as
// well as on a full one.
void CRoom::Clear() {
    record = nullptr;
    hasRecord = false;
    recordNamesTiles = false;
    recordVersion = 0;
    FreeRecordLists();
    MEM_FREE(caption);
    caption = nullptr;
    MEM_FREE(creationCodeText);
    creationCodeText = nullptr;
    width = 640;
    height = 480;
    speed = 30;
    persistent = 0;
    colour = 0xC0C0C0;
    showColour = 1;
    physicsWorldFlag = 0;
    viewsEnabled = 0;
    clearViewBackground = 0;
    clearDisplayBuffer = 0;
    for (CRoomBackground* b : backgrounds) *b = CRoomBackground();
    for (CRoomView* v : views) {
        // The camera goes first, because resetting the view overwrites the only id this room has
        // for it.
        if (ArchiveHasLayers && v->cameraId != -1) CCameraManager_DeleteCamera(v->cameraId);
        *v = CRoomView();
    }
    // Instances are cleared before the layers, so that each can still be taken off its layer while
    // that layer exists.
    ClearActiveList();
    ClearDeactivatedList();
    MEM_FREE(creationIds);
    creationIds = nullptr;
    creationIdCount = 0;
    MEM_FREE(tiles);
    tiles = nullptr;
    tileCount = 0;
    tileCapacity = 0;
    lastTileIndex = -1;
    // A room without layers or maps, such as one under construction, skips the layer code
    // altogether.
    if (layers.count > 0 || layers.first != nullptr || layers.maps != nullptr) Room_ClearLayers(this);
}

// The old name is freed before the new text is copied, so text must not point into the room's
// current name.
void CRoom::SetName(const char* text) {
    MEM_FREE(name);
    name = CopyText(text);
}

// ---- copying ----

void CRoom::CopyFrom(const CRoom* source, bool create) {
    // The target is emptied before the source is read, so source must be another room. A NULL
    // source leaves the room at its defaults.
    Clear();
    if (source == nullptr) return;
    const CRoom& s = *source;

    caption = CopyText(s.caption);
    width = s.width;
    height = s.height;
    speed = s.speed;
    persistent = s.persistent;
    colour = s.colour;
    showColour = s.showColour;
    creationCodeText = CopyText(s.creationCodeText);
    // Only the pointer is taken, so the code object has to outlive every room copied from the
    // template.
    creationCode = s.creationCode;
    physicsWorldFlag = s.physicsWorldFlag;
    gravityX = s.gravityX;
    gravityY = s.gravityY;
    pixelsToMetres = s.pixelsToMetres;

    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i) *backgrounds[i] = *s.backgrounds[i];
    viewsEnabled = s.viewsEnabled;
    clearViewBackground = s.clearViewBackground;
    clearDisplayBuffer = s.clearDisplayBuffer;
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
        CRoomView* v = views[i];
        const CRoomView* sv = s.views[i];
        // The fields are copied one by one because two need care: the surface stays at the -1 set
        // by Clear, and the camera is cloned. Each room deletes its own view cameras in Clear, so
        // a shared id would be deleted twice.
        v->visible = sv->visible;
        v->xview = sv->xview;
        v->yview = sv->yview;
        v->wview = sv->wview;
        v->hview = sv->hview;
        v->xport = sv->xport;
        v->yport = sv->yport;
        v->wport = sv->wport;
        v->hport = sv->hport;
        v->angle = sv->angle;
        v->hborder = sv->hborder;
        v->vborder = sv->vborder;
        v->hspeed = sv->hspeed;
        v->vspeed = sv->vspeed;
        v->object = sv->object;
        if (ArchiveHasLayers) v->cameraId = sv->cameraId != -1 ? CCameraManager_CloneCamera(sv->cameraId) : -1;
    }

    if (s.physicsWorld != nullptr) {
        // Clear leaves the physics world in place, so the previous one is deleted here before its
        // pointer is replaced.
        if (physicsWorld != nullptr) RoomPhysics->CPhysicsWorld_Delete(physicsWorld);
        physicsWorld = RoomPhysics->CPhysicsWorld_Copy(s.physicsWorld);
    }
    // The layers have to be in place before the instances are made, as the loop below looks up
    // each instance's layer in this room.
    if (ArchiveHasLayers || s.layers.count > 0) Room_CopyLayers(this, source);

    // Records: shared with the source, or copies of its lists.
    if (!ownsRecords) {
        // The record lists themselves are not taken over: this room's list pointers stay NULL
        // after Clear, so it will not free lists that belong to the template.
        record = s.record;
        base = s.base;
        hasRecord = s.hasRecord;
        recordNamesTiles = s.recordNamesTiles;
        recordVersion = s.recordVersion;
    } else {
        record = nullptr;
        base = nullptr;
        // Both flags are set even when the source had no records, because ListCopy then supplies
        // empty lists for them to describe.
        hasRecord = true;
        recordNamesTiles = true;
        instanceRecords = ListCopy(s.instanceRecords, 0);
        tileRecords = ListCopy(s.recordNamesTiles ? s.tileRecords : nullptr, 0);
    }

    if (create && s.hasRecord) {
        // Reads the source's lists, not this room's, which are NULL when the records are shared.
        const RoomTileList* tileSource = s.recordNamesTiles ? s.tileRecords : nullptr;
        if (s.instanceRecords != nullptr) {
            const RoomInstanceList* list = s.instanceRecords;
            // One entry per slot is enough, as a record yields at most one instance. An empty list
            // still asks for one entry, so the size is never zero.
            creationIds = static_cast<int32_t*>(
                MEM_ALLOC(static_cast<uint32_t>(sizeof(int32_t)) * static_cast<uint32_t>(list->count > 0 ? list->count : 1)));
            for (int32_t i = 0; i < list->count; ++i) {
                const RoomInstanceRecord* r = list->items[i];
                // Skipped records leave no gap in creationIds: of three records with an object of
                // -1 in the middle, two ids are stored and creationIdCount is 2.
                if (r == nullptr || r->object < 0) continue;
                CInstance* instance =
                    new CInstance(static_cast<float>(r->x), static_cast<float>(r->y), r->id, r->object, true);
                instance->creationCode = Code_GetCode(r->creationCode);
                instance->preCreationCode = Code_GetCode(r->preCreateCode);
                instance->SetImageXScale(r->xscale);
                instance->SetImageYScale(r->yscale);
                instance->SetImageAngle(r->rotation);
                // The colour word carries both values: 0x800000FF gives a blend of 0x0000FF and an
                // alpha of 128 / 255, about 0.50.
                instance->image_blend = r->colour & 0xFFFFFFu;
                instance->image_alpha = static_cast<float>(static_cast<double>(r->colour >> 24) / 255.0);
                // The current event object is set to the record's object before the physics body
                // is made.
                CurrentEventObject = r->object;
                instance->CreatePhysicsBody(this);
                if (ArchiveHasLayers) {
                    // The layer is found through the record's id. When there is no such layer the
                    // instance is still created, only without being added to one.
                    CRoomLayer* layer = Layer_FindById(this, Layer_GetInstanceLayerId(this, r->id));
                    if (layer != nullptr) Layer_AddInstance(this, layer, instance);
                }
                InstanceList_InsertByDepth(&active, instance);
                InstanceIdMap_Insert(instance);
                if (CollisionTreeMode) Collision_AddInstance(instance);
                creationIds[creationIdCount++] = r->id;
            }
        }
        if (tileSource != nullptr) {
            ResizeTiles(tileSource->count);
            for (int32_t i = 0; i < tileSource->count; ++i) {
                const RoomTileRecord* r = tileSource->items[i];
                if (r == nullptr) continue;
                // The count advances only for filled slots, so the tiles end up packed even when
                // the record list has empty ones.
                CRoomTile& t = tiles[tileCount++];
                t.x = static_cast<float>(r->x);
                t.y = static_cast<float>(r->y);
                t.background = r->background;
                t.left = r->left;
                t.top = r->top;
                t.width = r->width;
                t.height = r->height;
                t.depth = static_cast<float>(r->depth);
                t.id = r->id;
                t.xscale = r->xscale;
                t.yscale = r->yscale;
                t.blend = r->colour & 0xFFFFFFu;
                t.alpha = static_cast<float>(static_cast<double>(r->colour >> 24) / 255.0);
                t.visible = 1;
            }
        }
    }

    // Live instances of the source (a template that received some through room_assign).
    for (CInstance* i = s.active.first; i != nullptr; i = i->next) {
        // This part runs whatever create says. The copy starts with placeholder values, and must
        // receive its real ones before it is inserted, because the insertion sorts by depth.
        CInstance* copy = new CInstance(0.0f, 0.0f, 0, INSTANCE_NO_OBJECT, false);
        copy->CopyFrom(*i, true);
        InstanceList_InsertByDepth(&active, copy);
        InstanceIdMap_Insert(copy);
    }
    for (CInstance* i = s.deactivated.first; i != nullptr; i = i->next) {
        CInstance* copy = new CInstance(0.0f, 0.0f, 0, INSTANCE_NO_OBJECT, false);
        copy->CopyFrom(*i, false);
        // Deactivated copies are appended, which keeps the source's order; only the active list is
        // sorted by depth.
        InstanceList_Append(&deactivated, copy);
        InstanceIdMap_Insert(copy);
    }
}

// ---- record lists of templates ----

int32_t CRoom::AddInstanceRecord(float x, float y, int objectIndex) {
    // A list is a single block and cannot grow in place, so each addition copies it whole. The old
    // list is freed only once the copy exists: on failure it stays untouched, -1 is returned and
    // no id is used up.
    RoomInstanceList* list = ListCopy(instanceRecords, 1);
    if (list == nullptr) return -1;
    RoomRecordList_Free(instanceRecords);
    instanceRecords = list;
    RoomInstanceRecord* r = list->items[list->count - 1];
    r->x = TruncI32(x);
    r->y = TruncI32(y);
    r->object = objectIndex;
    r->id = ++InstanceIdCounter;
    r->xscale = 1.0f;
    r->yscale = 1.0f;
    // Full alpha above a white blend, which leaves the instance's image unchanged in colour.
    r->colour = 0xFFFFFFFFu;
    r->rotation = 0.0f;
    // A record made at run time runs no creation code.
    r->creationCode = -1;
    r->preCreateCode = -1;
    // Without this flag CopyFrom would make no instances from the list, even though it holds
    // records.
    hasRecord = true;
    return r->id;
}

int32_t CRoom::AddTileRecord(int background, int left, int top, int w, int h, int x, int y, int depth, float xscale,
                             float yscale, uint32_t tileColour) {
    // Grows the list in the same way as AddInstanceRecord, with the same result of -1 on failure.
    // Tile ids come from a counter of their own.
    RoomTileList* list = ListCopy(tileRecords, 1);
    if (list == nullptr) return -1;
    RoomRecordList_Free(tileRecords);
    tileRecords = list;
    RoomTileRecord* r = list->items[list->count - 1];
    r->background = background;
    r->left = left;
    r->top = top;
    r->width = w;
    r->height = h;
    r->x = x;
    r->y = y;
    r->depth = depth;
    r->xscale = xscale;
    r->yscale = yscale;
    r->colour = tileColour;
    r->id = ++TileIdCounter;
    hasRecord = true;
    // CopyFrom ignores the tile list unless this is set, so both flags are needed for the new tile
    // to appear in a room.
    recordNamesTiles = true;
    return r->id;
}

void CRoom::ClearTileRecords() {
    // An empty list takes the place of the old one, so later readers find a count of 0 instead of
    // a NULL list.
    RoomRecordList_Free(tileRecords);
    tileRecords = RoomTileList_Create(0, false);
}

// ---- instances ----

CInstance* CRoom::MakeInstance(float x, float y, int objectIndex) {
    // Whether the order array matches the list has to be asked before the constructor runs;
    // afterwards a match is declared again only if there was one.
    const bool held = activeOrder.Current(&active);
    CInstance* instance = new CInstance(x, y, ++InstanceIdCounter, objectIndex, true);
    if (held) activeOrder.Hold(&active);
    return instance;
}

// Expects the final depth to be set, since that decides the place in the list. Inserting through
// activeOrder lets the array follow the list; the layer and collision tree are left to the
// callers.
void CRoom::InsertCreated(CInstance* instance) {
    instance->CreatePhysicsBody(this);
    activeOrder.InsertByDepth(&active, instance);
    InstanceIdMap_Insert(instance);
}

CInstance* CRoom::CreateInstance(float x, float y, int objectIndex) {
    CInstance* instance = MakeInstance(x, y, objectIndex);
    InsertCreated(instance);
    if (ArchiveHasLayers) Layer_AddInstanceToRoom(this, instance);
    if (CollisionTreeMode) Collision_AddInstance(instance);
    return instance;
}

CInstance* CRoom::CreateInstanceAtDepth(float x, float y, int depth, int objectIndex) {
    CInstance* instance = MakeInstance(x, y, objectIndex);
    // Must come between making and inserting, or the instance would be sorted by the depth it was
    // constructed with.
    instance->depth = static_cast<float>(depth);
    InsertCreated(instance);
    if (ArchiveHasLayers) Layer_AddInstanceToRoom(this, instance);
    if (CollisionTreeMode) Collision_AddInstance(instance);
    return instance;
}

CInstance* CRoom::CreateInstanceOnLayer(float x, float y, CRoomLayer* layer, int objectIndex) {
    // Tested first, so a missing layer uses up no instance id.
    if (layer == nullptr) return nullptr;
    CInstance* instance = MakeInstance(x, y, objectIndex);
    // The instance takes the layer's depth before insertion, and then joins exactly this layer
    // instead of having one chosen for it by Layer_AddInstanceToRoom.
    instance->depth = static_cast<float>(CRoomLayer_GetDepth(layer));
    InsertCreated(instance);
    Layer_AddInstance(this, layer, instance);
    if (CollisionTreeMode) Collision_AddInstance(instance);
    return instance;
}

// Deletes the instance, so the caller must not touch it afterwards. The depth queue is not handled
// here: the clearing functions and the purge take their instances out of it beforehand.
void CRoom::RemoveInstance(CInstance* instance) {
    // The layer and the id map are dealt with while the instance still exists; the map removal
    // reads its id.
    if (instance->onLayer) Layer_RemoveInstance(this, instance);
    IdMapRemove(instance);
    // The flag alone does not tell which list holds the instance: one deactivated since the last
    // ApplyActivation is still in the active list. Hence the search before it is unlinked from the
    // deactivated list.
    if (instance->deactivated && !InstanceList_Contains(&active, instance)) {
        InstanceList_Remove(&deactivated, instance);
        delete instance;
        return;
    }
    InstanceList_RemoveFree(&active, instance, INSTANCE_DISPOSE_DELETE);
}

void CRoom::ClearActiveList() {
    // Done before any deletion, so the queue is left with no pointers to freed instances, and for
    // the whole list at once instead of one pass per instance.
    DropListFromDepthQueue(active);
    while (active.first != nullptr) {
        // The head is read afresh on every turn because the instance just handled is gone; the
        // loop ends only because each turn unlinks it.
        CInstance* instance = active.first;
        if (instance->onLayer) Layer_RemoveInstance(this, instance);
        IdMapRemove(instance);
        InstanceList_RemoveFree(&active, instance, INSTANCE_DISPOSE_DELETE);
    }
}

void CRoom::ClearDeactivatedList() {
    DropListFromDepthQueue(deactivated);
    while (deactivated.first != nullptr) {
        CInstance* instance = deactivated.first;
        if (instance->onLayer) Layer_RemoveInstance(this, instance);
        IdMapRemove(instance);
        InstanceList_RemoveFree(&deactivated, instance, INSTANCE_DISPOSE_DELETE);
    }
}

void CRoom::PurgeDestroyed() {
    // The count is read here, before it is reset at the end. 250 destroyed instances still count
    // as a small purge, 251 as a large one.
    const bool large = DestroyedCount > ROOM_LARGE_PURGE;
    if (large && CollisionTreeMode) Collision_DeleteTree();
    // Removing an instance unlinks only that one: the survivors, in order,
    // are the list afterwards.
    if (!activeOrder.Current(&active)) activeOrder.Take(&active);
    // While no instance anywhere holds the mark, none would be removed.
    if (InstanceMarkedCount != 0) {
        std::vector<CInstance*>& items = activeOrder.items;
        std::vector<CObjectZD*>& objects = activeOrder.objects;
        std::vector<uint8_t>& shown = activeOrder.shown;
        std::vector<int32_t>& slots = activeOrder.slots;
        // Only a marked instance has its byte set: the others are not read.
        auto removed = [&](size_t i) { return InstanceMarkedBySlot.At(slots[i]) && items[i]->marked; };
        if (DepthChangedQueue.count > 0) {
            // The marked instances are collected and leave the queue before the loop below deletes
            // them.
            std::unordered_set<const CInstance*> gone;
            for (size_t i = 0; i < items.size(); ++i)
                if (removed(i)) gone.insert(items[i]);
            DropFromDepthQueue(gone);
        }
        // The four arrays run in parallel and are compacted together, so index i must keep meaning
        // the same instance in each. With index 1 of four removed, entries 2 and 3 move to 1 and
        // 2, and every array shrinks to 3.
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            CInstance* instance = items[i];
            if (removed(i)) {
                // The instance is deleted here, so its mark has to be tested before this call and
                // its entry not followed afterwards.
                RemoveInstance(instance);
            } else {
                objects[kept] = objects[i];
                shown[kept] = shown[i];
                slots[kept] = slots[i];
                items[kept++] = instance;
            }
        }
        items.resize(kept);
        objects.resize(kept);
        shown.resize(kept);
        slots.resize(kept);
        // The removals changed the list, but the compacted array again matches the survivors in
        // order, so it is declared current without being taken anew.
        activeOrder.Hold(&active);
    }
    // Rebuilt only after the removals, so the new tree is made from the surviving instances alone.
    if (large && CollisionTreeMode) Collision_RebuildTree(this);
    DestroyedCount = 0;
}

void CRoom::ApplyActivation() {
    // Reactivation comes first: it leaves only flagged instances in the deactivated list, which
    // the count comparison below depends on.
    for (CInstance* instance = deactivated.first; instance != nullptr;) {
        // The successor is saved now, because moving the instance to the other list changes its
        // next link.
        CInstance* next = instance->next;
        if (!instance->deactivated) {
            InstanceList_Remove(&deactivated, instance);
            InstanceList_InsertByDepth(&active, instance);
            if (instance->object != nullptr) instance->object->AddInstance(instance);
        }
        instance = next;
    }
    // Every instance left in the deactivated list has the flag: when they are
    // all the flagged instances there are, the active list holds none.
    if (Instance_DeactivatedCount() == deactivated.count) return;
    // Reached only when the counts differ: with 7 flagged instances and 5 in the deactivated list,
    // 2 are elsewhere and the active list has to be searched.
    for (CInstance* instance = active.first; instance != nullptr;) {
        CInstance* next = instance->next;
        if (instance->deactivated) {
            InstanceList_Remove(&active, instance);
            InstanceList_Append(&deactivated, instance);
            if (instance->listedObject != nullptr) instance->listedObject->RemoveInstance(instance);
        }
        instance = next;
    }
}

void CRoom::ScrollBackgrounds() {
    // All eight backgrounds move, visible or not, and the positions are not wrapped here.
    for (CRoomBackground* b : backgrounds) {
        b->x += b->hspeed;
        b->y += b->vspeed;
    }
}

void CRoom::StepLayers() {
    if (!ArchiveHasLayers) return;
    Room_UpdateLayers(this);
}

void Room_RegisterInstance(CRoom* room, CInstance* instance) {
    // A deactivated instance is left out of its object's lists for now; ApplyActivation adds it
    // when it returns to the active list.
    if (!instance->deactivated && instance->object != nullptr) instance->object->AddInstance(instance);
    InstanceIdMap_Insert(instance);
    if (ArchiveHasLayers) Layer_AddInstanceToRoom(room, instance);
}

// ---- the instances' calls into rooms ----

CInstanceList* CRoom_GetActiveList(CRoom* room) { return room != nullptr ? &room->active : nullptr; }
// These forwarders accept a NULL room and answer NULL or false, so the instance code need not test
// for one first.
CInstanceList* CRoom_GetDeactivatedList(CRoom* room) { return room != nullptr ? &room->deactivated : nullptr; }
bool CRoom_IsPersistent(CRoom* room) { return room != nullptr && room->persistent != 0; }
CInstance* CRoom_CreateInstance(CRoom* room, float x, float y, int objectIndex) {
    return room != nullptr ? room->CreateInstance(x, y, objectIndex) : nullptr;
}
CInstance* CRoom_CreateInstanceAtDepth(CRoom* room, float x, float y, int depth, int objectIndex) {
    return room != nullptr ? room->CreateInstanceAtDepth(x, y, depth, objectIndex) : nullptr;
}
CInstance* CRoom_CreateInstanceOnLayer(CRoom* room, float x, float y, CRoomLayer* layer, int objectIndex) {
    return room != nullptr ? room->CreateInstanceOnLayer(x, y, layer, objectIndex) : nullptr;
}

CPhysicsWorld* CRoom_GetPhysicsWorld(CRoom* room) { return room != nullptr ? room->physicsWorld : nullptr; }
