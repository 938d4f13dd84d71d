// A level played end to end as a battle: a level written with save_level,
// entered through the play room as the stage select would, two keyboard
// players fighting down to the last stock, the slow-down and the way out.
// The run is recorded ("-record") and played back ("-playback") with the
// game's fixed seed; both end in the same state.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "keyboard_players.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/core/random.h"
#include "tests/play_level/battle_level.h"

namespace test_battle_flow {

namespace {

using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

constexpr const char* kLevel = "battle.dlv";

const char* const kControls = drassel::kTwoKeyboardPlayers;

struct Keys {
    SDL_Scancode left, right, jump, attack, grab;
};
constexpr Keys kP0{SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_G};
constexpr Keys kP1{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_P, SDL_SCANCODE_O, SDL_SCANCODE_T};

struct InGame {
    InGame() : enter(drassel::FindInstance(obj::obj_setup), nullptr), frame("test_battle_flow") {}
    kit::Enter enter;
    kit::Frame frame;
};

double RoomSpeed() {
    InGame g;
    return kit::global[var::room_speed].get().real();
}

// The human fighter of a player (nullptr when none).
CInstance* Fighter(int player) {
    InGame g;
    for (CInstance* i : kit::with(obj::obj_hmnPlayer))
        if (Get(i, var::player) == Value(player)) return i;
    return nullptr;
}
bool In(CInstance* f, kit::OwnVar s) { return f != nullptr && Get(f, var::state) == Get(f, s); }

// The fighters and the room as one line each.
std::string Snapshot() {
    std::ostringstream out;
    out.precision(17);
    out << "room " << drassel::RoomIndex() << "\n";
    InGame g;
    for (CInstance* i : kit::with(obj::obj_parentPlayer))
        out << "fighter " << Num(i, var::player) << " x " << Num(i, var::x) << " y " << Num(i, var::y) << " dmg "
            << Num(i, var::dmg) << " hp " << Num(i, var::hp) << " stock " << Num(i, var::stock) << " state "
            << Num(i, var::state) << "\n";
    for (CInstance* i : kit::with(obj::obj_movingPlatform)) out << "platform x " << Num(i, var::x) << "\n";
    return out.str();
}

// Writes the level, sets what the stage select sets and enters the play room.
bool EnterBattle(const Value& cartType, double rule = 1) {
    if (!drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) return false;
    InGame g;
    if (!battlelevel::Write(kLevel) || !drassel::SaveFileExists(kLevel)) return false;
    kit::global[var::activeCartLevelPath] = kLevel;
    kit::global[var::activeCartType] = cartType;
    kit::global[var::gameMode] = 1;
    kit::global[var::deathMode] = rule;  // 1 Sumo (the stage select's default), 0 Stamina
    CInstance* setup = drassel::FindInstance(obj::obj_setup);
    for (int p = 0; p < 5; ++p) kit::Inst{setup}[var::playerReady][p] = p < 2 ? 1 : 0;
    Random_SetSeed(20261214);
    bi::room_goto(rm::rm_blank);
    return true;
}

void Hold(std::initializer_list<SDL_Scancode> keys, int frames) {
    for (SDL_Scancode k : keys) drassel::KeyDown(k);
    drassel::Frames(frames);
    for (SDL_Scancode k : keys) drassel::KeyUp(k);
}
void Tap(SDL_Scancode key, int after) {
    drassel::KeyTap(key);
    drassel::Frames(after);
}

// The players' part, pressed as keys: a fight with the pistol picked up and
// thrown, then player 1 runs off the right edge until out of lives.
int Fight(std::ofstream& log) {
    if (!drassel::FramesUntil(300, [] { return In(Fighter(0), var::Idle) && In(Fighter(1), var::Idle); })) return 10;
    log << "start\n" << Snapshot();
    // Player 0 picks the pistol up beside its spawn and throws it at player 1.
    Tap(kP0.grab, 30);
    log << "carrying " << Num(Fighter(0), var::carrying) << "\n";
    if (Num(Fighter(0), var::carrying) < 0) return 11;
    Hold({kP0.right}, 20);
    Tap(kP0.grab, 40);
    if (Num(Fighter(0), var::carrying) >= 0) return 12;
    // Player 0 walks up to player 1; each turns to the other; both trade blows.
    drassel::KeyDown(kP0.right);
    const bool close = drassel::FramesUntil(120, [] { return Num(Fighter(1), var::x) - Num(Fighter(0), var::x) < 70; });
    drassel::KeyUp(kP0.right);
    if (!close) return 13;
    drassel::Frames(30);
    const bool p1Right = Num(Fighter(1), var::x) > Num(Fighter(0), var::x);
    Tap(p1Right ? kP0.right : kP0.left, 10);
    Tap(p1Right ? kP1.left : kP1.right, 20);
    log << "close\n" << Snapshot();
    for (int k = 0; k < 6; ++k) {
        Tap(kP0.attack, 14);
        Tap(kP1.attack, 14);
    }
    if (Num(Fighter(0), var::dmg) <= 0 || Num(Fighter(1), var::dmg) <= 0) return 14;
    log << "fought\n" << Snapshot();
    // Player 1 runs right over the hill, pushes the block and falls.
    for (int life = 0; life < 3; ++life) {
        if (!drassel::FramesUntil(400, [] { return In(Fighter(1), var::Idle); })) return 20 + life;
        drassel::KeyDown(kP1.right);
        const bool out = drassel::FramesUntil(600, [] { return In(Fighter(1), var::KO); });
        drassel::KeyUp(kP1.right);
        log << "knocked out " << life << "\n" << Snapshot();
        if (!out) return 30 + life;
    }
    return 0;
}

// Runs frames until the controller leaves the level, checking the slow-down:
// decided, then one step less per begin step down to 3, then the room change.
int Finish(std::ofstream& log, std::string* decided) {
    CInstance* game = drassel::FindInstance(obj::obj_game);
    if (game == nullptr) return 40;
    bool fullSpeed = true;  // 60 steps a second while the battle runs
    if (!drassel::FramesUntil(6000, [&] {
            if (Num(game, var::gameEnd) == 1) return true;
            fullSpeed = fullSpeed && RoomSpeed() == 60;
            return false;
        }))
        return 41;
    if (!fullSpeed) return 44;
    *decided = Snapshot();
    log << "decided\n" << *decided;
    std::vector<double> speeds;
    while (drassel::RoomIndex() == rm::rm_blank && drassel::FindInstance(obj::obj_game) == game && speeds.size() < 200) {
        speeds.push_back(RoomSpeed());
        drassel::Frames(1);
    }
    log << "speeds";
    for (double s : speeds) log << " " << s;
    log << "\n";
    // The deciding begin step made 59; 56 more make 3; the next one leaves.
    if (speeds.size() != 57) return 42;
    for (size_t n = 0; n < speeds.size(); ++n)
        if (speeds[n] != 59 - static_cast<double>(n)) return 43;
    return 0;
}

struct Outputs {
    std::string folder;
    std::string recording() const { return folder + "/battle.rec"; }
    std::string file(const std::string& name) const { return folder + "/" + name; }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

Outputs& Folder() {
    static Outputs run{std::filesystem::temp_directory_path() / ("drassel_battle_" + std::to_string(::getpid()))};
    std::filesystem::create_directories(run.folder);
    return run;
}

// One run of the battle in a child process: recorded with the keys pressed,
// or played back from the recording. Writes the state at the decision and
// at the end to <name>.txt; the exit code says where it failed.
int Battle(const std::string& name, bool record, const Value& cartType) {
    const Outputs& run = Folder();
    return drassel::RunInChild([&] {
        const std::vector<std::string> args = {record ? "-record" : "-playback", run.recording()};
        if (!drassel::Boot({.arguments = args, .saveFiles = {{"controls.ini", kControls}}}))
            return drassel::child_exit::kBootFailed;
        std::ofstream log(run.file(name + ".log"));
        if (!EnterBattle(cartType)) return 4;
        if (!drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_blank; })) return 5;
        if (drassel::InstanceCount(obj::obj_game) != 1) return 6;
        if (record) {
            if (const int failed = Fight(log)) return failed;
        }
        std::string decided;
        if (const int failed = Finish(log, &decided)) return failed;
        // After the room change: the room entered and its first frame.
        drassel::Frames(2);
        std::ofstream(run.file(name + ".txt")) << decided << "after\n" << Snapshot() << "speed " << RoomSpeed()
                                               << "\ncontrollers " << drassel::InstanceCount(obj::obj_game)
                                               << "\nerror " << drassel::LastError() << "\n";
        return drassel::Running() ? drassel::child_exit::kPassed : drassel::child_exit::kGameEnded;
    });
}

// The line of text that starts with head ("" when none).
std::string Line(const std::string& text, const std::string& head) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) return line;
    return "";
}

}  // namespace

