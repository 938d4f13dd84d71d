// A level whose objects would take more than the game can hold: refused from
// its records before anything is made, in play and on the editor, with its
// popup and a console line naming the count, the file and the game left as
// they were. An enemy spawner whose next enemy would pass the budget spawns
// no more, and says so once. A level within the bytes whose objects would
// cost more CPU a frame than play may spend is refused for play and by TEST
// LEVEL, naming the kind that costs the most, and opens in the editor.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "assembler_fixture.h"
#include "battle_level.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/level/level_budget.h"
#include "hostile_levels.h"

namespace test_level_budget {

namespace {

using kit::Value;
namespace var = kit::var;

const char* const kPath = "budget.dlv";

void BootToMenu() {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
}

std::string RefusalLine() {
    const int enemies = static_cast<int>(std::floor(game::kLevelObjectBudget / game::kFighterBytes)) + 1;
    // The floor and the spawn point count too, the spawn point's fighter among the fighters.
    return std::string("load_level: ") + kPath + ": refused: its " + std::to_string(enemies + 2) + " objects (" +
           std::to_string(enemies + 1) + " fighters) would take ";
}

using hostile::Count;
using hostile::Occurrences;
using hostile::PopupText;

constexpr const char* kPopup = "Level Not Loaded#The level holds more objects#than the game can hold";

TEST(LevelBudget, APlayLevelPastTheBudgetIsRefusedUnbuiltAndPlayGoesBackToTheMenu) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::PastTheBudget()));
    const std::string file = drassel::ReadText(drassel::SaveArea() + "/" + kPath);
    double placed = 0;
    Value colour0, colour1;
    {
        drassel::InSetup as;
        game::level_budget_set_placed(12345);
        placed = game::level_budget_placed();
        colour0 = kit::global[var::terrainColor][0].get();
        colour1 = kit::global[var::terrainColor][1].get();
    }
    drassel::ClearLog();
    // The frame of the room change reads the level.
    hostile::Play(kPath, 1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    EXPECT_NE(drassel::Log().find(RefusalLine()), std::string::npos) << drassel::Log();
    EXPECT_EQ(Count(obj::obj_parentGame), 0);
    EXPECT_EQ(Count(obj::obj_parentBox), 0);
    EXPECT_EQ(Count(obj::obj_camera), 0);
    EXPECT_EQ(Count(obj::obj_game), 0);
    EXPECT_EQ(PopupText(), kPopup);
    EXPECT_EQ(drassel::assembler::PopupFits(), "fits");
    {
        drassel::InSetup as;
        EXPECT_EQ(game::level_budget_placed(), placed);
        EXPECT_EQ(kit::global[var::terrainColor][0].get(), colour0);
        EXPECT_EQ(kit::global[var::terrainColor][1].get(), colour1);
    }
    // The menu comes back with the notice, until a button closes it.
    ASSERT_TRUE(drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::Frames(2);
    EXPECT_EQ(PopupText(), kPopup);
    EXPECT_EQ(Occurrences(drassel::Log(), RefusalLine()), 1u);
    EXPECT_EQ(drassel::ReadText(drassel::SaveArea() + "/" + kPath), file);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(LevelBudget, AnEditorLevelPastTheBudgetIsRefusedAndTheEditorKeepsWhatItHeld) {
    BootToMenu();
    ASSERT_TRUE(hostile::EnterEditor());
    ASSERT_TRUE(hostile::Write(kPath, hostile::PastTheBudget()));
    hostile::Level small = hostile::Base("small", 2048);
    hostile::Records(small, "obj_enePunch0", {hostile::Fields({0, -1, 300, 500, 0, 1, 1, 1})});
    ASSERT_TRUE(hostile::Write("small.dlv", small));
    hostile::Edit("small.dlv", 2);
    const int objects = Count(obj::obj_parentGame);
    ASSERT_EQ(objects, 3);
    Value mapWidth, info, roomWidth;
    double placed = 0;
    {
        drassel::InSetup as;
        mapWidth = kit::of(obj::obj_editor)[var::mapWidth].get();
        info = kit::of(obj::obj_editor)[var::objectInfo].get();
        roomWidth = kit::global[var::room_width].get();
        placed = game::level_budget_placed();
    }
    drassel::ClearLog();
    Value result;
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) result = game::load_level(kPath, 1);
    }
    EXPECT_EQ(result, Value(-1));
    EXPECT_NE(drassel::Log().find(RefusalLine()), std::string::npos) << drassel::Log();
    EXPECT_EQ(PopupText(), kPopup);
    drassel::Frames(2);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    EXPECT_EQ(Count(obj::obj_parentGame), objects);
    {
        drassel::InSetup as;
        EXPECT_EQ(kit::of(obj::obj_editor)[var::mapWidth].get(), mapWidth);
        EXPECT_EQ(bi::array_height_2d(kit::of(obj::obj_editor)[var::objectInfo].get()), bi::array_height_2d(info));
        EXPECT_EQ(kit::global[var::room_width].get(), roomWidth);
        EXPECT_EQ(game::level_budget_placed(), placed);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// The kind a record of which costs the most CPU a frame.
int CostliestKind() {
    int costliest = -1;
    for (int i = 0; kit::truthy(bi::object_exists(i)); ++i)
        if (game::level_kind_placeable(i) && i != obj::obj_spawn &&
            (costliest < 0 || game::level_object_frame(i) > game::level_object_frame(costliest)))
            costliest = i;
    return costliest;
}

// The costliest kind at the most records the frame budget lets play have,
// and one more: the bytes of both within theirs. One more is refused with
// its popup and a line naming what it costs, nothing made; the most loads.
// On the editor one more opens, and TEST LEVEL refuses it.
// The refusal's cost reads past the budget's, with the decimals it takes, and the spawn point's fighter is among the fighters.
TEST(LevelBudget, TheRefusalsCostReadsPastTheBudget) {
    BootToMenu();
    struct Case {
        int punchers, spawns;
        const char* text;
    };
    // A puncher is counted at 210 us, a spawn point at its fighter's.
    const Case cases[] = {
        {2142, 1, "2143 objects (2143 fighters) would cost 0.45003 s of CPU a frame, more than the 0.45 s a level's "
                  "objects may cost; the most, 2142 obj_enePunch0 at 210 us each: 0.44982 s"},
        {2200, 2, "2202 objects (2202 fighters) would cost 0.46 s of CPU a frame, more than the 0.45 s a level's "
                  "objects may cost; the most, 2200 obj_enePunch0 at 210 us each: 0.46 s"},
    };
    drassel::InSetup as;
    for (const Case& c : cases) {
        game::LevelObjectCount count;
        count.add(obj::obj_enePunch0, c.punchers);
        count.add(obj::obj_spawn, c.spawns);
        ASSERT_FALSE(count.frameWithin()) << c.punchers;
        EXPECT_EQ(game::level_budget_text(count), c.text);
    }
}

// A level is counted at its kinds' own costs alone, however its objects may
// meet: fighters among pick-ups that stay, damaging blocks over the bodies
// they hit, gunmen among their team. Levels of such crowds that play at a few
// milliseconds a frame are within the budget.
TEST(LevelBudget, KindsThatMeetAreCountedAtTheirOwnCosts) {
    BootToMenu();
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> kinds;
        double frame;  // s, what the count comes to
    };
    const Case cases[] = {
        {"fighters in fields and collectables",
         {{obj::obj_enePunch0, 200}, {obj::obj_energyField, 300}, {obj::obj_collectable2, 100},
          {obj::obj_eneSword, 200}},
         200 * 210e-6 + 300 * 3e-6 + 100 * 3e-6 + 200 * 300e-6},
        {"400 enemies and 1,000 coins",
         {{obj::obj_enePunch0, 200}, {obj::obj_enePistol, 200}, {obj::obj_collectable1, 1000}},
         200 * 210e-6 + 200 * 300e-6 + 1000 * 3e-6},
        {"1,000 spikes over 400 breakable blocks",
         {{obj::obj_spikes, 1000}, {obj::obj_blockDestroy, 400}, {obj::obj_spawn, 4}},
         1400 * 10e-6 + 4 * 210e-6},
        {"256 gunmen among their team", {{obj::obj_enePistol, 256}}, 256 * 300e-6},
        {"16,384 pick-ups with 1,024 fighters",
         {{obj::obj_enePunch0, 1024}, {obj::obj_healingField, 8192}, {obj::obj_collectable1, 8192}},
         1024 * 210e-6 + 16384 * 3e-6},
    };
    drassel::InSetup as;
    for (const Case& c : cases) {
        game::LevelObjectCount count;
        for (const auto& [kind, n] : c.kinds) count.add(kind, n);
        EXPECT_NEAR(count.frame, c.frame, 1e-9) << c.name;
        EXPECT_TRUE(count.frameWithin()) << c.name << ": " << game::level_budget_text(count);
    }
}

// An adventure level 8,192 wide of eight floors, `enemies` enemies of every
// armed and unarmed kind spread along them and `coins` collectables among
// them on the same floors.
hostile::Level Floors(int enemies, int coins) {
    constexpr int kFloors = 8;
    constexpr double kWidth = 8192, kFloorGap = 600;
    hostile::Level level{"eight floors", {{"general", "mapWidth", hostile::Number(kWidth)},
                                          {"general", "mapHeight", hostile::Number(kFloors * kFloorGap)}}};
    std::vector<std::string> floors;
    for (int f = 0; f < kFloors; ++f) floors.push_back(hostile::Fields({double(f), -1, 0, 560 + kFloorGap * f, 0, kWidth, 32}));
    hostile::Records(level, "obj_block", floors);
    hostile::Records(level, "obj_spawn", {hostile::Fields({0, -1, 64, 540, 0, 1, 1, 0})});
    const char* const kinds[] = {"obj_enePunch0", "obj_eneSword",  "obj_eneShield", "obj_eneShuriken",
                                 "obj_enePistol", "obj_eneShotgun", "obj_eneRifle"};
    const auto along = [&](int i, int n) { return 300 + (kWidth - 400) * (i / kFloors) / ((n + kFloors - 1) / kFloors); };
    std::vector<std::vector<std::string>> byKind(std::size(kinds));
    for (int i = 0; i < enemies; ++i) {
        std::vector<std::string>& records = byKind[static_cast<size_t>(i) % std::size(kinds)];
        records.push_back(hostile::Fields(
            {double(records.size()), -1, along(i, enemies), 520 + kFloorGap * (i % kFloors), 0, 1, 1, -1}));
    }
    for (size_t k = 0; k < std::size(kinds); ++k) hostile::Records(level, kinds[k], byKind[k]);
    std::vector<std::string> coins1, coins2;
    for (int i = 0; i < coins; ++i) {
        std::vector<std::string>& records = i % 2 == 0 ? coins1 : coins2;
        records.push_back(hostile::Fields({double(records.size()), -1, along(i, coins) + 20,
                                           530 + kFloorGap * (i % kFloors), 0, 1, 1, 0, 0, 0, 0}));
    }
    hostile::Records(level, "obj_collectable1", coins1);
    hostile::Records(level, "obj_collectable2", coins2);
    return level;
}

// A battle stage: a floor with `spikes` spikes along it and `breakable`
// breakable blocks in rows above, the four players' spawn points among them.
hostile::Level SpikesAndBreakables(int spikes, int breakable) {
    constexpr double kWidth = 8192;
    hostile::Level level = hostile::Base("spikes and breakable blocks", kWidth, false);
    std::vector<std::string> points, spiked, blocks;
    for (int p = 0; p < 4; ++p) points.push_back(hostile::Fields({double(p), -1, 3900.0 + 120 * p, 540, 0, 1, 1, double(p)}));
    hostile::Records(level, "obj_spawn", points);
    for (int i = 0; i < spikes; ++i)
        spiked.push_back(hostile::Fields({double(i), -1, 8.0 * i, 544, 0, 1, 1}));
    hostile::Records(level, "obj_spikes", spiked);
    for (int i = 0; i < breakable; ++i)
        blocks.push_back(hostile::Fields({double(i), -1, 400.0 + 36 * (i % 200), 300.0 - 40 * (i / 200), 0, 1, 1}));
    hostile::Records(level, "obj_blockDestroy", blocks);
    return level;
}

// Crowds the level's records cannot price by where they stand load and play:
// enemies of mixed kinds with coins on their floors, and a battle stage of
// spikes and breakable blocks.
TEST(LevelBudget, CrowdsThatPlayAtAFewMillisecondsLoadAndPlay) {
    BootToMenu();
    struct Case {
        const char* name;
        hostile::Level level;
        bool battle;
        int kind, count;  // a kind placed and its records
    };
    const Case cases[] = {
        {"300 enemies, 400 coins", Floors(300, 400), false, obj::obj_collectable1, 200},
        {"400 enemies, 1,000 coins", Floors(400, 1000), false, obj::obj_collectable2, 500},
        {"1,000 spikes, 400 breakable blocks", SpikesAndBreakables(1000, 400), true, obj::obj_blockDestroy, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hostile::Write(kPath, c.level));
        drassel::ClearLog();
        if (c.battle) {
            ASSERT_TRUE(battle::EnterBattle(kPath, 2));
            drassel::Frames(5);
        } else {
            hostile::Play(kPath, 6);
        }
        EXPECT_EQ(drassel::Log().find("refused"), std::string::npos) << drassel::Log();
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
        EXPECT_EQ(PopupText(), "");
        EXPECT_EQ(Count(c.kind), c.count);
        EXPECT_GE(Count(obj::obj_hmnPlayer), 1);
        EXPECT_EQ(drassel::LastError(), "");
        hostile::LeavePlay();
        ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    }
}

TEST(LevelBudget, ALevelJustPastTheFrameBudgetIsRefusedForPlayAndOpensInTheEditor) {
    BootToMenu();
    const int kind = CostliestKind();
    ASSERT_GE(kind, 0);
    const std::string name = bi::object_get_name(kind).text();
    const int most = hostile::MostWithinTheBudget(kind);
    ASSERT_GT(most, 0);
    ASSERT_TRUE(hostile::OfKindCounted(kind, most + 1).bytesWithin()) << name;
    ASSERT_FALSE(hostile::OfKindCounted(kind, most + 1).frameWithin()) << name;
    const bool fighter = kit::truthy(bi::object_is_ancestor(kind, obj::obj_parentPlayer));
    const std::string counted = "its " + std::to_string(most + 3) + " objects (" +
                                std::to_string(fighter ? most + 2 : 1) + " fighters) would cost ";
    const std::string line = std::string("load_level: ") + kPath + ": refused: " + counted;
    const std::string costliest = "; the most, " + std::to_string(most + 1) + " " + name + " at " +
                                  std::to_string(static_cast<int>(std::lround(1e6 * game::level_object_frame(kind)))) +
                                  " us each: ";
    constexpr const char* kFramePopup = "Level Not Loaded#The level holds more than the game#can play in a frame";

    ASSERT_TRUE(hostile::Write(kPath, hostile::OfKind(kind, most + 1)));
    drassel::ClearLog();
    hostile::Play(kPath, 1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    const std::string log = drassel::Log();
    EXPECT_EQ(Occurrences(log, line), 1u) << log;
    EXPECT_NE(log.find(costliest), std::string::npos) << log;
    EXPECT_EQ(PopupText(), kFramePopup);
    EXPECT_EQ(drassel::assembler::PopupFits(), "fits");
    EXPECT_EQ(Count(obj::obj_parentGame), 0);
    EXPECT_EQ(Count(obj::obj_item), 0);
    ASSERT_TRUE(drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));

    ASSERT_TRUE(hostile::Write("within.dlv", hostile::OfKind(kind, most)));
    drassel::ClearLog();
    hostile::Play("within.dlv", 2);
    EXPECT_EQ(drassel::Log().find("refused"), std::string::npos) << drassel::Log();
    EXPECT_EQ(Count(kind), most);

    hostile::LeavePlay();
    ASSERT_TRUE(hostile::EnterEditor());
    drassel::ClearLog();
    hostile::Edit(kPath, 1);
    EXPECT_EQ(drassel::Log().find("refused"), std::string::npos) << drassel::Log();
    ASSERT_EQ(Count(kind), most + 1);
    const int objects = Count(obj::obj_parentGame);
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) game::editor_test_level();
    }
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    EXPECT_EQ(Count(obj::obj_parentGame), objects);
    EXPECT_NE(drassel::Log().find("TEST LEVEL: refused: " + counted), std::string::npos) << drassel::Log();
    EXPECT_NE(drassel::Log().find(costliest), std::string::npos);
    EXPECT_EQ(PopupText(), "Level Not Tested#The level holds more than the game#can play in a frame");
    EXPECT_EQ(drassel::assembler::PopupFits(), "fits");
    {
        drassel::InSetup as;
        EXPECT_EQ(kit::global[var::inEditor].get(), Value(1));
        kit::global[var::inEditor] = 0;
    }
    EXPECT_EQ(drassel::LastError(), "");
    hostile::LeavePlay();
    EXPECT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
}

