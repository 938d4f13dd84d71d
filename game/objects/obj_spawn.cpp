// A player spawn point: where a human fighter enters and comes back.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/spawners/spawners.h"

namespace game {

ZDL_EVENT(obj_spawn, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 1;
    self[spawn] = 0;
    self[invisible] = 0;
}

ZDL_EVENT(obj_spawn, Draw, 0) { spawners::draw_spawner(spr::spr_spawnGlow, spawners::Overlay::PlayerLabel); }

}  // namespace game
