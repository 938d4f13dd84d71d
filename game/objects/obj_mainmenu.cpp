// obj_mainmenu, the main menu: the entry column, the page panels drawn from
// the page items, the gamepad pointer, the particle stream, the title and the
// logos, the view's slide to the cartridge carousel, and the Workshop browser
// of the "DOWNLOAD CARTRIDGES" page.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/cart_pictures.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/input/input.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {
// Keeps the menu in a six-row table, mm, whose columns hold a row's text, its highlight from 0 to
// 1, its page surface and its page number. Step reads the input, moves the selection and redraws
// the selected page's surface; Draw eases the highlights and blends the surfaces by them, so pages
// cross-fade. The view's x position also sets how strongly the particles show. Separately, alarm 1
// sends the Workshop query, and the Steam event turns its answer into entries and later fills in
// their preview sprites.
constexpr int kCyan = 16776960;
constexpr int kMagenta = 16711935;
constexpr int kPtShapeRing = 6;
constexpr int kAudioGroupMusic = 1;
constexpr int kUgcQueryRankedByVote = 0;
constexpr int kUgcMatchItemsReadyToUse = 2;
constexpr int kWorkshopPage = 1;
constexpr int kWorkshopResults = 10;
constexpr int kDsTypeList = 2;
}  // namespace

ZDL_EVENT(obj_mainmenu, Create, 0) {
    self[Sname] = bi::part_system_create();
    const Value p = bi::part_type_create();
    self[particle1] = p;
    bi::part_type_shape(p, kPtShapeRing);
    bi::part_type_size(p, 0.1, 3, 0.05, 0);
    bi::part_type_scale(p, 1, 1);
    bi::part_type_colour3(p, 33023, 24831, 255);
    bi::part_type_alpha3(p, 0.05, 0.05, 0);
    bi::part_type_speed(p, 0.5, 1, 0.05, 0);
    bi::part_type_direction(p, 0, 359, 1, 0);
    bi::part_type_blend(p, 0);
    bi::part_type_life(p, 120, 120);

    self[emitter1] = bi::part_emitter_create(self[Sname]);
    const Value cxr = self[room_width] / 2, cyr = self[room_height] / 2;
    bi::part_emitter_region(self[Sname], self[emitter1], cxr, cxr, cyr, cyr, 0, 0);
    bi::part_emitter_stream(self[Sname], self[emitter1], p, self[os_type] == kOsPs3 ? 1 : 2);
    bi::part_system_automatic_draw(self[Sname], 0);
    // Step updates the stream by hand, which lets it stand still while the view is over at the
    // carousel.
    bi::part_system_automatic_update(self[Sname], 0);
    // Each particle lives 120 steps, so this brings the stream to full strength, about 240
    // particles at 2 a step, before the first frame.
    for (int i = 0; i < 120; ++i) bi::part_system_update(self[Sname]);

    self[titleAlpha] = 1;
    bi::audio_group_load(kAudioGroupMusic);
    self[alarm][0] = 1;
    global[pageSelected] = 0;

    static const char* const kTexts[6] = {"CARTRIDGE SELECT", "DOWNLOAD CARTRIDGES", "OPTIONS",
                                          "CONTROL SETUP",    "CREDITS",             "EXIT GAME"};
    // Page numbers skip 2, so a row is not its page: OPTIONS is row 2 but page 3. Look the page up
    // in column 3.
    static const int kPages[6] = {0, 1, 3, 4, 5, 6};
    for (int row = 0; row < 6; ++row) {
        self[mm](row, 0) = kTexts[row];
        self[mm](row, 3) = kPages[row];
    }
    menu_mod_create(5);
    menu_mod_create(4);
    menu_mod_create(3);

    self[cx] = 100;
    self[cy] = 100;
    self[cursor] = 0;
    self[scroll] = 0;
    self[col] = kWhite;
    self[mmIndex] = 6;
    self[mmSelected] = 0;
    self[logoState] = 0;
    self[logoWait] = 440;
    self[logoAlpha] = 1;
    for (int row = 0; row < 6; ++row) {
        self[mm](row, 1) = 0;
        self[mm](row, 2) = -4;
    }
    self[switchToCartMenu] = 0;
    self[inputActive] = 1;

    // Workshop browser: the query goes out from alarm 1 once Steam is usable.
    self[wsList] = -1;
    // Index 10 is one past the ten result slots; writing it gives the array its full size, with
    // zeros below.
    self[piList][10] = 0;
    for (int i = 10; i >= 0; --i) self[piListImage][i] = -1;
    self[alarm][1] = 5;
    self[wsLabel] = menu_create_label("LOADING STEAM WORKSHOP", 210, 150, kWorkshopPage);
    if (self[wsLabel] != kit::noone) of(self[wsLabel])[font] = fnt::fnt_menuLarge;
    self[query_ugc] = -1;

    // Once per run: why nothing can be saved, or why the shipped cartridges
    // are missing.
    if (SaveAreaNoticeDue()) {
        if (!SaveAreaWritable())
            create_popup(Value("Cannot Save#") + SaveAreaUnwritableLine() +
                             (ShippedCartsUncopied() ? "#The shipped cartridges were not copied" : ""),
                         "Press any button");
        else
            create_popup("Cartridges Not Copied#The shipped cartridges could not be copied#They are copied at the next start",
                         "Press any button");
    }
}

