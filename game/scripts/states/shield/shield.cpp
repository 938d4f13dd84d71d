// The Shield type's defence. It never raises the shield box: the fighter
// brakes on the ground, slides with dust and sound while it still moves, may
// jump out, and once defend is let go the animation plays out at a speed set
// by the shield box's hit points.
#include "game/scripts/states/shield/shield.h"

#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

ZDL_SCRIPT(scr_Shield_Defend) {
    // The air dodge is used up: back to falling.
    if (on(disableAirDefend) && !set(onGround)) {
        of(self[hurtBox])[active] = 1;
        of(self[shieldBox])[active] = 0;
        Goto(Air);
        return 0;
    }

    if (set(onGround)) {
        self[stopMovementX] = 1;
        self[vy] = 0;
        if (bi::abs(self[vx]) > Value(0)) {
            scr_dust0();
            if (!truthy(bi::audio_is_playing(snd::snd_slide))) scr_sound(snd::snd_slide);
        }
    } else {
        bi::audio_stop_sound(snd::snd_slide);
    }

    if (set(kJumpPressBuffer)) {
        Goto(set(onGround) ? Jump0 : Jump2);
        return 0;
    }

    if (!set(kDefendHold)) {
        self[image_speed] = 0.05 * (of(self[shieldBox])[hp] + 1);
        of(self[shieldBox])[active] = 0;
    }

    scr_end_animation();
    return 0;
}

}  // namespace game
