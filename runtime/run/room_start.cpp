#include "runtime/run/room_start.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/allocator.h"
#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/room.h"
#include "runtime/particles/particle_system.h"
#include "runtime/render/device.h"
#include "runtime/graphics/room_instances.h"
#include "runtime/run/room_seams.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace {

constexpr int kPersistentStart = 10;
constexpr int kPersistentGrowth = 5;

// Runs one code of a room entry, its result released before and after.
void RunCode(CInstance* self, CCode* code, int flag) {
    RValue result;
    RValue_SetUndefined(&result);
    Code_ExecuteChecked(self, self, code, &result, flag);
    RValue_Free(&result);
}

// Each id of the room's active list with its first instance in list order.
std::unordered_map<int, CInstance*> FirstActiveById(CRoom* room) {
    std::unordered_map<int, CInstance*> first;
    first.reserve(static_cast<size_t>(room->active.count));
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) first.emplace(i->id, i);
    return first;
}

CInstance* FindById(int id) {
    CInstance** found = InstanceIdMap.Find(id);
    return found != nullptr ? *found : nullptr;
}

void RemoveFromIdMap(CInstance* instance) { InstanceIdMap.DeleteValue(instance->id, instance); }

// The persistent instances of the room being left, carried into this one.
void CarryPersistentInstances(CRoom* room) {
    std::unordered_map<int, CInstance*> active;
    if (PersistentList.count > 0) active = FirstActiveById(room);
    for (int i = 0; i < PersistentList.count; ++i) {
        CInstance* p = PersistentList.items[i];
        if (p == nullptr) continue;
        const auto found = active.find(p->id);
        CInstance* instance = found != active.end() ? found->second : nullptr;
        if (instance != nullptr) {
            instance->CopyFrom(*p, true);
            instance->RecreatePhysicsBody(room);
        } else {
            instance = new CInstance(p->x, p->y, p->id, INSTANCE_NO_OBJECT, false);
            if (ArchiveHasLayers) instance->depth = p->depth;
            instance->CopyFrom(*p, true);
            instance->RecreatePhysicsBody(room);
            InstanceList_InsertByDepth(&room->active, instance);
            active.emplace(instance->id, instance);
            InstanceIdMap_Insert(instance);
            instance->layer = -1;
            if (ArchiveHasLayers) Layer_AddInstanceToRoom(room, instance);
        }
        instance->reentered = 1;
        delete p;
        PersistentList.items[i] = nullptr;
    }
    PersistentList.count = 0;
    PersistentList_SetLength(0);
}

// Pre-create, pre-create code, create and creation code of the placed
// instances, in record order.
void RunCreation(CRoom* room) {
    for (int32_t k = 0; k < room->creationIdCount; ++k) {
        CInstance* instance = FindById(room->creationIds[k]);
        if (instance == nullptr) continue;
        if (instance->reentered) {
            instance->reentered = 0;
            continue;
        }
        if (instance->marked) continue;
        PerformEvent_Instance(instance, instance, EV_PRE_CREATE, 0);
        if (instance->preCreationCode != nullptr) RunCode(instance, instance->preCreationCode, 1);
        PerformEvent_Instance(instance, instance, EV_CREATE, 0);
        if (instance->creationCode != nullptr) RunCode(instance, instance->creationCode, 1);
        instance->createDone = 1;
    }
    MEM_FREE(room->creationIds);
    room->creationIds = nullptr;
    room->creationIdCount = 0;
}

void RunRoomCreationCode(CRoom* room) {
    if (room->creationCodeText == nullptr || room->creationCode == nullptr) return;
    if (ScriptObjectMode) {
        CInstance* global = reinterpret_cast<CInstance*>(GlobalObject);
        RunCode(global, room->creationCode, 0);
        return;
    }
    CInstance* temp = new CInstance(0.0f, 0.0f, 0, 0, false);
    RunCode(temp, room->creationCode, 0);
    delete temp;
}

// The deferred work the room's own instances wait for, done while the room
// is still current, in the run loop's order: activations, object changes,
// depth changes. Entries of instances in no list of the room stay queued.
void SettleOwnInstances(CRoom* room) {
    if (ActivationQueue.count > 0) room->ApplyActivation();
    if (ObjectChangeQueue.count > 0) ObjectChangeQueue_ApplyIn(&room->active, &room->deactivated);
    if (DepthChangedQueue.count == 0) return;
    std::vector<CInstance*> resorted;
    int kept = 0;
    for (int k = 0; k < DepthChangedQueue.count; ++k) {
        CInstance* i = DepthChangedQueue.items[k];
        if (i->roomList == &room->active)
            resorted.push_back(i);
        else if (i->roomList != &room->deactivated)
            DepthChangedQueue.items[kept++] = i;
    }
    DepthChangedQueue.count = kept;
    for (CInstance* i : resorted) InstanceList_Remove(&room->active, i);
    for (CInstance* i : resorted) InstanceList_InsertByDepth(&room->active, i);
}

