// obj_triggerZone: fires each time a human fighter walks into it.
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

ZDL_EVENT(obj_triggerZone, Step, 1) {
    if (truthy(global[inEditor])) {
        self[triggered] = 0;
        return;
    }
    if (chain_true(self[justOnce]) && chain_true(self[triggered])) return;
    if (truthy(bi::place_meeting(self[x], self[y], obj::obj_hmnPlayer))) {
        if (!truthy(self[triggered])) trigger_effect();
    } else {
        self[triggered] = 0;
    }
}

// Only the editor shows the zone's area.
ZDL_EVENT(obj_triggerZone, Draw, 0) {
    if (editor_art())
        draw_sprite_tiled_cropped_s(spr::spr_triggerZone, 0, self[x], self[y], self[image_xscale], self[image_yscale],
                                    self[image_blend], self[image_alpha]);
}

}  // namespace game
