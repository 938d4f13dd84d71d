// Enemies played from level files written with the game's own save_level on
// an obj_editor and loaded in play form through rm_blank: custom variants of
// two teams fight with no human until a team is gone, the same way twice; a
// human on the keyboard knocks out the boss, whose panel shows; enemies of
// every kind take turns starting attacks, and a spawner's defeated custom
// wave fires a chain that unlocks the door to the goal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "runtime/core/random.h"

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/level/level_file.h"
#include "child_flow.h"
#include "instance_access.h"
#include "runtime/core/random.h"

namespace test_enemy_flows {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

using InGame = drassel::InSetup;

using drassel::ReadText;

constexpr double kFloor = 288;
// Columns of an enemy variant row: hpMax, vxMax and team.
constexpr int kHpMaxColumn = 20, kVxMaxColumn = 4, kTeamColumn = 86;

// One variant of obj_enePunch0: the defaults with its own team, hit points
// and speed.
struct Variant {
    double number, team, hpMax, vxMax;
};
const Variant kVariants[2] = {{0, 1, 30, 2.5}, {1, 2, 36, 2.75}};

// A level built on a new editor (room size w x h) by `place`, then saved to
// `path` and the editor and its objects removed again.
template <class F>
void WriteEditedLevel(const std::string& path, double w, double h, F&& place) {
    InGame g;
    const Value editor = bi::instance_create(0, 0, obj::obj_editor);
    for ([[maybe_unused]] CInstance* e : kit::with(editor)) {
        kit::self[var::borderSize] = 96;
        game::new_level();
        game::initialize_editor();
        kit::self[var::mapWidth] = w;
        kit::self[var::mapHeight] = h;
        place();
        game::save_level(path);
        game::new_level();
        bi::instance_destroy(obj::obj_parentGame);
    }
    bi::instance_destroy(editor);
}

// A floor and four punching enemies, two of each variant, facing each other.
void WriteTwoTeams(const std::string& path) {
    WriteEditedLevel(path, 640, 360, [&] {
    int category = 0, part = 0;
    game::catalogue_cell(obj::obj_enePunch0, &category, &part);
    const Value count = game::default_stats(obj::obj_enePunch0, 99);
    for (int r = 0; r < 2; ++r) {
        const Variant& v = kVariants[r];
        kit::self[var::customObjects](r, 0) = category;
        kit::self[var::customObjects](r, 1) = part;
        kit::self[var::customObjects](r, 2) = v.number;
        kit::self[var::customObjects](r, 3) = "Custom Team " + std::to_string(r + 1);
        for (int k = 0; k < count.int32(); ++k)
            kit::self[var::customObjects](r, k + 4) = game::default_stats(obj::obj_enePunch0, k);
        kit::self[var::customObjects](r, kHpMaxColumn) = v.hpMax;
        kit::self[var::customObjects](r, kVxMaxColumn) = v.vxMax;
        kit::self[var::customObjects](r, kTeamColumn) = v.team;
    }
    const Value floor = bi::instance_create(64, kFloor, obj::obj_block);
    kit::of(floor)[var::editorID] = 0;
    kit::of(floor)[var::image_xscale] = 512;
    kit::of(floor)[var::image_yscale] = 72;
    const double xs[4] = {200, 240, 400, 440};
    for (int i = 0; i < 4; ++i) {
        const Value e = bi::instance_create(xs[i], kFloor, obj::obj_enePunch0);
        kit::of(e)[var::editorID] = i;
        kit::of(e)[var::custom] = kVariants[i / 2].number;
        kit::of(e)[var::facing] = i < 2 ? 1 : -1;
    }
    });
}

struct Run {
    std::string faults;
    std::ostringstream record;
    bool Check(bool ok, const std::string& what) {
        if (!ok) faults += what + "\n";
        return ok;
    }
};

std::vector<CInstance*> Enemies() {
    InGame g;
    std::vector<CInstance*> out;
    for (CInstance* i : kit::with(obj::obj_enePunch0)) out.push_back(i);
    return out;
}

// Enemies are taken away after their knock-out: they are followed by id.
// From the main menu into rm_blank, which plays the level written to `path`
// as an adventure level; false (with the reason in the run) when it did not.
bool EnterLevel(Run& run, const char* path, void (*write)(const std::string&)) {
    if (!run.Check(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }), "no main menu"))
        return false;
    {
        InGame g;
        fs::create_directories(drassel::SaveArea() + "Temp");
        write(path);
        kit::global[var::gameMode] = 0;
        kit::global[var::deathMode] = 0;
        kit::global[var::currentLevel] = 0;
        kit::global[var::activeCartLevelPath] = path;
        game::transition_create(rm::rm_blank);
    }
    return run.Check(drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_blank; }), "no play room");
}

