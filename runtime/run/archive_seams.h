// What the archive walks call in run and the folders below it: their headers,
// and functions their owners' headers lack.
#pragma once

#include <cstdint>

#include "runtime/audio/audio.h"
#include "runtime/graphics/camera.h"
// The room table's entries of the walks (Room_Init, Room_Load, Room_LoadOrder,
// Room_SetLastInstanceID, Room_SetLastTileID) are declared with it.
#include "runtime/graphics/room_table.h"

// Start-up: every built-in family.
void InitZDLFunctions();

// Resource tables emptied before the second walk.
void Sprite_Reset();
void Background_Reset();
void Path_Reset();
void Script_Reset();
void Font_Init();
void TimeLine_Reset();
void Object_Init();
void Option_Reset();

// The header's value for the run loop.
void FrameRateTimer_SetFps(double fps);

// Script-object mode.
void JS_InitStandardObjects();
void JS_InitResourceObject();

// Textures of the TXTR pages.
int GR_Texture_CreateFromImageFile(const uint8_t* data, int length, int unused, uint32_t flags);
// A new-layout page's extra word: the texture's level count, flags bit 4.
void GR_Texture_SetPageExtra(int textureId, uint32_t extra);

// The game option that selects the newer audio engine for SOND, AGRP and AUDO.
extern bool OptionUseNewAudio;

// Chunk readers of other subsystems: (chunk data, chunk length, archive base).
bool Option_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Language_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Extension_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Sprite_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Background_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Path_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Script_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Shader_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Font_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool TimeLine_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Object_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool GR_EmbeddedImages_Load(uint8_t* data, uint32_t length, uint8_t* base);
void Particle_FindShapeImages();