// A spawner of five, one at a time, with the level's other objects counted
// so that one more fighter than those alive fits: it spawns one, then stops
// with one line, however long play goes on.
TEST(LevelBudget, ASpawnerWhoseNextEnemyWouldPassTheBudgetSpawnsNoMore) {
    BootToMenu();
    hostile::Level level = hostile::Base("spawner", 2048);
    hostile::Records(level, "obj_cpuSpawn", {hostile::Fields({0, -1, 600, 500, 0, 1, 1, 1, 1, 5, 5, 1, 0})});
    ASSERT_TRUE(hostile::Write(kPath, level));
    hostile::Play(kPath, 1);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    ASSERT_EQ(Count(obj::obj_cpuSpawn), 1);
    const int fighters = Count(obj::obj_parentPlayer);
    ASSERT_EQ(Count(obj::obj_cpuPlayer), 0);
    {
        drassel::InSetup as;
        game::level_budget_set_placed(game::kLevelObjectBudget - (fighters + 1) * game::kArmedFighterBytes);
    }
    drassel::ClearLog();
    drassel::Frames(240);
    EXPECT_EQ(Count(obj::obj_cpuPlayer), 1);
    const std::string line = "enemy spawner 0: its next enemy would take the level's objects past the 1536 MB they "
                             "may take; it spawns no more";
    EXPECT_EQ(Occurrences(drassel::Log(), line), 1u) << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
    // Within the budget, the same spawner's level spawns its five.
    hostile::Play(kPath, 600);
    EXPECT_EQ(Occurrences(drassel::Log(), line), 1u);
    EXPECT_GE(Count(obj::obj_cpuPlayer), 2);
}

