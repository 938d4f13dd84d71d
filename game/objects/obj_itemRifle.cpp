// The rifle: carries its rounds; hidden out of the room while held.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_itemRifle, Create, 0) {
    bi::event_inherited();
    self[name] = "Rifle";
    self[ammo] = 30;
}

ZDL_EVENT(obj_itemRifle, Other, 10) {
    bi::event_inherited();
    of(self[hitBox])[damage] = 5;
}

// The next begin step puts a held rifle back in the hand before it moves.
ZDL_EVENT(obj_itemRifle, Step, 2) {
    bi::event_inherited();
    const Value h = self[holder];
    if (truthy(bi::instance_exists(h)) && h != self[id]) {
        self[visible] = 0;
        self[x] = -100;
        self[y] = -100;
    } else {
        self[visible] = 1;
    }
}

}  // namespace game