bool Standing(double id) {
    CInstance* f = Of(id);
    return f != nullptr && !f->marked && Num(f, var::state) != Num(f, var::KO) && Num(f, var::dmg) < Num(f, var::hpMax);
}

void FightTwoTeams(Run& run) {
    if (!run.Check(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }), "no main menu"))
        return;
    {
        InGame g;
        fs::create_directories(drassel::SaveArea() + "Temp");
        WriteTwoTeams("Temp/Teams.dlv");
        run.Check(drassel::InstanceCount(obj::obj_enePunch0) == 0, "the editor's enemies are gone");
        kit::global[var::gameMode] = 0;
        kit::global[var::deathMode] = 0;
        kit::global[var::currentLevel] = 0;
        kit::global[var::activeCartLevelPath] = "Temp/Teams.dlv";
        game::transition_create(rm::rm_blank);
    }
    if (!run.Check(drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_blank; }), "no play room"))
        return;
    Random_SetSeed(20261214);
    std::vector<double> enemies;
    std::vector<double> teams;
    for (CInstance* e : Enemies()) {
        enemies.push_back(Id(e));
        teams.push_back(Num(e, var::team));
    }
    if (!run.Check(enemies.size() == 4, "four enemies loaded: " + std::to_string(enemies.size()) + " " + drassel::Log()))
        return;
    // Each enemy carries its variant's stats after the load.
    for (CInstance* e : Enemies()) {
        const Variant& v = kVariants[Num(e, var::x) < 320 ? 0 : 1];
        char line[200];
        std::snprintf(line, sizeof line, "enemy at %g: team %g hpMax %g vxMax %g", Num(e, var::x), Num(e, var::team),
                      Num(e, var::hpMax), Num(e, var::vxMax));
        run.Check(Num(e, var::team) == v.team && Num(e, var::hpMax) == v.hpMax && Num(e, var::vxMax) == v.vxMax,
                  std::string("variant stats: ") + line);
    }
    run.Check(drassel::InstanceCount(obj::obj_hmnPlayer) == 0, "no human");
    auto standing = [&](double team) {
        int n = 0;
        for (size_t i = 0; i < enemies.size(); ++i)
            if (teams[i] == team && Standing(enemies[i])) ++n;
        return n;
    };
    int n = 0;
    for (; n < 8000 && standing(1) > 0 && standing(2) > 0 && drassel::Running(); ++n) {
        drassel::Frames(1);
        InGame g;
        bi::audio_stop_sound(snd::snd_slide);
        // The view stays over the fight.
        kit::global[var::view_xview][0] = 0;
        kit::global[var::view_yview][0] = 0;
    }
    run.Check((standing(1) == 0) != (standing(2) == 0), "one team is out after " + std::to_string(n) + " frames");
    run.Check(drassel::RoomIndex() == rm::rm_blank, "still the play room");
    run.Check(drassel::LastError().empty(), "an error was reported: " + drassel::LastError());
    for (size_t i = 0; i < enemies.size(); ++i) {
        CInstance* e = Of(enemies[i]);
        run.Check(e == nullptr || Num(e, var::team) == teams[i], "an enemy changed team");
        char line[200];
        if (e == nullptr)
            std::snprintf(line, sizeof line, "team %g gone\n", teams[i]);
        else
            std::snprintf(line, sizeof line, "team %g x %.4f y %.4f state %g dmg %.4f\n", Num(e, var::team),
                          Num(e, var::x), Num(e, var::y), Num(e, var::state), Num(e, var::dmg));
        run.record << line;
    }
    run.record << "frames " << n << "\n";
}