// Every player spawn point brings a human fighter into an adventure, and the
// editor places four at most: a file of more is refused before anything is
// made, with its popup and a console line; four play.
TEST(LevelBudget, ALevelOfMoreSpawnPointsThanPlayersIsRefused) {
    BootToMenu();
    for (int points : {4, 5, 4096}) {
        SCOPED_TRACE(points);
        hostile::Level level = hostile::Base("spawn points", 8192, false);
        std::vector<std::string> records;
        for (int i = 0; i < points; ++i)
            records.push_back(hostile::Fields({double(i), -1, 64.0 + 62 * (i % 128), 540.0 + 62 * (i / 128), 0, 1, 1,
                                               double(i % 4)}));
        hostile::Records(level, "obj_spawn", records);
        ASSERT_TRUE(hostile::Write(kPath, level));
        const std::string file = drassel::ReadText(drassel::SaveArea() + "/" + kPath);
        drassel::ClearLog();
        hostile::Play(kPath, 3);
        const std::string line = std::string("load_level: ") + kPath + ": refused: its " + std::to_string(points) +
                                 " player spawn points are more than the 4 a level may hold";
        if (points <= 4) {
            EXPECT_EQ(drassel::Log().find("refused"), std::string::npos) << drassel::Log();
            EXPECT_EQ(Count(obj::obj_spawn), points);
            EXPECT_EQ(Count(obj::obj_hmnPlayer), points);
        } else {
            EXPECT_EQ(Occurrences(drassel::Log(), line), 1u) << drassel::Log();
            EXPECT_EQ(PopupText(), "Level Not Loaded#The level holds more than four spawn points");
            EXPECT_EQ(Count(obj::obj_parentGame), 0);
            EXPECT_EQ(Count(obj::obj_parentPlayer), 0);
            ASSERT_TRUE(drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
        }
        EXPECT_EQ(drassel::ReadText(drassel::SaveArea() + "/" + kPath), file);
        {
            drassel::InSetup as;
            bi::room_goto(rm::rm_mainMenu);
        }
        ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
        drassel::Frames(2);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// `count` obj_decoBrick of w x h stacked over the view of the player's spawn.
hostile::Level Decorations(int count, double w, double h) {
    hostile::Level level = hostile::Base("decorations", 1024);
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) records.push_back(hostile::Fields({double(i), -1, 0, 200, 0, w, h, 0}));
    hostile::Records(level, "obj_decoBrick", records);
    return level;
}

// The rows the decoration containers of play hold.
double DecorationRows() {
    drassel::InSetup as;
    double rows = 0;
    for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_decoration))
        if (kit::self[var::object_index] == Value(obj::obj_decoration))
            rows += bi::array_height_2d(kit::self[var::decorations]).real();
    return rows;
}

