// obj_movingPoint: a waypoint of a moving block's path.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_movingPoint, Create, 0) {
    bi::event_inherited();
    self[kit::var::num] = 0;
    self[kit::var::pos] = 0;
}

}  // namespace game
