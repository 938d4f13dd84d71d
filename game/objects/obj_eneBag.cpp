// obj_eneBag, the training bag: never acts, keeps no energy and heals its
// damage by 0.1 in every AI run.
#include "game/kit/kit.h"
#include "game/scripts/input/input.h"

namespace game {

ZDL_EVENT(obj_eneBag, Create, 0) {
    bi::event_inherited();
    self[character] = "Bag";
    self[hpMax] = 3000;
}

ZDL_EVENT(obj_eneBag, Other, 11) {
    self[pp] = 0;
    if (self[dmg] > 0) self[dmg] -= 0.1;
    cpu_get_keys(0);
}

}  // namespace game
