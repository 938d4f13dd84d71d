/*
 * Writes the state of the running game into a buffer as header, global variables, cameras, rooms
 * and input, and reads it back in that same order, so writer and reader must change together.
 * Loading is deferred: Game_Load or Game_LoadBuffer queues a buffer, and Game_ApplyQueuedLoad
 * later carries it out. Game_LoadFromBuffer first reads everything, keeping header and rooms aside
 * and taking snapshots of cameras and input, which are overwritten as they are read. Only when all
 * parts were read are the header, globals and rooms of the live game replaced; before that, a
 * refusal puts the snapshots back.
 */
#include "runtime/run/game_save.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/serialise.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/data/room_save_items.h"
#include "runtime/run/room_seams.h"
#include "runtime/core/run_globals.h"
#include "runtime/run/run_state.h"

// Non-null means a load is waiting. The pointer is borrowed, so the buffer must outlive the wait
// until Game_ApplyQueuedLoad.
IBuffer* QueuedLoadBuffer = nullptr;
// Set only by Game_Load, for the buffer it made itself; -1 means that the queued buffer belongs to
// the caller and is not freed after the load.
int QueuedLoadFileBuffer = -1;

namespace {

constexpr int kSnapshotSize = 1024;
constexpr int64_t kItem = 4;

void Warn(const char* format, const char* text) { DebugConsole->Output(format, text); }

// A save name stays inside the save area: no absolute path, no drive, no "..".
bool SaveNameIsSafe(const char* name) {
    if (name[0] == '/' || name[0] == '\\') return false;
    // The test of name[0] comes first so that name[1] is not read past the end of an empty name.
    if (name[0] != '\0' && name[1] == ':') return false;
    const char* part = name;
    // The terminator counts as a separator, so the last part is tested too. Only a part of exactly
    // two dots is refused: "a/../b" and "a/.." fail, while "a..b" and "..." pass.
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') break;
            part = p + 1;
        }
    }
    return true;
}

// The header as read, applied only when the whole save was read.
struct SavedHeader {
    int32_t gameId = 0;
    int32_t room = -1;
    int32_t pendingRoom = -1;
    int32_t transitionKind = 0;
    int32_t score = 0;
    bool showScore = false;
    bool showScoreSet = false;
    char* captionScore = nullptr;
    int32_t lives = 0;
    bool showLives = false;
    char* captionLives = nullptr;
    double health = 0.0;
    bool showHealth = false;
    char* captionHealth = nullptr;
    int32_t cursor = -1;
    int32_t frameCounter = 0;
    bool drawEventEnabled = true;

    ~SavedHeader() {
        MEM_FREE(captionScore);
        MEM_FREE(captionLives);
        MEM_FREE(captionHealth);
    }
};

// A missing caption is saved as empty text, so after a load it is an empty RefString and no longer
// null.
const char* CaptionText(const RefString* caption) { return caption != nullptr ? caption->text : ""; }

void WriteHeader(IBuffer* buffer) {
    SaveWriter w(buffer);
    // The marker goes first so that ReadHeader can reject foreign data before it reads anything
    // else.
    w.S32(GAME_SAVE_MARKER);
    w.S32(static_cast<int32_t>(ArchiveHeader.gameId));
    w.S32(CurrentRoomIndex);
    w.S32(PendingRoom);
    w.S32(TransitionKind);
    w.S32(Score);
    w.Flag(ShowScore);
    w.Flag(ShowScoreSet);
    w.Text(CaptionText(CaptionScore));
    w.S32(Lives);
    w.Flag(ShowLives);
    w.Text(CaptionText(CaptionLives));
    w.F64(Health);
    w.Flag(ShowHealth);
    w.Text(CaptionText(CaptionHealth));
    w.S32(CursorSprite);
    w.S32(static_cast<int32_t>(RunState.frameCounter));
    w.Flag(RunState.drawEventEnabled);
}

// 0 read, 1 not a save (the marker), 2 cut short.
int ReadHeader(IBuffer* buffer, SavedHeader* h) {
    SaveReader r(buffer);
    const int32_t marker = r.S32();
    // Tested before the marker, so that data too short to hold one is reported as cut short and
    // not as a foreign file.
    if (!r.ok) return 2;
    if (marker != GAME_SAVE_MARKER) return 1;
    h->gameId = r.S32();
    h->room = r.S32();
    h->pendingRoom = r.S32();
    h->transitionKind = r.S32();
    h->score = r.S32();
    h->showScore = r.Flag();
    h->showScoreSet = r.Flag();
    h->captionScore = r.Text();
    h->lives = r.S32();
    h->showLives = r.Flag();
    h->captionLives = r.Text();
    h->health = r.F64();
    h->showHealth = r.Flag();
    h->captionHealth = r.Text();
    h->cursor = r.S32();
    h->frameCounter = r.S32();
    h->drawEventEnabled = r.Flag();
    // One test covers all the reads above; this relies on ok staying false once a read has failed.
    return r.ok ? 0 : 2;
}

