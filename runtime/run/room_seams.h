// What rooms, room switching and the game save call in subsystems that are
// not part of this build yet. Each entry reports "<name>: not available in
// this build" through Error_Runtime; they are weak definitions (room_seams.cpp)
// that the subsystem's own definition replaces.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/font_sprite.h"
#include "runtime/physics/physics_entry.h"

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

// ---- Collision tree ----
// A large purge drops the instance tree and rebuilds it once afterwards from
// the room's active instances.
void Collision_DeleteTree();
void Collision_RebuildTree(CRoom* room);

// ---- Physics and particles ----
// Clears both effect particle systems.
void Effect_Clear();

// ---- Input ----
void IO_ResetVirtualKeys();
// The input state's piece of a saved game, beginning with the marker 851;
// reading refuses a block that does not begin with it.
void IO_WriteToSave(IBuffer* buffer);
bool IO_ReadFromSave(IBuffer* buffer);

// ---- Files and buffers ----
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
