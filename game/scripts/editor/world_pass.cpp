// The editor's world pass: the mouse and keys on the map. The left button
// picks, places, links, works the selection's handles, drags and stretches;
// the right button deletes; Q and E turn; the middle button or Space pans and
// the wheel zooms; then the selection's overlap check and the view bound.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

constexpr int kLeft = 1, kRight = 2, kMiddle = 3;
constexpr int kSpace = 32, kKeyE = 69, kKeyQ = 81;
// The view's extra margin beyond the border.
constexpr int kViewMargin = 64;

// A flag of the catalogue for the selection's cell; false off the table.
bool CatalogueFlag(kit::OwnVar table, const Value& type, const Value& part) {
    if (!type.is_number() || !part.is_number()) return false;
    if (type < 0 || !(type < kCatalogueTypes) || part < 0 || !(part < kCatalogueParts)) return false;
    return truthy(self[table](type, part));
}

bool IsEnemy(const Value& object) { return truthy(bi::object_is_ancestor(object, obj::obj_cpuPlayer)); }

// A quarter turn of the selection (forward raises `angle`), or a flip of an
// enemy; the scales swap with the turn.
void Turn(const Value& cur, bool forward) {
    if (IsEnemy(of(cur)[object_index])) {
        of(cur)[facing] = of(cur)[facing] == 1 ? -1 : 1;
        return;
    }
    of(cur)[angle] = forward ? inc(of(cur)[angle], 90, 270, 0) : dec(of(cur)[angle], 90, 270, 0);
    self[placeAngle] = of(cur)[angle];
    const Value xs = of(cur)[image_xscale];
    of(cur)[image_xscale] = of(cur)[image_yscale];
    of(cur)[image_yscale] = xs;
}

bool InGui(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return truthy(mouse_in_range_gui(x1, y1, x2, y2, 0));
}

// The rotate buttons and stretch handles around the selection, on a left
// press; a hit clears `clickedMap`, keeps the stretch's start values and
// marks the level unsaved.
void TestHandles() {
    const Value cur = self[current];
    const Value object = of(cur)[object_index];
    if (!(truthy(is_moving_object(object)) && truthy(of(cur)[active]))) {
        const Value sx = bi::display_get_gui_width() / global[view_wview][0];
        const Value sy = bi::display_get_gui_height() / global[view_hview][0];
        Value w, h, xo, yo;
        const Value mask = of(cur)[mask_index];
        if (mask == -1) {
            w = of(cur)[sprite_width];
            h = of(cur)[sprite_height];
            xo = of(cur)[sprite_xoffset];
            yo = of(cur)[sprite_yoffset];
        } else {
            w = bi::sprite_get_width(mask) * of(cur)[image_xscale];
            h = bi::sprite_get_height(mask) * of(cur)[image_yscale];
            xo = bi::sprite_get_xoffset(mask);
            yo = bi::sprite_get_yoffset(mask);
        }
        const Value vx = global[view_xview][0];
        const Value vy = global[view_yview][0];
        const Value left = of(cur)[x] - xo;
        const Value top = of(cur)[y] - yo;
        const Value L = (left - vx) * sx;
        const Value R = (left + w - vx) * sx;
        const Value T = (top - vy) * sy;
        const Value B = (top + h - vy) * sy;
        const Value MX = (left + w / 2 - vx) * sx;
        const Value MY = (top + h / 2 - vy) * sy;

        const Value type = self[currentType];
        const Value part = self[currentPart];
        if (CatalogueFlag(rotatable, type, part)) {
            if (InGui(L - 18, T - 18, L - 6, T - 6)) {
                self[clickedMap] = 0;
                Turn(cur, true);
            } else if (InGui(R + 6, T - 18, R + 18, T - 6)) {
                self[clickedMap] = 0;
                // The top-right corner stays: the box's new width is h.
                if (!IsEnemy(object)) of(cur)[x] += w - h;
                Turn(cur, false);
            }
        }

        const bool right = InGui(R, MY - 3, R + 8, MY + 5);
        const bool leftHit = InGui(L - 8, MY - 3, L, MY + 5);
        const bool topHit = InGui(MX - 3, T - 8, MX + 5, T);
        const bool bottom = InGui(MX - 3, B, MX + 5, B + 8);
        auto stretch = [](int edge) {
            self[clickedMap] = 0;
            self[stretching] = edge;
        };
        auto widthHandles = [&] {
            if (right)
                stretch(0);
            else if (leftHit)
                stretch(2);
        };
        auto heightHandles = [&] {
            if (topHit)
                stretch(1);
            else if (bottom)
                stretch(3);
        };
        // A turned object's own width runs up and down the screen.
        if (of(cur)[angle] == 0 || of(cur)[angle] == 180) {
            if (CatalogueFlag(xStretchable, type, part)) widthHandles();
            if (CatalogueFlag(yStretchable, type, part)) heightHandles();
        } else {
            if (CatalogueFlag(xStretchable, type, part)) heightHandles();
            if (CatalogueFlag(yStretchable, type, part)) widthHandles();
        }
    }
    if (!truthy(self[clickedMap])) {
        self[clickPosX] = of(cur)[x];
        self[clickPosY] = of(cur)[y];
        self[clickXScale] = of(cur)[image_xscale];
        self[clickYScale] = of(cur)[image_yscale];
        self[levelSaved] = 0;
    }
}

