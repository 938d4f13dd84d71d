// The knock-out blast's explosion: plays once with its bang.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/items/items.h"

namespace game {

ZDL_EVENT(obj_explosionMed, Create, 0) { items::one_shot_create(snd::snd_explosion); }

// A guard: the last frame normally ends it first.
ZDL_EVENT(obj_explosionMed, Alarm, 0) { bi::instance_destroy(); }

ZDL_EVENT(obj_explosionMed, Draw, 0) { items::one_shot_draw(); }

}  // namespace game
