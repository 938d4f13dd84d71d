// obj_lpgeStageSelect, the battle stage select: players join, steer their
// pointers to a stage and a rule, and begin the match.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/input/input.h"
#include "game/scripts/menus/stage_select.h"

namespace game {

// Runs the screen on flags and arrays that the stagesel functions share with these events. Create
// fills them, reads the stages and places the pointers; Step clears the highlights, gives each
// player a turn right after reading that player's keys, then tries to start a match if one was
// asked for. Draw only reads that state, turning marked boxes and the chosen rule red. Once a
// match has started, bypass makes Step return at once.
ZDL_EVENT(obj_lpgeStageSelect, Create, 0) {
    self[Sname] = bi::part_system_create();
    const Value p = bi::part_type_create();
    self[particle1] = p;
    bi::part_type_shape(p, kPtShapePixel);
    bi::part_type_size(p, 0.12, 0.6, 0.08, 0.5);
    bi::part_type_colour3(p, 65535, 33023, 255);
    bi::part_type_alpha3(p, 1, 1, 0);
    bi::part_type_speed(p, 1, 5, 0, 0);
    bi::part_type_direction(p, 0, 359, 0, 10);
    bi::part_type_blend(p, 0);
    bi::part_type_life(p, 30, 120);
    self[emitter1] = bi::part_emitter_create(self[Sname]);
    bi::part_emitter_region(self[Sname], self[emitter1], 320, 320, 180, 180, 0, 0);
    bi::part_emitter_stream(self[Sname], self[emitter1], p, 5);
    bi::part_system_automatic_draw(self[Sname], 0);
    // 120 steps is the longest particle life, so the stream already looks settled on the first
    // frame.
    for (int i = 0; i < 120; ++i) bi::part_system_update(self[Sname]);

    self[tAlpha] = 1;
    self[tPhase] = 0;
    // Writing the highest index first sizes a GameMaker array, with zeros in the entries below, so
    // no player starts ready.
    self[playerReady][4] = 0;
    self[gamemode] = 1;
    self[stageSelected] = 0;
    self[bypass] = 0;
    self[beginMatch] = 0;
    self[beginMatchCol] = 0;
    self[stageCount] = 0;

    stagesel::ReadStages();

    for (int n = 0; n < stagesel::kBoxes; ++n) self[stagePreview][n] = 0;
    for (int q = 0; q < stagesel::kPlayers; ++q) {
        self[playerCursor](q, 0) = 95 + 150 * q;
        self[playerCursor](q, 1) = 276;
    }
    scr_player_initialize_input_buffers();
    scr_get_keys(0);
}

ZDL_EVENT(obj_lpgeStageSelect, Step, 0) {
    if (truthy(self[bypass])) return;
    // Cleared before the turns, so a highlight lasts only while something sets it again.
    for (int n = 0; n < stagesel::kBoxes; ++n) self[stagePreview][n] = 0;
    self[beginMatchCol] = 0;
    for (int p = 0; p < stagesel::kPlayers; ++p) {
        // Tested before each player, so a pause set during one turn already holds back the players
        // after it.
        if (truthy(global[pause])) break;
        scr_get_keys(p);
        stagesel::PlayerTurn(p);
    }
    if (truthy(self[beginMatch])) {
        // Cleared before the attempt, so a start that fails is not repeated until it is asked for
        // again.
        self[beginMatch] = 0;
        if (stagesel::StartMatch()) self[bypass] = 1;
    }
    stagesel::Pulse();
}

ZDL_EVENT(obj_lpgeStageSelect, Draw, 0) {
    if (self[Sname] >= 0) bi::part_system_drawit(self[Sname]);

    for (int j = 0; j < 5; ++j) {
        for (int row = 0; row < 2; ++row) {
            const int n = j + 5 * row;
            // The lower row is set in by 50: box 7 is column 2 of row 1 and lands at 290, 90.
            const Value bx = row == 0 ? 20 + 110 * j : 70 + 110 * j;
            const Value by = row == 0 ? 20 : 90;
            const Value picture = self[stagePreviews][n];
            const bool red = stagesel::Usable(n) && (truthy(self[stagePreview][n]) || self[stageSelected] == n);
            if (red)
                bi::draw_sprite_stretched_ext(picture, 0, bx, by, 100, 60, kRed, 1);
            else
                bi::draw_sprite_stretched(picture, 0, bx, by, 100, 60);
        }
    }

    if (self[gamemode] == 1) {
        bi::draw_sprite_ext(spr::spr_UIsumo, 0, 0, 170, 1, 1, 0, kRed, 1);
        bi::draw_sprite(spr::spr_UIstamina, 0, 640, 170);
    } else {
        bi::draw_sprite_ext(spr::spr_UIstamina, 0, 640, 170, 1, 1, 0, kRed, 1);
        bi::draw_sprite(spr::spr_UIsumo, 0, 0, 170);
    }
    bi::draw_sprite(spr::spr_playerBar, 0, 0, 252);
    if (truthy(self[beginMatchCol]))
        bi::draw_sprite_ext(spr::spr_beginMatch, 0, 0, 300, 1, 1, 0, kRed, 1);
    else
        bi::draw_sprite(spr::spr_beginMatch, 0, 0, 300);

    for (int p = 0; p < stagesel::kPlayers; ++p) {
        if (self[playerReady][p] > 0) {
            bi::draw_set_alpha(1);
            bi::draw_sprite(spr::spr_stageReady, 0, 95 + 150 * p, 276);
        } else {
            // Players who are not ready get their own frame at tAlpha, so the alpha must go back
            // to 1 before the pointers are drawn.
            bi::draw_set_alpha(self[tAlpha]);
            bi::draw_sprite(spr::spr_stageReady, p + 1, 95 + 150 * p, 276);
        }
    }
    bi::draw_set_alpha(1);
    for (int p = 0; p < stagesel::kPlayers; ++p)
        if (truthy(self[playerReady][p]))
            bi::draw_sprite(spr::spr_pCursor, p, self[playerCursor](p, 0), self[playerCursor](p, 1));
}

// The particle system and the loaded pictures end with the screen.
ZDL_EVENT(obj_lpgeStageSelect, Destroy, 0) { stagesel::FreeResources(); }
ZDL_EVENT(obj_lpgeStageSelect, Other, 5) { stagesel::FreeResources(); }

}  // namespace game
