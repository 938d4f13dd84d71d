// obj_menu, the adventure level list: "START GAME" and "QUIT TO MENU", then
// the cartridge's levels; a sliding panel, the title, and behind "START GAME"
// a backdrop with rising flares. Rows count from the bottom (row 0) up.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/input/input.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Seven rows to a list, six of them for levels. Create leaves row 6 blank in both lists.
constexpr int kRows = 7;
// Slot and row run in opposite directions: slot 0 sits on row 5 and slot 5 on row 0. Create and
// AcceptRow both convert with 5 minus the other and must stay in step.
constexpr int kLevelSlots = 6;

// Field f of a row of list `list`: 0 text, 1 backdrop, 2 target, 3 next.
Value MenuField(const Value& list, const Value& row, int f) { return self[menu](list, row * 4 + f); }
Value RowText(const Value& row) { return MenuField(self[currentMenu], row, 0); }

// Frees the backdrop surface and the flare stream, once.
void ReleaseScreen() {
    release_surface(self[backSurf]);
    release_particle_stream();
}

// Up: the next higher line, wrapping from the top to the lowest non-blank
// row. The search over blank rows stops at row 6, the table's last.
void CursorUp() {
    // In list 0 just rows 5 and 4 carry text: from 5 the step to 6 wraps to 0, then the search
    // climbs over the blanks 0 to 3 and lands on 4.
    self[menuOption] += 1;
    if (self[menuOption] > 5) self[menuOption] = 0;
    while (self[menuOption] < kRows - 1 && RowText(self[menuOption]) == "") self[menuOption] += 1;
}

// Down does not search: a blank row or a step below row 0 sends the cursor straight to row 5. The
// range test comes first, so RowText is never asked for row -1.
void CursorDown() {
    self[menuOption] -= 1;
    if (self[menuOption] < 0 || RowText(self[menuOption]) == "") self[menuOption] = 5;
}

// The chosen row's target and next list; a row with neither goes to
// menu_execute with the current room.
void AcceptRow() {
    // Step calls this with a row selected and interrupt at 0. Setting interrupt makes Step return
    // early from then on, so a row cannot be accepted twice while a transition runs.
    const Value row = self[selected];
    const Value g = MenuField(self[currentMenu], row, 2);
    if (g != -1) {
        // A target is either a room index or a level name. The string test keeps a level name out
        // of the room branch, whatever room_exists answers for it.
        if (truthy(bi::room_exists(g)) && !truthy(bi::is_string(g))) {
            transition_create(g);
        } else {
            global[gameMode] = 0;
            global[deathMode] = 0;
            // Row 5, "LEVEL 1", becomes level 0 and row 0 becomes level 5, the index of the same
            // name in stage. The path below reads through this index, so both globals must be set
            // before it.
            global[currentLevel] = Value(5) - row;
            global[activeCartLevels] = self[stage];
            global[activeCartLevelPath] =
                global[activeCartPath] + "levels\\" + global[activeCartLevels][global[currentLevel]];
            transition_create(rm::rm_blank);
        }
        self[interrupt] = 1;
    }
    // "START GAME" has target -1 and next 1, so it skips the block above and swaps to list 1.
    const Value next = MenuField(self[currentMenu], row, 3);
    if (next != -1) {
        menu_swap(next);
        self[interrupt] = 1;
    }
    // Interrupt is still 0 here when neither branch above ran.
    if (!truthy(self[interrupt])) menu_execute(self[currentMenu], row, self[room], 0);
}

}  // namespace

