// Movement against the level: the sub-pixel split, the terrain tests of
// fighters and other movers, the fighter's motion step, ledge and crush
// tests, moving blocks and the trigger wiring.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_handle_subpixel_movement)
ZDL_DECLARE_SCRIPT(OnGround)
ZDL_DECLARE_SCRIPT(platform_check_player)
ZDL_DECLARE_SCRIPT(wall_check_player)
ZDL_DECLARE_SCRIPT(platform_check)
ZDL_DECLARE_SCRIPT(collision_check_projectile)
ZDL_DECLARE_SCRIPT(scr_ledge_check)
ZDL_DECLARE_SCRIPT(scr_ledge_check_below)
ZDL_DECLARE_SCRIPT(scr_crushed)
ZDL_DECLARE_SCRIPT(player_movement)
ZDL_DECLARE_SCRIPT(moving_create)
ZDL_DECLARE_SCRIPT(moving_step)
ZDL_DECLARE_SCRIPT(trigger_cause)
ZDL_DECLARE_SCRIPT(trigger_effect)

// The length of a diagonal step of 1 by 1.
inline constexpr double kDiagonal = 1.41421;

// place_meeting: whether the instance at (px, py) meets obj.
inline Value pm(const Value& px, const Value& py, const Value& obj) { return bi::place_meeting(px, py, obj); }

// Variable v of the instance with id inst; undefined when it names none.
template <class V>
Value var_of(const Value& inst, V v) {
    for ([[maybe_unused]] CInstance* i : with(inst)) return self[v].get();
    return Value();
}

// Sets variable v of the instance with id inst; nothing when it names none.
template <class V>
void set_var_of(const Value& inst, V v, const Value& value) {
    for ([[maybe_unused]] CInstance* i : with(inst)) self[v] = value;
}

// One begin step of a moving platform: its route, carrying and picking up
// the fighters that ride it.
void moving_platform_step();

// The waypoints the moving blocks' route questions have read since the start:
// one for each run of waypoints of one position the index asks, one for each
// waypoint a walk visits.
uint64_t route_points_read();

// A mover's combat box (hit or hurt box) follows it by the box's offsets.
void place_box_on_mover(const Value& box);

}  // namespace game
