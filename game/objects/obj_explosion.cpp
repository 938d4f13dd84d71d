// A cloud of explosion puffs that lasts four seconds.
#include "game/kit/kit.h"
#include "game/scripts/items/items.h"

namespace game {

ZDL_EVENT(obj_explosion, Create, 0) { items::puff_cloud_create(); }

ZDL_EVENT(obj_explosion, Alarm, 0) { bi::instance_destroy(); }

ZDL_EVENT(obj_explosion, Draw, 0) { items::puff_cloud_draw(); }

}  // namespace game
