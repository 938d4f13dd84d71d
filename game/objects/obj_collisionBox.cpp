// obj_collisionBox: a block that takes its holder's look, drawn flat yellow.
#include "game/kit/kit.h"

namespace game {

// Borrows its holder's current sprite at each draw and paints it at the box's own position, scale
// and angle.
ZDL_EVENT(obj_collisionBox, Create, 0) {
    bi::event_inherited();
    self[holder] = -1;
    self[facing] = 1;
    self[vx] = 0;
    self[vy] = 0;
    self[xpos] = self[x];
    self[ypos] = self[y];
    self[active] = 0;
}

ZDL_EVENT(obj_collisionBox, Draw, 0) {
    self[sprite_index] = of(self[holder])[sprite_index];
    self[image_index] = 0;
    // Fog from 0 to 0 covers the sprite's own colours completely; left on, it would tint later
    // draws too.
    bi::d3d_set_fog(true, 65535, 0, 0);
    bi::draw_sprite_ext(self[sprite_index], self[image_index], self[x], self[y], self[image_xscale], self[image_yscale],
                        self[image_angle], 16777215, 1);
    bi::d3d_set_fog(false, 16777215, 0, 0);
}

}  // namespace game