void SetCaption(RefString** slot, const char* text) {
    RefString::Release(*slot);
    *slot = new RefString(text != nullptr ? text : "");
}

void ApplyHeader(const SavedHeader& h) {
    ArchiveHeader.gameId = static_cast<uint32_t>(h.gameId);
    // Only the index changes here. CurrentRoom still points to the old room until ApplyRooms runs,
    // so the two calls belong together.
    CurrentRoomIndex = h.room;
    PendingRoom = h.pendingRoom;
    TransitionKind = h.transitionKind;
    Score = h.score;
    ShowScore = h.showScore;
    ShowScoreSet = h.showScoreSet;
    SetCaption(&CaptionScore, h.captionScore);
    Lives = h.lives;
    ShowLives = h.showLives;
    SetCaption(&CaptionLives, h.captionLives);
    Health = h.health;
    ShowHealth = h.showHealth;
    SetCaption(&CaptionHealth, h.captionHealth);
    CursorSprite = h.cursor;
    RunState.frameCounter = h.frameCounter;
    RunState.drawEventEnabled = h.drawEventEnabled;
}

void WriteRooms(IBuffer* buffer) {
    SaveWriter w(buffer);
    w.S32(RuntimeRooms.length);
    // The counters travel with the rooms so that ids given out after a load continue from where
    // the saved game stood.
    w.S32(InstanceIdCounter);
    w.S32(TileIdCounter);
    for (int i = 0; i < RuntimeRooms.length; ++i) {
        CRoom* room = RuntimeRooms.items[i];
        // The flag keeps empty slots in place, since rooms are found by index. Slots A, null, C
        // are written as true, A, false, true, C, and C is still room 2 after the load.
        w.Flag(room != nullptr);
        if (room != nullptr) room->WriteSave(buffer);
    }
}

// Deletes a room without touching what lives outside it: its view cameras
// (restored by the load) stay, and its instances get no clean-up event.
void DiscardRoom(CRoom* room) {
    if (room == nullptr) return;
    for (CRoomView* v : room->views) v->cameraId = -1;
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) i->marked = 1;
    delete room;
}

// The rooms of a save, read aside.
struct SavedRooms {
    int32_t count = 0;
    int32_t instanceIdCounter = 0;
    int32_t tileIdCounter = 0;
    CRoom** rooms = nullptr;

    void Discard() {
        for (int32_t i = 0; i < count; ++i) DiscardRoom(rooms[i]);
        MEM_FREE(rooms);
        rooms = nullptr;
        count = 0;
    }
};

bool ReadRooms(IBuffer* buffer, SavedRooms* out) {
    SaveReader r(buffer);
    const int32_t n = r.Count(kItem);
    out->instanceIdCounter = r.S32();
    out->tileIdCounter = r.S32();
    if (!r.ok) return false;
    // The cleared array lets Discard walk all n slots after a partial read, as unread ones are
    // null. At least one slot is requested, so a save without rooms does not ask for zero bytes.
    out->rooms = static_cast<CRoom**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(CRoom*)) * static_cast<uint32_t>(n > 0 ? n : 1)));
    // Set only once the array exists; if reading fails earlier, count is still 0 and Discard
    // visits no slot.
    out->count = n;
    // Reading tiles advances the tile counter and steps it back: keep it.
    const int32_t tileCounter = TileIdCounter;
    for (int32_t i = 0; i < n; ++i) {
        const bool present = r.Flag();
        if (!r.ok) return false;
        if (!present) continue;
        // Stored before it is read, so that Discard also finds a room whose ReadSave failed
        // halfway.
        out->rooms[i] = new CRoom();
        if (!out->rooms[i]->ReadSave(buffer, false)) {
            TileIdCounter = tileCounter;
            return false;
        }
    }
    TileIdCounter = tileCounter;
    return true;
}

