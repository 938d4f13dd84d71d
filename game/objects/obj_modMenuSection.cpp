// obj_modMenuSection, one item of a menu page: a label, a button or a
// Workshop entry. The owning screen performs its draw event.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/input/input.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// Type 0 is a label, 1 a button and 2 a Workshop entry. Page -1 belongs to all pages. Draw also
// reads creator and isSubscribed for type 2, and votes and new_ when wid is set; those get no
// value here.
ZDL_EVENT(obj_modMenuSection, Create, 0) {
    self[width] = 0;
    self[height] = 0;
    self[text] = "";
    self[selected] = 1;
    self[selAlpha] = 0;
    self[page] = -1;
    self[sID] = -1;
    self[wid] = -1;
    self[type] = 0;
    self[setButton] = 0;
    self[stm] = -1;
    self[font] = -1;
    self[clicked] = 0;
    self[elp1] = 0;
    self[elp2] = 0;
}

namespace {
// The longest start of `text` that fits `limit` pixels after `lead`, as
// cutting the last character until it fits finds it; the cut is found by
// halving, so a long name costs a few measures, not one per character.
// Answers true when something was cut.
bool FitText(Value& text, const char* lead, double limit) {
    auto width = [&](const Value& t) { return lead[0] != '\0' ? bi::string_width(Value(lead) + t) : bi::string_width(t); };
    // Past this return the whole text is known to be too wide, which the halving below relies on
    // for its upper bound.
    if (width(text) <= Value(limit)) return false;
    int64_t fits = 0;
    int64_t over = bi::string_length(text).int64();
    // Throughout, a start of `fits` characters is taken to fit and one of `over` is known not to.
    // With 12 characters of which 7 fit, the tries are 6, 9, 7 and 8, ending at 7. If not even one
    // character fits, the text becomes empty.
    while (over - fits > 1) {
        const int64_t mid = fits + (over - fits) / 2;
        if (width(bi::string_copy(text, 1, mid)) <= Value(limit)) fits = mid;
        else over = mid;
    }
    text = bi::string_copy(text, 1, fits);
    return true;
}

// The main menu whose virtual cursor is in use, or noone (-4).
Value CursorMenu() {
    Value found = -4;
    for (CInstance* m : with(obj::obj_mainmenu)) {
        (void)m;
        // Inside the loop self is the menu, so id is the menu's own. If several menus have a
        // cursor, the last one visited is returned.
        if (truthy(self[cursor])) found = self[id];
    }
    return found;
}
}  // namespace

