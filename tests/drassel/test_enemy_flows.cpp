// Enemies played from level files: custom variants of two teams, written
// with the game's own save_level on an obj_editor, loaded in play form
// through rm_blank with no human, fight until one team is gone; the same
// run twice ends in the same state.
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
#include "game/scripts/editor/editor.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/level/level_file.h"
#include "instance_access.h"
#include "runtime/core/random.h"

namespace {

namespace fs = std::filesystem;
using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

struct InGame {
    InGame() : enter(drassel::FindInstance(obj::obj_setup), nullptr), frame("test_enemy_flows") {}
    kit::Enter enter;
    kit::Frame frame;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr double kFloor = 288;
// Columns of an enemy variant row: hpMax, vxMax and team.
constexpr int kHpMaxColumn = 20, kVxMaxColumn = 4, kTeamColumn = 86;

// One variant of obj_enePunch0: the defaults with its own team, hit points
// and speed.
struct Variant {
    double number, team, hpMax, vxMax;
};
const Variant kVariants[2] = {{0, 1, 30, 2.5}, {1, 2, 36, 2.75}};

// A floor and four punching enemies, two of each variant, facing each other.
void WriteTwoTeams(const std::string& path) {
    InGame g;
    const Value editor = bi::instance_create(0, 0, obj::obj_editor);
    for ([[maybe_unused]] CInstance* e : kit::with(editor)) {
        kit::self[var::borderSize] = 96;
        game::new_level();
        game::initialize_editor();
        kit::self[var::mapWidth] = 640;
        kit::self[var::mapHeight] = 360;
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
        game::save_level(path);
        game::new_level();
        bi::instance_destroy(obj::obj_parentGame);
    }
    bi::instance_destroy(editor);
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

struct Outcome {
    int code = -1;
    std::string faults, record;
};

template <class F>
Outcome InChild(const std::string& folder, const std::string& name, F&& play) {
    const std::string controls = ReadText(std::string(DRASSEL_TEST_DIR) + "/stage/controls.ini");
    Outcome out;
    out.code = drassel::RunInChild([&] {
        drassel::BootOptions options;
        options.saveFiles = {{"controls.ini", controls}};
        if (!drassel::Boot(options)) return 3;
        Run run;
        play(run);
        std::ofstream(folder + "/" + name + ".faults") << run.faults;
        std::ofstream(folder + "/" + name + ".record") << run.record.str();
        return drassel::Running() ? 0 : 4;
    });
    out.faults = ReadText(folder + "/" + name + ".faults");
    out.record = ReadText(folder + "/" + name + ".record");
    return out;
}

}  // namespace

TEST(EnemyFlows, CustomEnemiesOfTwoTeamsFromALevelFileFightUntilOneTeamIsOutTheSameWayTwice) {
    const std::string folder = fs::temp_directory_path() / ("drassel_eneflow_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const Outcome first = InChild(folder, "first", FightTwoTeams);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.faults, "");
    const Outcome second = InChild(folder, "second", FightTwoTeams);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.faults, "");
    EXPECT_FALSE(first.record.empty());
    EXPECT_EQ(second.record, first.record);
    std::printf("%s", first.record.c_str());
    fs::remove_all(folder);
}
