// View fitting: the 640 x 360 picture scaled by a whole number into the
// window (or as large as the window in the editor), and the pointer scripts
// that undo that scaling.
#include "game/resources.h"
#include "game/scripts/flow/flow.h"

namespace game {

namespace {
// Size of the picture in room units outside the editor, and the divisor for the full-screen scale.
constexpr double kBaseW = 640;
constexpr double kBaseH = 360;
// 16/9 to 15 significant digits: a 16:9 display counts as wide.
constexpr double kWideAspect = 1.77777777777778;

// The editor's zoom; 1 when no editor is there to give one.
Value editor_zoom() {
    // The zoom is used as a divisor, so a missing, zero or negative value must not get through.
    const Value z = object_var(obj::obj_editor, kit::var::zoom);
    if (!z.is_number() || !(z > 0)) return 1;
    return z;
}

// Reads the port size from self, so it has to run as obj_setup and after appSurfW and appSurfH are
// set. The view is how much of the room is seen, the port how many surface pixels it fills: a 1280
// x 720 editor window at zoom 2 shows 640 x 360 of the room.
void set_view_and_port(const Value& wview, const Value& hview) {
    global[view_wview][0] = wview;
    global[view_hview][0] = hview;
    global[view_wport][0] = self[appSurfW];
    global[view_hport][0] = self[appSurfH];
}

// The room position under the pointer along one axis, for an engine
// position p of that axis.
Value real_pointer(const Value& p, const Value& window, kit::OwnVar surfSize, const Value& viewPos,
                   const Value& viewSize) {
    // Size of the picture on screen along this axis, for example 640 * 3 = 1920.
    const Value drawn = object_var(obj::obj_setup, surfSize) * object_var(obj::obj_setup, kit::var::appSurfS);
    if (window == drawn) return p;
    const Value c = viewPos + viewSize / 2;
    // With bars around the picture, p was mapped as if the view filled the window, so its distance
    // from the view's centre is stretched by window / drawn. On a 1920 x 1200 screen at scale 3
    // the picture is 1080 high; with the view at 0 and 360 high, p = 20 becomes 180 - 160 * 1200 /
    // 1080, about 2.2.
    return c + (p - c) * (window / drawn);
}
}  // namespace

Value object_var(const Value& object, kit::OwnVar v) {
    // Returns on the first pass, so further instances are not looked at.
    for (CInstance* i : with(object)) return kit::Inst(i)[v].get();
    return Value();
}

// Runs its body as obj_setup, whose appSurf variables the pointer scripts read later; without that
// instance nothing changes. Each of the four cases sets size, offset and scale first, because the
// surface resize and set_view_and_port both use them.
ZDL_SCRIPT(reset_view_size) {
    for (CInstance* setup : with(obj::obj_setup)) {
        (void)setup;
        const Value W = bi::window_get_width();
        const Value H = bi::window_get_height();
        const Value DW = bi::display_get_width();
        const Value DH = bi::display_get_height();
        const bool editing = truthy(global[inEditor]);
        if (!truthy(bi::window_get_fullscreen())) {
            if (!editing) {
                self[appSurfW] = kBaseW;
                self[appSurfH] = kBaseH;
                self[appSurfX] = 0;
                self[appSurfY] = 0;
                self[appSurfS] = global[screenScale];
                bi::surface_resize(global[application_surface], self[appSurfW], self[appSurfH]);
                set_view_and_port(self[appSurfW], self[appSurfH]);
            } else {
                // In the editor the surface matches the window pixel for pixel at scale 1, and the
                // zoom changes only the view size.
                const Value Z = editor_zoom();
                self[appSurfW] = W;
                self[appSurfH] = H;
                self[appSurfX] = 0;
                self[appSurfY] = 0;
                self[appSurfS] = 1;
                bi::surface_resize(global[application_surface], self[appSurfW], self[appSurfH]);
                set_view_and_port(bi::floor(self[appSurfW] / Z), bi::floor(self[appSurfH] / Z));
            }
            bi::display_set_gui_size(kBaseW, kBaseH);
        } else {
            // A display smaller than 640 x 360 would give scale 0: keep it at 1.
            Value s = DW / DH >= Value(kWideAspect) ? kit::div(DH, kBaseH) : kit::div(DW, kBaseW);
            // The tighter side decides the scale: a 2560 x 1080 display is wide, so 1080 / 360
            // gives 3, while 1920 x 1200 is narrower and takes 1920 / 640, also 3.
            if (s < 1) s = 1;
            if (!editing) {
                self[appSurfW] = kBaseW;
                self[appSurfH] = kBaseH;
                // Centres the picture by halving the space left over: at 2560 wide and scale 3 it
                // is (2560 - 1920) / 2 = 320.
                self[appSurfX] = (W - self[appSurfW] * s) / 2;
                self[appSurfY] = (H - self[appSurfH] * s) / 2;
                self[appSurfS] = s;
                bi::surface_resize(global[application_surface], self[appSurfW], self[appSurfH]);
                set_view_and_port(self[appSurfW], self[appSurfH]);
            } else {
                const Value Z = editor_zoom();
                self[appSurfW] = DW;
                self[appSurfH] = DH;
                self[appSurfX] = 0;
                self[appSurfY] = 0;
                self[appSurfS] = 1;
                bi::surface_resize(global[application_surface], self[appSurfW], self[appSurfH]);
                set_view_and_port(bi::floor(self[appSurfW] / Z), bi::floor(self[appSurfH] / Z));
            }
            // Uses s even in the editor, where appSurfS is 1, so GUI units keep the size of the
            // scaled picture: 2560 x 1080 at scale 3 gives a height of 360.
            bi::display_set_gui_size(kit::div(DW, s), kit::div(DH, s));
        }
    }
    return 0;
}

ZDL_SCRIPT(real_mouse_x) {
    return real_pointer(global[mouse_x], bi::window_get_width(), kit::var::appSurfW, global[view_xview][0],
                        global[view_wview][0]);
}

ZDL_SCRIPT(real_mouse_y) {
    return real_pointer(global[mouse_y], bi::window_get_height(), kit::var::appSurfH, global[view_yview][0],
                        global[view_hview][0]);
}

// Same mapping as real_mouse_x, for a position the caller passes in.
ZDL_SCRIPT(real_cursor_x) {
    return real_pointer(args[0], bi::window_get_width(), kit::var::appSurfW, global[view_xview][0],
                        global[view_wview][0]);
}

ZDL_SCRIPT(real_cursor_y) {
    return real_pointer(args[0], bi::window_get_height(), kit::var::appSurfH, global[view_yview][0],
                        global[view_hview][0]);
}

}  // namespace game
