// Whole-file reads by name for the buffer tests, until the file services
// define them; weak, so the real definitions win once they exist.
#include <cstdint>

#include "runtime/graphics/graphics_seams.h"
#include "runtime/run/room_seams.h"

__attribute__((weak)) uint8_t* LoadSave_ReadFile(const char* name, int* size) {
    char path[2048];
    LoadSave_GetReadFileName(path, sizeof(path), name);
    return LoadSave_ReadWholeFile(path, size);
}

__attribute__((weak)) uint8_t* LoadSave_ReadSaveFile(const char* name, int* size) {
    char path[2048];
    LoadSave_GetSaveFileName(path, sizeof(path), name);
    return LoadSave_ReadWholeFile(path, size);
}
