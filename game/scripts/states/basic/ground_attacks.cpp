// The ground attacks: the lunging side attack, the neutral combo (two jabs,
// a flurry and a finisher), the up attack and the tripping down attack.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

// Each fill runs with the hit box as self and the fighter as other.

void FillSide() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 2;
        self[image_yscale] = 1;
        self[launchAngle] = 30;
        self[launchPower] = 5;
        self[launchPowerBase] = 3;
        self[damage] = 10;
        self[priority] = 5;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillJab() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 1.5;
        self[image_yscale] = 0.5;
        self[launchAngle] = 30;
        self[launchPower] = 1;
        // Base 0 and launchPower 1 make the jab's launch slight next to the finisher's 5 and 10.
        self[launchPowerBase] = 0;
        self[damage] = 2;
        self[priority] = 1;
        self[hitWait] = 6;
    }
}

void FillFlurry() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 12 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 1.5;
        self[image_yscale] = 1.5;
        self[launchAngle] = 45;
        self[launchPower] = 1;
        self[launchPowerBase] = 0.25;
        // Filled at frames 27, 30, 33, 36, 39 and 42, so the flurry offers six hits of 1 damage.
        // hitWait is not written here and keeps the value the box already has, such as the jab's
        // 6.
        self[damage] = 1;
        self[priority] = 1;
    }
}

// The finisher may hit again whatever the jabs and the flurry hit.
void FillFinisher() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        // The call stands inside the loop because it must run with the box as self. The fill is
        // made at frame 45 alone; running it through the whole finisher window would clear the
        // list again and again.
        scr_resetHitList();
        self[active] = 1;
        self[xpos] = 12 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 3;
        self[image_yscale] = 1.5;
        self[launchAngle] = 45;
        self[launchPower] = 10;
        self[launchPowerBase] = 5;
        self[damage] = 20;
        self[priority] = 5;
        self[hitWait] = 10;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillUp() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 16 * other[facing];
        self[ypos] = -20;
        self[image_xscale] = 2;
        self[image_yscale] = 2;
        // Sets the box straight, since the up, front and down air fills leave a tilt in
        // image_angle.
        self[image_angle] = 0;
        self[launchAngle] = 80;
        self[launchPower] = 2;
        self[launchPowerBase] = 7;
        self[damage] = 5;
    }
}