// A left press on the world; false ends the Step (a press while the
// selection may not stay where it is).
bool LeftPress(bool onMap) {
    self[clickedMap] = 1;
    self[clickPosX] = 0;
    self[clickPosY] = 0;
    if (truthy(bi::instance_exists(self[current]))) TestHandles();
    if (!(onMap && chain_true(self[clickedMap]))) {
        self[clickedMap] = 0;
        return true;
    }
    if (!truthy(self[place])) return false;
    const Value p = get_click_priority();
    const Value lock = self[inputLock];
    if (lock == 2)
        select_trigger_object(p);
    else if (lock == 3)
        select_cause_object(p);
    else if (p == kNoone)
        create_editor_object();
    else if (lock == 0)
        select_editor_object(p);
    else
        self[clickedMap] = 0;
    return true;
}

// The left button held after a press on the world: drag with edge scrolling,
// or stretch.
void LeftHold() {
    if (truthy(self[clickedMap])) {
        move_object();
        const Value margin = 0.05 * global[view_hview][0];
        const Value step = Value(16) / self[zoom];
        const Value vx = global[view_xview][0];
        const Value vy = global[view_yview][0];
        const Value mx = self[mouse_x];
        const Value my = self[mouse_y];
        const Value panelEdge =
            vx + global[view_wview][0] * (1 - self[menuWidth] / bi::display_get_gui_width());
        if (mx < vx + margin)
            global[view_xview][0] = vx - step;
        else if (mx > panelEdge - margin)
            global[view_xview][0] = vx + step;
        if (my < vy + margin)
            global[view_yview][0] = vy - step;
        else if (my > vy + global[view_hview][0] - margin)
            global[view_yview][0] = vy + step;
    } else if (self[stretching] != -1) {
        stretch_object();
    }
}

// The right button deletes what a click would pick (again every Step while
// Shift is held).
void RightDelete(bool onMenu, bool onMap) {
    const bool press = truthy(bi::mouse_check_button_pressed(kRight)) ||
                       (truthy(bi::mouse_check_button(kRight)) && truthy(bi::keyboard_check(vk_shift)));
    if (!press || onMenu || !onMap) return;
    const Value p = get_click_priority();
    if (p != kNoone) destroy_editor_object(p);
}