// Starts the menu music once the music group has loaded.
ZDL_EVENT(obj_mainmenu, Alarm, 0) {
    if (truthy(bi::audio_group_is_loaded(kAudioGroupMusic))) {
        scr_music(snd::msc_ambient1);
        scr_music(snd::msc_ambient0);
    } else {
        // The group loads in the background, so the alarm sets itself again each step until it is
        // ready.
        self[alarm][0] = 1;
    }
}

// The Workshop query: the first page of all items ranked by votes, usable items
// only, and the user's subscriptions; retried every two seconds until Steam is
// usable, sent once per visit of the room.
ZDL_EVENT(obj_mainmenu, Alarm, 1) {
    if (!truthy(global[steamAPI])) {
        self[alarm][1] = 120;
        return;
    }
    self[query_handle] = bi::steam_ugc_create_query_all(kUgcQueryRankedByVote, kUgcMatchItemsReadyToUse, 1);
    self[query_ugc] = bi::steam_ugc_send_query(self[query_handle]);
    self[wsList] = bi::ds_list_create();
    bi::steam_ugc_get_subscribed_items(self[wsList]);
}

namespace {

// One query result: an entry of page 1, new when it was created at most three
// calendar days before today.
void AddWorkshopEntry(int i, const Value& m, const Value& now) {
    const Value title = bi::ds_map_find_value(m, "title");
    const Value votes = bi::ds_map_find_value(m, "votes_up");
    const Value wid = bi::ds_map_find_value(m, "published_file_id");
    const Value owner = bi::ds_map_find_value(m, "steam_id_owner");
    bi::ds_map_find_value(m, "handle_preview_file");
    // An item created on the 1st gives the 4th here. Only the dates are compared, so it stays new
    // through the whole of the 4th and stops being new on the 5th.
    const Value created =
        bi::date_inc_day(date_timestamp(bi::floor(bi::real(bi::ds_map_find_value(m, "time_created")))), 3);
    const int isNew = bi::date_compare_date(now, created) == 1 ? 0 : 1;
    // -1 matches no request, so the slot takes no download until a request id is stored in it.
    self[piList][i] = -1;
    // Five entries to a column: entry 7 is column 1, row 2, at x 215 and y 155.
    const int column = i / 5, row = i % 5;
    menu_create_ws_item(title, column == 0 ? 5 : 215, 55 + 50 * row, 170, 48, title, wid, votes, owner, 501 + i,
                        kWorkshopPage, isNew);
}

}  // namespace

// Steam results: the Workshop query's answer, and preview downloads.
ZDL_EVENT(obj_mainmenu, Other, 69) {
    const Value event = self[async_load];
    const Value id = bi::ds_map_find_value(event, "id");
    if (id == self[query_ugc]) {
        const Value count = bi::min(bi::ds_map_find_value(event, "num_results"), kWorkshopResults);
        const Value list = bi::ds_map_find_value(event, "results_list");
        const Value now = bi::date_current_datetime();
        // The working folder's "UGC" folder: a relative name, which the file
        // layer places in the save area (the working folder joined with a
        // leading separator would name a path outside it, which is refused).
        bi::directory_create("UGC\\");
        if (count > 0 && self[wsLabel] != kit::noone) {
            of(self[wsLabel])[y] = 28;
            of(self[wsLabel])[text] = "TOP 10 CARTRIDGES TODAY";
        }
        bi::show_debug_message(Value("CART COUNT: ") + bi::string(count));
        for (int i = 0; i < count; ++i) AddWorkshopEntry(i, bi::ds_list_find_value(list, i), now);
    }
    for (int j = 0; j < kWorkshopResults; ++j) {
        if (self[piList][j] != id) continue;
        bi::show_debug_message(bi::json_encode(event));
        if (bi::ds_map_find_value(event, "event_type") != "ugc_download") continue;
        // The slot's old sprite goes first; once its handle is overwritten, nothing here could
        // delete it.
        if (truthy(bi::sprite_exists(self[piListImage][j]))) bi::sprite_delete(self[piListImage][j]);
        if (bi::ds_map_find_value(event, "result") == 1)
            self[piListImage][j] = picture_load(bi::ds_map_find_value(event, "dest_filename"), kCartPictureLimit);
        else
            self[piListImage][j] = -1;
    }
}

