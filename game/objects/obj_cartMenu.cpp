// obj_cartMenu, the cartridge carousel: the grid of installed cartridges
// beside the main menu, its detail panel, the rising dust, the Steam readiness
// poll, the list refresh, the menu input that selects, starts, edits, copies
// and deletes, and the fade out to the loading room.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/kit/text_block.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/input/input.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Keeps a five-column grid whose positions lead through `list` to rows of the `pkg` table;
// positions past the last entry hold a filler, so the last line of the grid stays whole. The
// create event builds this state and runs again for a refresh, so it first frees what the earlier
// run made. Step eases the scroll, hands the players' keys to Browse or Prompt, then tints the
// background, and Draw shows the result. The main menu's switchToCartMenu opens and closes the
// input, while the view's x position fades the scene in.
constexpr int kAudioGroupMenu = 2;
constexpr int kRowHeight = 74;
constexpr int kDeleteTypeNone = 2;

// Whether an earlier run of the create event has set the variable.
bool Owns(kit::OwnVar v) { return !self[v].get().is_undefined(); }

// The selected entry's texts: made again only when a column of the row they
// come from changes (another entry selected, or the list built again), and
// laid out only then; what lies outside the detail panel is not drawn.
struct Panel {
    // The order matters: PanelOf picks texts by place in this array, not by `pkg` column, so
    // columns[4] is column 12 and columns[6] is column 7.
    static constexpr int kColumns[8] = {0, 1, 9, 10, 12, 16, 7, 8};
    Value columns[8];
    Value author, details;
    bool made = false;
    kit::TextBlock nameText, authorText, detailText;
};
// One panel serves the whole list. ReleaseList drops it, and the next PanelOf call makes a new
// one.
Panel* ShownPanel = nullptr;
constexpr TextClip kPanelArea{640, 0, 840, 360};

void ReleasePanel() {
    delete ShownPanel;
    ShownPanel = nullptr;
}

// Compares the row's eight columns with the stored copies and joins the texts again only on a
// difference. The loop runs on after the first change, since each copy must be current before the
// texts are made.
Panel& PanelOf(const Value& row) {
    if (ShownPanel == nullptr) ShownPanel = new Panel();
    Panel& p = *ShownPanel;
    // A new panel counts as changed, so its texts are made even if no column differs from the
    // empty copies.
    bool changed = !p.made;
    for (int i = 0; i < 8; ++i) {
        Value v = self[pkg](row, Panel::kColumns[i]);
        if (kit::same_value(v, p.columns[i])) continue;
        p.columns[i] = std::move(v);
        changed = true;
    }
    if (changed) {
        p.made = true;
        p.author = Value("BY ") + p.columns[1];
        p.details = Value("TYPE: ") + p.columns[2] + "#PLAYERS: " + p.columns[3] + "#UPDATED: " + p.columns[4] +
                    "#SIZE: " + p.columns[5] + "##PLAYTIME: " + p.columns[6] + "##" + p.columns[7];
    }
    return p;
}

// Frees what an earlier run of the create event made: the particle system
// and type, the box surfaces and the pictures loaded from the cartridges.
void ReleaseList() {
    ReleasePanel();
    // On the first run of the create event these variables do not exist yet, so each is tested
    // with Owns before it is read; -1 marks a handle already destroyed.
    if (Owns(Sname) && self[Sname] >= 0) {
        bi::part_system_destroy(self[Sname]);
        self[Sname] = -1;
    }
    if (Owns(particle1) && self[particle1] >= 0) {
        bi::part_type_destroy(self[particle1]);
        self[particle1] = -1;
    }
    if (Owns(csurf)) release_surface(self[csurf], -4);
    if (Owns(selSurf)) release_surface(self[selSurf], -4);
    if (Owns(bcsurf)) release_surface(self[bcsurf], -4);
    if (!Owns(pkg) || !Owns(packageTotal)) return;
    for (Value r = 0; r < self[packageTotal]; r += 1) {
        release_surface(self[pkg](r, 3), -4);
        const Value picture = self[pkg](r, 2);
        // The default and "add" pictures are shared game resources that other rows still use; only
        // pictures loaded for a cartridge are deleted.
        if (picture != spr::spr_cartDefault && picture != spr::spr_cartridgeAdd &&
            truthy(bi::sprite_exists(picture)))
            bi::sprite_delete(picture);
        self[pkg](r, 2) = -1;
    }
    // With the count at 0 a second call walks no rows, which matters because both the room end and
    // the destroy event come here.
    self[packageTotal] = 0;
}