// ---- the boss ----

// A floor, the human's spawn point and the boss a little to its right.
void WriteBossLevel(const std::string& path) {
    WriteEditedLevel(path, 640, 360, [&] {
    const Value floor = bi::instance_create(64, kFloor, obj::obj_block);
    kit::of(floor)[var::editorID] = 0;
    kit::of(floor)[var::image_xscale] = 512;
    kit::of(floor)[var::image_yscale] = 72;
    const Value spawn = bi::instance_create(200, kFloor, obj::obj_spawn);
    kit::of(spawn)[var::editorID] = 0;
    kit::of(spawn)[var::spawn] = 0;
    const Value boss = bi::instance_create(300, kFloor, obj::obj_eneBoss0);
    kit::of(boss)[var::editorID] = 0;
    kit::of(boss)[var::facing] = -1;
    });
}

// Pixels of the rectangle that differ between two frames.
int Differing(const drassel::Frame& a, const drassel::Frame& b, int x0, int y0, int w, int h) {
    int n = 0;
    if (a.width != b.width || a.height != b.height) return -1;
    for (int y = std::max(0, y0); y < std::min(a.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width, x0 + w); ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
        }
    return n;
}

void FightBoss(Run& run) {
    if (!EnterLevel(run, "Temp/Boss.dlv", WriteBossLevel)) return;
    Random_SetSeed(20261215);
    auto step = [] {
        drassel::Frames(1);
        InGame g;
        bi::audio_stop_sound(snd::snd_slide);
    };
    for (int i = 0; i < 600 && (drassel::FindInstance(obj::obj_hmnPlayer) == nullptr ||
                                drassel::InstanceCount(obj::obj_transition) > 0);
         ++i)
        step();
    CInstance* human = drassel::FindInstance(obj::obj_hmnPlayer);
    CInstance* bossInst = drassel::FindInstance(obj::obj_eneBoss0);
    if (!run.Check(human != nullptr && bossInst != nullptr, "a human and the boss: " + drassel::Log())) return;
    const double boss = Id(bossInst), humanId = Id(human);
    run.Check(Num(bossInst, var::hpMax) == 200, "the boss has 200 hit points");

    // The panel: the boss's panel corner differs from the same frame with
    // the boss hidden.
    for (int i = 0; i < 40; ++i) step();
    const drassel::Frame shown = drassel::ReadFrame();
    double gx = 0, gy = 0;
    {
        CInstance* b = Of(boss);
        if (!run.Check(b != nullptr, "the boss went before its panel was seen")) return;
        gx = Num(b, var::guiX);
        gy = Num(b, var::guiY);
        Set(b, var::visible, 0);
    }
    step();
    const drassel::Frame hidden = drassel::ReadFrame();
    if (Of(boss) != nullptr) Set(Of(boss), var::visible, 1);
    const double sx = shown.width / Value(kit::global[var::view_wport][0].get()).real();
    const double sy = shown.height / Value(kit::global[var::view_hport][0].get()).real();
    const int panel = Differing(shown, hidden, static_cast<int>(gx * sx), static_cast<int>(gy * sy),
                                static_cast<int>(100 * sx), static_cast<int>(30 * sy));
    run.Check(panel > 100, "the boss panel is drawn: " + std::to_string(panel) + " pixels at " + std::to_string(gx) +
                               "," + std::to_string(gy));

    // Close to knocking out: the human walks up to the boss and attacks
    // until a hit takes it over its hit points.
    if (Of(boss) != nullptr) Set(Of(boss), var::dmg, Num(Of(boss), var::hpMax) - 1);
    bool knockedOut = false;
    double dmgAtKO = 0, humanState = 0;
    int frames = 0;
    for (; frames < 3000 && !knockedOut && drassel::Running(); ++frames) {
        CInstance* b = Of(boss);
        CInstance* h = Of(humanId);
        if (b == nullptr) break;
        if (h != nullptr && (Num(b, var::state) == Num(b, var::KO) || Num(b, var::dmg) >= Num(b, var::hpMax))) {
            knockedOut = true;
            dmgAtKO = Num(b, var::dmg);
            humanState = Num(h, var::state);
            break;
        }
        if (h == nullptr) break;
        const bool right = Num(b, var::x) > Num(h, var::x);
        const double gap = std::abs(Num(b, var::x) - Num(h, var::x));
        drassel::KeyUp(SDL_SCANCODE_D);
        drassel::KeyUp(SDL_SCANCODE_A);
        drassel::KeyUp(SDL_SCANCODE_J);
        if (gap > 28)
            drassel::KeyDown(right ? SDL_SCANCODE_D : SDL_SCANCODE_A);
        else if (frames % 8 == 0) {
            if ((Num(h, var::facing) > 0) != right) drassel::KeyDown(right ? SDL_SCANCODE_D : SDL_SCANCODE_A);
            drassel::KeyDown(SDL_SCANCODE_J);
        }
        step();
    }
    drassel::KeyUp(SDL_SCANCODE_D);
    drassel::KeyUp(SDL_SCANCODE_A);
    drassel::KeyUp(SDL_SCANCODE_J);
    run.Check(knockedOut, "the boss was knocked out: " + std::to_string(frames) + " frames, boss " +
                              (Of(boss) ? "here" : "gone") + ", human " + (Of(humanId) ? "here" : "gone"));
    run.Check(dmgAtKO >= 200, "a hit took the boss over its hit points: dmg " + std::to_string(dmgAtKO));
    run.Check(humanState > 100 && humanState < 200, "the human's attack landed it: state " + std::to_string(humanState));
    bool ko = false;
    for (int i = 0; i < 120 && !ko; ++i) {
        CInstance* b = Of(boss);
        ko = b == nullptr || Num(b, var::state) == Num(b, var::KO);
        if (!ko) step();
    }
    run.Check(ko, "the boss went down");
    run.Check(drassel::LastError().empty(), "an error was reported: " + drassel::LastError());
    run.record << "panel pixels " << panel << " at " << gx << "," << gy << "\n";
    run.record << "knocked out after " << frames << " frames with dmg " << dmgAtKO << "\n";
}

