// The room calls of the instance world's table (runtime/instance/instance_world.h)
// as same-named wrappers, for the code below the room.
#pragma once

#include "runtime/instance/instance_world.h"

// Rooms: the lists and flags of a runtime room, and its creation calls
// (CRoom::CreateInstance and the depth and layer variants). The creation calls
// take the next instance id, construct the instance joining its object's
// lists, make its physics body, insert it into the active list by depth and
// into InstanceIdMap, place it on its layer and enter it in the collision
// structures; they run no events.
static inline CInstanceList* CRoom_GetActiveList(CRoom* room) { return InstanceWorld->CRoom_GetActiveList(room); }
static inline CInstanceList* CRoom_GetDeactivatedList(CRoom* room) {
    return InstanceWorld->CRoom_GetDeactivatedList(room);
}
static inline bool CRoom_IsPersistent(CRoom* room) { return InstanceWorld->CRoom_IsPersistent(room); }
static inline CPhysicsWorld* CRoom_GetPhysicsWorld(CRoom* room) { return InstanceWorld->CRoom_GetPhysicsWorld(room); }
static inline CInstance* CRoom_CreateInstance(CRoom* room, float x, float y, int objectIndex) {
    return InstanceWorld->CRoom_CreateInstance(room, x, y, objectIndex);
}
static inline CInstance* CRoom_CreateInstanceAtDepth(CRoom* room, float x, float y, int depth, int objectIndex) {
    return InstanceWorld->CRoom_CreateInstanceAtDepth(room, x, y, depth, objectIndex);
}
static inline CInstance* CRoom_CreateInstanceOnLayer(CRoom* room, float x, float y, CRoomLayer* layer,
                                                     int objectIndex) {
    return InstanceWorld->CRoom_CreateInstanceOnLayer(room, x, y, layer, objectIndex);
}
