// obj_parentTrigger: the parent of every trigger.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_parentTrigger, Create, 0) {
    bi::event_inherited();
    self[triggeredObjects] = 0;
    self[triggered] = 0;
    self[justOnce] = 0;
}

}  // namespace game
