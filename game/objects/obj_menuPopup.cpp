// obj_menuPopup, the notification popup: drawn over everything in the GUI
// layer, closed by a click on its button, a key or a gamepad button after a
// short grace period. A popup made while another is up waits for it.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/flow/flow.h"

namespace game {

ZDL_EVENT(obj_menuPopup, Create, 0) {
    self[text] = "This is a test notification";
    self[text2] = "Press any button";
    self[destroy] = 0;
    self[timer] = 10;
}

namespace {

// Whether a popup made before this one is still up.
bool EarlierPopupUp() {
    const Value me = self[id];
    bool earlier = false;
    for (CInstance* p : with(obj::obj_menuPopup)) {
        (void)p;
        if (self[id] < me) earlier = true;
    }
    return earlier;
}

// The pointer over the notice's button. The menus read the room point under
// the pointer, their view starting at the GUI's corner; the editor's room
// views the map, scrolled and zoomed, so there the pointer is read where the
// GUI has it.
bool PointerIn(const Value& left, const Value& top, const Value& right, const Value& bottom) {
    const bool editorRoom = global[room] == rm::rm_editor;
    const Value px = editorRoom ? bi::device_mouse_x_to_gui(0) : real_mouse_x();
    const Value py = editorRoom ? bi::device_mouse_y_to_gui(0) : real_mouse_y();
    return truthy(bi::point_in_rectangle(px, py, left, top, right, bottom));
}

}  // namespace

ZDL_EVENT(obj_menuPopup, Draw, 75) {
    if (bi::instance_number(obj::obj_menuPopup) > 1 && EarlierPopupUp()) return;
    const Value w = bi::display_get_gui_width(), h = bi::display_get_gui_height();
    bi::draw_set_colour(0);
    bi::draw_set_alpha(0.5);
    bi::draw_rectangle(0, 0, w, h, 0);
    bi::draw_set_colour(bi::make_colour_rgb(30, 30, 80));
    bi::draw_rectangle(bi::round(w / 2 - 150), bi::round(h / 2 - 60), bi::round(w / 2 + 150), bi::round(h / 2 + 60), 0);
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_set_alpha(0.8);
    bi::draw_set_font(fnt::fnt_pixel0);
    bi::draw_set_valign(1);
    bi::draw_set_halign(1);
    bi::draw_set_colour(bi::make_colour_rgb(50, 50, 100));
    const Value tw = bi::string_width(self[text2]);
    const Value left = bi::round(w / 2 - tw / 2 - 10), top = bi::round(h / 2 + 20);
    const Value right = bi::round(w / 2 + tw / 2 + 10), bottom = bi::round(h / 2 + 40);
    if (PointerIn(left, top, right, bottom)) {
        bi::draw_set_colour(bi::make_colour_rgb(70, 70, 120));
        if (truthy(bi::mouse_check_button_pressed(1))) self[destroy] = 1;
    }
    bi::draw_set_alpha(0.8);
    bi::draw_rectangle(left, top, right, bottom, 0);
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_text(bi::round(w / 2), bi::round(h / 2 - 30), self[text]);
    bi::draw_text(bi::round(w / 2), bi::round(h / 2 + 30), self[text2]);
    bi::draw_set_alpha(1);
    if (truthy(bi::keyboard_check_pressed(1))) self[destroy] = 1;
    for (int slot = 0; slot <= 3; ++slot)
        for (int code = 32769; code <= 32787; ++code)
            if (truthy(bi::gamepad_button_check(slot, code))) self[destroy] = 1;
    self[timer] -= 1;
    if (self[timer] < 0) {
        if (truthy(self[destroy])) bi::instance_destroy();
    } else {
        self[destroy] = 0;
    }
}

}  // namespace game
