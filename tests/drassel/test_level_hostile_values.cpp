// Values and records that the game never writes, in level and cartridge
// files a player is given: each level plays and opens in the editor for 120
// frames with no runtime error (a hang fails by the test's timeout), with
// the bad parts left out or brought into range and one summary per file.
// What the editor writes, at its controls' ends, and the shipped
// cartridges' levels load as they were written.
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "cart_fixture.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/variants/variants.h"
#include "hostile_levels.h"
#include "test_level_fixture.h"

namespace test_level_hostile_values {

namespace {

namespace fs = std::filesystem;
using kit::Value;
namespace var = kit::var;

constexpr int kFrames = 120;

void BootToMenu(const drassel::BootOptions& options = {}) {
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
}

// Instances of exactly this kind.
int CountOf(int kind) {
    drassel::InSetup as;
    int n = 0;
    for ([[maybe_unused]] CInstance* i : kit::with(kind))
        if (kit::self[var::object_index].get() == Value(kind)) ++n;
    return n;
}

std::vector<std::string> LoadLines() {
    std::vector<std::string> lines;
    std::istringstream log(drassel::Log());
    for (std::string line; std::getline(log, line);)
        if (line.find("load_level: ") != std::string::npos) lines.push_back(line);
    return lines;
}

// Runs every level of the table through `run`; what the left-out kinds and
// the clamped values leave is checked after each.
template <class Run>
void RunTable(Run run) {
    std::vector<int> unsaved, kept;
    const std::vector<hostile::Level> levels = hostile::AllLevels(&unsaved, &kept);
    for (const hostile::Level& level : levels) {
        ASSERT_TRUE(hostile::Write("hostile.dlv", level)) << level.name;
        drassel::ClearLog();
        EXPECT_EQ(run("hostile.dlv"), kFrames) << level.name;
        ASSERT_TRUE(drassel::Running()) << level.name << ": " << drassel::LastError();
        ASSERT_EQ(drassel::LastError(), "") << level.name;
        if (level.name == "kinds the game never saves") {
            // Play makes its own back wall, a plain decoration.
            for (int kind : unsaved) {
                if (kind == obj::obj_decoration) continue;
                EXPECT_EQ(CountOf(kind), 0) << bi::object_get_name(kind).text();
            }
        }
        if (level.name == "kinds levels hold outside the catalogue") {
            EXPECT_EQ(LoadLines(), std::vector<std::string>{}) << level.name;
        }
        // One summary line for the file and a few details.
        const auto lines = LoadLines();
        EXPECT_LE(lines.size(), 7u) << level.name << ": " << drassel::Log();
    }
}

TEST(LevelHostileValues, EveryHostileLevelPlaysOn) {
    BootToMenu();
    RunTable([](const std::string& path) { return hostile::Play(path, kFrames); });
    // The bad parts are left out or in range; the sound ones are there.
    ASSERT_TRUE(hostile::Write("hostile.dlv", hostile::MovingBlock(-1e9)));
    hostile::Play("hostile.dlv", 3);
    {
        drassel::InSetup as;
        EXPECT_EQ(kit::of(obj::obj_movingBlock)[var::spd].get(), Value(0));
        EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 1);
    }
    ASSERT_TRUE(hostile::Write("hostile.dlv", hostile::Enemies(1e9)));
    drassel::ClearLog();
    hostile::Play("hostile.dlv", 1);
    const auto lines = LoadLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("hostile.dlv: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("the rest of the level loads"), std::string::npos) << lines[0];
    EXPECT_NE(lines.back().find("more not listed"), std::string::npos) << lines.back();
}

TEST(LevelHostileValues, EveryHostileLevelOpensInTheEditor) {
    BootToMenu();
    ASSERT_TRUE(hostile::EnterEditor());
    RunTable([](const std::string& path) {
        const int ran = hostile::Edit(path, kFrames);
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor) << path;
        return ran;
    });
    ASSERT_TRUE(hostile::Write("hostile.dlv", hostile::Enemies(-1e9)));
    hostile::Edit("hostile.dlv", 1);
    drassel::InSetup as;
    const Value table = kit::of(obj::obj_editor)[var::customObjects].get();
    const std::vector<int> columns = hostile::VariantColumns(obj::obj_enePunch0);
    ASSERT_EQ(bi::array_height_2d(table).real(), static_cast<double>(columns.size()));
    for (size_t r = 0; r < columns.size(); ++r) {
        game::LevelRange range{};
        ASSERT_TRUE(game::level_variant_range(obj::obj_enePunch0, columns[r], &range));
        EXPECT_EQ(table.at(static_cast<double>(r), columns[r]), Value(range.lo)) << "column " << columns[r];
    }
}

// Index arithmetic: a row or column that no array holds reads nothing and
// grows nothing.
TEST(LevelHostileValues, IndicesBeyondAnyArrayAreRefused) {
    BootToMenu();
    drassel::InSetup as;
    Value a = 0;
    a.set(1, 2, 7);
    for (double row : {1e9, 7e4, -1.0, 2147483648.0}) {
        a.set(row, 0, 5);
        EXPECT_EQ(bi::array_height_2d(a).real(), 2) << row;
        EXPECT_EQ(a.at(row, 0), Value(0)) << row;
    }
    a.set(0, 32000, 5);  // a column past a row's stride
    EXPECT_EQ(bi::array_height_2d(a).real(), 2);
    EXPECT_EQ(a.at(1, 0), Value(0));
    a.set(std::nan(""), 9);
    EXPECT_TRUE(a.is_array());
    EXPECT_EQ(a.at(1, 2), Value(7));
    EXPECT_EQ(drassel::LastError(), "");
}

// A cartridge file counts levels and files far beyond what the assembler
// writes: the start and the copy read no more than 10 levels and 22 files.
TEST(LevelHostileValues, CartridgeCountsStayWithinWhatTheAssemblerWrites) {
    BootToMenu();
    drassel::InSetup as;
    drassel::carts::WriteFile("carts/-1_HX/levels/a.dlv", "level a");
    drassel::carts::WriteFile("carts/-1_HX/far.txt", "far");
    game::safe_ini_open_empty("carts/-1_HX/cart.de", game::CartKey());
    game::safe_ini_write_string("header", "uID", "-1_HX");
    game::safe_ini_write_real("level", "levelcount", 1e9);
    game::safe_ini_write_string("level", "level12", "a.dlv");
    game::safe_ini_write_real("filelist", "count", 1e9);
    game::safe_ini_write_string("filelist", "0", "cart.de");
    game::safe_ini_write_string("filelist", "30", "far.txt");
    ASSERT_TRUE(game::safe_ini_close_written());

    bi::instance_create(0, 0, obj::obj_cartMenu);
    CInstance* menu = drassel::FindInstance(obj::obj_cartMenu);
    kit::global[var::cartEdit] = 0;
    kit::global[var::createNew] = 5;
    drassel::InGame m(menu);
    kit::self[var::csurf] = -4;
    kit::self[var::pkg](0, 9) = "ADVENTURE";
    kit::self[var::pkg](0, 19) = 0;
    kit::self[var::pkg](0, 21) = "carts/-1_HX/";
    kit::self[var::packageTotal] = 1;
    kit::self[var::list][0] = 0;
    // Level 12 is past the assembler's slots: no level to start.
    EXPECT_EQ(game::cartridge_start(0, 0, 0), Value(0));
    EXPECT_EQ(kit::global[var::activeCartUID].get().text(), "");
    game::cartridge_copy(0);
    std::vector<std::string> made;
    for (const auto& d : fs::directory_iterator(drassel::SaveArea() + "carts")) made.push_back(d.path().filename());
    ASSERT_EQ(made.size(), 2u);
    const std::string copy = made[0] == "-1_HX" ? made[1] : made[0];
    EXPECT_TRUE(drassel::SaveFileExists("carts/" + copy + "/cart.de"));
    EXPECT_FALSE(drassel::SaveFileExists("carts/" + copy + "/far.txt"));
    EXPECT_FALSE(drassel::SaveFileExists("carts/" + copy + "/levels/a.dlv"));
    EXPECT_EQ(drassel::LastError(), "");
}

// Every entry of the saved-again file `a` that differs from the first
// file `b`, for the failure message. An armed enemy arms itself again when
// it is made, so an item section of `a` may hold more records (each of `b`
// among them) and a larger total.
std::string Differences(const std::string& a, const std::string& b) {
    const auto x = leveltest::Canonical(leveltest::Entries(a)), y = leveltest::Canonical(leveltest::Entries(b));
    std::string out;
    for (const auto& [k, v] : x) {
        const auto it = y.find(k);
        if (it != y.end() && it->second == v) continue;
        if (k.rfind("obj_item", 0) == 0 && it != y.end()) {
            if (k.ends_with("~total")) continue;
            std::multiset<std::string> rest = v;
            bool all = true;
            for (const std::string& r : it->second) {
                const auto found = rest.find(r);
                if (found == rest.end()) all = false;
                else rest.erase(found);
            }
            if (all) continue;
        }
        out += k + ":";
        for (const std::string& s : v) out += " [" + s + "]";
        out += " <> ";
        if (it != y.end())
            for (const std::string& s : it->second) out += " [" + s + "]";
        out += "\n";
    }
    for (const auto& [k, v] : y)
        if (x.count(k) == 0) out += k + ": only in " + b + "\n";
    return out;
}

class EditorEnds : public leveltest::LevelTest {
protected:
    // Saves, loads into an emptied editor and saves again: the two files the same.
    void RoundTrip(const std::string& first) {
        using namespace leveltest;
        As(editor, [&] { game::save_level(first); });
        TearDown();
        As(editor, [] { game::new_level(); });
        drassel::ClearLog();
        As(editor, [&] { EXPECT_EQ(game::load_level(first, 1), Value(1)); });
        EXPECT_EQ(drassel::Log().find("load_level"), std::string::npos) << drassel::Log();
        EXPECT_EQ(drassel::LastError(), "");
        As(editor, [] { game::save_level("again.dlv"); });
        EXPECT_EQ(Differences("again.dlv", first), "");
    }
};

// A level made in the editor with every part of the catalogue and, for each
// kind of variant, one at the low and one at the high ends of its values.
TEST_F(EditorEnds, EveryPartAndEveryValueAtItsEndsLoadsUnchanged) {
    using leveltest::As;
    As(editor, [] {
        kit::self[var::mapWidth] = 4096;
        kit::self[var::mapHeight] = 2048;
        for (int first : {obj::obj_blockHit, obj::obj_blockDestroy, obj::obj_blockVanish, obj::obj_spring,
                          obj::obj_enePunch0}) {
            int category = 0;
            ASSERT_TRUE(game::catalogue_cell(first, &category, nullptr));
            for (bool high : {false, true}) {
                kit::self[var::blockType] = category;
                game::new_custom_object();
                const Value r = kit::self[var::currentCustom].get();
                for (int c : hostile::VariantColumns(first)) {
                    game::LevelRange range{};
                    game::level_variant_range(first, c, &range);
                    kit::self[var::customObjects](r, c) = high ? range.hi : range.lo;
                }
                kit::self[var::inputLock] = 0;
            }
        }
    });
    double id = 100, x = 64;
    int mover = 0;
    for (int c = 0; c < game::kCatalogueTypes; ++c) {
        for (int p = 0; p < game::kCatalogueParts; ++p) {
            const int kind = game::catalogue_object(c, p);
            if (kind < 0 || kind == obj::obj_movingPoint) continue;
            for (int end = 0; end < 2; ++end, x += 30) {
                const Value i = Place(kind, x, end == 0 ? 400 : 800, id++);
                auto o = kit::of(i);
                const bool high = end == 1;
                if (game::level_is_moving_type(kind)) {
                    o[var::num] = mover;
                    o[var::spd] = high ? game::level_moving_speed().hi : 0.1;
                    o[var::mode] = high ? 2 : 0;
                    o[var::invert] = high ? 1 : 0;
                    o[var::movement] = high ? 1 : 0;
                    o[var::startingPoint] = high ? 1 : 0;
                    kit::of(editor)[var::movingPoints](mover, 0) = i;
                    kit::of(editor)[var::movingPoints](mover, 1) = 2;
                    for (int w = 0; w < 2; ++w) {
                        const Value point = Place(obj::obj_movingPoint, x, 300 + 40 * w, id++);
                        kit::of(point)[var::num] = mover;
                        kit::of(point)[var::pos] = w;
                        kit::of(editor)[var::movingPoints](mover, 2 + w) = point;
                    }
                    ++mover;
                } else if (kind == obj::obj_door || kind == obj::obj_blockHide) {
                    o[var::unlocked] = high ? 1 : 0;
                    o[var::reveal] = high ? 1 : 0;
                    o[var::justOnce] = high ? 1 : 0;
                } else if (kind == obj::obj_cpuSpawn) {
                    o[var::facing] = high ? 1 : -1;
                    o[var::spawning] = high ? 1 : 0;
                    o[var::tSpnMax] = high ? 100 : 1;
                    o[var::aSpnMax] = high ? 30 : 1;
                    o[var::spnSpeed] = high ? 3600 : 60;
                    o[var::spawnType] = high ? 5 : 0;
                } else if (kind == obj::obj_spawnItem) {
                    o[var::justOnce] = high ? 1 : 0;
                    o[var::spawnDelay] = high ? 18000 : 300;
                    o[var::item] = high ? 7 : -3;
                    o[var::initialSpawn] = high ? 1 : 0;
                } else if (kind == obj::obj_spawn) {
                    o[var::spawn] = high ? 3 : 0;
                } else if (kit::truthy(bi::object_is_ancestor(kind, obj::obj_cpuPlayer))) {
                    o[var::facing] = high ? 1 : -1;
                } else if (kit::truthy(bi::object_is_ancestor(kind, obj::obj_decoration))) {
                    o[var::layer] = high ? 2 : 0;
                } else if (kit::truthy(bi::object_is_ancestor(kind, obj::obj_parentTrigger))) {
                    o[var::justOnce] = high ? 1 : 0;
                }
                // The variants are of each category's first part.
                if (kind == obj::obj_blockHit || kind == obj::obj_blockDestroy || kind == obj::obj_blockVanish ||
                    kind == obj::obj_spring || kind == obj::obj_enePunch0)
                    o[var::custom] = end;
            }
        }
    }
    RoundTrip("ends.dlv");
}

// The shipped cartridges' levels load with nothing left out or clamped, and
// saved again they are the files they were.
TEST(LevelHostileValues, ShippedLevelsLoadAsTheyWereWritten) {
    drassel::BootOptions options;
    options.shippedCarts = true;
    BootToMenu(options);
    std::vector<std::string> files;
    for (const auto& d : fs::recursive_directory_iterator(drassel::SaveArea() + "carts"))
        if (d.path().extension() == ".dlv") files.push_back(fs::relative(d.path(), drassel::SaveArea()).string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 6u);
    leveltest::InGame g;
    const Value editor = bi::instance_create(0, 0, obj::obj_editor);
    for (const std::string& file : files) {
        for (bool editorLoad : {false, true}) {
            leveltest::As(editor, [&] {
                kit::self[var::borderSize] = 96;
                bi::instance_destroy(obj::obj_parentGame);
                bi::instance_destroy(obj::obj_camera);
                bi::instance_destroy(obj::obj_game);
                game::new_level();
                game::initialize_editor();
                drassel::ClearLog();
                EXPECT_EQ(game::load_level(file, editorLoad), Value(1));
            });
            EXPECT_EQ(drassel::Log().find("load_level"), std::string::npos) << file << ": " << drassel::Log();
        }
        leveltest::As(editor, [] { game::save_level("shipped_again.dlv"); });
        EXPECT_EQ(Differences("shipped_again.dlv", file), "") << file;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_level_hostile_values