// Turns the mouse or the menu's virtual cursor into one pointer and one release value, then runs
// the hover and click logic on them. A click needs a press on the item followed by a release on
// it.
ZDL_EVENT(obj_modMenuSection, Step, 0) {
    if (self[page] != global[pageSelected] && self[page] != -1) return;
    Value release = bi::mouse_check_button_released(1);
    const Value menu = CursorMenu();
    if (menu != -4) {
        for (CInstance* m : with(menu)) {
            (void)m;
            for (int p = 0; p <= 4; ++p) {
                // The keys are read with the menu as self, so accept is the menu's field, while
                // release is a local that gathers the presses of all five slots.
                get_menu_keys(p);
                release += self[accept];
            }
        }
        release = bi::max(bi::min(release, 1), 0);
        // The virtual cursor has no separate press, so the item is armed here and an accept over
        // it completes the click.
        self[clicked] = 1;
    }
    // Code 1 is sent in each step the item's page is shown, labels included, because it comes
    // before the type test; code 2 below is sent on a click.
    menu_callback(self[sID], 1);
    if (self[type] != 1 && self[type] != 2) return;

    Value mx = real_mouse_x(), my = real_mouse_y();
    if (menu != -4) {
        Value ccx, ccy;
        for (CInstance* m : with(menu)) {
            (void)m;
            ccx = self[cx];
            ccy = self[cy];
        }
        mx = real_cursor_x(ccx);
        my = real_cursor_y(ccy);
    }
    Value ox = 0, oy = 0;
    // In the main menu, item positions are relative to a panel at (211, 10), so that offset is
    // taken off the pointer before the test.
    if (self[room] == rm::rm_mainMenu) {
        ox = 211;
        oy = 10;
        // These items also scroll, and respond just while the pointer is between y 10 and 310.
        // With scroll at 40 and the pointer at 60, oy is -30 and the tested y is 90. Outside the
        // window y becomes -1, above any item whose y is 0 or more.
        if (self[sID] > 939) {
            if (my >= 10 && my < 310) {
                Value sc = 0;
                for (CInstance* m : with(obj::obj_mainmenu)) {
                    (void)m;
                    sc = self[scroll];
                }
                oy = Value(10) - sc;
            } else {
                my = -1;
                oy = 0;
            }
        }
    }
    const Value x0 = self[x], y0 = self[y];
    self[selected] = bi::point_in_rectangle(mx - ox, my - oy, x0, y0, x0 + self[width], y0 + self[height]);
    if (truthy(self[selected])) {
        self[selAlpha] = smooth_approach(self[selAlpha], 1, 0.2);
        if (truthy(bi::mouse_check_button_pressed(1))) self[clicked] = 1;
        // Dragging off the item and back before releasing still counts, since clicked stays set
        // until a release.
        if (release.int64() >= 1 && Value(self[clicked]).int64() >= 1) {
            scr_sound(snd::snd_hit);
            menu_callback(self[sID], 2);
            self[clicked] = 0;
        }
    } else {
        self[selAlpha] = bi::max(self[selAlpha] - 0.1, 0);
        // A release elsewhere disarms the item, so a later release over it does nothing without a
        // new press.
        if (truthy(release)) self[clicked] = 0;
    }
}

// The author's name of a Workshop entry.
ZDL_EVENT(obj_modMenuSection, Other, 69) {
    if (self[type] != 2) return;
    const Value map = self[async_load];
    // The reply may concern another entry's author, so its id is compared with this entry's stm.
    if (bi::ds_map_find_value(map, "id") == self[stm]) {
        const Value persona = bi::ds_map_find_value(map, "persona_name");
        // Without a name in the reply, the creator already stored is kept.
        if (!truthy(bi::is_undefined(persona))) self[creator] = persona;
    }
}

