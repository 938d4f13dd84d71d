// The fighter objects' shared code (players.h).
#include "game/kit/constants.h"
#include "game/scripts/players/players.h"

#include <map>
#include <tuple>

#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/input/input.h"
#include "game/scripts/selection/selection.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/combat/combat.h"
#include "game/kit/kit.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game::players {

namespace {

// An id or object index that `with` may name; anything else names nothing.
bool Names(const Value& target) { return target.is_number(); }

// The state numbers live in the instance's own variables, so the list names variables and the
// comparison reads them from the current self. Inside a `with` loop that is the instance being
// visited, not the fighter outside it.
bool StateIs(std::initializer_list<kit::OwnVar> states) {
    const Value s = self[state];
    for (kit::OwnVar v : states)
        if (s == self[v]) return true;
    return false;
}

}  // namespace

// Reads a variable of another instance without leaving self changed. The return inside the loop
// takes the first instance that target names. A target that is not a number or names no live
// instance gives an undefined Value, which is why callers test is_number() before they use an
// object index from here.
Value Of(const Value& target, kit::OwnVar v) {
    if (!Names(target)) return Value();
    for ([[maybe_unused]] CInstance* i : with(target)) return self[v].get();
    return Value();
}

Value Of(const Value& target, kit::BuiltinVar v) {
    if (!Names(target)) return Value();
    for ([[maybe_unused]] CInstance* i : with(target)) return self[v].get();
    return Value();
}

// Writes to every instance that target names, so an object index changes all of its instances.
// When nothing is named the write is dropped, which lets the step code set box fields without
// first testing that the box exists.
void SetOf(const Value& target, kit::OwnVar v, const Value& value) {
    if (!Names(target)) return;
    for ([[maybe_unused]] CInstance* i : with(target)) self[v] = value;
}

void SetOf(const Value& target, kit::BuiltinVar v, const Value& value) {
    if (!Names(target)) return;
    for ([[maybe_unused]] CInstance* i : with(target)) self[v] = value;
}

// ---- Step: upkeep ----

bool StepUpkeep() {
    // The count drops before the result is taken at the end, so a hitlag of 1 reaches 0 here and
    // the function already returns true in that same step. The upkeep in between runs whether or
    // not the fighter is frozen.
    if (truthy(self[hitlag])) {
        self[hitlag] -= 1;
        self[image_speed] = 0;
    }
    if (self[object_index] != obj::obj_hmnPlayer && chain_true(self[aiWarning])) self[aiWarning] -= 1;
    if (self[facing] == 0) self[facing] = 1;

    // A character without a mask sprite of its own makes the name lookup give -1, and the Drassel
    // mask stands in so that collision tests still have a shape.
    self[mask_index] = kit::asset("s" + self[character] + "_Mask_");
    if (self[mask_index] == -1) self[mask_index] = spr::sDrassel_Mask_;

    // Down through a jump-through platform while crouching. A platform that
    // names no instance has no object, and the test fails.
    if (self[state] == self[Crouch] && self[kDownPressBuffer] == 6 && !truthy(self[kWalkHold]) &&
        chain_true(self[onGround])) {
        const Value platform = Of(self[platformTarget], object_index);
        if (platform.is_number() && truthy(bi::object_is_ancestor(platform, obj::obj_parentJumpThru)) &&
            !truthy(bi::place_meeting(self[x], self[y] + 1, obj::obj_block))) {
            // Ground contact, platform and state are cleared together, and the move of one pixel
            // puts the fighter into the platform instead of on top of it. The test above refuses
            // the drop when an obj_block lies at that lower position.
            self[onGround] = 0;
            self[platformTarget] = kNoone;
            self[state] = self[Air];
            self[y] += 1;
        }
    }

    // dmg is the stored quantity and hp is derived from it on each call, so a change of health has
    // to go through dmg; a value written to hp alone is overwritten here.
    self[hp] = self[hpMax] - self[dmg];
    if (self[hp] < 0) {
        self[hp] = 0;
    } else if (global[gameMode] == 0) {
        // Game mode 0 lets dmg go down to -100, which is up to 100 hit points above hpMax. In the
        // other modes dmg stops at 0. An hp below zero is raised to 0 while dmg keeps its full
        // value.
        if (self[dmg] < -100) self[dmg] = -100;
    } else if (self[dmg] < 0) {
        self[dmg] = 0;
    }

    if (self[state] != self[KO]) {
        // A loss since the last call restarts the wait, then the timer runs down, and only after
        // that does dmg shrink. The healed amount shows in hp at the next call, when hp is derived
        // again. A knocked-out fighter regains neither hp nor pp.
        if (self[hp] < self[hpPrev])
            self[hpRechargeTimer] = self[hpRechargeWait];
        else if (self[hpRechargeTimer] > 0)
            self[hpRechargeTimer] -= 1;
        else if (self[hp] < self[hpMax])
            self[dmg] -= self[hpRechargeSpeed];

        if (truthy(self[ppBoost]))
            self[pp] = self[ppMax];
        else if (self[pp] < 0)
            self[pp] = 0;
        else if (self[pp] > self[ppMax])
            self[pp] = self[ppMax];
        else if (self[pp] < self[ppMax] && bi::floor(self[pp]) == bi::floor(self[ppBar]))
            self[pp] += self[ppRechargeSpeed];
    }
    // Stored after the recharge, so the next call compares against this step's values and GuiBars
    // can tell from ppPrev that pp was spent since.
    self[hpPrev] = self[hp];
    self[ppPrev] = self[pp];

    if (truthy(self[spdBoost])) self[spdBoost] -= 1;
    if (truthy(self[dmgBoost])) self[dmgBoost] -= 1;
    if (truthy(self[ppBoost])) self[ppBoost] -= 1;

    // The stats script runs only when the character differs from the one seen at the last call, so
    // a change of character in mid-game reloads the stats once. A character without such a script
    // gets the Drassel stats.
    if (self[characterPrev] != self[character]) {
        const Value stats = kit::asset("scr_" + self[character] + "_stats");
        if (stats == -1)
            scr_Drassel_stats();
        else
            kit::script_execute_index(stats, {});
    }
    self[characterPrev] = self[character];

    return !truthy(self[hitlag]);
}

