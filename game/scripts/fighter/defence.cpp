// The basic defence selection: air dodge, roll, spot dodge or shield from
// the buffered defend input.
#include "game/scripts/fighter/fighter.h"

#include "game/resources.h"
#include "game/scripts/sound/sound.h"

namespace game {

namespace {
bool set(const kit::VarRef& v) { return chain_true(v); }
}  // namespace

ZDL_SCRIPT(scr_Drassel_initiate_defense) {
    if (!(set(self[cancel]) && self[state] != self[Ledge])) return 0;

    // Air dodge.
    if (set(self[uAirDash]) &&
        (set(self[kAirDashLeft]) || set(self[kAirDashRight]) || set(self[kAirDashUp]) || set(self[kAirDashDown])) &&
        ((!truthy(self[onGround]) && set(self[cancel])) || self[state] == self[Jump0]) &&
        !truthy(self[disableAirDefend]) && !truthy(self[attacking]) && self[state] != self[Slide]) {
        self[kDefendPressBuffer] = 0;
        self[state] = self[Slide];
        self[image_index] = 0;
        return 0;
    }

    // Roll.
    if (set(self[uDodge]) && set(self[onGround]) && set(self[cancel]) && (set(self[kRollL]) || set(self[kRollR]))) {
        self[state] = self[Roll];
        self[image_index] = 0;
        self[kDefendPressBuffer] = 0;
        return 0;
    }

    if (!((set(self[onGround]) || self[uAirDefend] != Value(0)) && self[state] != self[Jump0])) return 0;

    // Spot dodge, on the ground with a waiting down press, or in the air
    // where the fighter's air defence is the dodge.
    if ((set(self[uSpotDodge]) && set(self[onGround]) && set(self[kDefendPressBuffer]) &&
         set(self[kDownPressBuffer])) ||
        (!truthy(self[onGround]) && self[uAirDefend] == Value(2) && set(self[kDefendPressBuffer]) &&
         !truthy(self[disableAirDefend]))) {
        kit::of(self[hurtBox])[active] = 0;
        kit::of(self[hurtBox])[invulnTimer] = 10;
        scr_sound(snd::snd_dodge);
        self[state] = self[SpotDodge];
        self[image_index] = 0;
        self[kDefendPressBuffer] = 0;
        return 0;
    }

    // Shield.
    if (set(self[uShield]) && set(self[kDefendHold]) &&
        (self[state] == self[Walk] || !(set(self[kLeftHold]) || set(self[kRightHold]))) &&
        (set(self[onGround]) || (self[uAirDefend] == Value(1) && !truthy(self[disableAirDefend])))) {
        scr_sound(snd::snd_shieldOn);
        self[state] = self[Defend];
        self[image_index] = 0;
        self[kDefendPressBuffer] = 0;
    }
    return 0;
}

}  // namespace game
