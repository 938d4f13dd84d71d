/*
 * Keeps the program's backgrounds in one table of slots and fills those slots from the archive,
 * from local files, from downloads or from other backgrounds. Archive loading sizes the table and
 * then sets each record at its index; run-time additions take a new slot and load into it. A URL
 * takes two stages: the request carries the slot index and flags, and Background_AsyncLoaded looks
 * the slot up again when the data arrives. Slots can be null inside the table's length, so code
 * walking it tests each pointer.
 */
#include "runtime/graphics/background_table.h"

#include "runtime/core/archive_view.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/async_queue.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/http_services.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/graphics/image_file.h"
#include "runtime/graphics/resource_download.h"

namespace {

constexpr int kPathSize = 1024;

// Callback for each BGND record. On success the background and the name are handed to the table;
// on failure neither has reached it, so both are released here.
bool LoadRecord(int index, const uint8_t* record, uint8_t* base, char* name, void*) {
    auto* background = new CBackground();
    if (!background->LoadFromChunk(record, base, ArchiveHasLayers)) {
        delete background;
        MEM_FREE(name);
        return false;
    }
    BackgroundTable().Set(index, background, name);
    return true;
}

// The save area when the file is there, else the read location.
bool ResolveFile(const char* name, char* path) {
    // The caller's buffer must hold kPathSize bytes. Since the save area is asked first, a file
    // there hides one of the same name at the read location. The final test turns an empty
    // resolved path into a failure.
    path[0] = '\0';
    if (LoadSave_SaveFileExists(name))
        LoadSave_GetSaveFileName(path, kPathSize, name);
    else if (LoadSave_ReadFileExists(name))
        LoadSave_GetReadFileName(path, kPathSize, name);
    else
        return false;
    return path[0] != '\0';
}

void StartDownload(const char* url, int index, bool transparent, bool smooth, bool preload) {
    auto* request = static_cast<BackgroundDownloadRequest*>(MEM_ALLOC(sizeof(BackgroundDownloadRequest)));
    request->index = index;
    // Packs the three bools into bits that Background_AsyncLoaded unpacks: transparent and preload
    // without smooth give 1 + 4 = 5. The request holds an index, not a pointer, so a background
    // deleted during the download is noticed as a null lookup.
    request->flags = (transparent ? 1 : 0) | (smooth ? 2 : 0) | (preload ? 4 : 0);
    HttpUsedFlag = 1;
    HttpLayer->HTTP_Get(url, 0, Background_AsyncLoaded, Background_AsyncFree, request);
}

// Drops the slot a failed addition made.
void DropLast() { BackgroundTable().SetLength(BackgroundTable().Count() - 1); }

// The index must already be checked against the table's length. An emptied slot gets a new
// background with no name; an existing object is reused, so pointers to it remain valid.
CBackground* SlotForReplace(int index) {
    CBackground* background = Background_Get(index);
    if (background == nullptr) {
        background = new CBackground();
        BackgroundTable().Set(index, background, nullptr);
    }
    return background;
}

}  // namespace

ResourceTable<CBackground>& BackgroundTable() {
    // Made on first use and never destroyed, so it does not depend on the order of static
    // construction or destruction; Free empties it instead. CBackground::Delete is the table's way
    // of releasing an entry.
    static auto* table = new ResourceTable<CBackground>(&CBackground::Delete);
    return *table;
}

bool Background_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    uint32_t count = 0;
    const uint8_t* words = nullptr;
    if (!Archive_ChunkTable(data, length, "BGND", &count, &words)) return false;
    // The limit is tested before the cast, since a count such as 0x80000000 does not fit a
    // positive int. The table gets its full length before any record is read, because LoadRecord
    // stores by index.
    if (count > 0x7FFFFFFFu || !BackgroundTable().SetLength(static_cast<int>(count))) {
        Archive_ReportDamage("BGND: count %u is more than the table can hold", count);
        return false;
    }
    // The fixed part is 6 x 4 = 24 bytes with layers and 5 x 4 = 20 without.
    const uint32_t recordSize = (ArchiveHasLayers ? BACKGROUND_RECORD_WORDS_LAYERS : BACKGROUND_RECORD_WORDS) * 4;
    int loaded = 0;
    return ResourceChunk_Read(data, length, "BGND", recordSize, LoadRecord, base, nullptr, &loaded);
}

void Background_Reset() { BackgroundTable().Free(); }

void Background_Free() { BackgroundTable().Free(); }

void Background_InitTextures() {
    for (int i = 0; i < Background_Count(); ++i) {
        CBackground* background = Background_Get(i);
        if (background == nullptr) continue;
        background->CreateTexture();
        background->CreateTexturePageEntry();
    }
}

bool Background_Exists(int index) { return BackgroundTable().Exists(index); }
CBackground* Background_Get(int index) { return BackgroundTable().Get(index); }
const char* Background_Name(int index) { return BackgroundTable().Name(index); }
int Background_Count() { return BackgroundTable().Count(); }
int Background_FindByName(const char* name) { return BackgroundTable().FindByName(name); }
int CBackground_GetWidth(CBackground* background) { return background != nullptr ? background->GetWidth() : 0; }
int CBackground_GetHeight(CBackground* background) { return background != nullptr ? background->GetHeight() : 0; }