// Dust rises from a line along the bottom edge: directions 70 to 119 lie around 90, which is
// straight up, and gravity pulls the same way.
void MakeDust() {
    self[Sname] = bi::part_system_create();
    const Value p = bi::part_type_create();
    self[particle1] = p;
    bi::part_type_shape(p, kPtShapePixel);
    bi::part_type_size(p, 0.1, 0.5, 0, 0.01);
    bi::part_type_scale(p, 1, 1);
    bi::part_type_color1(p, kWhite);
    bi::part_type_alpha3(p, 0.4, 0.4, 0);
    bi::part_type_speed(p, 0.5, 1, 0, 0);
    bi::part_type_orientation(p, 0, 360, 0.01, 4, 0);
    bi::part_type_direction(p, 70, 119, 0, 5);
    bi::part_type_blend(p, 1);
    bi::part_type_gravity(p, 0.001, 90);
    bi::part_type_life(p, 10, 450);
    self[emitter1] = bi::part_emitter_create(self[Sname]);
    bi::part_emitter_region(self[Sname], self[emitter1], 200, 840, 360, 360, kPsShapeLine, kPsDistrLinear);
    bi::part_emitter_stream(self[Sname], self[emitter1], p, 2);
    // Drawing and updating are done by hand, so Step and Draw can leave the dust out while the
    // view has not moved far enough.
    bi::part_system_automatic_draw(self[Sname], 0);
    bi::part_system_automatic_update(self[Sname], 0);
    // Runs the system ahead by 600 steps, more than the longest particle life of 450, so the dust
    // already fills its height when first seen.
    for (int i = 0; i < 600; ++i) bi::part_system_update(self[Sname]);
}

Value ViewX() { return self[view_xview][0]; }

}  // namespace

ZDL_EVENT(obj_cartMenu, Create, 0) {
    ReleaseList();
    self[screenColor0] = 128;
    self[screenColor1] = 128;
    // Must come after ReleaseList, which needs the old count to find the rows it frees.
    self[packageTotal] = 0;
    cartridge_load_info();
    self[packageSelected] = 0;
    self[selectionActive] = 0;
    self[inputActive] = 0;
    self[transitionAlpha] = 0;
    self[promptActive] = 0;
    self[yOffsetGoto] = -kRowHeight;
    self[yOffset] = self[yOffsetGoto];
    self[time] = 0;
    self[rotate] = 0;
    self[updating] = 0;
    bi::randomize();
    self[actTotal] = self[packageTotal];
    self[listTotal] = self[packageTotal];
    // Pads the grid to full lines of five: with 7 entries, positions 7, 8 and 9 become fillers and
    // listTotal is 10, while actTotal stays 7.
    while (mod(self[listTotal], 5) != 0) {
        self[list][self[listTotal]] = kCartFiller;
        self[listTotal] += 1;
    }
    self[csurf] = -4;
    self[selSurf] = -4;
    self[bcsurf] = -4;
    for (int i = 0; i < 5; ++i) self[cInfo][i] = i * kRowHeight + 272;
    self[card_width] = 64;
    self[card_height] = 64;
    MakeDust();

    global[itemHandle] = -1;
    global[steamAPI] = 0;
    global[cartEdit] = 0;
    global[activeCartUID] = "";
    if (truthy(bi::steam_initialised())) {
        global[username] = bi::steam_get_persona_name();
        bi::show_debug_message(Value("USER: ") + global[username]);
        if (truthy(bi::steam_stats_ready()) && truthy(bi::steam_is_overlay_enabled())) {
            global[steamAPI] = 1;
            bi::show_debug_message("STATS READY");
        } else {
            // The statistics may arrive later, so the alarm asks again every 30 steps.
            self[alarm][0] = 30;
        }
    }
    scr_player_initialize_input_buffers();
    scr_get_keys(0);
}

