// obj_parentPlayer, the parent of every fighter: its create, destroy and room
// end, the begin step that keeps its palette surface, the step (upkeep,
// motion, selection, state machine, movement, pick-ups), the end step with its
// hits, the animation end and the drawing.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/input/input.h"
#include "game/scripts/selection/selection.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/players/players.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// The inherited Create runs first, so any value assigned below replaces the parent's.
ZDL_EVENT(obj_parentPlayer, Create, 0) {
    bi::event_inherited();
    self[canGetPowerups] = 0;
    self[trailAlways] = 0;
    // mw and mh are half the size of the collision mask, not of the drawn sprite.
    self[mw] = bi::sprite_get_width(self[mask_index]) / 2;
    self[mh] = bi::sprite_get_height(self[mask_index]) / 2;
    self[cLeft] = 0;
    self[cRight] = 0;
    self[wallTarget] = -4;
    self[stateTimer] = 0;
    // -1 stands for no palette surface yet; the Begin Step event makes it, ahead of the first
    // regular Step.
    self[palSurf] = -1;

    // Writing the last cell first gives the table its full size of five colours by three channels.
    self[playerColors](4, 2) = 0;
    const Value c0 = bi::make_colour_rgb(20, 0, 48);
    // Colours are stored as separate red, green and blue values from 0 to 255. Draw joins rows 3
    // and 4 again as the default outer and inner aura colours.
    self[playerColors](0, 0) = bi::color_get_red(c0);
    self[playerColors](0, 1) = bi::color_get_green(c0);
    self[playerColors](0, 2) = bi::color_get_blue(c0);
    const Value c1 = bi::make_colour_rgb(64, 0, 64);
    self[playerColors](1, 0) = bi::color_get_red(c1);
    self[playerColors](1, 1) = bi::color_get_green(c1);
    self[playerColors](1, 2) = bi::color_get_blue(c1);
    self[playerColors](2, 0) = 255;
    self[playerColors](2, 1) = 255;
    self[playerColors](2, 2) = 255;
    self[playerColors](3, 0) = 150;
    self[playerColors](3, 1) = 58;
    self[playerColors](3, 2) = 99;
    self[playerColors](4, 0) = 225;
    self[playerColors](4, 1) = 255;
    self[playerColors](4, 2) = 110;
}

ZDL_EVENT(obj_parentPlayer, Destroy, 0) {
    players::ReleasePaletteSurface();
}

// A room's end removes the fighter without its Destroy event: its hold on
// the shared palette goes all the same.
ZDL_EVENT(obj_parentPlayer, Other, 5) { players::ReleasePaletteSurface(); }

// Begin Step comes before Step and Draw in a frame, so the surface is prepared before Draw hands
// it to pal_swap_set.
ZDL_EVENT(obj_parentPlayer, Step, 1) { players::MakePaletteSurface(); }

// The order matters: user event 0, the state machine, runs after falling, jumps, control and
// selection, and the timers, movement and pick-ups after it work with the state it leaves in the
// same frame. A false answer from StepUpkeep or StepSelection ends the step there, and the state
// machine does not run.
ZDL_EVENT(obj_parentPlayer, Step, 0) {
    if (!players::StepUpkeep()) return;
    players::StepFall();
    players::StepJumps();
    players::StepControl();
    players::StepLedgeGrab();
    if (!players::StepSelection()) return;
    bi::event_user(0);
    players::StepCarryFailsafes();
    players::StepTimers();
    players::StepMovement();
    players::StepPickups();
}

// Runs after the regular Step, so hits are tested once this fighter has moved. When EndStepBoxes
// answers false, statePrev keeps its old value as well.
ZDL_EVENT(obj_parentPlayer, Step, 2) {
    if (!players::EndStepBoxes()) return;
    hitbox_collisions();
    players::EndStepMeters();
    scr_shake();
    // Copied last, so that code running earlier in the event can still compare state with
    // statePrev to notice a change.
    self[statePrev] = self[state];
}

ZDL_EVENT(obj_parentPlayer, Other, 7) { players::AnimationEnd(); }

