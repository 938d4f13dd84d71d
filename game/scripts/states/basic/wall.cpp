// The wall jump and the wall slide.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

ZDL_SCRIPT(scr_Drassel_WallJump) {
    self[noDI] = 1;
    self[cancel] = 0;
    self[canLedgeGrab] = 1;
    self[image_speed] = 1;
    self[sprite] = "_WallJump_";

    if (Frame(0)) {
        // Face away from the wall; between two walls there is no away, so
        // the fighter keeps its facing.
        if ((on(cLeft) || on(cRight)) && !(on(cLeft) && on(cRight))) self[facing] = self[cLeft] - self[cRight];
        // Stop, and step the animation on by hand: the engine's advance
        // brings the kick's frame 2 in the next step.
        self[vx] = 0;
        self[vy] = 0;
        self[fastFall] = 0;
        self[image_index] = self[image_index] + 1;
    } else if (Frame(2)) {
        // The kick, with the ground jump's strength.
        scr_sound_random(snd::snd_wallJump);
        self[vy] = -self[jumpHeight];
        self[vx] = self[vxMaxAir] * self[facing];
    } else if (on(uWallSlide) && (on(cLeft) || on(cRight)) && self[image_index] >= Value(3)) {
        self[hitlag] = 3;
        Goto(Wall);
        return 0;
    }

    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Wall) {
    self[canLedgeGrab] = 1;
    self[canJumpCancel] = 1;
    self[cancel] = 1;

    // Cling for ten frames, then slide with the wall gravity.
    if (self[image_index] < Value(10)) {
        self[image_speed] = 1;
        self[vy] = 0;
    } else {
        self[image_speed] = 0;
    }

    const Value epsilon = bi::math_get_epsilon();
    const bool sliding = self[vy] > epsilon;
    const bool dustStep = mod(global[frameCount], 3) == Value(0);
    if (set(cLeft)) {
        self[sprite] = self[facing] == Value(1) ? "_BackWall_" : "_FrontWall_";
        if (sliding && dustStep) scr_dust(self[bbox_left], self[bbox_top], self[bbox_left], self[bbox_bottom]);
    } else if (set(cRight)) {
        self[sprite] = self[facing] == Value(1) ? "_FrontWall_" : "_BackWall_";
        if (sliding && dustStep) scr_dust(self[bbox_right], self[bbox_top], self[bbox_right], self[bbox_bottom]);
    }

    if (sliding && !truthy(bi::audio_is_playing(snd::snd_slide))) scr_sound(snd::snd_slide);

    if (!(on(cLeft) || on(cRight)) || on(onGround) || (on(cLeft) && on(kRightHold) && !on(kLeftHold)) ||
        (on(cRight) && on(kLeftHold) && !on(kRightHold))) {
        bi::show_debug_message("Wall goto state = Air");
        bi::audio_stop_sound(snd::snd_slide);
        self[state] = !set(onGround) ? self[Air] : self[Idle];
        self[image_index] = 0;
    }
    return 0;
}

}  // namespace game