// Polls Steam until the user's statistics are ready.
ZDL_EVENT(obj_cartMenu, Alarm, 0) {
    if (truthy(bi::steam_stats_ready())) {
        global[steamAPI] = 1;
        bi::show_debug_message("STATS READY");
    } else {
        self[alarm][0] = 30;
        bi::show_debug_message("STATS NOT READY");
    }
}

// Rebuilds the list from disk.
ZDL_EVENT(obj_cartMenu, Alarm, 1) { bi::event_perform(0, 0); }

namespace {

void DropSelection() {
    self[selectionActive] = 0;
    bi::surface_free(self[selSurf]);
}

// A successful start sets `rotate`, which begins the fade to the loading room and shuts off input
// from the next step; a refused one returns to browsing.
void Start(const Value& row) {
    if (truthy(cartridge_start(row, 0, 0))) {
        scr_sound(snd::snd_sweep);
        self[rotate] = 1;
    } else {
        scr_sound(snd::snd_back);
        DropSelection();
    }
}

// Handles one player's keys while no delete prompt is open. `t` is the type of the entry that was
// selected when the step began.
void Browse(const Value& t) {
    // An earlier player's move may have left the selection on a filler
    // position: no action names it as a cartridge.
    const Value row = self[list][self[packageSelected]];
    const bool filler = IsFiller(row);
    if (truthy(self[decline])) {
        scr_sound(snd::snd_back);
        if (truthy(self[selectionActive])) {
            DropSelection();
        } else {
            of(obj::obj_mainmenu)[switchToCartMenu] = 0;
        }
    }
    if (truthy(self[accept])) {
        // The first accept selects the entry, and a later one starts it.
        if (!truthy(self[selectionActive])) {
            scr_sound(snd::snd_hit);
            self[selectionActive] = 1;
            bi::surface_free(self[selSurf]);
        } else if (!filler) {
            Start(row);
        }
    }
    // The copy key has two uses: on a selected entry it duplicates the cartridge, and on an
    // unselected local one it opens it for editing.
    if (truthy(self[copy]) && t != kCartWorkshop && !filler) {
        if (truthy(self[selectionActive])) {
            cartridge_copy(self[packageSelected]);
            scr_sound(snd::snd_hit);
        } else if (t == kCartLocal) {
            // Raised before the start because the assembler's create event reads it to choose
            // between loading the cartridge and asking for the kind of a new one.
            global[cartEdit] = 1;
            if (truthy(cartridge_start(row, 0, 0))) {
                scr_sound(snd::snd_sweep);
                self[rotate] = 1;
            } else {
                // Refused (its popup says why): nothing is opened.
                global[cartEdit] = 0;
                scr_sound(snd::snd_back);
            }
        }
    }
    // Movement is locked while an entry is selected, so start, copy and delete act on the entry
    // the player chose.
    if (!truthy(self[selectionActive])) {
        if (truthy(self[kright])) {
            scr_sound(snd::snd_shift);
            self[packageSelected] += 1;
            // Wraps within the line: right from 4 gives 5, which goes back to 0, and left from 5
            // gives 9.
            if (mod(self[packageSelected], 5) == 0) self[packageSelected] -= 5;
        }
        if (truthy(self[kleft])) {
            scr_sound(snd::snd_shift);
            if (mod(self[packageSelected], 5) == 0)
                self[packageSelected] += 4;
            else
                self[packageSelected] -= 1;
        }
        if (truthy(self[kup])) {
            scr_sound(snd::snd_shift);
            if (self[packageSelected] - 5 >= 0) self[packageSelected] -= 5;
        }
        if (truthy(self[kdown])) {
            scr_sound(snd::snd_shift);
            // The limit is the padded total, so a move may land on a filler; Step's clamp then
            // brings it back to the last entry.
            if (self[packageSelected] + 5 < self[listTotal]) self[packageSelected] += 5;
        }
    }
    if (truthy(self[face]) && truthy(self[selectionActive]) && t != kDeleteTypeNone) {
        scr_sound(snd::snd_hit);
        self[promptActive] = 1;
    }
}

// Takes over from Browse while promptActive is set: accept deletes the selected entry, decline
// only closes the prompt.
void Prompt() {
    if (truthy(self[accept]) && !IsFiller(self[list][self[packageSelected]])) {
        scr_sound(snd::snd_shaker);
        cartridge_delete(self[packageSelected]);
        self[promptActive] = 0;
    }
    if (truthy(self[decline])) {
        scr_sound(snd::snd_back);
        self[promptActive] = 0;
    }
}

// Leads the background towards colours taken from the selected entry's box surface. Without that
// surface, or on a filler, the present colours stay.
void Tint() {
    const Value row = self[list][self[packageSelected]];
    const Value s = IsFiller(row) ? Value(-1) : Value(self[pkg](row, 3));
    if (!truthy(bi::surface_exists(s))) return;
    // Column 17 at -1 means not sampled yet. Reading pixels back from a surface is slow, so the
    // two mixed colours are kept in columns 17 and 18.
    if (self[pkg](row, 17) == -1) {
        const Value tl = bi::surface_getpixel(s, 15, 15), tr = bi::surface_getpixel(s, 53, 15);
        const Value bl = bi::surface_getpixel(s, 15, 53), br = bi::surface_getpixel(s, 53, 53);
        self[gotoColor0] = bi::merge_colour(tl, tr, 0.5);
        self[gotoColor1] = bi::merge_colour(bl, br, 0.5);
        self[pkg](row, 17) = self[gotoColor0];
        self[pkg](row, 18) = self[gotoColor1];
    } else {
        self[gotoColor0] = self[pkg](row, 17);
        self[gotoColor1] = self[pkg](row, 18);
    }
    // Keeps 95 percent of the present colour each step: a channel at 128 heading for 228 goes to
    // about 133.
    self[screenColor0] = bi::merge_colour(self[gotoColor0], self[screenColor0], 0.95);
    self[screenColor1] = bi::merge_colour(self[gotoColor1], self[screenColor1], 0.95);
}

}  // namespace