// ---- an adventure level with every enemy kind and a spawner's wave ----

const int kKinds[] = {obj::obj_enePunch0, obj::obj_enePunch1,    obj::obj_eneSword,
                      obj::obj_eneShuriken, obj::obj_eneBallShoot0, obj::obj_enePistol};

// Walls at both ends of a floor; the human's spawn point at the left, one
// enemy of each kind, an enemy spawner of a custom wave, a chain that the
// spawner's "all defeated" fires to unlock the door before the goal.
void WriteWaveLevel(const std::string& path) {
    WriteEditedLevel(path, 960, 360, [&] {
    int category = 0, part = 0;
    game::catalogue_cell(obj::obj_enePunch0, &category, &part);
    const Value count = game::default_stats(obj::obj_enePunch0, 99);
    kit::self[var::customObjects](0, 0) = category;
    kit::self[var::customObjects](0, 1) = part;
    kit::self[var::customObjects](0, 2) = 0;
    kit::self[var::customObjects](0, 3) = "Custom Wave";
    for (int k = 0; k < count.int32(); ++k)
        kit::self[var::customObjects](0, k + 4) = game::default_stats(obj::obj_enePunch0, k);
    kit::self[var::customObjects](0, kHpMaxColumn) = 20;
    double id = 0;
    auto place = [&](int object, double x, double y, double w = 0, double h = 0) {
        const Value i = bi::instance_create(x, y, object);
        kit::of(i)[var::editorID] = id++;
        if (w > 0) kit::of(i)[var::image_xscale] = w;
        if (h > 0) kit::of(i)[var::image_yscale] = h;
        return i;
    };
    place(obj::obj_block, 0, kFloor, 960, 72);
    place(obj::obj_block, 0, 0, 32, kFloor);
    place(obj::obj_block, 928, 0, 32, kFloor);
    const Value spawn = place(obj::obj_spawn, 96, kFloor);
    kit::of(spawn)[var::spawn] = 0;
    double x = 180;
    for (int kind : kKinds) {
        const Value en = place(kind, x, kFloor);
        kit::of(en)[var::custom] = -1;
        kit::of(en)[var::facing] = -1;
        x += 40;
    }
    const Value spawner = place(obj::obj_cpuSpawn, 560, kFloor);
    kit::of(spawner)[var::spawning] = 1;
    kit::of(spawner)[var::tSpnMax] = 2;
    kit::of(spawner)[var::aSpnMax] = 2;
    kit::of(spawner)[var::spnSpeed] = 30;
    kit::of(spawner)[var::spawnType] = 5;
    kit::of(spawner)[var::facing] = -1;
    const Value door = place(obj::obj_door, 700, kFloor - 48);
    kit::of(door)[var::unlocked] = 0;
    const Value chain = place(obj::obj_triggerChain, 640, 160);
    kit::of(chain)[var::causeObject] = spawner;
    kit::of(chain)[var::causeType] = 1;
    kit::of(chain)[var::triggeredObjects](0, 0) = door;
    kit::of(chain)[var::triggeredObjects](0, 1) = 1;  // unlock
    place(obj::obj_goal, 820, kFloor - 32);
    });
}

