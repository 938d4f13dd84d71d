#include "runtime/run/room_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

// Sprites, backgrounds, layers and views.
SEAM_VOID(Room_CreateLayerInstances, "Room_CreateLayerInstances", (CRoom*))
SEAM_VOID(Room_EndLayers, "Room_EndLayers", (CRoom*))
SEAM_VOID(Room_CopyLayers, "Room_CopyLayers", (CRoom*, const CRoom*))
SEAM_VOID(Room_ClearLayers, "Room_ClearLayers", (CRoom*))
SEAM_VOID(Room_LoadLayersFromArchive, "Room_LoadLayersFromArchive", (CRoom*, const uint8_t*))
SEAM_RESULT(bool, Room_LoadLayersFromSave, "Room_LoadLayersFromSave", (CRoom*, IBuffer*), false)
SEAM_VOID(Room_WriteLayers, "CRoom::WriteLayer", (CRoom*, IBuffer*))
SEAM_VOID(Room_UpdateLayers, "Room_UpdateLayers", (CRoom*))
SEAM_VOID(Layer_AddInstance, "Layer_AddInstance", (CRoom*, CRoomLayer*, CInstance*))
SEAM_VOID(Layer_RemoveInstance, "Layer_RemoveInstance", (CRoom*, CInstance*))
SEAM_VOID(Layer_AddInstanceToRoom, "Layer_AddInstanceToRoom", (CRoom*, CInstance*))
SEAM_RESULT(int, Layer_GetInstanceLayerId, "Layer_GetInstanceLayerId", (CRoom*, int), -1)
SEAM_RESULT(int, CRoomLayer_GetDepth, "CRoomLayer depth", (CRoomLayer*), 0)

// Physics.
SEAM_RESULT(CPhysicsWorld*, CPhysicsWorld_Create, "CPhysicsWorld::CPhysicsWorld", (float, int), nullptr)
SEAM_VOID(CPhysicsWorld_SetGravity, "CPhysicsWorld::SetGravity", (CPhysicsWorld*, float, float))
SEAM_RESULT(CPhysicsWorld*, CPhysicsWorld_Copy, "CPhysicsWorld copy", (const CPhysicsWorld*), nullptr)
SEAM_VOID(CPhysicsWorld_Delete, "CPhysicsWorld::~CPhysicsWorld", (CPhysicsWorld*))

// Input.

// Files and buffers.

// Network and the debugger link.
ZINDRAL_WEAK void Debug_AddTag(int, const char*, ...) { Seam_NotAvailable("Debug_AddTag"); }