// ---- Step: motion ----

void StepFall() {
    // Friction slows the fighter on the ground, or in the air while neither left nor right is
    // held. The stop flags below apply it again on top, so a grounded fighter with stopMovement
    // set is slowed twice in one step.
    if (truthy(self[onGround]))
        self[vx] = Approach(self[vx], 0, self[tempFric]);
    else if (!truthy(self[kLeftHold]) && !truthy(self[kRightHold]))
        self[vx] = Approach(self[vx], 0, self[tempFric]);
    if (truthy(self[stopMovement])) {
        self[vx] = Approach(self[vx], 0, self[tempFric]);
        self[vy] = Approach(self[vy], 0, self[tempFric]);
    }
    if (truthy(self[stopMovementX])) self[vx] = Approach(self[vx], 0, self[tempFric]);
    if (truthy(self[stopMovementY])) self[vy] = Approach(self[vy], 0, self[tempFric]);

    // Holding up or down shifts the target fall speed by one: with vyMax 6 the fighter falls
    // towards 5 or 7. Up wins when both are held. Neither matters to a fast fall off the wall,
    // which uses vyMaxFastFall.
    Value fallTarget = self[vyMax];
    if (truthy(self[kUpHold]))
        fallTarget = self[vyMax] - 1;
    else if (truthy(self[kDownHold]))
        fallTarget = self[vyMax] + 1;

    if (!truthy(self[onGround])) {
        // A fast fall starts from a buffered down press in one of four states, and ends once vy is
        // zero or upward or the fighter stands on the ground.
        if (!truthy(self[fastFall]) && !truthy(self[kWalkHold]) && chain_true(self[kDownPressBuffer]) &&
            (chain_true(self[kAnalogLeftDead]) || chain_true(self[kAnalogLeftEdge])) &&
            StateIs({Air, Wall, Jump1, Jump2})) {
            self[fastFall] = 1;
            scr_fxSprite(spr::spr_fxFastFall, self[x] - self[mw] * self[facing], self[y] - self[mh], 1, 1, 0, 1);
        } else if (self[vy] <= 0) {
            self[fastFall] = 0;
        }
    }
    if (truthy(self[onGround])) self[fastFall] = 0;

    if (self[state] == self[Wall]) {
        if (truthy(self[fastFall]))
            self[vy] = Approach(self[vy], fallTarget, self[gravNorm]);
        else
            self[vy] = Approach(self[vy], self[vyMaxWall], self[gravWall]);
    } else {
        // Away from a wall a fast fall takes its full speed at once instead of accelerating.
        // Otherwise gravity is cut to three quarters while vy is between -1 and 1, which stretches
        // the top of a jump.
        if (truthy(self[fastFall]))
            self[vy] = self[vyMaxFastFall];
        else if (bi::abs(self[vy]) < 1)
            self[vy] = Approach(self[vy], fallTarget, self[gravNorm] * 0.75);
        else
            self[vy] = Approach(self[vy], fallTarget, self[gravNorm]);
    }
}

// StepJumps calls this before it places the wall-jump dust, because the dust's offset, speed and
// angle are all multiplied by facing.
void FaceAwayFromWall() {
    // Between two walls the facing stays as it was.
    const bool left = truthy(self[cLeft]), right = truthy(self[cRight]);
    if (left && !right) self[facing] = 1;
    if (right && !left) self[facing] = -1;
}

