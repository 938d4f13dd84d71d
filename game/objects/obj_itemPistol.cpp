// The pistol: carries its rounds, hidden in the hand while held; an empty
// pistol disappears once it comes to rest.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_itemPistol, Create, 0) {
    bi::event_inherited();
    self[name] = "Pistol";
    self[ammo] = 30;
}

ZDL_EVENT(obj_itemPistol, Other, 10) {
    bi::event_inherited();
    of(self[hitBox])[damage] = 5;
}

ZDL_EVENT(obj_itemPistol, Step, 2) {
    bi::event_inherited();
    const Value h = self[holder];
    self[visible] = truthy(bi::instance_exists(h)) && h != self[id] ? 0 : 1;
    if (!truthy(self[ammo]) && self[thrower] == self[id]) bi::instance_destroy();
}

}  // namespace game
