// The room reads of the folders below the room's own.
#include "runtime/core/room_info.h"

#include "runtime/core/owned_table.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_seams.h"

namespace {

CInstanceList* ActiveList(CRoom* room) { return room != nullptr ? &room->active : nullptr; }

const RoomInfo RuntimeRoomInfo = {CRoom_GetSpeed, CRoom_GetWidth, CRoom_GetHeight, ActiveList};

}  // namespace

const RoomInfo* RoomInfos = &RuntimeRoomInfo;

const RoomInfo* RoomInfo_Install(const RoomInfo* info) {
    return OwnedTable_Install(RoomInfos, info, RuntimeRoomInfo);
}
