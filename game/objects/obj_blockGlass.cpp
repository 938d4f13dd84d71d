// obj_blockGlass: a pane that shatters at the first hit.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_blockGlass, Create, 0) {
    bi::event_inherited();
    self[particleEffect] = 1;
}

ZDL_EVENT(obj_blockGlass, Draw, 0) { glass_draw(); }

}  // namespace game
