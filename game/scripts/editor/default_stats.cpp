// Property defaults: one ordered chain of small tables with fall-through;
// a kind enters the chain at its own table and a property that no later
// table holds is 0 (the moving kinds' movement settings come last).
#include <initializer_list>
#include <utility>

#include "game/resources.h"
#include "game/scripts/editor/editor.h"

namespace game {

namespace {

using Entries = std::initializer_list<std::pair<int, double>>;

struct Table {
    std::initializer_list<int> kinds;
    Entries entries;
};

// The common enemy table: properties 0 to 82 and the count.
constexpr double kEnemy[83] = {
    1, 3.75, 2, 1, 0.2, 0.4, 0.01, 4, 7, 2, 6, 0.3, 0.3, 10, 7, 2,   // 0-15 movement
    25, 0, 120, 0, 100, 100, 1, 1,                                  // 16-23 health and energy
    25, 0.75, 0, 0.75,                                              // 24-27 combat
    132, 0, 0, 173, 56, 56, 255, 255, 255, 255, 0, 0, 225, 175, 175,  // 28-42 colours
    0, 0,                                                           // 43-44
    1, 1, 1, 1, 1, 1, 1, 1,                                         // 45-52 defence and movement moves
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,     // 53-72 attacks
    1, 1, 1, 1, 1,                                                  // 73-77 special costs, grab time
    60, 0, 0, -4, 4,                                                // 78-82 computer control
};

const Table kDefaultsChain[] = {
    {{obj::obj_blockHit, obj::obj_movingHit}, {{0, 10}, {1, 5}, {2, 15}, {3, 1}, {4, 1}, {99, 5}}},
    {{obj::obj_blockHitOmni, obj::obj_movingHitOmni}, {{0, 10}, {1, 5}, {2, 15}, {3, 1}, {4, 1}, {99, 5}}},
    {{obj::obj_spikes}, {{0, 15}, {1, 5}, {2, 25}, {3, 1}, {4, 1}, {99, 5}}},
    {{obj::obj_blockDestroy, obj::obj_movingDestroy}, {{0, 0}, {1, 10}, {99, 2}}},
    {{obj::obj_blockGlass}, {{0, 1}, {1, 1}, {99, 2}}},
    {{obj::obj_blockVanish, obj::obj_movingVanish}, {{0, 0}, {1, 10}, {2, 60}, {3, 0}, {4, 180}, {99, 5}}},
    {{obj::obj_spring}, {{0, 7}, {99, 1}}},
    {{obj::obj_spawnItem}, {{0, 1}, {1, 1}, {2, 0}, {3, 3600}, {99, 4}}},
    {{obj::obj_cpuSpawn}, {{0, 1}, {1, 10}, {2, 5}, {3, 60}, {99, 4}}},
    {{obj::obj_decoConcrete}, {{0, 0}, {99, 1}}},
    {{obj::obj_decoBrick, obj::obj_decoBrickL, obj::obj_decoBrickR, obj::obj_decoDoor}, {{0, 1}, {99, 1}}},
    {{obj::obj_enePunch0},
     {{28, 0}, {29, 94}, {30, 0}, {31, 56}, {32, 139}, {33, 56}, {37, 0}, {38, 255}, {39, 0}, {40, 200}, {41, 255},
      {42, 200}}},
    {{obj::obj_enePunch1},
     {{28, 207}, {29, 174}, {30, 0}, {31, 240}, {32, 210}, {33, 56}, {37, 255}, {38, 255}, {39, 0}, {40, 255},
      {41, 255}, {42, 200}}},
    // The last table is the common enemy table (see kEnemy).
    {{obj::obj_eneSword, obj::obj_eneShuriken, obj::obj_eneBallShoot0, obj::obj_enePistol}, {}},
};
constexpr int kDefaultsChainLength = sizeof(kDefaultsChain) / sizeof(kDefaultsChain[0]);

bool Holds(int table, int property, double* value) {
    if (table == kDefaultsChainLength - 1) {
        if (property == 99) {
            *value = 83;
            return true;
        }
        if (property < 0 || property > 82) return false;
        *value = kEnemy[property];
        return true;
    }
    for (const auto& [p, v] : kDefaultsChain[table].entries) {
        if (p != property) continue;
        *value = v;
        return true;
    }
    return false;
}

bool Moving(int kind) {
    return kind == obj::obj_movingBlock || kind == obj::obj_movingHit || kind == obj::obj_movingHitOmni ||
           kind == obj::obj_movingDestroy || kind == obj::obj_movingVanish || kind == obj::obj_movingPlatform;
}

}  // namespace

// (object, property) -> the property's default for that kind; 99 is the
// kind's property count, -1 to -4 the movement settings of the moving kinds.
ZDL_SCRIPT(default_stats) {
    int kind = 0, property = 0;
    if (!WholeArg(args[0], &kind) || !WholeArg(args[1], &property)) return 0;
    int entry = -1;
    for (int t = 0; t < kDefaultsChainLength && entry < 0; ++t)
        for (int k : kDefaultsChain[t].kinds)
            if (k == kind) entry = t;
    if (entry >= 0) {
        double value = 0;
        for (int t = entry; t < kDefaultsChainLength; ++t)
            if (Holds(t, property, &value)) return value;
    }
    if (Moving(kind)) {
        if (property == -2) return 1;
        if (property == -1 || property == -3 || property == -4) return 0;
    }
    return 0;
}

}  // namespace game
