// The background table: the archive's BGND chunk and the backgrounds scripts
// add at run time (from files, web addresses, the screen, surfaces, colours
// and gradients), by index.
#pragma once

#include <cstdint>

#include "runtime/graphics/background.h"
#include "runtime/core/resource_table.h"

struct HTTP_REQ_CONTEXT;

ResourceTable<CBackground>& BackgroundTable();

// The payload of a background download: flags bit 0 transparent, bit 1
// smooth, bit 2 preload.
struct BackgroundDownloadRequest {
    int index;
    int flags;
};

// BGND reader. False (after a damage report) for a chunk, record, page entry
// or tile set that does not fit.
bool Background_Load(uint8_t* data, uint32_t length, uint8_t* base);
void Background_Reset();
void Background_Free();
// Textures and page entries of every background (after the device exists).
void Background_InitTextures();

bool Background_Exists(int index);
CBackground* Background_Get(int index);
const char* Background_Name(int index);
int Background_Count();
// The lowest index whose name equals the text; -1 when none.
int Background_FindByName(const char* name);
int CBackground_GetWidth(CBackground* background);
int CBackground_GetHeight(CBackground* background);

// A new empty background named "__newbackground<index>"; its index.
int Background_AddEmpty();
// From a file name or a web address: the new index, or -1.
int Background_Add(const char* name, bool transparent, bool smooth, bool preload);
bool Background_Replace(int index, const char* name, bool transparent, bool smooth, bool preload);
int Background_AddAlpha(const char* name, bool smooth);
bool Background_ReplaceAlpha(int index, const char* name, bool smooth);
int Background_Duplicate(int source);
bool Background_Assign(int destination, int source);
bool Background_Delete(int index);

// Completion and clean-up of a background download.
int Background_AsyncLoaded(HTTP_REQ_CONTEXT* request, void* payload, int* mapId);
void Background_AsyncFree(HTTP_REQ_CONTEXT* request);
