// The ROOM chunk: the room templates and their records.
#include <cmath>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_seams.h"
#include "runtime/graphics/room_table.h"

namespace {

// Drops the fraction and keeps the result in range, since casting NaN or an out-of-range value to
// int32_t is undefined in C++. NaN gives 0, 3e9 gives INT32_MAX, and -2.7 gives -2.
int32_t TruncF32(float f) {
    const double v = static_cast<double>(f);
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A pointer list {u32 count, count u32 offsets} at an archive offset: the
// address of its offsets and its count. Offset 0 is an empty list.
bool PointerList(uint32_t offset, const char* what, uint32_t* count, const uint8_t** offsets) {
    *count = 0;
    *offsets = nullptr;
    // Success with a count of 0, so callers' loops simply do not run; false is kept for damage.
    if (offset == 0) return true;
    const uint8_t* head = Archive_Record(offset, 4, what);
    if (head == nullptr) return false;
    const uint32_t n = Archive_U32(head);
    // The sum and product are taken in 64 bits. In 32 bits a count of 0x40000000 times 4 would
    // wrap to 0 and pass the range check.
    if (!Archive_RangeOk(uint64_t(offset) + 4, uint64_t(n) * 4)) {
        Archive_ReportDamage("%s: %u entries run past the archive", what, n);
        return false;
    }
    *count = n;
    *offsets = head + 4;
    return true;
}

// Entry i of a pointer list: the record's address, NULL for an offset of 0;
// false (after a damage report) when the record does not lie inside the archive.
bool ListEntry(const uint8_t* offsets, uint32_t i, uint32_t size, const char* what, const uint8_t** out) {
    const uint32_t offset = Archive_U32(offsets + 4 * i);
    *out = nullptr;
    // True with a null record means an empty entry, so callers test the result first and then the
    // pointer, and skip that entry.
    if (offset == 0) return true;
    *out = Archive_Record(offset, size, what);
    return *out != nullptr;
}

}  // namespace

// Fills the room from the record at r, following the offsets in it to the background, view,
// instance, tile and layer data. The caller must have checked that the whole record lies in the
// archive, as the fixed fields are read without a check. On false the room stays partly filled and
// still belongs to the caller.
bool CRoom::LoadFromArchive(const uint8_t* r, const uint8_t* archiveBase) {
    Clear();
    record = r;
    base = archiveBase;
    hasRecord = true;

    const char* text = nullptr;
    if (!Archive_Text(Archive_U32(r + 0), &text, "room name")) return false;
    // Set before the lists are read, because their damage reports print the name. A missing name
    // becomes an empty string, whereas a missing caption stays null.
    SetName(text != nullptr ? text : "");
    if (!Archive_Text(Archive_U32(r + 4), &text, "room caption")) return false;
    caption = text != nullptr ? String_Copy(text) : nullptr;

    width = Archive_I32(r + 8);
    height = Archive_I32(r + 12);
    speed = Archive_I32(r + 16);
    persistent = Archive_U32(r + 20) != 0 ? 1 : 0;
    colour = Archive_U32(r + 24);
    showColour = Archive_U32(r + 28) != 0 ? 1 : 0;
    const int32_t codeIndex = Archive_I32(r + 32);
    if (CodeChunkPresent || CompiledCodeFlag) {
        MEM_FREE(creationCodeText);
        creationCodeText = String_Copy("");
        // An index of -1 means no creation code. The ownership flag follows the pointer, and the
        // destructor deletes the code only when it is set.
        creationCode = codeIndex != -1 ? new CCode(codeIndex) : nullptr;
        ownsCreationCode = creationCode != nullptr;
    }
    const uint32_t flags = Archive_U32(r + 36);
    viewsEnabled = (flags & ROOM_FLAG_VIEWS_ENABLED) != 0 ? 1 : 0;
    clearViewBackground = (flags & ROOM_FLAG_CLEAR_VIEW_BACKGROUND) != 0 ? 1 : 0;
    // This flag is inverted: a set bit turns clearing off, so a record with no flags clears the
    // display buffer.
    clearDisplayBuffer = (flags & ROOM_FLAG_NO_CLEAR_DISPLAY) != 0 ? 0 : 1;
    // These two bytes lie inside the four read as flags at 36. The version decides at the end
    // whether the layer offset is read.
    recordVersion = static_cast<int16_t>(Archive_U16(r + 38));

    physicsWorldFlag = 0;
    if (ArchiveHeader.bytecodeVersion >= 6) {
        physicsWorldFlag = Archive_U32(r + 56) != 0 ? 1 : 0;
        gravityX = TruncF32(Archive_F32(r + 76));
        gravityY = TruncF32(Archive_F32(r + 80));
        pixelsToMetres = Archive_F32(r + 84);
        if (physicsWorldFlag) {
            // With layers the game-wide speed sets the physics rate; otherwise the room's own
            // speed does, which is why speed has to be read earlier.
            const int rate = ArchiveHasLayers ? TruncF32(ArchiveHeader.gameSpeed) : speed;
            if (physicsWorld != nullptr) CPhysicsWorld_Delete(physicsWorld);
            physicsWorld = CPhysicsWorld_Create(pixelsToMetres, rate);
            if (physicsWorld != nullptr)
                CPhysicsWorld_SetGravity(physicsWorld, static_cast<float>(gravityX), static_cast<float>(gravityY));
        }
    }

    uint32_t count;
    const uint8_t* offsets;
    if (!PointerList(Archive_U32(r + 40), "room background list", &count, &offsets)) return false;
    // Checked before the loop because k indexes the room's fixed set of background slots.
    if (count > ROOM_BACKGROUND_COUNT) {
        Archive_ReportDamage("room %s: %u backgrounds (at most %d)", name, count, ROOM_BACKGROUND_COUNT);
        return false;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* b;
        if (!ListEntry(offsets, k, ROOM_BACKGROUND_RECORD_SIZE, "room background", &b)) return false;
        // An empty entry leaves its slot as it was, and later entries keep their positions.
        if (b == nullptr) continue;
        CRoomBackground* slot = backgrounds[k];
        slot->visible = Archive_U32(b + 0) != 0 ? 1 : 0;
        slot->foreground = Archive_U32(b + 4) != 0 ? 1 : 0;
        slot->index = Archive_I32(b + 8);
        slot->x = static_cast<float>(Archive_I32(b + 12));
        slot->y = static_cast<float>(Archive_I32(b + 16));
        slot->htiled = Archive_U32(b + 20) != 0 ? 1 : 0;
        slot->vtiled = Archive_U32(b + 24) != 0 ? 1 : 0;
        slot->hspeed = static_cast<float>(Archive_I32(b + 28));
        slot->vspeed = static_cast<float>(Archive_I32(b + 32));
        slot->blend = 0xFFFFFF;
        slot->alpha = 1.0f;
        // Stretches the image over the room: a room 640 wide with an image 320 wide gives an
        // xscale of 2. It needs the room's size from above and the background already loaded. An
        // image side of 0 leaves that scale alone and avoids a division by zero.
        if (Archive_U32(b + 36) != 0 && Background_Exists(slot->index)) {
            CBackground* image = Background_Get(slot->index);
            const int w = CBackground_GetWidth(image);
            const int h = CBackground_GetHeight(image);
            if (w > 0) slot->xscale = static_cast<float>(width) / static_cast<float>(w);
            if (h > 0) slot->yscale = static_cast<float>(height) / static_cast<float>(h);
        }
    }

    if (!PointerList(Archive_U32(r + 44), "room view list", &count, &offsets)) return false;
    if (count > ROOM_VIEW_COUNT) {
        Archive_ReportDamage("room %s: %u views (at most %d)", name, count, ROOM_VIEW_COUNT);
        return false;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* v;
        if (!ListEntry(offsets, k, ROOM_VIEW_RECORD_SIZE, "room view", &v)) return false;
        if (v == nullptr) continue;
        CRoomView* view = views[k];
        view->visible = Archive_U32(v + 0) != 0 ? 1 : 0;
        view->xview = static_cast<float>(Archive_I32(v + 4));
        view->yview = static_cast<float>(Archive_I32(v + 8));
        view->wview = static_cast<float>(Archive_I32(v + 12));
        view->hview = static_cast<float>(Archive_I32(v + 16));
        view->xport = Archive_I32(v + 20);
        view->yport = Archive_I32(v + 24);
        view->wport = Archive_I32(v + 28);
        view->hport = Archive_I32(v + 32);
        view->angle = 0.0f;
        view->hborder = Archive_I32(v + 36);
        view->vborder = Archive_I32(v + 40);
        view->hspeed = Archive_I32(v + 44);
        view->vspeed = Archive_I32(v + 48);
        view->object = Archive_I32(v + 52);
        // The camera is built from the archive's view record, not from the CRoomView just filled.
        if (ArchiveHasLayers) view->cameraId = CCameraManager_CreateCameraFromView(v);
    }

    // Instance records: copied into the template with their code fields made
    // code-list indices; the archive's bytes stay as they are, so a later
    // walk of the same archive reads the same code indices.
    if (!PointerList(Archive_U32(r + 48), "room instance list", &count, &offsets)) return false;
    if (count > 0) {
        RoomInstanceList* list = RoomInstanceList_Create(static_cast<int32_t>(count), false);
        if (list == nullptr) {
            Archive_ReportDamage("room %s: %u instance records", name, count);
            return false;
        }
        // The room holds the list before it is filled, so a false return from a damaged entry does
        // not lose it.
        instanceRecords = list;
        // One block holds count pointers and then count records: with 3 entries, items[0] to
        // items[2] are the pointers and the records begin where items[3] would be. The pointers
        // refer into the same block, so they must not be freed one by one.
        RoomInstanceRecord* records = reinterpret_cast<RoomInstanceRecord*>(list->items + count);
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t* p;
            if (!ListEntry(offsets, k, ROOM_INSTANCE_RECORD_SIZE, "room instance", &p)) return false;
            if (p == nullptr) continue;
            RoomInstanceRecord& rec = records[k];
            rec.x = Archive_I32(p + 0);
            rec.y = Archive_I32(p + 4);
            rec.object = Archive_I32(p + 8);
            rec.id = Archive_I32(p + 12);
            rec.xscale = Archive_F32(p + 20);
            rec.yscale = Archive_F32(p + 24);
            rec.colour = Archive_U32(p + 28);
            rec.rotation = Archive_F32(p + 32);
            rec.creationCode = Code_Add(Archive_I32(p + 16));
            rec.preCreateCode = Code_Add(Archive_I32(p + 36));
            // Set only for a record that was present, after its fields are filled; an empty entry
            // skips this line.
            list->items[k] = &rec;
        }
    }

