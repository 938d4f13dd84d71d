// The physics worlds' entries for copying a room.
#include "runtime/graphics/room_physics_services.h"

#include "runtime/core/owned_table.h"
#include "runtime/physics/physics_entry.h"

namespace {

// Filled by position: the copy entry comes first and the delete entry second.
const RoomPhysicsServices PhysicsWorldRoomServices = {
    CPhysicsWorld_Copy,
    CPhysicsWorld_Delete,
};

}  // namespace

// Points at the table above from the start, so room copying works before anything is installed.
const RoomPhysicsServices* RoomPhysics = &PhysicsWorldRoomServices;

const RoomPhysicsServices* RoomPhysicsServices_Install(const RoomPhysicsServices* services) {
    return OwnedTable_Install(RoomPhysics, services, PhysicsWorldRoomServices);
}