void ReportAndAbort(const char* text) {
    Error_ReportRuntime(text, true);
    PendingRoom = ROOM_ABORT_GAME;
}

}  // namespace

void StartRoom(int room, bool gameStart) {
    PendingRoom = ROOM_NONE;
    if (gameStart) IO_Clear();
    Effect_Clear();
    if (room < 0) {
        CurrentRoomIndex = room;
        Run_SetCurrentRoom(nullptr);
        return;
    }
    if (room >= RuntimeRooms.length) RoomArray_SetLength(room + 1);
    CurrentRoomIndex = room;
    CRoom* current = RuntimeRooms.items[room];
    const bool newlyMade = current == nullptr;
    if (!newlyMade) {
        Run_SetCurrentRoom(current);
        for (CInstance* i = current->active.first; i != nullptr; i = i->next) {
            if (i->object != nullptr) i->object->AddInstance(i);
            InstanceIdMap_Insert(i);
        }
        // While the room was away, an activation by id from another room
        // changed only the flag of one of its deactivated instances (they stay
        // in the id map): the lists follow the flags before the room starts.
        current->ApplyActivation();
    } else {
        current = new CRoom();
        RuntimeRooms.items[room] = current;
        Run_SetCurrentRoom(current);
        current->CopyFrom(Room_Get(room), true);
    }
    if (ArchiveHasLayers) {
        CCameraManager_CreateScriptInstance();
        Room_CreateLayerInstances(current);
        ParticleSystems_StartRoom();
    }
    Room_SetWindowSize();

    CarryPersistentInstances(current);
    if (newlyMade) RunCreation(current);
    current->PurgeDestroyed();

    if (gameStart) {
        PerformEvent_All(EV_OTHER, 2);
        current->PurgeDestroyed();
    }
    if (newlyMade) {
        RunRoomCreationCode(current);
        if (HeadlessMode) {
            Runtime_Exit(0);
            return;
        }
    }
    PerformEvent_All(EV_OTHER, 4);
    current->PurgeDestroyed();
}

void EndRoom(bool gameEnds) {
    if (ArchiveHasLayers) {
        Room_EndLayers(CurrentRoom);
        CCameraManager_DeleteScriptInstance();
    }
    CRoom* room = CurrentRoom;
    if (room == nullptr) return;
    room->PurgeDestroyed();
    const int savedPending = PendingRoom;
    PendingRoom = ROOM_NONE;
    PerformEvent_All(EV_OTHER, 5);
    room->PurgeDestroyed();
    if (gameEnds) {
        room->CleanUpPersistent();
        PerformEvent_All(EV_OTHER, 3);
        room->PurgeDestroyed();
    }
    PendingRoom = savedPending;
    if (room->persistent) SettleOwnInstances(room);
    if (ArchiveHasLayers) ParticleSystems_EndRoom();
    IO_ResetVirtualKeys();

    // The persistent instances go aside as copies; the originals are purged
    // without events.
    Run_FreePersistentList();
    PersistentList_SetLength(kPersistentStart);
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
        if (i->marked || i->deactivated || !i->persistent) continue;
        if (PersistentList.count >= PersistentList.capacity)
            PersistentList_SetLength(PersistentList.count + kPersistentGrowth);
        CInstance* copy = new CInstance(i->x, i->y, i->id, INSTANCE_NO_OBJECT, false);
        copy->CopyFrom(*i, false);
        PersistentList.items[PersistentList.count++] = copy;
        i->MarkDestroyed();
    }
    room->PurgeDestroyed();

    if (room->persistent) {
        for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
            if (i->marked || i->deactivated || i->persistent) continue;
            if (i->listedObject != nullptr) i->listedObject->RemoveInstance(i);
            if (i->onLayer) Layer_RemoveInstance(room, i);
            RemoveFromIdMap(i);
        }
    } else if (CurrentRoomIndex >= 0 && CurrentRoomIndex < RuntimeRooms.length &&
               RuntimeRooms.items[CurrentRoomIndex] == room) {
        RuntimeRooms.items[CurrentRoomIndex] = nullptr;
        delete room;
    }
    InstanceQueue_Clear(&ActivationQueue);
}

