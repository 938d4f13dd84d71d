// The shield box: the guard bubble. It regrows while its fighter neither
// shields nor is dazed, counts its perfect-shield window down, shows while
// active (also outside debug view) and draws its strength as the bubble.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/utilities/utilities.h"

namespace game {


ZDL_EVENT(obj_shieldBox, Create, 0) {
    bi::event_inherited();
    self[hpMax] = 100;
    self[hp] = self[hpMax].get();
    self[hitReceived] = 0;
    self[invulnTimer] = 0;
    self[perfect] = 0;
}

// Begin Step: regrowth by 0.5 up to hpMax.
ZDL_EVENT(obj_shieldBox, Step, 1) {
    auto holderOf = kit::of(self[holder].get());
    if (!truthy(holderOf[dazed]) && self[hp] < self[hpMax] && holderOf[state].get() != holderOf[Defend].get())
        self[hp] = Approach(self[hp].get(), self[hpMax].get(), 0.5);
}

// Step: the perfect-shield window; enemies built on the computer fighter close it at once.
ZDL_EVENT(obj_shieldBox, Step, 0) {
    if (!truthy(self[perfect])) return;
    self[perfect] -= 1;
    if (combat::descends(self[holder].get(), obj::obj_cpuPlayer)) self[perfect] = 0;
}

// End Step: shown whenever active.
ZDL_EVENT(obj_shieldBox, Step, 2) { self[visible] = self[active].get(); }

ZDL_EVENT(obj_shieldBox, Draw, 0) {
    if (truthy(self[perfect])) {
        self[image_index] = 10;
        for (int i = 0; i < 3; ++i)
            bi::draw_sprite_ext(spr::spr_fxLensFlare, 0, self[x].get(), self[y].get(), 0.5, 0.5,
                                bi::random_range(1, 360), 16777215, self[image_alpha].get());
    } else {
        self[image_index] = bi::floor(self[hp] / self[hpMax] * 10);
    }
    const Value s = bi::random_range(0.95, 1);
    if (truthy(global[debug]))
        bi::draw_sprite_ext(self[sprite_index].get(), self[image_index].get(), self[x].get(), self[y].get(),
                            self[image_xscale].get(), self[image_yscale].get(), self[image_angle].get(), 16777215,
                            self[image_alpha].get());
    else
        bi::draw_sprite_ext(spr::spr_shield, self[image_index].get(), self[x].get(), self[y].get(), s, s,
                            self[image_angle].get(), 16777215, self[image_alpha].get());
}

}  // namespace game
