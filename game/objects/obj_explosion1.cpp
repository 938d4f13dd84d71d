// The puff cloud that knocks out every fighter it covers when it appears.
#include "game/kit/kit.h"
#include "game/scripts/items/items.h"

namespace game {

ZDL_EVENT(obj_explosion1, Create, 0) {
    items::puff_cloud_create();
    items::knock_out_blast();
}

ZDL_EVENT(obj_explosion1, Alarm, 0) { bi::instance_destroy(); }

ZDL_EVENT(obj_explosion1, Draw, 0) { items::puff_cloud_draw(); }

}  // namespace game
