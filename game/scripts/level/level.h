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

}  // namespace game

#include "game/scripts/level/level_inl.h"
