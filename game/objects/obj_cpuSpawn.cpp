// The enemy spawner: releases a paced wave of enemies, never more alive at
// once than its cap, and reports when it has spawned its total (cause 0)
// and when none of its enemies is left (cause 1).
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level_budget.h"
#include "game/scripts/variants/variants.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/spawners/spawners.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

ZDL_EVENT(obj_cpuSpawn, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 1;
    self[spawning] = default_stats(obj::obj_cpuSpawn, 0);
    self[tSpnMax] = default_stats(obj::obj_cpuSpawn, 1);
    self[aSpnMax] = default_stats(obj::obj_cpuSpawn, 2);
    self[spnSpeed] = default_stats(obj::obj_cpuSpawn, 3);
    self[tSpn] = 0;
    self[finished] = 0;
    self[spawnType] = 0;
    // A custom enemy's definition row: a header of four, then the fighter
    // properties of the plain enemy.
    for (int i = 0; i < 4; ++i) self[spawnStats][i] = 0;
    const Value count = default_stats(obj::obj_enePunch0, 99);
    for (Value i = 0; i < count; i += 1) self[spawnStats][i + 4] = default_stats(obj::obj_enePunch0, i);
    self[team] = 9;
    self[facing] = 1;
    self[invisible] = 0;
    self[spawnRefused] = 0;
}

// One spawn step: spawn when below the caps, else try again next step. A
// spawner whose next enemy would take the level's objects past their budget
// spawns no more.
ZDL_EVENT(obj_cpuSpawn, Alarm, 0) {
    if (truthy(self[spawnRefused])) return;
    if (!(self[tSpn] < self[tSpnMax] || self[tSpnMax] == 0)) {
        if (self[finished] == 0) {
            self[finished] = 1;
            trigger_cause(0);
        }
        return;
    }
    const Value me = self[id];
    if (Value(spawners::living_enemies(me)) < self[aSpnMax] && self[spawning] >= 1 &&
        bi::instance_number(obj::obj_cpuPlayer) < spawners::kMostComputerFighters) {
        if (!level_budget_allows_fighter(Value(bi::instance_number(obj::obj_parentPlayer)).real())) {
            self[spawnRefused] = 1;
            sdm(Value("enemy spawner ") + bi::string(self[editorID]) +
                ": its next enemy would take the level's objects past the " +
                bi::string(kLevelObjectBudget / (1024 * 1024)) + " MB they may take; it spawns no more");
            return;
        }
        self[alarm][0] = self[spnSpeed].get();
        self[tSpn] += 1;
        const Value kind = self[spawnType] <= 4 ? self[spawnType].get() : self[spawnStats][1].get();
        const int object = spawners::enemy_object(kind);
        if (object < 0) {
            sdm(Value("no enemy of kind ") + bi::string(kind));
            return;
        }
        const Value enemy = bi::instance_create(self[x].get(), self[y].get(), object);
        if (enemy == kit::noone) return;
        for ([[maybe_unused]] CInstance* en : with(enemy)) {
            self[team] = other[team].get();
            self[spawnerID] = other[id].get();
            self[facing] = other[facing].get();
        }
        set_custom_stats(enemy, 0, self[spawnStats].get());
    } else {
        self[alarm][0] = 1;
    }
}

// All of its enemies gone after its total: cause 1, once.
ZDL_EVENT(obj_cpuSpawn, Step, 1) {
    if (self[finished] == 1 && spawners::living_enemies(self[id]) == 0) {
        self[finished] = 2;
        trigger_cause(1);
    }
}

ZDL_EVENT(obj_cpuSpawn, Draw, 0) { spawners::draw_spawner(spr::spr_spawnGlowEnemy, spawners::Overlay::None); }

}  // namespace game