ZDL_EVENT(obj_modMenuSection, Draw, 0) {
    // Just pages below -1 are refused here; unlike Step, Draw does not compare with the selected
    // page, so the caller decides that.
    if (self[page] < -1) return;
    const Value x0 = self[x], y0 = self[y], w = self[width], h = self[height];
    if (self[type] == 0) {
        bi::draw_set_alpha(1);
        bi::draw_set_colour(0xFFFFFF);
        bi::draw_set_halign(1);
        bi::draw_set_valign(1);
        bi::draw_set_font(self[font] == -1 ? Value(fnt::fnt_menuSmall) : Value(self[font]));
        draw_text_shadow(bi::floor(x0), bi::floor(y0), self[text], 0);
    } else if (self[type] == 1) {
        // A set button gets a white half-transparent fill instead of a black one.
        bi::draw_set_colour(truthy(self[setButton]) ? 0xFFFFFF : 0);
        bi::draw_set_alpha(0.5);
        draw_rectangle_s(x0, y0, w, h, 0);
        bi::draw_set_alpha(1);
        bi::draw_set_colour(0xFFFFFF);
        if (self[selAlpha] > 0) {
            bi::draw_set_alpha(self[selAlpha]);
            draw_rectangle_s(x0, y0, w, h, 1);
            bi::draw_set_alpha(1);
        }
        bi::draw_set_font(fnt::fnt_menuSmall);
        bi::draw_set_halign(1);
        bi::draw_set_valign(1);
        draw_text_shadow(bi::floor(x0 + w / 2), bi::floor(y0 + h / 2), self[text], 0);
    } else if (self[type] == 2) {
        bi::draw_set_colour(0);
        bi::draw_set_alpha(0.5);
        draw_rectangle_s(x0, y0, w, h, 0);
        bi::draw_set_alpha(1);
        bi::draw_set_colour(0xFFFFFF);
        bi::draw_set_halign(1);
        bi::draw_set_valign(1);
        bi::draw_set_font(fnt::fnt_menuLarge);
        Value name = self[text];
        // FitText measures in the current font, so the font must be set before this call. The cut
        // name is stored back, so on later draws it fits at once and nothing is cut again.
        if (FitText(name, "", 102)) {
            self[text] = name;
            self[elp1] = 1;
        }
        // Once the name is stored cut, FitText answers false, so elp1 is what keeps the dots. They
        // are added after the fit and may reach past the 102 pixels.
        const Value title = truthy(self[elp1]) ? self[text] + "..." : Value(self[text]);
        draw_text_shadow(bi::floor(x0 + w / 2) + 24, bi::floor(y0 + h / 2) - 5, title, 0);
        bi::draw_set_font(fnt::fnt_menuSmall);
        Value creatorName = self[creator];
        // "By " counts towards the 104 pixels, though it is not part of the stored name.
        if (FitText(creatorName, "By ", 104)) {
            self[creator] = creatorName;
            self[elp2] = 1;
        }
        const Value by = Value("By ") + self[creator] + (truthy(self[elp2]) ? "..." : "");
        draw_text_shadow(bi::floor(x0 + w / 2) + 24, bi::floor(y0 + h / 2) + 10, by, 0);
        if (self[wid] != -1) {
            bi::texture_set_interpolation(1);
            // Ids of these entries start at 501, so 501 gives index 0, used both for the preview
            // list and for the frame of the fallback sprite.
            const Value index = self[sID] - 501;
            Value preview = -1;
            for (CInstance* m : with(obj::obj_mainmenu)) {
                (void)m;
                // The list may not be an array yet; preview then stays -1 and the fallback sprite
                // is drawn.
                if (self[piListImage].get().is_array()) preview = self[piListImage][index];
            }
            if (preview.is_number() && truthy(bi::sprite_exists(preview)))
                bi::draw_sprite_stretched(preview, 0, x0, y0, 49, 49);
            else
                bi::draw_sprite_stretched(spr::spr_top10, index, x0, y0, 49, 49);
            // Interpolation is a global drawing setting, turned on just for the stretched preview.
            bi::texture_set_interpolation(0);
            if (truthy(self[new_])) bi::draw_sprite(spr::spr_cartNew, 0, x0, y0);
            bi::draw_sprite(spr::spr_thumbup, 0, x0 + w + 15, bi::floor(y0 + h / 2) - 6);
            draw_text_shadow(bi::floor(x0 + w + 15), bi::floor(y0 + h / 2), Value("##") + self[votes], 0);
        }
        if (self[selAlpha] > 0) {
            // The dimming goes over the finished entry at half the hover alpha, then the notice on
            // top at the full one, so both fade in and out with the pointer.
            if (truthy(self[isSubscribed])) {
                bi::draw_set_colour(0);
                bi::draw_set_alpha(self[selAlpha] / 2);
                draw_rectangle_s(x0, y0, w, h, 0);
                bi::draw_set_alpha(self[selAlpha]);
                bi::draw_set_halign(1);
                bi::draw_set_valign(1);
                draw_text_shadow(x0 + w / 2, y0 + h / 2, "ALREADY SUBSCRIBED", 0);
            }
            bi::draw_set_colour(0xFFFFFF);
            bi::draw_set_alpha(self[selAlpha]);
            draw_rectangle_s(x0, y0, w, h, 1);
            bi::draw_set_alpha(1);
        }
    }
}

}  // namespace game
