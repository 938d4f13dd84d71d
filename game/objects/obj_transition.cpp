// obj_transition: the wipe through which rooms change. It covers the screen,
// changes the room, holds the cover, uncovers the new room and ends itself.
#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

ZDL_EVENT(obj_transition, Create, 0) {
    self[cutoff] = bi::shader_get_uniform(shd::shd_cutoff, "_cutoff");
    self[cutoffN] = 0;
    self[background] = bg::ts_triangles;
    self[gotoRoom] = rm::rm_mainMenu;
    self[pause] = 30;
    self[stage] = 0;
    self[spd] = 0.025;
    self[smooth] = false;
}

ZDL_EVENT(obj_transition, Step, 0) {
    const Value st = self[stage];
    if (st == 0) {
        if (truthy(self[smooth]))
            self[cutoffN] = smooth_approach(self[cutoffN], 1, self[spd]);
        else
            self[cutoffN] = self[cutoffN] + self[spd];
        if (self[cutoffN] > 0.99) {
            self[cutoffN] = 1;
            self[stage] = 1;
        }
    } else if (st == 1) {
        bi::room_goto(self[gotoRoom]);
        self[stage] = 2;
    } else if (st == 2) {
        self[pause] = self[pause] - 1;
        if (self[pause] == 0) self[stage] = 3;
    } else if (st == 3) {
        if (truthy(self[smooth]))
            self[cutoffN] = smooth_approach(self[cutoffN], 0, self[spd]);
        else
            self[cutoffN] = self[cutoffN] - self[spd];
        if (self[cutoffN] < 0.1) bi::instance_destroy();
    }
}

// The mask through the cutoff shader: black where its red is at most the
// covered fraction.
ZDL_EVENT(obj_transition, Draw, 64) {
    bi::shader_set(shd::shd_cutoff);
    bi::shader_set_uniform_f(self[cutoff], self[cutoffN]);
    bi::draw_background(self[background], 0, 0);
    bi::shader_reset();
}

}  // namespace game
