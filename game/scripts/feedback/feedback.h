// Pick-up feedback: heal tokens, the flare stream and the gain hooks.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_heal)
ZDL_DECLARE_SCRIPT(scr_particle)
ZDL_DECLARE_SCRIPT(scr_ccGet)
ZDL_DECLARE_SCRIPT(scr_ppUp)

// The receiver of the caller's heal tokens, as scr_heal picks it: for a
// fighter its attacker when that exists, else the nearest human fighter (the
// fighter's `target` set to it); for anything else its own `target`.
Value heal_receiver();
// The heal tokens flying to an instance now (0 for one that does not exist).
Value heal_flying(const Value& receiver);
// A heal of `amount` reaching an instance: its damage lowered by that, when
// it exists and keeps damage.
void heal_arrived(const Value& receiver, const Value& amount);
// A heal token has reached its receiver: one fewer flies to it.
void heal_token_landed(const Value& receiver);

}  // namespace game
