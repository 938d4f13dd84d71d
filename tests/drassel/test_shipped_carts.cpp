// The cartridges that ship with the game: what the build placed beside the
// program reads back with the game's own readers as an adventure of three
// levels and a battle of three stages; the first start copies them into the
// save area, a start with a "carts" folder copies nothing; the adventure's
// first level is walked to its goal, recorded and played back.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "adventure_walk.h"
#include "keyboard_players.h"
#include "stage_select_fixture.h"
#include "instance_access.h"
#include "runtime/core/random.h"
#include "tools/archive/png_io.h"
#include "tools/carts/cart_content.h"

namespace test_shipped_carts {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

using InGame = drassel::InSetup;

using drassel::ReadText;

using drassel::Tree;

drassel::BootOptions Shipped() {
    drassel::BootOptions o;
    o.shippedCarts = true;
    return o;
}

// One row of the cartridge list.
struct Row {
    std::string name, kind, players, folder;
};

// The cartridge list as the carousel builds it.
std::vector<Row> List() {
    {
        InGame g;
        bi::instance_create(0, 0, obj::obj_cartMenu);
    }
    CInstance* menu = drassel::FindInstance(obj::obj_cartMenu);
    drassel::InGame g(menu);
    kit::self[var::packageTotal] = 0;
    kit::self[var::csurf] = -4;
    game::cartridge_load_info();
    std::vector<Row> rows;
    for (int r = 0; r < kit::self[var::packageTotal].get().int32(); ++r) {
        auto text = [&](int column) { return bi::string(kit::self[var::pkg](r, column)).text(); };
        rows.push_back({text(0), text(9), text(10), text(21)});
    }
    bi::instance_destroy();
    return rows;
}

std::set<std::string> Names(const std::vector<Row>& rows) {
    std::set<std::string> out;
    for (const Row& r : rows) out.insert(r.name);
    return out;
}

std::string Entry(const std::string& file, const char* section, const std::string& key) {
    InGame g;
    game::safe_ini_open(file, game::CartKey());
    const std::string v = bi::string(game::safe_ini_read_string(section, key, "")).text();
    game::safe_ini_end_reading();
    return v;
}

}  // namespace

// The first start: the save area gets the shipped folders as they are; a
// cartridge the player deletes afterwards is gone from the list for good.
TEST(ShippedCarts, TheFirstStartCopiesThemAndADeletedOneStaysDeleted) {
    ASSERT_TRUE(drassel::Boot(Shipped())) << drassel::BootFailure();
    const auto shipped = Tree(DRASSEL_SHIPPED_CARTS_DIR);
    EXPECT_EQ(shipped.size(), 13u) << "cart.de, cart.png and three levels, and three stage pictures";
    EXPECT_EQ(Tree(drassel::SaveArea() + "carts"), shipped);
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + ".staging")) << "each copied beside carts, then moved in";
    EXPECT_FALSE(drassel::SaveFileExists("shipped_pending.ini"));

    const std::set<std::string> both = {"DRASSEL ADVENTURE", "DRASSEL ARENAS", "CREATE NEW CART"};
    EXPECT_EQ(Names(List()), both);
    fs::remove_all(drassel::SaveArea() + "carts/" + cartcontent::kBattleID);
    const std::set<std::string> left = {"DRASSEL ADVENTURE", "CREATE NEW CART"};
    EXPECT_EQ(Names(List()), left);
    EXPECT_EQ(drassel::LastError(), "");
}

// A save area that has a "carts" folder, empty or with the player's own
// cartridge in it, gets nothing copied.
TEST(ShippedCarts, AStartWithACartsFolderCopiesNothing) {
    struct Case {
        const char* what;
        bool emptyFolder;
        std::vector<std::pair<std::string, std::string>> files;
    };
    const Case cases[] = {
        {"an empty carts folder", true, {}},
        {"a cartridge of the player's own", false, {{"carts/-1_MINE/cart.de", "mine"}}},
    };
    for (const Case& c : cases) {
        const int code = drassel::RunInChild([&] {
            drassel::BootOptions o;
            // Without shippedCarts the save area starts with an empty "carts".
            o.shippedCarts = !c.emptyFolder;
            o.saveFiles = c.files;
            if (!drassel::Boot(o)) return drassel::child_exit::kBootFailed;
            if (!fs::is_directory(drassel::SaveArea() + "carts")) return 4;
            std::map<std::string, std::string> expected;
            for (const auto& [name, contents] : c.files) expected[name.substr(6)] = contents;
            return Tree(drassel::SaveArea() + "carts") == expected ? 0 : 5;
        });
        EXPECT_EQ(code, 0) << c.what;
    }
}