namespace {

// True while the control setup waits for a key or button of a binding.
bool CapturingBinding() {
    bool capturing = false;
    for (CInstance* cs : with(obj::obj_controlSetup)) {
        (void)cs;
        if (self[press] != -1) capturing = true;
    }
    return capturing;
}

// Handles five input sources in turn through one set of key fields. While cursor is 0, up and down
// move the selection; otherwise the stick moves the pointer and decline returns to the column.
// Accept acts on the selected row in both states.
void ReadInput() {
    for (int source = 0; source <= 4; ++source) {
        // An accept from one source must not carry over to the next.
        self[accept] = 0;
        get_menu_keys(source);
        if (!truthy(self[inputActive])) break;
        if (!truthy(self[cursor])) {
            if (truthy(self[kdown])) {
                scr_sound(snd::snd_shift);
                self[mmSelected] += 1;
            } else if (truthy(self[kup])) {
                scr_sound(snd::snd_shift);
                self[mmSelected] -= 1;
            }
        } else {
            if (truthy(self[decline])) {
                self[cursor] = 0;
                scr_sound(snd::snd_back);
            }
            // Tilts up to 0.25 are ignored. The floor rounds downwards, so 0.3 moves the pointer
            // by 1 and -0.3 by -2; a full tilt gives 6.
            if (bi::abs(self[kAnalogLeftH]) > 0.25) self[cx] += bi::floor(self[kAnalogLeftH] * 6);
            if (bi::abs(self[kAnalogLeftV]) > 0.25) self[cy] += bi::floor(self[kAnalogLeftV] * 6);
            self[cx] = bi::max(0, bi::min(self[cx], 626));
            self[cy] = bi::max(0, bi::min(self[cy], 346));
        }
        // Wraps before the accept is handled, so the row acted on is 0 to 5: 6 becomes 0 and -1
        // becomes 5.
        if (self[mmSelected] > self[mmIndex] - 1) self[mmSelected] = 0;
        if (self[mmSelected] < 0) self[mmSelected] = self[mmIndex] - 1;
        if (truthy(self[accept])) {
            scr_sound(snd::snd_hit);
            save_controls();
            // Row 5 quits, row 0 starts the slide, and the others bring up the pointer unless the
            // source is 4. inputActive changes only at the start of Step, so after row 0 the
            // remaining sources are still handled.
            const int64_t row = bi::floor(self[mmSelected]).int64();
            if (row == 5)
                bi::game_end();
            else if (row == 0)
                self[switchToCartMenu] = 1;
            else if (source != 4)
                self[cursor] = 1;
        }
    }
}

}  // namespace

ZDL_EVENT(obj_mainmenu, Step, 0) {
    self[inputActive] = truthy(self[switchToCartMenu]) ? 0 : 1;
    if (self[view_xview][0] < 100) bi::part_system_update(self[Sname]);
    // While a binding waits for its key, that key press must not also steer the menu.
    if (!CapturingBinding()) ReadInput();

    self[view_xview][0] = smooth_approach(self[view_xview][0], truthy(self[switchToCartMenu]) ? 200 : 0, 0.2);
    global[pageSelected] = self[mm](self[mmSelected], 3);
    // Full strength is 0.05 at view 0, then 0.025 at 100 and nothing at 200.
    const Value a = (Value(1) - self[view_xview][0] / 200) * 0.05;
    bi::part_type_alpha3(self[particle1], a, a, 0);

    // Row 0 has no page surface. A missing or lost surface is made again for each other row, but
    // only the selected one is repainted; the rest keep their last picture for the fade-out.
    for (Value row = 1; row < self[mmIndex]; row += 1) {
        if (!truthy(bi::surface_exists(self[mm](row, 2)))) self[mm](row, 2) = bi::surface_create(420, 310);
        if (row == self[mmSelected]) {
            bi::surface_set_target(self[mm](row, 2));
            bi::draw_clear_alpha(0, 0.25);
            // Read before the loop, where self becomes the item and mm would no longer be the
            // menu's.
            const Value rowPage = self[mm](row, 3);
            for (CInstance* item : with(obj::obj_modMenuSection)) {
                (void)item;
                // Event 8, 0 is the Draw event: each item of the page draws itself into the
                // surface, so its coordinates count from the panel's corner, not the room's.
                if (self[page] == rowPage) bi::event_perform(8, 0);
            }
            bi::surface_reset_target();
        }
    }

    // One logo cycle: after a swap at 490 the logo fades in above 440, holds down to 50, then
    // fades out by 0.02 a step; at 0 the other logo takes over and the wait restarts.
    self[logoWait] -= 1;
    if (self[logoWait] >= 50) {
        if (self[logoWait] > 440) self[logoAlpha] += 0.02;
    } else {
        self[logoAlpha] -= 0.02;
        if (self[logoAlpha] <= 0) {
            self[logoState] = truthy(self[logoState]) ? 0 : 1;
            self[logoWait] = 490;
        }
    }
}

