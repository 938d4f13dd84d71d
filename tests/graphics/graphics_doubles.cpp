/*
 * Gives tests real files in a folder of their own and lets them look at queued requests and map
 * values. A test starts with ResetGraphicsDoubles, which lets running downloads end, drops queued
 * requests, empties the folder and points the runner at it. Files put there afterwards go both to
 * disk and to the shared record, and last until the next reset.
 */
#include "graphics_doubles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <chrono>

#include <unistd.h>

#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_map.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/net/http.h"
#include "runtime/render/render_seams.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/runner.h"

// The record is allocated once and not destroyed, so it can still be used while the process is
// exiting.
GraphicsDoubles& GDoubles() {
    static GraphicsDoubles* doubles = new GraphicsDoubles();
    return *doubles;
}

namespace {
std::filesystem::path FilesFolder();
void Put(const std::string& area, const std::string& name, const std::vector<uint8_t>& bytes);
}  // namespace

void ResetGraphicsDoubles() {
    // Downloads started by a test end before their requests are dropped.
    while (HTTP_RunningCount() > 0) {
        HTTP_Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Async_ClearQueue();
    GDoubles() = GraphicsDoubles();
    // With an error code, a folder that doesn't exist yet or can't be removed doesn't throw.
    std::error_code error;
    std::filesystem::remove_all(FilesFolder(), error);
    std::filesystem::create_directories(FilesFolder() / "save", error);
    std::filesystem::create_directories(FilesFolder() / "game", error);
    Runner_SetSavePrePend((FilesFolder() / "save/").string().c_str());
    Runner_SetGameDirectory((FilesFolder() / "game/").string().c_str());
    // A static initialiser runs once, so the clean-up is registered a single time however many
    // tests reset.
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
    // The process id keeps test runs going on at the same time out of each other's folders.
    return std::filesystem::temp_directory_path() / ("drassel_gfx_files_" + std::to_string(::getpid()));
}

void Put(const std::string& area, const std::string& name, const std::vector<uint8_t>& bytes) {
    (area == "save/" ? GDoubles().saveFiles : GDoubles().gameFiles)[name] = bytes;
    const std::filesystem::path path = FilesFolder() / (area + name);
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is closed, with its bytes written out, by the end of
    // this statement.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Files: the real resolvers place names in a save area and a game folder of
// this test run.
void PutSaveFile(const std::string& name, const std::vector<uint8_t>& bytes) { Put("save/", name, bytes); }
void PutGameFile(const std::string& name, const std::vector<uint8_t>& bytes) { Put("game/", name, bytes); }

std::vector<QueuedDownload> QueuedDownloads() {
    std::vector<QueuedDownload> found;
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->next)
        if (r->url != nullptr) found.insert(found.begin(), {r->url, r->payload});
    return found;
}

namespace {
// The result points into the map itself, so it must be read before the entry changes. A missing
// map and a missing key both give null.
const RValue* MapValue(int mapId, const char* key) {
    CDS_Map* map = GetDsMap(mapId);
    if (map == nullptr) return nullptr;
    RValue k;
    RValue_SetUndefined(&k);
    RValue_AssignString(&k, key);
    const DsMapPair* pair = map->Find(&k);
    RValue_Free(&k);
    return pair != nullptr ? &pair->value : nullptr;
}
}  // namespace

// NaN isn't equal to itself, so a test for an absent number needs std::isnan.
double MapNumber(int mapId, const char* key) {
    const RValue* v = MapValue(mapId, key);
    return v != nullptr && v->kind == KIND_NUMBER ? v->val : std::nan("");
}

std::string MapText(int mapId, const char* key) {
    const RValue* v = MapValue(mapId, key);
    const char* text = v != nullptr ? RValue_GetCString(v) : nullptr;
    return text != nullptr ? text : "";
}

