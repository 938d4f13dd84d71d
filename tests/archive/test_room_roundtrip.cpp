// ROOM written by the builder and read back into room templates; damaged
// room data is refused with a report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "archive_test_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/room_setup.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/manifest.h"

namespace test_room_roundtrip {

using namespace archive;

namespace {

// Stands in for compiled event code. The tests compare code indices, so the function has nothing
// to do when called.
void NoCode(CInstance*, CInstance*) {}
// Eight identical entries, enough for the code indices the test rooms use (1 to 3). The entries
// cannot be told apart by name or function, so the checks go by codeIndex.
const std::array<ScriptTableEntry, 8> kTable = [] {
    std::array<ScriptTableEntry, 8> t{};
    for (auto& e : t) {
        e.name = "room_test_code";
        e.function.event = NoCode;
    }
    return t;
}();

// Returns the offset of a chunk's data, 8 bytes past its id and length, or 0 when the id is
// absent. Zero cannot be mistaken for a hit: the walk starts at 8, behind the outer id and size,
// so the lowest possible result is 16.
uint32_t ChunkData(const std::vector<uint8_t>& a, const char* id) {
    for (uint32_t pos = 8; pos + 8 <= a.size();) {
        // The length word counts the data alone, so the step to the next chunk adds the 8 header
        // bytes to it.
        const uint32_t length = Archive_U32(&a[pos + 4]);
        if (std::memcmp(&a[pos], id, 4) == 0) return pos + 8;
        pos += 8 + length;
    }
    return 0;
}

// Gives the room values that mostly differ from each other, so that two swapped or shifted fields
// show up as a failed comparison. The first and last background slots and the second view are
// filled, while the other slots keep what Room_WithSlots put there.
RoomContent FullRoom() {
    RoomContent r = Room_WithSlots("rm_full");
    r.caption = "The Hall";
    r.width = 1024;
    r.height = 768;
    r.speed = 60;
    r.persistent = true;
    r.colour = 0x00332211;
    r.showColour = false;
    // An index into kTable, as are the code fields of the second instance below.
    r.creationCode = 3;
    r.viewsEnabled = true;
    r.clearViewBackground = true;
    r.clearDisplayBuffer = false;
    r.backgrounds[0] = {true, false, 4, 10, -20, false, true, 2, -1, false};
    r.backgrounds[7] = {false, true, 6, 0, 0, true, false, 0, 0, false};
    r.views[1] = {true, 5, 6, 320, 240, 1, 2, 640, 480, 64, 48, 7, 8, 3};
    // Both code fields, the fifth and the last value, are -1 for no code. The builder refuses a
    // first instance that carries creation code, so the record with code has to come second.
    r.instances.push_back({16, 32, 2, 100005, -1, 1.0f, 1.0f, 0xFFFFFFFFu, 0.0f, -1});
    r.instances.push_back({48, 64, 3, 100006, 1, 2.0f, -0.5f, 0x40ABCDEFu, 90.0f, 2});
    r.tiles.push_back({8, 9, 1, 16, 32, 20, 10, 1000000, 10000001, 1.5f, 2.0f, 0x7F123456u});
    r.tiles.push_back({-8, 0, 2, 0, 0, 4, 4, -5, 10000002, 1.0f, 1.0f, 0xFFFFFFFFu});
    r.gravityX = 0.0f;
    // The template holds gravity as a whole number, so 9.8 is expected back as 9.
    r.gravityY = 9.8f;
    r.pixelsToMetres = 0.05f;
    return r;
}

// Makes three room indices of which the middle one is empty, so room 2 keeps its index only if the
// gap is counted. The room order names just the two rooms that exist.
ArchiveContent Content() {
    ArchiveContent c;
    c.header.fileName = "rooms";
    c.header.gameName = "Rooms";
    c.header.roomOrder = {0, 2};
    RoomsContent rooms;
    rooms.push_back(FullRoom());
    rooms.emplace_back();  // an index without a record
    rooms.push_back(Room_WithSlots("rm_empty"));
    c.rooms = rooms;
    return c;
}

// Runs the room tests as if the game had compiled code. SetUp points the runtime's global function
// table at kTable, Walk loads an archive against it, and TearDown puts the globals back so that
// later tests do not see this table.
class RoomRoundTrip : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        Room_Init();
        // Drops any code table from before, so that the entries made in a test come from kTable.
        Code_FreeTable();
        CompiledCodeFlag = true;
        CompiledFunctionTable = kTable.data();
        CompiledFunctionCount = static_cast<int32_t>(kTable.size());
        // The room reader turns code indices into code entries, so the count must cover the
        // indices the rooms use.
        CodeEntryCount = CompiledFunctionCount;
    }
    void TearDown() override {
        // The rooms go first, while the code table they refer to still exists.
        RoomTable_Free();
        Code_FreeTable();
        CompiledCodeFlag = false;
        CompiledFunctionTable = nullptr;
        CompiledFunctionCount = 0;
        CodeEntryCount = 0;
        ArchiveTest::TearDown();
    }
    // Does both walks in the order the runtime needs: Code_Load reads the header and the strings,
    // then the chunk list fills the room table. Returns false as soon as one of them fails, and
    // Archive_DamageText then tells why.
    bool Walk(std::vector<uint8_t>& a) {
        if (!Code_Load(a.data(), static_cast<uint32_t>(a.size()))) return false;
        // Sets the count again, so that the second walk sees the eight entries of kTable whatever
        // the first walk left here.
        CodeEntryCount = CompiledFunctionCount;
        return Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size()));
    }
};