// Read back with the game's readers: the header (with our name as the
// author) and level entries, each cartridge's own picture, each level loaded
// by the level loader, the stage pictures.
TEST(ShippedCarts, TheyReadBackAsAnAdventureOfThreeLevelsAndABattleOfThreeStages) {
    ASSERT_TRUE(drassel::Boot(Shipped())) << drassel::BootFailure();
    struct Case {
        const char* id;
        const char* kind;
        const char* players;
        const char* levelcount;
        const char* files;
        int spawns;
    };
    const Case cases[] = {
        {cartcontent::kAdventureID, "ADVENTURE", "1", "6", "5", 1},
        {cartcontent::kBattleID, "BATTLE", "1-4", "10", "8", 4},
    };
    const std::vector<Row> rows = List();
    std::set<std::string> pictures;  // each cartridge a picture of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string folder = std::string("carts/") + c.id + "/";
        int found = 0;
        for (const Row& r : rows)
            if (r.folder == folder) {
                ++found;
                EXPECT_EQ(r.kind, c.kind);
                EXPECT_EQ(r.players, c.players);
            }
        EXPECT_EQ(found, 1);
        const std::string cart = folder + "cart.de";
        EXPECT_EQ(Entry(cart, "header", "uID"), c.id);
        EXPECT_EQ(Entry(cart, "header", "author"), cartcontent::kShippedAuthor);
        const std::string picture = drassel::SaveArea() + folder + "cart.png";
        const archive::Image image = archive::Png_Decode(archive::File_ReadAll(picture), picture);
        EXPECT_EQ(image.width, 64u);
        EXPECT_EQ(image.height, 64u);
        pictures.insert(std::string(image.rgba.begin(), image.rgba.end()));
        EXPECT_EQ(Entry(cart, "level", "levelcount"), c.levelcount);
        EXPECT_EQ(Entry(cart, "filelist", "count"), c.files);
        EXPECT_EQ(Entry(cart, "level", "level3"), "");
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Level" + std::to_string(i) + ".dlv";
            EXPECT_EQ(Entry(cart, "level", "level" + std::to_string(i)), name);
            // The editor's load of the level.
            InGame g;
            const Value editor = bi::instance_create(0, 0, obj::obj_editor);
            Value loaded;
            std::set<double> spawnNumbers;
            double doorLocked = -1;
            int goals = 0, enemies = 0, chains = 0;
            for ([[maybe_unused]] CInstance* e : kit::with(editor)) {
                kit::self[var::borderSize] = 96;
                loaded = game::load_level(folder + "levels/" + name, true);
                for (CInstance* s : kit::with(obj::obj_spawn)) spawnNumbers.insert(Num(s, var::spawn));
                for (CInstance* d : kit::with(obj::obj_door)) doorLocked = Num(d, var::unlocked) == 0;
                goals = bi::instance_number(obj::obj_goal).int32();
                enemies = bi::instance_number(obj::obj_cpuPlayer).int32();
                chains = bi::instance_number(obj::obj_triggerChain).int32();
                bi::instance_destroy(obj::obj_parentGame);
            }
            bi::instance_destroy(editor);
            EXPECT_EQ(loaded, Value(1)) << name;
            EXPECT_EQ(static_cast<int>(spawnNumbers.size()), c.spawns) << name;
            EXPECT_EQ(*spawnNumbers.begin(), 0) << name;
            if (c.spawns == 1) {
                EXPECT_EQ(goals, 1) << name;
                EXPECT_GE(enemies, 1) << name;
                EXPECT_EQ(chains, 2) << name;
                EXPECT_EQ(doorLocked, 1) << name;
            } else {
                const std::string picture = drassel::SaveArea() + folder + "images/stage" + std::to_string(i) + ".png";
                const archive::Image image = archive::Png_Decode(archive::File_ReadAll(picture), picture);
                EXPECT_EQ(image.width, 112u);
                EXPECT_EQ(image.height, 63u);
            }
        }
    }
    EXPECT_EQ(pictures.size(), 2u);
    EXPECT_EQ(drassel::LastError(), "");
}