// The recorded battle: player 1 loses its three stocks, player 0 keeps its
// own; a "BATTLE" cartridge goes back to the stage selection. Played back,
// it ends the same; with another cartridge type the level starts again.
TEST(BattleFlow, ABattleIsFoughtToTheLastStockAndLeavesTheLevel) {
    const Outputs& run = Folder();
    ASSERT_EQ(Battle("recorded", true, "BATTLE"), 0) << run.read("recorded.log");
    const std::string recorded = run.read("recorded.txt");
    ASSERT_EQ(Battle("played", false, "BATTLE"), 0) << run.read("played.log");
    EXPECT_EQ(run.read("played.txt"), recorded);
    ASSERT_EQ(Battle("restarted", false, "ADVENTURE"), 0) << run.read("restarted.log");
    const std::string restarted = run.read("restarted.txt");

    // The decision: player 1 out of lives, player 0 not.
    const std::string decided = recorded.substr(0, recorded.find("after\n"));
    EXPECT_NE(Line(decided, "fighter 0 ").find(" stock 3 "), std::string::npos) << decided;
    EXPECT_NE(Line(decided, "fighter 1 ").find(" stock 0 "), std::string::npos) << decided;
    EXPECT_EQ(restarted.substr(0, restarted.find("after\n")), decided) << "the same battle until its end";

    const std::string after = recorded.substr(recorded.find("after\n"));
    char room[32];
    std::snprintf(room, sizeof room, "room %d\n", rm::rm_stageSelectTest);
    EXPECT_EQ(after.rfind(std::string("after\n") + room, 0), 0u) << after;
    EXPECT_NE(after.find("error \n"), std::string::npos) << after;

    // Restarted: the play room again with a new controller, the speed of the
    // room's definition, and the level loaded afresh.
    const std::string again = restarted.substr(restarted.find("after\n"));
    std::snprintf(room, sizeof room, "room %d\n", rm::rm_blank);
    EXPECT_EQ(again.rfind(std::string("after\n") + room, 0), 0u) << again;
    EXPECT_NE(again.find("speed 60\n"), std::string::npos) << again;
    EXPECT_NE(again.find("controllers 1\n"), std::string::npos) << again;
    EXPECT_NE(again.find("error \n"), std::string::npos) << again;
    if (!HasFailure()) std::filesystem::remove_all(run.folder);
}

