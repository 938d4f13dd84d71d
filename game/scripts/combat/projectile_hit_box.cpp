// The projectile hit box's debug view.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"

namespace game::combat {

// Fog paints the sprite in one flat colour and has to be switched off before the marker, or that
// and later drawing would be tinted too. The marker's frame is 2 for an omniLaunch box that pulls,
// 1 for omniLaunch alone and 0 otherwise; only the first two multiply the angle by facing.
void projectile_box_draw() {
    bi::d3d_set_fog(1, 255, 0, 0);
    bi::draw_sprite_ext(self[sprite_index].get(), 1, self[x].get(), self[y].get(), self[image_xscale].get(),
                        self[image_yscale].get(), self[image_angle].get(), 16777215, 1);
    bi::d3d_set_fog(0, 16777215, 0, 0);
    Value subimage = 0;
    Value angle = self[launchAngle].get();
    if (kit::chain_true(self[omniLaunch]) && kit::chain_true(self[pull])) {
        subimage = 2;
        angle = self[launchAngle] * self[facing];
    } else if (truthy(self[omniLaunch])) {
        subimage = 1;
        angle = self[launchAngle] * self[facing];
    }
    bi::draw_sprite_ext(spr::spr_launchAngle, subimage, self[x].get(), self[y].get(), 1, 1, angle, 16777215, 0.5);
}

}  // namespace game::combat
