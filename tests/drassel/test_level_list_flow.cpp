// A cartridge played from the level list: two small levels written with the
// game's save_level into the cartridge's levels folder, level 1 chosen on the
// keyboard in the list, walked to its goal, on to level 2 and its goal, and
// back to the list. Recorded, then played back: the same run twice.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "child_flow.h"
#include "instance_access.h"
#include "runtime/core/random.h"

namespace test_level_list_flow {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

using InGame = drassel::InSetup;

using drassel::ReadText;

// The floor block starts at this y and is scaled 80 high, so it ends at 480, the map height; the
// goal stands 32 above it.
constexpr double kFloor = 400;
// Relative to the save area: the game's own calls take it as it is, while the filesystem call
// needs SaveArea() in front. It ends in a slash, so names are appended directly.
const std::string kCart = "carts/-1_WALK/";

// A floor, the spawn point at x 96 and a goal at x `goal`, saved to `path`.
void WriteLevel(const std::string& path, double goal) {
    InGame g;
    const Value editor = bi::instance_create(0, 0, obj::obj_editor);
    // Inside this loop kit::self is the editor, so the border and map sizes land on it, while the
    // placed objects are written through kit::of.
    for ([[maybe_unused]] CInstance* e : kit::with(editor)) {
        kit::self[var::borderSize] = 96;
        game::new_level();
        game::initialize_editor();
        kit::self[var::mapWidth] = 640;
        kit::self[var::mapHeight] = 480;
        const Value floor = bi::instance_create(0, kFloor, obj::obj_block);
        kit::of(floor)[var::editorID] = 0;
        kit::of(floor)[var::image_xscale] = 640;
        kit::of(floor)[var::image_yscale] = 80;
        const Value spawn = bi::instance_create(96, kFloor, obj::obj_spawn);
        kit::of(spawn)[var::editorID] = 0;
        kit::of(spawn)[var::spawn] = 0;
        const Value end = bi::instance_create(goal, kFloor - 32, obj::obj_goal);
        kit::of(end)[var::editorID] = 0;
        game::save_level(path);
        // Clears the level just saved, so the next call does not start with this one's floor,
        // spawn point and goal.
        game::new_level();
        bi::instance_destroy(obj::obj_parentGame);
    }
    bi::instance_destroy(editor);
}

// Needs a booted game. WriteLevel opens and closes its own setup scope, so this function opens one
// only after both levels are written.
void MakeCartridge() {
    fs::create_directories(drassel::SaveArea() + kCart + "levels");
    WriteLevel(kCart + "levels/First.dlv", 300);
    WriteLevel(kCart + "levels/Second.dlv", 360);
    InGame g;
    game::safe_ini_open(Value(kCart + "cart.de"), game::CartKey());
    // Slots count from 0: level0 is the row "LEVEL 1", and currentLevel is 0 while it is played.
    game::safe_ini_write_real("level", "levelcount", 2);
    game::safe_ini_write_string("level", "level0", "First.dlv");
    game::safe_ini_write_string("level", "level1", "Second.dlv");
    game::safe_ini_close();
}

// Collects failures as text instead of stopping, and counts the steps taken so that Mark can tell
// when something happened. Steps have to go through these methods, or the count falls behind.
struct Run {
    std::string faults;
    std::ostringstream record;
    int frames = 0;
    bool Check(bool ok, const std::string& what) {
        if (!ok) faults += what + "\n";
        return ok;
    }
    // Tests before each step, so a condition that already holds costs no frame, and once more
    // after the last. With a condition that is never true it simply runs `limit` counted steps.
    template <class F>
    bool Until(int limit, F&& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            drassel::Frames(1);
            ++frames;
        }
        return done();
    }
    void Tap(SDL_Scancode key) {
        drassel::KeyTap(key);
        // The key tap counts as two steps and the one after it as a third, so a Tap adds 3 to
        // `frames`.
        frames += 2;
        drassel::Frames(1);
        ++frames;
    }
    template <class F>
    bool Hold(SDL_Scancode key, int limit, F&& done) {
        drassel::KeyDown(key);
        const bool ok = Until(limit, done);
        // Released on a timeout too, so the key does not stay down for the steps that follow.
        drassel::KeyUp(key);
        return ok;
    }
};