namespace {

// The page surfaces, the particle stream, the preview sprites and the
// subscriptions list: freed once, their handles -1 (a page surface's -4).
void ReleaseMenu() {
    for (int j = 0; j <= kWorkshopResults; ++j) {
        const Value image = self[piListImage][j];
        if (image.is_number() && image >= 0 && truthy(bi::sprite_exists(image))) bi::sprite_delete(image);
        self[piListImage][j] = -1;
    }
    if (self[wsList] != -1 && truthy(bi::ds_exists(self[wsList], kDsTypeList))) bi::ds_list_destroy(self[wsList]);
    self[wsList] = -1;
    for (Value row = 1; row < self[mmIndex]; row += 1) release_surface(self[mm](row, 2), -4);
    release_particle_stream();
}

}  // namespace

// Stops the music; what the menu made goes with the room.
ZDL_EVENT(obj_mainmenu, Other, 5) {
    bi::audio_stop_sound(snd::msc_ambient0);
    bi::audio_stop_sound(snd::msc_ambient1);
    ReleaseMenu();
}

ZDL_EVENT(obj_mainmenu, Destroy, 0) { ReleaseMenu(); }

// Draw Begin, so the stream lies beneath what the menu paints in Draw. At view 198 the particle
// alpha is down to 0.0005, so drawing can stop there.
ZDL_EVENT(obj_mainmenu, Draw, 72) {
    if (self[view_xview][0] < 198) bi::part_system_drawit(self[Sname]);
}

ZDL_EVENT(obj_mainmenu, Draw, 0) {
    bi::draw_set_colour(0);
    bi::draw_set_alpha(0.5);
    draw_rectangle_s(0, 0, 200, 360, 0);

    bi::draw_set_alpha(1);
    bi::draw_set_font(fnt::fnt_menuLarge);
    bi::draw_set_halign(2);
    bi::draw_set_valign(1);
    for (int row = 0; row < 6; ++row) {
        self[mm](row, 1) = smooth_approach(self[mm](row, 1), self[mmSelected] == row ? 1 : 0, 0.2);
        // col carries over from row to row and frame to frame, moving 1 percent towards its target
        // each time, six times a frame.
        self[col] = bi::merge_colour(self[col], truthy(self[cursor]) ? kMagenta : kCyan, 0.01);
        bi::draw_set_colour(bi::merge_colour(kWhite, self[col], self[mm](row, 1)));
        bi::draw_text(190, 100 + 20 * row, self[mm](row, 0));
    }
    for (int row = 1; row < 6; ++row) {
        const Value highlight = self[mm](row, 1);
        // The old and the new page are both drawn while their highlights cross; a surface can be
        // missing until Step has made it.
        if (highlight > 0.02 && truthy(bi::surface_exists(self[mm](row, 2))))
            bi::draw_surface_ext(self[mm](row, 2), 211, 10, 1, 1, 0, kWhite, highlight);
    }
    bi::draw_sprite_ext(spr::spr_voklogo, self[logoState], 100, 320, 1, 1, 0, kWhite, self[logoAlpha]);
    bi::draw_set_colour(kWhite);
    bi::draw_set_alpha(0.2);
    draw_rectangle_s(10, 280, 180, 1, 0);
    bi::draw_set_alpha(1);
    if (self[titleAlpha] > 0) {
        self[titleAlpha] -= 0.02;
        bi::draw_sprite_ext(spr::spr_title0, 0, 0, 0, 1, 1, 0, kWhite, self[titleAlpha]);
    }
    bi::draw_set_alpha(1);
    bi::draw_set_font(fnt::fnt_menuLarge);
    bi::draw_set_halign(2);
}

// Draw End, so the pointer lies over everything the menu paints in Draw.
ZDL_EVENT(obj_mainmenu, Draw, 73) {
    if (truthy(self[cursor])) bi::draw_sprite(spr::spr_mCursor, 0, self[cx], self[cy]);
}

}  // namespace game
