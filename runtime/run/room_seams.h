// What rooms, room switching and the game save call in subsystems that are
// not part of this build yet. Each entry reports "<name>: not available in
// this build" through Error_Runtime; they are weak definitions (room_seams.cpp)
// that the subsystem's own definition replaces.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class CRoom;
class CBackground;
class CPhysicsWorld;
struct CRoomLayer;

// ---- Sprites, backgrounds, layers and views ----
bool Background_Exists(int index);
CBackground* Background_Get(int index);
int CBackground_GetWidth(CBackground* background);
int CBackground_GetHeight(CBackground* background);
// A sprite's playback speed and its type (1 frames per game frame, else
// frames per second), read by the animation step of the new room layout.
class CSprite;
float CSprite_GetPlaybackSpeed(CSprite* sprite);
int CSprite_GetPlaybackSpeedType(CSprite* sprite);
// Sizes the window to the current room's enabled view ports (the room size
// when views are off).
void Room_SetWindowSize();
// Layers of the new room layout.
void Room_CreateLayerInstances(CRoom* room);
void Room_EndLayers(CRoom* room);
void Room_CopyLayers(CRoom* destination, const CRoom* source);
void Room_ClearLayers(CRoom* room);
void Room_LoadLayersFromArchive(CRoom* room, const uint8_t* layerList);
// Reads one saved layer and its elements into the room; false when the piece
// is cut short or damaged.
bool Room_LoadLayersFromSave(CRoom* room, IBuffer* buffer);
// CRoom::WriteLayer for every layer of the room, in list order.
void Room_WriteLayers(CRoom* room, IBuffer* buffer);
// The per-step layer scrolling and element animation.
void Room_UpdateLayers(CRoom* room);
void Layer_AddInstance(CRoom* room, CRoomLayer* layer, CInstance* instance);
void Layer_RemoveInstance(CRoom* room, CInstance* instance);
void Layer_AddInstanceToRoom(CRoom* room, CInstance* instance);
int Layer_GetInstanceLayerId(CRoom* room, int instanceId);
int CRoomLayer_GetDepth(CRoomLayer* layer);
// Cameras (new room layout): ids, -1 for none.
int CCameraManager_CreateCameraFromView(const uint8_t* viewRecord);
int CCameraManager_CloneCamera(int cameraId);
void CCameraManager_DeleteCamera(int cameraId);
void CCameraManager_CreateScriptInstance();
void CCameraManager_DeleteScriptInstance();
// The cameras' piece of a saved game; reading deletes the current cameras first.
void CCameraManager_WriteToBuffer(IBuffer* buffer);
bool CCameraManager_ReadFromBuffer(IBuffer* buffer);

// ---- Collision tree ----
// A large purge drops the instance tree and rebuilds it once afterwards from
// the room's active instances.
void Collision_DeleteTree();
void Collision_RebuildTree(CRoom* room);

// ---- Physics and particles ----
CPhysicsWorld* CPhysicsWorld_Create(float pixelsToMetres, int updateRate);
void CPhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y);
// A new world made from another (its scale, rate and gravity).
CPhysicsWorld* CPhysicsWorld_Copy(const CPhysicsWorld* source);
void CPhysicsWorld_Delete(CPhysicsWorld* world);
// Clears both effect particle systems.
void Effect_Clear();
void ParticleSystems_StartRoom();
void ParticleSystems_EndRoom();

// ---- Input ----
void IO_ResetVirtualKeys();
// The input state's piece of a saved game, beginning with the marker 851;
// reading refuses a block that does not begin with it.
void IO_WriteToSave(IBuffer* buffer);
bool IO_ReadFromSave(IBuffer* buffer);

// ---- Files and buffers ----
// A new buffer (kind 1 grows) and its index; -1 when none could be made.
int BufferManager_Create(int size, int kind, int alignment);
// The buffer of an index, NULL when the index names none.
IBuffer* BufferManager_Get(int index);
void BufferManager_Free(int index);
// Whether a name resolves to an existing file of the save area, or of the
// read location (the save area, else the program's folder).
bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_ReadFileExists(const char* name);
// The path a file of that name is written to, or read from.
void LoadSave_GetSaveFileName(char* out, int size, const char* name);
void LoadSave_GetReadFileName(char* out, int size, const char* name);
// Writes the block to the path ("wb"); false when the file cannot be opened.
bool LoadSave_WriteFile(const char* path, const void* data, int length);
// A file handle over a buffer: "rb" reads the whole file; NULL on failure.
struct LoadSaveFile;
LoadSaveFile* LoadSaveFile_Open(const char* path, const char* mode);
int LoadSaveFile_Seek(LoadSaveFile* file, int offset, int origin);
int LoadSaveFile_Tell(LoadSaveFile* file);
int LoadSaveFile_Read(void* destination, int elementSize, int count, LoadSaveFile* file);
void LoadSaveFile_Close(LoadSaveFile* file);

// ---- Network and the debugger link ----
#include "runtime/net/debug_tags.h"

// ---- The allocation log ("-memlog") ----
extern bool MemoryLogActive;
void MemoryManager_LogEvent(const char* text);
