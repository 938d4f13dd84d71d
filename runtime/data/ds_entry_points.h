// Typed entry points through which native code builds ds maps and lists
// (event maps of platform services and extension libraries).
#pragma once

#include <cstdint>

int32_t DsMap_Create();
void DsMap_Clear(int32_t id);
void DsMapAddInt(int32_t id, const char* key, int32_t value);
void DsMapAddReal(int32_t id, const char* key, double value);
void DsMapAddInt64(int32_t id, const char* key, int64_t value);
void DsMapAddString(int32_t id, const char* key, const char* value);
void DsMapAddList(int32_t id, const char* key, int32_t listId);
int32_t DsList_Create();
void DsList_Clear(int32_t id);
void DsList_Add(int32_t id, int64_t value);
void DsList_AddMap(int32_t id, int32_t mapId);
// Add under the DsMutex without an id check beyond the table's bounds; true when added.
bool DsMapAddDoubleLocked(int32_t id, const char* key, double value);
bool DsMapAddStringLocked(int32_t id, const char* key, const char* value);
// A new ds map with count (key, number, text or NULL) entries; its id.
struct DsMapEntry {
    const char* key;
    double number;
    const char* text;
};
int CreateDsMap(int count, const DsMapEntry* entries);
// Deletes the map and clears its slot.
void DsMap_Delete(int id);
