// obj_parentGame: the root of every placed level object and of the fighters.
#include "game/scripts/level/level.h"

namespace game {

ZDL_EVENT(obj_parentGame, Create, 0) {
    self[angle] = 0;
    self[placeable] = 1;
    self[image_speed] = 0;
    self[editorID] = 0;
    self[custom] = -1;
    set_depth(0);
}

}  // namespace game
