// The sword: lends its carrier the sword fighter's moves.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_itemSword, Create, 0) {
    bi::event_inherited();
    self[name] = "Sword";
}

}  // namespace game
