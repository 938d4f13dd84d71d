// The debug object's keys and overlay text.
#pragma once

#include "game/kit/kit.h"

namespace game::dbg {

// The End Step keys of obj_debug (self): the room walk, the debug switch and,
// while it is on, the death rule, the fighters' type, the room speed and the
// restart.
void read_keys();

// The overlay's text as obj_debug (self) draws it; F2 pressed in this step
// moves `target` to the next human fighter first.
Value overlay_text();

}  // namespace game::dbg
