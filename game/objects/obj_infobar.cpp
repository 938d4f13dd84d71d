// obj_infobar, the strip along the bottom of the main menu: the key or pad
// hints of the current context with their fade, the carousel's counter, and
// a subscribed Workshop item's download line until the download is over.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// The five glyph strings of one glyph set.
struct Glyphs {
    // GlyphsOf fills these by position, so changing their order means changing every list there.
    Value accept, back, copy, del, move;
};

Glyphs GlyphsOf(const Value& promptType) {
    if (promptType == 0) return {"«", "»", "¦", "¤", "ʘ"};
    if (promptType == 1) return {"µ", "±", "°", "•", "ʘ"};
    if (promptType == 2) return {"[E]", "[Q]", "[R]", "[F]", "[WASD]"};
    // An unknown prompt type still gives valid, empty strings, so the hint lines can be joined
    // without a check.
    return {"", "", "", "", ""};
}

// The hint line the context asks for; the current line when the context
// names none.
Value HintLine(const Glyphs& g) {
    const Value type = self[deleteType];
    // The tests run from the outermost context inwards: outside the cart menu the prompt and
    // selection flags are not looked at, and an open prompt wins over an active selection.
    if (!truthy(self[switchToCartMenu])) return g.move + " MOVE   " + g.accept + " SELECT";
    if (truthy(self[promptActive])) {
        if (type == 0) return Value("DELETE CARTRIDGE?   ") + g.accept + " YES   " + g.back + " NO";
        if (type == 1) return Value("UNSUBSCRIBE?   ") + g.accept + " YES   " + g.back + " NO";
        // Returning the line already wanted means Step sees no new change, so an unlisted type
        // starts no fade of its own.
        return self[newText];
    }
    if (truthy(self[selectionActive])) {
        if (type == 0)
            return g.accept + " START   " + g.copy + " COPY   " + g.del + " DELETE   " + g.back + " BACK";
        if (type == 1) return g.accept + " START   " + g.del + " UNSUBSCRIBE   " + g.back + " BACK";
        if (type == 3) return g.accept + " CREATE NEW CART   " + g.back + " BACK";
        return self[newText];
    }
    // Only type 0 offers EDIT, on the same glyph that means COPY once a cartridge is selected.
    if (type == 0) return g.move + " MOVE   " + g.accept + " SELECT   " + g.copy + " EDIT   " + g.back + " BACK";
    return g.move + " MOVE   " + g.accept + " SELECT   " + g.back + " BACK";
}

// The share of the item downloaded, in whole percent; a total of 0 bytes
// (or none reported) reads 0.
Value DownloadPercent(const Value& map) {
    const Value done = bi::ds_map_find_value(map, "bytes_downloaded");
    const Value total = bi::ds_map_find_value(map, "bytes_total");
    // Tested before the division. With 512 of 2048 bytes done the result is 25.
    if (!done.is_number() || !total.is_number() || !(total > 0)) return 0;
    return bi::round(done / total * 100);
}
}  // namespace

ZDL_EVENT(obj_infobar, Create, 0) {
    self[currentText] = "";
    self[newText] = "";
    // Starting invisible, the first hint has no old line to fade out before it is swapped in.
    self[txtAlpha] = 0;
    self[holdTimer] = 0;
    self[promptType] = 2;
    self[deleteType] = 0;
    self[downloadActive] = 0;
    self[dAlpha] = 0;
    if (self[os_type] == kOsXboxOne)
        self[promptType] = 0;
    else if (self[os_type] == kOsPs3 || self[os_type] == kOsPs4)
        self[promptType] = 1;
    // Zero means that no item is downloading; any other value makes the Draw End event start its
    // download line.
    global[dFile] = 0;
}

