// obj_spikes: a one-cell damaging block drawn as spikes.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_spikes, Create, 0) {
    bi::event_inherited();
    self[image_xscale] = 16;
    self[image_yscale] = 16;
}

ZDL_EVENT(obj_spikes, Draw, 0) { spikes_draw(); }

}  // namespace game
