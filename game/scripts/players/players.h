// The fighter objects' shared code: reading and writing another instance's
// variables by id, the parts of the fighter's step, the state-machine event's
// set-up, the combat boxes of a human fighter, the sprite lookups by name and
// the status panel's layout. The object events (game/objects/obj_parentPlayer.cpp,
// obj_hmnPlayer.cpp) run these in order; each part runs with the fighter as self.
#pragma once

#include <tuple>

#include "game/kit/kit.h"

namespace game::players {

// instance.variable: the first active instance that the id or object names;
// undefined when none does (noone, a destroyed or deactivated instance).
Value Of(const Value& target, kit::OwnVar v);
Value Of(const Value& target, kit::BuiltinVar v);
// instance.variable = value, for every active instance the target names.
void SetOf(const Value& target, kit::OwnVar v, const Value& value);
void SetOf(const Value& target, kit::BuiltinVar v, const Value& value);

// ---- Step event of obj_parentPlayer, in order ----

// Hit freeze, AI warning, facing, mask by type, platform drop, hit points and
// energy, boosts, stats on a type change. False when the event ends here
// (the fighter is still frozen).
bool StepUpkeep();
// Friction, frozen motion, the fall-speed target, fast fall and gravity.
void StepFall();
// Used ground jump in the air, and the jump cancels (wall, ground, air).
void StepJumps();
// A wall jump's facing: away from the wall touched.
void FaceAwayFromWall();
// Dash window, air control and ground cancels, walking off an edge, landing.
void StepControl();
// Ledge grab while falling.
void StepLedgeGrab();
// Defence selection, attack selection for the human fighter; false when the
// event ends before the state machine (frozen, or a computer's warning).
bool StepSelection();
// The two carry failsafes.
void StepCarryFailsafes();
// Invulnerability on the hurt box, stun countdown, invulnerability on the
// shield box, the ground buffer.
void StepTimers();
// Movement against the terrain and the ground memory.
void StepMovement();
// Collects every pick-up touched, nearest first.
void StepPickups();

// ---- End step of obj_parentPlayer ----

// Hit box off when not attacking, the thrower mark, the hit box's defaults
// once it turns inactive; false when the fighter is frozen.
bool EndStepBoxes();
// After the hits: scale recovery, aura size from damage, the trail and the
// energy floor.
void EndStepMeters();

// ---- Animation end of obj_parentPlayer ----
void AnimationEnd();

// ---- Sprites by name ----

// The sprite for a name part: the name itself when a resource has it, else
// "s" + type + part, else "sDrassel" + part, else the fall-back sprite.
Value SpriteByName(const Value& part, const Value& type, const Value& fallback);

// ---- Begin step: the palette surface ----

// A palette by its row count and its rows' colours (a row the palette does
// not draw is 0).
using PaletteKey = std::tuple<int, double, double, double>;
// Points self's palSurf (which holds no live surface) at the live 2 x 3
// surface of that palette and counts self among its holders; true when none
// was live and a new one is made, for the caller to draw.
bool HoldPaletteSurface(const PaletteKey& key);
// A fighter's: its three colours against the fighter sprites' own.
void MakePaletteSurface();
// Lets go of self's palSurf (-1 after it): the surface is freed with its last
// holder; a second call lets go of nothing.
void ReleasePaletteSurface();

// ---- Both fighters ----

// The hit box, linked both ways, 8 ahead at the middle's height.
void MakeHitBox();
// The state machine's per-step flags back to their resting values.
void ResetStateFlags();

// ---- The human fighter ----

// The hurt box, the shield box and the hit box, linked both ways.
void MakeCombatBoxes();

// Launch resistance by the death rule of play (every begin step).
void HumanLaunchResist();
// Whether the fighter's hit points knock it out now under the death rule.
bool HumanKnockOutDue();

// State-machine event: steps before the state machine, and after it.
void StateMachinePrepare();
void StateMachineFinish();

// The status panel's places from the number of human fighters and the GUI
// size; the displayed hit points and energy move toward the real ones.
void GuiPlace(const Value& fighters, const Value& guiWidth, const Value& guiHeight);
void GuiBars();

}  // namespace game::players