// Replaces every runtime room by the saved ones and registers the current
// room's instances.
void ApplyRooms(SavedRooms* saved, int32_t currentIndex) {
    if (CurrentRoom != nullptr) {
        CurrentRoom->ClearActiveList();
        CurrentRoom->ClearDeactivatedList();
    }
    CHashIterator<CObjectZD*> objects;
    // The objects' instance lists are emptied before the rooms are deleted, so that they do not
    // keep pointers to instances that go with them.
    for (CObjectZD* o = objects.Begin(&ObjectMap); o != nullptr; o = objects.Next()) o->ClearInstanceLists();
    for (int i = 0; i < RuntimeRooms.length; ++i) {
        CRoom* room = RuntimeRooms.items[i];
        // The slot is emptied before the delete, so nothing that runs during it can reach the
        // dying room through RuntimeRooms.
        RuntimeRooms.items[i] = nullptr;
        if (room == nullptr) continue;
        // The saved cameras are already in place by now. Cutting the old views' link to them keeps
        // the deletion of the old rooms from touching them.
        if (ArchiveHasLayers)
            for (CRoomView* v : room->views) v->cameraId = -1;
        delete room;
    }
    // What is left in the id map belongs to no runtime room (the live
    // instances of assigned templates): it leaves the map, its owner keeps it.
    InstanceIdMap.Clear(HASH_KEEP_VALUE);
    InstanceIdCounter = saved->instanceIdCounter;
    TileIdCounter = saved->tileIdCounter;
    RoomArray_SetLength(saved->count);
    for (int32_t i = 0; i < saved->count && i < RuntimeRooms.length; ++i) {
        RuntimeRooms.items[i] = saved->rooms[i];
        // Ownership moves with the pointer; emptying the source slot leaves each room with a
        // single owner.
        saved->rooms[i] = nullptr;
    }
    MEM_FREE(saved->rooms);
    saved->rooms = nullptr;
    saved->count = 0;
    // An index outside the array gives no current room, and the function then ends without
    // registering instances.
    CRoom* current = currentIndex >= 0 && currentIndex < RuntimeRooms.length ? RuntimeRooms.items[currentIndex] : nullptr;
    Run_SetCurrentRoom(current);
    Room_SetWindowSize();
    if (current == nullptr) return;
    // Has to follow the clearing of the id map, which would drop these entries again. Deactivated
    // instances are registered as well, those with a negative id are skipped, and the other rooms'
    // instances are not registered here.
    for (CInstance* i = current->active.first; i != nullptr; i = i->next)
        if (i->id >= 0) Room_RegisterInstance(current, i);
    for (CInstance* i = current->deactivated.first; i != nullptr; i = i->next)
        if (i->id >= 0) Room_RegisterInstance(current, i);
}

// A copy of a piece of state that lives outside this module (cameras, input),
// written before the saved piece is read, so that a refused load can put it back.
struct Snapshot {
    int index = -1;
    IBuffer* buffer = nullptr;

    bool Take(void (*write)(IBuffer*)) {
        index = BufferManager_Create(kSnapshotSize, 1, 1);
        buffer = index >= 0 ? BufferManager_Get(index) : nullptr;
        if (buffer == nullptr) return false;
        write(buffer);
        // Rewound here so that Restore reads from the start. Restore does not rewind, so it works
        // once per Take.
        buffer->Seek(buffer_seek_start, 0);
        return true;
    }
    void Restore(bool (*read)(IBuffer*)) {
        if (buffer != nullptr) read(buffer);
    }
    ~Snapshot() {
        if (index >= 0) BufferManager_Free(index);
    }
};

bool Refuse(const char* why) {
    Warn("WARNING: Game load failed, %s\n", why);
    return false;
}

// The bytes of a buffer from its start up to its position, read back item by
// item (any buffer kind). The caller frees the block.
uint8_t* BufferBytes(IBuffer* buffer, int32_t* length) {
    // The position serves as the length, so the buffer must have been filled from its start and
    // not moved since.
    const int32_t end = Save_Position(buffer);
    *length = end > 0 ? end : 0;
    auto* data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(*length > 0 ? *length : 1)));
    buffer->Seek(buffer_seek_start, 0);
    RValue& v = buffer->scratch;
    for (int32_t i = 0; i < *length; ++i) {
        RValue_SetUndefined(&v);
        // A byte that cannot be read becomes 0, so the block keeps the announced length and later
        // bytes keep their places.
        data[i] = buffer->Read(buffer_u8, &v) == BUFFER_OK && v.Kind() == KIND_NUMBER ? static_cast<uint8_t>(v.val) : 0;
        RValue_Free(&v);
    }
    RValue_SetUndefined(&v);
    // The caller finds the position where it left it, after the last byte written.
    buffer->Seek(buffer_seek_start, end);
    return data;
}

}  // namespace

