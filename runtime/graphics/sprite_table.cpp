/*
 * Keeps the sprites in one table addressed by index, with a name map beside it for quick lookups,
 * and offers free functions over both. Sprites enter from archive records, local files, downloads,
 * copies or as empty slots. Additions follow one path: a slot is made, its sprite is filled, index
 * and name are written into it, and a failed load takes the slot off again. A download fills its
 * sprite later in a callback that finds it by index. Whatever changes the table must keep the map
 * in step, though name lookup checks each map hit against the table.
 */
#include "runtime/core/archive_view.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/graphics/font_sprite.h"

#include <cctype>
#include <cstring>

#include "runtime/graphics/image_file.h"

#include "runtime/core/console.h"
#include "runtime/core/run_state.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/room_calls.h"
#include "runtime/render/texture.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/data/async_queue.h"
#include "runtime/data/http_services.h"
#include "runtime/graphics/resource_download.h"

// Maps a sprite name to its table index. It is only a shortcut: Sprite_FindByName confirms a hit
// against the table's names and falls back to searching the table.
CHashMap SpriteNameMap(128);

namespace {

constexpr uint32_t kRecordBytes = 60;  // words 0 to 14

void DeleteSprite(CSprite* sprite) { delete sprite; }

// The table's name and index written into the sprite of a slot.
void Bind(int index) {
    CSprite* sprite = SpriteTable().Get(index);
    if (sprite == nullptr) return;
    // Loads and Assign work on the whole sprite, so callers bind again afterwards; the slot's own
    // index and name then win over whatever those steps left in the sprite.
    sprite->index = index;
    sprite->name = SpriteTable().Names()[index];
}

// Slots without a name stay out of the map and can be reached by index only.
void MapInsert(int index) {
    const char* name = SpriteTable().Names()[index];
    if (name != nullptr) SpriteNameMap.Insert(name, index);
}

// Called by ResourceChunk_Read for a record. It takes over the name: on success the name goes to
// the table with the sprite, on failure both are released here and the slot is left as it was.
bool LoadRecord(int index, const uint8_t* record, uint8_t*, char* name, void*) {
    CSprite* sprite = new CSprite();
    if (!sprite->LoadFromChunk(record)) {
        delete sprite;
        MEM_FREE(name);
        return false;
    }
    SpriteTable().Set(index, sprite, name);
    Bind(index);
    MapInsert(index);
    return true;
}

// A slot at the end of the table with a new empty sprite; its index.
int AddSlot(bool insertName) {
    // The sprite belongs to this function until Add accepts it, so a refused addition has to
    // delete it.
    CSprite* sprite = new CSprite();
    const int index = SpriteTable().Add(sprite, RESOURCE_NAME_SPRITE);
    if (index < 0) {
        delete sprite;
        return -1;
    }
    Bind(index);
    // Callers that may still fail to load pass false and insert the name themselves once the
    // sprite is usable.
    if (insertName) MapInsert(index);
    return index;
}

// Drops the last slot again (a failed addition).
void DropLastSlot(int index) {
    // The index must be that of the last slot, because SetLength(index) cuts off everything from
    // it onwards. The name is read first, while the slot still exists.
    const char* name = SpriteTable().Names()[index];
    if (name != nullptr) {
        const int found = SpriteNameMap.FindIndex(name);
        // The map entry is removed only if it points at this slot; the same name may be mapped to
        // another sprite, which must stay findable.
        if (found >= 0 && SpriteNameMap.entries[found].value == index) SpriteNameMap.Delete(name);
    }
    SpriteTable().SetLength(index);
}

// The extension (from the last ".") is ".tks", in any case.
bool IsVectorFile(const char* name) {
    // For "a.b.TKS" the last dot gives ".TKS", four characters, which matches; "a.tksx" gives five
    // and fails before the loop. The length check also keeps the loop inside the string.
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr || std::strlen(dot) != 4) return false;
    const char* ext = ".tks";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(dot[i])) != ext[i]) return false;
    return true;
}

bool LoadFile(CSprite* sprite, const char* path, int frames, bool precise, bool transparent, bool smooth,
              bool preload, int xorigin, int yorigin) {
    // A vector file takes only the origin; the frame count and the other options are dropped for
    // it.
    if (IsVectorFile(path)) return sprite->LoadVectorFromFile(path, xorigin, yorigin);
    return sprite->LoadFromFile(path, frames, precise, transparent, smooth, preload, xorigin, yorigin, !transparent);
}

