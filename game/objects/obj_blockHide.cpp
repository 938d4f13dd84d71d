// obj_blockHide: a cover over a secret area that fades while a human fighter
// is inside.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_blockHide, Create, 0) { hide_create(); }

ZDL_EVENT(obj_blockHide, Step, 1) { hide_begin_step(); }

ZDL_EVENT(obj_blockHide, Draw, 0) { hide_draw(); }

}  // namespace game
