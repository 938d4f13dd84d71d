// Stand-ins for calls the sprite tests reach that are not built yet.
#include "runtime/render/render_seams.h"

// No frozen vertex buffers exist in these tests.
void VertexBuffer_ReleaseAllDevice() {}

// Files: names resolve in the folder the test names (read location only).
#include <string>
#include <sys/stat.h>

#include "graphics/graphics_doubles.h"
#include "runtime/run/room_seams.h"

std::string g_testFileFolder;

bool LoadSave_SaveFileExists(const char*) { return false; }
bool LoadSave_ReadFileExists(const char* name) {
    struct stat st {};
    return name != nullptr && !g_testFileFolder.empty() && stat((g_testFileFolder + "/" + name).c_str(), &st) == 0;
}
void LoadSave_GetSaveFileName(char* out, int size, const char* name) {
    snprintf(out, size_t(size), "%s/%s", g_testFileFolder.c_str(), name);
}
void LoadSave_GetReadFileName(char* out, int size, const char* name) {
    snprintf(out, size_t(size), "%s/%s", g_testFileFolder.c_str(), name);
}
