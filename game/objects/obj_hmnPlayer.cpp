// obj_hmnPlayer, the fighter a human player controls: creation with its
// combat boxes, removal, reading the player's devices, the knock-out and the
// goal, the state-machine event, the hurt box's shape and the status panel.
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

// Runs a human fighter from its combat boxes to its status panel. Begin Step reads the devices of
// the player number, then Step tests for the knock-out and the goal. User event 0 is the state
// machine, wrapped in a prepare and a finish call, and the knock-out runs it directly. Pre-Draw
// picks the hurt box's sprite from the fighter's character, and Draw GUI paints the panel. The
// instance variables carry everything between events, with hp and pp as the real values and hpBar
// and ppBar as the ones the bars compare them with.
ZDL_EVENT(obj_hmnPlayer, Create, 0) {
    bi::event_inherited();
    self[character] = "Drassel";
    self[characterPrev] = self[character];
    self[mask_index] = kit::asset("s" + self[character] + "_Mask_");
    self[sprite] = "s" + self[character] + "_Idle_";
    self[carrying] = -4;
    self[player] = 0;
    self[team] = 0;
    // Half the mask's size, so the mask must be assigned first: a mask 32 pixels wide gives mw 16.
    self[mw] = bi::sprite_get_width(self[mask_index]) / 2;
    self[mh] = bi::sprite_get_height(self[mask_index]) / 2;
    scr_player_initialize_stats_and_variables();
    scr_player_states();
    scr_player_initialize_input_buffers();
    scr_get_keys(0);
    players::MakeCombatBoxes();
}

ZDL_EVENT(obj_hmnPlayer, Destroy, 0) {
    bi::event_inherited();
    const Value hurt = self[hurtBox], shield = self[shieldBox];
    // The box variables may hold something other than an instance number, and then there is
    // nothing to destroy.
    if (hurt.is_number())
        for ([[maybe_unused]] CInstance* i : with(hurt)) bi::instance_destroy();
    if (shield.is_number())
        for ([[maybe_unused]] CInstance* i : with(shield)) bi::instance_destroy();
    // Hit boxes are not kept in a variable here, so every one in the room is checked. Inside the
    // loop self is the hit box and other is the fighter being removed.
    for ([[maybe_unused]] CInstance* i : with(obj::obj_hitBox))
        if (self[holder] == other[id]) bi::instance_destroy();
}

ZDL_EVENT(obj_hmnPlayer, Step, 1) {
    bi::event_inherited();
    scr_get_keys(self[player]);
    players::HumanLaunchResist();
}

ZDL_EVENT(obj_hmnPlayer, Step, 0) {
    bi::event_inherited();
    // During hit lag neither the knock-out nor the goal is tested; both wait until the pause has
    // run out.
    if (self[hitlag] > 0) return;
    if (players::HumanKnockOutDue()) {
        scr_dust0();
        self[state] = self[KO];
        self[image_index] = 0;
        // Runs the state machine at once, so the KO state and its first frame must be set before
        // this call.
        bi::event_user(0);
    }
    // Touching one goal fires the user event of every goal in the room, not just the one touched.
    if (truthy(bi::place_meeting(self[x], self[y], obj::obj_goal)))
        for ([[maybe_unused]] CInstance* i : with(obj::obj_goal)) bi::event_user(0);
}

ZDL_EVENT(obj_hmnPlayer, Other, 10) {
    players::StateMachinePrepare();
    scr_player_state_machine();
    players::StateMachineFinish();
}

// Pre-Draw comes before the normal Draw events, so the debug view of the hurt box shows the sprite
// chosen here. In the loop self is the hurt box, whose holder supplies the character.
ZDL_EVENT(obj_hmnPlayer, Draw, 76) {
    const Value hurt = self[hurtBox];
    if (!hurt.is_number()) return;
    for ([[maybe_unused]] CInstance* i : with(hurt))
        self[sprite_index] =
            players::SpriteByName(self[sprite], players::Of(self[holder], character), "sDrassel_HurtboxIdle_");
}