namespace {

// Six copies of the body around (x, y), spread by `spread`, at alpha `alpha`.
void AuraCopies(const Value& spread, const Value& alpha) {
    // New random offsets on each draw make the aura flicker. The copies take a flat colour from
    // the fog the caller has turned on, so fog must be set before this is called.
    for (int i = 0; i < 6; ++i) {
        const Value ax = bi::random_range(self[x] - spread, self[x] + spread);
        const Value ay = bi::random_range(self[y] - spread, self[y] + spread);
        bi::draw_sprite_ext(self[sprite_index], self[image_index], ax, ay, self[facing] * self[xscale], self[yscale], 0,
                            kWhite, alpha);
    }
}

}  // namespace

// Besides drawing, this event changes state: it ends invuln, picks sprite_index, sets depth and
// image_alpha, stops the animation during hitlag and records the previous frame and sprite.
// Skipping the draw would skip those too.
ZDL_EVENT(obj_parentPlayer, Draw, 0) {
    if (truthy(self[dmgBoost])) {
        const Value s = bi::random_range(0.2, 1);
        const Value ex = self[x] + bi::random_range(-8, 8);
        const Value ey = self[y] + bi::random_range(0, -16);
        // irandom includes its upper bound, so the value lies between 10 and 30.
        const Value last = bi::irandom(20) + 10;
        const Value hs = bi::random_range(-1, 1);
        effect_create(ex, ey, spr::spr_fxRage, s, s, 1, last, 1, hs, 0);
    }

    if (truthy(self[invuln])) {
        // The flag follows the hurt box's timer and is cleared here once that has run out.
        if (players::Of(self[hurtBox], invulnTimer) <= 0) {
            self[invuln] = 0;
        } else {
            const Value s = bi::random_range(0.2, 1);
            const Value last = bi::irandom(20) + 10;
            const Value hs = bi::random_range(-3, 3);
            const Value vs = bi::random_range(-3, 3);
            effect_create(self[x], self[y] - self[mh], spr::spr_fxInvuln0, s, s, 1, last, 1, hs, vs);
        }
    }

    if (truthy(self[spdBoost])) {
        const Value px = bi::random_range(self[bbox_left] - 8, self[bbox_right] + 8);
        const Value py = bi::random_range(self[bbox_top] - 8, self[bbox_bottom] + 8);
        // The sprite is turned to point from the fighter towards its own random position, so the
        // streaks aim outward.
        bi::draw_sprite_ext(spr::spr_fxPpMax0, kit::mod(global[frameCount], 12), px, py, 1, 1,
                            bi::point_direction(self[x], self[y], px, py), kWhite, 1);
    }

    // Chosen again on each draw from sprite and character, so a sprite_index assigned elsewhere
    // does not last past this line.
    self[sprite_index] = players::SpriteByName(self[sprite], self[character], "sDrassel_Idle_");
    // Lower depths are drawn in front, so player 0 covers player 1 where they overlap.
    self[depth] = self[player];

    if (truthy(self[buttonPressed])) {
        bi::draw_set_font(global[fnt_tiny]);
        // The timer counts 60 to the second and is rounded up: 150 shows 3, and 60 shows 1.
        bi::draw_text(self[x], self[y] - 36, bi::string(bi::ceil(self[buttonTimer] / 60)));
    }

    if (self[hitlag] > 0) self[image_speed] = 0;
    // A temporary value for the aura: the outer copies use a third of it, about 0.083, and the
    // inner ones three quarters, about 0.19. The body's own alpha is set further down.
    self[image_alpha] = 0.25;

    if (chain_true(self[auraSize]) && chain_true(self[pp])) {
        Value outer = bi::make_colour_rgb(self[playerColors](3, 0), self[playerColors](3, 1), self[playerColors](3, 2));
        Value inner = bi::make_colour_rgb(self[playerColors](4, 0), self[playerColors](4, 1), self[playerColors](4, 2));
        // Players 0 to 3 have fixed aura colours; any other number keeps the two from
        // playerColors.
        const Value p = self[player];
        if (p == 0) {
            outer = bi::make_colour_rgb(0, 137, 137);
            inner = bi::make_colour_rgb(124, 255, 255);
        } else if (p == 1) {
            outer = 255;
            inner = bi::make_colour_rgb(251, 89, 115);
        } else if (p == 2) {
            outer = 4235519;
            inner = 65535;
        } else if (p == 3) {
            outer = 32768;
            inner = 65280;
        }
        bi::d3d_set_fog(true, outer, 0, 0);
        AuraCopies(self[auraSize], self[image_alpha] / 3);
        bi::d3d_set_fog(true, inner, 0, 0);
        // The inner layer spreads 2 less than the outer, so it needs a size of at least 3 to keep
        // a spread of 1.
        if (self[auraSize] >= 3) AuraCopies(self[auraSize] - 2, self[image_alpha] * 0.75);

        const Value carried = self[carrying];
        // The carried instance may be gone, so it is checked before its fields are read.
        if (truthy(bi::instance_exists(carried))) {
            const Value kind = players::Of(carried, object_index);
            const Value word = players::Of(carried, name);
            if (kind.is_number() && truthy(bi::object_is_ancestor(kind, obj::obj_item)) && word.is_string() &&
                word == "Throw") {
                // Inside this loop self is the carried item: position, sprite, scale and alpha are
                // the item's, while the inner fog colour still applies.
                for ([[maybe_unused]] CInstance* i : with(carried)) {
                    for (int k = 0; k < 6; ++k) {
                        const Value cx1 = bi::random_range(self[x] - 1, self[x] + 1);
                        const Value cy1 = bi::random_range(self[y] - 1, self[y] + 1);
                        bi::draw_sprite_ext(self[sprite_index], self[image_index], cx1, cy1, self[image_xscale],
                                            self[image_yscale], self[angle], kWhite, self[image_alpha] / 3);
                    }
                }
            }
        }
        // Fog would otherwise flood the trail and the body with the aura colour.
        bi::d3d_set_fog(false, kWhite, 0, 0);
    }

    pal_swap_set(self[palSurf], 1, true);

    // A trail is left on every third frame, but on every frame for "vapor".
    if (truthy(self[trail]) && (kit::mod(global[frameCount], 3) == 0 || Value(self[trailType]) == "vapor"))
        scr_trail(self[x], self[y], self[sprite_index], self[trailType]);

    const Value t = players::Of(self[hurtBox], invulnTimer);
    // While the timer counts down the body alternates: at 6 and 3 it is faint, at 5, 4, 2 and 1 it
    // is filled with a flat colour that depends on whether hp is below hpBar, and at 0 it looks
    // normal.
    if (bi::floor(t) > 0 && kit::mod(t, 3) == 0) {
        self[image_alpha] = 0.2;
    } else if (truthy(t)) {
        bi::d3d_set_fog(true, self[hp] < self[hpBar] ? Value(255) : Value(kWhite), 0, 0);
        self[image_alpha] = 1;
    } else {
        self[image_alpha] = 1;
    }

    // The shake moves just the drawn body; x and y are untouched, so collisions do not shake.
    const Value dx = bi::random_range(-self[shake], self[shake]);
    const Value dy = bi::random_range(-self[shake], self[shake]);
    const Value bx = self[x] + dx, by = self[y] + dy;
    // The switch sprite replaces the body while a button is pressed. Over six timer values,
    // remainders 0, 2, 3 and 4 show frame 0, and 1 and 5 show frame 1.
    if (chain_true(self[buttonPressed]) &&
        (kit::mod(self[buttonTimer], 2) == 0 || kit::mod(self[buttonTimer], 3) == 0))
        bi::draw_sprite_ext(spr::sSwitch_Triggered_, 0, bx, by, self[facing] * self[xscale], self[yscale], 0, kWhite,
                            self[image_alpha]);
    else if (truthy(self[buttonPressed]))
        bi::draw_sprite_ext(spr::sSwitch_Triggered_, 1, bx, by, self[facing] * self[xscale], self[yscale], 0, kWhite,
                            self[image_alpha]);
    else
        bi::draw_sprite_ext(self[sprite_index], self[image_index], bx, by, self[facing] * self[xscale], self[yscale], 0,
                            kWhite, self[image_alpha]);

    // Fog and the palette swap are global drawing state and would colour whatever is drawn next,
    // the debug mask included.
    bi::d3d_set_fog(false, kWhite, 0, 0);
    pal_swap_reset();

    if (truthy(global[debug])) bi::draw_sprite(self[mask_index], 0, self[x], self[y]);

    // Recorded after the body is drawn, so until the next draw these hold the frame and sprite
    // last shown.
    self[image_indexPrev] = self[image_index];
    self[sprite_indexPrev] = self[sprite_index];
}

}  // namespace game
