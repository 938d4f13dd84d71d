// obj_triggerChain: fires when its one cause object reports its cause.
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_triggerChain, Create, 0) {
    bi::event_inherited();
    self[causeObject] = -4;
    self[causeType] = 0;
}

ZDL_EVENT(obj_triggerChain, Other, 10) { trigger_effect(); }

}  // namespace game