// Reads the level names into stage first, since the rows of list 1 are built from them, then sets
// the input and slide state, and last prepares the surface and the flares that Draw combines.
ZDL_EVENT(obj_menu, Create, 0) {
    // The level names; a name that is not a bare file name of the cartridge's
    // levels folder leaves its slot empty. Reading never writes the file.
    // Without a chosen cartridge (the room entered another way) every slot
    // is empty.
    const Value folder = global[activeCartPath];
    const bool chosen = truthy(bi::is_string(folder)) && folder != "";
    if (chosen)
        safe_ini_open(folder + "/cart.de", CartKey());
    else
        sdm("obj_menu: no cartridge is active; the level list is empty");
    for (int i = 0; i < kLevelSlots; ++i) {
        const Value name = chosen ? safe_ini_read_string("level", Value("level") + bi::string(i), "") : Value("");
        // An accepted name is later joined into a file path by AcceptRow, so the check has to
        // happen before it is stored.
        self[stage][i] = (name != "" && level_name_allowed(name)) ? name : Value("");
    }
    if (chosen) safe_ini_end_reading();

    self[currentMenu] = 0;
    menu_set(0, 5, "START GAME", bg::back_adventure, -1, 1);
    menu_set(0, 4, "QUIT TO MENU", -1, rm::rm_mainMenu, -1);
    // Unused rows are written too, because the cursor, the hit test and Draw read the text of
    // blank rows as well.
    for (int row : {6, 1, 2, 3, 0}) menu_set(0, row, "", -1, -1, -1);
    // Row 5 takes slot 0 and reads "LEVEL 1"; row 0 takes slot 5 and reads "LEVEL 6". An empty
    // slot leaves a blank row in place, so the later levels keep their numbers.
    for (int r = 0; r < kLevelSlots; ++r) {
        const Value name = self[stage][5 - r];
        if (name == "")
            menu_set(1, r, "", -1, -1, -1);
        else
            menu_set(1, r, Value("LEVEL ") + bi::string(6 - r), -1, name, -1);
    }
    menu_set(1, 6, "", -1, -1, -1);

    // The panel starts off the left edge and Step slides it to 0.
    self[menuPos1] = -400;
    self[backAlpha] = 0;
    self[selected] = -1;
    self[lastSelected] = -1;
    self[sCheck] = 0;
    self[interrupt] = 0;
    self[menuSwap] = 0;
    self[gotoMenu] = -1;
    self[hTrack] = 0;
    self[prevTrigger] = 0;
    self[mouseControl] = 1;
    self[menuOption] = 5;
    self[inputAccept] = 0;
    self[py] = 0;
    self[px] = 0;

    // Writing index 7 first gives the array its full size before the loop fills 0 to 6.
    self[surfAlpha][7] = 0;
    for (int r = 0; r < 7; ++r) self[surfAlpha][r] = 0;
    self[backSurf] = bi::surface_create(640, 360);
    for (int r = 0; r < kRows; ++r) {
        self[menuLoc](r, 0) = 10 * r;
        // Row 0 lies at y 300 and row 6 at 132. Step recomputes x as the panel moves but leaves y
        // alone.
        self[menuLoc](r, 1) = 300 - 28 * r;
    }

    // scr_particle's rising flares, denser, drawn by the list itself.
    scr_particle();
    // Automatic drawing is off so that Draw can place the flares inside the backdrop surface,
    // where they fade with it.
    bi::part_system_automatic_draw(self[Sname], 0);
    bi::part_emitter_stream(self[Sname], self[emitter1], self[particle1], 5);
    // Running 120 updates ahead spreads the flares out before the first frame is shown.
    for (int i = 0; i < 120; ++i) bi::part_system_update(self[Sname]);

    scr_player_initialize_input_buffers();
    scr_get_keys(0);
    for (int pl = 0; pl < 4; ++pl) {
        self[kAnalogLeftDeadPrev][pl] = 0;
        self[kAnalogLeftDead][pl] = 0;
        get_menu_keys(pl);
    }
}

ZDL_EVENT(obj_menu, Step, 0) {
    self[hTrack] = 0;
    // Any mouse button hands control to the mouse. The loop below runs afterwards, so a key
    // pressed in the same step wins.
    if (truthy(bi::mouse_check_button(-1))) self[mouseControl] = 1;
    for (int pl = 0; pl < 4; ++pl) {
        scr_get_keys(pl);
        if (self[kUpPress] >= 1 || self[kDownPress] >= 1) self[hTrack] += 1;
        if (self[kAnyPress] >= 1) self[mouseControl] = 0;
    }

    if (truthy(self[mouseControl])) {
        self[px] = real_mouse_x();
        self[py] = real_mouse_y();
        if (truthy(bi::mouse_check_button_released(1))) self[inputAccept] = 1;
        if (truthy(bi::mouse_wheel_up())) menu_execute(self[currentMenu], self[selected], 2, 2);
        if (truthy(bi::mouse_wheel_down())) menu_execute(self[currentMenu], self[selected], 2, 3);
    } else {
        for (int pl = 0; pl < 4; ++pl) {
            // After a step with an up or down press, the next step ignores the keys of all four
            // players, accept included.
            if (global[pause] >= 1 || self[prevTrigger] >= 1) break;
            scr_get_keys(pl);
            // Keys work by moving a pointer just inside the cursor's row, so the rectangle test
            // below selects for keys and mouse alike.
            self[px] = self[menuLoc](self[menuOption], 0) + 2;
            self[py] = self[menuLoc](self[menuOption], 1) + 2;
            if (self[kUpPress] >= 1) CursorUp();
            if (self[kDownPress] >= 1) CursorDown();
            if (self[kAcceptPress] >= 1) self[inputAccept] = 1;
            if (self[kRightPress] >= 1) menu_execute(self[currentMenu], self[selected], 2, 2);
            if (self[kLeftPress] >= 1) menu_execute(self[currentMenu], self[selected], 2, 3);
        }
    }
    self[prevTrigger] = self[hTrack] > 0 ? 1 : 0;

    if (truthy(self[interrupt])) {
        // During a swap the panel slides out with the old list, and the new list is put in only
        // once it is out of sight. The test against -299.9 avoids depending on an exact arrival at
        // -300.
        if (truthy(self[menuSwap])) {
            self[menuOption] = 5;
            self[menuPos1] = smooth_approach(self[menuPos1], -300, 0.3);
            for (int r = 0; r < kRows; ++r) self[menuLoc](r, 0) = self[menuPos1] + 70 + 6 * r;
            if (self[menuPos1] < -299.9) {
                self[currentMenu] = self[gotoMenu];
                self[interrupt] = 0;
                self[menuSwap] = 0;
            }
        }
        return;
    }

    self[menuPos1] = smooth_approach(self[menuPos1], 0, 0.3);
    self[sCheck] = 0;
    for (int r = 0; r < kRows; ++r) {
        // Each row is indented 6 more than the one below: at rest row 0 starts at x 70 and row 5
        // at 100.
        self[menuLoc](r, 0) = self[menuPos1] + 70 + 6 * r;
        self[txt] = RowText(r);
        // Draw centres the text vertically on the row's y, so the rectangle starts 12 above it.
        // Its size is that of unscaled text, not of the enlarged selected row.
        const Value left = self[menuLoc](r, 0), top = self[menuLoc](r, 1) - 12;
        if (truthy(bi::point_in_rectangle(self[px], self[py], left, top, left + bi::string_width(self[txt]),
                                          top + bi::string_height(self[txt]) - 3))) {
            self[selected] = r;
            self[sCheck] = 1;
        }
    }
    if (!truthy(self[sCheck])) self[selected] = -1;

    if (truthy(self[inputAccept])) {
        // The request is cleared even with no row selected, so a click beside the list does not
        // take effect later.
        self[inputAccept] = 0;
        if (self[selected] != -1) AcceptRow();
    }
}

