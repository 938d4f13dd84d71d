// The road from the boot through the cartridge screens into play, on the
// keyboard alone: the main menu's "CARTRIDGE SELECT", the carousel, the
// loading screen, then the adventure's level list (level 2 and 3 walked to
// their goals, back to the list) or the battle's stage select (two players
// join, choose stage 2 and Stamina, fight the match out, back to the select).
// Each run is recorded and played back: both note the same milestones.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "adventure_walk.h"
#include "cart_flows.h"
#include "child_flow.h"
#include "keyboard_players.h"
#include "runtime/core/random.h"

namespace test_cart_flows {

namespace {

namespace fs = std::filesystem;
using namespace drassel::flows;
using drassel::access::Get;
using drassel::access::Num;
using drassel::access::Of;
using drassel::walk::Human;
using drassel::walk::In;
using kit::Value;

// Turns the global into text whatever its type, so a level number of 1 and a path can both be
// compared as strings.
std::string GlobalText(kit::OwnVar v) {
    drassel::InGame g(drassel::FindInstance(obj::obj_setup));
    return bi::string(kit::global[v]).text();
}

CInstance* LevelList() { return drassel::FindInstance(obj::obj_menu); }

// The id tells one level's game from the next, and -1 stands for no game at all.
double GameId() {
    CInstance* g = drassel::FindInstance(obj::obj_game);
    return g != nullptr ? g->id : -1;
}

// Level `level` (0 up) started after the game `before` (-1: none) and its
// human standing.
bool Standing(FlowRun& run, int level, double before) {
    // Comparing with the earlier game matters between levels: the old game and its standing human
    // may still be there, and without it the wait could end at once on the level just finished.
    if (!run.Check(run.Until(600, [&] { return GameId() != before && GameId() != -1 && In(Human(), var::Idle); }),
                   "no human stood in level " + std::to_string(level + 1)))
        return false;
    // Levels count from 0 here and from 1 in the messages: level 1 must have the path ending in
    // "levels\Level1.dlv", with that one backslash, and is reported as level 2.
    return run.Check(GlobalText(var::currentLevel) == std::to_string(level) &&
                         GlobalText(var::activeCartLevelPath) ==
                             std::string("carts/") + kAdventure + "/levels\\Level" + std::to_string(level) + ".dlv",
                     "level " + std::to_string(level + 1) + " has the path " + GlobalText(var::activeCartLevelPath));
}

// Where later steps depend on a check, a failure returns at once. The other checks only note their
// failure and let the run go on to the next milestone.
void Adventure(FlowRun& run) {
    if (!StartFromCarousel(run, kAdventure)) return;
    // The loading screen hands over to the level list by the cartridge's kind.
    if (!run.Check(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_advMenu && LevelList() != nullptr; }),
                   "no level list after the loading screen"))
        return;
    run.Mark("level list");
    run.Step(40);
    run.Tap(Press::Accept);  // START GAME
    if (!run.Check(run.Until(60, [] { return Num(LevelList(), var::currentMenu) == 1; }), "no level rows")) return;
    run.Step(10);
    run.Tap(Press::Down);
    run.Check(Num(LevelList(), var::menuOption) == 4, "the pointer is not on LEVEL 2");
    run.Tap(Press::Accept);
    if (!run.Check(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_blank; }), "no play room")) return;
    // Seeded once the play room is there and before the level is played, so the recorded and the
    // played-back run draw the same random numbers from here on.
    Random_SetSeed(20261214);
    // No game came before this one, so any game at all will do.
    if (!Standing(run, 1, -1)) return;
    run.Mark("level 2");

    // Level 2's goal goes on to level 3; level 3's goal ends the cartridge.
    for (int level = 1; level <= 2; ++level) {
        std::ostringstream walked;
        // Taken before the walk, because reaching the goal replaces the game and the old id is
        // what the next level is told apart by.
        const double game = GameId();
        const int code = drassel::walk::WalkToTheGoal(level, walked);
        // The walk's own notes join the run's record, so they are among what is compared between
        // the two runs.
        run.record << walked.str();
        if (!run.Check(code == 0, "level " + std::to_string(level + 1) + " not walked to its goal (" +
                                      std::to_string(code) + ")\n" + walked.str()))
            return;
        // Only the first pass leads to another level, index 2. After the second the cartridge is
        // over and the wait below expects the level list.
        if (level == 1 && !Standing(run, 2, game)) return;
    }
    if (!run.Check(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_advMenu && LevelList() != nullptr; }),
                   "not back at the level list: room " + std::to_string(drassel::RoomIndex())))
        return;
    run.Step(40);
    run.Mark("back at the level list");
    run.Check(Num(LevelList(), var::currentMenu) == 0, "the list rests on its first list");
    run.Check(kit::Inst(LevelList())[var::menu](1, 3 * 4).get() == Value("LEVEL 3") &&
                  kit::Inst(LevelList())[var::menu](1, 2 * 4).get() == Value(""),
              "the list shows the cartridge's three levels");
    // Being in the right room isn't enough: a game or human left over from play would show up
    // here.
    run.Check(drassel::InstanceCount(obj::obj_game) == 0 && drassel::InstanceCount(obj::obj_hmnPlayer) == 0,
              "the played level is gone");
}