void StepJumps() {
    // Leaving the ground without jumping uses up the ground jump once the ground buffer has run
    // out. With jumpMax 2, a fighter who walks off an edge has jumpCount 1, gets one Jump2, and is
    // then at 2 and out of jumps.
    if (!truthy(self[onGround]) && !truthy(self[onGroundBuffer]) && self[jumpCount] < 1) self[jumpCount] = 1;

    if (!((chain_true(self[cancel]) || chain_true(self[canJumpCancel])) && truthy(self[kJumpPress]))) return;

    const bool againstWall = (chain_true(self[cLeft]) && chain_true(self[kRightHold])) ||
                             (chain_true(self[cRight]) && chain_true(self[kLeftHold]));
    // The wall jump is tested first, so a press beside a wall does not spend an air jump;
    // jumpCount is left alone here. It needs the Wall state, or being airborne while holding away
    // from the wall.
    if (chain_true(self[kJumpPress]) && chain_true(self[uWallJump]) && self[state] != self[Ledge] &&
        (self[state] == self[Wall] || (againstWall && !truthy(self[onGround])))) {
        FaceAwayFromWall();
        self[kJumpPressBuffer] = 0;
        self[state] = self[WallJump];
        self[image_index] = 0;
        scr_dust2(self[x] - 8 * self[facing], self[y], 3 * self[facing], 45 * self[facing]);
    } else if (chain_true(self[kJumpPressBuffer]) && self[state] != self[Climb]) {
        // The ground buffer still allows the ground jump for a moment after the fighter has left
        // the edge. The Jump0 to Jump2 states are excluded so that one ground contact cannot start
        // a second ground jump.
        if (chain_true(self[onGroundBuffer]) && !StateIs({Jump0, Jump1, Jump2})) {
            self[kJumpPressBuffer] = 0;
            // No upward speed is set here: Jump0 is a wind-up, and AnimationEnd moves on to Jump1
            // when the _ShortHop_ sprite ends. The air jump below has no wind-up and sets vy at
            // once.
            self[state] = self[Jump0];
            self[image_index] = 0;
            self[jumpCount] += 1;
        } else if (self[jumpCount] < self[jumpMax] && self[jumpCount] >= 1 && self[state] != self[Ledge]) {
            self[kJumpPressBuffer] = 0;
            scr_sound_random(snd::snd_jump2);
            self[state] = self[Jump2];
            self[image_index] = 0;
            self[vy] = -self[jumpHeight];
            self[jumpCount] += 1;
        }
    }
}

namespace {

// One direction of the air control and ground cancels: dir -1 left, 1 right.
void SteerToward(int dir) {
    const kit::OwnVar pressBuffer = dir < 0 ? kLeftPressBuffer : kRightPressBuffer;
    // The wall opposite to the steering direction: cRight when steering left, cLeft when steering
    // right.
    const kit::OwnVar wallBehind = dir < 0 ? cRight : cLeft;
    // On the ground a cancellable fighter turns and may start a dash or walk, then returns, so air
    // acceleration is not applied as well. Jump0 is left out here because it takes the air branch
    // below, although the fighter still stands.
    if (chain_true(self[onGround]) && !StateIs({Jump0, Jump1, Air, Stun, Push}) && chain_true(self[cancel])) {
        if (!truthy(self[kWalkHold]) && (chain_true(self[kAnalogLeftEdge]) || chain_true(self[kAnalogLeftDead]))) {
            self[state] = self[Dash];
            self[image_index] = 0;
        }
        if (chain_true(self[kWalkHold]) && !truthy(self[pressBuffer])) self[state] = self[Walk];
        self[facing] = dir;
        return;
    }
    // Just after a press away from a touching wall the air control holds off until the press
    // buffer has run out, which leaves the first moments to the wall jump in StepJumps.
    if ((!truthy(self[onGround]) && !(chain_true(self[wallBehind]) && chain_true(self[pressBuffer]))) ||
        self[state] == self[Jump0]) {
        const Value cap = dir < 0 ? -self[vxMaxAir] : Value(self[vxMaxAir]);
        // Acceleration applies only while the speed is short of the cap, so steering does not
        // brake a fighter who already moves faster. With vxMaxAir 3 and vx 5, holding right leaves
        // 5 unchanged.
        const bool below = dir < 0 ? self[vx] > cap : self[vx] < cap;
        if (below) {
            if (truthy(self[kWalkHold]))
                self[vx] = Approach(self[vx], cap, self[tempAccel] / 3);
            else
                self[vx] = Approach(self[vx], cap, self[tempAccel]);
        }
    }
}

}  // namespace

