// obj_textField, a one-line text input on the GUI layer: a click gives it the
// focus, typed characters go in at the cursor, Backspace, Delete, Left and
// Right edit with key repeat, and a long text scrolls sideways.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// The text is drawn 2 pixels in from the left edge, and 4 off the width leaves the same margin on
// the right: a width of 158 holds 154 pixels of text.
bool Fits(const Value& s) { return bi::string_width(s) <= self[width] - 4; }

// Drops leading characters of s until it fits; returns how many went.
Value TrimFront(Value& s) {
    Value k = 0;
    // The length test ends the loop when the field is so narrow that not even an empty string
    // fits.
    while (!Fits(s) && bi::string_length(s) > 0) {
        s = bi::string_delete(s, 1, 1);
        k += 1;
    }
    return k;
}

// The mirror of TrimFront. Draw uses the returned count to know how many characters are hidden
// past the right edge.
Value TrimBack(Value& s) {
    Value m = 0;
    while (!Fits(s) && bi::string_length(s) > 0) {
        s = bi::string_delete(s, bi::string_length(s), 1);
        m += 1;
    }
    return m;
}

// Removes the character left of the cursor. In a scrolled field it then keeps the visible text
// right of the cursor and recomputes textPos from zero, so that hidden text on the left moves in
// to fill the freed room.
void DeleteBefore() {
    const Value length = bi::string_length(self[text]);
    Value s = bi::string_copy(self[text], self[textPos] + 1, length - self[textPos]);
    self[text] = bi::string_delete(self[text], self[cursorPos], 1);
    self[cursorPos] -= 1;
    if (self[textPos] > 0) {
        TrimBack(s);
        // cursorPos is already one lower here, while s still holds the deleted character. With
        // textPos 5 and the cursor going from 8 to 7, from is 4: the first three characters of s
        // lie left of the old cursor and are skipped.
        const Value from = self[cursorPos] - self[textPos] + 2;
        const Value after = bi::string_copy(s, from, bi::string_length(s) - (self[cursorPos] - self[textPos] + 1));
        Value before = bi::string_copy(self[text], 1, self[cursorPos]);
        self[textPos] = 0;
        while (!Fits(before + after) && bi::string_length(before) > 0) {
            before = bi::string_delete(before, 1, 1);
            self[textPos] += 1;
        }
    }
}

void MoveLeft() {
    self[cursorPos] -= 1;
    // Scrolls back as soon as the cursor reaches the left edge, so one character before it stays
    // in view: textPos 5 and a cursor moving from 6 to 5 give textPos 4.
    if (self[cursorPos] <= self[textPos] && self[textPos] > 0) self[textPos] -= 1;
}

void MoveRight() {
    self[cursorPos] += 1;
    // The copy reaches one character past the cursor, so the scroll also brings the next character
    // into view.
    Value s = bi::string_copy(self[text], self[textPos] + 1, self[cursorPos] + 1 - self[textPos]);
    self[textPos] += TrimFront(s);
}

void DeleteAfter() { self[text] = bi::string_delete(self[text], self[cursorPos] + 1, 1); }

// One editing key: acts on its press, then after 30 steps held, then every 3.
template <typename Action>
void Key(int key, Action act) {
    if (truthy(bi::keyboard_check_pressed(key))) {
        act();
        // 29 is counted down to 0 over the next 29 held steps, and the 30th acts. The 3 set there
        // drops to 2 in the same step, which puts the next action three steps later. All four
        // editing keys share this one counter.
        self[keyHold] = 29;
        self[cursorBlink] = 60;
    } else if (truthy(bi::keyboard_check(key))) {
        if (self[keyHold] == 0) {
            act();
            self[keyHold] = 3;
            self[cursorBlink] = 60;
        }
        self[keyHold] -= 1;
    }
}

}  // namespace

ZDL_EVENT(obj_textField, Create, 0) {
    self[text] = "";
    self[caption] = "LEVEL NAME";
    self[font] = global[fnt_pixel3x8];
    self[width] = 158;
    self[height] = 10;
    // textPos counts the characters scrolled off on the left and cursorPos those before the
    // cursor. Both start at 0, while string positions start at 1, hence the + 1 in the string
    // calls.
    self[textPos] = 0;
    self[cursorPos] = 0;
    self[cursorBlink] = 60;
    self[active] = 0;
    self[keyHold] = 30;
}

