// hostile-carts: fills a save area with cartridges of levels that a shared
// cartridge can bring, for playing them in the real game. The game boots in
// the save area (as a fresh install: the shipped cartridges are copied in),
// writes each level through its own store (tests/drassel/hostile_levels.h)
// and saves each cartridge as the assembler saves a new one (save_cart).
//
//   hostile-carts SAVE_AREA
//
// SAVE_AREA is the game's save folder ("$XDG_DATA_HOME/Drassel Engine/").
// One adventure cartridge of one level each; their ids, names, level files
// and level names are printed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game/play_levels.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "tests/drassel/drassel_fixture.h"
#include "tests/play_level/save_area_boot.h"
#include "tests/drassel/hostile_levels.h"
#include "tools/carts/cart_content.h"

namespace {

using hostile::Fields;
using hostile::Level;
using hostile::Records;

// A map of 8192 x 8192 with a floor along its bottom and the player's spawn
// point above its left end.
Level Map8192(const std::string& name) {
    Level level{name, {{"general", "mapWidth", "8192"}, {"general", "mapHeight", "8192"}}};
    Records(level, "obj_block", {Fields({0, -1, 0, 8160, 0, 8192, 32})});
    Records(level, "obj_spawn", {Fields({0, -1, 32, 8140, 0, 1, 1, 0})});
    return level;
}

// Two energy fields of 16,384 pixels a side, centred far inside the map.
Level TwoHugeFields() {
    Level level = Map8192("two fields at scale 16384");
    Records(level, "obj_energyField",
            {Fields({0, -1, 4096, 4096, 0, 16384, 16384}), Fields({1, -1, 4096, 4096, 0, 16384, 16384})});
    return level;
}

// `count` energy fields of 16 x 16 stacked beside the spawn point, and the
// spawn point alone, no floor: 393,215 fields and the spawn came to the whole
// level object budget when a field was counted at 4 KiB; at 12 KiB they pass it.
Level StackedFields(int count) {
    Level level{"stacked energy fields", {{"general", "mapWidth", "1024"}, {"general", "mapHeight", "640"}}};
    Records(level, "obj_spawn", {Fields({0, -1, 64, 540, 0, 1, 1, 0})});
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) records.push_back(Fields({static_cast<double>(i), -1, 160, 520, 0, 16, 16}));
    Records(level, "obj_energyField", records);
    return level;
}

// `count` player spawn points on the 8192 x 8192 map in rows of 128, the
// map's own first: a human fighter each, had the level loaded.
Level SpawnPoints(int count) {
    Level level{"spawn points", {{"general", "mapWidth", "8192"}, {"general", "mapHeight", "8192"}}};
    Records(level, "obj_block", {Fields({0, -1, 0, 8160, 0, 8192, 32})});
    std::vector<std::string> records{Fields({0, -1, 32, 8140, 0, 1, 1, 0})};
    for (int i = 1; i < count; ++i)
        records.push_back(Fields({static_cast<double>(i), -1, 64.0 + 62 * (i % 128), 100.0 + 62 * (i / 128 % 128), 0,
                                  1, 1, static_cast<double>(i % 4)}));
    Records(level, "obj_spawn", records);
    return level;
}

// `count` punching enemies at one point on the floor, beside the spawn point
// in the middle of a floor 4,096 pixels wide.
Level EnemiesAtOnePoint(int count) {
    Level level{"enemies at one point", {{"general", "mapWidth", "4096"}, {"general", "mapHeight", "640"}}};
    Records(level, "obj_block", {Fields({0, -1, 0, 560, 0, 4096, 32})});
    Records(level, "obj_spawn", {Fields({0, -1, 2048, 540, 0, 1, 1, 0})});
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) records.push_back(Fields({static_cast<double>(i), -1, 2200, 540, 0, 1, 1, -1}));
    Records(level, "obj_enePunch0", records);
    return level;
}