ZDL_EVENT(obj_cartMenu, Step, 0) {
    self[time] += 1;
    self[yOffsetGoto] = Value(-kRowHeight) * div(self[packageSelected], 5);
    // Holds the scroll within the grid: 20 positions make 4 lines, so the target stays between
    // -148 and -74, and the last line scrolls no further than the one above it.
    self[yOffsetGoto] =
        bi::clamp(self[yOffsetGoto], Value(-kRowHeight) * (div(self[listTotal], 5) - 2), -kRowHeight);
    self[yOffset] = smooth_approach(self[yOffset], self[yOffsetGoto], 0.1);
    step_game_package();
    self[inputActive] = of(obj::obj_mainmenu)[switchToCartMenu];
    if (truthy(self[rotate])) self[inputActive] = 0;
    if (ViewX() > 100) bi::part_system_update(self[Sname]);

    const Value t = self[pkg](self[list][self[packageSelected]], 19);
    of(obj::obj_infobar)[deleteType] = t;
    if (!truthy(self[updating])) {
        for (int i = 0; i <= 4; ++i) {
            // Loads this player's keys into the shared fields that Browse and Prompt read, so it
            // has to run before either of them in each pass.
            get_menu_keys(i);
            if (!truthy(self[inputActive])) break;
            // Tested anew for each player, so a prompt opened by one can be answered by the next
            // in the same step.
            if (!truthy(self[promptActive]))
                Browse(t);
            else
                Prompt();
        }
    }
    if (truthy(self[updating])) return;

    // Pulls the selection off the padding before Tint uses it: with 7 entries, position 8 becomes
    // 6.
    self[packageSelected] = bi::clamp(self[packageSelected], 0, self[actTotal] - 1);
    Tint();
    // The dust fades in with the view: x 100 gives an alpha of 0.2 and x 200 gives 0.4.
    const Value a = ViewX() / 200 * 0.4;
    bi::part_type_alpha3(self[particle1], a, a, 0);
}

