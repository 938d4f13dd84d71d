// obj_popup, the modal message box: worked with the left mouse button alone;
// while it exists it takes the mouse away from everything after it.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// The width of one button plus the 10-pixel gap before it. With width 160, one button gives a step
// of 150; two give 75, so they span 10 to 75 and 85 to 150 from the left edge.
Value ButtonStep() { return (self[width] - 10) / self[buttonCount]; }

// Must use the same rectangle as the Draw event, or clicks would miss the drawn buttons.
bool OverButton(const Value& i) {
    const Value s = ButtonStep();
    return truthy(mouse_in_range_gui(self[x] + 10 + s * i, self[y] + self[height] - 20, self[x] + s * (i + 1),
                                     self[y] + self[height] - 10, 0));
}

// Clears the input before going, so the click that closed the box does not also reach what runs
// later in the step.
void Close() {
    bi::mouse_clear(-1);
    bi::keyboard_clear(1);
    bi::instance_destroy();
}

}  // namespace

ZDL_EVENT(obj_popup, Create, 0) {
    self[width] = 160;
    self[height] = 90;
    // Centred once from the default size; a creator that changes the size afterwards must also
    // move the box.
    self[x] = bi::display_get_gui_width() / 2 - self[width] / 2;
    self[y] = bi::display_get_gui_height() / 2 - self[height] / 2;
    self[text] = "";
    self[buttonCount] = 1;
    self[buttonText][0] = "OKAY";
    self[callback] = -1;
    // The index of the button the press began on, or -1 for none.
    self[pressed] = -1;
}

ZDL_EVENT(obj_popup, Step, 1) {
    // Both are read first because the event ends by clearing the mouse.
    const bool released = truthy(bi::mouse_check_button_released(1));
    const bool pressedNow = truthy(bi::mouse_check_button_pressed(1));
    // Without a callback only button 0 answers, and it just closes the box.
    if (self[callback].get().is_number() && self[callback] == -1) {
        if (OverButton(0)) {
            if (self[pressed] == 0 && released) {
                Close();
                return;
            }
            if (pressedNow) self[pressed] = 0;
        } else if (self[pressed] == 0 && released) {
            // Released off the button: the click is dropped.
            self[pressed] = -1;
        }
    } else {
        for (Value i = 0; i < self[buttonCount]; i += 1) {
            if (OverButton(i)) {
                if (self[pressed] == i && released) {
                    // The callback gets the button's index and runs while the box still exists;
                    // the return after closing ends the loop over its buttons.
                    bi::script_execute(self[callback], i);
                    Close();
                    return;
                }
                if (pressedNow) self[pressed] = i;
            } else if (self[pressed] == i && released) {
                self[pressed] = -1;
            }
        }
    }
    bi::mouse_clear(-1);
    bi::keyboard_clear(1);
}

ZDL_EVENT(obj_popup, Draw, 64) {
    bi::draw_set_colour(0xC0C0C0);
    bi::draw_rectangle(self[x], self[y], self[x] + self[width], self[y] + self[height], 0);
    bi::draw_set_colour(0);
    bi::draw_set_valign(0);
    bi::draw_set_halign(1);
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_text_ext(self[x] + self[width] / 2, self[y] + 10, self[text], bi::string_height("M") + 1,
                      self[width] - 20);
    bi::draw_set_font(global[fnt_pixel3x8]);
    const Value s = ButtonStep();
    for (Value i = 0; i < self[buttonCount]; i += 1) {
        // Dark only while the pointer is on the held button, which shows that letting go now would
        // count.
        bi::draw_set_colour(self[pressed] == i && OverButton(i) ? 0x404040 : 0x808080);
        bi::draw_rectangle(self[x] + 10 + s * i, self[y] + self[height] - 20, self[x] + s * (i + 1),
                           self[y] + self[height] - 10, 0);
        bi::draw_set_colour(0);
        bi::draw_text(self[x] + 10 + s * i + (s - 10) / 2, self[y] + self[height] - 19, self[buttonText][i]);
    }
}

}  // namespace game