namespace {

using drassel::walk::Human;
using drassel::walk::In;
using drassel::walk::WalkToTheGoal;

// The carousel's start of the shipped adventure and the level list's start
// of one of its levels, up to the human standing in it.
bool StartAdventure(int level, std::ostream& log) {
    if (!drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) return false;
    {
        InGame g;
        bi::instance_create(0, 0, obj::obj_cartMenu);
    }
    {
        CInstance* menu = drassel::FindInstance(obj::obj_cartMenu);
        drassel::InGame g(menu);
        kit::self[var::packageTotal] = 0;
        kit::self[var::csurf] = -4;
        game::cartridge_load_info();
        const Value folder = std::string("carts/") + cartcontent::kAdventureID + "/";
        int row = -1;
        for (int r = 0; r < kit::self[var::packageTotal].get().int32(); ++r)
            if (kit::self[var::pkg](r, 21).get() == folder) row = r;
        const bool started = row >= 0 && game::cartridge_start(row, 0, 0) == 1;
        bi::instance_destroy();
        if (!started) return log << "the cartridge did not start\n", false;
    }
    {
        InGame g;
        game::safe_ini_open(kit::global[var::activeCartPath] + "/cart.de", game::CartKey());
        Value stage;
        for (int i = 5; i >= 0; --i) stage.set(i, game::safe_ini_read_string("level", "level" + std::to_string(i), ""));
        game::safe_ini_end_reading();
        kit::global[var::gameMode] = 0;
        kit::global[var::deathMode] = 0;
        kit::global[var::currentLevel] = level;
        kit::global[var::activeCartLevels] = stage;
        kit::global[var::activeCartLevelPath] = kit::global[var::activeCartPath] + "levels\\" + stage[level];
        // The carousel seeded the random draws from the clock; the level's
        // room start draws from a fixed seed.
        Random_SetSeed(20261214);
        game::transition_create(rm::rm_blank);
    }
    if (!drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_blank; })) return false;
    Random_SetSeed(20261214);
    return drassel::FramesUntil(600, [] { return In(Human(), var::Idle); }) ||
           (log << "no human stood in level " << level + 1 << "\n", false);
}

}  // namespace

