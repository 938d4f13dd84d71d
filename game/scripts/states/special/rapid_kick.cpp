// The rapid-kick front air attack: two pairs of light pulling kicks that drag
// the target along, then a finishing kick that launches it. No state runs it;
// it exists as a script of its own name.
#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/special/common.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"
#include "game/scripts/states/special/special.h"

namespace game {

using special::IdIn;
using special::InFrames;
using special::OnFrame;

namespace {

// A pulling kick: the box drags what it hits, every 3 steps.
void ArmPullingKick(const Value& xOffset, const Value& yOffset) {
    for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) {
        self[active] = 1;
        self[xpos] = xOffset;
        self[ypos] = yOffset;
        self[image_xscale] = 3;
        self[image_yscale] = 3;
        self[image_angle] = 320 * self[facing].get();
        self[pull] = 1;
        self[launchPowerBase] = 30;
        self[damage] = 1;
        self[hitWait] = 3;
    }
}

void ArmFinishingKick() {
    for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) {
        self[active] = 1;
        self[xpos] = 8 * other[facing].get();
        self[ypos] = -14;
        self[image_xscale] = 3;
        self[image_yscale] = 3;
        self[image_angle] = 320 * self[facing].get();
        self[pull] = 0;
        self[omniLaunch] = 0;
        self[launchAngle] = 45;
        self[launchPower] = 3;
        self[launchPowerBase] = 5;
        self[damage] = 10;
        self[hitWait] = 20;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

}  // namespace

ZDL_SCRIPT(script174) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[image_speed] = 1;
    self[sprite] = "_FrontAirAttack_";

    if (InFrames(0, 1) || InFrames(8, 9)) {
        if (OnFrame(0) || OnFrame(8)) scr_sound_random(snd::snd_whoosh0);
        ArmPullingKick(8 * self[facing].get(), -self[mh].get());
    } else if (InFrames(4, 5) || InFrames(12, 13)) {
        if (OnFrame(4) || OnFrame(12)) scr_sound_random(snd::snd_whoosh0);
        ArmPullingKick(16 * self[facing].get(), -7);
    } else if (InFrames(16, 17)) {
        if (OnFrame(16)) scr_sound_random(snd::snd_whoosh0);
        ArmFinishingKick();
    } else {
        self[attacking] = 0;
        for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) self[active] = 0;
    }
    scr_end_animation();
    return 0;
}

}  // namespace game
