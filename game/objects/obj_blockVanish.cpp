// obj_blockVanish: terrain that vanishes after a touch and comes back.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_blockVanish, Create, 0) { vanish_create(); }

ZDL_EVENT(obj_blockVanish, Step, 1) { vanish_begin_step(); }

ZDL_EVENT(obj_blockVanish, Alarm, 0) { vanish_alarm0(); }

ZDL_EVENT(obj_blockVanish, Alarm, 1) { vanish_alarm1(); }

ZDL_EVENT(obj_blockVanish, Draw, 0) { vanish_draw(); }

}  // namespace game
