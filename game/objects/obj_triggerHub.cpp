// obj_triggerHub: fires once, when all of its causes have been reported.
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_triggerHub, Create, 0) {
    bi::event_inherited();
    self[causeObjects] = 0;
}

ZDL_EVENT(obj_triggerHub, Other, 10) { trigger_effect(); }

// Only the editor shows it.
ZDL_EVENT(obj_triggerHub, Draw, 0) {
    if (editor_art()) scr_draw_terrain();
}

}  // namespace game