void Pan() {
    const bool space = truthy(bi::keyboard_check(kSpace));
    const bool left = truthy(bi::mouse_check_button(kLeft));
    if (truthy(bi::mouse_check_button_pressed(kMiddle)) || (space && truthy(bi::mouse_check_button_pressed(kLeft))) ||
        (truthy(bi::keyboard_check_pressed(kSpace)) && left)) {
        self[mouse_xPrevious] = self[mouse_x];
        self[mouse_yPrevious] = self[mouse_y];
    } else if (truthy(bi::mouse_check_button(kMiddle)) || (space && left)) {
        global[view_xview][0] = global[view_xview][0] - (self[mouse_x] - self[mouse_xPrevious]);
        global[view_yview][0] = global[view_yview][0] - (self[mouse_y] - self[mouse_yPrevious]);
    }
}

// The room width of the view that the side panel leaves uncovered.
Value Uncovered() {
    const Value w = global[view_wview][0];
    return w - self[menuWidth] * w / bi::display_get_gui_width();
}

void Zoom(bool onMenu) {
    const Value ww = bi::window_get_width();
    const Value wh = bi::window_get_height();
    const Value low = -kViewMargin - self[borderSize];
    const Value right = self[mapWidth] + self[borderSize] + kViewMargin;
    const Value bottom = self[mapHeight] + self[borderSize] + kViewMargin;
    // A window without area has no view to fit: no zoom and no pointer warp.
    const bool sized = ww > 0 && wh > 0;
    if (truthy(bi::mouse_wheel_up()) && self[zoom] < 16 && !onMenu) {
        if (!sized) return;
        self[zoom] = self[zoom].get().int64() * 2;
        global[view_wview][0] = bi::floor(ww / self[zoom]);
        global[view_hview][0] = bi::floor(wh / self[zoom]);
        const Value u = Uncovered();
        const Value vh = global[view_hview][0];
        global[view_xview][0] = bi::max(low, bi::min(self[mouse_x] - u / 2, right - u));
        global[view_yview][0] = bi::max(low, bi::min(self[mouse_y] - vh / 2, bottom - vh));

        // The pointer goes to the same room point, kept over the map and
        // left of the panel.
        const Value vx = global[view_xview][0];
        const Value vy = global[view_yview][0];
        const Value vw = global[view_wview][0];
        const Value mx = self[mouse_x];
        const Value my = self[mouse_y];
        const Value b = self[borderSize];
        const Value a = (mx + b + kViewMargin) * (ww / vw);
        const Value bx = (-b - vx) * (ww / vw);
        const Value c = (ww - self[menuWidth] * ww / bi::display_get_gui_width()) / 2;
        const Value d = (mx - vx) * (ww / vw);
        const Value e = (self[mapWidth] + b - vx) * ww / vw;
        const Value px = bi::max(bi::min(bi::max(a, bx), c), bi::min(d, e));
        const Value a2 = (my + b + kViewMargin) * (wh / vh);
        const Value by = (-b - vy) * (wh / vh);
        const Value c2 = wh / 2;
        const Value d2 = (my - vy) * (wh / vh);
        const Value e2 = (self[mapHeight] + b - vy) * wh / vh;
        const Value py = bi::max(bi::min(bi::max(a2, by), c2), bi::min(d2, e2));
        bi::window_mouse_set(px, py);
    } else if (truthy(bi::mouse_wheel_down()) && self[zoom] > 1 && !onMenu) {
        if (!sized) return;
        self[zoom] = self[zoom].get().int64() >> 1;
        global[view_wview][0] = bi::floor(ww / self[zoom]);
        global[view_hview][0] = bi::floor(wh / self[zoom]);
        const Value u = Uncovered();
        const Value vh = global[view_hview][0];
        global[view_xview][0] = bi::max(low, bi::min(global[view_xview][0] - u / 4, right - u));
        global[view_yview][0] = bi::max(low, bi::min(global[view_yview][0] - vh / 4, bottom - vh));
    }
}

