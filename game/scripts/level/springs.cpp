// Springs, which launch a human fighter that lands on them, and push blocks,
// crates that fall on their own and are pushed by fighters.
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/movers/movers.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

void spring_create() {
    bi::event_inherited();
    self[playerAbove] = bi::place_meeting(self[x], self[y] - 1, obj::obj_hmnPlayer);
    self[extendTimer] = 6;
    self[bounce] = default_stats(self[object_index], 0);
}

// Extended for six steps after a bounce; a human fighter that has just
// arrived on top is launched.
void spring_begin_step() {
    if (self[sprite_index] != spr::spr_spring) {
        self[extendTimer] -= 1;
        if (self[extendTimer] <= 0) {
            self[sprite_index] = spr::spr_spring;
            request_terrain_redraw();
        }
    }
    const Value before = self[playerAbove];
    self[playerAbove] = bi::place_meeting(self[x], self[y] - 1, obj::obj_hmnPlayer);
    if (!(chain_true(self[playerAbove]) && !truthy(before))) return;
    const Value spring = self[id];
    for ([[maybe_unused]] CInstance* f : with(obj::obj_hmnPlayer)) {
        if (truthy(bi::place_meeting(self[x], self[y] + 1, spring)) && self[state] != self[Climb]) {
            self[state] = self[Jump1];
            self[vy] = -other[bounce];
            self[jumpCount] = 1;
        }
    }
    self[sprite_index] = spr::spr_spring2;
    self[extendTimer] = 6;
    request_terrain_redraw();
    trigger_cause(0);
}

void push_block_create() {
    bi::event_inherited();
    self[vx] = 0;
    self[vy] = 0;
    self[cy] = 0;
    self[vyNew] = 0;
    self[onGround] = 0;
    self[onGroundPrev] = self[onGround];
    self[vyMax] = 15;
    self[gravNorm] = 0.5;
}

// Falls under its own gravity (half the top speed while resting), and lands
// with a puff of dust at each bottom corner and a screen shake.
void push_block_begin_step() {
    if (truthy(global[inEditor])) return;
    const Value goal = truthy(self[onGround]) ? self[vyMax] / 2 : self[vyMax].get();
    self[vy] = Approach(self[vy], goal, self[gravNorm]);
    push_block_movement();
    if (chain_true(self[onGround]) && !truthy(self[onGroundPrev])) {
        scr_dust(self[x], self[y] + 32, self[x], self[y] + 32);
        scr_dust(self[x] + 32, self[y] + 32, self[x] + 32, self[y] + 32);
        global[screenShake] = 3;
    }
    self[onGroundPrev] = self[onGround];
}

}  // namespace game