ZDL_EVENT(obj_textField, Step, 0) {
    self[cursorBlink] -= 1;
    // The counter runs from 60 down to 1, and Draw shows the cursor above 30, about half of each
    // cycle. Setting it to 60 after an edit makes the cursor visible at once.
    if (self[cursorBlink] == 0) self[cursorBlink] = 60;
    if (truthy(bi::mouse_check_button(1))) {
        if (truthy(mouse_in_range_gui(self[x], self[y], self[x] + self[width], self[y] + self[height], 0))) {
            // Only a click that gives the focus empties the buffer, so that keys typed earlier do
            // not land in the text.
            if (!truthy(self[active])) global[keyboard_string] = "";
            self[active] = 1;
            self[cursorBlink] = 60;
        } else {
            self[active] = 0;
            self[cursorPos] = 0;
            self[textPos] = 0;
        }
    }
    if (!truthy(self[active])) return;
    const Value typed = global[keyboard_string];
    if (typed != "") {
        // With the cursor left of the first visible character, the copy below would get a negative
        // length before the insertion is counted, so the scroll follows the cursor back first.
        if (self[cursorPos] < self[textPos]) self[textPos] = self[cursorPos];
        const Value n = bi::string_length(typed);
        self[text] = bi::string_insert(typed, self[text], self[cursorPos] + 1);
        self[cursorPos] += n;
        Value s = bi::string_copy(self[text], self[textPos] + 1, self[cursorPos] - self[textPos]);
        self[textPos] += TrimFront(s);
        // Emptied once inserted, or the same characters would go in again on the next step.
        global[keyboard_string] = "";
        self[cursorBlink] = 60;
    }
    if (self[cursorPos] > 0) {
        Key(vk_backspace, [] {
            if (self[cursorPos] > 0) DeleteBefore();
        });
        Key(vk_left, [] {
            // Tested again because Backspace may have brought the cursor to 0 in this same step;
            // Right repeats its test after Delete for the same reason.
            if (self[cursorPos] > 0) MoveLeft();
        });
    }
    if (self[cursorPos] < bi::string_length(self[text])) {
        Key(vk_delete, [] {
            if (self[cursorPos] < bi::string_length(self[text])) DeleteAfter();
        });
        Key(vk_right, [] {
            if (self[cursorPos] < bi::string_length(self[text])) MoveRight();
        });
    }
}

ZDL_EVENT(obj_textField, Draw, 64) {
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_rectangle(self[x], self[y], self[x] + self[width], self[y] + self[height], 0);
    bi::draw_set_valign(1);
    bi::draw_set_halign(0);
    bi::draw_set_font(self[font]);
    if (self[text] == "" && !truthy(self[active])) {
        if (self[caption] != "") bi::draw_set_colour(0xC0C0C0);
        Value s = self[caption];
        TrimBack(s);
        bi::draw_text(self[x] + 2, self[y] + self[height] / 2, s);
        return;
    }
    bi::draw_set_colour(0);
    const Value length = bi::string_length(self[text]);
    Value s = bi::string_copy(self[text], self[textPos] + 1, length - self[textPos]);
    const Value m = TrimBack(s);
    bi::draw_text(self[x] + 2, self[y] + self[height] / 2, s);
    if (truthy(self[active]) && self[cursorBlink] > 30) {
        // While the button is held, characters come off the end of a copy until it is no wider
        // than the pointer's distance from the field's left edge. With textPos 3 and four
        // characters left, the cursor goes to 7.
        if (truthy(bi::mouse_check_button(1))) {
            const Value mx = bi::device_mouse_x_to_gui(0) - self[x];
            Value t = s;
            while (bi::string_width(t) > mx && t != "") t = bi::string_delete(t, bi::string_length(t), 1);
            self[cursorPos] = self[textPos] + bi::string_length(t);
        }
        // The cursor is drawn only inside the visible stretch, which ends m characters before the
        // end of the text.
        if (self[textPos] <= self[cursorPos] && self[cursorPos] <= length - m) {
            const Value cx = bi::string_width(bi::string_copy(s, 1, self[cursorPos] - self[textPos]));
            bi::draw_rectangle(self[x] + 1 + cx, self[y] + 1, self[x] + 1 + cx, self[y] + self[height] - 1, 0);
        }
    }
}

}  // namespace game