// Packs the options into one integer for the download request, for instance precise and smooth
// give 1 | 4 = 5. Sprite_AsyncLoaded tests the same bits, so both must change together.
int DownloadFlags(bool precise, bool transparent, bool smooth, bool preload) {
    return (precise ? 1 : 0) | (transparent ? 2 : 0) | (smooth ? 4 : 0) | (preload ? 8 : 0);
}

void StartDownload(int index, const char* url, int frames, int xorigin, int yorigin, int flags) {
    // The request outlives this call, so it lives on the heap until Sprite_AsyncFree releases it.
    // It holds the slot's index and not a sprite pointer, since the sprite may be deleted before
    // the data arrives.
    auto* request = static_cast<SpriteDownloadRequest*>(MEM_ALLOC(sizeof(SpriteDownloadRequest)));
    request->index = index;
    request->frames = frames;
    request->xorigin = xorigin;
    request->yorigin = yorigin;
    request->flags = flags;
    HttpUsedFlag = 1;
    HttpLayer->HTTP_Get(url, 0, Sprite_AsyncLoaded, Sprite_AsyncFree, request);
}

}  // namespace

// The save area's copy, else the program folder's.
bool Sprite_ResolveFile(const char* name, char* path) {
    // The save area is asked first, so a file written there hides one of the same name in the
    // program folder. The path buffer must hold kSpritePathBytes and is filled only when the
    // result is true.
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_GetSaveFileName(path, kSpritePathBytes, name);
        return true;
    }
    if (LoadSave_ReadFileExists(name)) {
        LoadSave_GetReadFileName(path, kSpritePathBytes, name);
        return true;
    }
    return false;
}

ResourceTable<CSprite>& SpriteTable() {
    // Built on first use and never destroyed, so it does not depend on the order in which static
    // objects are set up or torn down.
    static auto* table = new ResourceTable<CSprite>(&DeleteSprite);
    return *table;
}

bool Sprite_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    uint32_t count = 0;
    const uint8_t* words = nullptr;
    if (!Archive_ChunkTable(data, length, "SPRT", &count, &words)) return false;
    // The count is checked before the cast, as a larger value would turn negative as an int. The
    // table gets its full length here because LoadRecord stores into existing slots.
    if (count > 0x7FFFFFFFu || !SpriteTable().SetLength(static_cast<int>(count))) {
        Archive_ReportDamage("SPRT: count %u is more than the table can hold", count);
        return false;
    }
    int loaded = 0;
    return ResourceChunk_Read(data, length, "SPRT", kRecordBytes, LoadRecord, base, nullptr, &loaded);
}

// Unlike Sprite_Free, this empties the table without calling FreeTextures on the sprites first.
// Init after Free makes the map usable for the next load.
void Sprite_Reset() {
    SpriteTable().Free();
    SpriteNameMap.Free();
    SpriteNameMap.Init();
}

void Sprite_InitTextures() {
    for (int i = 0; i < SpriteTable().Count(); ++i) {
        CSprite* sprite = SpriteTable().Get(i);
        if (sprite == nullptr) continue;
        // Textures come before page entries here, the same order Sprite_Duplicate uses.
        sprite->CreateTextures();
        sprite->CreateTexturePageEntries();
    }
}

void Sprite_Free() {
    for (int i = 0; i < SpriteTable().Count(); ++i) {
        CSprite* sprite = SpriteTable().Get(i);
        // Textures are released while the table still holds the sprites; after the table's Free
        // there would be nothing left to walk.
        if (sprite != nullptr) sprite->FreeTextures();
    }
    SpriteTable().Free();
    SpriteNameMap.Free();
    SpriteNameMap.Init();
}

// The class keeps no state beside the table in this build (its skeleton
// renderer is not part of it); the table itself goes with Sprite_Free.
void SpriteClass_Shutdown() {}

bool Sprite_Exists(int index) { return SpriteTable().Exists(index); }
CSprite* Sprite_Get(int index) { return SpriteTable().Get(index); }
const char* Sprite_GetName(int index) { return SpriteTable().Name(index); }
int Sprite_Count() { return SpriteTable().Count(); }
uint64_t Sprite_TableVersion() { return SpriteTable().Version(); }

