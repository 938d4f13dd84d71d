// Editor scripts whose bodies are not in this build yet: each reports
// "<name>: not available in this build" when called. A script's own
// definition replaces its line here, and the line is deleted.
#include "game/scripts/editor/editor_scripts.h"

namespace game {

ZDL_SEAM_SCRIPT(max_value)
ZDL_SEAM_SCRIPT(object_stats_draw)
ZDL_SEAM_SCRIPT(draw_custom_buttons)
ZDL_SEAM_SCRIPT(get_object_info)
ZDL_SEAM_SCRIPT(draw_slider)
ZDL_SEAM_SCRIPT(object_list_step)
ZDL_SEAM_SCRIPT(trigger_options_step)
ZDL_SEAM_SCRIPT(stretch_object)
ZDL_SEAM_SCRIPT(select_trigger_object)
ZDL_SEAM_SCRIPT(select_editor_object)
ZDL_SEAM_SCRIPT(select_cause_object)
ZDL_SEAM_SCRIPT(moving_list_step)
ZDL_SEAM_SCRIPT(move_object)
ZDL_SEAM_SCRIPT(destroy_editor_object)
ZDL_SEAM_SCRIPT(create_editor_object)
ZDL_SEAM_SCRIPT(category_list_step)
ZDL_SEAM_SCRIPT(add_editor_object)
ZDL_SEAM_SCRIPT(spawn_options_draw)
ZDL_SEAM_SCRIPT(moving_options_step)
ZDL_SEAM_SCRIPT(is_triggerable_object)
ZDL_SEAM_SCRIPT(get_click_priority)
ZDL_SEAM_SCRIPT(spawn_options_step)
ZDL_SEAM_SCRIPT(spawn_list_step)
ZDL_SEAM_SCRIPT(object_options_step)
ZDL_SEAM_SCRIPT(misc_draw)
ZDL_SEAM_SCRIPT(enemy_custom_step)
ZDL_SEAM_SCRIPT(enemy_custom_draw)
ZDL_SEAM_SCRIPT(door_options_step)
ZDL_SEAM_SCRIPT(custom_enemy_step)
ZDL_SEAM_SCRIPT(custom_enemy_draw)
ZDL_SEAM_SCRIPT(conceal_options_step)
ZDL_SEAM_SCRIPT(category_list_draw)
ZDL_SEAM_SCRIPT(vanishing_options_draw)
ZDL_SEAM_SCRIPT(trigger_options_draw)
ZDL_SEAM_SCRIPT(spring_options_draw)
ZDL_SEAM_SCRIPT(spawn_list_draw)
ZDL_SEAM_SCRIPT(object_list_draw)
ZDL_SEAM_SCRIPT(moving_options_draw)
ZDL_SEAM_SCRIPT(moving_list_draw)
ZDL_SEAM_SCRIPT(misc_step)
ZDL_SEAM_SCRIPT(misc_stats_draw)
ZDL_SEAM_SCRIPT(goal_list_draw)
ZDL_SEAM_SCRIPT(goal_list_step)
ZDL_SEAM_SCRIPT(enemy_options_draw)
ZDL_SEAM_SCRIPT(enemy_list_draw)
ZDL_SEAM_SCRIPT(door_options_draw)
ZDL_SEAM_SCRIPT(destroy_movingPoint)
ZDL_SEAM_SCRIPT(decoration_options_draw)
ZDL_SEAM_SCRIPT(decoration_options_step)
ZDL_SEAM_SCRIPT(damaging_options_draw)
ZDL_SEAM_SCRIPT(conceal_options_draw)
ZDL_SEAM_SCRIPT(breakable_options_draw)

// Event bodies while the editor is assembled: each owner defines its own and
// deletes the line (no line of this block may remain).
__attribute__((weak)) bool editor_step_preamble() { return true; }
__attribute__((weak)) bool editor_world_pass() { return true; }
__attribute__((weak)) void editor_panel_pass() { }
__attribute__((weak)) void editor_create() { }
__attribute__((weak)) void editor_destroy() { }
__attribute__((weak)) void editor_draw_begin() { }
__attribute__((weak)) void editor_draw_end() { }
__attribute__((weak)) void editor_draw_gui() { }

}  // namespace game
