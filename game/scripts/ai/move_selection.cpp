// The computer fighter's move selection: the ground, running and air attack
// rules and the specials, read from the inputs its AI wrote. Later rules
// overwrite the state an earlier one chose.
#include "game/scripts/ai/ai.h"

#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/sound/sound.h"

namespace game::ai {

namespace {

// An input is set at 1 or more.
bool Set(kit::OwnVar input) { return chain_true(self[input]); }
bool Is(kit::OwnVar stateVar) { return self[state] == self[stateVar]; }

// Remembers that some rule picked a move. A later Choose replaces the state and starts its
// animation at frame 0, but chosen stays true.
struct MoveChoice {
    bool chosen = false;
    void Choose(kit::OwnVar stateVar) {
        self[state] = self[stateVar];
        self[image_index] = 0;
        chosen = true;
    }
};

// The order of the rules is their priority, lowest first: attack with up and left held passes
// through the neutral and up attacks and ends as SideAttack facing left.
void GroundRules(MoveChoice& c) {
    const bool attack = Set(kAttackPressBuffer);
    // A neutral attack does not follow directly on another one; the directional attacks below have
    // no such limit.
    if (attack && self[statePrev] != self[NeutralAttack]) c.Choose(NeutralAttack);
    if (attack && Set(kUpHold)) c.Choose(UpAttack);
    if (attack && (Set(kLeftHold) || Set(kRightHold))) {
        if (Set(kRightHold)) self[facing] = 1;
        // Written after the right-hand case, so left wins when both directions are held.
        if (Set(kLeftHold)) self[facing] = -1;
        c.Choose(SideAttack);
    }
    if (attack && Set(kDownHold)) c.Choose(DownAttack);
    if (Set(kCritLeftPressBuffer) || Set(kCritRightPressBuffer)) {
        if (Set(kCritRightPressBuffer)) self[facing] = 1;
        if (Set(kCritLeftPressBuffer)) self[facing] = -1;
        c.Choose(SideAttackCrit);
    }
}

// Unlike the ground rules these never turn the fighter: directions count as front or back relative
// to its facing. Facing right with attack and left held gives BackAirAttack. The crit inputs
// choose front or back without an attack press.
void AirRules(MoveChoice& c) {
    const bool attack = Set(kAttackPressBuffer);
    const bool right = self[facing] > 0, left = !right;
    // True when neither side is held, and also when both are.
    const bool level = Set(kLeftHold) == Set(kRightHold);
    if (attack) c.Choose(NeutralAirAttack);
    if (attack && Set(kUpHold) && level) c.Choose(UpAirAttack);
    if ((attack && ((Set(kLeftHold) && left) || (Set(kRightHold) && right))) ||
        (Set(kCritRightPressBuffer) && right) || (Set(kCritLeftPressBuffer) && left))
        c.Choose(FrontAirAttack);
    if ((attack && ((Set(kLeftHold) && right) || (Set(kRightHold) && left))) ||
        (Set(kCritRightPressBuffer) && left) || (Set(kCritLeftPressBuffer) && right))
        c.Choose(BackAirAttack);
    if (attack && Set(kDownHold) && level) c.Choose(DownAirAttack);
}

// A special whose condition holds: taken with enough energy, else refused
// with a sound and dust over the fighter.
void ConsiderSpecial(MoveChoice& c, kit::OwnVar special, int energy) {
    // The energy is only compared here, not taken off. A refusal leaves the state and any move
    // chosen earlier as they were.
    if (self[pp] >= energy) {
        self[image_index] = 0;
        self[state] = self[special];
        c.chosen = true;
    } else {
        scr_sound(snd::snd_wavy);
        scr_dust(self[x] - self[mw], self[y] - 2 * self[mh], self[x] + self[mw], self[y]);
    }
}

// Is(Run) and Is(Walk) read the state as the earlier rules left it. A running fighter whose
// RunAttack or DownSpecial was just chosen no longer counts as running, so RunSpecial does not
// replace that move.
void SpecialRules(MoveChoice& c) {
    if (!Set(kSpecialPressBuffer)) return;
    const bool up = Set(kUpHold), down = Set(kDownHold), left = Set(kLeftHold), right = Set(kRightHold);
    if (!up && !down && !left && !right && !Is(Walk) && !Is(Run) && chain_true(self[uNeutralSpecial]))
        ConsiderSpecial(c, NeutralSpecial, 10);
    if (up && !Is(Walk) && !Is(Run) && !truthy(self[disableUpSpecial]) && chain_true(self[uUpSpecial]))
        ConsiderSpecial(c, UpSpecial, 50);
    if ((left || right) && !up && !down && !Is(Run) && !truthy(self[disableSideSpecial]) &&
        chain_true(self[uSideSpecial]))
        ConsiderSpecial(c, SideSpecial, 50);
    if (down && !up && !left && !right && chain_true(self[uDownSpecial])) ConsiderSpecial(c, DownSpecial, 50);
    if (Is(Run) && chain_true(self[uSideSpecial])) ConsiderSpecial(c, RunSpecial, 50);
}

}  // namespace

bool SelectMove() {
    MoveChoice c;
    // With the speed boost, a hit that connected lets a new attack press cut into the running
    // attack, without waiting for cancel; the Hold state is excepted.
    const bool comboCancel = chain_true(self[spdBoost]) && chain_true(self[hitConnected]) &&
                             Set(kAttackPressBuffer) && !Is(Hold);
    if (truthy(self[ledgegrabbed])) return false;
    // Without a combo cancel, the fighter must have finished attacking and have cancel set.
    if (!((!truthy(self[attacking]) && chain_true(self[cancel])) || comboCancel)) return false;

    const bool grounded = chain_true(self[onGround]);
    // Holding special keeps the normal attacks out, so an attack press in the same step cannot
    // choose one. A grounded fighter in Jump0 matches none of the three branches and gets no
    // normal attack either.
    if (!Set(kSpecialHold)) {
        if (grounded && !Is(Run) && !Is(Jump0))
            GroundRules(c);
        else if (grounded && Is(Run)) {
            if (Set(kAttackPressBuffer) || Set(kCritLeftPressBuffer) || Set(kCritRightPressBuffer)) c.Choose(RunAttack);
        } else if (!truthy(self[onGround]))
            AirRules(c);
    }
    // Comes last, so an affordable special overrides a normal attack chosen above. With no energy
    // the rules are not run at all, and the refusal sound and dust stay away.
    if (chain_true(global[unlockSpecials]) && chain_true(self[pp])) SpecialRules(c);
    return c.chosen;
}

}  // namespace game::ai