int Sprite_FindByName(const char* name) {
    if (name == nullptr) return -1;
    const int found = SpriteNameMap.FindIndex(name);
    if (found >= 0) {
        const int index = SpriteNameMap.entries[found].value;
        // A map entry can be out of date, so it counts only if the sprite exists and the table has
        // the same name at that index. Otherwise the table itself is searched.
        if (Sprite_Exists(index) && std::strcmp(SpriteTable().Names()[index], name) == 0) return index;
    }
    return SpriteTable().FindByName(name);
}

int Sprite_AsyncLoaded(HTTP_REQ_CONTEXT* request, void* payload, int* mapId) {
    const auto* download = static_cast<const SpriteDownloadRequest*>(payload);
    // The result map is made before any check, so a failed download is reported too. Its status is
    // -1 when no bytes arrived and 0 otherwise, whatever the HTTP status: a 404 with a body gives
    // status 0 and http_status 404.
    const DsMapEntry entries[4] = {
        {"filename", 0.0, request->url != nullptr ? request->url : ""},
        {"id", static_cast<double>(download->index), nullptr},
        {"http_status", static_cast<double>(request->httpStatus), nullptr},
        {"status", request->dataSize < 1 ? -1.0 : 0.0, nullptr},
    };
    *mapId = CreateDsMap(4, entries);
    CSprite* sprite = Sprite_Get(download->index);
    // A sprite deleted while the download ran shows up as null here, and the data is then ignored.
    if (request->httpStatus != 200 || request->dataSize < 1 || sprite == nullptr) return 60;
    const uint8_t* data = request->data;
    const uint32_t size = static_cast<uint32_t>(request->dataSize);
    const int size32 = static_cast<int>(size);
    const bool precise = (download->flags & 1) != 0, transparent = (download->flags & 2) != 0;
    const bool smooth = (download->flags & 4) != 0;
    const int frames = download->frames, xo = download->xorigin, yo = download->yorigin;
    bool ok = false;
    // The format is judged from the data, not from the URL's extension. Each later test runs only
    // while nothing has loaded, so a failed decode still lets the others try.
    if (Image_IsJPEG(data, size))
        ok = sprite->LoadFromJPEG(data, size32, frames, precise, transparent, smooth, xo, yo, !transparent);
    if (!ok && Image_IsGIF(data, size))
        ok = sprite->LoadFromGIF(data, size32, frames, precise, transparent, smooth, xo, yo, !transparent);
    if (!ok && Image_IsPNG(data, size))
        ok = sprite->LoadFromPNG(data, size32, frames, precise, transparent, smooth, xo, yo, !transparent);
    if (!ok) DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", request->url != nullptr ? request->url : "");
    Bind(download->index);
    return 60;
}

// Releases the request allocated by StartDownload. Clearing the pointer keeps a second call from
// freeing it twice.
void Sprite_AsyncFree(HTTP_REQ_CONTEXT* request) {
    MEM_FREE(request->payload);
    request->payload = nullptr;
}

int Sprite_Add(const char* name, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorigin,
               int yorigin) {
    if (name == nullptr) return -1;
    // The slot comes first because the load works on its sprite. The name is kept out of the map
    // until the file has loaded or the download has started.
    const int index = AddSlot(false);
    if (index < 0) return -1;
    if (Resource_IsURL(name)) {
        StartDownload(index, name, frames, xorigin, yorigin, DownloadFlags(precise, transparent, smooth, preload));
        // The index is returned at once and is valid, but the sprite stays empty until
        // Sprite_AsyncLoaded fills it.
        MapInsert(index);
        return index;
    }
    char path[kSpritePathBytes];
    if (!Sprite_ResolveFile(name, path) ||
        !LoadFile(SpriteTable().Get(index), path, frames, precise, transparent, smooth, preload, xorigin, yorigin)) {
        DropLastSlot(index);
        return -1;
    }
    Bind(index);
    MapInsert(index);
    return index;
}

bool Sprite_Replace(int index, const char* name, int frames, bool precise, bool transparent, bool smooth,
                    bool preload, int xorigin, int yorigin) {
    if (index < 0 || index >= Sprite_Count() || name == nullptr) return false;
    // An empty slot inside the table gets a new sprite, so that a load or a later download has
    // something to fill. This happens before the file is looked up, so the sprite stays even if
    // the file is missing.
    if (SpriteTable().Get(index) == nullptr) SpriteTable().Set(index, new CSprite(), nullptr);
    if (Resource_IsURL(name)) {
        StartDownload(index, name, frames, xorigin, yorigin, DownloadFlags(precise, transparent, smooth, preload));
        // False here means the sprite has not been replaced yet; the download is already under
        // way.
        return false;
    }
    char path[kSpritePathBytes];
    if (!Sprite_ResolveFile(name, path)) return false;
    const bool ok =
        LoadFile(SpriteTable().Get(index), path, frames, precise, transparent, smooth, preload, xorigin, yorigin);
    Bind(index);
    MapInsert(index);
    return ok;
}

