// An adventure cartridge played end to end: two levels written with the
// game's own save_level, packed into a cartridge with save_cart, started as
// the cartridge start and the level list would, and played by a human on the
// keyboard through rm_blank: a button opens a door, a broken wall opens a
// gate through a hub, a vanishing wall goes, a pick-up and a healing field
// heal, a spawner drops an item, the goal leads to the second level, a fall
// and a knock-out each restart that level, and its goal ends the cartridge
// at the adventure menu. The run is recorded and played back: the same run
// twice ends in the same state.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "cart_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "child_flow.h"
#include "instance_access.h"
#include "runtime/core/random.h"
#include "tools/carts/cart_content.h"

namespace test_adventure_flow {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

using InGame = drassel::InSetup;

using drassel::ReadText;

// ---- the levels, placed on an editor and written with save_level ----

using Builder = cartcontent::LevelBuilder;

}  // namespace

namespace {

constexpr double kFloor = 400;

// Level 1, left to right: the spawn point, a health pick-up, a healing
// field, an item spawner, a button at a locked door, a breakable wall, a
// gate that the wall's break sends up through a hub, a vanishing wall, the
// goal.
void BuildLevelOne(Builder& b) {
    b.Size(960, 480);
    b.Place(obj::obj_block, 0, kFloor, 960, 80);
    const Value spawn = b.Place(obj::obj_spawn, 96, kFloor);
    kit::of(spawn)[var::spawn] = 0;
    b.Place(obj::obj_hpUp0, 170, kFloor - 8);
    b.Place(obj::obj_healingField, 236, kFloor - 8, 8, 8);
    const Value items = b.Place(obj::obj_spawnItem, 300, kFloor);
    kit::of(items)[var::item] = 1;
    kit::of(items)[var::initialSpawn] = 0;
    kit::of(items)[var::justOnce] = 1;
    kit::of(items)[var::spawnDelay] = 3600;
    const Value door = b.Place(obj::obj_door, 376, kFloor - 48);
    kit::of(door)[var::unlocked] = 0;
    const Value button = b.Place(obj::obj_triggerButton, 384, kFloor - 24);
    Builder::Row(button, var::triggeredObjects, door, 1);   // UNLOCK
    Builder::Row(button, var::triggeredObjects, items, 0);  // SPAWN ITEM
    const Value wall = b.Place(obj::obj_blockDestroy, 480, kFloor - 64, 16, 64);
    const Value gate = b.Mover(obj::obj_movingBlock, 0, 580, kFloor - 64, 16, 64, {{580, kFloor - 64}, {580, kFloor - 144}});
    const Value hub = b.Place(obj::obj_triggerHub, 520, 200);
    Builder::Row(hub, var::causeObjects, wall, 0, true);      // ON BREAK
    Builder::Row(hub, var::triggeredObjects, gate, 4);    // TO POINT 1
    b.Place(obj::obj_blockVanish, 680, kFloor - 64, 16, 64);
    b.Place(obj::obj_goal, 820, kFloor - 32);
}

// Level 2: a pit at the left end of the floor, the spawn point and the goal.
void BuildLevelTwo(Builder& b) {
    b.Size(800, 480);
    b.Place(obj::obj_block, 64, kFloor, 736, 80);
    const Value spawn = b.Place(obj::obj_spawn, 160, kFloor);
    kit::of(spawn)[var::spawn] = 0;
    b.Place(obj::obj_goal, 600, kFloor - 32);
}

// ---- the run ----

// What one run saw: faults (expectations that did not hold) and a record of
// the state at each milestone, which a second run must repeat exactly.
struct Run {
    std::string faults;
    std::ostringstream record;
    int frames = 0;
    bool Check(bool ok, const std::string& what) {
        if (!ok) faults += what + "\n";
        return ok;
    }
};

CInstance* First(int object) { return drassel::FindInstance(object); }
Value IdOf(int object) {
    CInstance* i = First(object);
    return i != nullptr ? Value(Id(i)) : Value(-4);
}
std::string Str(const Value& v) {
    InGame g;
    return bi::string(v).text();
}

// The human fighter of the current room.
struct Human {
    CInstance* inst = First(obj::obj_hmnPlayer);
    explicit operator bool() const { return inst != nullptr; }
    double x() const { return Num(inst, var::x); }
    double y() const { return Num(inst, var::y); }
    bool in(kit::OwnVar s) const { return Get(inst, var::state) == Get(inst, s); }
    std::string trace() const {
        if (inst == nullptr) return "no human";
        char line[160];
        std::snprintf(line, sizeof line, "x=%g y=%g state=%g vx=%g dmg=%g", x(), y(), Num(inst, var::state),
                      Num(inst, var::vx), Num(inst, var::dmg));
        return line;
    }
};

// Whether the frame just drawn shows terrain under the human: the floor
// below its feet differs from the sky above its head and matches the floor
// farther down.
bool FloorShows() {
    const drassel::Frame f = drassel::ReadFrame();
    InGame g;
    const int vx = kit::global[var::view_xview][0].get().int32(), vy = kit::global[var::view_yview][0].get().int32();
    const int sx = static_cast<int>(Human().x()) - vx;
    auto at = [&](int worldY) {
        const int sy = worldY - vy;
        if (f.width == 0 || sx < 0 || sx >= f.width || sy < 0 || sy >= f.height) return std::string("outside");
        const size_t i = (static_cast<size_t>(sy) * f.width + sx) * 4;
        return std::to_string(f.rgba[i]) + "," + std::to_string(f.rgba[i + 1]) + "," + std::to_string(f.rgba[i + 2]);
    };
    const std::string floor = at(kFloor + 4), deeper = at(kFloor + 16), sky = at(kFloor - 80);
    return floor != "outside" && floor == deeper && floor != sky;
}

class Player {
public:
    explicit Player(Run& run) : run_(run) {}
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            drassel::Frames(1);
            ++run_.frames;
        }
    }
    template <class F>
    bool Until(int limit, F&& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Holds a key until done holds (or the limit runs out), then lets go.
    template <class F>
    bool Hold(SDL_Scancode key, int limit, F&& done) {
        drassel::KeyDown(key);
        const bool ok = Until(limit, done);
        drassel::KeyUp(key);
        return ok;
    }
    void Tap(SDL_Scancode key) {
        drassel::KeyDown(key);
        Frames(1);
        drassel::KeyUp(key);
        Frames(1);
    }
    bool Settle() {
        return Until(120, [] { return Human() && Human().in(var::Idle); });
    }
    // One more frame, drawn with pixels, and whether it shows the floor.
    bool FloorShown() {
        drassel::DrawPixels();
        Frames(1);
        drassel::DrawPixels(false);
        return FloorShows();
    }
    // A line of the record: the milestone, the frame it was reached in, the
    // human and the play counters.
    void Mark(const std::string& what) {
        InGame g;
        run_.record << what << " @" << run_.frames << " room=" << drassel::RoomIndex() << " "
                    << Human().trace() << " frameCount=" << Str(kit::global[var::frameCount])
                    << " level=" << Str(kit::global[var::currentLevel]) << "\n";
    }

private:
    Run& run_;
};