TEST_F(RoomRoundTrip, EveryFieldOfTheRecordsReadsBack) {
    ArchiveContent content = Content();
    std::vector<uint8_t> a = BuildArchive(content);
    ASSERT_TRUE(Walk(a)) << Archive_DamageText();

    // The count includes the index without a record; Room_Exists tells the two kinds apart.
    ASSERT_EQ(Room_Count(), 3);
    EXPECT_FALSE(Room_Exists(1));
    EXPECT_STREQ(Room_Name(1), "<undefined>");
    EXPECT_EQ(Room_FindByName("rm_empty"), 2);
    ASSERT_EQ(RoomOrder.count, 2);
    EXPECT_EQ(RoomOrder.items[1], 2);

    // The expected values below come from the content itself, so a changed number in FullRoom
    // needs no change here unless the reader converts the field.
    const RoomContent& e = *content.rooms->at(0);
    CRoom* r = Room_Get(0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(Room_Name(0), "rm_full");
    EXPECT_STREQ(r->name, "rm_full");
    EXPECT_STREQ(r->caption, "The Hall");
    EXPECT_EQ(r->width, 1024);
    EXPECT_EQ(r->height, 768);
    EXPECT_EQ(r->speed, 60);
    EXPECT_TRUE(r->persistent);
    EXPECT_EQ(r->colour, 0x00332211u);
    EXPECT_FALSE(r->showColour);
    ASSERT_NE(r->creationCode, nullptr);
    // The record holds the number 3, while the template holds a code object made from entry 3 of
    // the table.
    EXPECT_EQ(r->creationCode->codeIndex, 3);
    EXPECT_STREQ(r->creationCodeText, "");
    EXPECT_TRUE(r->viewsEnabled);
    EXPECT_TRUE(r->clearViewBackground);
    EXPECT_FALSE(r->clearDisplayBuffer);
    // FullRoom leaves the version alone, so this is a record without layers.
    EXPECT_EQ(r->recordVersion, 0);
    // Physics: not a world, but the values are read (gravity truncated).
    EXPECT_FALSE(r->physicsWorldFlag);
    EXPECT_EQ(r->gravityX, 0);
    EXPECT_EQ(r->gravityY, 9);
    EXPECT_EQ(r->pixelsToMetres, 0.05f);
    EXPECT_EQ(r->physicsWorld, nullptr);

    for (int k = 0; k < 8; ++k) {
        const RoomBackgroundContent& b = e.backgrounds[k];
        // The template keeps its flags as numbers, hence the comparison with 0, and positions and
        // speeds as floats, hence the casts of the content's integers.
        const CRoomBackground* s = r->backgrounds[k];
        EXPECT_EQ(s->visible != 0, b.visible) << k;
        EXPECT_EQ(s->foreground != 0, b.foreground) << k;
        EXPECT_EQ(s->index, b.background) << k;
        EXPECT_EQ(s->x, static_cast<float>(b.x)) << k;
        EXPECT_EQ(s->y, static_cast<float>(b.y)) << k;
        EXPECT_EQ(s->htiled != 0, b.htiled) << k;
        EXPECT_EQ(s->vtiled != 0, b.vtiled) << k;
        EXPECT_EQ(s->hspeed, static_cast<float>(b.hspeed)) << k;
        EXPECT_EQ(s->vspeed, static_cast<float>(b.vspeed)) << k;
        // Scale, blend and alpha are expected at the same neutral values in all eight slots,
        // whatever the content has for the slot.
        EXPECT_EQ(s->xscale, 1.0f) << k;
        EXPECT_EQ(s->blend, 0xFFFFFFu) << k;
        EXPECT_EQ(s->alpha, 1.0f) << k;
    }
    for (int k = 0; k < 8; ++k) {
        const RoomViewContent& v = e.views[k];
        const CRoomView* s = r->views[k];
        EXPECT_EQ(s->visible != 0, v.visible) << k;
        // The view rectangle is held in floats, while the port, border and speed fields below stay
        // integers.
        EXPECT_EQ(s->xview, static_cast<float>(v.xview)) << k;
        EXPECT_EQ(s->yview, static_cast<float>(v.yview)) << k;
        EXPECT_EQ(s->wview, static_cast<float>(v.wview)) << k;
        EXPECT_EQ(s->hview, static_cast<float>(v.hview)) << k;
        EXPECT_EQ(s->xport, v.xport) << k;
        EXPECT_EQ(s->yport, v.yport) << k;
        EXPECT_EQ(s->wport, v.wport) << k;
        EXPECT_EQ(s->hport, v.hport) << k;
        EXPECT_EQ(s->hborder, v.hborder) << k;
        EXPECT_EQ(s->vborder, v.vborder) << k;
        EXPECT_EQ(s->hspeed, v.hspeed) << k;
        EXPECT_EQ(s->vspeed, v.vspeed) << k;
        EXPECT_EQ(s->object, v.object) << k;
        // No camera is attached by loading alone.
        EXPECT_EQ(s->cameraId, -1) << k;
    }

    ASSERT_NE(r->instanceRecords, nullptr);
    ASSERT_EQ(r->instanceRecords->count, 2);
    for (int i = 0; i < 2; ++i) {
        const RoomInstanceContent& n = e.instances[i];
        const RoomInstanceRecord* s = r->instanceRecords->items[i];
        ASSERT_NE(s, nullptr);
        // The two code fields are left out of this loop because the reader replaces them; they are
        // checked separately below.
        EXPECT_EQ(s->x, n.x);
        EXPECT_EQ(s->y, n.y);
        EXPECT_EQ(s->object, n.object);
        EXPECT_EQ(s->id, n.id);
        EXPECT_EQ(s->xscale, n.xscale);
        EXPECT_EQ(s->yscale, n.yscale);
        EXPECT_EQ(s->colour, n.colour);
        EXPECT_EQ(s->rotation, n.rotation);
    }
    // The code fields became code-list indices, two entries per record in order.
    EXPECT_EQ(r->instanceRecords->items[0]->creationCode, 0);
    EXPECT_EQ(r->instanceRecords->items[0]->preCreateCode, 1);
    // A field of -1 still takes its place in the code list, as a null entry. That keeps the
    // numbering even: record 0 has the entries 0 and 1, and record 1 has 2 and 3.
    EXPECT_EQ(Code_GetCode(0), nullptr);
    EXPECT_EQ(Code_GetCode(1), nullptr);
    ASSERT_NE(Code_GetCode(r->instanceRecords->items[1]->creationCode), nullptr);
    // Entry 2 of the list leads to code 1 of the table. The list index and the code index are
    // different numbers and must not be mixed up.
    EXPECT_EQ(Code_GetCode(r->instanceRecords->items[1]->creationCode)->codeIndex, 1);
    EXPECT_EQ(Code_GetCode(r->instanceRecords->items[1]->preCreateCode)->codeIndex, 2);

    ASSERT_NE(r->tileRecords, nullptr);
    ASSERT_EQ(r->tileRecords->count, 2);
    // Tile fields are compared as they stand in the content, including a negative x and a negative
    // depth in the second tile.
    for (int i = 0; i < 2; ++i) {
        const RoomTileContent& t = e.tiles[i];
        const RoomTileRecord* s = r->tileRecords->items[i];
        EXPECT_EQ(s->x, t.x);
        EXPECT_EQ(s->y, t.y);
        EXPECT_EQ(s->background, t.background);
        EXPECT_EQ(s->left, t.left);
        EXPECT_EQ(s->top, t.top);
        EXPECT_EQ(s->width, t.width);
        EXPECT_EQ(s->height, t.height);
        EXPECT_EQ(s->depth, t.depth);
        EXPECT_EQ(s->id, t.id);
        EXPECT_EQ(s->xscale, t.xscale);
        EXPECT_EQ(s->yscale, t.yscale);
        EXPECT_EQ(s->colour, t.colour);
    }

    // An empty instance list leaves no list; the room still names its tiles.
    CRoom* empty = Room_Get(2);
    EXPECT_EQ(empty->instanceRecords, nullptr);
    EXPECT_TRUE(empty->recordNamesTiles);
    // The two lists differ when empty: instances leave a null pointer, but tiles leave a list with
    // count 0, so code that walks instances has to test for null first.
    ASSERT_NE(empty->tileRecords, nullptr);
    EXPECT_EQ(empty->tileRecords->count, 0);
    // A caption that was not given reads as null and not as an empty text.
    EXPECT_EQ(empty->caption, nullptr);
}

TEST_F(RoomRoundTrip, TheArchiveBytesAreNotRewritten) {
    std::vector<uint8_t> a = BuildArchive(Content());
    const std::vector<uint8_t> before = a;
    ASSERT_TRUE(Walk(a));
    // Compares the whole buffer, so a single word patched by the reader would fail here.
    EXPECT_EQ(a, before);
    // A second walk of the same memory reads the same code indices.
    RoomTable_Free();
    Code_FreeTable();
    // Had the first walk stored list indices in the archive, this one would take them for code
    // indices: the second instance's creation code would then be 2, its place in the list, and no
    // longer 1.
    ASSERT_TRUE(Walk(a));
    EXPECT_EQ(Code_GetCode(Room_Get(0)->instanceRecords->items[1]->creationCode)->codeIndex, 1);
}

TEST_F(RoomRoundTrip, TheFirstInstanceRecordMayNotCarryCode) {
    ArchiveContent c = Content();
    (*c.rooms)[0]->instances[0].creationCode = 4;
    EXPECT_THROW(BuildArchive(c), BuildError);
    (*c.rooms)[0]->backgrounds.resize(9);
    (*c.rooms)[0]->instances[0].creationCode = -1;
    EXPECT_THROW(BuildArchive(c), BuildError);
}

// Offsets inside ROOM of the full room's record and lists (the layout the
// builder writes: table, then each record followed by its four lists).
struct Layout {
    // All values are offsets from the start of the archive, not from the chunk, so they index the
    // byte vector directly. The chunk value points at the data, where the room count stands.
    uint32_t chunk, record;
    // Each of these points at the count word of its list; the offsets of the list's items follow
    // from 4 bytes further on.
    uint32_t backgrounds, views, instances, tiles;
};
// Follows the offsets stored in the archive itself, so the cases below stay right when the builder
// moves a record. It reads the first room only, which is the full one.
Layout Find(const std::vector<uint8_t>& a) {
    Layout l{};
    l.chunk = ChunkData(a, "ROOM");
    // The count takes the first 4 bytes of the chunk, so the first table entry is at 4.
    l.record = Archive_U32(&a[l.chunk + 4]);
    // The four list offsets stand side by side in the record, at 40, 44, 48 and 52.
    l.backgrounds = Archive_U32(&a[l.record + 40]);
    l.views = Archive_U32(&a[l.record + 44]);
    l.instances = Archive_U32(&a[l.record + 48]);
    l.tiles = Archive_U32(&a[l.record + 52]);
    return l;
}

// Spoils one place at a time in a copy of a good archive and expects the walk to fail with a
// report that names the damaged part. The offsets are found once in the good archive and hold for
// each copy, since the copies have the same layout.
TEST_F(RoomRoundTrip, DamagedRoomDataIsRefused) {
    const std::vector<uint8_t> good = BuildArchive(Content());
    const Layout l = Find(good);
    ASSERT_NE(l.chunk, 0u);
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    // The message is a fragment that has to occur somewhere in the report, so the rest of the
    // wording is free to change.
    struct Case {
        const char* what;
        Damage damage;
        const char* message;
    };
    // Lies 16 bytes past the end, so any read through it would leave the buffer.
    const uint32_t far = static_cast<uint32_t>(good.size()) + 16;
    const std::vector<Case> cases = {
        {"room count past the chunk", [&](auto& a) { Archive_PutU32(&a[l.chunk], 0x10000000); }, "ROOM"},
        {"record outside", [&](auto& a) { Archive_PutU32(&a[l.chunk + 4], far); }, "ROOM record"},
        {"record cut by the end", [&](auto& a) { Archive_PutU32(&a[l.chunk + 4], static_cast<uint32_t>(a.size()) - 40); },
         "ROOM record"},
        {"name outside", [&](auto& a) { Archive_PutU32(&a[l.record], far); }, "room name"},
        {"background list outside", [&](auto& a) { Archive_PutU32(&a[l.record + 40], far); }, "room background list"},
        {"nine backgrounds", [&](auto& a) { Archive_PutU32(&a[l.backgrounds], 9); }, "9 backgrounds"},
        {"nine views", [&](auto& a) { Archive_PutU32(&a[l.views], 9); }, "9 views"},
        {"view record outside", [&](auto& a) { Archive_PutU32(&a[l.views + 4], far); }, "room view"},
        {"instance count past the archive", [&](auto& a) { Archive_PutU32(&a[l.instances], 0x40000000); },
         "room instance list"},
        {"instance record outside", [&](auto& a) { Archive_PutU32(&a[l.instances + 8], far); }, "room instance"},
        {"tile list outside", [&](auto& a) { Archive_PutU32(&a[l.record + 52], far); }, "room tile list"},
        {"tile record cut", [&](auto& a) { Archive_PutU32(&a[l.tiles + 4], static_cast<uint32_t>(a.size()) - 20); },
         "room tile"},
        {"layer record of version 2 past the end",
         [&](auto& a) {
             // With 90 bytes left, the part of the record that all versions share still fits, but
             // the longer record with layers does not. That leads to the check for layers, while
             // the earlier case with 40 bytes fails at the plain record.
             const uint32_t last = static_cast<uint32_t>(a.size()) - 90;
             Archive_PutU32(&a[l.chunk + 4], last);
             // The version is in the upper half of the word at 36, so version 2 is written as
             // 0x20000.
             Archive_PutU32(&a[last + 36], 2u << 16);
         },
         "ROOM record with layers"},
    };
    for (const Case& c : cases) {
        // Starts again from the good bytes, so the damage of one case does not add to the next.
        std::vector<uint8_t> a = good;
        c.damage(a);
        // A refused walk can stop after some rooms were made, so both tables are emptied before
        // the next one.
        RoomTable_Free();
        Code_FreeTable();
        EXPECT_FALSE(Walk(a)) << c.what;
        EXPECT_NE(std::string(Archive_DamageText()).find(c.message), std::string::npos)
            << c.what << ": " << Archive_DamageText();
    }
}

TEST_F(RoomRoundTrip, RoomsManifestReadsIntoTheContent) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("room_manifest_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before Manifest_Load reads it.
    std::ofstream(dir / "game.json") << R"({"bytecode_version": 16, "game_name": "Rooms", "room_order": [0]})";
    std::ofstream(dir / "rooms.json") << R"({"rooms": [{"name": "rm_one", "caption": "One", "width": 320,
        "height": 200, "speed": 50, "persistent": true, "colour": 255, "show_colour": false, "creation_code": 2,
        "views_enabled": true, "backgrounds": [{"visible": true, "background": 3, "x": 4, "hspeed": -1,
        "stretch": true}], "views": [{"visible": true, "wview": 160, "object": 7}],
        "instances": [{"x": 1, "y": 2, "object": 3, "id": 100001}, {"x": 5, "y": 6, "object": 0,
        "id": 100002, "creation_code": 1, "colour": 2147483647, "rotation": 12.5}],
        "tiles": [{"x": 3, "y": 4, "background": 1, "width": 8, "height": 8, "depth": 10, "id": 10000001}],
        "physics": {"world": false, "gravity_y": 5}}, null]})";
    ArchiveContent c = Manifest_Load(dir.string());
    // The content is held in memory by now, so the files can go before the checks, and a failed
    // check leaves none behind.
    fs::remove_all(dir);
    ASSERT_TRUE(c.rooms.has_value());
    ASSERT_EQ(c.rooms->size(), 2u);
    // A null in the list keeps its index, as the empty optional does in Content.
    EXPECT_FALSE((*c.rooms)[1].has_value());
    const RoomContent& r = *(*c.rooms)[0];
    EXPECT_EQ(r.name, "rm_one");
    EXPECT_EQ(*r.caption, "One");
    EXPECT_EQ(r.width, 320);
    EXPECT_TRUE(r.persistent);
    EXPECT_FALSE(r.showColour);
    EXPECT_EQ(r.creationCode, 2);
    // The manifest gives one background, yet all eight slots are there, because missing ones are
    // filled in.
    ASSERT_EQ(r.backgrounds.size(), 8u);
    EXPECT_TRUE(r.backgrounds[0].stretch);
    EXPECT_EQ(r.backgrounds[0].hspeed, -1);
    EXPECT_EQ(r.views[0].wview, 160);
    EXPECT_EQ(r.views[0].object, 7);
    ASSERT_EQ(r.instances.size(), 2u);
    EXPECT_EQ(r.instances[1].creationCode, 1);
    EXPECT_EQ(r.instances[1].colour, 2147483647u);
    EXPECT_EQ(r.instances[1].rotation, 12.5f);
    ASSERT_EQ(r.tiles.size(), 1u);
    EXPECT_EQ(r.tiles[0].depth, 10);
    // Gravity is taken over even though the manifest says the room is no physics world.
    EXPECT_EQ(r.gravityY, 5.0f);
    (*c.rooms)[0]->backgrounds[0].stretch = false;  // stretching asks the background table
    std::vector<uint8_t> a = BuildArchive(c);
    ASSERT_TRUE(Walk(a)) << Archive_DamageText();
    // Carries one value all the way from the manifest text through the archive into the template,
    // where the integer 160 has become a float.
    EXPECT_EQ(Room_Get(0)->views[0]->wview, 160.0f);
}