    const uint32_t tileOffset = Archive_U32(r + 52);
    if (!PointerList(tileOffset, "room tile list", &count, &offsets)) return false;
    // Tells a record without a tile list from one whose list is empty. A non-zero offset with a
    // count of 0 still creates a list, unlike the instances above.
    recordNamesTiles = tileOffset != 0;
    if (tileOffset != 0) {
        RoomTileList* list = RoomTileList_Create(static_cast<int32_t>(count), false);
        if (list == nullptr) {
            Archive_ReportDamage("room %s: %u tile records", name, count);
            return false;
        }
        tileRecords = list;
        // Same layout as the instance list: the records follow the count pointers in one block.
        RoomTileRecord* records = reinterpret_cast<RoomTileRecord*>(list->items + count);
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t* p;
            if (!ListEntry(offsets, k, ROOM_TILE_RECORD_SIZE, "room tile", &p)) return false;
            if (p == nullptr) continue;
            RoomTileRecord& t = records[k];
            t.x = Archive_I32(p + 0);
            t.y = Archive_I32(p + 4);
            t.background = Archive_I32(p + 8);
            t.left = Archive_I32(p + 12);
            t.top = Archive_I32(p + 16);
            t.width = Archive_I32(p + 20);
            t.height = Archive_I32(p + 24);
            t.depth = Archive_I32(p + 28);
            t.id = Archive_I32(p + 32);
            t.xscale = Archive_F32(p + 36);
            t.yscale = Archive_F32(p + 40);
            t.colour = Archive_U32(p + 44);
            list->items[k] = &t;
        }
    }

    // The offset at 88 is read only from version 2 on, for which Room_Load has checked the longer
    // record. An offset of 0 means no layers.
    if (recordVersion >= 2) {
        const uint32_t layerOffset = Archive_U32(r + 88);
        if (layerOffset != 0) {
            const uint8_t* layerList = Archive_Record(layerOffset, 4, "room layer list");
            if (layerList == nullptr) return false;
            Room_LoadLayersFromArchive(this, layerList);
        }
    }
    return true;
}

