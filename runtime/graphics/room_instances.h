// The lists and flags of a runtime room, and its creation calls
// (CRoom::CreateInstance and the depth and layer variants). The creation calls
// take the next instance id, construct the instance joining its object's
// lists, make its physics body, insert it into the active list by depth and
// into InstanceIdMap, place it on its layer and enter it in the collision
// structures; they run no events.
#pragma once

#include "runtime/core/fwd.h"

class CRoom;
class CPhysicsWorld;
struct CRoomLayer;
struct CInstanceList;

CInstanceList* CRoom_GetActiveList(CRoom* room);
CInstanceList* CRoom_GetDeactivatedList(CRoom* room);
bool CRoom_IsPersistent(CRoom* room);
CPhysicsWorld* CRoom_GetPhysicsWorld(CRoom* room);
CInstance* CRoom_CreateInstance(CRoom* room, float x, float y, int objectIndex);
CInstance* CRoom_CreateInstanceAtDepth(CRoom* room, float x, float y, int depth, int objectIndex);
CInstance* CRoom_CreateInstanceOnLayer(CRoom* room, float x, float y, CRoomLayer* layer, int objectIndex);
