// crowd-scenes: writes the level files of scenes where one attack or one
// block meets many bodies, or many boxes wait to be recomputed at once, for
// comparing two builds' play of them (scripts/compare-scenes.sh). The game
// boots in the save area as a fresh install and writes each level through
// its own store; the same program writes the same files every time.
//
//   crowd-scenes SAVE_AREA
//
// SAVE_AREA is the game's save folder ("$XDG_DATA_HOME/Drassel Engine/").
// Prints one line a scene: its name, the level file (under SAVE_AREA), and
// play-level's mode and options.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "tests/drassel/drassel_fixture.h"
#include "tests/play_level/save_area_boot.h"
#include "tests/drassel/hostile_levels.h"

namespace {

using hostile::Fields;
using hostile::Level;
using hostile::Records;

Level Floor(const std::string& name, double width) {
    Level level{name, {{"general", "mapWidth", hostile::Number(width)}, {"general", "mapHeight", "640"}}};
    Records(level, "obj_block", {Fields({0, -1, 0, 560, 0, width, 32})});
    return level;
}

// 100 punching enemies dropped in rings round the player's spawn point, from
// 60 to 300 px above the floor: an attack of the player meets a dozen.
Level PunchersRound() {
    constexpr double kX = 1024;
    Level level = Floor("punchers round the player", 2048);
    Records(level, "obj_spawn", {Fields({0, -1, kX, 540, 0, 1, 1, 0})});
    std::vector<std::string> enemies;
    for (int n = 0; n < 100; ++n) {
        const double side = n % 2 == 0 ? 1 : -1, ring = n / 20;
        enemies.push_back(Fields({double(n), -1, kX + side * (12 + 6 * (n / 2 % 10) + 24 * ring), 480 - 24 * ring, 0, 1, 1, -1}));
    }
    Records(level, "obj_enePunch0", enemies);
    return level;
}

// Four spawn points at one place, and 40 punching enemies stacked at two
// points beside them.
Level StackedBesideSpawns() {
    Level level = Floor("enemies stacked beside four spawns", 2048);
    std::vector<std::string> spawns, enemies;
    for (int s = 0; s < 4; ++s) spawns.push_back(Fields({double(s), -1, 900, 540, 0, 1, 1, double(s)}));
    Records(level, "obj_spawn", spawns);
    for (int n = 0; n < 40; ++n) enemies.push_back(Fields({double(n), -1, n % 2 == 0 ? 960.0 : 1010.0, 540, 0, 1, 1, -1}));
    Records(level, "obj_enePunch0", enemies);
    return level;
}

// Moving blocks back and forth over the floor and up and down, enemies
// standing on them and a ledge at each end of the high ones.
Level MovingBlocks() {
    Level level = Floor("moving blocks that move", 2048);
    Records(level, "obj_spawn", {Fields({0, -1, 300, 540, 0, 1, 1, 0})});
    std::vector<std::string> blocks, points, enemies, right, left;
    for (int b = 0; b < 8; ++b) {
        const double x = 360 + 140 * b, y = 520 - 40 * (b % 3), n = b;
        // editorID, custom, x, y, angle, scale, num, speed, mode, invert, movement, waypoints, start.
        blocks.push_back(Fields({n, -1, x, y, 0, 64, 16, n, 1.0 + b % 3, 0, 0, 0, 2, 0}));
        points.push_back(Fields({2 * n, -1, x, y, 0, 1, 1, n, 0}));
        points.push_back(Fields({2 * n + 1, -1, b % 2 == 0 ? x + 96 : x, b % 2 == 0 ? y : y - 96, 0, 1, 1, n, 1}));
        for (int k = 0; k < 3; ++k) enemies.push_back(Fields({double(3 * b + k), -1, x + 12 + 18 * k, y - 24, 0, 1, 1, -1}));
        right.push_back(Fields({n, -1, x + 64, y, 0, 1, 1}));
        left.push_back(Fields({n, -1, x - 16, y, 0, 1, 1}));
    }
    Records(level, "obj_movingBlock", blocks);
    Records(level, "obj_movingPoint", points);
    Records(level, "obj_enePunch0", enemies);
    Records(level, "obj_ledgeR", right);
    Records(level, "obj_ledgeL", left);
    return level;
}

// A floating block with a ledge at each end over the player's spawn point,
// 24 punching enemies of two teams that fight each other, and six shield
// enemies that close in on the player with their shields up: dropped over
// the block, beside its ledges and on the floor under it, they hang on the
// ledges they share, land on the hanging ones and on the block, and leave;
// the shields slide into the fights with their slide sounds.
Level SharedLedges() {
    constexpr double kLeft = 400, kTop = 440, kWidth = 200, kTeamColumn = 86;
    Level level = Floor("fighters on shared ledges", 1024);
    Records(level, "obj_spawn", {Fields({0, -1, kLeft + kWidth / 2, 540, 0, 1, 1, 0})});
    Records(level, "obj_block", {Fields({1, -1, kLeft, kTop, 0, kWidth, 24})});
    Records(level, "obj_ledgeL", {Fields({0, -1, kLeft - 16, kTop, 0, 1, 1})});
    Records(level, "obj_ledgeR", {Fields({0, -1, kLeft + kWidth, kTop, 0, 1, 1})});
    for (int team = 0; team < 2; ++team)
        level.entries.push_back({"obj_enePunch0", "c" + std::to_string(team),
                                 hostile::Variant(obj::obj_enePunch0, team, team, kTeamColumn, team + 1)});
    std::vector<std::string> enemies;
    for (int n = 0; n < 24; ++n) {
        const int place = n % 3, k = n / 3;
        // Over the block, beside its ledges (left and right in turn), on the floor under it.
        const double x = place == 0 ? kLeft + 20 + 22 * k
                         : place == 1 ? (k % 2 == 0 ? kLeft - 30 : kLeft + kWidth + 30)
                                      : kLeft + 10 + 25 * k;
        const double y = place == 0 ? kTop - 60 : place == 1 ? kTop - 40 - 30 * (k / 2) : 540;
        enemies.push_back(Fields({double(n), double(n % 2), x, y, 0, 1, 1, -1}));
    }
    Records(level, "obj_enePunch0", enemies);
    std::vector<std::string> shields;
    for (int n = 0; n < 6; ++n)
        shields.push_back(Fields({double(n), -1, n < 3 ? kLeft + 40 + 60 * n : 120.0 + 100 * n, n < 3 ? kTop - 60 : 540,
                                  0, 1, 1, -1}));
    Records(level, "obj_eneShield", shields);
    return level;
}

// A stage of four spawn points with items of `kind` strewn between them.
Level BattleWith(const std::string& name, const std::string& kind, int items) {
    Level level = Floor(name, 1024);
    std::vector<std::string> spawns, things;
    for (int s = 0; s < 4; ++s) spawns.push_back(Fields({double(s), -1, 380.0 + 90 * s, 540, 0, 1, 1, double(s)}));
    Records(level, "obj_spawn", spawns);
    for (int n = 0; n < items; ++n)
        things.push_back(Fields({double(n), -1, 360.0 + 330.0 * n / items, 500.0 - 20 * (n % 3), 0, 1, 1, 0, 0, 0, 0}));
    Records(level, kind, things);
    return level;
}

struct Scene {
    std::string name, mode;
    Level level;
};

}  // namespace

int main(int argc, char** argv) {
    if (const int code = playlevel::BootInSaveArea(argc, argv, "crowd-scenes"); code != 0) return code;
    const std::vector<Scene> scenes = {
        {"punchers-round", "adventure --press", PunchersRound()},
        {"stacked-beside-spawns", "adventure", StackedBesideSpawns()},
        {"moving-blocks", "adventure --press", MovingBlocks()},
        {"shared-ledges", "adventure", SharedLedges()},
        {"grab-battle-4", "battle --players 4 --press", BattleWith("grab battle", "obj_itemBall", 24)},
        {"gun-battle-4", "battle --players 4 --press", BattleWith("gun battle", "obj_itemPistol", 8)},
    };
    {
        drassel::InSetup as;
        bi::directory_create("Temp");
    }
    int code = 0;
    for (const Scene& s : scenes) {
        const std::string file = "Temp/" + s.name + ".dlv";
        if (!hostile::Write(file, s.level)) {
            std::fprintf(stderr, "crowd-scenes: %s was not written\n", s.name.c_str());
            code = 1;
            continue;
        }
        std::printf("%s\t%s\t%s\n", s.name.c_str(), file.c_str(), s.mode.c_str());
    }
    std::fflush(nullptr);
    std::_Exit(code);
}
