// The energy field: every step a fighter stands in it, its energy and its
// up and side specials come back.
#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_energyField, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
}

ZDL_EVENT(obj_energyField, Other, 10) {
    for ([[maybe_unused]] CInstance* t : with(self[target])) {
        if (self[pp] < 100) scr_ppUp(100);
        self[disableUpSpecial] = 0;
        self[disableSideSpecial] = 0;
    }
}

ZDL_EVENT(obj_energyField, Draw, 0) { pickups::field_draw(); }

}  // namespace game
