// Damaged and hostile level files: each is refused or clamped with a
// message, never a crash, an unbounded table or a link to a non-level
// object; loading never writes the file, and saving starts from an empty
// store.
#include <filesystem>
#include <fstream>
#include <random>

#include "test_level_fixture.h"

namespace test_level_hostile {

namespace {

using namespace leveltest;
namespace fs = std::filesystem;

// Gives the file as it lies on disk, not as decoded entries, so even a rewrite that left the same
// entries but changed some bytes would show up as a difference.
std::string Bytes(const std::string& name) { return drassel::ReadSaveFile(name); }

// Loads hand-written files in both forms, as the editor and as play. The tests repeat one cycle:
// Reset, WriteFile, LoadKept, then checks on the log and the instances. The log is emptied in
// Reset, so Logged sees whatever has been written since then, and a case that skipped Reset could
// match a message from the case before it.
class LevelHostile : public LevelTest {
protected:
    // Loads in the given form as the editor; the file keeps every byte.
    Value LoadKept(const std::string& path, bool editorLoad) {
        // Read before the load runs, since a copy taken afterwards would already hold whatever the
        // load had written.
        const std::string before = Bytes(path);
        Value r;
        // As returns nothing, so the result comes out through the captured r.
        As(editor, [&] { r = game::load_level(path, editorLoad); });
        EXPECT_EQ(Bytes(path), before) << path << " was rewritten";
        EXPECT_EQ(drassel::LastError(), "") << path;
        return r;
    }
    // Calls the fixture's TearDown by hand to clear the objects of the previous case, which would
    // otherwise be counted in the next one. SetUp does not run again, so the editor instance it
    // chose is the one used throughout. The log is cleared last, which drops anything new_level
    // may have logged.
    void Reset() {
        TearDown();
        As(editor, [] { game::new_level(); });
        drassel::ClearLog();
    }
    // A plain substring search, so an empty text matches any log; a case with no message to expect
    // can pass "".
    bool Logged(const std::string& text) { return drassel::Log().find(text) != std::string::npos; }
};

TEST_F(LevelHostile, UnreadableFilesAreRefusedUnbuiltAndKeepTheirBytes) {
    InGame g;
    // The file is valid and holds one block and a map width. If a load built or applied even part
    // of a damaged copy, the empty block list or the room width below would give it away.
    WriteFile("whole.dlv", {{"general", "mapWidth", "2048"}, {"obj_block", "total", "1"}, {"obj_block", "0", "0,-1,8,8,0,1,1"}});
    const std::string whole = Bytes("whole.dlv");
    // Cut in half, and enciphered under another key.
    {
        // The stream is a temporary, closed at the end of this statement, so the half file is on
        // disk before any load reads it.
        std::ofstream(drassel::SaveArea() + "cut.dlv", std::ios::binary) << whole.substr(0, whole.size() / 2);
        // The same block record is written through the same store calls and only the key differs
        // from the one the loader uses, so the refusal comes from the key and not from the
        // content.
        game::safe_ini_open_empty("other.dlv", "another key");
        game::safe_ini_write_real("obj_block", "total", 1);
        game::safe_ini_write_string("obj_block", "0", "0,-1,8,8,0,1,1");
        EXPECT_TRUE(game::safe_ini_close_written());
    }
    for (const char* path : {"cut.dlv", "other.dlv"}) {
        for (bool editorLoad : {true, false}) {
            Reset();
            // Reset does not name the popups, and four loads run here (two files, two forms). One
            // left from an earlier load would break the count of exactly one below. The
            // argument-free instance_destroy acts on self, which is the popup of the current step.
            for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
            // A marker that differs from the 2048 in the file: if it is still 1234 afterwards, no
            // map width was applied before the refusal.
            kit::global[var::room_width] = 1234;
            EXPECT_EQ(LoadKept(path, editorLoad), Value(game::kLevelUnreadable)) << path;
            EXPECT_TRUE(Exactly(obj::obj_block).empty()) << path;
            EXPECT_TRUE(Exactly(obj::obj_camera).empty()) << path;
            EXPECT_TRUE(Exactly(obj::obj_game).empty()) << path;
            EXPECT_EQ(kit::global[var::room_width].get(), Value(1234)) << "the level's settings were read";
            EXPECT_TRUE(Logged(std::string("load_level: ") + path + ": refused: it could not be read"))
                << drassel::Log();
            const std::vector<Value> popups = Exactly(obj::obj_menuPopup);
            ASSERT_EQ(popups.size(), 1u) << path;
            EXPECT_EQ(drassel::access::Text(drassel::access::Of(popups[0]), var::text),
                      "Level Not Loaded#The level file could not be read");
        }
    }
}

// Unlike an unreadable file, each of these still loads with result 1: the bad part is dropped or
// clamped, a message is logged and the rest is built.
TEST_F(LevelHostile, NamedHostileFilesAreRefusedOrClampedWithAMessage) {
    InGame g;
    // The message is a fragment looked for in the log; count is how many instances of exactly that
    // object remain after the load.
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* message;
        int object;
        size_t count;
    };
    const std::string big = "1000000000";
    // A placed record begins with editorID, custom row (-1 for none), x and y; the sixth field is
    // the horizontal stretch. A bad variant row does not cost the placed block, so those cases
    // expect 1. In the map case the width 10000000 becomes 8192, which puts the block at x 9000
    // outside, hence 0. A total of 10^9 with two records gives 2. The text 1e999 is beyond the
    // range of a double.
    const Case cases[] = {
        {"total of 10^9", {{"obj_block", "total", big}, {"obj_block", "0", "0,-1,8,8,0,1,1"}, {"obj_block", "1", "1,-1,24,8,0,1,1"}},
         "exceeds the file's", obj::obj_block, 2},
        {"custom row -1", {{"obj_blockHit", "c0", "-1,0,0,A,33,"}, {"obj_blockHit", "total", "1"}, {"obj_blockHit", "0", "0,0,8,8,0,1,1"}},
         "is no free row", obj::obj_blockHit, 1},
        {"custom row 10^9", {{"obj_blockHit", "c0", big + ",0,0,A,33,"}, {"obj_blockHit", "total", "1"}, {"obj_blockHit", "0", "0,0,8,8,0,1,1"}},
         "is no free row", obj::obj_blockHit, 1},
        {"waypoint num 10^6", {{"obj_movingPoint", "total", "1"}, {"obj_movingPoint", "0", "0,-1,8,8,0,1,1,1000000,0"}},
         "beyond the file's size", obj::obj_movingPoint, 0},
        {"waypoint pos 10^6", {{"obj_movingPoint", "total", "1"}, {"obj_movingPoint", "0", "0,-1,8,8,0,1,1,0,1000000"}},
         "beyond the file's size", obj::obj_movingPoint, 0},
        {"block num -1", {{"obj_movingBlock", "total", "1"}, {"obj_movingBlock", "0", "0,-1,8,8,0,1,1,-1,1,0,0,0,2,0"}},
         "no whole number", obj::obj_movingBlock, 0},
        {"map of 10^7 px", {{"general", "mapWidth", "10000000"}, {"obj_block", "total", "1"}, {"obj_block", "0", "0,-1,9000,8,0,1,1"}},
         "clamped to 8192", obj::obj_block, 0},
        {"far outside the map", {{"obj_block", "total", "2"}, {"obj_block", "0", "0,-1,1000000000,8,0,1,1"}, {"obj_block", "1", "1,-1,8,-1e9,0,1,1"}},
         "outside the map", obj::obj_block, 0},
        {"no number", {{"obj_block", "total", "1"}, {"obj_block", "0", "0,-1,8,8,1e999,1,1"}},
         "is no number", obj::obj_block, 0},
        {"huge stretch", {{"obj_block", "total", "1"}, {"obj_block", "0", "0,-1,8,8,0,1e12,1"}},
         "stretch", obj::obj_block, 1},
        {"enemy kind 7", {{"obj_enePunch0", "c0", "0,7,0,X,1,"}}, "names no catalogue part", obj::obj_enePunch0, 0},
        {"enemy without variants", {{"obj_eneBoss0", "c0", "0,0,0,X,1,"}}, "has no custom variants", obj::obj_eneBoss0, 0},
        {"too many properties", {{"obj_spring", "c0", "0,0,0,S,1,2,3,"}}, "more than 1 properties", obj::obj_spring, 0},
    };
    for (const Case& c : cases) {
        for (bool editorLoad : {true, false}) {
            Reset();
            WriteFile("h.dlv", c.entries);
            EXPECT_EQ(LoadKept("h.dlv", editorLoad), Value(1)) << c.what;
            EXPECT_TRUE(Logged(c.message)) << c.what << ": " << drassel::Log();
            EXPECT_EQ(Exactly(c.object).size(), c.count) << c.what;
            // Nothing a file claims grows the editor's tables beyond it.
            if (editorLoad) {
                // No file in the table has more than three entries, so a height of 4 leaves a
                // little room while still catching a table sized by a claimed row or number such
                // as 1000000.
                for (kit::OwnVar t : {var::customObjects, var::movingPoints, var::objectInfo})
                    EXPECT_LE(bi::array_height_2d(Ed(t)).real(), 4) << c.what;
            }
        }
    }
    Reset();
    WriteFile("h.dlv", {{"general", "mapWidth", "10000000"}});
    LoadKept("h.dlv", false);
    // The loop above checks the message and the objects; this checks that the clamped width is
    // what the room really gets.
    EXPECT_EQ(kit::global[var::room_width].get(), Value(8192));
    // A huge stretch is clamped, a custom row out of range applies nothing.
    Reset();
    WriteFile("h.dlv", {{"obj_block", "total", "1"}, {"obj_block", "0", "0,-1,8,8,0,1e12,1"},
                        {"obj_blockHit", "c0", "-1,0,0,A,33,"}, {"obj_blockHit", "total", "1"},
                        {"obj_blockHit", "0", "0,0,8,8,0,1,1"}});
    LoadKept("h.dlv", false);
    // The stretch of 1e12 ends at the upper limit and is not put back to 1.
    EXPECT_EQ(V(Exactly(obj::obj_block)[0], var::image_xscale), Value(game::kLevelScaleMax));
    // 33 is the value in the refused variant text. The block asks for custom row 0, but the entry
    // under c0 names row -1, so that value must not reach it.
    EXPECT_NE(V(Exactly(obj::obj_blockHit)[0], var::damage), Value(33));
}

TEST_F(LevelHostile, LinksReachOnlyStoredLevelObjectsAndCountsStayWithinTheirFields) {
    InGame g;
    // The door has editorID 3 and the button 7. The key 7l, added per case, is the link list of
    // button 7: a count, then an object name, an editorID and a link type for each link. So
    // "1,obj_door,3,1" is one link of type 1 to the door.
    const std::vector<Entry> base = {{"obj_door", "total", "1"},
                                     {"obj_door", "0", "3,-1,8,8,0,1,1,0"},
                                     {"obj_triggerButton", "total", "1"},
                                     {"obj_triggerButton", "0", "7,-1,40,8,0,1,1,0"}};
    struct Case {
        const char* what;
        std::string list;
        const char* message;
        size_t rows;
    };
    // One complete link follows the count of 1000000000, so the count drops to 1 and the row is
    // kept. The lookups that find nothing leave no row at all, so no empty rows are expected. For
    // the negative count the message is empty, which leaves the row count as the real check.
    const Case cases[] = {
        {"count beyond its fields", "1000000000,obj_door,3,1", "clamped", 1},
        {"the setup object", "1,obj_setup,0,1", "finds no level object", 0},
        {"a sprite's name", "2,spr_block,0,1,spr_editorDoor,3,1", "finds no level object", 0},
        {"a type without a section", "1,obj_triggerWeight,0,1", "finds no level object", 0},
        {"no such editorID", "1,obj_door,4,1", "finds no level object", 0},
        {"negative count", "-5,obj_door,3,1", "", 0},
    };
    for (const Case& c : cases) {
        for (bool editorLoad : {true, false}) {
            Reset();
            // Starts from a fresh copy of base, so the list of one case does not stay in the file
            // of the next.
            std::vector<Entry> entries = base;
            entries.push_back({"obj_triggerButton", "7l", c.list});
            WriteFile("links.dlv", entries);
            LoadKept("links.dlv", editorLoad);
            EXPECT_TRUE(Logged(c.message)) << c.what << ": " << drassel::Log();
            const Value linked = V(Exactly(obj::obj_triggerButton)[0], var::triggeredObjects);
            EXPECT_EQ(static_cast<size_t>(bi::array_height_2d(linked).real()), c.rows) << c.what;
            if (c.rows > 0) {
                // A loaded link holds the instance id made by this load, not the editorID 3 from
                // the file.
                EXPECT_EQ(linked.at(0, 0), Exactly(obj::obj_door)[0]) << c.what;
            }
        }
    }
    // A chain whose cause names the setup object keeps no cause.
    Reset();
    WriteFile("links.dlv", {{"obj_triggerChain", "total", "1"}, {"obj_triggerChain", "0", "0,-1,8,8,0,1,1,0"},
                            {"obj_triggerChain", "0c", "1,obj_setup,0,2"}});
    LoadKept("links.dlv", false);
    const Value chain = Exactly(obj::obj_triggerChain)[0];
    // -4 is GameMaker's noone. Only the object is dropped: the type 2 from the same text is still
    // applied, as the next check shows.
    EXPECT_EQ(V(chain, var::causeObject), Value(-4));
    EXPECT_EQ(V(chain, var::causeType), Value(2));
}

TEST_F(LevelHostile, SpawnersOfEnemiesTheLevelDoesNotHaveUseTheFirstKind) {
    InGame g;
    // One whole number that might pass for a kind, one far too large, one fraction and one
    // negative. The enemy entry is refused, so the level counts no enemies and even 5 names none;
    // all four fall back to 0.
    for (const char* type : {"5", "99", "2.5", "-3"}) {
        Reset();
        WriteFile("sp.dlv", {{"obj_enePunch0", "c0", "0,9,0,X,1,"},  // refused: no enemy is counted
                             {"obj_cpuSpawn", "total", "1"},
                             {"obj_cpuSpawn", "0", std::string("0,-1,8,8,0,1,1,1,1,10,5,60,") + type}});
        LoadKept("sp.dlv", false);
        EXPECT_EQ(V(Exactly(obj::obj_cpuSpawn)[0], var::spawnType), Value(0)) << type;
        EXPECT_TRUE(Logged("names no enemy of this level")) << type;
    }
}

TEST_F(LevelHostile, SavingStartsFromAnEmptyStoreAndReportsAFailedWrite) {
    InGame g;
    // Every entry here is something the new level lacks. If a save wrote over the old store
    // instead of an empty one, block 5 would linger beside a total of 1, and the old links and
    // variant would come back on the next load.
    WriteFile("old.dlv", {{"obj_block", "total", "6"},
                          {"obj_block", "5", "5,-1,8,8,0,1,1"},
                          {"obj_blockHit", "c3", "3,0,0,Old,1,"},
                          {"obj_triggerButton", "7l", "1,obj_door,3,1"},
                          {"stale", "key", "1"}});
    Place(obj::obj_block, 16, 16, 0);
    As(editor, [] { EXPECT_EQ(game::save_level("old.dlv"), Value("old.dlv")); });
    const auto e = Entries("old.dlv");
    EXPECT_EQ(e.at("obj_block~total"), "1");
    EXPECT_EQ(e.count("obj_block~5"), 0u);
    EXPECT_EQ(e.count("obj_blockHit~c3"), 0u);
    EXPECT_EQ(e.count("obj_triggerButton~7l"), 0u);
    EXPECT_EQ(e.count("stale~key"), 0u);
    // A damaged file is replaced whole by a save.
    std::ofstream(drassel::SaveArea() + "old.dlv", std::ios::binary | std::ios::trunc) << std::string(80, 'x');
    As(editor, [] { game::save_level("old.dlv"); });
    EXPECT_EQ(Entries("old.dlv").at("obj_block~total"), "1");
    // A write that cannot reach the disk is logged; the path comes back.
    fs::create_directories(drassel::SaveArea() + "blocked.dlv");
    // A directory now holds this name, so no file can be written there. The returned path is the
    // same as on success, which leaves the log as the sign of failure.
    As(editor, [] { EXPECT_EQ(game::save_level("blocked.dlv"), Value("blocked.dlv")); });
    EXPECT_TRUE(Logged("save_level: the level was not written to blocked.dlv")) << drassel::Log();
    // Links to objects that are gone are left out of the saved list.
    Reset();
    const Value button = Place(obj::obj_triggerButton, 40, 8, 7);
    const Value door = Place(obj::obj_door, 8, 8, 3);
    kit::of(button)[var::justOnce] = 0;
    kit::of(door)[var::unlocked] = 0;
    // Each row is one link: column 0 is the linked instance, column 1 the link type.
    kit::of(button)[var::triggeredObjects](0, 0) = door;
    kit::of(button)[var::triggeredObjects](0, 1) = 1;
    // This id stands for an object that has been destroyed.
    kit::of(button)[var::triggeredObjects](1, 0) = 100000000;
    kit::of(button)[var::triggeredObjects](1, 1) = 2;
    As(editor, [] { game::save_level("gone.dlv"); });
    // The count in front must cover only the links that were written: two rows in the table, one
    // living target, so 1 and not 2.
    EXPECT_EQ(Entries("gone.dlv").at("obj_triggerButton~7l"), "1,obj_door,3,1");
}

// Random damage to whole files, from a fixed seed: every load ends with no
// error, creates no more objects than the file has entries and keeps the file.
TEST_F(LevelHostile, FuzzedFilesNeverBreakALoad) {
    InGame g;
    const std::vector<Entry> whole = {
        {"general", "mapWidth", "2048"},
        {"general", "bdType", "0"},
        {"obj_block", "total", "2"},
        {"obj_block", "0", "4,-1,96,160,0,2,1"},
        {"obj_block", "1", "5,-1,112,160,0,1,1"},
        {"obj_blockHit", "c0", "0,0,0,Hot,5,5,15,1,1,"},
        {"obj_blockHit", "total", "1"},
        {"obj_blockHit", "0", "0,0,128,160,0,1,1"},
        {"obj_enePunch1", "c0", "1,1,0,Guy,1,3.75,2,1,0.2,"},
        {"obj_enePunch1", "total", "1"},
        {"obj_enePunch1", "0", "0,0,300,100,0,1,1,-1"},
        {"obj_movingBlock", "total", "1"},
        {"obj_movingBlock", "0", "0,-1,32,32,0,1,1,0,2,1,0,1,2,0"},
        {"obj_movingPoint", "total", "2"},
        {"obj_movingPoint", "0", "0,-1,32,32,0,1,1,0,0"},
        {"obj_movingPoint", "1", "1,-1,64,32,0,1,1,0,1"},
        {"obj_door", "total", "1"},
        {"obj_door", "0", "3,-1,256,192,0,1,1,0"},
        {"obj_cpuSpawn", "total", "1"},
        {"obj_cpuSpawn", "0", "0,-1,600,100,0,1,1,1,10,5,60,5"},
        {"obj_triggerButton", "total", "1"},
        {"obj_triggerButton", "0", "7,-1,400,100,0,1,1,1"},
        {"obj_triggerButton", "7l", "2,obj_door,3,1,obj_block,4,0"},
        {"obj_triggerHub", "total", "1"},
        {"obj_triggerHub", "0", "0,-1,420,100,0,1,1,0"},
        {"obj_triggerHub", "0c", "1,obj_door,3,0"},
        {"obj_decoBrick", "total", "1"},
        {"obj_decoBrick", "0", "0,-1,40,40,0,1,1,2"},
    };
    // Mixes values out of range, fractions, non-numbers, names of real assets and an empty text.
    // The 300 nines are near 1e300, which a double can still hold but no integer type can.
    const std::vector<std::string> nasty = {"",    "-1",  "1000000000", "1e9",       "1000000",  "-1000000",
                                            "2.5", "nan", "inf",        "abc",       "obj_setup", "spr_block",
                                            "0",   "99",  "obj_parentGame", std::string(300, '9'), "-0.5", "5"};
    // The sequence of std::mt19937 for a given seed is fixed by the standard, so a failing round
    // comes back on the next run. Adding or removing a draw shifts the damage of everything after
    // it.
    std::mt19937 random(20261214u);
    // n must be above 0, because it is the divisor.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int round = 0; round < 120; ++round) {
        std::vector<Entry> entries;
        for (const Entry& e : whole) {
            if (pick(10) == 0) continue;  // an entry lost
            Entry d = e;
            // Values 3 to 5 leave the entry as it is, so about half of the kept entries stay sound
            // and the damaged ones meet valid neighbours.
            const size_t damage = pick(6);
            if (damage == 0) {  // a field replaced
                std::vector<std::string> fields;
                size_t start = 0;
                for (size_t c; (c = d.value.find(',', start)) != std::string::npos; start = c + 1)
                    fields.push_back(d.value.substr(start, c - start));
                // Adds what follows the last comma. Thus "3,1" gives "3" and "1", a trailing comma
                // gives an empty last field, and an empty text gives one empty field, so the list
                // is not empty when pick takes its size.
                fields.push_back(d.value.substr(start));
                fields[pick(fields.size())] = nasty[pick(nasty.size())];
                d.value.clear();
                for (size_t i = 0; i < fields.size(); ++i) d.value += (i ? "," : "") + fields[i];
            } else if (damage == 1) {  // cut short
                // The + 1 makes the full length possible too: the cut ranges from an empty text to
                // the unchanged one.
                d.value = d.value.substr(0, pick(d.value.size() + 1));
            } else if (damage == 2) {  // another key
                // The suffix l turns a number into the form of a link list key, so "99" may become
                // "99l", a list for an object the file does not hold.
                d.key = nasty[pick(nasty.size())] + (pick(2) ? "l" : "");
                if (d.key.find('~') != std::string::npos) d.key = "x";
            }
            entries.push_back(d);
        }
        Reset();
        WriteFile("fuzz.dlv", entries);
        const bool editorLoad = round % 2 == 0;
        // Only the entries are damaged. WriteFile still stores them under the right key, so the
        // file stays readable and the load must report 1.
        EXPECT_EQ(LoadKept("fuzz.dlv", editorLoad), Value(1)) << "round " << round;
        EXPECT_LE(All(obj::obj_parentGame).size(), entries.size()) << "round " << round;
        if (editorLoad) {
            for (kit::OwnVar t : {var::customObjects, var::movingPoints, var::objectInfo})
                EXPECT_LE(bi::array_height_2d(Ed(t)).real(), static_cast<double>(entries.size())) << "round " << round;
        }
        // The expectations above do not end the loop, so it stops here after a runtime error
        // instead of repeating the failure in later rounds.
        if (!drassel::LastError().empty()) break;
    }
}

}  // namespace

}  // namespace test_level_hostile