CInstance* Menu() { return drassel::FindInstance(obj::obj_menu); }
CInstance* Human() { return drassel::FindInstance(obj::obj_hmnPlayer); }
// Gives -1 while there is no game instance, as can happen between two levels.
double GameId() {
    CInstance* g = drassel::FindInstance(obj::obj_game);
    return g != nullptr ? Id(g) : -1;
}
std::string Str(const Value& v) {
    InGame g;
    return bi::string(v).text();
}
// Adds one line to the record; the position is left out where no player exists, as in the level
// list.
void Mark(Run& run, const std::string& what) {
    run.record << what << " @" << run.frames << " room=" << drassel::RoomIndex()
               << " level=" << Str(kit::global[var::currentLevel]);
    if (Human() != nullptr) run.record << " x=" << Num(Human(), var::x) << " y=" << Num(Human(), var::y);
    run.record << "\n";
}

// Returns early where later steps would rely on a menu, room or player that never came; other
// failures are noted and the run goes on.
void Play(Run& run) {
    if (!run.Check(run.Until(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }), "no main menu")) return;
    MakeCartridge();
    {
        InGame g;
        kit::global[var::activeCartPath] = kCart;
        bi::room_goto(rm::rm_advMenu);
    }
    if (!run.Check(run.Until(10, [] { return Menu() != nullptr; }), "no level list")) return;
    run.Until(40, [] { return false; });
    run.Tap(SDL_SCANCODE_E);  // START GAME
    if (!run.Check(run.Until(60, [] { return Num(Menu(), var::currentMenu) == 1 && Num(Menu(), var::menuPos1) == 0; }),
                   "no level rows"))
        return;
    run.Tap(SDL_SCANCODE_E);  // LEVEL 1
    if (!run.Check(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_blank; }), "no play room")) return;
    // Fixed before the level starts, so that both runs draw the same random numbers from here on.
    Random_SetSeed(20261214);
    if (!run.Check(run.Until(300, [] { return Human() != nullptr; }), "level 1 never started: " + drassel::Log())) return;
    {
        InGame g;
        // The list joins folder and level name with a backslash, though the cartridge path itself
        // uses slashes.
        run.Check(kit::global[var::activeCartLevelPath].get() == Value(kCart + "levels\\First.dlv") &&
                      kit::global[var::currentLevel].get() == Value(0),
                  "level 1's path: " + Str(kit::global[var::activeCartLevelPath]));
    }
    Mark(run, "level 1");

    // Right to the goal: the same room again with the second level.
    const double firstGame = GameId();
    // Both levels play in rm_blank, so the room index cannot show the change; a new obj_game id
    // does. Excluding -1 waits out the gap between the old instance and the new. A timeout shows
    // in the check below, where currentLevel would still be 0.
    run.Hold(SDL_SCANCODE_D, 400, [&] { return GameId() != firstGame && GameId() != -1; });
    {
        InGame g;
        run.Check(drassel::RoomIndex() == rm::rm_blank && kit::global[var::currentLevel].get() == Value(1) &&
                      kit::global[var::activeCartLevelPath].get() == Value(kCart + "levels\\Second.dlv"),
                  "level 2 after level 1's goal: " + Str(kit::global[var::activeCartLevelPath]));
    }
    if (!run.Check(run.Until(120, [] { return Human() != nullptr; }), "level 2 never started")) return;
    run.Until(30, [] { return false; });
    Mark(run, "level 2");

    // Right to the last goal: back to the level list, which reads the
    // cartridge again and rests on its first list.
    run.Hold(SDL_SCANCODE_D, 400, [] { return drassel::RoomIndex() == rm::rm_advMenu; });
    if (!run.Check(drassel::RoomIndex() == rm::rm_advMenu && Menu() != nullptr,
                   "not back at the level list: room " + std::to_string(drassel::RoomIndex())))
        return;
    run.Until(40, [] { return false; });
    run.Check(Num(Menu(), var::currentMenu) == 0 && Num(Menu(), var::menuPos1) == 0, "the list rests on its first list");
    // Each row takes four cells and level 1 sits in row 5, so level 2 is at 4 * 4 = 16 and the
    // unused third slot at 3 * 4 = 12.
    run.Check(kit::Inst(Menu())[var::menu](1, 4 * 4).get() == Value("LEVEL 2") &&
                  kit::Inst(Menu())[var::menu](1, 3 * 4).get() == Value(""),
              "the list shows the cartridge's two levels");
    run.Check(drassel::InstanceCount(obj::obj_game) == 0 && drassel::InstanceCount(obj::obj_hmnPlayer) == 0,
              "the played level is gone");
    Mark(run, "level list");
    run.Check(drassel::LastError() == "", "an error was reported: " + drassel::LastError());
}

}  // namespace

TEST(LevelListFlow, ALevelChosenInTheListIsPlayedOnToTheNextAndBackToTheListTheSameWayTwice) {
    drassel::child::RecordedAndPlayedBack<test_level_list_flow::Run>("list", drassel::child::StageControlsBoot(), Play);
}

}  // namespace test_level_list_flow