// The two levels, written by the editor's save_level into its temporary
// files, and the cartridge that the assembler saves with them in slots 0
// and 1.
void MakeCartridge() {
    {
        InGame g;
        fs::create_directories(drassel::SaveArea() + "Temp");
        const Value editor = bi::instance_create(0, 0, obj::obj_editor);
        Builder one(editor);
        BuildLevelOne(one);
        one.Save("Temp/Level0.dlv");
        Builder two(editor);
        BuildLevelTwo(two);
        two.Save("Temp/Level1.dlv");
        bi::instance_destroy(editor);
    }
    // The cartridge, saved by the assembler with the two levels in slots 0 and 1.
    {
        InGame g;
        bi::instance_create(0, 0, obj::obj_cartAssembler);
        CInstance* a = First(obj::obj_cartAssembler);
        drassel::carts::FillAdventure(a, "-1_ADVENTURE", "Two Rooms", "", bi::sprite_duplicate(spr::spr_cartDefault));
        kit::Inst s(a);
        for (int i = 0; i < 2; ++i) {
            s[var::levels][i] = "Temp/Level" + std::to_string(i) + ".dlv";
            s[var::levelChanged][i] = 1;
        }
        game::save_cart();
        bi::instance_destroy(Id(a));
        kit::global[var::cartEdit] = 0;
    }
}

