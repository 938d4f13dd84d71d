// What the input passes (keyboard, mouse, joystick, gestures, pads) call of the
// object lists, instances, events and ds maps, reached through one table. The
// default table is the run loop's (runtime/run), which forwards each call to
// the run services in use, so a table installed there is seen here too.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class CObjectZD;
struct DsMapEntry;

struct InputEventServices {
    void (*PerformEvent_Instance)(CInstance* self, CInstance* other, int type, int subtype);
    void (*ObjectLists_Get)(int type, int subtype, int* count, const int** objects);
    CInstance* (*CObjectZD_NextInstance)(CObjectZD* object, void** cursor);
    uint64_t (*CInstance_GetCreationStamp)(CInstance* instance);
    int (*CreateDsMap)(int count, const DsMapEntry* entries);
    void (*DsMap_Delete)(int map);
    void (*DsMutex_Lock)();
    void (*DsMutex_Unlock)();
};

// The table in use; never NULL.
extern const InputEventServices* InputEvents;
// Installs a table (NULL restores the default); returns the previous one.
const InputEventServices* InputEventServices_Install(const InputEventServices* services);

// Calls an entry through the table in use.
#define INPUT_SERVICE(NAME) (InputEvents->NAME)