void StepControl() {
    if (self[state] != self[Walk]) self[dashWindow] = 0;

    // Holding left and right together steers neither way. The listed states are skipped here and
    // keep whatever horizontal motion they already have.
    if (!truthy(self[kDefendPress]) && !truthy(self[noDI]) &&
        !StateIs({Walk, Run, Dash, Brake, Wall, Pivot, Land, Ledge, Push})) {
        if (chain_true(self[kLeftHold]) && !truthy(self[kRightHold]))
            SteerToward(-1);
        else if (chain_true(self[kRightHold]) && !truthy(self[kLeftHold]))
            SteerToward(1);
    }

    // A fighter who loses the ground in a standing or running state goes to Air. Upward speed left
    // over from the ground is quartered, so vy -4 becomes -1 and does not turn into a leap.
    if (!truthy(self[onGround]) && StateIs({Idle, Walk, Run})) {
        self[state] = self[Air];
        if (self[vy] < 0) self[vy] = self[vy] * 0.25;
    }

    if (self[state] == self[Land]) {
        // The flag blocks steering on later calls until ResetStateFlags clears it, even if the
        // state has moved on from Land by then.
        self[noDI] = 1;
        self[vx] = Approach(self[vx], 0, self[tempFric]);
        if (truthy(self[kDefendPress])) self[state] = self[Idle];
    }
}

void StepLedgeGrab() {
    // A ledge can be caught only while falling, and not from Ledge or Climb. This return also
    // skips the last line, so ledgegrabbed is left as it is in those cases.
    if (!(self[vy] > 0) || StateIs({Ledge, Climb})) return;
    self[ledgeID] = scr_ledge_check();
    const Value ledge = self[ledgeID];
    if (Names(ledge)) {
        // Inside the loop self is the ledge and other is the fighter. Up grabs either kind of
        // ledge; without it, a right ledge needs left not held and a left ledge needs right not
        // held. Holding down refuses the grab in each case.
        for ([[maybe_unused]] CInstance* i : with(ledge)) {
            const bool isRight = self[object_index] == obj::obj_ledgeR;
            const bool isLeft = self[object_index] == obj::obj_ledgeL;
            if ((chain_true(other[kUpHold]) || (isRight && !truthy(other[kLeftHold])) ||
                 (isLeft && !truthy(other[kRightHold]))) &&
                !truthy(other[kDownHold]) && chain_true(other[canLedgeGrab]) && !truthy(other[disableLedgeGrab])) {
                other[state] = other[Ledge];
                self[holderID] = other[id];
                // Past the most one-shot sprites alive, the grab is heard, not seen.
                const bool shown = visual_room(obj::obj_fxSprite);
                // When the sprite limit is reached, fx is kNoone and the loop below runs zero
                // times, so the sound is played separately after it. Either way one grab makes one
                // sound.
                const Value fx = shown ? bi::instance_create(self[x], self[y], obj::obj_fxSprite) : Value(kNoone);
                for ([[maybe_unused]] CInstance* f : with(fx)) {
                    self[sprite_index] = spr::spr_tech;
                    scr_sound(snd::snd_tech);
                }
                if (!shown) scr_sound(snd::snd_tech);
            }
        }
    }
    if (self[state] != self[Ledge]) self[ledgegrabbed] = 0;
}

// ---- Step: selection, failsafes, movement, pick-ups ----

bool StepSelection() {
    // The defense script runs before the attack script, so an attack choice can act on the state
    // that the defense left. Each falls back to the Drassel script when the character has none,
    // and the attack part runs for the human player's object only.
    const Value defense = kit::asset("scr_" + self[character] + "_initiate_defense");
    if (truthy(bi::script_exists(defense)))
        kit::script_execute_index(defense, {});
    else
        scr_Drassel_initiate_defense();

    if (self[object_index] == obj::obj_hmnPlayer) {
        const Value attacks = kit::asset("scr_" + self[character] + "_initiate_attacks");
        if (truthy(bi::script_exists(attacks)))
            kit::script_execute_index(attacks, {});
        else
            scr_Drassel_initiate_attacks();
    }

    // The choices above have been made by now even during hitlag, so input is still taken while
    // frozen; false tells the caller that the fighter is held back this step.
    if (chain_true(self[hitlag])) return false;
    if (self[object_index] != obj::obj_hmnPlayer && chain_true(self[aiWarning])) return false;
    return true;
}

void StepCarryFailsafes() {
    // Carrying and being held are recorded on both fighters, in carrying and holder. If the state
    // no longer fits the link, it is cut on both sides so that neither keeps pointing at the
    // other. Only links to fighters are cut, so a carried item is left alone.
    if (truthy(bi::instance_exists(self[carrying])) && !StateIs({Grab, Hold, UpThrow, FrontThrow, BackThrow, DownThrow})) {
        const Value carried = Of(self[carrying], object_index);
        if (carried.is_number() && truthy(bi::object_is_ancestor(carried, obj::obj_parentPlayer))) {
            bi::show_debug_message("state: " + bi::string(self[state]));
            bi::show_debug_message("FAILSAFE not carrying");
            for ([[maybe_unused]] CInstance* i : with(self[carrying])) {
                self[holder] = kNoone;
                // Self is the carried fighter here, so this tests and stuns that one. A fighter
                // already stunned, launched or tumbling keeps that state and its timer; others get
                // 20 steps of stun.
                if (!StateIs({Stun, Launch, Tumble})) {
                    self[state] = self[Stun];
                    self[stunTimer] = 20;
                }
            }
            self[carrying] = kNoone;
            if (!StateIs({Stun, Launch, Tumble, Held})) {
                self[state] = self[Stun];
                self[stunTimer] = 20;
            }
        }
    }

    // The same repair seen from the held fighter. A holder equal to the fighter's own id counts as
    // not held, and that is the value written below once the link is cut.
    if (truthy(bi::instance_exists(self[holder])) && self[holder] != self[id] && self[state] != self[Held]) {
        const Value holding = Of(self[holder], object_index);
        if (holding.is_number() && truthy(bi::object_is_ancestor(holding, obj::obj_parentPlayer))) {
            bi::show_debug_message("state: " + bi::string(self[state]));
            bi::show_debug_message("FAILSAFE not being held");
            for ([[maybe_unused]] CInstance* i : with(self[holder])) {
                self[carrying] = kNoone;
                if (!StateIs({Stun, Launch, Tumble, Held})) {
                    self[state] = self[Stun];
                    self[stunTimer] = 20;
                }
            }
            self[holder] = self[id];
            if (!StateIs({Stun, Launch, Tumble})) {
                self[state] = self[Stun];
                self[stunTimer] = 20;
            }
        }
    }
}