// An overlay adds its rooms after the content's and replaces the header keys
// it names; it may hold no other manifest.
TEST_F(RoomRoundTrip, OverlayAppendsRoomsAndReplacesHeaderKeys) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("room_overlay_" + std::to_string(getpid()));
    const fs::path base = dir / "base", over = dir / "over";
    fs::create_directories(base);
    fs::create_directories(over);
    std::ofstream(base / "game.json") << R"({"bytecode_version": 16, "game_name": "Base", "room_order": [0]})";
    std::ofstream(base / "rooms.json") << R"({"rooms": [{"name": "rm_base", "width": 320, "height": 200}]})";
    // The order uses indices of the joined list: the base room stays 0 and the overlay's room
    // becomes 1, so the overlay puts its own room first.
    std::ofstream(over / "game.json") << R"({"room_order": [1, 0]})";
    std::ofstream(over / "rooms.json") << R"({"rooms": [{"name": "rm_stage", "width": 640, "height": 360}]})";
    ArchiveContent c = Manifest_Load(base.string());
    // Changes the content in place, so the base manifest has to be loaded before it.
    Manifest_LoadOverlay(over.string(), c);
    ASSERT_TRUE(c.rooms.has_value());
    ASSERT_EQ(c.rooms->size(), 2u);
    EXPECT_EQ((*c.rooms)[0]->name, "rm_base");
    EXPECT_EQ((*c.rooms)[1]->name, "rm_stage");
    // The overlay does not name this key, so the base value stays.
    EXPECT_EQ(c.header.gameName, "Base");
    EXPECT_EQ(c.header.roomOrder, (std::vector<int32_t>{1, 0}));
    std::ofstream(over / "objects.json") << R"({"objects": []})";
    // The same overlay loaded a moment ago, so the added objects.json is what makes it throw.
    EXPECT_THROW(Manifest_LoadOverlay(over.string(), c), BuildError);
    fs::remove_all(dir);
}

}  // namespace

}  // namespace test_room_roundtrip