// The players' panels in the battle, under both rules: each panel is drawn in
// its player's colours, and nothing of the panel art's source colours shows
// (the overlay drawn over the bars is drawn without the palette).
TEST(BattleFlow, ThePanelsShowThePlayersColoursUnderBothRules) {
    const int code = drassel::RunInChild([] {
        if (!drassel::Boot({.saveFiles = {{"controls.ini", kControls}}}))
            return drassel::child_exit::kBootFailed;
        if (!EnterBattle("BATTLE")) return 4;
        if (!drassel::FramesUntil(300, [] { return In(Fighter(0), var::Idle) && In(Fighter(1), var::Idle); })) return 5;
        // The source colours of the panel art, which the palette replaces.
        const uint8_t sources[][3] = {{40, 0, 40}, {80, 0, 80}, {120, 0, 120}, {160, 0, 160}, {200, 0, 200}, {240, 0, 240}};
        for (const double rule : {1.0, 0.0, 2.0}) {
            {
                InGame g;
                kit::global[var::deathMode] = rule;
            }
            drassel::FramesToRead(1);
            const drassel::Frame frame = drassel::ReadFrame();
            if (frame.width == 0) return 6;
            int unswapped = 0;
            for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
                for (const auto& c : sources)
                    if (frame.rgba[i] == c[0] && frame.rgba[i + 1] == c[1] && frame.rgba[i + 2] == c[2]) ++unswapped;
            if (unswapped > 0) {
                std::printf("rule %g: %d pixels of the panel's source colours\n", rule, unswapped);
                drassel::WritePng(frame, drassel::SaveArea() + "panels.png");
                return 10 + static_cast<int>(rule);
            }
        }
        return drassel::LastError().empty() ? 0 : 7;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace test_battle_flow