void StepTimers() {
    if (truthy(self[invuln])) SetOf(self[hurtBox], active, 0);

    if (!truthy(self[hitlag]) && self[stunTimer] > 0) {
        // The timer stands still during hitlag, so the freeze does not eat into the stun. Outside
        // Stun and Defend a leftover count is dropped, which is why code that sets stunTimer must
        // also set the state.
        self[stunTimer] -= 1;
        if (self[state] != self[Stun] && self[state] != self[Defend]) self[stunTimer] = 0;
    }

    if (truthy(self[invuln])) {
        const Value shield = self[shieldBox];
        SetOf(shield, image_alpha, 0.5);
        SetOf(shield, active, 1);
        SetOf(shield, hp, 100);
        // Nonzero remainders pass, so perfect is set to 3 on two of every three frames.
        if (truthy(kit::mod(global[frameCount], 3))) SetOf(shield, perfect, 3);
    }

    // On the ground the buffer stays at 3; after leaving it counts 2, 1, 0. StepJumps accepts a
    // ground jump while it is above zero.
    if (truthy(self[onGround]))
        self[onGroundBuffer] = 3;
    else if (self[onGroundBuffer] > 0)
        self[onGroundBuffer] -= 1;
}

void StepMovement() {
    player_movement();
    self[onGroundPrev] = self[onGround];
}

void StepPickups() {
    // Each round takes the nearest pick-up if it touches the fighter and deactivates it, so that
    // the next search finds another one. The loop ends when the nearest does not touch or none is
    // left; without the deactivation it would find the same one again.
    while (truthy(self[canGetPowerups])) {
        Value nearest = bi::instance_nearest(self[x], self[y], obj::obj_parentPickup);
        if (Names(nearest)) {
            for ([[maybe_unused]] CInstance* i : with(nearest)) {
                if (truthy(bi::place_meeting(self[x], self[y], other[id]))) {
                    // Set before the event runs, so that the pick-up's own event can read which
                    // fighter took it.
                    self[target] = other[id];
                    bi::event_user(0);
                    bi::instance_deactivate_object(self[id]);
                } else {
                    nearest = kNoone;
                }
            }
        }
        if (nearest == kNoone) {
            // Brings back the pick-ups hidden during the search; those their event destroyed stay
            // gone.
            bi::instance_activate_object(obj::obj_parentPickup);
            break;
        }
    }
}

// ---- End step ----

bool EndStepBoxes() {
    // Must come before the reset below: an attack that has ended switches its box off here, and
    // the same call then sees the change from active to inactive.
    if (!truthy(self[attacking])) SetOf(self[hitBox], active, 0);
    if (truthy(Of(self[hurtBox], active)) && !StateIs({Launch, Stun, Tumble})) self[thrower] = self[id];

    const Value box = self[hitBox];
    if (Names(box)) {
        for ([[maybe_unused]] CInstance* i : with(box)) {
            // The box goes back to its defaults once, on the step it turns inactive, so the next
            // attack does not inherit the damage, launch or sprite of the last one. Self is the
            // box here and other is the fighter.
            if (chain_true(self[activePrev]) && !truthy(self[active])) {
                self[xpos] = 8 * other[facing];
                self[ypos] = -14;
                self[sprite_index] = spr::spr_hitBox;
                self[image_speed] = 1;
                self[image_xscale] = 1;
                self[image_yscale] = 1;
                self[image_angle] = 0;
                self[showSprite] = 0;
                self[omniLaunch] = 0;
                self[launchAngle] = 45;
                self[launchPower] = 1;
                self[launchPowerBase] = 1;
                self[damage] = 1;
                self[stunPower] = 1;
                self[hitLagMod] = 0;
                self[trip] = 0;
                self[pull] = 0;
                self[pushX] = 0;
                self[pushY] = 0;
                self[hitWait] = 30;
                self[priority] = 5;
                self[outPrioritized] = 0;
                self[target] = -1;
                self[team] = Of(self[holder], team);
                self[x] = self[x] + self[xpos];
                self[y] = self[y] + self[ypos];
                self[visible] = 0;
                self[hitConnected] = 0;
                self[hitSound] = 28;
                self[hitType] = "punch";
                self[thrower] = self[holder];
            }
            // Updated on each call, outside the test, so that the reset does not repeat while the
            // box stays inactive.
            self[activePrev] = self[active];
        }
    }
    return !truthy(self[hitlag]);
}