bool Attacking(CInstance* c) { return Num(c, var::state) > 100 && Num(c, var::state) < 200; }

void PlayWave(Run& run) {
    // Seeded before the level is entered: its placed enemies draw their
    // speeds when they are created.
    Random_SetSeed(20261216);
    if (!EnterLevel(run, "Temp/Wave.dlv", WriteWaveLevel)) return;
    auto step = [] {
        drassel::Frames(1);
        InGame g;
        bi::audio_stop_sound(snd::snd_slide);
    };
    for (int i = 0; i < 600 && drassel::FindInstance(obj::obj_hmnPlayer) == nullptr; ++i) step();
    CInstance* human = drassel::FindInstance(obj::obj_hmnPlayer);
    if (!run.Check(human != nullptr, "no human: " + drassel::Log())) return;
    const double humanId = Id(human);
    CInstance* spawnerInst = drassel::FindInstance(obj::obj_cpuSpawn);
    CInstance* doorInst = drassel::FindInstance(obj::obj_door);
    if (!run.Check(spawnerInst != nullptr && doorInst != nullptr && drassel::FindInstance(obj::obj_triggerChain),
                   "the spawner, the door and the chain loaded"))
        return;
    const double spawner = Id(spawnerInst), door = Id(doorInst);
    {
        InGame g;
        for (int kind : kKinds) {
            int placed = 0;
            for (CInstance* c : kit::with(kind))
                if (c->object_index == kind && Num(c, var::spawnerID) != spawner) ++placed;
            run.Check(placed == 1, "placed " + bi::object_get_name(kind).text() + ": " + std::to_string(placed));
        }
    }
    run.Check(Num(spawnerInst, var::spawnType) == 5, "the spawner keeps its custom wave");
    run.Check(Num(Of(door), var::unlocked) == 0, "the door starts locked");

    // The enemies take turns: only the computer fighter nearest to a target
    // opens an attack on it, so no step starts two attacks on one target
    // (marksmen aside, who open theirs from any distance; each fighter's step
    // clears the claim, so two targets can be attacked in one step). The
    // human is kept unhurt meanwhile so that it outlasts the watch.
    int spawned = 0;
    std::map<double, bool> seen;
    auto count = [&](CInstance* c) {
        if (Num(c, var::spawnerID) != spawner || seen[Id(c)]) return;
        seen[Id(c)] = true;
        ++spawned;
        run.Check(Num(c, var::hpMax) == 20, "a spawned enemy carries the wave's stats");
    };
    std::map<double, bool> was;
    int attacks = 0, mostAtOnce = 0, mostAttacking = 0;
    for (int n = 0; n < 900; ++n) {
        step();
        if (Of(humanId) != nullptr) Set(Of(humanId), var::dmg, 0);
        InGame g;
        int started = 0, now = 0;
        std::map<double, int> startedOn;
        for (CInstance* c : kit::with(obj::obj_cpuPlayer)) {
            count(c);
            const bool in = Attacking(c);
            if (in && !was[Id(c)] && Num(c, var::attackStyle) != Num(c, var::asMarksman))
                started = std::max(started, ++startedOn[Num(c, var::target)]);
            if (in) ++now;
            was[Id(c)] = in;
        }
        attacks += started;
        mostAtOnce = std::max(mostAtOnce, started);
        mostAttacking = std::max(mostAttacking, now);
    }
    run.Check(attacks > 0, "the enemies attacked");
    run.Check(mostAtOnce <= 1, "attacks started on one target in one step: " + std::to_string(mostAtOnce));
    run.record << "attacks " << attacks << " most begun in a step " << mostAtOnce << " most in an attack at once "
               << mostAttacking << "\n";

    // Every enemy, placed or spawned, knocked out as the knock-out rule
    // allows, until the spawner has released its total and all are gone.
    auto knockOut = [&] {
        {
            InGame g;
            for (CInstance* c : kit::with(obj::obj_cpuPlayer)) {
                count(c);
                if (Num(c, var::dmg) <= Num(c, var::hpMax)) Set(c, var::dmg, Num(c, var::hpMax) + 50);
            }
        }
        if (Of(humanId) != nullptr) Set(Of(humanId), var::dmg, 0);
        step();
    };
    for (int n = 0; n < 2000 && Num(Of(door), var::unlocked) == 0; ++n) knockOut();
    run.Check(spawned == 2, "the spawner released its wave: " + std::to_string(spawned));
    run.Check(Num(Of(spawner), var::finished) == 2, "the spawner reported all defeated");
    run.Check(Num(Of(door), var::unlocked) == 1, "the chain unlocked the door");

    // Through the door to the goal, the placed enemies kept down on the way:
    // the level ends.
    drassel::KeyDown(SDL_SCANCODE_D);
    for (int n = 0; n < 900 && drassel::RoomIndex() == rm::rm_blank; ++n) knockOut();
    drassel::KeyUp(SDL_SCANCODE_D);
    for (int n = 0; n < 120 && drassel::InstanceCount(obj::obj_transition) > 0; ++n) step();
    run.Check(drassel::RoomIndex() == rm::rm_advMenu, "the goal ended the level: room " +
                                                          std::to_string(drassel::RoomIndex()));
    run.Check(drassel::LastError().empty(), "an error was reported: " + drassel::LastError());
}