// The backdrop surface and the flare stream end with the screen.
ZDL_EVENT(obj_menu, Other, 5) { ReleaseScreen(); }
ZDL_EVENT(obj_menu, Destroy, 0) { ReleaseScreen(); }

ZDL_EVENT(obj_menu, Draw, 0) {
    // A surface can be lost at any time, for instance when the display changes, so it is checked
    // before each use as a target.
    if (!truthy(bi::surface_exists(self[backSurf]))) self[backSurf] = bi::surface_create(640, 360);
    bi::surface_set_target(self[backSurf]);
    for (int r = 0; r < 6; ++r) {
        const Value back = MenuField(self[currentMenu], r, 1);
        // Backdrops of the current list fade by 0.05 a draw, 20 draws from none to full. Values of
        // 0 or below count as no backdrop.
        if (back > 0) {
            if (self[selected] == r)
                self[surfAlpha][r] = bi::min(1, self[surfAlpha][r] + 0.05);
            else
                self[surfAlpha][r] = bi::max(0, self[surfAlpha][r] - 0.05);
            bi::draw_set_alpha(self[surfAlpha][r]);
            bi::draw_background(back, 0, 0);
        } else {
            self[surfAlpha][r] = 0;
        }
    }
    if (!(self[Sname] < 0)) bi::part_system_drawit(self[Sname]);
    bi::surface_reset_target();
    // The loop leaves the alpha of the last backdrop drawn, which would carry over into the panel
    // and text.
    bi::draw_set_alpha(1);

    if (self[selected] > 0 && MenuField(self[currentMenu], self[selected], 1) > 0) {
        self[backAlpha] = smooth_approach(self[backAlpha], 1, 0.2);
        // Remembering the row lets the surface go on being drawn while it fades out after the
        // pointer has left.
        self[lastSelected] = self[selected];
        bi::draw_set_alpha(self[backAlpha]);
        bi::draw_surface(self[backSurf], 0, 0);
        bi::draw_set_alpha(1);
    } else {
        self[backAlpha] = smooth_approach(self[backAlpha], 0, 0.2);
        // The remembered row is looked up in the current list. After the swap to list 1, row 5 has
        // backdrop -1, so the fading surface stops being drawn.
        if (self[lastSelected] != -1 && MenuField(self[currentMenu], self[lastSelected], 1) > 0) {
            bi::draw_set_alpha(self[backAlpha]);
            bi::draw_surface(self[backSurf], 0, 0);
            bi::draw_set_alpha(1);
        }
    }

    bi::draw_sprite(spr::spr_guiMenu0, 0, self[menuPos1], 0);
    bi::draw_set_font(fnt::fnt_pixel1);
    bi::draw_set_colour(kWhite);
    bi::draw_set_halign(fa_left);
    bi::draw_set_valign(fa_middle);
    for (int r = 0; r < kRows; ++r) {
        self[txt] = RowText(r);
        self[m1] = self[menuLoc](r, 0);
        self[m2] = self[menuLoc](r, 1);
        self[sc] = self[selected] == r ? 1.4 : 1;
        bi::draw_set_colour(kBlack);
        // The black copy, one pixel down and right, must be drawn before the coloured text to lie
        // under it as a shadow.
        bi::draw_text_transformed(self[m1] + 1, self[m2] + 1, self[txt], self[sc], self[sc], 0);
        bi::draw_set_colour(self[selected] == r ? kYellow : kWhite);
        bi::draw_text_transformed(self[m1], self[m2], self[txt], self[sc], self[sc], 0);
    }
    bi::draw_sprite_ext(spr::spr_title, 0, 51, 46, 1, 1, 0, kBlack, 1);
    bi::draw_sprite(spr::spr_title, 0, 50, 45);
}

}  // namespace game
