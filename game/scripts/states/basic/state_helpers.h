// What the basic state scripts share: state changes, frame tests and the
// fields of another instance named by its id.
#pragma once

#include <cmath>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/basic/basic.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/utilities/utilities.h"

namespace game::states {

// The empty instance id.
inline constexpr double noone = -4;

// state = the state that variable names; image_index = 0 unless kept; then
// user event 0, which runs the new state's script at once.
void Goto(kit::OwnVar to);
void GotoKeepFrame(kit::OwnVar to);

// The standing posture, first matching row: up held looks up; down without a
// direction crouches (true: the state changed, stop); else the rest sprite.
bool Posture(const char* rest);

// Frame tests within the runtime's tolerance.
bool Frame(double n);
// from <= image_index <= to
bool Frames(double from, double to);
// floor(image_index) = n
bool FloorFrame(const Value& n);
// image_index at least image_number - 1
bool AtLastFrame();
// floor(image_index) = image_number - 1
bool FloorAtLastFrame();

// Shorthands for the game's truth rules: a flag alone, and one operand of an
// and/or chain.
inline bool set(kit::OwnVar v) { return truthy(self[v]); }
inline bool on(kit::OwnVar v) { return chain_true(self[v]); }

// The floating remainder, with the sign of the dividend.
inline Value Mod(const Value& a, double b) { return std::fmod(a.real(), b); }

// The hit box that hitBox names goes inactive (an error when there is none).
inline void HitBoxOff() { of(self[hitBox])[active] = 0; }
// Every hit box that hitBox names goes inactive.
inline void HitBoxesOff() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) self[active] = 0;
}

}  // namespace game::states