int Background_AddEmpty() {
    auto* background = new CBackground();
    const int index = BackgroundTable().Add(background, RESOURCE_NAME_BACKGROUND);
    // A refused object never entered the table, so it is still owned here.
    if (index < 0) delete background;
    return index;
}

int Background_Add(const char* name, bool transparent, bool smooth, bool preload) {
    if (name == nullptr) return -1;
    if (Resource_IsURL(name)) {
        // The slot is reserved before the request starts, so the script has an index to use at
        // once; the background stays empty until the callback fills it.
        const int index = Background_AddEmpty();
        if (index >= 0) StartDownload(name, index, transparent, smooth, preload);
        return index;
    }
    char path[kPathSize];
    // Resolving comes before adding, so a missing file leaves the table unchanged. Only a failed
    // load after this point has a slot to drop.
    if (!ResolveFile(name, path)) return -1;
    const int index = Background_AddEmpty();
    if (index < 0) return -1;
    if (Background_Get(index)->LoadFromFile(path, transparent, smooth, preload, !transparent)) return index;
    DropLast();
    return -1;
}

bool Background_Replace(int index, const char* name, bool transparent, bool smooth, bool preload) {
    if (index < 0 || index >= Background_Count() || name == nullptr) return false;
    // Filling an emptied slot first gives a download an object to land in: Background_AsyncLoaded
    // ignores data for a null slot.
    CBackground* background = SlotForReplace(index);
    if (Resource_IsURL(name)) {
        StartDownload(name, index, transparent, smooth, preload);
        return false;
    }
    char path[kPathSize];
    if (!ResolveFile(name, path)) return false;
    return background->LoadFromFile(path, transparent, smooth, preload, !transparent);
}

int Background_AddAlpha(const char* name, bool smooth) {
    if (name == nullptr) return -1;
    char path[kPathSize];
    if (!ResolveFile(name, path)) return -1;
    const int index = Background_AddEmpty();
    if (index < 0) return -1;
    // The bool parameter is passed in LoadFromFile's preload position; smoothing is fixed at
    // false, transparent and keepAlpha at true.
    if (Background_Get(index)->LoadFromFile(path, true, false, smooth, true)) return index;
    DropLast();
    return -1;
}

bool Background_ReplaceAlpha(int index, const char* name, bool smooth) {
    if (index < 0 || index >= Background_Count() || name == nullptr) return false;
    char path[kPathSize];
    if (!ResolveFile(name, path)) return false;
    return SlotForReplace(index)->LoadFromFile(path, true, false, smooth, true);
}

int Background_Duplicate(int source) {
    if (!Background_Exists(source)) return -1;
    const int index = Background_AddEmpty();
    if (index < 0) return -1;
    CBackground* copy = Background_Get(index);
    // Both pointers are looked up after the new slot was added. The bitmap step follows Assign
    // because it works from the texture state the copy has just received.
    copy->Assign(*Background_Get(source));
    copy->CreateBitmapFromTexture();
    return index;
}

bool Background_Assign(int destination, int source) {
    if (!Background_Exists(source) || destination < 0 || destination >= Background_Count()) return false;
    SlotForReplace(destination)->Assign(*Background_Get(source));
    return true;
}

bool Background_Delete(int index) { return BackgroundTable().Delete(index); }

int Background_AsyncLoaded(HTTP_REQ_CONTEXT* request, void* payload, int* mapId) {
    const auto* download = static_cast<const BackgroundDownloadRequest*>(payload);
    // The map is built before the checks below, so a failed download still reports its outcome.
    // Status depends on the data size alone: a 404 with a body gives http_status 404 and status 0,
    // an empty reply gives status -1.
    const DsMapEntry entries[4] = {
        {"filename", 0.0, request->url != nullptr ? request->url : ""},
        {"id", static_cast<double>(download->index), nullptr},
        {"http_status", static_cast<double>(request->httpStatus), nullptr},
        {"status", request->dataSize < 1 ? -1.0 : 0.0, nullptr},
    };
    *mapId = CreateDsMap(4, entries);
    CBackground* background = Background_Get(download->index);
    if (request->httpStatus != 200 || request->dataSize < 1 || background == nullptr) return 60;
    const uint32_t size = static_cast<uint32_t>(request->dataSize);
    const bool transparent = (download->flags & 1) != 0;
    const bool smooth = (download->flags & 2) != 0;
    const bool preload = (download->flags & 4) != 0;
    // The signature names the one decoder tried; other bytes are read as a PNG.
    const uint8_t* data = request->data;
    if (Image_IsJPEG(data, size))
        background->LoadFromJPEG(data, size, transparent, smooth, preload, !transparent);
    else if (Image_IsGIF(data, size))
        background->LoadFromGIF(data, size, transparent, smooth, preload, !transparent);
    else
        background->LoadFromPNG(data, size, transparent, smooth, preload, !transparent);
    return 60;
}

void Background_AsyncFree(HTTP_REQ_CONTEXT* request) {
    // Releases the block StartDownload allocated, and clears the pointer so the request does not
    // keep a stale address.
    MEM_FREE(request->payload);
    request->payload = nullptr;
}
