// The level editor's scripts: the object model, the side-panel pairs of a
// draw half and a step half, and the variant editors. Every editor event and
// panel calls them through this header.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/editor/editor.h"

namespace game {

ZDL_DECLARE_SCRIPT(max_value)
ZDL_DECLARE_SCRIPT(object_stats_draw)
ZDL_DECLARE_SCRIPT(draw_custom_buttons)
ZDL_DECLARE_SCRIPT(get_object_info)
ZDL_DECLARE_SCRIPT(draw_slider)
ZDL_DECLARE_SCRIPT(object_list_step)
ZDL_DECLARE_SCRIPT(trigger_options_step)
ZDL_DECLARE_SCRIPT(stretch_object)
ZDL_DECLARE_SCRIPT(select_trigger_object)
ZDL_DECLARE_SCRIPT(select_editor_object)
ZDL_DECLARE_SCRIPT(select_cause_object)
ZDL_DECLARE_SCRIPT(moving_list_step)
ZDL_DECLARE_SCRIPT(move_object)
ZDL_DECLARE_SCRIPT(destroy_editor_object)
ZDL_DECLARE_SCRIPT(create_editor_object)
ZDL_DECLARE_SCRIPT(category_list_step)
ZDL_DECLARE_SCRIPT(add_editor_object)
ZDL_DECLARE_SCRIPT(spawn_options_draw)
ZDL_DECLARE_SCRIPT(moving_options_step)
ZDL_DECLARE_SCRIPT(is_triggerable_object)
ZDL_DECLARE_SCRIPT(get_click_priority)
ZDL_DECLARE_SCRIPT(spawn_options_step)
ZDL_DECLARE_SCRIPT(spawn_list_step)
ZDL_DECLARE_SCRIPT(object_options_step)
ZDL_DECLARE_SCRIPT(misc_draw)
ZDL_DECLARE_SCRIPT(enemy_custom_step)
ZDL_DECLARE_SCRIPT(enemy_custom_draw)
ZDL_DECLARE_SCRIPT(door_options_step)
ZDL_DECLARE_SCRIPT(custom_stats_step)
ZDL_DECLARE_SCRIPT(custom_stats_draw)
ZDL_DECLARE_SCRIPT(custom_enemy_step)
ZDL_DECLARE_SCRIPT(custom_enemy_draw)
ZDL_DECLARE_SCRIPT(conceal_options_step)
ZDL_DECLARE_SCRIPT(category_list_draw)
ZDL_DECLARE_SCRIPT(vanishing_options_draw)
ZDL_DECLARE_SCRIPT(trigger_options_draw)
ZDL_DECLARE_SCRIPT(spring_options_draw)
ZDL_DECLARE_SCRIPT(spawn_list_draw)
ZDL_DECLARE_SCRIPT(object_list_draw)
ZDL_DECLARE_SCRIPT(moving_options_draw)
ZDL_DECLARE_SCRIPT(moving_list_draw)
ZDL_DECLARE_SCRIPT(misc_step)
ZDL_DECLARE_SCRIPT(misc_stats_draw)
ZDL_DECLARE_SCRIPT(goal_list_draw)
ZDL_DECLARE_SCRIPT(goal_list_step)
ZDL_DECLARE_SCRIPT(enemy_options_draw)
ZDL_DECLARE_SCRIPT(enemy_list_draw)
ZDL_DECLARE_SCRIPT(door_options_draw)
ZDL_DECLARE_SCRIPT(destroy_movingPoint)
ZDL_DECLARE_SCRIPT(decoration_options_draw)
ZDL_DECLARE_SCRIPT(decoration_options_step)
ZDL_DECLARE_SCRIPT(damaging_options_draw)
ZDL_DECLARE_SCRIPT(conceal_options_draw)
ZDL_DECLARE_SCRIPT(breakable_options_draw)
ZDL_DECLARE_SCRIPT(damaging_custom_draw)
ZDL_DECLARE_SCRIPT(damaging_custom_step)
ZDL_DECLARE_SCRIPT(breakable_custom_draw)
ZDL_DECLARE_SCRIPT(breakable_custom_step)
ZDL_DECLARE_SCRIPT(vanishing_custom_draw)
ZDL_DECLARE_SCRIPT(vanishing_custom_step)
ZDL_DECLARE_SCRIPT(spring_custom_draw)
ZDL_DECLARE_SCRIPT(spring_custom_step)
ZDL_DECLARE_SCRIPT(make_tint)
// editor: object model
// trigger, moving-block and spawner panels
ZDL_DECLARE_SCRIPT(remove_editor_object)
// Run as obj_editor. Deletes placed objects as destroy_editor_object deletes
// each in turn, the triggers read once for all of them when none is a moving
// block, a waypoint, a spawn point or a trigger (else one after another).
void destroy_plain_objects(const std::vector<Value>& targets);
// The triggers whose links the batch has read since the start: each once a
// batch.
uint64_t trigger_names_read();
// The registry rows add_editor_object has read since the start: each once a
// registration.
uint64_t registry_rows_read();
// inputs: level settings
ZDL_DECLARE_SCRIPT(misc_stats_step)

// The editor object's event bodies (obj_editor).
// Step preamble; false ends the Step (paused).
bool editor_step_preamble();
// World pass; false ends the Step (a press on the map while `place` is 0).
bool editor_world_pass();
// Panel pass, shared by the Step and room-end events.
void editor_panel_pass();
// Custom-variant dialog section of the Step (runs its own gate).
void editor_dialog_pass();
void editor_create();
// The panel surfaces (menuSurf, menuSurf2, enemyPalSurf) freed, each -1 after.
void editor_release_surfaces();
void editor_destroy();
void editor_draw_begin();
void editor_draw_end();
void editor_draw_gui();

}  // namespace game
