// The room table's start and end: emptied before the chunk walk, the header's
// counters, and the shutdown.
#include "runtime/core/memory_manager.h"
#include "runtime/run/globals_defaults.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_state.h"

// Each template and name is deleted before the arrays that hold their pointers. All counts and
// pointers end at zero, so a second call, as when Room_Shutdown follows Room_Init with nothing
// loaded, loops over nothing.
void RoomTable_Free() {
    for (int32_t i = 0; i < RoomTable.count; ++i) {
        delete RoomTable.items[i];
        RoomTable.items[i] = nullptr;
        MEM_FREE(RoomTable.names[i]);
        RoomTable.names[i] = nullptr;
    }
    MEM_FREE(RoomTable.items);
    MEM_FREE(RoomTable.names);
    RoomTable = {0, 0, nullptr, nullptr};
    // Retired templates are kept in a list apart from the table, so the loop above does not reach
    // them.
    for (int32_t i = 0; i < RetiredRooms.count; ++i) delete RetiredRooms.items[i];
    MEM_FREE(RetiredRooms.items);
    RetiredRooms = {0, nullptr};
    MEM_FREE(RoomOrder.items);
    RoomOrder = {0, nullptr};
}

void Room_Init() {
    GlobalsDefaults_Install();
    RoomTable_Free();
    GuiLayerSettings.width = -1;
    GuiLayerSettings.height = -1;
    GuiLayerSettings.maximise = false;
    GuiLayerSettings.maximiseOffsetX = 2147483648.0f;
    GuiLayerSettings.maximiseOffsetY = 2147483648.0f;
    GuiLayerSettings.scaleX = 1.0f;
    GuiLayerSettings.scaleY = 1.0f;
    GuiLayerSettings.viewScaleX = 1.0f;
    GuiLayerSettings.viewScaleY = 1.0f;
    GuiLayerSettings.applyAtOnce = false;
}

void Room_SetLastInstanceID(int32_t id) { InstanceIdCounter = id; }

// CRoom::ReadSave lowers this same counter by one for each tile it restores.
void Room_SetLastTileID(int32_t id) { TileIdCounter = id; }

bool Room_Prepare() { return true; }

// The current room is cleared before the templates are deleted.
void Room_Shutdown() {
    Run_SetCurrentRoom(nullptr);
    RoomTable_Free();
    RunState.frameCounter = 0;
}