// What a room's end must free, or the arenas hold free at its end, for the
// heap's free pages to go back, and the frames after it over which the GL
// driver's threads free what the room's last draws held (the driver lets go
// of a finished frame's work as the next frames take it up again). The
// driver's threads free their draws' memory outside the count, into arenas
// of their own.
constexpr int64_t kGiveBackBytes = int64_t{32} << 20;
constexpr int64_t kGiveBackFreeBytes = int64_t{16} << 20;
constexpr int kGiveBackFrames = 3;
namespace {
int GiveBackFramesLeft = 0;
int PlayRoom = -1;
// A stop of play asked for a give-back not begun yet; one begun for a stop,
// whose end takes the ceiling's resident reading anew.
bool StopGiveBackAsked = false;
bool GivingBackForAStop = false;

void BeginGiveBack(bool forAStop) {
    GR_D3D_WaitIdle();
    Allocator_BeginGiveBack();
    GiveBackFramesLeft = kGiveBackFrames;
    StopGiveBackAsked = false;
    GivingBackForAStop = GivingBackForAStop || forAStop;
}
}  // namespace

void SwitchRoom(int room) {
    if (ArchiveHasLayers && ArchiveHeader.releaseFlag == 0)
        Debug_AddTag(2, "Room switch from %s to %s", Room_Name(CurrentRoomIndex), Room_Name(room));
    if (MemoryLogActive) {
        char text[512];
        std::snprintf(text, sizeof(text), "SwitchRoom to %s", Room_Name(room));
        MemoryManager_LogEvent(text);
    }
    const int64_t held = Memory_Held();
    // A restart of the room of play keeps its free pages for the play that follows.
    const bool leavingPlay = CurrentRoomIndex == PlayRoom && room != PlayRoom;
    EndRoom(false);
    // The tables that grew with the room's instances give back what only
    // so many need.
    Collision_GiveBack();
    InstanceIdMap.GiveBack();
    DepthChangedQueue_GiveBack();
    // What the room freed goes back, and what stays free is put in order
    // before the next room takes from it. The heap's free pages go to the
    // system after a room that held much, or a room of play that left much
    // free, once the driver has run its draws; a small room's are the next
    // one's. The free bytes are read once a switch out of play to another
    // room: the reading walks every arena's free lists.
    VariableList_GiveBack();
    MemoryManager_Settle();
    if (StopGiveBackAsked || held - Memory_Held() >= kGiveBackBytes ||
        (leavingPlay && Allocator_FreeBytes() > kGiveBackFreeBytes))
        BeginGiveBack(StopGiveBackAsked);
    StartRoom(room, false);
}

void Room_SetPlayRoom(int room) { PlayRoom = room; }

void Room_GiveBackAfterAStop() {
    StopGiveBackAsked = true;
    MemoryCeiling_RestResident();
}

void Room_FrameDrawn() {
    // A stop that stays in its room gives back after its step; one that
    // leaves it, at the switch.
    if (StopGiveBackAsked && GiveBackFramesLeft == 0 && PendingRoom == ROOM_NONE) BeginGiveBack(true);
    if (GiveBackFramesLeft == 0 || --GiveBackFramesLeft > 0) return;
    GR_D3D_WaitIdle();
    Allocator_EndGiveBack();
    if (GivingBackForAStop) MemoryCeiling_TakeResidentAnew();
    GivingBackForAStop = false;
}

// ---- the game's room requests ----

void Room_Goto(int room) {
    PendingRoom = room;
    TransitionKind = 0;
    if (!Room_Exists(room)) {
        char text[96];
        std::snprintf(text, sizeof(text), "Unexisting room number: %d", room);
        ReportAndAbort(text);
    }
}

void Room_GotoPrevious() {
    if (CurrentRoomIndex == Room_First()) {
        ReportAndAbort("Moving to previous room before the first room.");
        return;
    }
    Room_Goto(Room_Previous(CurrentRoomIndex));
}

void Room_GotoNext() {
    if (CurrentRoomIndex == Room_Last()) {
        ReportAndAbort("Moving to next room after the last room.");
        return;
    }
    Room_Goto(Room_Next(CurrentRoomIndex));
}

void Room_Restart() { Room_Goto(CurrentRoomIndex); }

// ---- animation ----

