// The healing field: every step a hurt fighter stands in it, heal tokens
// for all its missing health rise from it.
#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_healingField, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
}

ZDL_EVENT(obj_healingField, Other, 10) {
    for ([[maybe_unused]] CInstance* t : with(self[target]))
        if (self[hp] < pickups::kHealLimit) scr_heal(pickups::kHealLimit - self[hp]);
}

ZDL_EVENT(obj_healingField, Draw, 0) { pickups::field_draw(); }

}  // namespace game
