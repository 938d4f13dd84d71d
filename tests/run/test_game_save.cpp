// Game save and load: the layout, the deferred load, and refusal of damaged
// saves with the running game left as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "room_world.h"
#include "runtime/graphics/camera.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/serialise.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/instance.h"
#include "runtime/io/virtual_keys.h"
#include "runtime/instance/object.h"
#include "runtime/run/runner.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/run/game_save.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/room_start.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_state.h"

namespace test_game_save {

using namespace roomworld;

namespace {

// Reads a 32-bit integer in the machine's own byte order. The copy goes through memcpy because the
// strings in a save have varying lengths, so later integers can sit at unaligned offsets. There is
// no range check: at + 4 must not pass the end of the vector.
int32_t S32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
// The input block that closes a save: marker, count, 128 slots of 44 bytes.
constexpr size_t kInputBlock = 8 + 128 * 44;

// Overwrites four bytes in place and never grows the vector, so every offset computed beforehand
// stays valid. The same bound applies as for reading: at + 4 must lie within the vector.
void PutS32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Everything a load may change, to compare before and after a refusal.
struct Fingerprint {
    // Any field added here must also be filled in Take(). Otherwise it keeps its zero value on
    // both sides of a comparison and a change in it goes unnoticed.
    int score, lives, cursor, room, pending, transition;
    double health;
    int64_t frames;
    std::string captionScore;
    CRoom* current;
    std::vector<int> ids;
    std::vector<float> xs;
    int idCounter, tileCounter, rooms, mapped, cameras, input, tiles;
    double global0;

