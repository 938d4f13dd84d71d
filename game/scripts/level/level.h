// Level objects: their families' depths and the drawing of block-like pieces.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(set_depth)
ZDL_DECLARE_SCRIPT(move_to_front)
ZDL_DECLARE_SCRIPT(scr_draw_terrain)
ZDL_DECLARE_SCRIPT(scr_draw_stretchable)

// Asks the camera to render its terrain chunks again (a terrain piece changed
// its look).
void request_terrain_redraw();
// Draws through `draw` in the placement tint (solid red) while `placeable` is
// false, plainly otherwise.
template <class F>
void with_placement_tint(F&& draw);
// A 16 x 16 piece's picture turned by `angle` in quarter turns, kept on its
// cell; nothing for any other angle.
void draw_quarter_turned(const Value& sprite);
// A sprite tiled over the piece's box as the editor shows it: in the terrain
// palette, or in the placement tint while `placeable` is false.
void tiled_in_editor(const Value& sprite, const Value& frame, const Value& alpha);

}  // namespace game

#include "game/scripts/level/level_inl.h"
