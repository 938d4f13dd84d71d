// The up special: a blink. The fighter freezes, is given 128 pixels of
// velocity in the chosen direction on one frame (the motion step carries it
// out against the terrain), then a flash and a stunning box surround it.
#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/special/common.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"
#include "game/scripts/states/special/special.h"

namespace game {

using special::AtFrame;
using special::IdIn;

namespace {

// On a diagonal this is the length of the whole move, not of each axis: at 45 degrees each axis
// gets about 90.5.
constexpr double kBlink = 128;

// An analog axis deflected past the dead zone.
bool PastDeadzone(const Value& axis) { return (bi::abs(axis) - self[deadzone]).real() > 2e-10; }

// Writes only the axes that have a direction. The other keeps the 0 that the script stored on the
// steps before, so a plain left blink stays level.
void Blink() {
    scr_sound(snd::snd_teleport0);
    scr_use_energy(100);

    // A deflected stick wins over the held directions and can aim at any angle, but it leaves
    // facing as it was.
    if (PastDeadzone(self[kAnalogLeftH]) || PastDeadzone(self[kAnalogLeftV])) {
        self[vx] = bi::lengthdir_x(kBlink, self[kAnalogLeftAngle]);
        self[vy] = bi::lengthdir_y(kBlink, self[kAnalogLeftAngle]);
        return;
    }
    const bool up = truthy(self[kUpHold]), down = truthy(self[kDownHold]);
    const bool left = truthy(self[kLeftHold]), right = truthy(self[kRightHold]);
    const bool sideways = chain_true(self[kLeftHold]) || chain_true(self[kRightHold]);
    const bool vertical = chain_true(self[kUpHold]) || chain_true(self[kDownHold]);
    // y grows downward, so lengthdir_y at 45 degrees is about -90.5: up takes it as it is, down
    // negates it.
    if (up) self[vy] = sideways ? bi::lengthdir_y(kBlink, 45) : Value(-kBlink);
    if (left) {
        self[vx] = vertical ? -bi::lengthdir_x(kBlink, 45) : Value(-kBlink);
        self[facing] = -1;
    }
    // Tested after left, so right wins when both are held; in the same way down overrides up.
    if (right) {
        self[vx] = vertical ? bi::lengthdir_x(kBlink, 45) : Value(kBlink);
        self[facing] = 1;
    }
    if (down) self[vy] = sideways ? -bi::lengthdir_y(kBlink, 45) : Value(kBlink);
    if (!up && !left && !right && !down) self[vy] = -kBlink;
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_UpSpecial) {
    self[altLand] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[defending] = 1;
    self[image_speed] = 1;
    self[sprite] = "_UpAirSpecial_";
    self[disableUpSpecial] = 1;

    if (AtFrame(11)) {
        scr_fxSprite(spr::spr_fxLensFlare, self[x], self[y] - self[mh], 1, 1, 0, 1, 0);
        for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) {
            self[active] = 1;
            self[xpos] = 0;
            self[ypos] = -other[mh].get();
            self[image_xscale] = 3;
            self[image_yscale] = 3;
            self[stunPower] = 30;
            self[launchAngle] = 0;
            self[launchPower] = 0;
            self[launchPowerBase] = 0;
            self[damage] = 1;
        }
    }

    if (AtFrame(9)) {
        Blink();
    } else {
        // Ends the blink after its single step as well as holding the fighter still; without it
        // the 128 would be applied again on each later step.
        self[vy] = 0;
        self[vx] = 0;
    }

    const Value frame = bi::floor(self[image_index]);
    // With a one-frame sprite, frame 0 is also the last frame, and the test below would leave the
    // state at once.
    if (frame == Value(0) && self[image_number].get() == Value(1)) return 0;
    if (frame == self[image_number].get() - 1) special::ChangeState(self[Idle]);
    return 0;
}

}  // namespace game