    // The defaulted comparison covers every member in turn, including the doubles and floats
    // exactly. That suits these tests, as a refused load must leave the values untouched, not
    // merely close.
    bool operator==(const Fingerprint&) const = default;
};

// Copies values out of the globals, so a later load cannot alter an earlier result. The one
// exception is the current room, which is kept as a pointer: two results are equal only if the
// very same room object is still current.
Fingerprint Take() {
    Fingerprint f{};
    f.score = Score;
    f.lives = Lives;
    f.cursor = CursorSprite;
    f.room = CurrentRoomIndex;
    f.pending = PendingRoom;
    f.transition = TransitionKind;
    f.health = Health;
    f.frames = RunState.frameCounter;
    f.captionScore = CaptionScore != nullptr ? CaptionScore->text : "";
    f.current = CurrentRoom;
    f.ids = ActiveIds();
    // Positions follow the order of ids, so xs[i] belongs to ids[i]. Each id is taken from the
    // active list and must be found, since the result is dereferenced unchecked.
    for (int id : f.ids) f.xs.push_back(Find(id)->x);
    f.idCounter = InstanceIdCounter;
    f.tileCounter = TileIdCounter;
    f.rooms = RuntimeRooms.length;
    f.mapped = InstanceIdMap.count;
    f.cameras = CameraManager.count;
    f.input = VirtualKeys[0].key;
    // A missing room gives -1, which keeps it distinct from a room with no tiles.
    f.tiles = CurrentRoom != nullptr ? CurrentRoom->tileCount : -1;
    RValue* g = TKObjectBase::GetSlot(GlobalObject, 0);
    // The number field is read only when the slot holds a number; any other kind is recorded as
    // -1.
    f.global0 = g->Kind() == KIND_NUMBER ? g->val : -1.0;
    return f;
}

// Builds one known running game for each test: room 0 entered with three instances and one tile,
// room 1 persistent but not yet entered. The layout test and the count test depend on these exact
// values, caption lengths included, so a change here moves their offsets.
class GameSave : public RoomTest {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's saves.
        folder = std::filesystem::temp_directory_path() / ("drassel_rooms_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The trailing slash matters because the text is put in front of file names: "slot1.sav"
        // must end up inside the folder.
        Runner_SetSavePrePend((folder.string() + "/").c_str());
        world.AddObject(0, "obj_a");
        world.AddObject(1, "obj_keeper", -1, true);
        world.AddEvent(0, EV_CREATE, 0, "create");
        RoomSpec first{"rm_first"};
        first.instances = {{10, 20, 0, 100001}, {30, 40, 0, 100002}, {50, 60, 1, 100003}};
        world.AddRoom(first);
        RoomSpec second{"rm_second"};
        second.persistent = true;
        second.instances = {{1, 2, 0, 100010}};
        world.AddRoom(second);
        ArchiveHeader.gameId = 777;
        InstanceIdCounter = 100010;
        RoomArray_SetLength(Room_Count());  // as the game start sizes it
        StartRoom(0, true);
        Score = 12;
        Lives = 3;
        Health = 55.5;
        ShowScore = true;
        ShowScoreSet = true;
        ShowLives = false;
        ShowHealth = true;
        SetCaption(&CaptionScore, "Points: ");
        SetCaption(&CaptionLives, "Lives: ");
        SetCaption(&CaptionHealth, "Health: ");
        CursorSprite = 4;
        TransitionKind = 2;
        RunState.frameCounter = 99;
        VirtualKeys[0].key = 5;
        // With no cameras their part of a save is a single zero integer. The count test steps over
        // exactly four bytes for it.
        CameraManager.Clear();
        RValue_SetNumber(TKObjectBase::GetSlot(GlobalObject, 0), 8.25);
        // An instance variable set away from its default, so the load test can tell that variables
        // come back per instance.
        RValue_SetNumber(Find(100002)->GetVarSlot(1), -3.0);
        CRoomTile tile{};
        tile.width = tile.height = 16;
        tile.xscale = tile.yscale = 1.0f;
        tile.depth = 100.0f;
        tile.visible = 1;
        CurrentRoom->AddTile(tile);
        // Entering the room ran events. Clearing the record lets a test count just those that it
        // causes itself.
        world.runs.clear();
    }
    // The captions are set to null after their release because they are globals that outlive the
    // fixture: the next SetUp releases whatever they point to before storing a new text.
    void TearDown() override {
        RefString::Release(CaptionScore);
        RefString::Release(CaptionLives);
        RefString::Release(CaptionHealth);
        CaptionScore = CaptionLives = CaptionHealth = nullptr;
        std::filesystem::remove_all(folder);
        Runner_SetSavePrePend(nullptr);
        ArchiveHeader.gameId = 0;
    }
    static void SetCaption(RefString** slot, const char* text) {
        RefString::Release(*slot);
        *slot = new RefString(text);
    }
    // Returns a copy of the bytes, so tests can damage or cut it while the running game stays as
    // it is.
    std::vector<uint8_t> Save() {
        GrowBuffer b;
        Game_SaveToBuffer(&b);
        return b.Bytes();
    }
    std::filesystem::path folder;
};

// Walks the save from front to back with one running offset, so a field that is missing, added or
// of another size makes the checks after it fail too.
TEST_F(GameSave, SaveWritesTheHeaderRoomsAndInputInOrder) {
    const std::vector<uint8_t> b = Save();
    ASSERT_GE(b.size(), 4u);
    // These four bytes are 851 as a little-endian integer: 0x53 is 83, plus 3 * 256. The same
    // number marks the input block at the end.
    EXPECT_EQ(b[0], 0x53);
    EXPECT_EQ(b[1], 0x03);
    EXPECT_EQ(b[2], 0x00);
    EXPECT_EQ(b[3], 0x00);
    size_t at = 4;
    auto s32 = [&] {
        const int32_t v = S32At(b, at);
        at += 4;
        return v;
    };
    // Strings are stored with a closing zero byte. The offset moves past it, so an empty string
    // still takes one byte.
    auto text = [&] {
        std::string t(reinterpret_cast<const char*>(b.data() + at));
        at += t.size() + 1;
        return t;
    };
    EXPECT_EQ(s32(), 777);  // game id
    EXPECT_EQ(s32(), 0);    // room
    EXPECT_EQ(s32(), -1);   // pending room
    EXPECT_EQ(s32(), 2);    // transition kind
    EXPECT_EQ(s32(), 12);   // score
    EXPECT_EQ(s32(), 1);
    EXPECT_EQ(s32(), 1);
    EXPECT_EQ(text(), "Points: ");
    EXPECT_EQ(s32(), 3);  // lives
    EXPECT_EQ(s32(), 0);
    EXPECT_EQ(text(), "Lives: ");
    double health;
    std::memcpy(&health, b.data() + at, 8);
    at += 8;
    EXPECT_EQ(health, 55.5);
    EXPECT_EQ(s32(), 1);
    EXPECT_EQ(text(), "Health: ");
    EXPECT_EQ(s32(), 4);   // cursor
    EXPECT_EQ(s32(), 99);  // frame counter
    EXPECT_EQ(s32(), 1);   // draw events enabled

    // The globals' form: its count, then the values, then the flags.
    GrowBuffer rest(std::vector<uint8_t>(b.begin() + static_cast<long>(at), b.end()));
    EXPECT_EQ(S32At(rest.Bytes(), 0), 2);
    rest.position = 4;
    RValue v;
    RValue_SetUndefined(&v);
    ASSERT_TRUE(RValue_Deserialise(&v, &rest));
    EXPECT_EQ(v.val, 8.25);
    RValue_Free(&v);
    // The second global is read just to move the position past it, since its stored size is not
    // assumed here.
    RValue_SetUndefined(&v);
    ASSERT_TRUE(RValue_Deserialise(&v, &rest));
    RValue_Free(&v);
    const int32_t flags = S32At(rest.Bytes(), rest.position);
    // rest began at the old value of at, so its position is the distance covered by the count and
    // the values. Added to that are the flag count itself and four bytes for each flag.
    at += rest.position + 4 + 4 * static_cast<size_t>(flags);

    EXPECT_EQ(s32(), 0);         // the cameras' piece
    EXPECT_EQ(s32(), 2);         // runtime rooms
    EXPECT_EQ(s32(), 100010);    // instance id counter
    EXPECT_EQ(s32(), 10000001);  // tile id counter
    EXPECT_EQ(s32(), 1);         // room 0 present
    EXPECT_EQ(text(), "");       // caption
    EXPECT_EQ(s32(), 640);
    EXPECT_EQ(s32(), 480);
    EXPECT_EQ(s32(), 30);
    at += 4 * 3;                               // persistent, colour, show colour
    EXPECT_EQ(text(), "");                     // creation code text
    at += 8 * 13 * 4 + 4 + 8 * 17 * 4;        // backgrounds, views enabled, views
    EXPECT_EQ(s32(), 1);                       // tiles
    // at already stands behind the tile count, on the tile's first field. Height is the seventh of
    // fourteen four-byte fields, hence 4 * 6.
    EXPECT_EQ(S32At(b, at + 4 * 6), 16);       // the tile's height
    at += 14 * 4;
    EXPECT_EQ(s32(), 0);       // layers
    EXPECT_EQ(s32(), 3);       // active instances
    EXPECT_EQ(s32(), 100001);  // the first record's id
    // The input state closes the save.
    EXPECT_EQ(S32At(b, b.size() - kInputBlock), 851);
    EXPECT_EQ(S32At(b, b.size() - kInputBlock + 4), 128);
    // The block starts with 8 bytes of marker and count, so 44 is offset 36 within slot 0, not the
    // start of slot 1.
    EXPECT_EQ(S32At(b, b.size() - kInputBlock + 44), 5);  // slot 0's key
}

TEST_F(GameSave, LoadTakesEffectAtTheNextStepAndRestoresTheGame) {
    Game_Save("slot1.sav");
    std::ifstream f(folder / "slot1.sav", std::ios::binary);
    ASSERT_TRUE(f.good());
    char head[4];
    f.read(head, 4);
    EXPECT_EQ(std::memcmp(head, "\x53\x03\x00\x00", 4), 0);
    // Saving to a file must leave no buffer behind.
    EXPECT_EQ(LiveBuffers(), 0);
    const Fingerprint saved = Take();

    // Play on: another room, other values.
    SwitchRoom(1);
    Score = 0;
    Lives = 9;
    Health = 1.0;
    CursorSprite = -1;
    RunState.frameCounter = 500;
    VirtualKeys[0].key = 0;
    RValue_SetNumber(TKObjectBase::GetSlot(GlobalObject, 0), 0.0);
    const Fingerprint playing = Take();
    // The room switch above ran events, and the check after the load needs the record to start
    // empty.
    world.runs.clear();

    Game_Load("slot1.sav");
    EXPECT_EQ(Take(), playing);  // queued, not applied
    EXPECT_NE(QueuedLoadBuffer, nullptr);
    // Stands for the step boundary: Game_Load merely queued the file, and this call applies it and
    // frees the file's buffer.
    EXPECT_TRUE(Game_ApplyQueuedLoad());
    EXPECT_EQ(QueuedLoadBuffer, nullptr);
    EXPECT_EQ(QueuedLoadFileBuffer, -1);
    EXPECT_EQ(LiveBuffers(), 0);
    const Fingerprint loaded = Take();
    EXPECT_EQ(loaded.score, 12);
    EXPECT_EQ(loaded.lives, 3);
    EXPECT_EQ(loaded.health, 55.5);
    EXPECT_EQ(loaded.cursor, 4);
    EXPECT_EQ(loaded.frames, 99);
    EXPECT_EQ(loaded.captionScore, "Points: ");
    EXPECT_EQ(loaded.room, 0);
    EXPECT_EQ(loaded.ids, saved.ids);
    EXPECT_EQ(loaded.xs, saved.xs);
    EXPECT_EQ(loaded.idCounter, saved.idCounter);
    EXPECT_EQ(loaded.tileCounter, saved.tileCounter);
    EXPECT_EQ(loaded.input, 5);
    EXPECT_EQ(loaded.global0, 8.25);
    EXPECT_EQ(Find(100002)->GetVarSlot(1)->val, -3.0);
    // The current room's instances are registered again.
    for (int id : saved.ids) {
        CInstance** mapped = InstanceIdMap.Find(id);
        ASSERT_NE(mapped, nullptr) << id;
        EXPECT_EQ(*mapped, Find(id));
    }
    // Exact counts, so instances from before the load that were left in the objects' lists would
    // show up as extras.
    EXPECT_EQ(ObjectMap_Find(0)->instances.count, 2);
    EXPECT_EQ(ObjectMap_Find(1)->instances.count, 1);
    EXPECT_TRUE(world.runs.empty());  // no event runs as part of a load
    // The room entered after the save is gone again.
    ASSERT_GE(RuntimeRooms.length, 2);
    EXPECT_EQ(RuntimeRooms.items[1], nullptr);  // not entered when the save was made
}

// A persistent room that was left keeps its instances, but they are absent from the id map until
// the room is entered. A load has to rebuild that split: 100010 exists in room 1 and yet cannot be
// found by id, while 100001 in the current room can.
TEST_F(GameSave, KeptPersistentRoomIsRestoredWithUnregisteredInstances) {
    SwitchRoom(1);
    SwitchRoom(0);
    ASSERT_NE(RuntimeRooms.items[1], nullptr);
    GrowBuffer b;
    Game_SaveToBuffer(&b);
    // Saving leaves the position behind the last byte written. It goes back to 0 so that the load
    // meets the marker first.
    b.position = 0;
    ASSERT_TRUE(Game_LoadFromBuffer(&b));
    ASSERT_NE(RuntimeRooms.items[1], nullptr);
    ASSERT_EQ(RuntimeRooms.items[1]->active.count, 1);
    EXPECT_EQ(RuntimeRooms.items[1]->active.first->id, 100010);
    EXPECT_EQ(InstanceIdMap.Find(100010), nullptr);
    EXPECT_NE(InstanceIdMap.Find(100001), nullptr);
    EXPECT_EQ(CurrentRoom, RuntimeRooms.items[0]);
    // Entering the kept room registers its instance.
    SwitchRoom(1);
    EXPECT_NE(InstanceIdMap.Find(100010), nullptr);
}

// Loaded tiles must take their ids from the save instead of drawing new ones, or ids the game has
// stored would no longer match. The tile is deleted before the load, so the one found afterwards
// can only come from the save.
TEST_F(GameSave, SavedTilesKeepTheirIdsAndTheCounterStays) {
    const int saved = CurrentRoom->tiles[0].id;
    GrowBuffer b;
    Game_SaveToBuffer(&b);
    b.position = 0;
    CurrentRoom->DeleteTile(0);
    ASSERT_TRUE(Game_LoadFromBuffer(&b));
    ASSERT_EQ(CurrentRoom->tileCount, 1);
    EXPECT_EQ(CurrentRoom->tiles[0].id, saved);
    EXPECT_EQ(CurrentRoom->tileCapacity, 1);
    EXPECT_EQ(TileIdCounter, 10000001);
}

TEST_F(GameSave, TwoLoadsInOneStepKeepTheFirstAndLeaveNoBuffer) {
    Game_Save("one.sav");
    // The two files differ in score, 12 against 100, which shows later which of them was applied.
    Score = 100;
    Game_Save("two.sav");
    Score = 0;
    Game_Load("one.sav");
    Game_Load("two.sav");
    EXPECT_NE(Seams().debugText.find("WARNING: Load game being ignored due to load game already queued\n"),
              std::string::npos);
    // One buffer remains, that of the queued first file; the one for the ignored second load must
    // already be gone.
    EXPECT_EQ(LiveBuffers(), 1);
    EXPECT_TRUE(Game_ApplyQueuedLoad());
    EXPECT_EQ(Score, 12);
    EXPECT_EQ(LiveBuffers(), 0);
    EXPECT_FALSE(Game_ApplyQueuedLoad());  // nothing queued any more
}

TEST_F(GameSave, LoadMessagesForMissingNamesAndBuffers) {
    Game_Load(nullptr);
    EXPECT_NE(Seams().debugText.find("WARNING: Game load failed, null filename passed\n"), std::string::npos);
    Game_Load("absent.sav");
    EXPECT_NE(Seams().debugText.find("WARNING: Game load failed, absent.sav not found\n"), std::string::npos);
    // No buffer with index 7 has been created, so the call returns false and queues nothing.
    EXPECT_FALSE(Game_LoadBuffer(7));
    EXPECT_NE(Seams().debugText.find("WARNING: No buffer available for 7\n"), std::string::npos);
    EXPECT_EQ(QueuedLoadBuffer, nullptr);
}

TEST_F(GameSave, BufferFormsSaveAndQueueByIndex) {
    EXPECT_FALSE(Game_SaveBuffer(3));
    const int index = BufferManager_Create(64, 1, 1);
    ASSERT_TRUE(Game_SaveBuffer(index));
    IBuffer* buffer = BufferManager_Get(index);
    // Rewinds the buffer after the save has filled it, so that reading starts at the marker.
    buffer->Seek(buffer_seek_start, 0);
    Score = 1;
    ASSERT_TRUE(Game_LoadBuffer(index));
    EXPECT_TRUE(Game_ApplyQueuedLoad());
    EXPECT_EQ(Score, 12);
    // Unlike a load from a file, where the runtime makes the buffer and frees it, this buffer
    // belongs to the caller, who frees it below.
    EXPECT_EQ(LiveBuffers(), 1);  // the game's own buffer is not freed
    BufferManager_Free(index);
}

TEST_F(GameSave, NamesThatLeaveTheSaveAreaAreRefused) {
    // The names cover a step to the parent, an absolute path, a climb hidden behind a subfolder
    // ("a/../../b.sav" ends one level above), and the backslash and drive letter forms.
    for (const char* name : {"../escape.sav", "/tmp/escape.sav", "a/../../b.sav", "..\\x.sav", "C:\\x.sav"}) {
        // Cleared for each name, so a message from an earlier name cannot satisfy the check.
        Seams().debugText.clear();
        Game_Save(name);
        EXPECT_NE(Seams().debugText.find("not a name inside the save area"), std::string::npos) << name;
        Game_Load(name);
        EXPECT_EQ(QueuedLoadBuffer, nullptr) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.sav"));
    EXPECT_EQ(LiveBuffers(), 0);
}

TEST_F(GameSave, AWrongMarkerIsNotAppliedAndTheFileBufferIsFreed) {
    std::vector<uint8_t> b = Save();
    PutS32(b, 0, 850);
    {
        std::ofstream f(folder / "bad.sav", std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // The save holds a score of 12. Changing it to 1 makes even a partly applied load visible in
    // the comparison.
    Score = 1;
    const Fingerprint before = Take();
    Game_Load("bad.sav");
    EXPECT_FALSE(Game_ApplyQueuedLoad());
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(LiveBuffers(), 0);
    EXPECT_NE(Seams().debugText.find("WARNING: Game load failed"), std::string::npos);
}

// Every length from 0 up to one byte short of the whole must be refused without a trace. The score
// and a position are changed first, so applying any early part of the save would show.
TEST_F(GameSave, EverySaveCutShortIsRefusedAndTheGameUnchanged) {
    const std::vector<uint8_t> good = Save();
    Score = 1;
    Find(100001)->SetPosition(-5.0f, -5.0f);
    const Fingerprint before = Take();
    // Steps byte by byte near both ends and by 7 in between. An odd step also lands inside
    // four-byte fields rather than just on their borders, while keeping the number of loads down.
    for (size_t cut = 0; cut < good.size(); cut += (cut < 200 || good.size() - cut < 200) ? 1 : 7) {
        GrowBuffer b(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
        Seams().debugText.clear();
        EXPECT_FALSE(Game_LoadFromBuffer(&b)) << cut;
        ASSERT_EQ(Take(), before) << "cut at " << cut;
        EXPECT_NE(Seams().debugText.find("WARNING: Game load failed"), std::string::npos) << cut;
    }
    // The uncut bytes must load, which shows that the refusals above came from the cut and not
    // from the save itself.
    GrowBuffer whole(good);
    EXPECT_TRUE(Game_LoadFromBuffer(&whole));
    EXPECT_EQ(Score, 12);
}

TEST_F(GameSave, SavesWithCountsThatDoNotFitAreRefused) {
    const std::vector<uint8_t> good = Save();
    // Positions of the counts in this save.
    size_t header = 4 * 8;
    header += std::strlen("Points: ") + 1 + 4 * 2 + std::strlen("Lives: ") + 1 + 8 + 4 + std::strlen("Health: ") + 1 + 4 * 3;
    const size_t globals = header;
    GrowBuffer probe(std::vector<uint8_t>(good.begin() + static_cast<long>(globals), good.end()));
    probe.position = 4;
    for (int i = 0; i < 2; ++i) {
        RValue v;
        RValue_SetUndefined(&v);
        ASSERT_TRUE(RValue_Deserialise(&v, &probe));
        RValue_Free(&v);
    }
    const size_t flags = globals + probe.position;
    const size_t cameras = flags + 4 + 4 * static_cast<size_t>(S32At(good, flags));
    const size_t roomCount = cameras + 4;
    // Skips the room count, both id counters and the integer that says room 0 is present, 16 bytes
    // in all, and so lands on the caption.
    const size_t room0 = roomCount + 16;
    // The two single bytes are the empty caption and the empty creation code. A text in either
    // would shift this and all later offsets.
    const size_t tiles = room0 + 1 + 4 * 6 + 1 + 8 * 13 * 4 + 4 + 8 * 17 * 4;
    const size_t layers = tiles + 4 + 14 * 4;
    const size_t active = layers + 4;
    const size_t firstVariables = active + 4 + 64 * 4;
    // Confirms that the computed offsets really hit the counts. If one were off, the cases below
    // would damage some other field and their refusals would prove nothing about counts.
    ASSERT_EQ(S32At(good, roomCount), 2);
    ASSERT_EQ(S32At(good, tiles), 1);
    ASSERT_EQ(S32At(good, active), 3);
    ASSERT_EQ(S32At(good, firstVariables), 2);

    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    };
    // Besides huge and negative counts there are near misses. An instance count of 4 is one more
    // than the save holds, so the bytes behind the third record would be taken for a fourth.
    // Current room 1 is within the two rooms but was never entered, so the save has no data for
    // it.
    const Case cases[] = {
        {"global count", globals, 0x7FFFFFFF}, {"global count", globals, -1},
        {"global flags", flags, 1 << 28},     {"room count", roomCount, 0x7FFFFFFF},
        {"room count", roomCount, -2},        {"room count too small", roomCount, 0},
        {"tile count", tiles, 0x10000000},    {"tile count", tiles, -1},
        {"layer count", layers, 1},           {"layer count", layers, 0x7FFFFFFF},
        {"instance count", active, 0x7FFFFFFF}, {"instance count", active, 4},
        {"instance variables", firstVariables, 0x7FFFFFFF}, {"instance variables", firstVariables, -1},
        {"current room", 8, 5},               {"current room", 8, -1},
        {"current room not present", 8, 1},
    };
    Score = 1;
    const Fingerprint before = Take();
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so exactly one field is wrong at a time.
        std::vector<uint8_t> bad = good;
        PutS32(bad, c.at, c.value);
        GrowBuffer b(bad);
        Seams().debugText.clear();
        EXPECT_FALSE(Game_LoadFromBuffer(&b)) << c.what << " " << c.value;
        ASSERT_EQ(Take(), before) << c.what << " " << c.value;
        EXPECT_NE(Seams().debugText.find("WARNING: Game load failed"), std::string::npos) << c.what;
    }
}

// The input block comes last, so the refusal arrives when everything before it has been read. The
// save has no cameras and the running game has three, which must still be there afterwards.
TEST_F(GameSave, ARefusedInputStateRestoresTheCameras) {
    GrowBuffer b;
    Game_SaveToBuffer(&b);
    b.position = 0;
    for (int i = 0; i < 3; ++i) CameraManager.CreateCamera();
    b.data[b.usedSize - kInputBlock] = 0;  // the input block's marker
    const Fingerprint before = Take();
    EXPECT_FALSE(Game_LoadFromBuffer(&b));
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(CameraManager.count, 3);
}

// Physics leads to a reported error but does not stop the save: the input marker found at its
// usual distance from the end shows that writing went on to the last block.
TEST_F(GameSave, SavingARoomWithPhysicsReportsAndStillWrites) {
    CurrentRoom->physicsWorldFlag = 1;
    const std::vector<uint8_t> b = Save();
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::string(Error_LastText()).find("ERROR: game_save unavailable for rooms using physics"),
              std::string::npos);
    EXPECT_EQ(S32At(b, b.size() - kInputBlock), 851);
    CurrentRoom->physicsWorldFlag = 0;
}

}  // namespace

}  // namespace test_game_save