void TurnKeys() {
    const bool q = truthy(bi::keyboard_check_pressed(kKeyQ));
    if (!q && !truthy(bi::keyboard_check_pressed(kKeyE))) return;
    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return;
    Turn(cur, q);
    self[levelSaved] = 0;
}

bool IsDecoration(const Value& object) { return truthy(bi::object_is_ancestor(object, obj::obj_decoration)); }

// `place`: whether the selection may stay where it is. The walk finds each
// overlapping placed object in turn by deactivating the harmless ones; one
// search of the collision tree serves every answer (nothing it visits moves).
void OverlapCheck() {
    self[place] = 1;
    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return;
    const Value k = of(cur)[object_index];
    if (truthy(is_moving_object(k)) || k == obj::obj_movingPoint || k == obj::obj_triggerZone) return;
    const bool hidden = k == obj::obj_blockHide;
    const bool decoration = !hidden && IsDecoration(k);
    const Value ownLayer = decoration ? Value(of(cur)[layer]) : Value();
    auto conflicts = [&](const Value& i) {
        const Value o = of(i)[object_index];
        if (hidden) return o == obj::obj_blockHide;
        if (decoration) return IsDecoration(o) && of(i)[layer] == ownLayer;
        return !(truthy(is_moving_object(o)) || o == obj::obj_movingPoint || o == obj::obj_blockHide ||
                 o == obj::obj_triggerZone || IsDecoration(o));
    };
    bool clear = true;
    for (CInstance* c : with(cur)) {
        (void)c;
        kit::PlaceOverlaps overlaps(obj::obj_parentGame);
        for (Value i = overlaps.next(); truthy(bi::instance_exists(i)); i = overlaps.next()) {
            if (conflicts(i)) {
                clear = false;
                break;
            }
            overlaps.pass(i);
        }
        bi::instance_activate_all();
    }
    if (!clear) self[place] = 0;
}

// Keeps the view over the map, its border and the fixed margin.
void BoundView() {
    const Value low = -kViewMargin - self[borderSize];
    const Value w = global[view_wview][0];
    const Value xHigh = self[mapWidth] + self[borderSize] + kViewMargin +
                        self[menuWidth] * w / bi::display_get_gui_width() - w;
    if (global[view_xview][0] > xHigh) global[view_xview][0] = xHigh;
    if (global[view_xview][0] < low) global[view_xview][0] = low;
    const Value yHigh = self[mapHeight] + self[borderSize] + kViewMargin - global[view_hview][0];
    if (global[view_yview][0] > yHigh) global[view_yview][0] = yHigh;
    if (global[view_yview][0] < low) global[view_yview][0] = low;
}

}  // namespace

bool editor_world_pass() {
    if (!(chain_true(self[editorReady]) && chain_true(global[inEditor]) && self[inputLock] != 4 &&
          self[inputLock] != 5))
        return true;

    const Value panelX = bi::display_get_gui_width() - self[menuWidth];
    bool onMenu = bi::device_mouse_x_to_gui(0) >= panelX;
    if (InGui(panelX - 19, 35, panelX - 1, 101)) onMenu = true;
    const Value mx = self[mouse_x];
    const Value my = self[mouse_y];
    const Value b = self[borderSize];
    const bool onMap = mx >= -b && mx < self[mapWidth] + b && my >= -b && my < self[mapHeight] + b;

    if (!truthy(bi::keyboard_check(kSpace))) {
        if (truthy(bi::mouse_check_button_pressed(kLeft)) && !onMenu) {
            if (!LeftPress(onMap)) return false;
        } else if (truthy(bi::mouse_check_button(kLeft)) && !onMenu && truthy(bi::instance_exists(self[current]))) {
            LeftHold();
        } else if (truthy(bi::mouse_check_button_released(kLeft))) {
            self[stretching] = -1;
        }
    }

    RightDelete(onMenu, onMap);
    Pan();
    Zoom(onMenu);
    TurnKeys();
    OverlapCheck();
    BoundView();
    return true;
}

}  // namespace game
