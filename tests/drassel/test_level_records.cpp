// Which records a level file's sections give and how far each is read: the
// records 0 up to a section's total that the section holds, in number order;
// a record's fields as far as its kind reads them, the others counted and
// reported. Sections that claim far more records than the file holds, and
// very long records, cost what the file holds (the tests of time carry a
// limit in cost_tests.cmake).
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "test_level_fixture.h"

namespace test_level_records {

namespace {

using namespace leveltest;

// A number from /proc/self/status ("VmRSS", "VmHWM", in kB).
long StatusKB(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

// The peak resident memory is measured from here on.
bool ResetPeak() {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    return static_cast<bool>(reset);
}

class LevelRecords : public LevelTest {
protected:
    void Load(const std::string& path, bool editorLoad) {
        TearDown();
        As(editor, [] { game::new_level(); });
        drassel::ClearLog();
        As(editor, [&] { EXPECT_EQ(game::load_level(path, editorLoad), Value(1)) << path; });
        EXPECT_EQ(drassel::LastError(), "") << path;
    }
    bool Logged(const std::string& text) { return drassel::Log().find(text) != std::string::npos; }
    // The placed objects of exactly this kind in the order they were made.
    std::vector<Value> Made(int kind) {
        std::vector<Value> out = Exactly(kind);
        std::sort(out.begin(), out.end(), [](const Value& a, const Value& b) { return a.real() < b.real(); });
        return out;
    }
};

}  // namespace

// Keys with gaps, at or past the total, and texts that only read as a
// number: records 0, 2, 3 and 5 load, in that order, as the editor's rows.
TEST_F(LevelRecords, ASectionGivesTheRecordsItHoldsBelowItsTotalInNumberOrder) {
    InGame g;
    std::vector<Entry> entries = {{"obj_block", "total", "6"}};
    for (const char* key : {"5", "01", "3", "1.0", "-1", "+4", "4 ", "1e0", "00", "0", "6", "7", "2", " 1", "0x1"})
        entries.push_back({"obj_block", key, std::string("1") + key + ",-1,8,8,0,1,1"});
    // Record 4 is empty: passed over as before.
    entries.push_back({"obj_block", "4", ""});
    WriteFile("keys.dlv", entries);
    for (bool editorLoad : {true, false}) {
        Load("keys.dlv", editorLoad);
        const std::vector<Value> blocks = Made(obj::obj_block);
        std::vector<double> numbers;
        for (const Value& b : blocks) numbers.push_back(V(b, var::editorID).real());
        EXPECT_EQ(numbers, (std::vector<double>{10, 12, 13, 15})) << editorLoad;
        if (!editorLoad) continue;
        const Value rows = Ed(var::objectInfo);
        ASSERT_EQ(bi::array_height_2d(rows).real(), 4);
        for (size_t r = 0; r < blocks.size(); ++r) {
            EXPECT_EQ(rows.at(static_cast<double>(r), 0), blocks[r]);
            EXPECT_EQ(rows.at(static_cast<double>(r), 1), Value(numbers[r]));
        }
    }
}

// Records of several kinds, written out of order: each kind's records load
// by number, the kinds in the order of their object indices, with their
// values, their editor rows, their reports and the links between them.
TEST_F(LevelRecords, SectionsLoadInObjectOrderWithTheirValuesReportsAndLinks) {
    InGame g;
    struct Record {
        int kind;
        std::string section, key, text;
        double editorId, x;  // as placed; a refused record has none
    };
    const std::vector<Record> records = {
        {obj::obj_door, "obj_door", "1", "4,-1,96,8,0,1,1,7", 4, 96},
        {obj::obj_triggerButton, "obj_triggerButton", "0", "7,-1,60,8,0,1,1,0", 7, 60},
        {obj::obj_block, "obj_block", "2", "12,-1,40,8,0,1,1", 12, 40},
        {obj::obj_door, "obj_door", "0", "3,-1,80,8,0,1,1,1", 3, 80},
        {obj::obj_block, "obj_block", "1", "11,-1,99999,8,0,1,1", -1, 0},
        {obj::obj_block, "obj_block", "0", "10,-1,8,8,0,1,1", 10, 8},
    };
    std::vector<Entry> entries = {{"obj_door", "total", "2"},
                                  {"obj_block", "total", "3"},
                                  {"obj_triggerButton", "total", "1"},
                                  {"obj_triggerButton", "7l", "1,obj_door,3,1"}};
    for (const Record& r : records) entries.push_back({r.section, r.key, r.text});
    WriteFile("mixed.dlv", entries);
    std::vector<Record> placed;
    for (const Record& r : records)
        if (r.editorId >= 0) placed.push_back(r);
    std::sort(placed.begin(), placed.end(), [](const Record& a, const Record& b) {
        return a.kind != b.kind ? a.kind < b.kind : std::stod(a.key) < std::stod(b.key);
    });
    for (bool editorLoad : {true, false}) {
        Load("mixed.dlv", editorLoad);
        std::vector<Value> made = All(obj::obj_parentGame);
        std::sort(made.begin(), made.end(), [](const Value& a, const Value& b) { return a.real() < b.real(); });
        ASSERT_EQ(made.size(), placed.size()) << editorLoad;
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(V(made[i], var::object_index), Value(placed[i].kind)) << i << " " << editorLoad;
            EXPECT_EQ(V(made[i], var::editorID), Value(placed[i].editorId)) << i << " " << editorLoad;
            EXPECT_EQ(V(made[i], var::x), Value(placed[i].x)) << i << " " << editorLoad;
        }
        for (const Value& door : Exactly(obj::obj_door)) EXPECT_EQ(V(door, var::unlocked), Value(1)) << editorLoad;
        const Value links = V(Exactly(obj::obj_triggerButton).at(0), var::triggeredObjects);
        ASSERT_EQ(bi::array_height_2d(links).real(), 1) << editorLoad;
        EXPECT_EQ(V(links.at(0, 0), var::editorID), Value(3)) << editorLoad;
        EXPECT_EQ(links.at(0, 1), Value(1)) << editorLoad;
        EXPECT_TRUE(Logged("obj_door 1: unlocked 7 brought to 1")) << drassel::Log();
        EXPECT_TRUE(Logged("obj_block 1: its place lies outside the map; refused")) << drassel::Log();
        if (!editorLoad) continue;
        const Value rows = Ed(var::objectInfo);
        ASSERT_EQ(bi::array_height_2d(rows).real(), static_cast<double>(made.size()));
        for (size_t r = 0; r < made.size(); ++r) {
            EXPECT_EQ(rows.at(static_cast<double>(r), 0), made[r]) << r;
            EXPECT_EQ(rows.at(static_cast<double>(r), 1), Value(placed[r].editorId)) << r;
        }
    }
}

// Every stored kind's section claims 10^9 records in a file of 100,000
// entries that are no records: the load reads what the file holds.
TEST_F(LevelRecords, SectionsClaimingHugeTotalsCostWhatTheFileHolds) {
    InGame g;
    std::vector<Entry> entries = {{"obj_block", "0", "0,-1,8,8,0,1,1"}};
    for (int i = 0; kit::truthy(bi::object_exists(i)); ++i)
        if (kit::truthy(bi::object_is_ancestor(i, obj::obj_parentGame)))
            entries.push_back({bi::object_get_name(i).text(), "total", "1000000000"});
    for (int n = 0; n < 100000; ++n) entries.push_back({"unknown", std::to_string(n), "0,-1,8,8,0,1,1"});
    WriteFile("totals.dlv", entries);
    for (bool editorLoad : {true, false}) {
        Load("totals.dlv", editorLoad);
        EXPECT_EQ(Exactly(obj::obj_block).size(), 1u);
        EXPECT_EQ(All(obj::obj_parentGame).size(), 1u);
        EXPECT_TRUE(Logged("total of 1000000000 exceeds the file's " + std::to_string(entries.size()) + " entries"))
            << drassel::Log();
    }
}

// Records far longer than their kind reads: what each kind keeps is kept,
// and the rest is counted (past a megabyte, not read) and reported.
TEST_F(LevelRecords, LongRecordsAreReadAsFarAsTheirKindReadsThem) {
    InGame g;
    auto repeat = [](const std::string& part, size_t times) {
        std::string out;
        out.reserve(part.size() * times);
        for (size_t i = 0; i < times; ++i) out += part;
        return out;
    };
    const std::vector<Entry> base = {{"obj_door", "total", "1"},
                                     {"obj_door", "0", "3,-1,80,8,0,1,1,1"},
                                     {"obj_triggerButton", "total", "1"},
                                     {"obj_triggerButton", "0", "7,-1,40,8,0,1,1,0"},
                                     {"obj_spring", "total", "1"},
                                     {"obj_spring", "0", "0,0,120,8,0,1,1"}};
    struct Case {
        const char* what;
        Entry record;
        const char* message;
    };
    const Case cases[] = {
        {"two fields more", {"obj_block", "0", "0,-1,8,8,0,1,1,0,5,6"}, "obj_block 0: its kind reads 8 fields of 10"},
        {"a block of 1.4 MB", {"obj_block", "0", "0,-1,8,8,0,1,1,0" + repeat(",0", 700000)},
         "obj_block 0: its kind reads 8 fields of more than 524288"},
        {"1.6 MB of links", {"obj_triggerButton", "7l", "1000000000" + repeat(",obj_door,3,1", 120000)},
         "links, more than a list holds; the first 99 kept"},
        {"a variant of 1.4 MB", {"obj_spring", "c0", "0,0,0,S,1" + repeat(",2", 700000)},
         "more than 1 properties; the rest is left out"},
    };
    for (const Case& c : cases) {
        for (bool editorLoad : {true, false}) {
            std::vector<Entry> entries = base;
            entries.push_back(c.record);
            if (c.record.section == "obj_block") entries.push_back({"obj_block", "total", "1"});
            WriteFile("long.dlv", entries);
            Load("long.dlv", editorLoad);
            EXPECT_TRUE(Logged(c.message)) << c.what << ": " << drassel::Log();
            // The doors, buttons and springs of the base, each read whole.
            ASSERT_EQ(Exactly(obj::obj_door).size(), 1u) << c.what;
            EXPECT_EQ(V(Exactly(obj::obj_door)[0], var::unlocked), Value(1)) << c.what;
            ASSERT_EQ(Exactly(obj::obj_spring).size(), 1u) << c.what;
            if (c.record.section == "obj_block") {
                ASSERT_EQ(Exactly(obj::obj_block).size(), 1u) << c.what;
                EXPECT_EQ(V(Exactly(obj::obj_block)[0], var::x), Value(8)) << c.what;
            }
            if (c.record.key == "7l") {
                const Value links = V(Exactly(obj::obj_triggerButton)[0], var::triggeredObjects);
                ASSERT_EQ(bi::array_height_2d(links).real(), 99) << c.what;
                EXPECT_EQ(links.at(98, 0), Exactly(obj::obj_door)[0]) << c.what;
            }
            if (c.record.key == "c0" && editorLoad) {
                EXPECT_EQ(bi::array_length_2d(Ed(var::customObjects), 0).real(), 5) << c.what;
            }
        }
    }
}

// A record of 16 MB adds memory in proportion to it, not per field.
TEST_F(LevelRecords, AVeryLongRecordAddsMemoryInProportionToItsLength) {
    InGame g;
    const std::string record = "0,-1,8,8,0,1,1,0" + std::string(size_t{16} << 20, ',');
    WriteFile("record.dlv", {{"obj_block", "total", "1"}, {"obj_block", "0", record}});
    ASSERT_TRUE(ResetPeak());
    const long before = StatusKB("VmRSS");
    Load("record.dlv", true);
    const long grown = StatusKB("VmHWM") - before;
    EXPECT_EQ(Exactly(obj::obj_block).size(), 1u);
    EXPECT_TRUE(Logged("its kind reads 8 fields of more than")) << drassel::Log();
#if defined(ZINDRAL_SANITIZE_THREAD)
    // The thread sanitizer's shadow of every page the load touches is resident as well.
    GTEST_SKIP() << "no bound on the resident memory under the thread sanitizer (" << grown << " kB)";
#else
    EXPECT_LT(grown, 320 * 1024) << "kB at the peak of the load";
#endif
}

}  // namespace test_level_records
