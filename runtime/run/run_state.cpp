#include "runtime/run/run_state.h"

#include "runtime/core/memory_manager.h"
#include "runtime/run/archive_seams.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"

RoomArrayType RuntimeRooms = {0, nullptr};

void RoomArray_SetLength(int length) {
    if (length < 0) length = 0;
    for (int i = length; i < RuntimeRooms.length; ++i) {
        CRoom* room = RuntimeRooms.items[i];
        RuntimeRooms.items[i] = nullptr;
        if (room != nullptr) {
            if (room == CurrentRoom) CurrentRoom = nullptr;
            RUN(CRoom_Delete)(room);
        }
    }
    if (length == 0) {
        MEM_FREE(RuntimeRooms.items);
        RuntimeRooms = {0, nullptr};
        return;
    }
    if (length > RuntimeRooms.length) {
        auto* items = static_cast<CRoom**>(
            MEM_REALLOC(RuntimeRooms.items, static_cast<uint32_t>(sizeof(CRoom*)) * static_cast<uint32_t>(length)));
        if (items == nullptr) return;
        for (int i = RuntimeRooms.length; i < length; ++i) items[i] = nullptr;
        RuntimeRooms.items = items;
    }
    RuntimeRooms.length = length;
}

PersistentListType PersistentList = {0, 0, nullptr};

void PersistentList_SetLength(int length) {
    if (length < 0) length = 0;
    if (length == 0) {
        MEM_FREE(PersistentList.items);
        PersistentList = {0, 0, nullptr};
        return;
    }
    auto* items = static_cast<CInstance**>(
        MEM_REALLOC(PersistentList.items, static_cast<uint32_t>(sizeof(CInstance*)) * static_cast<uint32_t>(length)));
    if (items == nullptr) return;
    for (int i = PersistentList.capacity; i < length; ++i) items[i] = nullptr;
    PersistentList.items = items;
    PersistentList.capacity = length;
    if (PersistentList.count > length) PersistentList.count = length;
}

void Run_FreePersistentList() {
    for (int i = 0; i < PersistentList.count; ++i) {
        CInstance* instance = PersistentList.items[i];
        PersistentList.items[i] = nullptr;
        if (instance != nullptr) RUN(CInstance_Delete)(instance);
    }
    PersistentList.count = 0;
    PersistentList_SetLength(0);
}

// The archive's header sets the game speed of the new room layout through this.
void FrameRateTimer_SetFps(double fps) { FrameRateTimer.SetFps(fps); }