ZDL_EVENT(obj_infobar, Step, 0) {
    const Glyphs g = GlyphsOf(self[promptType]);
    // Inside the loop self is the menu and other is this strip. If no such menu exists, the flag
    // keeps its last value.
    for ([[maybe_unused]] CInstance* menu : with(obj::obj_mainmenu)) other[switchToCartMenu] = self[switchToCartMenu];
    for ([[maybe_unused]] CInstance* carts : with(obj::obj_cartMenu)) {
        other[selectionActive] = self[selectionActive];
        other[promptActive] = self[promptActive];
    }
    bi::draw_set_font(fnt::fnt_menuSmall);
    bi::draw_set_valign(1);
    bi::draw_set_halign(0);
    // Must follow the copying above, since the line is chosen from those flags.
    self[newText] = HintLine(g);

    // A new line first fades the old one out and replaces it only below 0.03; from the next step
    // the texts match and the alpha rises again. While holdTimer is 1 or more the old line stays
    // and the timer runs down. If the wanted line changes back during the fade, the old one simply
    // returns.
    if (self[newText] != self[currentText] && self[holdTimer] < 1) {
        self[txtAlpha] = smooth_approach(self[txtAlpha], 0, 0.2);
        if (self[txtAlpha] < 0.03) self[currentText] = self[newText];
    } else {
        self[txtAlpha] = smooth_approach(self[txtAlpha], 1, 0.2);
        self[holdTimer] = bi::max(0, self[holdTimer] - 1);
    }
    bi::draw_set_alpha(1);
}

ZDL_EVENT(obj_infobar, Draw, 73) {
    bi::draw_set_alpha(0.9);
    bi::draw_sprite(spr::spr_infobar, 0, 211, 330);
    bi::draw_set_font(fnt::fnt_menuSmall);
    bi::draw_set_valign(1);
    bi::draw_set_halign(0);
    bi::draw_set_alpha(self[txtAlpha]);

    if (truthy(self[switchToCartMenu])) {
        Value cur = 0, tot = 0;
        for ([[maybe_unused]] CInstance* carts : with(obj::obj_cartMenu)) {
            // A carousel whose list is not built yet has no position to show.
            if (!self[packageSelected].get().is_number() || !self[actTotal].get().is_number()) continue;
            cur = self[packageSelected] + 1;
            tot = self[actTotal] - 1;
        }
        // The last entry is the slot for a new cartridge and is not counted. With actTotal 5,
        // packageSelected 1 reads (2/4), while packageSelected 4 gives 5 against a total of 4 and
        // reads (NEW).
        const Value label =
            tot + 1 == cur ? Value("(NEW)") : Value("(") + bi::string(cur) + "/" + bi::string(tot) + ")";
        bi::draw_text(216, 339, label);
    }

    bi::draw_set_halign(1);
    if (!truthy(self[downloadActive])) {
        bi::draw_set_alpha(self[txtAlpha]);
        // Holds the phase at 1 while idle, so each download begins with the hint still showing,
        // for about 107 draws until the sine turns negative.
        self[dAlpha] = 1;
    } else {
        // The hint takes the positive half of the sine and the download line the negative half, so
        // they share one place without overlapping. The factor 3 brings full alpha once the sine
        // passes one third.
        bi::draw_set_alpha(bi::max(0, 3 * bi::sin(self[dAlpha])));
    }
    draw_text_button(421, 333, self[currentText], 1);

    if (global[dFile] != 0) self[downloadActive] = 1;
    if (truthy(self[downloadActive])) {
        // A map is not freed by itself, so the one made on each draw is destroyed at the end of
        // this block, even on the draw that ends the download.
        const Value map = bi::ds_map_create();
        const Value ok = bi::steam_ugc_get_item_update_info(global[dFile], map);
        Value percent = 0;
        if (ok == 1 && global[dTimer] > 0) {
            percent = DownloadPercent(map);
            if (!truthy(bi::ds_map_find_value(map, "is_downloading"))) {
                self[downloadActive] = 0;
                // Cleared along with downloadActive, or the next draw would switch the download
                // line on again.
                global[dFile] = 0;
                for ([[maybe_unused]] CInstance* carts : with(obj::obj_cartMenu)) {
                    self[updating] = 1;
                    // Sets the cart menu's alarm 1 to go off in 60 steps.
                    self[alarm][1] = 60;
                }
            }
        } else {
            global[dTimer] = global[dTimer] - 1;
        }
        if (bi::sin(self[dAlpha]) < 0) {
            bi::draw_set_alpha(bi::abs(3 * bi::sin(self[dAlpha])));
            draw_text_button(421, 333, Value("DOWNLOADING... ") + bi::string(percent) + "%", 1);
        }
        bi::ds_map_destroy(map);
        // At 0.02 a draw, a full cycle of hint and download line takes about 314 draws.
        self[dAlpha] = self[dAlpha] + 0.02;
    }
    // Alpha is shared by all drawing, so it is put back to opaque for whatever is drawn next.
    bi::draw_set_alpha(1);
}

}  // namespace game
