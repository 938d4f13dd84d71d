#include "graphics_doubles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "runtime/core/memory_manager.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/render/render_seams.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_seams.h"

GraphicsDoubles& GDoubles() {
    static GraphicsDoubles* doubles = new GraphicsDoubles();
    return *doubles;
}

namespace {
std::filesystem::path FilesFolder();
}  // namespace

void ResetGraphicsDoubles() {
    for (auto& d : GDoubles().downloads) MEM_FREE(d.payload);
    GDoubles() = GraphicsDoubles();
    std::error_code error;
    std::filesystem::remove_all(FilesFolder(), error);
}

namespace {

void Copy(char* out, int size, const std::string& text) {
    if (size <= 0) return;
    std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

std::filesystem::path FilesFolder() {
    return std::filesystem::temp_directory_path() / ("drassel_gfx_files_" + std::to_string(::getpid()));
}

// The real file behind "save/<name>" or "game/<name>": the bytes the test put
// in the save or game map are written there, so the real whole-file reader
// reads them; a name in neither map gives a path that does not exist.
std::string Place(const std::string& area, const char* name) {
    const std::filesystem::path path = FilesFolder() / (area + name);
    const auto& files = area == "save/" ? GDoubles().saveFiles : GDoubles().gameFiles;
    auto bytes = files.find(name);
    if (bytes != files.end()) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->second.data()), static_cast<std::streamsize>(bytes->second.size()));
    }
    return path.string();
}

}  // namespace

// Files.
bool LoadSave_SaveFileExists(const char* name) { return GDoubles().saveFiles.count(name) != 0; }
bool LoadSave_ReadFileExists(const char* name) {
    return name != nullptr && (GDoubles().saveFiles.count(name) != 0 || GDoubles().gameFiles.count(name) != 0 ||
                               GDoubles().readFiles.count(name) != 0);
}
void LoadSave_GetSaveFileName(char* out, int size, const char* name) { Copy(out, size, Place("save/", name)); }
void LoadSave_GetReadFileName(char* out, int size, const char* name) {
    auto real = GDoubles().readFiles.find(name);
    if (real != GDoubles().readFiles.end()) {
        Copy(out, size, real->second);
        return;
    }
    Copy(out, size, Place(GDoubles().saveFiles.count(name) != 0 ? "save/" : "game/", name));
}

bool HTTP_Get(const char* url, int, AsyncFinishFn, AsyncCleanupFn, void* payload) {
    GDoubles().downloads.push_back({url, payload});
    return true;
}

int CreateDsMap(int count, const DsMapEntry* entries) {
    GraphicsDoubles::Map map;
    for (int i = 0; i < count; ++i) {
        if (entries[i].text != nullptr)
            map.texts[entries[i].key] = entries[i].text;
        else
            map.numbers[entries[i].key] = entries[i].number;
    }
    GDoubles().maps.push_back(std::move(map));
    return static_cast<int>(GDoubles().maps.size()) - 1;
}

// The view mapping (identity).
void Window_MapFromView(int, float x, float y, int* wx, int* wy) {
    *wx = static_cast<int>(x);
    *wy = static_cast<int>(y);
}