ZDL_EVENT(obj_cartMenu, Draw, 0) {
    bi::draw_set_alpha(ViewX() / 200);
    bi::draw_rectangle_colour(0, 0, 840, 360, self[screenColor0], self[screenColor0], self[screenColor1],
                              self[screenColor1], 0);
    if (ViewX() > 40) bi::part_system_drawit(self[Sname]);
    bi::draw_set_alpha(0.5);
    bi::draw_set_colour(0);
    draw_rectangle_s(840, 0, -200, 360, 0);

    bi::draw_set_colour(kWhite);
    bi::draw_set_alpha(1);
    // Bottom alignment makes a wrapped name grow upwards from y 90, clear of the author line,
    // which is drawn from y 95 downwards.
    bi::draw_set_valign(2);
    bi::draw_set_font(fnt::fnt_menuLarge);
    bi::draw_set_halign(0);
    if (!truthy(self[updating])) {
        const Value row = self[list][self[packageSelected]];
        // The last entry is the one for a new cartridge, so it gets a fixed caption instead of the
        // detail texts.
        if (self[packageSelected] == self[packageTotal] - 1) {
            bi::draw_text_ext(650, 180, "Create New Cart", 18, 180);
        } else if (!IsFiller(row)) {
            Panel& p = PanelOf(row);
            p.nameText.draw(650, 90, p.columns[0], 18, 180, kPanelArea);
            bi::draw_set_valign(0);
            bi::draw_set_font(fnt::fnt_menuSmall);
            p.authorText.draw(650, 95, p.author, -1, -1, kPanelArea);
            p.detailText.draw(650, 120, p.details, -1, 180, kPanelArea);
        }
        draw_game_packages();
    } else {
        bi::draw_set_alpha(of(obj::obj_mainmenu)[mm](0, 1));
        bi::draw_set_halign(1);
        bi::draw_text(420, 160, "UPDATING GAMES LIST...");
    }
    // Puts alignment and alpha back, since draw settings carry over to whatever is drawn next.
    bi::draw_set_valign(0);
    bi::draw_set_halign(0);
    bi::draw_set_alpha(1);
}

// The fade to black that leaves for the loading room.
ZDL_EVENT(obj_cartMenu, Draw, 73) {
    if (!truthy(self[rotate])) return;
    // At 0.02 a draw the fade takes about 50 draws. The music gain falls by the same amount, held
    // at 0 once the alpha passes 1.
    self[transitionAlpha] += 0.02;
    bi::audio_group_set_gain(kAudioGroupMenu, bi::max(0, Value(1) - self[transitionAlpha]), 0);
    bi::draw_set_alpha(self[transitionAlpha]);
    bi::draw_set_colour(0);
    draw_rectangle_s(0, 0, 840, 360, 0);
    bi::draw_set_alpha(1);
    if (self[transitionAlpha] > 1) bi::room_goto(rm::rm_loading);
}

// Steam notices: a Workshop item installed while the list is shown is listed at once.
ZDL_EVENT(obj_cartMenu, Other, 69) {
    const Value event = self[async_load];
    // This event receives other Steam answers too, so all but installs are ignored.
    if (bi::ds_map_find_value(event, "event_type") != "ugc_item_installed") return;
    CartridgeItemInstalled(bi::ds_map_find_value(event, "published_file_id"));
}

// The room ends: the dust, the box surfaces and the loaded pictures go with it.
ZDL_EVENT(obj_cartMenu, Other, 5) { ReleaseList(); }

ZDL_EVENT(obj_cartMenu, Destroy, 0) { ReleaseList(); }

}  // namespace game