// A decoration tiles its area, and the first frame of play paints what the
// chunks near the view hold of it: it is counted by those pixels. 5,000 and
// 30,000 bricks of 800 x 400 stacked over the view (a first frame of 6.6 to
// 9.3 s of the main thread; the 30,000 ran the process out of memory) are
// refused for play with the line and the popup, nothing made; 1,000 of them
// (1.4 s) and thousands of small ones load. The editor's TEST LEVEL counts
// the placed decorations the same way.
TEST(LevelBudget, DecorationsAreCountedByThePixelsTheyPaint) {
    BootToMenu();
    struct Case {
        const char* name;
        int count;
        double w, h;
        bool refused;
    };
    const Case cases[] = {
        {"30,000 of 800 x 400", 30000, 800, 400, true},
        {"5,000 of 800 x 400", 5000, 800, 400, true},
        {"1,000 of 800 x 400", 1000, 800, 400, false},
        {"8,000 of 48 x 48", 8000, 48, 48, false},
    };
    constexpr const char* kPaintPopup = "Level Not Loaded#The level holds more decorations#than the game can paint";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hostile::Write(kPath, Decorations(c.count, c.w, c.h)));
        drassel::ClearLog();
        hostile::Play(kPath, 1);
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
        if (c.refused) {
            const double pixels = c.count * c.w * c.h;
            char figures[160];
            std::snprintf(figures, sizeof figures,
                          " would paint %.1f million pixels in the first frame, %.2f s of CPU, more than the 2.50 s",
                          pixels / 1e6, pixels * game::kDecorationPixelPaint);
            const std::string line = std::string("load_level: ") + kPath + ": refused: its " +
                                     std::to_string(c.count + 2) + " objects (1 fighters)" + figures +
                                     " a level's first frame may paint; the most, " + std::to_string(c.count) +
                                     " obj_decoBrick: ";
            EXPECT_EQ(Occurrences(drassel::Log(), line), 1u) << drassel::Log();
            EXPECT_EQ(PopupText(), kPaintPopup);
            EXPECT_EQ(drassel::assembler::PopupFits(), "fits");
            EXPECT_EQ(Count(obj::obj_parentGame), 0);
            EXPECT_EQ(Count(obj::obj_camera), 0);
            ASSERT_TRUE(drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
            drassel::InSetup as;
            for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
        } else {
            EXPECT_EQ(drassel::Log().find("refused"), std::string::npos) << drassel::Log();
            EXPECT_EQ(PopupText(), "");
            EXPECT_EQ(Count(obj::obj_camera), 1);
            EXPECT_EQ(DecorationRows(), c.count);
            hostile::LeavePlay();
            ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
        }
        drassel::Frames(2);
    }

    // Placed ones, as the editor counts them: past the paint, within the rest.
    drassel::InSetup as;
    for (int count : {5000, 1000}) {
        std::vector<Value> placed;
        for (int i = 0; i < count; ++i) {
            placed.push_back(bi::instance_create(0, 200, obj::obj_decoBrick));
            kit::of(placed.back())[var::image_xscale] = 800;
            kit::of(placed.back())[var::image_yscale] = 400;
        }
        const game::LevelObjectCount counted = game::level_budget_count_room();
        EXPECT_EQ(counted.pixels, count * 800.0 * 400.0) << count;
        EXPECT_TRUE(counted.bytesWithin() && counted.frameWithin()) << count;
        EXPECT_EQ(counted.within(), count == 1000) << game::level_budget_text(counted);
        for (const Value& d : placed) bi::instance_destroy(d);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// A decoration is counted by what the chunks near the view can hold of it:
// each side at most three chunks; a side of no pixels paints nothing.
TEST(LevelBudget, ADecorationsPaintedPixelsAreBoundedByTheChunksNearTheView) {
    struct Case {
        double w, h, pixels;
    };
    const double most = game::kPaintedSideMax;
    const Case cases[] = {
        {800, 400, 320000},         {8192, 8192, most * most}, {16384, 16, most * 16}, {-800, 400, 0},
        {0, 400, 0},                {800, std::nan(""), 0},    {1e300, 1, most},
    };
    for (const Case& c : cases) EXPECT_EQ(game::level_painted_pixels(c.w, c.h), c.pixels) << c.w << " x " << c.h;
}

}  // namespace

}  // namespace test_level_budget