// Walks over the same bytes that Variable_Global_Deserialise reads later, but assigns nothing.
// Damage is thus found while the live globals are still untouched. With 2 values and 3 flags it
// reads two whole values, then three 32-bit numbers.
bool Save_SkipGlobals(IBuffer* buffer) {
    SaveReader r(buffer);
    const int32_t count = r.Count(kItem);
    if (!r.ok) return false;
    for (int32_t n = 0; n < count; ++n) {
        RValue value;
        RValue_SetUndefined(&value);
        if (!RValue_Deserialise(&value, buffer)) return false;
        // Each value is released at once, since it may hold more than a plain number.
        RValue_Free(&value);
    }
    const int32_t flags = r.Count(kItem);
    for (int32_t n = 0; n < flags && r.ok; ++n) r.S32();
    return r.ok;
}

void GameSave_Reset() {
    QueuedLoadBuffer = nullptr;
    QueuedLoadFileBuffer = -1;
}

// Writes from the buffer's current position and does not rewind afterwards.
void Game_SaveToBuffer(IBuffer* buffer) {
    WriteHeader(buffer);
    Variable_Global_Serialise(buffer);
    CCameraManager_WriteToBuffer(buffer);
    WriteRooms(buffer);
    IO_WriteToSave(buffer);
}

bool Game_SaveBuffer(int bufferIndex) {
    IBuffer* buffer = BufferManager_Get(bufferIndex);
    if (buffer == nullptr) return false;
    Game_SaveToBuffer(buffer);
    if (ArchiveHasLayers && ArchiveHeader.releaseFlag == 0) Debug_AddTag(2, "Save game");
    return true;
}

void Game_Save(const char* file) {
    if (file == nullptr) return;
    if (!SaveNameIsSafe(file)) {
        Warn("WARNING: Game save failed, %s is not a name inside the save area\n", file);
        return;
    }
    const int index = BufferManager_Create(GAME_SAVE_BUFFER_SIZE, 1, 1);
    IBuffer* buffer = index >= 0 ? BufferManager_Get(index) : nullptr;
    if (buffer == nullptr) return;
    Game_SaveToBuffer(buffer);
    if (ArchiveHasLayers && ArchiveHeader.releaseFlag == 0) Debug_AddTag(2, "Save game");
    char path[GAME_SAVE_PATH_SIZE];
    LoadSave_GetSaveFileName(path, sizeof(path), file);
    int32_t length = 0;
    uint8_t* data = BufferBytes(buffer, &length);
    // A failed write is only reported; the copied block and the buffer are freed in both cases.
    if (!LoadSave_WriteFile(path, data, length)) Warn("WARNING: Game save failed, %s could not be written\n", file);
    MEM_FREE(data);
    BufferManager_Free(index);
}

void Game_Load(const char* file) {
    if (file == nullptr) {
        DebugConsole->Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    if (!SaveNameIsSafe(file)) {
        Warn("WARNING: Game load failed, %s is not a name inside the save area\n", file);
        return;
    }
    char path[GAME_SAVE_PATH_SIZE];
    path[0] = '\0';
    bool havePath = false;
    // A file in the save area takes precedence over one of the same name found by
    // LoadSave_ReadFileExists.
    if (LoadSave_SaveFileExists(file)) {
        LoadSave_GetSaveFileName(path, sizeof(path), file);
        havePath = true;
    } else if (LoadSave_ReadFileExists(file)) {
        LoadSave_GetReadFileName(path, sizeof(path), file);
        havePath = true;
    }
    LoadSaveFile* handle = havePath ? LoadSaveFile_Open(path, "rb") : nullptr;
    if (handle == nullptr) {
        // Shows the full path when a file was found but could not be opened, and the bare name
        // when none was found.
        Warn("WARNING: Game load failed, %s not found\n", havePath ? path : file);
        return;
    }
    LoadSaveFile_Seek(handle, 0, 2);
    int size = LoadSaveFile_Tell(handle);
    LoadSaveFile_Seek(handle, 0, 0);
    if (size < 0) size = 0;
    // An empty file still gets a buffer of one byte. It is queued like any other and refused when
    // applied, because its header is cut short.
    const int index = BufferManager_Create(size > 0 ? size : 1, 1, 1);
    IBuffer* buffer = index >= 0 ? BufferManager_Get(index) : nullptr;
    if (buffer == nullptr) {
        LoadSaveFile_Close(handle);
        return;
    }
    auto* data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(size > 0 ? size : 1)));
    const int read = size > 0 ? LoadSaveFile_Read(data, 1, size, handle) : 0;
    LoadSaveFile_Close(handle);
    RValue& v = buffer->scratch;
    // Copies only the bytes really read, which may be fewer than size; a truncated save is then
    // caught by the readers.
    for (int i = 0; i < read; ++i) {
        RValue_SetNumber(&v, data[i]);
        buffer->Write(buffer_u8, &v);
    }
    RValue_SetUndefined(&v);
    MEM_FREE(data);
    buffer->Seek(buffer_seek_start, 0);
    // On success the buffer must survive until the load is applied, so its index is kept for
    // Game_ApplyQueuedLoad. If another load is already waiting, this buffer is freed here and the
    // earlier one stays queued.
    if (Game_LoadBuffer(index)) QueuedLoadFileBuffer = index;
    else BufferManager_Free(index);
}

