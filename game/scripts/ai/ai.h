// The computer fighter's brain: the target search and sight test, the AI
// state machine, the attack chooser and the computer's own move selection.
// Everything runs with the computer fighter as self.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(ai_state_machine)
ZDL_DECLARE_SCRIPT(scr_ai_attack_machine)
ZDL_DECLARE_SCRIPT(scr_aiWarning)

namespace ai {

inline constexpr int kNoone = -4;

// The nearest fighter of another team (team-mates, self included, are
// stepped over by deactivating them; every fighter is active again when this
// returns); noone when there is none.
Value NearestOpponent();
// The computer fighter nearest to the target t, its team left out (ties to
// the earlier a `with` visits), found among the few near it.
Value NearestAttacker(const Value& t);
// Whether the fighter sees c: in front of it or touching it, at most 256
// pixels away, no solid on the line between the two mask centres.
bool Sees(const Value& c);
// Steps 2 to 7 of the AI event: drops a vanished target, searches, sees,
// keeps or fades the target.
void SettleTarget();

// The computer move selection: turns the inputs into a state; true when it
// chose a move.
bool SelectMove();

// Nested runs of user event 1 raised by the AI state machine's switches in
// the running step; the switches stop at kMostNestedRuns with a log line,
// well before the engine's event-depth limit.
inline constexpr int kMostNestedRuns = 8;

}  // namespace ai
}  // namespace game