// Recorded, then played back from the recording: both reach the goal of
// level 1 through the same milestones at the same frames.
TEST(ShippedCarts, TheAdventuresFirstLevelIsWalkedToItsGoalTheSameWayTwice) {
    const fs::path folder = fs::temp_directory_path() / ("drassel_shipped_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string recording = (folder / "input.rec").string();
    const std::string controls = ReadText(std::string(DRASSEL_TEST_DIR) + "/stage/controls.ini");
    auto run = [&](const char* name, const char* mode) {
        return drassel::RunInChild([&] {
            drassel::BootOptions o = Shipped();
            o.arguments = {mode, recording};
            o.saveFiles = {{"controls.ini", controls}};
            if (!drassel::Boot(o)) return drassel::child_exit::kBootFailed;
            std::ofstream log(folder / name);
            return StartAdventure(0, log) ? WalkToTheGoal(0, log) : 10;
        });
    };
    EXPECT_EQ(run("recorded", "-record"), 0) << ReadText(folder / "recorded");
    EXPECT_EQ(run("played", "-playback"), 0) << ReadText(folder / "played");
    const std::string recorded = ReadText(folder / "recorded");
    EXPECT_NE(recorded.find("levels\\Level1.dlv"), std::string::npos) << recorded;
    EXPECT_EQ(ReadText(folder / "played"), recorded);
    fs::remove_all(folder);
}

// The other two levels are walked to their goals the same way; the last
// one ends the cartridge at the adventure menu.
TEST(ShippedCarts, TheAdventuresOtherLevelsAreWalkedToTheirGoals) {
    const std::string controls = ReadText(std::string(DRASSEL_TEST_DIR) + "/stage/controls.ini");
    drassel::BootOptions o = Shipped();
    o.saveFiles = {{"controls.ini", controls}};
    ASSERT_TRUE(drassel::Boot(o)) << drassel::BootFailure();
    std::ostringstream log;
    ASSERT_TRUE(StartAdventure(1, log)) << log.str();
    ASSERT_EQ(WalkToTheGoal(1, log), 0) << log.str();
    ASSERT_TRUE(drassel::FramesUntil(600, [] { return In(Human(), var::Idle); })) << log.str();
    EXPECT_EQ(WalkToTheGoal(2, log), 0) << log.str();
    EXPECT_TRUE(drassel::FramesUntil(120, [] { return drassel::RoomIndex() == rm::rm_advMenu; })) << log.str();
}

// Each battle stage, entered as the stage select enters it with four
// players ready: every fighter lands on the arena's ground.
TEST(ShippedCarts, EveryBattleStageTakesFourFightersOnItsFloor) {
    for (int stage = 0; stage < cartcontent::kBattleStages; ++stage) {
        const fs::path report = fs::temp_directory_path() / ("drassel_stage_" + std::to_string(::getpid()));
        const int code = drassel::RunInChild([&] {
            if (!drassel::Boot(Shipped())) return drassel::child_exit::kBootFailed;
            if (!drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) return 4;
            {
                InGame g;
                kit::global[var::activeCartLevelPath] = std::string("carts/") + cartcontent::kBattleID +
                                                        "/levels/Level" + std::to_string(stage) + ".dlv";
                kit::global[var::activeCartType] = "BATTLE";
                kit::global[var::gameMode] = 1;
                kit::global[var::deathMode] = 1;
                CInstance* setup = drassel::FindInstance(obj::obj_setup);
                for (int p = 0; p < 5; ++p) kit::Inst{setup}[var::playerReady][p] = p < 4 ? 1 : 0;
                bi::room_goto(rm::rm_blank);
            }
            auto standing = [] {
                int n = 0;
                InGame g;
                for (CInstance* f : kit::with(obj::obj_hmnPlayer)) n += In(f, var::Idle) ? 1 : 0;
                return n;
            };
            drassel::FramesUntil(600, [&] { return standing() == 4; });
            std::ofstream out(report);
            InGame g;
            for (CInstance* f : kit::with(obj::obj_hmnPlayer))
                out << "player " << Num(f, var::player) << " x " << Num(f, var::x) << " y " << Num(f, var::y)
                    << " idle " << In(f, var::Idle) << "\n";
            if (standing() != 4) return 5;
            for (CInstance* f : kit::with(obj::obj_hmnPlayer))
                if (Num(f, var::y) != cartcontent::kBattleFloor || Num(f, var::x) < 64 || Num(f, var::x) > 576)
                    return 6;
            return drassel::LastError().empty() ? 0 : 7;
        });
        EXPECT_EQ(code, 0) << "stage " << stage << "\n" << ReadText(report);
        fs::remove(report);
    }
}

namespace {

// Enters shipped battle stage `stage` as the stage select does, with the
// players 0 to players - 1 ready and rule `rule` (1 Sumo, 0 Stamina), from the
// main menu.
bool EnterShippedStage(int stage, int players, double rule) {
    if (drassel::RoomIndex() != rm::rm_mainMenu) {
        {
            InGame g;
            bi::room_goto(rm::rm_mainMenu);
        }
        if (!drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) return false;
    }
    {
        InGame g;
        kit::global[var::activeCartLevelPath] =
            std::string("carts/") + cartcontent::kBattleID + "/levels/Level" + std::to_string(stage) + ".dlv";
        kit::global[var::activeCartType] = "BATTLE";
        kit::global[var::gameMode] = 1;
        kit::global[var::deathMode] = rule;
        CInstance* setup = drassel::FindInstance(obj::obj_setup);
        for (int p = 0; p < 5; ++p) kit::Inst{setup}[var::playerReady][p] = p < players ? 1 : 0;
        Random_SetSeed(20261214);
        bi::room_goto(rm::rm_blank);
    }
    return drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_blank; });
}

CInstance* FighterOf(int player) {
    InGame g;
    for (CInstance* f : kit::with(obj::obj_hmnPlayer))
        if (Num(f, var::player) == player) return f;
    return nullptr;
}

}  // namespace

