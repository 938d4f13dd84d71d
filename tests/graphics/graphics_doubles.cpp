#include "graphics_doubles.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/render/render_seams.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_seams.h"

GraphicsDoubles& GDoubles() {
    static GraphicsDoubles* doubles = new GraphicsDoubles();
    return *doubles;
}

void ResetGraphicsDoubles() {
    for (auto& d : GDoubles().downloads) MEM_FREE(d.payload);
    GDoubles() = GraphicsDoubles();
}

namespace {

void Copy(char* out, int size, const std::string& text) {
    if (size <= 0) return;
    std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

}  // namespace

// Files.
bool LoadSave_SaveFileExists(const char* name) { return GDoubles().saveFiles.count(name) != 0; }
bool LoadSave_ReadFileExists(const char* name) {
    return name != nullptr && (GDoubles().saveFiles.count(name) != 0 || GDoubles().gameFiles.count(name) != 0 ||
                               GDoubles().readFiles.count(name) != 0);
}
void LoadSave_GetSaveFileName(char* out, int size, const char* name) { Copy(out, size, std::string("save/") + name); }
void LoadSave_GetReadFileName(char* out, int size, const char* name) {
    auto real = GDoubles().readFiles.find(name);
    if (real != GDoubles().readFiles.end()) {
        Copy(out, size, real->second);
        return;
    }
    Copy(out, size, std::string(GDoubles().saveFiles.count(name) != 0 ? "save/" : "game/") + name);
}

uint8_t* LoadSave_ReadWholeFile(const char* path, int* size) {
    const std::string p(path);
    const std::vector<uint8_t>* file = nullptr;
    if (p.rfind("save/", 0) == 0 && GDoubles().saveFiles.count(p.substr(5))) file = &GDoubles().saveFiles[p.substr(5)];
    if (p.rfind("game/", 0) == 0 && GDoubles().gameFiles.count(p.substr(5))) file = &GDoubles().gameFiles[p.substr(5)];
    if (file == nullptr) return nullptr;
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(file->size() + 1)));
    if (!file->empty()) std::memcpy(block, file->data(), file->size());
    if (size != nullptr) *size = static_cast<int>(file->size());
    return block;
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