void FillDown() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        // Height 0 and half scale keep this box low, where the other ground fills sit at -14 or
        // -20.
        self[ypos] = 0;
        self[image_xscale] = 2;
        self[image_yscale] = 0.5;
        self[launchAngle] = 90;
        self[launchPower] = 1;
        self[launchPowerBase] = 5;
        self[damage] = 3;
        self[trip] = 3;
    }
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_SideAttack) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[image_speed] = 0.5;
    self[sprite] = "_SideAttack_";

    // Leaves before the window below, so the lunge and its box cannot start in the air.
    if (!set(onGround)) {
        self[vx] = 0;
        GotoKeepFrame(Idle);
        return 0;
    }

    if (Frames(3, 5)) {
        if (Frame(3)) scr_sound_random(snd::snd_whoosh1);
        // The lunge speed is written on each step of the window and zeroed outside it, so the
        // fighter stops dead when the window closes.
        self[vx] = 10 * self[facing];
        FillSide();
    } else {
        self[vx] = 0;
        HitBoxOff();
    }

    // Must follow the window, which has just written the lunge speed; placed before it, the stop
    // would be overwritten.
    if (set(hitConnected)) self[vx] = 0;

    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_UpAttack) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[stopMovementX] = 1;
    self[image_speed] = 1;
    self[sprite] = "_UpAttack_";

    // One fill at frame 4 is enough: no branch touches the box at frame 5, so it stays on until
    // the test for frame 6 turns it off.
    if (Frame(4)) {
        scr_sound_random(snd::snd_whoosh0);
        FillUp();
    } else if (self[image_index] >= Value(6)) {
        HitBoxOff();
    }

    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_DownAttack) {
    // Tested before anything is set, so a fighter in the air does not get the crouching hurt box
    // and mask.
    if (!set(onGround)) {
        GotoKeepFrame(Idle);
        return 0;
    }

    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[stopMovementX] = 1;
    self[image_speed] = 1;
    self[sprite] = "_DownAttack_";
    of(self[hurtBox])[sprite] = "_HurtboxCrouch_";
    self[mask_index] = spr::sDrassel_MaskCrouch_;

    // Filled once; the box then stays on until frame 12.
    if (Frame(6)) {
        scr_sound_random(snd::snd_whoosh0);
        FillDown();
    }
    if (self[image_index] >= Value(12)) {
        HitBoxOff();
        self[vx] = Approach(self[vx], 0, bi::abs(self[vx] / 4));
    }
    // From frame 12 a hit brakes twice in one step, here and just above: 8 becomes 6 and then 4.5.
    if (set(hitConnected)) self[vx] = Approach(self[vx], 0, bi::abs(self[vx] / 4));

    // A one-frame animation never ends the attack.
    if (FloorFrame(0) && self[image_number] == Value(1)) return 0;
    // The attack ends in the crouch rather than in Idle, so the crouch sprite and its first frame
    // are set here along with the state.
    if (FloorAtLastFrame()) {
        self[state] = self[Crouch];
        self[sprite] = "_Crouch1_";
        self[image_index] = 0;
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_NeutralAttack) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[stopMovementX] = 1;
    self[image_speed] = 1;
    self[sprite] = "_NeutralAttack_";

    if (!set(onGround)) {
        GotoKeepFrame(Idle);
        return 0;
    }

    // Directional cancels at the second jab, before the flurry and at the finisher.
    if (Frame(15) || Frame(24) || Frame(45)) {
        // The order decides when several directions are held: up beats the sides, and the sides
        // beat down.
        if (set(kUpHold)) {
            Goto(UpAttack);
            return 0;
        }
        if (on(kLeftHold) || on(kRightHold)) {
            // Left is tested first, so it wins when both sides are held. Facing has to be set
            // before the change, because the side attack lunges at 10 times facing.
            self[facing] = set(kLeftHold) ? -1 : 1;
            Goto(SideAttack);
            return 0;
        }
        if (set(kDownHold)) {
            Goto(DownAttack);
            return 0;
        }
    }

    // The combo goes on only when asked: a buffered press at frame 14, a
    // press or a held button at frame 23; else the last six frames play.
    if ((Frame(14) && !set(kAttackPressBuffer)) || (Frame(23) && !(on(kAttackHold) || on(kAttackPressBuffer))))
        self[image_index] = self[image_number] - 6;

    // Turning to the other side restarts the combo from the first jab.
    if (Frame(14) || Frame(23)) {
        if (on(kLeftPressBuffer) && self[facing] == Value(1)) {
            self[facing] = -1;
            self[image_index] = 0;
        }
        // This sees the facing the left turn may have just set. With both presses buffered and
        // facing 1, the fighter turns to -1 and back to 1, and the combo still restarts.
        if (on(kRightPressBuffer) && self[facing] != Value(1)) {
            self[facing] = 1;
            self[image_index] = 0;
        }
    }

    // Read only now because the cut and the turns above can move image_index; an earlier copy
    // would choose the branch for the old frame.
    const Value frame = self[image_index];
    if (Frames(0, 8) || Frames(15, 20)) {
        if (Frame(0)) {
            scr_sound_random(snd::snd_whoosh0);
            // Written at frame 0 alone. The rest of the jab window leaves vx as it is, until a hit
            // or the last branch at frame 9 zeroes it.
            self[vx] = 3 * self[facing];
        }
        if (Frame(15)) {
            scr_sound_random(snd::snd_whoosh0);
            self[vx] = 6 * self[facing];
        }
        FillJab();
    } else if (frame >= Value(25) && frame < Value(27)) {
        // Closes in before the flurry. The flurry branch does not write vx, so this speed carries
        // into it unless a hit stops it.
        self[vx] = 2 * self[facing];
    } else if (frame >= Value(27) && frame < Value(45)) {
        // The box is on for one frame in three: on at 27, off at 28 and 29, on again at 30.
        if (mod(frame, 3) == Value(0)) {
            scr_sound_random(snd::snd_whoosh0);
            FillFlurry();
        } else {
            HitBoxOff();
        }
    } else if (Frames(45, 50)) {
        self[vx] = 5 * self[facing];
        // Filled once at 45 and left on through frame 50; the last branch turns it off afterwards.
        if (Frame(45)) {
            scr_sound_random(snd::snd_whoosh1);
            FillFinisher();
        }
    } else {
        self[attacking] = 0;
        self[vx] = 0;
        HitBoxOff();
    }

    // Comes after the branches so that a hit overrides any forward speed they wrote in this step.
    if (set(hitConnected)) self[vx] = 0;

    if (FloorAtLastFrame()) {
        Goto(Idle);
        return 0;
    }
    return 0;
}

}  // namespace game
