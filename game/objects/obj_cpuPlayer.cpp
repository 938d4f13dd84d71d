// obj_cpuPlayer, the computer fighter and the parent of the enemies: its
// creation with the AI settings, the carried item's type, the activity test
// near the view, the knock-out, the combat boxes, removal, the state-machine
// event, the default AI event and the drawing with the overhead health bar.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/ai/ai.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/input/input.h"
#include "game/scripts/players/players.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Measured from the centre of view 0 to the fighter; a distance of exactly 400 is still active.
constexpr int kActiveRange = 400;

// Palette rows taken from the kind's defaults: (row, first property).
constexpr int kPaletteRows[][2] = {{0, 28}, {1, 31}, {3, 37}, {4, 40}};

}  // namespace

ZDL_EVENT(obj_cpuPlayer, Create, 0) {
    bi::event_inherited();
    self[character] = "Drassel";
    self[characterPrev] = self[character];
    // Asset names are built from the character name, here "sDrassel_Mask_".
    self[mask_index] = kit::asset("s" + self[character] + "_Mask_");
    self[sprite] = "s" + self[character] + "_Idle_";
    self[carrying] = kNoone;
    self[player] = 4;
    self[team] = 9;
    // mw and mh are half the mask size; mh later serves as the upward offset of the boxes.
    self[mw] = bi::sprite_get_width(self[mask_index]) / 2;
    self[mh] = bi::sprite_get_height(self[mask_index]) / 2;
    scr_player_initialize_stats_and_variables();
    // The stats script is found by name. If the lookup gives no usable index, the Drassel stats
    // are used instead.
    const Value stats = kit::asset("scr_" + self[character] + "_stats");
    if (stats.is_number() && stats != -1)
        kit::script_execute_index(stats, {});
    else
        scr_Drassel_stats();
    // Set after the stats script, so these values win over any it assigned. The random ranges keep
    // the fighters from moving in step.
    self[vxMaxRun] = bi::random_range(3.5, 4.5);
    self[vxMax] = bi::random_range(0.5, 1.5);
    self[target] = kNoone;
    self[targetTimer] = 0;
    self[attackTimer] = 0;
    self[defendTimer] = 0;
    self[aiTimer] = 0;
    self[aiState] = 0;
    self[hpMax] = 25;
    self[launchResist] = 25;
    self[aiWarning] = 0;
    // Runs before the AI numbers are assigned, so Defend ends up as 40 whatever this call gives
    // it.
    scr_player_states();
    // AI state numbers; Defend also stands for the shielding state.
    self[Seek] = 0;
    self[Chase] = 10;
    self[Combat] = 20;
    self[Attack] = 30;
    self[Defend] = 40;
    self[Evade] = 50;
    scr_player_initialize_input_buffers();
    cpu_get_keys();
    self[a] = 0;
    self[hurtBox] = kNoone;
    self[hitBox] = kNoone;
    self[shieldBox] = kNoone;
    // User event 2 creates the combat boxes. In the editor none are made and the handles stay at
    // noone.
    if (!truthy(global[inEditor])) {
        bi::event_user(2);
        bi::event_user(3);
    }
    self[attackStyle] = 999;
    self[asStrong] = 10;
    self[asFast] = 20;
    self[asMarksman] = 30;
    self[asAll] = 999;
    self[combatRange] = 128;
    // Each pair fills three colour channels: {1, 31} copies properties 31, 32 and 33 to row 1.
    for (const auto& row : kPaletteRows)
        for (int c = 0; c < 3; ++c)
            self[playerColors](row[0], c) = default_stats(self[object_index], row[1] + c);
    sdm("vx: " + bi::string(self[vx]));
}

ZDL_EVENT(obj_cpuPlayer, Destroy, 0) {
    bi::event_inherited();
    // The boxes are separate instances and would outlive their fighter. The existence test covers
    // boxes never made or already gone.
    for (kit::OwnVar box : {hurtBox, shieldBox, hitBox}) {
        const Value b = self[box];
        if (truthy(bi::instance_exists(b))) bi::instance_destroy(b);
    }
    self[spawnerID] = -1;
}