using drassel::child::Outcome;

template <class F>
Outcome InChild(const std::string& folder, const std::string& name, F&& play, bool pixels = false) {
    drassel::BootOptions options = drassel::child::StageControlsBoot();
    options.pixels = pixels;
    return drassel::child::Play<Run>(folder, name, options, play);
}

}  // namespace

TEST(EnemyFlows, CustomEnemiesOfTwoTeamsFromALevelFileFightUntilOneTeamIsOutTheSameWayTwice) {
    const std::string folder = fs::temp_directory_path() / ("drassel_eneflow_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const Outcome first = InChild(folder, "first", FightTwoTeams);
    const Outcome second = InChild(folder, "second", FightTwoTeams);
    drassel::child::ExpectSameTwice(first, second);
    std::printf("%s", first.record.c_str());
    fs::remove_all(folder);
}

TEST(EnemyFlows, AHumanKnocksOutTheBossWhosePanelIsDrawn) {
    const std::string folder = fs::temp_directory_path() / ("drassel_eneboss_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const Outcome run = InChild(folder, "boss", FightBoss, /*pixels=*/true);  // the panel is read off the frame
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.faults, "");
    std::printf("%s", run.record.c_str());
    fs::remove_all(folder);
}

TEST(EnemyFlows, EnemiesTakeTurnsAndADefeatedWaveOpensTheDoorToTheGoal) {
    const std::string folder = fs::temp_directory_path() / ("drassel_enewave_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const Outcome run = InChild(folder, "wave", PlayWave);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.faults, "");
    std::printf("%s", run.record.c_str());
    fs::remove_all(folder);
}

}  // namespace test_enemy_flows