// The variables belong to the stage select, so its scope is entered before they are read through
// self. The caller must pass a screen that still exists.
double Cursor(CInstance* screen, int p, int axis) {
    drassel::InGame g(screen);
    return kit::self[var::playerCursor](p, axis).get().real();
}
double Ready(CInstance* screen, int p) {
    drassel::InGame g(screen);
    return kit::self[var::playerReady][p].get().real();
}
CInstance* StageSelect() { return drassel::FindInstance(obj::obj_lpgeStageSelect); }
// Finds a fighter by its player number, not by the order of the instances, and gives nullptr while
// that player has none.
CInstance* Fighter(int player) {
    drassel::InGame g(drassel::FindInstance(obj::obj_setup));
    for (CInstance* i : kit::with(obj::obj_hmnPlayer))
        if (Get(i, var::player) == Value(player)) return i;
    return nullptr;
}

void Battle(FlowRun& run) {
    if (!StartFromCarousel(run, kBattle)) return;
    if (!run.Check(run.Until(300,
                             [] { return drassel::RoomIndex() == rm::rm_stageSelectTest && StageSelect() != nullptr; }),
                   "no stage select after the loading screen"))
        return;
    run.Step(2);
    run.Mark("stage select");
    // This pointer is good only as long as the stage select's room lasts. After the match the
    // screen is looked up anew.
    CInstance* screen = StageSelect();
    if (!run.Check(Num(screen, var::stageCount) == 2, "the stage select does not hold the two stages")) return;
    const auto& p0 = drassel::kKeyboardPlayer0;
    const auto& p1 = drassel::kKeyboardPlayer1;
    run.TapKey(p0.attack);
    run.TapKey(p1.attack);
    // Player 2 pressed nothing and must still be out, which shows that joining goes by the player
    // whose key was pressed.
    if (!run.Check(Ready(screen, 0) == 1 && Ready(screen, 1) == 1 && Ready(screen, 2) == 0, "the players did not join"))
        return;

    // Player 0: to stage 2 (the upper row's second box), Stamina, the bar.
    run.Hold({p0.right, p0.up}, 20);
    run.Hold({p0.up}, 20);
    // The exact place shows that the held keys brought the pointer to rest on the box. The presses
    // that follow rely on it, as each choice starts from where the last one left the pointer.
    run.Check(Cursor(screen, 0, 0) == 195 && Cursor(screen, 0, 1) == 76, "player 0's pointer is not on stage 2");
    run.TapKey(p0.accept);
    // Stages count from 0, so 1 is stage 2, the same number as in the "Level1.dlv" checked once
    // the match is on.
    run.Check(Num(screen, var::stageSelected) == 1, "stage 2 not chosen");
    run.Hold({p0.right, p0.down}, 30);
    run.TapKey(p0.accept);
    // This is the screen's own gamemode, where Stamina is 0. The global gameMode checked in the
    // match is another variable and must be 1.
    run.Check(Num(screen, var::gamemode) == 0, "Stamina not chosen");
    run.Hold({p0.down}, 16);
    // The id is kept because the pointer can't be used once the room has gone. Looking the id up
    // afterwards shows whether the instance is really gone.
    const double screenId = Num(screen, var::id);
    run.TapKey(p0.accept);
    if (!run.Check(run.Until(10, [] { return drassel::RoomIndex() == rm::rm_blank; }), "the match did not begin"))
        return;
    run.Check(Of(screenId) == nullptr, "the stage select outlived its room");
    // The same fixed seed as in the adventure, set before the fighters stand, keeps the fight
    // alike in both runs.
    Random_SetSeed(20261214);
    // Both have to stand before any blow is struck, since keys pressed earlier might not count. It
    // also makes sure that both fighters exist for the values written to them below.
    if (!run.Check(run.Until(300, [] { return In(Fighter(0), var::Idle) && In(Fighter(1), var::Idle); }),
                   "the two fighters never stood"))
        return;
    run.Check(GlobalText(var::deathMode) == "0" && GlobalText(var::gameMode) == "1" &&
                  GlobalText(var::activeCartLevelPath) == std::string("carts/") + kBattle + "/levels\\Level1.dlv",
              "the match is not Stamina on stage 2: " + GlobalText(var::activeCartLevelPath));
    run.Mark("match");

    // A short fight: both trade blows, then player 1, on its last stock,
    // takes more damage than its stamina.
    for (int i = 0; i < 3; ++i) {
        run.TapKey(p0.attack);
        run.TapKey(p1.attack);
    }
    // These two values are written straight into the fighter and are not key presses. The
    // played-back run goes through this same code, so it sets them at the same point.
    drassel::access::Set(Fighter(1), var::stock, 1);
    drassel::access::Set(Fighter(1), var::dmg, Num(Fighter(1), var::hpMax));
    if (!run.Check(run.Until(900, [] { return drassel::RoomIndex() == rm::rm_stageSelectTest; }),
                   "the match never ended"))
        return;
    run.Step(2);
    run.Mark("back at the stage select");
    CInstance* again = StageSelect();
    if (!run.Check(again != nullptr, "no stage select after the match")) return;
    // Player 0 had joined before the match, so a 0 here means that the screen forgot the earlier
    // choices.
    run.Check(Num(again, var::stageCount) == 2 && Ready(again, 0) == 0 && Num(again, var::bypass) == 0,
              "the stage select is not afresh");
    run.TapKey(p1.attack);
    run.Check(Ready(again, 1) == 1, "player 1 cannot join again");
}

