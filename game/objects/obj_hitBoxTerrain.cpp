// The hit box of damaging terrain: it follows its block and does all its
// work in its own End Step.
#include "game/kit/kit.h"
#include "game/scripts/combat/combat.h"

namespace game {

ZDL_EVENT(obj_hitBoxTerrain, Create, 0) {
    combat::terrain_box_create();
}

// Begin Step: nothing; a terrain box never copies a facing.
ZDL_EVENT(obj_hitBoxTerrain, Step, 1) {}

ZDL_EVENT(obj_hitBoxTerrain, Step, 2) {
    combat::terrain_box_end_step();
}

ZDL_EVENT(obj_hitBoxTerrain, Draw, 0) {
    combat::terrain_box_draw();
}

}  // namespace game
