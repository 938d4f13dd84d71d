// The side special: a hop and a crouch, then a flying kick forward (or a
// steep dive with down held) that trips; landing cuts the flight short and a
// hit bounces the fighter back.
#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/special/common.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"
#include "game/scripts/states/special/special.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

using special::AtFrame;
using special::IdIn;

ZDL_SCRIPT(scr_Drassel_SideSpecial) {
    self[image_speed] = 1;
    self[sprite] = "_SideSpecial_";
    self[altLand] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;

    if (AtFrame(0)) {
        scr_use_energy(50);
        if (truthy(self[kLeftHold])) self[facing] = -1;
        if (truthy(self[kRightHold])) self[facing] = 1;
        self[vx] = 3 * self[facing].get();
        self[vy] = -4;
    }
    if (self[image_index] < Value(16)) self[mask_index] = spr::sDrassel_MaskCrouch_;

    if (AtFrame(16)) {
        scr_sound_random(snd::snd_whoosh0);
        self[disableSideSpecial] = 1;
        if (truthy(self[kDownHold])) {
            self[vx] = 4 * self[facing].get();
            self[vy] = 10;
        } else {
            self[vx] = 10 * self[facing].get();
            self[vy] = 4;
        }
        for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) {
            self[active] = 1;
            self[xpos] = 8 * other[facing].get();
            self[ypos] = -4;
            self[image_xscale] = 2;
            self[image_yscale] = 0.5;
            self[launchAngle] = 45;
            self[launchPower] = 5;
            self[launchPowerBase] = 2;
            self[damage] = 15;
            self[trip] = 30;
        }
    }

    // Flight: a landing ends it early.
    if (self[image_index] >= Value(16) && self[image_index] < Value(26)) {
        self[trail] = 1;
        if (truthy(self[onGround])) self[image_index] = 26;
    }

    // Bounce back off what the kick hit.
    if (truthy(self[hitConnected])) {
        self[vx] = -3 * self[facing].get();
        self[vy] = -4;
        self[image_index] = 46;
    }

    // Recovery.
    if (self[image_index] >= Value(26)) {
        for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) self[active] = 0;
        if (self[image_index] < Value(46)) {
            self[vx] = Approach(self[vx], 0, 0.5);
            self[vy] = Approach(self[vy], 0, 0.5);
            if (truthy(self[onGround])) scr_dust0();
        }
    }

    const Value frame = bi::floor(self[image_index]);
    const Value last = self[image_number].get() - 1;
    if (frame == Value(45) || (frame == last && last > Value(0))) special::ChangeState(self[Idle]);
    return 0;
}

}  // namespace game
