#include "graphics_doubles.h"

#include <cstdlib>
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
#include "runtime/run/runner.h"

GraphicsDoubles& GDoubles() {
    static GraphicsDoubles* doubles = new GraphicsDoubles();
    return *doubles;
}

namespace {
std::filesystem::path FilesFolder();
void Put(const std::string& area, const std::string& name, const std::vector<uint8_t>& bytes);
}  // namespace

void ResetGraphicsDoubles() {
    for (auto& d : GDoubles().downloads) MEM_FREE(d.payload);
    GDoubles() = GraphicsDoubles();
    std::error_code error;
    std::filesystem::remove_all(FilesFolder(), error);
    std::filesystem::create_directories(FilesFolder() / "save", error);
    std::filesystem::create_directories(FilesFolder() / "game", error);
    Runner_SetSavePrePend((FilesFolder() / "save/").string().c_str());
    Runner_SetGameDirectory((FilesFolder() / "game/").string().c_str());
    static const bool cleanAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FilesFolder(), ignored);
        });
        return true;
    }();
    (void)cleanAtExit;
}

namespace {

std::filesystem::path FilesFolder() {
    return std::filesystem::temp_directory_path() / ("drassel_gfx_files_" + std::to_string(::getpid()));
}

void Put(const std::string& area, const std::string& name, const std::vector<uint8_t>& bytes) {
    (area == "save/" ? GDoubles().saveFiles : GDoubles().gameFiles)[name] = bytes;
    const std::filesystem::path path = FilesFolder() / (area + name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Files: the real resolvers place names in a save area and a game folder of
// this test run.
void PutSaveFile(const std::string& name, const std::vector<uint8_t>& bytes) { Put("save/", name, bytes); }
void PutGameFile(const std::string& name, const std::vector<uint8_t>& bytes) { Put("game/", name, bytes); }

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

