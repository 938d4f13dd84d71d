// The helper scripts the rest of the game shares: map iterator and string
// join, array and list helpers, game helpers, palette swap, value helpers,
// text and date helpers, colour helpers, skewed and tiled drawing.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(iter)
ZDL_DECLARE_SCRIPT(strjoin)
ZDL_DECLARE_SCRIPT(delete_from_array)
ZDL_DECLARE_SCRIPT(array_to_list)
ZDL_DECLARE_SCRIPT(list_to_array)
ZDL_DECLARE_SCRIPT(iterkey)
ZDL_DECLARE_SCRIPT(iterval)
ZDL_DECLARE_SCRIPT(effect_create)
// The effect pool rows effect_create has read looking for a free one since
// the program started.
uint64_t effect_rows_read();
ZDL_DECLARE_SCRIPT(place_meeting_exception)
ZDL_DECLARE_SCRIPT(mouse_in_range_gui)
// Whether the mouse is within the GUI rectangle (x1, y1)-(x2, y2).
inline bool in_gui(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return truthy(mouse_in_range_gui(x1, y1, x2, y2, 0));
}
ZDL_DECLARE_SCRIPT(sdm)
ZDL_DECLARE_SCRIPT(pal_swap_init_system)
ZDL_DECLARE_SCRIPT(pal_swap_set)
ZDL_DECLARE_SCRIPT(pal_swap_reset)
ZDL_DECLARE_SCRIPT(pal_swap_set_tiles)
ZDL_DECLARE_SCRIPT(pal_swap_index_palette)
ZDL_DECLARE_SCRIPT(pal_swap_get_pal_count)
ZDL_DECLARE_SCRIPT(pal_swap_get_color_count)
ZDL_DECLARE_SCRIPT(pal_swap_get_pal_color)
ZDL_DECLARE_SCRIPT(pal_swap_draw_palette)
ZDL_DECLARE_SCRIPT(pal_swap_enable_override)
ZDL_DECLARE_SCRIPT(Approach)
ZDL_DECLARE_SCRIPT(smooth_approach)
ZDL_DECLARE_SCRIPT(scr_smooth_approach)
ZDL_DECLARE_SCRIPT(wrap)
ZDL_DECLARE_SCRIPT(inc)
ZDL_DECLARE_SCRIPT(dec)
ZDL_DECLARE_SCRIPT(string_extract)
ZDL_DECLARE_SCRIPT(string_limit)
ZDL_DECLARE_SCRIPT(string_minutes)
ZDL_DECLARE_SCRIPT(string_trim_trail)
ZDL_DECLARE_SCRIPT(number_format)
ZDL_DECLARE_SCRIPT(get_ordinal_indicator)
ZDL_DECLARE_SCRIPT(get_month_shorthand)
ZDL_DECLARE_SCRIPT(date_timestamp)
ZDL_DECLARE_SCRIPT(set_terrain_color)
ZDL_DECLARE_SCRIPT(increase_luminosity)
ZDL_DECLARE_SCRIPT(hue_to_rgb)
ZDL_DECLARE_SCRIPT(DrawSpriteSkewExt)
ZDL_DECLARE_SCRIPT(DrawSpriteSkew)
ZDL_DECLARE_SCRIPT(draw_sprite_tiled_bounds)
ZDL_DECLARE_SCRIPT(draw_sprite_tiled_bounds_s)
ZDL_DECLARE_SCRIPT(draw_sprite_tiled_cropped)
ZDL_DECLARE_SCRIPT(draw_sprite_tiled_cropped_s)

// The most instances of one purely visual kind (one-shot sprites, heal
// tokens, hit sparks) alive at once, as the effect pool has its 500 rows: past
// it a new one is not made. Play of a level stays far below it.
inline constexpr int kVisualMost = 16384;
// Whether another instance of the visual kind `object` may be made while
// fewer than `most` of it are alive.
bool visual_room(int object, int most = kVisualMost);

// The calling instance's particle stream (`Sname`, its emitter `emitter1`
// with it, and `particle1`): freed once, the handles -1.
void release_particle_stream();

// The surface a variable holds freed, when it is one, and the variable set to
// `none`: freed once.
void release_surface(kit::VarRef surface, double none = -1);

}  // namespace game
