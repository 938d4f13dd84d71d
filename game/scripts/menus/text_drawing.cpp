// Shadowed text, text with controller-button pictures, and rectangles by
// corner and size.
#include "game/resources.h"
#include "game/scripts/menus/menus.h"

namespace game {

namespace {
// The characters that stand for the frames of spr_buttons, in frame order.
constexpr const char* kButtonMarkers = "«»¦¤¹µ±°•ʘʗ";
}  // namespace

// The shadow goes first, one pixel right and down in the colour args[3], so that the white text
// covers it. The draw colour is left white.
ZDL_SCRIPT(draw_text_shadow) {
    const Value x = args[0], y = args[1], text = args[2];
    bi::draw_set_colour(args[3].int64());
    bi::draw_text(x + 1, y + 1, text);
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_text(x, y, text);
    bi::draw_text(x, y, text);
    return 0;
}

// Mode 0 writes rightward from x and mode 1 centres the line on x. Any other mode draws nothing,
// though the vertical alignment has been reset by then.
ZDL_SCRIPT(draw_text_button) {
    const Value x = args[0], y = args[1], text = args[2], mode = args[3];
    Value offset = 0;
    bi::draw_set_valign(0);
    if (!mode.is_number()) return 0;
    const Value n = bi::string_length(text);
    const Value buttonWidth = bi::sprite_get_width(spr::spr_buttons);
    if (mode == 0) {
        for (Value i = 1; i <= n; i += 1) {
            const Value c = bi::string_char_at(text, i);
            const Value w = bi::string_width(c);
            if (bi::string_count(c, kButtonMarkers) > 0) {
                // string_pos counts from 1 and frames from 0, so the first marker gives frame 0.
                bi::draw_sprite(spr::spr_buttons, bi::string_pos(c, kButtonMarkers) - 1, x + offset, y);
                offset += buttonWidth;
            } else {
                bi::draw_text(x + offset, y, c);
                offset += w;
            }
        }
    } else if (mode == 1) {
        Value total = 0;
        for (Value i = 1; i <= n; i += 1) {
            const Value c = bi::string_char_at(text, i);
            // A button counts as 19 pixels here; the drawing loop must advance by the same 19, or
            // the line would sit off centre.
            total += bi::string_count(c, kButtonMarkers) > 0 ? Value(19) : bi::string_width(c);
        }
        // A total of 101 gives an offset of -50.
        offset = -bi::floor(total / 2);
        for (Value i = 1; i <= n; i += 1) {
            const Value c = bi::string_char_at(text, i);
            if (bi::string_count(c, kButtonMarkers) > 0) {
                bi::draw_sprite(spr::spr_buttons, bi::string_pos(c, kButtonMarkers) - 1, x + offset, y - 3);
                offset += 19;
            } else {
                // The offsets are left edges, so the text must be left-aligned; mode 0 relies on
                // the alignment already set.
                bi::draw_set_halign(0);
                bi::draw_text(x + offset, y, c);
                offset += bi::string_width(c);
            }
        }
    }
    return 0;
}

ZDL_SCRIPT(draw_rectangle_s) {
    const Value x = args[0], y = args[1];
    bi::draw_rectangle(x, y, x + args[2], y + args[3], truthy(args[4]) ? 1 : 0);
    return 0;
}

}  // namespace game