void EndStepMeters() {
    self[xscale] = Approach(self[xscale], 1, 0.05);
    self[yscale] = Approach(self[yscale], 1, 0.05);

    // The less damage, the larger the aura: 5 at zero or below, 3 up to 50, and 2 above that.
    if (self[dmg] <= 0)
        self[auraSize] = 5;
    else if (self[dmg] <= 50)
        self[auraSize] = 3;
    else
        self[auraSize] = 2;

    if (chain_true(self[spdBoost]) || chain_true(self[trailAlways])) self[trail] = 1;
    // StepUpkeep lets pp fall to 0, but each end step lifts it to at least 1.
    if (self[pp] < 1) self[pp] = 1;
}

// ---- Animation end ----

void AnimationEnd() {
    // Reads the sprite name afresh for each test, so a change made by an earlier branch is seen by
    // later ones. After _Crouch0_ becomes _Crouch1_ no further test matches, and the order of the
    // branches matters when a new one is added. The string check covers a sprite that holds no
    // name.
    auto is = [](const char* part) {
        const Value s = self[sprite];
        return s.is_string() && s == part;
    };
    if (is("_Spawn_")) {
        self[state] = self[Idle];
        self[image_index] = 0;
    }
    if (is("_Crouch0_")) self[sprite] = "_Crouch1_";
    if (is("_Crouch2_")) {
        self[state] = self[Idle];
        self[image_index] = 0;
    }
    // Run carries on from the current image_index, as Jump1 does below, while the other state
    // changes start their animation at frame 0.
    if (is("_Dash_")) self[state] = self[Run];
    if (is("_Brake_")) {
        self[state] = self[Idle];
        self[image_index] = 0;
    }
    if (is("_Pivot_")) {
        self[state] = self[Dash];
        self[image_index] = 0;
    }
    if (is("_ShortHop_")) self[state] = self[Jump1];
    if (is("_Jump1_") || is("_Jump2_") || is("_WallJump_")) {
        self[state] = self[Air];
        self[image_index] = 0;
    }
    if (is("_Land_")) {
        const bool holdsFacing = (chain_true(self[kLeftHold]) && !truthy(self[facing])) ||
                                 (chain_true(self[kRightHold]) && chain_true(self[facing]));
        if (holdsFacing && !truthy(self[kWalkHold]))
            self[state] = self[Dash];
        else
            self[state] = self[Idle];
        self[image_index] = 0;
    }
}

// ---- Sprites by name ----

// The index of the chosen name is the one its test found.
Value SpriteByName(const Value& part, const Value& type, const Value& fallback) {
    // Tries the part as a complete name, then with the character's prefix, then with Drassel's,
    // then the fallback. Part "_Dash_" with type "Drassel" is looked up as "_Dash_" and then
    // "sDrassel_Dash_". The result is -1 when the fallback is unknown too.
    Value name = part;
    Value index = kit::asset(name);
    if (index == -1) {
        name = "s" + type + part;
        index = kit::asset(name);
        if (index == -1) {
            name = "sDrassel" + part;
            index = kit::asset(name);
            if (index == -1) {
                name = fallback;
                index = kit::asset(name);
            }
        }
    }
    return index;
}

// ---- Begin step ----

namespace {

// Instances that draw with the same palette share one surface: by its rows'
// colours, the surface and the instances that hold it.
struct SharedPalette {
    Value surface;
    double holders = 0;
};
std::map<PaletteKey, SharedPalette>& Palettes() {
    static std::map<PaletteKey, SharedPalette> palettes;
    return palettes;
}

}  // namespace

// Gives self a palette surface and returns true when it is new and the caller must draw it, false
// when an instance with the same colours already had it drawn. Each successful call counts as one
// holder, to be given back through ReleasePaletteSurface.
bool HoldPaletteSurface(const PaletteKey& key) {
    SharedPalette& shared = Palettes()[key];
    // Surfaces can be lost at runtime, so a count above zero is not enough. If the shared one is
    // gone, a new one takes its place in the entry and the count starts again at 1. A key seen for
    // the first time has no holders and takes the same path.
    if (shared.holders > 0 && truthy(bi::surface_exists(shared.surface))) {
        self[palSurf] = shared.surface;
        shared.holders += 1;
        return false;
    }
    self[palSurf] = bi::surface_create(2, 3);
    shared.surface = self[palSurf];
    shared.holders = 1;
    return true;
}

