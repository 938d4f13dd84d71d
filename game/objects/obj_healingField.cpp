// The healing field: every step a hurt fighter stands in it, heal tokens
// for the missing health that is not yet flying rise from it.
#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_healingField, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
}

// The heal already flying to the receiver counts: however many fields the
// fighter stands in, no more tokens fly than it lacks.
ZDL_EVENT(obj_healingField, Other, 10) {
    for ([[maybe_unused]] CInstance* t : with(self[target])) {
        if (!(self[hp] < pickups::kHealLimit)) continue;
        const Value lacking = pickups::kHealLimit - self[hp] - heal_flying(heal_receiver());
        if (lacking > 0) scr_heal(lacking);
    }
}

ZDL_EVENT(obj_healingField, Draw, 0) { pickups::field_draw(); }

}  // namespace game