void Run_AnimateInstance(CInstance* instance) {
    double index = static_cast<double>(instance->image_index);
    const double imageSpeed = static_cast<double>(instance->image_speed);
    CSprite* sprite = nullptr;
    if (ArchiveHasLayers && instance->sprite_index >= 0 && Sprite_Exists(instance->sprite_index))
        sprite = Sprite_Get(instance->sprite_index);
    if (sprite == nullptr) {
        index += imageSpeed;
    } else if (CSprite_GetPlaybackSpeedType(sprite) == 1) {
        index += imageSpeed * static_cast<double>(CSprite_GetPlaybackSpeed(sprite));
    } else {
        const float g = static_cast<float>(FrameRateTimer.GetFps());
        if (g != 0.0f) index += static_cast<double>(CSprite_GetPlaybackSpeed(sprite)) / static_cast<double>(g) * imageSpeed;
    }
    instance->image_index = static_cast<float>(index);
    const int n = instance->GetImageNumber();
    if (std::trunc(static_cast<double>(instance->image_index)) >= n) {
        instance->image_index = static_cast<float>(static_cast<double>(instance->image_index) - n);
        PerformEvent_Instance(instance, instance, EV_OTHER, 7);
    } else if (instance->image_index < 0.0f) {
        instance->image_index = static_cast<float>(static_cast<double>(instance->image_index) + n);
        PerformEvent_Instance(instance, instance, EV_OTHER, 7);
    }
}

bool Run_InstanceAtRest(CInstance* instance) {
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    // The previous position and path position: saving them stores what they hold.
    if (bits(instance->xprevious) != bits(instance->x) || bits(instance->yprevious) != bits(instance->y)) return false;
    const float pathPosition = instance->path_position;
    if (bits(instance->path_positionprevious) != bits(pathPosition) || !(pathPosition >= 0.0f && pathPosition <= 1.0f))
        return false;
    // Motion: the position plus a zero speed compares equal to it.
    if (instance->path_index >= 0 || instance->timeline_running != 0) return false;
    if (instance->friction != 0.0f || instance->gravity != 0.0f) return false;
    if (instance->hspeed != 0.0f || instance->vspeed != 0.0f) return false;
    if (std::isnan(static_cast<float>(instance->x)) || std::isnan(static_cast<float>(instance->y))) return false;
    // Animation: a zero speed times a finite playback speed adds a zero that
    // leaves the index's bits alone, and the index lies inside the frames.
    const float index = instance->image_index;
    if (instance->image_speed != 0.0f || !(index >= 0.0f) || std::signbit(index)) return false;
    if (CSprite* sprite = Sprite_Get(instance->sprite_index); sprite != nullptr) {
        if (CSprite_IsSkeleton(sprite)) return false;
        if (ArchiveHasLayers && !std::isfinite(CSprite_GetPlaybackSpeed(sprite))) return false;
    }
    return std::trunc(static_cast<double>(index)) < instance->GetImageNumber();
}

uint64_t Run_AnimationWorldVersion() {
    // Both counts only grow, so their sum moves whenever either does.
    const uint64_t changes = SpriteAnimationChanges + Sprite_TableVersion();
    return ArchiveHasLayers ? changes | (uint64_t{1} << 63) : changes;
}

// ---- the run loop's calls into rooms ----

int CRoom_GetSpeed(CRoom* room) { return room != nullptr ? room->speed : 30; }
void CRoom_SetSpeed(CRoom* room, int value) {
    if (room != nullptr) room->speed = value;
}
int CRoom_GetWidth(CRoom* room) { return room != nullptr ? room->width : 0; }
int CRoom_GetHeight(CRoom* room) { return room != nullptr ? room->height : 0; }
bool CRoom_GetViewsEnabled(CRoom* room) { return room != nullptr && room->viewsEnabled != 0; }
void CRoom_GetView(CRoom* room, int view, RoomViewInfo* out) {
    *out = RoomViewInfo{};
    if (room == nullptr || view < 0 || view >= ROOM_VIEW_COUNT) return;
    const CRoomView* v = room->views[view];
    out->visible = v->visible != 0;
    out->x = v->xview;
    out->y = v->yview;
    out->width = v->wview;
    out->height = v->hview;
    out->angle = v->angle;
    out->cameraId = v->cameraId;
}
void CRoom_ScrollBackgrounds(CRoom* room) {
    if (room != nullptr) room->ScrollBackgrounds();
}
void CRoom_StepLayers(CRoom* room) {
    if (room != nullptr) room->StepLayers();
}
void CRoom_PurgeDestroyed(CRoom* room) {
    if (room != nullptr) room->PurgeDestroyed();
}
// The deferred work's activation step: the changes applied, the queue emptied.
void CRoom_ApplyActivation(CRoom* room) {
    if (room != nullptr) room->ApplyActivation();
    InstanceQueue_Clear(&ActivationQueue);
}
void CRoom_Delete(CRoom* room) { delete room; }
