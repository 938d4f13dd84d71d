// The flash of a boosted hit: plays once with its shot.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/items/items.h"

namespace game {

ZDL_EVENT(obj_rageHit, Create, 0) { items::one_shot_create(snd::snd_gunshot0); }

// A guard: the last frame normally ends it first.
ZDL_EVENT(obj_rageHit, Alarm, 0) { bi::instance_destroy(); }

ZDL_EVENT(obj_rageHit, Draw, 0) { items::one_shot_draw(); }

}  // namespace game