// The carousel's start of the cartridge, then the level list's start of
// level 1 (the six names of the cartridge file, the first level's path, the
// play globals, the wipe to rm_blank), up to the human's appearance.
bool StartCartridge(Run& run, Player& play) {
    {
        InGame g;
        bi::instance_create(0, 0, obj::obj_cartMenu);
    }
    {
        CInstance* menu = First(obj::obj_cartMenu);
        kit::Enter enter(menu, menu);
        kit::Frame frame("test_adventure_flow");
        kit::self[var::packageTotal] = 0;
        kit::self[var::csurf] = -4;
        game::cartridge_load_info();
        const bool started = kit::self[var::pkg](0, 9).get() == Value("ADVENTURE") && game::cartridge_start(0, 0, 0) == 1;
        if (!run.Check(started, "the cartridge did not start: " + drassel::Log())) return false;
        bi::instance_destroy();
    }
    {
        InGame g;
        game::safe_ini_open(kit::global[var::activeCartPath] + "/cart.de", game::CartKey());
        Value stage;
        for (int i = 5; i >= 0; --i)
            stage.set(i, game::safe_ini_read_string("level", "level" + std::to_string(i), ""));
        game::safe_ini_close();
        run.Check(stage[0] == Value("Level0.dlv") && stage[1] == Value("Level1.dlv") &&
                      stage[2] == Value(""),
                  "the cartridge's level list: " + Str(stage));
        kit::global[var::gameMode] = 0;
        kit::global[var::deathMode] = 0;
        kit::global[var::currentLevel] = 0;
        kit::global[var::activeCartLevels] = stage;
        kit::global[var::activeCartLevelPath] = kit::global[var::activeCartPath] + "levels\\" + stage[0];
        game::transition_create(rm::rm_blank);
    }
    // The same random numbers from the play room's first step on (the menu
    // behind the wipe draws some when its music has loaded, which takes the
    // time it takes).
    if (!run.Check(play.Until(600, [] { return drassel::RoomIndex() == rm::rm_blank; }), "no play room"))
        return false;
    Random_SetSeed(20261214);
    return run.Check(play.Until(600, [] { return drassel::RoomIndex() == rm::rm_blank && Human(); }),
                     "level 1 never started: " + drassel::Log());
}