int Sprite_AddAlpha(const char* name, int frames, bool removeBackground, bool smooth, int xorigin, int yorigin) {
    if (name == nullptr) return -1;
    char path[kSpritePathBytes];
    // The file is resolved before a slot is added, so a missing file leaves the table untouched
    // and needs no undoing.
    if (!Sprite_ResolveFile(name, path)) return -1;
    const int index = AddSlot(true);
    if (index < 0) return -1;
    if (!SpriteTable().Get(index)->LoadFromFile(path, frames, removeBackground, true, false, smooth, xorigin, yorigin,
                                                true)) {
        DropLastSlot(index);
        return -1;
    }
    Bind(index);
    return index;
}

bool Sprite_ReplaceAlpha(int index, const char* name, int frames, bool removeBackground, bool smooth, int xorigin,
                         int yorigin) {
    if (index < 0 || index >= Sprite_Count() || name == nullptr) return false;
    char path[kSpritePathBytes];
    // Resolved before the slot is filled, so a missing file leaves an empty slot empty, unlike in
    // Sprite_Replace.
    if (!Sprite_ResolveFile(name, path)) return false;
    if (SpriteTable().Get(index) == nullptr) SpriteTable().Set(index, new CSprite(), nullptr);
    const bool ok = SpriteTable().Get(index)->LoadFromFile(path, frames, removeBackground, true, false, smooth,
                                                           xorigin, yorigin, true);
    Bind(index);
    return ok;
}

int Sprite_AddEmpty() { return AddSlot(true); }

int Sprite_Duplicate(int source) {
    if (!Sprite_Exists(source)) return -1;
    const int index = AddSlot(true);
    if (index < 0) return -1;
    // Both pointers are fetched after AddSlot, once the table has its new length.
    CSprite* copy = SpriteTable().Get(index);
    const CSprite* from = SpriteTable().Get(source);
    copy->Assign(from);
    // Runs only if the copy has no bitmaps of its own but they can be made from the textures; the
    // copy then gets textures and page entries of its own.
    if (copy->bitmapCount == 0 && copy->CreateBitmapsFromTextures()) {
        // Keep the archive entries' scale: a page stored at a reduced size draws at its full size.
        const int frames = copy->frameCount;
        TexturePageEntry* kept = nullptr;
        if (copy->pageEntries != nullptr && frames > 0) {
            // Entries are saved by value because the array is replaced below. The cleared memory
            // leaves width 0 for a frame without an entry, which the later loop skips.
            kept = static_cast<TexturePageEntry*>(MEM_ALLOC_CLEAR(uint32_t(sizeof(TexturePageEntry)) * frames));
            for (int i = 0; i < frames; ++i)
                if (copy->pageEntries[i] != nullptr) std::memcpy(&kept[i], copy->pageEntries[i], sizeof(TexturePageEntry));
        }
        if (!copy->ownsPageEntries) {
            // Only the array of pointers is freed; the entries it points to are not the copy's to
            // release.
            MEM_FREE(copy->pageEntries);
            copy->pageEntries = nullptr;
        }
        copy->CreateTextures();
        copy->CreateTexturePageEntries();
        if (kept != nullptr) {
            for (int i = 0; i < frames && i < copy->ownPageEntryCount; ++i) {
                if (kept[i].width == 0) continue;
                // With a kept cropWidth of 128 and width of 64 the ratio is 2, so a new crop of 64
                // by 32 becomes 128 by 64. It is a whole-number division, and the width's ratio
                // serves both axes. The zero test above also prevents a division by zero.
                const int ratio = kept[i].cropWidth / kept[i].width;
                TexturePageEntry* e = copy->pageEntries[i];
                e->cropWidth = static_cast<int16_t>(e->cropWidth * ratio);
                e->boundWidth = static_cast<int16_t>(e->cropWidth);
                e->cropHeight = static_cast<int16_t>(e->cropHeight * ratio);
                e->boundHeight = static_cast<int16_t>(e->cropHeight);
            }
            MEM_FREE(kept);
        }
    }
    Bind(index);
    return index;
}

