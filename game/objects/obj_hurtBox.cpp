// The hurt box: where a body can be hit; counts its invulnerability down
// (a fighter's only outside hit pause) and draws green in debug view.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"

namespace game {


ZDL_EVENT(obj_hurtBox, Create, 0) {
    bi::event_inherited();
    self[attacker] = -4;
    self[sprite] = "_HurtboxIdle";
    self[invulnTimer] = 0;
}

ZDL_EVENT(obj_hurtBox, Step, 0) {
    if (!(self[invulnTimer] > 0)) return;
    const Value holderId = self[holder];
    if (combat::descends(holderId, obj::obj_parentPlayer)) {
        if (!(kit::of(holderId)[hitlag] > 0)) self[invulnTimer] -= 1;
    } else {
        self[invulnTimer] -= 1;
    }
}

ZDL_EVENT(obj_hurtBox, Draw, 0) {
    bi::d3d_set_fog(1, 65280, 0, 0);
    bi::draw_sprite_ext(self[sprite_index].get(), self[image_index].get(), self[x].get(), self[y].get(),
                        self[image_xscale] * self[facing], self[image_yscale].get(), self[image_angle].get(),
                        16777215, 0.5);
    bi::d3d_set_fog(0, 65280, 0, 0);
}

}  // namespace game