// A flow in a child game of its own on a copy of the cartridges, recorded or
// played back.
drassel::child::Outcome FlowInChild(const fs::path& folder, const std::string& name,
                                    const std::vector<std::string>& arguments,
                                    const std::function<void(FlowRun&)>& flow) {
    drassel::BootOptions options;
    options.arguments = arguments;
    // Each run gets its own copy of the made cartridges, so nothing the recorded run saves can
    // change how the played-back one goes.
    options.saveArea = SaveAreaWith(folder / "made", folder / name);
    options.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}};
    return drassel::child::Play<FlowRun>(folder.string(), name, options, [&](FlowRun& run) {
        const auto carts = [] {
            return drassel::ReadSaveFile(std::string("carts/") + kAdventure + "/cart.de") +
                   drassel::ReadSaveFile(std::string("carts/") + kBattle + "/cart.de");
        };
        // Both cartridge files are read before the flow and once more after it. The check for
        // empty text keeps two failed reads from passing as unchanged files.
        const std::string before = carts();
        flow(run);
        run.Check(drassel::LastError() == "", "an error was reported: " + drassel::LastError());
        // The screens only read the cartridge files.
        run.Check(!before.empty() && carts() == before, "a cartridge file changed");
    });
}

void RecordedAndPlayedBack(const char* tag, const std::function<void(FlowRun&)>& flow) {
    // The tag and the process id keep the two tests, and test programs running side by side, out
    // of each other's folders.
    const fs::path folder = fs::temp_directory_path() / (std::string("drassel_flow_") + tag + "_" +
                                                         std::to_string(::getpid()));
    // A process id can come round again, so what an earlier run left under the same name is
    // cleared first.
    fs::remove_all(folder);
    // The cartridges are made once for both runs. Any text returned is an error and ends the test
    // before a child is started.
    ASSERT_EQ(MakeCarts(folder / "made"), "");
    const std::string recording = (folder / "input.rec").string();
    // The order matters: this run writes the recording that the next one plays back, and both are
    // handed the same flow.
    const drassel::child::Outcome first = FlowInChild(folder, "recorded", {"-record", recording}, flow);
    const drassel::child::Outcome second = FlowInChild(folder, "played", {"-playback", recording}, flow);
    drassel::child::ExpectSameTwice(first, second);
    std::printf("%s", first.record.c_str());
    fs::remove_all(folder);
}

}  // namespace

TEST(CartFlows, AnAdventureIsStartedFromTheCarouselAndPlayedThroughItsLastLevelTheSameWayTwice) {
    RecordedAndPlayedBack("adventure", Adventure);
}

TEST(CartFlows, ABattleIsStartedFromTheCarouselFoughtAndEndsAtTheStageSelectTheSameWayTwice) {
    RecordedAndPlayedBack("battle", Battle);
}

}  // namespace test_cart_flows
