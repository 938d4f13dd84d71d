/*
 * Keeps the room templates and their names in two parallel arrays that grow together, and answers
 * lookups by index, by name and by place in the room order. Adding or duplicating builds a room
 * first and then appends it, so an index is handed out only once its slot exists. Assigning swaps
 * the pointer in an existing slot and parks the old room in RetiredRooms. A pointer taken from
 * Room_Get before an assign therefore still shows the old room.
 */
#include "runtime/graphics/room_table.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/graphics/room.h"

RoomTableType RoomTable = {0, 0, nullptr, nullptr};
RoomOrderType RoomOrder = {0, nullptr};
RetiredRoomsType RetiredRooms = {0, nullptr};
int32_t InstanceIdCounter = 100000;
int32_t TileIdCounter = 10000000;
// The two offsets start at 2147483648, the value room_draw.h names GUI_OFFSET_NOT_GIVEN.
GuiLayerSettingsType GuiLayerSettings = {-1, -1, false, 2147483648.0f, 2147483648.0f, 1.0f, 1.0f, 1.0f, 1.0f, false};

namespace {

constexpr const char* kUndefined = "<undefined>";

// Grows the table (templates and names together) to hold count entries; the
// new entries are empty.
bool EnsureLength(int32_t count) {
    // Within the capacity nothing moves; only the slots from the old count up are emptied. A count
    // below the current one changes nothing and still returns true.
    if (count <= RoomTable.capacity) {
        for (int32_t i = RoomTable.count; i < count; ++i) {
            RoomTable.items[i] = nullptr;
            RoomTable.names[i] = nullptr;
        }
        if (count > RoomTable.count) RoomTable.count = count;
        return true;
    }
    // Widened to 64 bits first, so a large count meets the limit below instead of wrapping in the
    // 32-bit size.
    const uint64_t bytes = uint64_t(count) * sizeof(void*);
    if (bytes > 0x7FFFFFF0u) return false;
    auto* items = static_cast<CRoom**>(MEM_REALLOC(RoomTable.items, static_cast<uint32_t>(bytes)));
    if (items == nullptr) return false;
    RoomTable.items = items;
    // If this second call fails, items is already the larger block, but capacity and count keep
    // their old values, which both arrays still cover.
    auto* names = static_cast<char**>(MEM_REALLOC(RoomTable.names, static_cast<uint32_t>(bytes)));
    if (names == nullptr) return false;
    RoomTable.names = names;
    for (int32_t i = RoomTable.count; i < count; ++i) {
        RoomTable.items[i] = nullptr;
        RoomTable.names[i] = nullptr;
    }
    RoomTable.capacity = count;
    RoomTable.count = count;
    return true;
}

// Appends a template under "__newroom<index>"; its index, -1 when no room.
int AppendNew(CRoom* room) {
    const int index = RoomTable.count;
    if (!EnsureLength(index + 1)) {
        // AppendNew owns the room from the call on, so its callers have nothing to free on
        // failure.
        delete room;
        return -1;
    }
    char name[128];
    std::snprintf(name, sizeof(name), "__newroom%d", index);
    RoomTable.names[index] = String_Copy(name);
    RoomTable.items[index] = room;
    room->SetName(name);
    return index;
}

}  // namespace

bool RoomTable_SetLength(int32_t count) { return EnsureLength(count); }

bool Room_Exists(int index) { return index >= 0 && index < RoomTable.count && RoomTable.items[index] != nullptr; }

CRoom* Room_Get(int index) {
    if (index < 0 || index >= RoomTable.count) return nullptr;
    return RoomTable.items[index];
}

const char* Room_Name(int index) {
    if (!Room_Exists(index) || RoomTable.names[index] == nullptr) return kUndefined;
    return RoomTable.names[index];
}

int Room_FindByName(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < RoomTable.count; ++i) {
        if (RoomTable.items[i] == nullptr || RoomTable.names[i] == nullptr) continue;
        if (std::strcmp(RoomTable.names[i], name) == 0) return i;
    }
    return -1;
}

int Room_Add() {
    CRoom* room = new CRoom();
    // Its own empty record: speed 30, an instance list and a tile list of count 0.
    room->ownsRecords = true;
    room->hasRecord = true;
    room->recordNamesTiles = true;
    room->instanceRecords = RoomInstanceList_Create(0, false);
    room->tileRecords = RoomTileList_Create(0, false);
    return AppendNew(room);
}

int Room_Duplicate(int source) {
    if (!Room_Exists(source)) return -1;
    CRoom* room = new CRoom();
    room->ownsRecords = true;
    // Copied before AppendNew runs, which may move RoomTable.items.
    room->CopyFrom(RoomTable.items[source], false);
    return AppendNew(room);
}

bool Room_Assign(int destination, int source) {
    if (!Room_Exists(destination) || !Room_Exists(source)) return false;
    CRoom* room = new CRoom();
    // The copy is finished before the slot changes, so the source is still in place even when both
    // indexes are the same.
    room->CopyFrom(RoomTable.items[source], true);
    room->SetName(RoomTable.items[destination]->name);
    // The old template stays alive until shutdown: copies made from it share its record.
    auto* retired = static_cast<CRoom**>(MEM_REALLOC(
        RetiredRooms.items, static_cast<uint32_t>(sizeof(CRoom*)) * static_cast<uint32_t>(RetiredRooms.count + 1)));
    if (retired != nullptr) {
        RetiredRooms.items = retired;
        RetiredRooms.items[RetiredRooms.count++] = RoomTable.items[destination];
    }
    RoomTable.items[destination] = room;
    return true;
}

bool IsInArchiveData(const void* pointer) {
    if (ArchiveBase == nullptr || pointer == nullptr) return false;
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    return p >= ArchiveBase && p <= ArchiveBase + ArchiveSize;
}

int Room_First() { return RoomOrder.count > 0 ? RoomOrder.items[0] : -1; }

int Room_Last() { return RoomOrder.count > 0 ? RoomOrder.items[RoomOrder.count - 1] : -1; }

int Room_Previous(int room) {
    if (RoomOrder.count < 2) return -1;
    // Starts at 1 so that i - 1 is a valid index. With the order 4, 7, 9, room 9 stops at i = 2
    // and gives 7.
    int i = 1;
    while (i < RoomOrder.count - 1 && RoomOrder.items[i] != room) ++i;
    return RoomOrder.items[i - 1];
}

int Room_Next(int room) {
    if (RoomOrder.count < 2) return -1;
    // Starts at the last entry but one so that i + 1 is a valid index. With the order 4, 7, 9,
    // room 4 goes down to i = 0 and gives 7.
    int i = RoomOrder.count - 2;
    while (i > 0 && RoomOrder.items[i] != room) --i;
    return RoomOrder.items[i + 1];
}

int Room_Count() { return RoomTable.count; }