ZDL_EVENT(obj_cpuPlayer, Step, 1) {
    const Value carried = self[carrying];
    if (truthy(bi::instance_exists(carried))) {
        of(carried)[holder] = self[id];
        // The carrier takes on the item's name, which the state-machine event uses to find that
        // type's pre-state script.
        self[character] = of(carried)[name];
    }
    bi::event_inherited();
}

ZDL_EVENT(obj_cpuPlayer, Step, 0) {
    // Without a camera the loop does not run, and the fighter counts as active.
    self[a] = 0;
    for ([[maybe_unused]] CInstance* cam : with(obj::obj_camera)) {
        const Value d = bi::point_distance(self[view_xview][0] + self[view_wview][0] / 2,
                                           self[view_yview][0] + self[view_hview][0] / 2, other[x], other[y]);
        // In the loop, self is the camera and other the fighter. A distance of 401 sets a to 1,
        // which also skips the end step and the drawing.
        other[a] = d - kActiveRange > 0 ? 1 : 0;
    }
    if (chain_true(global[inEditor]) || chain_true(self[a])) return;
    // The AI event sets the input flags first, so the inherited step already finds this step's
    // choices.
    bi::event_user(1);
    // hp is derived from dmg in each active step, so lasting damage has to go into dmg; a direct
    // change to hp is lost here.
    self[hp] = self[hpMax] - self[dmg];
    bi::event_inherited();
    global[enemyAttacking] = 0;
    // The state test makes this happen once. Without it, stunTimer and image_index would be reset
    // in every step after the knock-out.
    if ((global[deathMode] == 0 || global[deathMode] == 2) && self[hp] <= 0 && self[state] != self[KO]) {
        self[stunTimer] = 10;
        self[state] = self[KO];
        self[image_index] = 0;
        // Runs the state-machine event at once, so the knock-out does not wait for the next step.
        bi::event_user(0);
    }
}

ZDL_EVENT(obj_cpuPlayer, Step, 2) {
    if (chain_true(global[inEditor]) || chain_true(self[a])) return;
    bi::event_inherited();
}

// The combat boxes: a tall hurt box with the box object's own sprite, a
// shield box of 25 hit points and the hit box.
ZDL_EVENT(obj_cpuPlayer, Other, 12) {
    const Value hurt = bi::instance_create(self[x], self[y], obj::obj_hurtBox);
    for ([[maybe_unused]] CInstance* i : with(hurt)) {
        self[holder] = other[id];
        // The link goes both ways: the box knows its holder, and the fighter keeps the handle that
        // Destroy and the state-machine event need.
        of(self[holder])[hurtBox] = self[id];
        self[xpos] = 0;
        self[ypos] = -other[mh];
        self[image_xscale] = 1;
        self[image_yscale] = 1.75;
        self[x] += self[xpos];
        self[y] += self[ypos];
    }
    const Value shield = bi::instance_create(self[x], self[y], obj::obj_shieldBox);
    for ([[maybe_unused]] CInstance* i : with(shield)) {
        self[holder] = other[id];
        of(self[holder])[shieldBox] = self[id];
        self[xpos] = 0;
        self[ypos] = -other[mh];
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        // Active only until the first state-machine event, which switches it off before the state
        // runs.
        self[active] = 1;
        self[hpMax] = 25;
        self[hp] = self[hpMax];
        self[x] += self[xpos];
        self[y] += self[ypos];
    }
    players::MakeHitBox();
}