void MakePaletteSurface() {
    // An instance that still has its surface keeps it, so new playerColors are not drawn here
    // until the old surface has been released or lost.
    if (truthy(bi::surface_exists(self[palSurf]))) return;
    const Value a = bi::make_colour_rgb(self[playerColors](0, 0), self[playerColors](0, 1), self[playerColors](0, 2));
    const Value b = bi::make_colour_rgb(self[playerColors](1, 0), self[playerColors](1, 1), self[playerColors](1, 2));
    const Value c = bi::make_colour_rgb(self[playerColors](2, 0), self[playerColors](2, 1), self[playerColors](2, 2));
    if (!HoldPaletteSurface({3, a.real(), b.real(), c.real()})) {
        // As the drawing below leaves it.
        bi::draw_set_colour(c);
        return;
    }
    // The surface is two pixels wide and three high. The left column holds three fixed colours and
    // the right column the fighter's own three, row by row. The fixed column is the same for
    // everyone, so the key needs only the right one.
    bi::surface_set_target(self[palSurf]);
    bi::draw_set_colour(bi::make_colour_rgb(20, 0, 48));
    bi::draw_point(0, 0);
    bi::draw_set_colour(a);
    bi::draw_point(1, 0);
    bi::draw_set_colour(bi::make_colour_rgb(64, 0, 64));
    bi::draw_point(0, 1);
    bi::draw_set_colour(b);
    bi::draw_point(1, 1);
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_point(0, 2);
    bi::draw_set_colour(c);
    bi::draw_point(1, 2);
    bi::surface_reset_target();
}

void ReleasePaletteSurface() {
    const Value surface = self[palSurf];
    // Cleared first, so that a second release finds no surface and cannot lower the count twice.
    self[palSurf] = -1;
    if (!surface.is_number() || !truthy(bi::surface_exists(surface))) return;
    for (auto it = Palettes().begin(); it != Palettes().end(); ++it) {
        if (it->second.surface != surface) continue;
        it->second.holders -= 1;
        // Other instances still draw with this surface, so it must not be freed yet.
        if (it->second.holders > 0) return;
        Palettes().erase(it);
        // The erased iterator is no longer valid, so the loop has to stop here.
        break;
    }
    // Reached by the last holder, and also for a surface that has no entry in the map, which
    // belongs to this instance alone.
    bi::surface_free(surface);
}

// ---- Both fighters ----

void MakeHitBox() {
    const Value hit = bi::instance_create(self[x], self[y], obj::obj_hitBox);
    for ([[maybe_unused]] CInstance* i : with(hit)) {
        // The link goes both ways: the box knows its fighter through holder, and the fighter finds
        // the box through hitBox. Inside the loop self is the new box and other is the creating
        // fighter.
        self[holder] = other[id];
        other[hitBox] = self[id];
        self[xpos] = 8 * other[facing];
        self[ypos] = -other[mh];
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[xlaunch] = 0 * other[facing];
        self[ylaunch] = 0;
        self[ylaunchBase] = 0;
        self[damage] = 0;
        self[stunPower] = 1;
        self[x] += self[xpos];
        self[y] += self[ypos];
    }
}

void ResetStateFlags() {
    // Restores the defaults that a state may override, so a flag set by a state lasts only until
    // the next call. Note that cancel and ignoreLedges default to 1: a state that must not be
    // interrupted has to clear cancel again each time.
    self[cancel] = 1;
    self[canJumpCancel] = 0;
    self[canLedgeGrab] = 0;
    self[attacking] = 0;
    self[defending] = 0;
    self[ledgegrabbed] = 0;
    self[running] = 0;
    self[jumping] = 0;
    self[altLand] = 0;
    self[noDI] = 0;
    self[vxStop] = 0;
    self[stopMovement] = 0;
    self[stopMovementX] = 0;
    self[stopMovementY] = 0;
    self[ignoreLedges] = 1;
}

// ---- The human fighter ----

void MakeCombatBoxes() {
    // The fighter's position is its feet, so the boxes are raised by mh. StateMachinePrepare later
    // sets the hurt box's ypos back to 0 and switches the shield off, so the values here hold only
    // until then.
    const Value hurt = bi::instance_create(self[x], self[y], obj::obj_hurtBox);
    for ([[maybe_unused]] CInstance* i : with(hurt)) {
        self[holder] = other[id];
        other[hurtBox] = self[id];
        self[xpos] = 0;
        self[ypos] = -other[mh];
        self[sprite_index] = spr::sDrassel_HurtboxIdle_;
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[x] += self[xpos];
        self[y] += self[ypos];
    }
    const Value shield = bi::instance_create(self[x], self[y], obj::obj_shieldBox);
    for ([[maybe_unused]] CInstance* i : with(shield)) {
        self[holder] = other[id];
        other[shieldBox] = self[id];
        self[xpos] = 0;
        self[ypos] = -other[mh];
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[x] += self[xpos];
        self[y] += self[ypos];
        self[active] = 1;
    }
    MakeHitBox();
}

