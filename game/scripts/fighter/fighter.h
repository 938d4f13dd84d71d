// The fighter's set-up and its state machine: state numbers, start values,
// stats by type word, the state machine with its knock-out and spawn
// handling, the by-name state lookup and shared state helpers, and the
// defence and normal attack selection.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_player_states)
ZDL_DECLARE_SCRIPT(scr_player_initialize_stats_and_variables)
ZDL_DECLARE_SCRIPT(scr_player_initialize_input_buffers)

ZDL_DECLARE_SCRIPT(scr_Drassel_stats)
ZDL_DECLARE_SCRIPT(scr_Boss_stats)
ZDL_DECLARE_SCRIPT(scr_Zode_stats)
ZDL_DECLARE_SCRIPT(scr_Sword_stats)
ZDL_DECLARE_SCRIPT(scr_Shield_stats)
ZDL_DECLARE_SCRIPT(scr_Switch_stats)
ZDL_DECLARE_SCRIPT(scr_SwitchTriggered_stats)
ZDL_DECLARE_SCRIPT(scr_Pistol_stats)

ZDL_DECLARE_SCRIPT(scr_player_state_machine)
ZDL_DECLARE_SCRIPT(scr_get_state)
ZDL_DECLARE_SCRIPT(scr_end_animation)
ZDL_DECLARE_SCRIPT(scr_use_energy)
ZDL_DECLARE_SCRIPT(scr_Shield_pre_state_machine)

ZDL_DECLARE_SCRIPT(scr_Drassel_initiate_defense)
ZDL_DECLARE_SCRIPT(initiate_normal_attacks)

namespace fighter {

// The empty instance id.
inline constexpr double kNoone = -4;

// One operand of an and/or chain: true when its integer part is at least 1.
inline bool Flag(const kit::VarRef& v) { return chain_true(v); }

// The live instance an id names, nullptr when none does.
CInstance* InstanceOf(const Value& id);

// Gives the fighter an `onGround` of 0 when nothing has written one yet (the
// motion step first writes it after the creation event).
void EnsureOnGround();

}  // namespace fighter
}  // namespace game
