// Drawing of block-like level objects: turned pieces and stretched pieces,
// in the editor's terrain palette, in the red placement tint, or plain.
#include "game/scripts/level/level.h"
#include "game/scripts/utilities/utilities.h"
#include "game/resources.h"

namespace game {

namespace {

// The editor's two looks around a draw; play draws plainly.
template <class F>
void draw_in_look(F&& draw) {
    if (truthy(global[inEditor])) {
        if (truthy(self[placeable])) {
            // A swap already on (the camera's terrain swap) stays on afterwards.
            const Value found = bi::shader_current();
            pal_swap_set(global[terrainPal], 1, true);
            draw();
            if (found == -1)
                pal_swap_reset();
            else if (found != global[Pal_Shader])
                bi::shader_set(found);
        } else {
            bi::d3d_set_fog(true, 255, 0, 0);
            draw();
            bi::d3d_set_fog(false, 0, 0, 0);
        }
    } else {
        draw();
    }
}

// A draw that the view culling of the current target skips, in a look that
// leaves nothing behind that a later draw shows: plain play, or either
// editor look with no shader set and fog off (the look resets the shader or
// turns fog off again). Such a draw is left out with its look.
bool culled_in_look() {
    return kit::self_draw_culled() && (!truthy(global[inEditor]) || kit::draw_state_plain());
}

}  // namespace

void draw_quarter_turned(const Value& sprite) {
    const Value a = self[angle];
    if (!a.is_number()) return;
    struct Turn {
        int angle, dx, dy;
    };
    static constexpr Turn turns[] = {{0, 0, 0}, {90, 0, 16}, {180, 16, 16}, {270, 16, 0}};
    for (const Turn& t : turns) {
        if (a == t.angle) {
            bi::draw_sprite_ext(sprite, self[image_index], self[x] + t.dx, self[y] + t.dy, 1, 1, t.angle,
                                self[image_blend], self[image_alpha]);
            return;
        }
    }
}

void tiled_in_editor(const Value& sprite, const Value& frame, const Value& alpha) {
    const auto tiles = [&] {
        draw_sprite_tiled_cropped_s(sprite, frame, self[x], self[y], self[image_xscale], self[image_yscale],
                                    self[image_blend], alpha);
    };
    if (truthy(self[placeable])) {
        pal_swap_set(global[terrainPal], 1, true);
        tiles();
        pal_swap_reset();
    } else {
        bi::d3d_set_fog(true, 255, 0, 0);
        tiles();
        bi::d3d_set_fog(false, 0, 0, 0);
    }
}

// A 16 x 16 piece turned by `angle` in quarter turns, kept on its cell.
ZDL_SCRIPT(scr_draw_terrain) {
    draw_in_look([] { draw_quarter_turned(self[sprite_index]); });
    return 0;
}

// A piece sized by its scale, never turned.
ZDL_SCRIPT(scr_draw_stretchable) {
    if (culled_in_look()) return 0;
    draw_in_look([] {
        bi::draw_sprite_ext(self[sprite_index], self[image_index], self[x], self[y], self[image_xscale],
                            self[image_yscale], 0, self[image_blend], self[image_alpha]);
    });
    return 0;
}

// The camera keeps terrain in cached chunk surfaces; element 5 of its surf2
// set to 5 asks it to render them again. A grid still waiting for its layout
// (3, before the camera's first draw) keeps waiting: the layout renders every
// chunk anyway, and a request written over it would leave the grid unlaid
// and the terrain unseen.
void request_terrain_redraw() {
    for ([[maybe_unused]] CInstance* c : with(obj::obj_camera))
        if (self[surf2](0, 5) != 3) self[surf2][5] = 5;
}

}  // namespace game