// `count` moving blocks, each on a route of two waypoints 4 pixels apart at
// 2 pixels a step (an arrival every other step, back and forth), and a hub
// for each block waiting for its arrivals at both waypoints.
Level BlocksAndHubs(int count) {
    Level level = Map8192("moving blocks and hubs");
    std::vector<std::string> blocks, points, hubs;
    const int columns = 90;
    for (int n = 0; n < count; ++n) {
        const double id = n;
        const double x = 100 + 80.0 * (n % columns), y = 100 + 80.0 * (n / columns);
        // editorID, custom, x, y, angle, scale, num, speed, mode, invert, movement, waypoints, start.
        blocks.push_back(Fields({id, -1, x, y, 0, 32, 8, id, 2, 0, 0, 0, 2, 0}));
        points.push_back(Fields({2 * id, -1, x, y, 0, 1, 1, id, 0}));
        points.push_back(Fields({2 * id + 1, -1, x + 4, y, 0, 1, 1, id, 1}));
        hubs.push_back(Fields({id, -1, x, y + 40, 0, 1, 1, 0}));
        const std::string block = ",obj_movingBlock," + std::to_string(n);
        level.entries.push_back({"obj_triggerHub", std::to_string(n) + "c", "2" + block + ",0" + block + ",1"});
    }
    Records(level, "obj_movingBlock", blocks);
    Records(level, "obj_movingPoint", points);
    Records(level, "obj_triggerHub", hubs);
    return level;
}

// As many heads as play accepts, in rows 62 px apart on an 8192 x 8192 map.
Level HeadsAtTheBudget() {
    const int heads = hostile::MostWithinTheBudget(obj::obj_itemHead);
    Level level = hostile::OfKind(obj::obj_itemHead, heads);
    level.name = std::to_string(heads) + " heads at the budget";
    return level;
}

// 1,000 slopes scaled 500 stacked at one point, 1,000 punching enemies round
// the spawn point standing in their empty half: within the budget, each
// fighter's step tests every slope pixel by pixel, so the frame guard stops it.
Level SlopesOverPunchers() {
    bench::levels::Builder b("Slopes Over Punchers");
    for (int i = 0; i < 1000; ++i)
        b.Append("obj_slope45", [](double n) { return hostile::Fields({n, -1, 2000, 7000, 0, 500, 500}); });
    b.AddMany(obj::obj_enePunch0, 1000, bench::levels::Layout::Square);
    return b.level();
}

struct HostileCart {
    std::string id, name;
    Level level;
};

}  // namespace

int main(int argc, char** argv) {
    if (const int code = playlevel::BootInSaveArea(argc, argv, "hostile-carts"); code != 0) return code;
    if (!drassel::FramesUntil(120, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) {
        std::fprintf(stderr, "hostile-carts: the game never reached its main menu\n");
        return 1;
    }
    const std::vector<HostileCart> carts = {
        {"hostile_1_fields", "Two Huge Fields", TwoHugeFields()},
        {"hostile_2_stacked", "Stacked Fields", StackedFields(393215)},
        {"hostile_3_crowd", "Enemy Pile", EnemiesAtOnePoint(16384)},
        {"hostile_4_hubs", "Blocks And Hubs", BlocksAndHubs(8192)},
        {"hostile_5_budget", "Past The Budget", hostile::PastTheBudget()},
        {"hostile_6_spawns", "Spawn Points", SpawnPoints(24574)},
        {"hostile_7_heads", "Heads At The Budget", HeadsAtTheBudget()},
        {"hostile_8_slopes", "Slopes Over Punchers", SlopesOverPunchers()},
    };
    int code = 0;
    for (const HostileCart& c : carts) {
        {
            drassel::InSetup as;
            bi::directory_create("Temp");
        }
        std::string why;
        bool saved = hostile::Write("Temp/Level0.dlv", c.level);
        if (saved) {
            drassel::InSetup as;
            saved = cartcontent::SaveCart({c.id, c.name, c.level.name, "hostile-carts", "cart_DrasselAdventure", 0, 1,
                                           6, 1},
                                          &why);
        } else {
            why = "the level was not written";
        }
        drassel::Frames(1);
        if (!saved) {
            std::fprintf(stderr, "hostile-carts: %s: %s\n", c.id.c_str(), why.c_str());
            code = 1;
            continue;
        }
        std::printf("%s\t%s\tcarts/%s/levels/Level0.dlv\t%s\n", c.id.c_str(), c.name.c_str(), c.id.c_str(),
                    c.level.name.c_str());
    }
    if (!drassel::LastError().empty()) {
        std::fprintf(stderr, "hostile-carts: %s\n", drassel::LastError().c_str());
        code = 1;
    }
    std::fflush(nullptr);
    std::_Exit(code);
}