// The state-machine event: reset flags and boxes, the carried type's
// pre-state script, the state machine, then face the target when idle or
// walking.
ZDL_EVENT(obj_cpuPlayer, Other, 10) {
    // Position and scale are restored before each state runs, so a state's change to the hurt box
    // lasts for one run only.
    for ([[maybe_unused]] CInstance* i : with(self[hurtBox])) {
        self[xpos] = 0;
        self[ypos] = -players::Of(self[holder], mh);
        self[image_xscale] = 1;
        self[image_yscale] = 1.75;
    }
    if (self[state] != self[Dazed] && !truthy(self[defending]) && self[state] != self[Floored] &&
        !truthy(self[dazed]))
        self[dazeTimer] = 0;
    players::ResetStateFlags();
    self[onEdgeL] = 0;
    self[onEdgeR] = 0;
    self[onEdge] = 0;
    self[trail] = 0;
    self[trailType] = "default";
    self[image_speed] = 1;
    if (truthy(bi::instance_exists(self[shieldBox])))
        of(self[shieldBox])[active] = 0;
    else
        bi::show_debug_message("no shieldBox found");
    if (chain_true(self[carrying])) {
        const Value pre = kit::asset("scr_" + self[character] + "_pre_state_machine");
        if (truthy(bi::script_exists(pre))) kit::script_execute_index(pre, {});
    }
    scr_player_state_machine();
    // Cleared after the state machine, so the states can still read what was set since the last
    // run.
    self[hitConnected] = 0;
    self[outPrioritized] = 0;
    // A target destroyed earlier in this step counts as none.
    const Value t = self[target];
    if (t != kNoone && truthy(bi::instance_exists(t)) && (self[state] == self[Walk] || self[state] == self[Idle])) {
        // The fighter turns only while aiTimer is 0. With equal x it faces left.
        if (self[aiTimer] == 0) self[facing] = self[x] < of(t)[x] ? 1 : -1;
        // Walking backwards plays the animation in reverse at half the speed: a vx of 1.5 against
        // the facing gives -0.75. A vx of 0 also differs from the facing and stops the animation.
        if (self[state] == self[Walk] && bi::sign(self[vx]) != self[facing])
            self[image_speed] = -0.5 * bi::abs(self[vx]);
    }
}

// The default AI: inputs cleared, the target settled, the AI state machine,
// the computer's move selection and the telegraph of a chosen move.
ZDL_EVENT(obj_cpuPlayer, Other, 11) {
    cpu_get_keys(0);
    ai::SettleTarget();
    if (self[target] == kNoone) {
        // With no target the fighter does nothing more in this step and gets a fresh aiTimer of 20
        // to 60.
        self[aiTimer] = bi::floor(bi::random_range(20, 60));
        return;
    }
    ai_state_machine();
    // The inputs were cleared at the top, so a held button has to be set anew in each step of the
    // jump or the critical side attack.
    if (self[state] == self[Jump0] || self[state] == self[Jump1] || self[state] == self[Jump2]) self[kJumpHold] = 1;
    if (self[state] == self[SideAttackCrit]) self[kAttackHold] = 1;
    // No new move is chosen while a warning or hitlag is running.
    if (chain_true(self[aiWarning]) || chain_true(self[hitlag])) return;
    const bool moveChosen = ai::SelectMove();
    // A marksman gets the longer warning of 15 and no immediate state run; the other styles run
    // the state machine at once and get 6.
    if (self[attackStyle] == self[asMarksman] && moveChosen) {
        scr_fxSprite(spr::spr_aiWarning, self[x], self[y], self[facing], 1, 0, 1, 0.5);
        self[aiWarning] = 15;
        scr_sound(snd::snd_aiWarning);
    } else if (moveChosen) {
        bi::event_user(0);
        scr_fxSprite(spr::spr_aiWarning, self[x], self[y], self[facing], 1, 0, 1, 0.5);
        self[aiWarning] = 6;
        scr_sound(snd::snd_aiWarning);
    }
    // Clears the hit list once per change of state. The early returns above leave the comparison
    // to a later step.
    if (self[state] != self[statePrev]) {
        for ([[maybe_unused]] CInstance* i : with(self[hitBox])) scr_resetHitList();
        self[statePrev] = self[state];
    }
}