// Sumo on each battle stage: player 2, on its last life, launched off the
// stage (out over a side, or straight up through the open sky) is knocked
// out, and the battle is decided and leaves for the stage select.
TEST(ShippedCarts, AFighterLaunchedOffEveryBattleStageUnderSumoIsOutAndTheMatchEnds) {
    ASSERT_TRUE(drassel::Boot(Shipped())) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    struct Launch {
        double vx, vy;
    };
    const Launch launches[cartcontent::kBattleStages] = {{-14, -6}, {0, -26}, {18, -8}};
    for (int stage = 0; stage < cartcontent::kBattleStages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_TRUE(EnterShippedStage(stage, 2, 1));
        ASSERT_TRUE(drassel::FramesUntil(600, [] { return In(FighterOf(0), var::Idle) && In(FighterOf(1), var::Idle); }));
        CInstance* out = FighterOf(1);
        {
            drassel::InGame g(out);
            kit::self[var::stock] = 1;
            kit::self[var::vx] = launches[stage].vx;
            kit::self[var::vy] = launches[stage].vy;
            kit::self[var::onGround] = 0;
            kit::self[var::state] = kit::self[var::Launch].get();
        }
        ASSERT_TRUE(drassel::FramesUntil(300, [&] { return In(out, var::KO); }))
            << "x " << Num(out, var::x) << " y " << Num(out, var::y) << " state " << Num(out, var::state);
        CInstance* game = drassel::FindInstance(obj::obj_game);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(drassel::FramesUntil(300, [&] { return Num(game, var::gameEnd) == 1; }));
        EXPECT_EQ(Num(FighterOf(0), var::stock), 3);
        EXPECT_TRUE(drassel::FramesUntil(300, [] { return drassel::RoomIndex() == rm::rm_stageSelectTest; }));
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// The shipped battle content as a player sees it, in one boot: a four-player
// battle on each stage, then the stage select of the shipped cartridge with
// Sumo chosen (a pointer over stage 1) and with Stamina chosen (the other
// pointer on the begin-match bar). Each frame is compared with the checked-in image: a
// pixel differs when a channel is off by more than 24, and at most 1% may
// differ (the stage select's particle stream and the fighters' flicker come
// from fixed seeds; the tolerance covers the blending of small particles).
TEST(ShippedCarts, ScreensOfTheBattleStagesAndTheStageSelectUnderEachRule) {
    drassel::BootOptions o = Shipped();
    o.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}};
    ASSERT_TRUE(drassel::Boot(o)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    constexpr int kChannelTolerance = 24;
    constexpr double kDifferingShare = 0.01;
    auto expect = [&](const std::string& image) {
        const drassel::Frame frame = drassel::ReadFrame();
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 360);
        EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
    };
    for (int stage = 0; stage < cartcontent::kBattleStages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_TRUE(EnterShippedStage(stage, 4, 1));
        ASSERT_TRUE(drassel::FramesUntil(600, [] {
            for (int p = 0; p < 4; ++p)
                if (!In(FighterOf(p), var::Idle)) return false;
            return true;
        }));
        drassel::FramesToRead(20);
        expect("shipped_battle" + std::to_string(stage) + ".png");
    }

    ASSERT_NE(drassel::stagesel::EnterStageSelect(cartcontent::kBattleID), nullptr) << drassel::Log();
    drassel::Frames(2);
    const auto& p0 = drassel::kKeyboardPlayer0;
    const auto& p1 = drassel::kKeyboardPlayer1;
    auto hold = [](std::initializer_list<SDL_Scancode> keys, int steps) {
        for (SDL_Scancode k : keys) drassel::KeyDown(k);
        drassel::Frames(steps);
        for (SDL_Scancode k : keys) drassel::KeyUp(k);
        drassel::Frames(1);
    };
    drassel::KeyTap(p0.attack);
    drassel::KeyTap(p1.attack);
    hold({p0.up}, 40);  // over stage 1
    drassel::FramesToRead(3);
    expect("shipped_select_sumo.png");
    hold({p0.right, p0.down}, 20);  // onto the Stamina panel, chosen
    hold({p0.right}, 30);
    drassel::KeyTap(p0.accept);
    hold({p1.down}, 6);  // onto the begin-match bar
    drassel::FramesToRead(3);
    CInstance* screen = drassel::FindInstance(obj::obj_lpgeStageSelect);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Num(screen, var::gamemode), 0);
    expect("shipped_select_stamina.png");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_shipped_carts
