// Tumbling after a knock-back, and lying on the floor until the fighter rolls
// away or gets up.
#include "game/resources.h"
#include "game/scripts/states/hit/hit_states.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"

namespace game {

ZDL_SCRIPT(scr_Drassel_Tumble) {
    self[altLand] = 1;
    self[cancel] = 0;
    self[image_speed] = (bi::abs(self[vx]) + bi::abs(self[vy])) * 0.1 + 1.4;
    // The spin turns backward when the fighter moves against its facing.
    if ((hit::whole_positive(self[facing]) && self[vx] < Value(0)) ||
        (self[facing] <= Value(0.5) && self[vx] > Value(0)))
        self[image_speed] = -self[image_speed];
    self[sprite] = "_Tumble_";
    self[disableUpSpecial] = 0;
    self[disableSideSpecial] = 0;
    self[disableAirDefend] = 0;
    self[tempAccel] = 0.2;
    self[tumbleTimer] -= 1;

    if (truthy(self[onGround])) {
        if (truthy(self[kDefendPressBuffer])) {
            self[state] = self[Idle];
            scr_fxSprite(spr::spr_tech, self[x], self[y], 1, 1, 0, 1);
        } else {
            self[state] = self[Floored];
        }
        self[image_index] = 0;
        bi::event_user(0);
        return 0;
    }
    if (self[tumbleTimer] <= Value(0)) hit::change_state(self[Idle]);
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Floored) {
    self[altLand] = 1;
    self[noDI] = 1;
    self[cancel] = 0;
    self[vx] = 0;
    self[vy] = 0;

    const Value lastFrame = self[image_number] - 1;
    // A fighter whose shield broke falls into the daze once it has risen.
    if (hit::whole_positive(self[dazed]) && self[sprite] == Value("_Crouch2_") && self[image_index] >= lastFrame) {
        hit::change_state(self[Dazed]);
        return 0;
    }
    if (self[sprite] == Value("_Floored_") &&
        (self[image_index] >= lastFrame ||
         (self[image_index] > Value(15) &&
          (hit::whole_positive(self[kUpPressBuffer]) || hit::whole_positive(self[kDownPressBuffer]) ||
           hit::whole_positive(self[kLeftPressBuffer]) || hit::whole_positive(self[kRightPressBuffer]))))) {
        if (truthy(self[dazed]) ||
            !(hit::whole_positive(self[kLeftPressBuffer]) || hit::whole_positive(self[kRightPressBuffer]))) {
            // Rise through a short crouch.
            self[image_speed] = 0.1;
            self[sprite] = "_Crouch2_";
            self[image_index] = 0;
        } else {
            hit::change_state(self[Roll]);
        }
        return 0;
    }
    if (self[sprite] != Value("_Crouch2_")) {
        self[image_speed] = 0.5;
        self[sprite] = "_Floored_";
    }
    return 0;
}

}  // namespace game
