// Pick-ups, fields, targets and collectables: what their events share.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/utilities/utilities.h"

namespace game::pickups {

inline constexpr int kNoone = -4;
// Steps a boost lasts: 30 seconds at the play room's speed.
inline constexpr int kBoostSteps = 1800;
// The hit points below which health pick-ups heal.
inline constexpr int kHealLimit = 200;

// The number of sparkles a field shows in one frame: about one per 16 x 16
// cell of it, at least one.
Value field_sparkle_count(const Value& xscale, const Value& yscale);
// The most one-shot sprites alive up to which fields add sparkles: half of
// all that may be alive.
inline constexpr int kFieldSparklesMost = kVisualMost / 2;
// A field's Draw: its rectangle, then its sparkles at random points of the
// part of it inside the room (none when no part is), as many as that part's
// cells, while fewer than kFieldSparklesMost one-shot sprites are alive.
void field_draw();

// Whether an instance is a fighter (its object descends from obj_parentPlayer).
bool is_fighter(const Value& instance);

// A broken target's shatter: the glass sound and a spark.
void shatter();

// A touch collectable's values after its inherited Create: animated, still,
// one hit point, no team.
void collectable_create();
// A touch collectable's Step: gone once its hit points have run out.
void collectable_step();

}  // namespace game::pickups
