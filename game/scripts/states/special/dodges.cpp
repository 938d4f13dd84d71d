// The spot dodge (in place, the hurt box off for its first steps) and the
// roll (along the ground, intangible on its fast frames, ending in the
// shield's release frames).
#include "game/resources.h"
#include "game/scripts/states/special/common.h"
#include "game/scripts/states/special/special.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

using special::IdIn;
using special::InFrames;
using special::OnFrame;

ZDL_SCRIPT(scr_Drassel_SpotDodge) {
    self[cancel] = 0;
    self[image_speed] = 1;
    sdm("SpotDodge state is running");
    self[sprite] = "_DownDefend_";
    self[disableAirDefend] = 1;
    self[vx] = 0;
    self[vy] = 0;

    if (special::OnLastFrame()) {
        if (!truthy(self[onGround]) && chain_true(self[airDefendDisables]))
            self[state] = self[Disabled];
        else
            self[state] = self[Idle];
        self[image_index] = 0;
        bi::event_user(0);
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Roll) {
    self[defending] = 1;
    self[noDI] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;

    // Direction and sprite on the first frame; with neither side held the
    // previous roll's are kept.
    if (OnFrame(0)) {
        if (truthy(self[kLeftHold])) {
            self[rollL] = 1;
            self[rollR] = 0;
            self[sprite] = truthy(self[facing]) ? "_BackDefend_" : "_FrontDefend_";
        } else if (truthy(self[kRightHold])) {
            self[rollR] = 1;
            self[rollL] = 0;
            self[sprite] = truthy(self[facing]) ? "_FrontDefend_" : "_BackDefend_";
        }
    }

    if (InFrames(3, 8)) {
        if (truthy(self[rollL])) self[vx] = -self[rollSpeed].get();
        if (truthy(self[rollR])) self[vx] = self[rollSpeed];
        for ([[maybe_unused]] CInstance* box : with(IdIn(self[hurtBox]))) self[active] = 0;
    } else if (self[image_index] >= Value(9)) {
        self[vx] = Approach(self[vx], 0, self[rollSpeed].get() / 3);
    }

    if (self[image_index] >= self[image_number].get() - 1) {
        // After a forward roll the fighter faces back the way it came from.
        if (self[sprite].get() == Value("_FrontDefend_")) self[facing] = -self[facing].get();
        special::ChangeState(self[Defend], 1);
    }
    return 0;
}

}  // namespace game
