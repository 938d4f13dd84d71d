// The sprite table: the archive's SPRT chunk and the sprites scripts add, by
// index, with the name map SpriteNameMap.
#pragma once

#include <cstdint>

#include "runtime/core/hashmap.h"
#include "runtime/graphics/sprite.h"
#include "runtime/core/resource_table.h"

ResourceTable<CSprite>& SpriteTable();
extern CHashMap SpriteNameMap;

// SPRT. False (after a damage report) for a chunk or record that does not fit.
bool Sprite_Load(uint8_t* data, uint32_t length, uint8_t* base);
void Sprite_Reset();
void Sprite_InitTextures();
void Sprite_Free();
void SpriteClass_Shutdown();

bool Sprite_Exists(int index);
int CSprite_GetWidth(CSprite* sprite);
int CSprite_GetHeight(CSprite* sprite);
int CSprite_GetXOrigin(CSprite* sprite);
int CSprite_GetYOrigin(CSprite* sprite);
// A sprite's playback speed and its type (1 frames per game frame, else
// frames per second), read by the animation step of the new room layout.
float CSprite_GetPlaybackSpeed(CSprite* sprite);
int CSprite_GetPlaybackSpeedType(CSprite* sprite);
CSprite* Sprite_Get(int index);
const char* Sprite_GetName(int index);
int Sprite_FindByName(const char* name);
int Sprite_Count();
// Moves on with every change of a slot of the sprite table.
uint64_t Sprite_TableVersion();

// Run-time additions (file names are resolved in the save area, then the
// program folder; URLs wait for the download).
int Sprite_Add(const char* name, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorigin,
               int yorigin);
bool Sprite_Replace(int index, const char* name, int frames, bool precise, bool transparent, bool smooth,
                    bool preload, int xorigin, int yorigin);
int Sprite_AddAlpha(const char* name, int frames, bool removeBackground, bool smooth, int xorigin, int yorigin);
bool Sprite_ReplaceAlpha(int index, const char* name, int frames, bool removeBackground, bool smooth, int xorigin,
                         int yorigin);
// The path a run-time addition reads for a file name (size kSpritePathBytes);
// false when neither place has it.
constexpr int kSpritePathBytes = 1024;
bool Sprite_ResolveFile(const char* name, char* path);
int Sprite_AddEmpty();
int Sprite_Duplicate(int index);
bool Sprite_Assign(int destination, int source);
bool Sprite_Delete(int index);

// Every instance of the current room showing the sprite gets its box recomputed.
void Sprite_RefreshInstanceBoxes(int index);

// The payload of a sprite download; flags bit 0 precise, 1 transparent, 2 smooth, 3 preload.
struct SpriteDownloadRequest {
    int index;
    int frames;
    int xorigin;
    int yorigin;
    int flags;
};
struct HTTP_REQ_CONTEXT;
// The completion of a download (asynchronous event subtype 60, its map in
// *mapId) and the release of its payload.
int Sprite_AsyncLoaded(HTTP_REQ_CONTEXT* request, void* payload, int* mapId);
void Sprite_AsyncFree(HTTP_REQ_CONTEXT* request);

// The frame count, the skeleton flag, and what the bounding box reads of a
// mask sprite: its own box (inclusive) and its precise (per-pixel) flag.
int CSprite_GetFrameCount(CSprite* sprite);
bool CSprite_IsSkeleton(CSprite* sprite);
SpriteMaskBox CSprite_GetBBox(CSprite* sprite);
bool CSprite_IsPrecise(CSprite* sprite);
bool CSprite_AllMasksEmpty(CSprite* sprite);
// The sum of the counts of writes to the sprites' collision and animation
// fields and of the table's version: it moves on at every such change.
uint64_t Sprite_CollisionVersion();