namespace {

// The bar and its frame at full health.
constexpr int kHpBarWidth = 25;

// Must run after hpY is set in Draw; the final 0 asks for a filled rectangle.
void Bar(const Value& x1, const Value& x2, int colour) {
    bi::draw_rectangle_colour(x1, self[hpY], x2, self[hpY] + 1, colour, colour, colour, colour, 0);
}

void EditorPicture() {
    bi::draw_sprite_ext(spr::sDrassel_Idle_, 0, self[x], self[y], self[facing], self[image_yscale], self[angle],
                        self[image_blend], self[image_alpha]);
}

}  // namespace

ZDL_EVENT(obj_cpuPlayer, Draw, 0) {
    if (truthy(global[inEditor])) {
        if (truthy(self[placeable])) {
            pal_swap_set(self[palSurf], 1, true);
            EditorPicture();
            pal_swap_reset();
        } else {
            // Full fog paints the picture red where the fighter can't be placed. It must be
            // switched off again, or everything drawn later would be red too.
            bi::d3d_set_fog(true, kRed, 0, 0);
            EditorPicture();
            bi::d3d_set_fog(false, 0, 0, 0);
        }
        return;
    }
    if (truthy(self[a])) return;
    bi::event_inherited();
    if (!(global[gameMode].get().is_number() && global[gameMode] == 0)) return;
    self[dmgBar] = Approach(self[dmgBar], self[dmg], 1);
    self[ppBar] = Approach(self[ppBar], self[pp], 1);
    self[ppX] = self[guiX] + 3;
    self[ppY] = self[guiY] - 1;
    self[hpX] = self[guiX] + 3;
    self[hpY] = self[guiY] + 2;
    // The shown value follows hp by at most 3 per Draw, and only once the recharge timer has run
    // out.
    if (self[hpRechargeTimer] <= 0) self[hpBar] = Approach(self[hpBar], bi::floor(self[hp]), 3);
    // The bar shows only while it is still catching up with hp, or in debug mode, and not at all
    // once hp is 0 or less.
    if (!((chain_true(global[debug]) || self[hpBar] != self[hp]) && self[hp] > 0)) return;
    self[hpBarTimer] -= 1;
    self[guiX] = self[x] - 12;
    self[guiY] = self[y] - 10 - 2 * self[mh];
    // Scales health to pixels: 10 of 50 hit points give 5 of the 25 pixels. Negative values are
    // held at 0.
    const Value w = bi::max(0, self[hp] * kHpBarWidth / self[hpMax]);
    const Value wb = bi::max(0, self[hpBar] * kHpBarWidth / self[hpMax]);
    const Value hx = self[hpX];
    bi::draw_rectangle_colour(hx, self[hpY], hx + kHpBarWidth, self[hpY] + 1, kBlack, kBlack, kBlack, kBlack, 0);
    // After a loss, with hp 10, hpBar 16 and hpMax 25, pixels 0 to 10 are red and the lost part
    // from 10 to 16 is white.
    if (self[hp] < self[hpBar] && self[hp] <= self[hpPrev]) {
        if (self[hpBar] > 0) Bar(hx + w, hx + wb, kWhite);
        if (self[hp] > 0) Bar(hx, hx + w, kRed);
    } else {
        // While refilling it is the other way round: with hpBar 10 and hp 16, lime covers 0 to 10
        // and white shows the gain up to 16.
        if (self[hp] > 0) Bar(hx + wb, hx + w, kWhite);
        if (self[hpBar] > 0) Bar(hx, hx + wb, kLime);
    }
    // The outline comes last so that the fills don't cover it.
    bi::draw_rectangle_colour(hx, self[hpY], hx + kHpBarWidth, self[hpY] + 1, kBlack, kBlack, kBlack, kBlack, 1);
}

}  // namespace game
