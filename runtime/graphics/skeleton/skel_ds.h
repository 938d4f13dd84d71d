// The ds maps and lists the skeleton members read and fill, reached through
// their handle tables under the ds lock.
#pragma once

#include <cstdint>

bool SkeletonDs_MapExists(int32_t map);
bool SkeletonDs_ListExists(int32_t list);
// Writes a number or (text not null) a text under the key, replacing what it held.
void SkeletonDs_Set(int32_t map, const char* key, double number, const char* text);
// The number under the key; false when the map or the key is missing.
bool SkeletonDs_Get(int32_t map, const char* key, float* out);
void SkeletonDs_Destroy(int32_t map);
void SkeletonDs_ListAddText(int32_t list, const char* text);
