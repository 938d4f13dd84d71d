// Test doubles of the editor object model's property defaults and custom
// definitions, which the spawners call and which are not in this build yet.
// They go when the real scripts land.
#include <vector>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/players/players.h"

namespace spawners_test {
// Every set_custom_stats call: instance, custom index, row.
std::vector<std::vector<kit::Value>> g_customStatsCalls;
}  // namespace spawners_test

namespace game {

// The defaults the spawners read, and two fighter properties of the plain enemy.
kit::Value default_stats_call(const kit::Args& args) {
    const int object = args[0].int32(), property = args[1].int32();
    if (object == obj::obj_spawnItem) {
        static const double values[] = {1, 1, 0, 3600};
        if (property == 99) return 4;
        if (property >= 0 && property < 4) return values[property];
    } else if (object == obj::obj_cpuSpawn) {
        static const double values[] = {1, 10, 5, 60};
        if (property == 99) return 4;
        if (property >= 0 && property < 4) return values[property];
    } else if (object == obj::obj_enePunch0) {
        static const double values[] = {100, 7};
        if (property == 99) return 2;
        if (property >= 0 && property < 2) return values[property];
    }
    return 0;
}

// Records the call. The enemy kinds have no creation of their own in this
// build: the enemy is made a standing basic fighter here, with its boxes, so
// that its steps run.
kit::Value set_custom_stats_call(const kit::Args& args) {
    spawners_test::g_customStatsCalls.push_back({args[0], args[1], args[2]});
    for ([[maybe_unused]] CInstance* enemy : kit::with(args[0])) {
        // What the spawner gave it stays.
        const kit::Value team = kit::self[kit::var::team], spawner = kit::self[kit::var::spawnerID],
                         facing = kit::self[kit::var::facing];
        kit::self[kit::var::character] = "Drassel";
        kit::self[kit::var::characterPrev] = "Drassel";
        kit::self[kit::var::carrying] = -4;
        kit::self[kit::var::mask_index] = spr::sDrassel_Mask_;
        kit::self[kit::var::sprite] = "sDrassel_Idle_";
        kit::self[kit::var::player] = 4;
        kit::self[kit::var::mw] = bi::sprite_get_width(spr::sDrassel_Mask_) / 2;
        kit::self[kit::var::mh] = bi::sprite_get_height(spr::sDrassel_Mask_) / 2;
        scr_player_initialize_stats_and_variables();
        scr_player_states();
        scr_player_initialize_input_buffers();
        players::MakeCombatBoxes();
        kit::self[kit::var::team] = team;
        kit::self[kit::var::spawnerID] = spawner;
        kit::self[kit::var::facing] = facing;
    }
    return 0;
}

}  // namespace game
