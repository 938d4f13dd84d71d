// obj_blockDestroy: a rubble block with hit points that bursts into debris.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_blockDestroy, Create, 0) { breakable_create(); }

ZDL_EVENT(obj_blockDestroy, Destroy, 0) {
    for ([[maybe_unused]] CInstance* b : with(self[hurtBox])) bi::instance_destroy();
}

ZDL_EVENT(obj_blockDestroy, Step, 1) { breakable_shake(); }

// Level preparation: the block's hurt box.
ZDL_EVENT(obj_blockDestroy, Other, 10) { breakable_make_hurt_box(); }

// A hit has landed.
ZDL_EVENT(obj_blockDestroy, Other, 11) { breakable_take_hit(); }

ZDL_EVENT(obj_blockDestroy, Draw, 0) { breakable_draw(); }

}  // namespace game
