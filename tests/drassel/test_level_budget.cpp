// A level whose objects would take more than the game can hold: refused from
// its records before anything is made, in play and on the editor, with its
// popup and a console line naming the count, the file and the game left as
// they were. An enemy spawner whose next enemy would pass the budget spawns
// no more, and says so once.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
    // The floor and the spawn point count too.
    return std::string("load_level: ") + kPath + ": refused: its " + std::to_string(enemies + 2) + " objects (" +
           std::to_string(enemies) + " fighters) would take ";
}

using hostile::Count;
using hostile::Occurrences;
using hostile::PopupText;

constexpr const char* kPopup = "Level Not Loaded#The level holds more objects than the game can hold";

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

}  // namespace

}  // namespace test_level_budget