void HumanLaunchResist() {
    if (global[deathMode] == 1)
        self[launchResist] = 100;
    else
        self[launchResist] = 300;
}

bool HumanKnockOutDue() {
    // Death mode 1 does not knock out by hit points here; HumanLaunchResist gives that mode the
    // lower resistance of 100 instead. The KO state is excluded so that a knock-out is not started
    // twice.
    return self[state] != self[KO] && (global[deathMode] == 0 || global[deathMode] == 2) && !(self[hp] > 0);
}

void StateMachinePrepare() {
    const Value hurt = self[hurtBox];
    if (Names(hurt)) {
        for ([[maybe_unused]] CInstance* i : with(hurt)) {
            // An active hurt box keeps its sideways offset; the other fields are reset in both
            // cases.
            if (!truthy(self[active])) self[xpos] = 0;
            self[ypos] = 0;
            self[image_xscale] = 1;
            self[image_yscale] = 1;
            self[sprite] = "_HurtboxIdle_";
        }
    }

    if (self[state] != self[Dazed] && !truthy(self[defending]) && self[state] != self[Floored] && !truthy(self[dazed]))
        self[dazeTimer] = 0;
    if (self[state] != self[Launch]) self[thrower] = self[id];

    // Comes before the edge tests and the character's own script, so that flags set by that script
    // survive.
    ResetStateFlags();

    auto meets = [](const Value& px, const Value& py) {
        return truthy(bi::place_meeting(px, py, obj::obj_parentTerrain));
    };
    const Value below = self[y] + 8;
    // At an edge there is terrain 8 pixels below the centre but none below the side, and the
    // fighter is not moving away from that side. Standing still on a narrow platform can set both
    // flags.
    self[onEdgeL] = (self[vx] <= 0 && meets(self[x], below) && !meets(self[x] - self[mw], below)) ? 1 : 0;
    self[onEdgeR] = (self[vx] >= 0 && meets(self[x], below) && !meets(self[x] + self[mw], below)) ? 1 : 0;
    self[onEdge] = (chain_true(self[onEdgeL]) || chain_true(self[onEdgeR])) ? 1 : 0;

    self[trail] = 0;
    self[trailType] = "default";
    self[image_speed] = 1;
    // The shield is off unless something turns it on again after this point, as StepTimers does
    // for an invulnerable fighter.
    SetOf(self[shieldBox], active, 0);

    if (chain_true(self[carrying])) {
        const Value name = "scr_" + self[character] + "_pre_state_machine";
        // The script is optional and has no Drassel fallback: a character without one skips this
        // step.
        if (truthy(bi::script_exists(kit::asset(name)))) kit::script_execute_index(kit::asset(name), {});
    }
}

void StateMachineFinish() {
    SetOf(self[shieldBox], hitReceived, 0);
    self[hitConnected] = 0;
    self[outPrioritized] = 0;
    // A frozen fighter's hit box is switched off last, so that it overrides whatever the state
    // set.
    if (truthy(self[hitlag])) SetOf(self[hitBox], active, 0);
}

void GuiPlace(const Value& fighters, const Value& guiWidth, const Value& guiHeight) {
    if (fighters == 1) {
        self[guiX] = guiWidth / 2 - 320 + 24;
    } else {
        // Panels are 130 wide and spread over a centred strip of 640 with equal gaps, also at both
        // ends. Four fighters give a gap of (640 - 520) / 5 = 24, so panels start 154 apart. A
        // single fighter gets the same left margin of 24.
        const Value gap = (640 - 130 * fighters) / (fighters + 1);
        self[guiX] = guiWidth / 2 - 320 + gap + (130 + gap) * self[player];
    }
    self[guiY] = guiHeight - 40;
    self[ppX] = self[guiX] + 15;
    self[ppY] = self[guiY] + 21;
    self[hpX] = self[guiX] + 21;
    self[hpY] = self[guiY] + 9;
    self[txtX] = self[guiX] + 17;
    self[txtY] = self[guiY] + 6;
}

void GuiBars() {
    // The bar stays put while the recharge wait runs, so the lost health remains visible, and then
    // follows hp by up to 3 per call.
    if (!(self[hpRechargeTimer] > 0)) self[hpBar] = Approach(self[hpBar], bi::floor(self[hp]), 3);
    // Spending pp holds the bar for 30 calls before it follows. StepUpkeep refills pp only when
    // both show the same whole number, so this delay also postpones the recharge: a drop from 100
    // to 70 takes the wait plus ten calls of 3.
    if (self[pp] < self[ppPrev])
        self[ppBarTimer] = 30;
    else if (self[ppBarTimer] > 0)
        self[ppBarTimer] -= 1;
    else
        self[ppBar] = Approach(self[ppBar], bi::floor(self[pp]), 3);
}

}  // namespace game::players