// Sizes the room table to the chunk's count, then loads each room into the slot of its position.
// It stops at the first damaged record and returns false, with the rooms loaded so far left in the
// table.
bool Room_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    uint32_t count;
    const uint8_t* words;
    if (!Archive_ChunkTable(data, length, "ROOM", &count, &words)) return false;
    // The limit also keeps the cast to int32_t from giving a negative length.
    if (count > 0x7FFFFFFu || !RoomTable_SetLength(static_cast<int32_t>(count))) {
        Archive_ReportDamage("ROOM: %u rooms", count);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Archive_U32(words + 4 * i);
        CRoom* room = nullptr;
        // An offset of 0 keeps its slot with a null room and a null name, so the rooms after it
        // keep their index.
        if (offset != 0) {
            const uint8_t* r = Archive_Record(offset, ROOM_RECORD_SIZE, "ROOM record");
            if (r == nullptr) return false;
            // The version can be read only once the shorter record is known to fit; a record with
            // layers is then checked again at its full size.
            if (static_cast<int16_t>(Archive_U16(r + 38)) >= 2 &&
                Archive_Record(offset, ROOM_RECORD_LAYERS_SIZE, "ROOM record with layers") == nullptr)
                return false;
            room = new CRoom();
            // Stored first, so that a damaged record is freed with the table.
            RoomTable.items[i] = room;
            if (!room->LoadFromArchive(r, base)) return false;
        }
        MEM_FREE(RoomTable.names[i]);
        // The table gets its own copy, because the room frees its name when it is destroyed.
        RoomTable.names[i] = room != nullptr ? String_Copy(room->name) : nullptr;
        RoomTable.items[i] = room;
    }
    return true;
}