// Level 1 played from its start to its goal.
bool PlayLevelOne(Run& run, Player& play) {
    {
        InGame g;
        const Value path = kit::global[var::activeCartPath] + "levels\\Level0.dlv";
        run.Check(kit::global[var::activeCartLevelPath].get() == path, "level 1's path");
        run.Check(drassel::InstanceCount(obj::obj_game) == 1 && drassel::InstanceCount(obj::obj_camera) == 1 &&
                      drassel::InstanceCount(obj::obj_hmnPlayer) == 1,
                  "one controller, one camera, one human");
        run.Check(Num(Human().inst, var::stock) == 1 && Num(Human().inst, var::player) == 0,
                  "the human of player 1 with one life");
        run.Check(bi::instance_number(obj::obj_item) == 0 && bi::instance_number(obj::obj_parentPowerup) == 2,
                  "the spawner waits for its button: only the pick-up and the field lie there");
        // Every placed object came back from the file, once.
        const std::pair<int, int> placed[] = {
            {obj::obj_block, 1},       {obj::obj_spawn, 1},        {obj::obj_hpUp0, 1},
            {obj::obj_healingField, 1}, {obj::obj_spawnItem, 1},   {obj::obj_door, 1},
            {obj::obj_triggerButton, 1}, {obj::obj_blockDestroy, 1}, {obj::obj_movingBlock, 1},
            {obj::obj_movingPoint, 2}, {obj::obj_triggerHub, 1},   {obj::obj_blockVanish, 1},
            {obj::obj_goal, 1}};
        for (const auto& [object, count] : placed)
            run.Check(drassel::InstanceCount(object) == count,
                      "placed " + bi::object_get_name(object).text() + ": " + std::to_string(drassel::InstanceCount(object)));
    }
    if (!run.Check(play.Settle(), "the human never stood: " + Human().trace())) return false;
    run.Check(play.FloorShown(), "level 1's floor is drawn");
    run.Check(drassel::InstanceCount(obj::obj_transition) == 0, "the wipe is over");
    play.Mark("level 1 standing");

    // Right, over the pick-up and through the healing field, up to the
    // locked door: the tokens heal, the door holds.
    const Value door = IdOf(obj::obj_door);
    const double doorBar = Num(Of(door), var::x) + 14;
    int mostTokens = 0;
    play.Hold(SDL_SCANCODE_D, 150, [&] {
        mostTokens = std::max(mostTokens, drassel::InstanceCount(obj::obj_guiCollect0));
        return Human().in(var::Push);
    });
    run.Check(Human().in(var::Push) && Human().x() < doorBar, "the locked door stops the human: " + Human().trace());
    run.Check(drassel::InstanceCount(obj::obj_hpUp0) == 0, "the pick-up was collected");
    run.Check(drassel::InstanceCount(obj::obj_healingField) == 1, "the healing field stays");
    run.Check(mostTokens > 5, "the pick-up and the field released heal tokens: " + std::to_string(mostTokens));
    play.Until(120, [] { return drassel::InstanceCount(obj::obj_guiCollect0) == 0; });
    run.Check(drassel::InstanceCount(obj::obj_guiCollect0) == 0, "every token arrived");
    run.Check(Num(Human().inst, var::dmg) < 0, "the tokens healed: " + Human().trace());
    play.Mark("at the door");

    // The grab key presses the button at the door: the door opens and
    // the spawner drops one thing.
    if (!run.Check(play.Settle(), "the human never stood at the door: " + Human().trace())) return false;
    const Value button = IdOf(obj::obj_triggerButton);
    play.Tap(SDL_SCANCODE_SEMICOLON);
    play.Until(30, [&] { return Num(Of(button), var::triggered) == 1; });
    run.Check(Num(Of(button), var::triggered) == 1 && Num(Of(button), var::image_index) == 1, "the button is down");
    play.Frames(1);
    run.Check(Num(Of(door), var::unlocked) == 1 && Get(Of(door), var::mask_index) == Value(spr::spr_blank),
              "the door is open");
    {
        InGame g;
        const Value dropped = bi::instance_number(obj::obj_item) + bi::instance_number(obj::obj_parentPowerup) - 1;
        run.Check(dropped == 1, "the spawner dropped one thing: " + Str(dropped));
        for (CInstance* i : kit::with(obj::obj_parentGame)) {
            const Value o = kit::self[var::object_index];
            if (truthy(bi::object_is_ancestor(o, obj::obj_item)) ||
                (truthy(bi::object_is_ancestor(o, obj::obj_parentPowerup)) && o != obj::obj_healingField))
                run.record << "dropped " << bi::object_get_name(o).text() << " at " << i->x << "\n";
        }
    }
    play.Mark("button pressed");

    // Through the door to the breakable wall; attacks break it, the hub
    // sends the gate up to its second point, where it stops.
    const Value wall = IdOf(obj::obj_blockDestroy);
    const Value gate = IdOf(obj::obj_movingBlock);
    const Value hub = IdOf(obj::obj_triggerHub);
    const double wallX = Num(Of(wall), var::x);
    double doorPicture = 0;
    play.Hold(SDL_SCANCODE_D, 150, [&] {
        doorPicture = std::max(doorPicture, Num(Of(door), var::image_index));
        return Human().x() > doorBar && Human().in(var::Push);
    });
    run.Check(doorPicture == 2, "the door opened away from the human coming from the left");
    run.Check(Human().in(var::Push) && Human().x() < wallX, "the wall stops the human: " + Human().trace());
    run.Check(Num(Of(gate), var::y) == kFloor - 64 && Num(Of(gate), var::wait) == 1, "the gate waits at its start");
    int attacks = 0;
    while (attacks < 12 && Of(wall) != nullptr && !Of(wall)->marked) {
        play.Settle();
        play.Tap(SDL_SCANCODE_J);
        ++attacks;
        play.Frames(20);
    }
    run.Check(Of(wall) == nullptr || Of(wall)->marked, "the wall broke");
    run.Check(Num(Of(hub), var::triggered) == 1, "the hub fired");
    run.record << "wall broken by attack " << attacks << "\n";
    play.Until(200, [&] { return Num(Of(gate), var::y) == kFloor - 144; });
    play.Frames(10);
    run.Check(Num(Of(gate), var::y) == kFloor - 144 && Num(Of(gate), var::wait) == 1,
              "the gate stopped at its second point: y=" + Str(Get(Of(gate), var::y)));
    play.Mark("gate open");
    {
        InGame g;
        for (CInstance* i : kit::with(obj::obj_parentGame)) {
            const Value o = kit::self[var::object_index];
            if (truthy(bi::object_is_ancestor(o, obj::obj_item)) ||
                (truthy(bi::object_is_ancestor(o, obj::obj_parentPowerup)) && o != obj::obj_healingField))
                run.record << "lying " << bi::object_get_name(o).text() << " at " << i->x << "," << i->y << "\n";
        }
    }

    // Under the gate to the vanishing wall; pushing against it makes it go.
    const Value vanish = IdOf(obj::obj_blockVanish);
    const double vanishX = Num(Of(vanish), var::x);
    play.Hold(SDL_SCANCODE_D, 600, [&] { return Human().x() > vanishX; });
    run.Check(Num(Of(vanish), var::vanished) == 1 && Get(Of(vanish), var::mask_index) == Value(spr::spr_blank),
              "the vanishing wall went");
    run.Check(Human().x() > vanishX, "the human passed the vanishing wall: " + Human().trace());
    play.Mark("past the vanishing wall");

    // On to the goal: the next level of the cartridge.
    const int levelOneGame = First(obj::obj_game)->id;
    play.Hold(SDL_SCANCODE_D, 200, [&] { CInstance* g = First(obj::obj_game); return g != nullptr && g->id != levelOneGame; });
    return true;
}

