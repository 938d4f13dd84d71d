// The air dodge: a short dash in one of eight directions with a trail, eased
// toward a stop; touching the ground turns it into a wave-dash landing.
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

namespace {

// Angles are in degrees, counter-clockwise, and y grows downward, so 135 points up and to the
// left. With s = 10 that gives about vx = -7.07 and vy = -7.07; the overall speed stays s, the
// same as for a straight dash.
void Diagonal(const Value& s, const Value& direction, const char* part) {
    self[vx] = bi::lengthdir_x(s, direction);
    self[vy] = bi::lengthdir_y(s, direction);
    self[sprite] = part;
}

// Direction, speed and sprite of the first frame: the first matching row wins.
void SetDirection(const Value& s) {
    // Up and down holds only bend a left or right dash into a diagonal. With no dash input set, no
    // row matches: vx and the sprite stay as they were, and vy keeps the 0 the caller wrote just
    // before.
    const bool up = truthy(self[kUpHold]), down = truthy(self[kDownHold]);
    const bool facingRight = truthy(self[facing]);
    if (truthy(self[kAirDashLeft])) {
        if (up)
            Diagonal(s, 135, "_UpAirDefend_");
        else if (down)
            Diagonal(s, -135, "_DownAirDefend_");
        else {
            self[vx] = -s;
            self[vy] = 0;
            self[sprite] = facingRight ? "_BackAirDefend_" : "_FrontAirDefend_";
        }
    } else if (truthy(self[kAirDashRight])) {
        if (up)
            Diagonal(s, 45, "_UpAirDefend_");
        else if (down)
            Diagonal(s, -45, "_DownAirDefend_");
        else {
            self[vx] = s;
            self[vy] = 0;
            self[sprite] = facingRight ? "_FrontAirDefend_" : "_BackAirDefend_";
        }
    } else if (truthy(self[kAirDashUp])) {
        self[vx] = 0;
        self[vy] = -s;
        self[sprite] = "_UpAirDefend_";
    } else if (truthy(self[kAirDashDown])) {
        self[vx] = 0;
        self[vy] = s;
        self[sprite] = "_DownAirDefend_";
    }
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_Slide) {
    self[trail] = 1;
    self[canLedgeGrab] = 1;
    self[defending] = 1;
    self[noDI] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;

    Value s = self[slideSpeed];
    if (truthy(self[spdBoost])) s = self[slideSpeed] * 1.5;
    // The Defend script reads this flag while airborne and drops back to Air, so one dodge cannot
    // be chained into another through the shield.
    self[disableAirDefend] = 1;

    if (AtFrame(0)) {
        self[vy] = 0;
        scr_sound_random(snd::snd_dodge);
        SetDirection(s);
    } else {
        // A faster dodge also brakes harder: s = 8 gives 0.65 a step, and the same dodge boosted
        // to s = 12 gives 0.85.
        const Value ease = 0.25 + 0.05 * s;
        self[vx] = Approach(self[vx], 0, ease);
        self[vy] = Approach(self[vy], 0, ease);
    }

    // Wave-dash: the dodge lands, keeping its speed up to the run speed.
    if (chain_true(self[onGround]) && chain_true(self[uWaveDash])) {
        // The clamp comes before the dust calls because they read vx: with vxMaxRun = 5, a dodge
        // landing at -7 leaves at -5, and the dust is built from -5. The return keeps the
        // last-frame block below from replacing Land with another state.
        self[state] = self[Land];
        if (self[vx] > self[vxMaxRun]) self[vx] = self[vxMaxRun];
        if (self[vx] < -self[vxMaxRun].get()) self[vx] = -self[vxMaxRun].get();
        self[vy] = 0;
        self[image_index] = 0;
        scr_dust2(self[x] - 8 * self[facing].get(), self[y], self[vx] / -3, bi::sign(-self[vx].get()) * 15);
        scr_fxDustDash(0.5, bi::sign(self[vx]));
        bi::event_user(0);
        return 0;
    }

    if (special::OnLastFrame()) {
        // Ground contact is tested first, so airDefendDisables matters only to a dodge that ends
        // in the air.
        if (truthy(self[onGround]))
            self[state] = self[Idle];
        else if (truthy(self[airDefendDisables]))
            self[state] = self[Disabled];
        else
            self[state] = self[Air];
        self[image_index] = 0;
        bi::event_user(0);
    }
    return 0;
}

}  // namespace game
