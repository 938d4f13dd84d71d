// The terrain hurt box: a breakable block's body, one pixel stretched over
// the block; drawn like any hurt box.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_hurtBoxTerrain, Draw, 0) {
    bi::d3d_set_fog(1, 65280, 0, 0);
    bi::draw_sprite_ext(self[sprite_index].get(), self[image_index].get(), self[x].get(), self[y].get(),
                        self[image_xscale] * self[facing], self[image_yscale].get(), self[image_angle].get(),
                        16777215, 0.5);
    bi::d3d_set_fog(0, 65280, 0, 0);
}

}  // namespace game