// Only records the request; the running game is unchanged until Game_ApplyQueuedLoad. The position
// is not touched either, so the caller must leave the buffer at the start of the save.
bool Game_LoadBuffer(int bufferIndex) {
    if (QueuedLoadBuffer != nullptr) {
        DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    IBuffer* buffer = BufferManager_Get(bufferIndex);
    if (buffer == nullptr) {
        DebugConsole->Output("WARNING: No buffer available for %d\n", bufferIndex);
        return false;
    }
    QueuedLoadBuffer = buffer;
    if (ArchiveHasLayers && ArchiveHeader.releaseFlag == 0) Debug_AddTag(2, "Load game");
    return true;
}

bool Game_ApplyQueuedLoad() {
    if (QueuedLoadBuffer == nullptr) return false;
    IBuffer* buffer = QueuedLoadBuffer;
    // Emptied before the load, so that a refused save is not tried again on the next call.
    QueuedLoadBuffer = nullptr;
    const bool ok = Game_LoadFromBuffer(buffer);
    // Has to wait until the load has finished, because the globals are read from the buffer a
    // second time.
    if (QueuedLoadFileBuffer != -1) {
        BufferManager_Free(QueuedLoadFileBuffer);
        QueuedLoadFileBuffer = -1;
    }
    return ok;
}

bool Game_LoadFromBuffer(IBuffer* buffer) {
    SavedHeader header;
    const int headerResult = ReadHeader(buffer, &header);
    if (headerResult == 1) return Refuse("the data does not begin with a saved game's marker");
    if (headerResult == 2) return Refuse("the saved game's header is cut short");

    // Remembered because the globals are passed over now and assigned only at the end.
    const int32_t globalsAt = Save_Position(buffer);
    if (!Save_SkipGlobals(buffer)) return Refuse("the saved global variables are cut short or damaged");

    Snapshot cameras;
    if (!cameras.Take(CCameraManager_WriteToBuffer)) return Refuse("no buffer for the cameras' state");
    // This overwrites the live cameras directly, so every refusal from here on must restore them.
    if (!CCameraManager_ReadFromBuffer(buffer)) {
        cameras.Restore(CCameraManager_ReadFromBuffer);
        return Refuse("the saved cameras are damaged");
    }

    SavedRooms rooms;
    if (!ReadRooms(buffer, &rooms)) {
        rooms.Discard();
        cameras.Restore(CCameraManager_ReadFromBuffer);
        return Refuse("the saved rooms are cut short or hold counts that do not fit");
    }
    // The range tests come first to keep the index inside the array: with 3 saved rooms, room 3 is
    // refused, and so is room 1 if its slot was saved empty.
    if (header.room < 0 || header.room >= rooms.count || rooms.rooms[header.room] == nullptr) {
        rooms.Discard();
        cameras.Restore(CCameraManager_ReadFromBuffer);
        return Refuse("the saved current room is not among the saved rooms");
    }

    // Taken only now, as nothing before this point changes the input state; the refusals above
    // need not restore it.
    Snapshot input;
    if (!input.Take(IO_WriteToSave)) {
        rooms.Discard();
        cameras.Restore(CCameraManager_ReadFromBuffer);
        return Refuse("no buffer for the input state");
    }
    if (!IO_ReadFromSave(buffer)) {
        input.Restore(IO_ReadFromSave);
        rooms.Discard();
        cameras.Restore(CCameraManager_ReadFromBuffer);
        return Refuse("the saved input state is damaged");
    }

    // Everything was read: apply.
    const int32_t end = Save_Position(buffer);
    // From here on nothing can refuse the load, so a check that may fail belongs above this line.
    ApplyHeader(header);
    buffer->Seek(buffer_seek_start, globalsAt);
    Variable_Global_Deserialise(buffer);
    // Returns to the end of the save, since reading the globals left the position in the middle of
    // it.
    buffer->Seek(buffer_seek_start, end);
    ApplyRooms(&rooms, header.room);
    return true;
}