namespace {

// The window of a bar: 104 pixels of the bar art, slid so that a larger value
// shows more of the filled part.
void BarWindow(const Value& frame, const Value& base, const Value& value, const Value& top, const Value& height,
               const Value& barX, const Value& barY) {
    // With base 100 and value 60 the window starts at column 40 of the art; at value 100 it starts
    // at column 0.
    bi::draw_sprite_part(spr::spr_playerGUI, frame, base - value, top, 104, height, barX, barY);
}

// The same window as a flat silhouette in one colour.
void FlatWindow(const Value& colour, const Value& frame, const Value& base, const Value& value, const Value& top,
                const Value& height, const Value& barX, const Value& barY) {
    bi::d3d_set_fog(true, colour, 0, 0);
    BarWindow(frame, base, value, top, height, barX, barY);
    // Fog stays on for all later drawing until it is switched off.
    bi::d3d_set_fog(false, kWhite, 0, 0);
}

// The hit-point layer of one frame: the flash stretch, then the plain bar.
void HitPointLayer(const Value& colour, const Value& frame, const Value& base) {
    const Value bx = self[hpX], by = self[hpY];
    // The larger value is drawn flat first and the smaller one plainly over it, so only the
    // difference keeps the flash colour. With base 100, hp 80 and hpBar 60 the windows start at 20
    // and 40, leaving a stretch of 20 pixels.
    if (self[hp] > self[hpBar]) {
        FlatWindow(colour, frame, base, self[hp], 0, 10, bx, by);
        BarWindow(frame, base, self[hpBar], 0, 10, bx, by);
    } else {
        FlatWindow(colour, frame, base, self[hpBar], 0, 10, bx, by);
        BarWindow(frame, base, self[hp], 0, 10, bx, by);
    }
}

}  // namespace

ZDL_EVENT(obj_hmnPlayer, Draw, 64) {
    players::GuiPlace(bi::instance_number(obj::obj_hmnPlayer), bi::display_get_gui_width(),
                      bi::display_get_gui_height());
    players::GuiBars();

    // The palette is swapped for the panel's background alone and reset before the bars, which
    // keep their own colours.
    pal_swap_set(spr::pal_playerGUI, self[player] + 1, false);
    bi::draw_sprite(spr::spr_playerGUI, 0, self[guiX], self[guiY]);
    pal_swap_reset();

    Value flash = kWhite;
    // Colours are stored blue-green-red: 65280 is green for health above the bar, 255 is red for
    // health below it.
    if (self[hp] > self[hpBar])
        flash = 65280;
    else if (self[hp] < self[hpBar])
        flash = 255;
    // Above 100 a full first bar goes underneath and frame 3 shows the excess: at 150 its window
    // starts at 200 - 150 = 50. The choice follows hpBar, not hp, and below 1 no bar is drawn.
    if (self[hpBar] > 100) {
        bi::draw_sprite_part(spr::spr_playerGUI, 2, 0, 0, 104, 10, self[hpX], self[hpY]);
        HitPointLayer(flash, 3, 200);
    } else if (self[hpBar] >= 1) {
        HitPointLayer(flash, 2, 100);
    }

    if (self[pp] >= 1 && chain_true(global[unlockSpecials])) {
        const Value whole = bi::floor(self[pp]);
        // Fractions of a point are dropped. With pp 40.7 and ppBar 55 the windows start at 60 and
        // 45, so 15 pixels flash blue; when the bar is behind, the gain flashes white.
        if (whole < self[ppBar]) {
            FlatWindow(16711680, 2, 100, self[ppBar], 12, 23, self[ppX], self[ppY]);
            BarWindow(2, 100, whole, 12, 23, self[ppX], self[ppY]);
        } else {
            FlatWindow(kWhite, 2, 100, whole, 12, 23, self[ppX], self[ppY]);
            BarWindow(2, 100, self[ppBar], 12, 23, self[ppX], self[ppY]);
        }
    }

    if (global[deathMode] == 0 || global[deathMode] == 2)
        bi::draw_sprite(spr::spr_playerGUI, 1, self[guiX], self[guiY]);
    else
        bi::draw_sprite(spr::spr_playerGUI, 4, self[guiX], self[guiY]);

    bi::draw_set_colour(kWhite);
    bi::draw_set_font(global[fnt_tiny]);
    bi::draw_set_halign(0);
    bi::draw_set_valign(2);
    bi::draw_text(self[txtX], self[txtY], "P" + bi::string(self[player] + 1));
    // A stock of -1 prints no number.
    if (self[stock] != -1) bi::draw_text(self[txtX] + 54, self[txtY], bi::string(self[stock]));
}

}  // namespace game