// Level 2: a fall and a knock-out each start it again; its goal, the
// cartridge's last, leads to the adventure menu.
void PlayLevelTwo(Run& run, Player& play) {
    {
        InGame g;
        run.Check(drassel::RoomIndex() == rm::rm_blank, "still the play room");
        run.Check(kit::global[var::currentLevel].get() == Value(1), "the second level of the cartridge");
        run.Check(kit::global[var::activeCartLevelPath].get() == kit::global[var::activeCartPath] + "levels\\Level1.dlv",
                  "level 2's path: " + Str(kit::global[var::activeCartLevelPath]));
        run.Check(drassel::InstanceCount(obj::obj_door) == 0 && drassel::InstanceCount(obj::obj_goal) == 1,
                  "level 2's objects");
    }
    if (!run.Check(play.Until(60, [] { return static_cast<bool>(Human()); }) && play.Settle(),
                   "no human in level 2"))
        return;
    run.Check(play.FloorShown(), "level 2's floor is drawn");
    play.Mark("level 2 standing");

    // Left into the pit: below the level the human is out for good (its
    // one life gone), and in that same step the controller starts the level
    // again from its file.
    const int fallGame = First(obj::obj_game)->id;
    double lowest = 0;
    drassel::ClearLog();
    play.Hold(SDL_SCANCODE_A, 200, [&] {
        CInstance* g = First(obj::obj_game);
        if (g != nullptr && g->id != fallGame) return true;
        if (Human()) lowest = std::max(lowest, Human().y());
        return false;
    });
    run.Check(lowest > 480, "the human fell below the floor: lowest y " + std::to_string(lowest));
    run.Check(drassel::Log().find("start death animation") != std::string::npos &&
                  drassel::Log().find("respawnTimer: -1") != std::string::npos,
              "the human was knocked out for good: " + drassel::Log());
    {
        InGame g;
        run.Check(First(obj::obj_game) != nullptr && First(obj::obj_game)->id != fallGame, "the level restarted");
        run.Check(kit::global[var::currentLevel].get() == Value(1) &&
                      kit::global[var::activeCartLevelPath].get() == kit::global[var::activeCartPath] + "levels\\Level1.dlv",
                  "the same level again");
        run.Check(drassel::InstanceCount(obj::obj_goal) == 1 && drassel::InstanceCount(obj::obj_hmnPlayer) <= 1,
                  "level 2 loaded once");
        run.Check(kit::global[var::room_speed].get() == Value(60), "the room runs at full speed");
    }
    if (!run.Check(play.Until(60, [] { return static_cast<bool>(Human()); }) && play.Settle(),
                   "no human after the restart"))
        return;
    run.Check(Human().x() == 160 && Human().y() == kFloor && Num(Human().inst, var::stock) == 1,
              "back at the spawn point with a life: " + Human().trace());
    play.Mark("level 2 again");

    // Damage past its hit points knocks the human out where it stands: its
    // death plays out, and then the level starts again.
    {
        const int hurtGame = First(obj::obj_game)->id;
        Set(Human().inst, var::dmg, Num(Human().inst, var::hpMax) + 50);
        bool knockedOut = false;
        int steps = 0;
        play.Until(300, [&] {
            CInstance* g = First(obj::obj_game);
            if (g != nullptr && g->id != hurtGame) return true;
            if (Human() && Human().in(var::KO)) {
                knockedOut = true;
                ++steps;
            }
            return false;
        });
        run.Check(knockedOut && steps > 5, "the death played out before the restart: " + std::to_string(steps));
        run.Check(First(obj::obj_game) != nullptr && First(obj::obj_game)->id != hurtGame, "the level restarted again");
        run.record << "knocked out for " << steps << " steps\n";
    }
    if (!run.Check(play.Until(60, [] { return static_cast<bool>(Human()); }) && play.Settle(),
                   "no human after the second restart"))
        return;
    {
        InGame g;
        run.Check(kit::global[var::currentLevel].get() == Value(1) && Num(Human().inst, var::dmg) == 0,
                  "level 2 once more, unhurt: " + Human().trace());
    }
    play.Mark("level 2 a third time");

    // Right to the last goal: the cartridge ends at the adventure menu.
    play.Hold(SDL_SCANCODE_D, 300, [] { return drassel::RoomIndex() != rm::rm_blank; });
    {
        InGame g;
        run.Check(drassel::RoomIndex() == rm::rm_advMenu, "the adventure menu: room " + std::to_string(drassel::RoomIndex()));
        run.Check(kit::global[var::currentLevel].get() == Value(2), "past the last level");
        run.Check(drassel::InstanceCount(obj::obj_game) == 0 && drassel::InstanceCount(obj::obj_hmnPlayer) == 0,
                  "the played level is gone");
    }
    play.Mark("adventure menu");
    run.Check(drassel::LastError() == "", "an error was reported: " + drassel::LastError());
    InGame g;
    run.record << "next random " << Str(bi::irandom(1000000)) << "\n";
}

void PlayAdventure(Run& run) {
    Player play(run);
    if (!run.Check(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }), "no main menu"))
        return;
    MakeCartridge();
    if (StartCartridge(run, play) && PlayLevelOne(run, play)) PlayLevelTwo(run, play);
}

}  // namespace

// The run is recorded, then played back from its recording: both reach the
// adventure menu without a fault, through the same states at the same frames.
TEST(AdventureFlow, ACartridgeIsPlayedThroughBothLevelsToTheAdventureMenuTheSameWayTwice) {
    drassel::child::RecordedAndPlayedBack<test_adventure_flow::Run>("adv", drassel::child::StageControlsBoot(), PlayAdventure);
}

}  // namespace test_adventure_flow
