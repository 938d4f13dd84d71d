// The basic defence selection: air dodge, roll, spot dodge or shield from
// the buffered defend input.
#include "game/scripts/fighter/fighter.h"

#include "game/resources.h"
#include "game/scripts/sound/sound.h"

namespace game {

namespace {
using fighter::Flag;
}  // namespace

ZDL_SCRIPT(scr_Drassel_initiate_defense) {
    if (!(Flag(self[cancel]) && self[state] != self[Ledge])) return 0;

    // Air dodge.
    if (Flag(self[uAirDash]) &&
        (Flag(self[kAirDashLeft]) || Flag(self[kAirDashRight]) || Flag(self[kAirDashUp]) || Flag(self[kAirDashDown])) &&
        ((!truthy(self[onGround]) && Flag(self[cancel])) || self[state] == self[Jump0]) &&
        !truthy(self[disableAirDefend]) && !truthy(self[attacking]) && self[state] != self[Slide]) {
        self[kDefendPressBuffer] = 0;
        self[state] = self[Slide];
        self[image_index] = 0;
        return 0;
    }

    // Roll.
    if (Flag(self[uDodge]) && Flag(self[onGround]) && Flag(self[cancel]) &&
        (Flag(self[kRollL]) || Flag(self[kRollR]))) {
        self[state] = self[Roll];
        self[image_index] = 0;
        self[kDefendPressBuffer] = 0;
        return 0;
    }

    if (!((Flag(self[onGround]) || self[uAirDefend] != Value(0)) && self[state] != self[Jump0])) return 0;

    // Spot dodge, on the ground with a waiting down press, or in the air
    // where the fighter's air defence is the dodge.
    if ((Flag(self[uSpotDodge]) && Flag(self[onGround]) && Flag(self[kDefendPressBuffer]) &&
         Flag(self[kDownPressBuffer])) ||
        (!truthy(self[onGround]) && self[uAirDefend] == Value(2) && Flag(self[kDefendPressBuffer]) &&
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
    if (Flag(self[uShield]) && Flag(self[kDefendHold]) &&
        (self[state] == self[Walk] || !(Flag(self[kLeftHold]) || Flag(self[kRightHold]))) &&
        (Flag(self[onGround]) || (self[uAirDefend] == Value(1) && !truthy(self[disableAirDefend])))) {
        scr_sound(snd::snd_shieldOn);
        self[state] = self[Defend];
        self[image_index] = 0;
        self[kDefendPressBuffer] = 0;
    }
    return 0;
}

}  // namespace game
