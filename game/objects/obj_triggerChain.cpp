// obj_triggerChain: fires when its one cause object reports its cause.
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_triggerChain, Create, 0) {
    bi::event_inherited();
    self[causeObject] = -4;
    self[causeType] = 0;
}

ZDL_EVENT(obj_triggerChain, Other, 10) { trigger_effect(); }

// Only the editor shows it.
ZDL_EVENT(obj_triggerChain, Draw, 0) {
    if (editor_art()) scr_draw_terrain();
}

}  // namespace game
