// obj_door: passable and opening towards whoever comes near while unlocked, a
// solid wall while locked (triggers lock and unlock it).
#include "game/resources.h"
#include "game/scripts/level/level.h"

namespace game {

ZDL_EVENT(obj_door, Create, 0) {
    bi::event_inherited();
    self[openTimer] = 0;
    self[unlocked] = 1;
}

ZDL_EVENT(obj_door, Step, 1) {
    if (!truthy(global[inEditor])) {
        // The middle of the door's bottom edge.
        const Value px = self[x] + 16, py = self[y] + 48;
        const Value near = bi::instance_nearest(px, py, obj::obj_parentCharacter);
        if (chain_true(self[unlocked]) && near != -4) {
            if (bi::point_distance(px, py, of(near)[x], of(near)[y]) <= 32) {
                if (self[openTimer] == 0) {
                    self[image_index] = of(near)[x] < self[x] + 16 ? 2 : 1;
                    request_terrain_redraw();
                }
                self[openTimer] = 10;
            }
        }
        if (self[openTimer] > 1) {
            self[openTimer] = self[openTimer] - 1;
        } else if (self[openTimer] == 1) {
            self[openTimer] = 0;
            self[image_index] = 0;
            request_terrain_redraw();
        }
    }
    if (truthy(global[inEditor]))
        self[mask_index] = spr::spr_doorBoth;
    else if (truthy(self[unlocked]))
        self[mask_index] = spr::spr_blank;
    else
        self[mask_index] = self[sprite_index];
}

// In play the door shows its current frame; in the editor and the debug view
// its outline over both sides.
ZDL_EVENT(obj_door, Draw, 0) {
    const Value frame = self[image_index];
    if (chain_true(global[debug]) || chain_true(global[inEditor])) {
        self[sprite_index] = spr::spr_doorBoth;
        self[image_index] = 0;
    }
    scr_draw_terrain();
    self[sprite_index] = spr::spr_door;
    self[image_index] = frame;
}

}  // namespace game
