// The shotgun: carries its shells; moved out of the room while held.
#include "game/kit/kit.h"
#include "game/scripts/items/items.h"

namespace game {

ZDL_EVENT(obj_itemShotgun, Create, 0) {
    bi::event_inherited();
    self[name] = "Shotgun";
    self[ammo] = 12;
}

ZDL_EVENT(obj_itemShotgun, Other, 10) {
    bi::event_inherited();
    of(self[hitBox])[damage] = 5;
}

// The next begin step puts a held shotgun back in the hand before it moves.
ZDL_EVENT(obj_itemShotgun, Step, 2) {
    bi::event_inherited();
    self[visible] = 1;
    if (!items::is_free()) {
        self[x] = -100;
        self[y] = -100;
    }
}

}  // namespace game
