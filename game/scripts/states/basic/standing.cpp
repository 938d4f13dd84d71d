// Standing, crouching and pushing against a wall.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

ZDL_SCRIPT(scr_Drassel_Idle) {
    if (!set(onGround)) {
        Goto(Air);
        return 0;
    }
    if (on(onEdge) && !(on(kRightHold) || on(kLeftHold))) {
        Goto(Teeter);
        return 0;
    }
    // Walk and Push enter with their frame kept, so the restart happens here, while statePrev
    // still names another state.
    if (self[statePrev] != self[Idle]) {
        self[image_index] = 0;
        sdm("start Idle animation");
    }

    // On true the Crouch script has already run inside this call, so the standing resets are
    // skipped.
    if (Posture("_Idle_")) return 0;

    self[disableUpSpecial] = 0;
    self[disableSideSpecial] = 0;
    self[disableAirDefend] = 0;
    self[jumpCount] = 0;
    // Hold counts its release time in this field, so standing also clears that clock.
    self[critCharge] = 0;
    self[dazed] = 0;

    if (bi::abs(self[vx]) > Value(0)) scr_dust2(self[x] - 8 * self[facing], self[y], self[vx], -15 * self[facing]);
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Crouch) {
    if (set(stateTimer)) self[stateTimer] -= 1;
    self[noDI] = 1;

    // Crouch-turn: a held direction turns the fighter and squashes it; the
    // direction is read again once the timer has run out.
    if (set(stateTimer)) {
        self[vx] = Approach(self[vx], 0, self[tempFric]);
    } else if (set(kLeftHold)) {
        self[facing] = -1;
        // Twelve steps pass until the next turn. With both directions held, left is tested first
        // and wins.
        self[stateTimer] = 12;
        self[vx] = Approach(self[vx], -1, self[tempFric] + 1);
        self[xscale] = 1.3;
        self[yscale] = 0.7;
    } else if (set(kRightHold)) {
        self[facing] = 1;
        self[stateTimer] = 12;
        self[vx] = Approach(self[vx], 1, self[tempFric] + 1);
        self[xscale] = 1.3;
        self[yscale] = 0.7;
    }

    if (bi::abs(self[vx]) > Value(1))
        scr_dust2(self[x] + 8 * self[facing], self[y], 2 * bi::sign(self[vx]), 10 * self[facing]);

    // Head room: the standing mask must fit before the fighter stands up.
    self[mask_index] = spr::sDrassel_Mask_;
    // place_meeting tests with the mask the fighter wears, so the standing mask goes on for this
    // call and comes off right after it.
    const bool noRoom = truthy(bi::place_meeting(self[x], self[y], obj::oParSolid));
    self[mask_index] = spr::sDrassel_MaskCrouch_;

    of(self[hurtBox])[sprite] = "_HurtboxCrouch_";

    if (!set(onGround)) {
        Goto(Air);
        return 0;
    }

    const Value crouched = "_Crouch1_";
    // Rising starts once: the sprite is _Crouch2_ afterwards, so the next step takes the last
    // branch and leaves image_index alone. Under a low ceiling noRoom keeps _Crouch1_ even with
    // down released.
    if (!on(kDownHold) && self[sprite] == crouched && !noRoom) {
        self[image_index] = 0;
        self[image_speed] = 1;
        self[sprite] = "_Crouch2_";
    } else if ((on(kDownHold) && self[sprite] == crouched) || noRoom) {
        self[image_speed] = 0.1;
        self[sprite] = "_Crouch1_";
    } else if (set(kDownHold)) {
        self[image_speed] = 1;
        self[sprite] = "_Crouch0_";
    } else {
        self[image_speed] = 1;
        self[sprite] = "_Crouch2_";
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Push) {
    self[noDI] = 1;
    self[cancel] = 1;
    self[image_speed] = 1;
    self[sprite] = "_Push0_";

    if (self[facing] == Value(1) && on(kRightHold)) {
        self[vx] = 1;
    } else if (self[facing] == Value(-1) && on(kLeftHold)) {
        self[vx] = -1;
    } else {
        GotoKeepFrame(Idle);
        return 0;
    }

    if (on(onGround) && on(wallTarget)) {
        self[stateTimer] = 0;
    } else {
        // Counts steps without both floor and wall: three in a row are tolerated, the fourth
        // leaves, and renewed contact starts the count again.
        self[stateTimer] += 1;
        if (self[stateTimer] > Value(3)) GotoKeepFrame(Idle);
    }
    return 0;
}

}  // namespace game