bool Sprite_Assign(int destination, int source) {
    if (!Sprite_Exists(source) || destination < 0 || destination >= Sprite_Count()) return false;
    if (SpriteTable().Get(destination) == nullptr)
        SpriteTable().Set(destination, new CSprite(), nullptr);
    // Assigning a sprite to itself is skipped and still counts as success.
    if (destination != source) SpriteTable().Get(destination)->Assign(SpriteTable().Get(source));
    Bind(destination);
    return true;
}

bool Sprite_Delete(int index) {
    if (!Sprite_Exists(index)) return false;
    const char* name = SpriteTable().Names()[index];
    // The name is taken out of the map before the table's Delete, since the pointer comes from the
    // table.
    if (name != nullptr) SpriteNameMap.Delete(name);
    SpriteTable().Get(index)->Clear();
    SpriteTable().Delete(index);
    return true;
}

// Marks each instance in the current room that uses this sprite as moved. Deactivated instances
// are included, so they are not left with old boxes when they become active again.
void Sprite_RefreshInstanceBoxes(int index) {
    if (CurrentRoom == nullptr) return;
    CInstanceList* lists[2] = {CRoom_GetActiveList(CurrentRoom), CRoom_GetDeactivatedList(CurrentRoom)};
    for (CInstanceList* list : lists) {
        if (list == nullptr) continue;
        for (CInstance* inst = list->first; inst != nullptr; inst = inst->next) {
            if (inst->sprite_index == index) inst->MarkMoved();
        }
    }
}

// What instances, rooms and built-in variables read of a sprite.
int CSprite_GetFrameCount(CSprite* sprite) { return sprite->frameCount; }
bool CSprite_IsSkeleton(CSprite* sprite) { return sprite->kind == SPRITE_KIND_SKELETON; }
SpriteMaskBox CSprite_GetBBox(CSprite* sprite) {
    return SpriteMaskBox{sprite->bboxLeft, sprite->bboxTop, sprite->bboxRight, sprite->bboxBottom};
}
bool CSprite_IsPrecise(CSprite* sprite) { return sprite->precise; }
bool CSprite_AllMasksEmpty(CSprite* sprite) { return sprite->AllMasksEmpty(); }
// A sum of three counters, so a step in any one of them changes the result. A caller can keep the
// value and compare it later to see whether collision data may be stale.
uint64_t Sprite_CollisionVersion() { return SpriteCollisionChanges + SpriteAnimationChanges + Sprite_TableVersion(); }
int CSprite_GetWidth(CSprite* sprite) { return sprite->width; }
int CSprite_GetHeight(CSprite* sprite) { return sprite->height; }
int CSprite_GetXOrigin(CSprite* sprite) { return sprite->xOrigin; }
int CSprite_GetYOrigin(CSprite* sprite) { return sprite->yOrigin; }
float CSprite_GetPlaybackSpeed(CSprite* sprite) { return sprite->playbackSpeed; }
int CSprite_GetPlaybackSpeedType(CSprite* sprite) { return sprite->playbackSpeedType; }

// What sprite fonts read and draw of a sprite.
TexturePageEntry* CSprite_GetFramePageEntry(CSprite* sprite, int frame) {
    // The frame is not wrapped: with 4 frames, 4 and -1 both give null. A valid frame can also
    // give null if its entry is missing, so callers must test the result.
    if (sprite->pageEntries == nullptr || frame < 0 || frame >= sprite->frameCount) return nullptr;
    return sprite->pageEntries[frame];
}
void CSprite_GetFrameBBox(CSprite* sprite, int frame, int box[4]) {
    const SpriteMaskBox b = sprite->GetFrameBBox(frame);
    // The box is written in the order left, top, right, bottom, which readers of the plain array
    // must follow.
    box[0] = b.left;
    box[1] = b.top;
    box[2] = b.right;
    box[3] = b.bottom;
}
void CSprite_DrawExt(CSprite* sprite, int frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha) {
    sprite->DrawExt(frame, x, y, xscale, yscale, angle, colour, alpha);
}
void CSprite_DrawGeneral(CSprite* sprite, int frame, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha) {
    sprite->DrawGeneral(frame, left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}
