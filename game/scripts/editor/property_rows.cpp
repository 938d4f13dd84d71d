// The rows of the options panels: one property row in its seven
// presentations, the slider with its end buttons, and the "EDIT" and
// "DELETE" buttons of a custom variant.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// A dimmed button is still drawn, only tinted grey; whether a click on it does anything is decided
// by the input code.
void Button(int frame, const Value& x, const Value& y, bool lit) {
    bi::draw_sprite_ext(spr::spr_editorButtons0, frame, x, y, 1, 1, 0, lit ? kWhite : kGrey, 1);
}

}  // namespace

// Presentations 4, 5 and 6 also fill row + 1, so the caller leaves that row free. Text takes the
// draw colour in force at the call, and only the slider kinds change it, to white.
ZDL_SCRIPT(object_stats_draw) {
    const Value row = args[0], label = args[1], type = args[2], value = args[3];
    const Value minimum = args[4], maximum = args[5];
    const Value xx = bi::display_get_gui_width() - self[menuWidth];
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_set_halign(0);
    // Fractions and numbers outside 0 to 6 leave before the switch, so int32 loses nothing; font
    // and left alignment are already set by then.
    if (!(type >= 0) || !(type <= 6) || type != bi::floor(type)) return 0;
    const Value y = RowY(row), below = RowY(row + 1);
    bi::draw_text(xx + 10, y, label);
    switch (type.int32()) {
    case 0:
        bi::draw_set_halign(2);
        bi::draw_text(xx + 150, y, bi::string(value));
        break;
    case 1:
        bi::draw_set_halign(2);
        bi::draw_text(xx + 150, y, bi::string(value / 60) + Value("s"));
        break;
    case 2:
        bi::draw_set_halign(1);
        Button(2, xx + 95, y, true);
        bi::draw_text(xx + 122, y, bi::string(value));
        Button(3, xx + 143, y, true);
        break;
    case 3:
        bi::draw_set_halign(1);
        Button(0, xx + 95, y, !(value <= minimum));
        bi::draw_text(xx + 122, y, bi::string(value));
        Button(1, xx + 143, y, !(value >= maximum));
        break;
    case 4:
        bi::draw_set_halign(2);
        bi::draw_text(xx + 150, y, string_minutes(value));
        // From xx + 10 a width of 140 ends at xx + 150, where the value text ends too.
        // spawn_options_step tests the same spans, so they change together.
        draw_slider(xx + 10, below, 140, value, minimum, maximum);
        break;
    case 5:
        bi::draw_set_halign(2);
        bi::draw_text(xx + 150, y, bi::string(value));
        draw_slider(xx + 10, below, 140, value, minimum, maximum);
        break;
    case 6:
        bi::draw_set_halign(1);
        bi::draw_text(xx + self[menuWidth] / 2, below, bi::string(value));
        Button(2, xx + 10, below, true);
        Button(3, xx + 143, below, true);
        break;
    }
    return 0;
}

ZDL_SCRIPT(draw_slider) {
    const Value x = args[0], y = args[1], width = args[2], value = args[3], minimum = args[4], maximum = args[5];
    bi::draw_set_colour(kWhite);
    Button(0, x, y, value > minimum);
    bi::draw_rectangle(x + 12, y + 1, x + 12, y + 5, 0);
    bi::draw_rectangle(x + 12, y + 3, x + width - 12, y + 3, 0);
    bi::draw_rectangle(x + width - 12, y + 1, x + width - 12, y + 5, 0);
    // Room for the 5 wide knob between the 12 wide ends: a width of 140 leaves 111, so a value
    // halfway puts the knob 55.5 along.
    const Value travel = width - 24 - 5;
    // Equal limits would divide by zero, so the knob then rests in the middle.
    const Value pos = maximum != minimum ? travel * (value - minimum) / (maximum - minimum) : travel * 0.5;
    bi::draw_rectangle(x + 12 + pos, y, x + 12 + pos + 5, y + 6, 0);
    Button(1, x + width - 7, y, value < maximum);
    return 0;
}

ZDL_SCRIPT(draw_custom_buttons) {
    const Value w = bi::display_get_gui_width();
    const Value xx = w - self[menuWidth];
    const Value by = bi::display_get_gui_height() - 186;
    bi::draw_sprite(spr::spr_editorButtons1, 1, xx + 10, by);
    bi::draw_sprite(spr::spr_editorButtons1, 1, w - 55, by);
    bi::draw_set_font(global[fnt_pixel5x7]);
    // Colour 0 and centred text stay set on return, so spawn_options_draw sets grey again after
    // the call.
    bi::draw_set_colour(0);
    bi::draw_set_halign(1);
    bi::draw_text(xx + 10 + 22.5, by + 2, "EDIT");
    bi::draw_text(w - 55 + 22.5, by + 2, "DELETE");
    return 0;
}

}  // namespace game
