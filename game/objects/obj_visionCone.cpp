// obj_visionCone: a wide cone drawn turned to its holder's facing.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_visionCone, Create, 0) {
    bi::event_inherited();
    self[target] = 0;
    self[targetTimer] = 0;
}

ZDL_EVENT(obj_visionCone, Draw, 0) {
    self[visible] = 1;
    self[facing] = of(self[holder])[facing];
    self[image_xscale] = 2;
    self[image_xscale] = bi::abs(self[image_xscale]) * self[facing];
    bi::draw_self();
}

}  // namespace game
