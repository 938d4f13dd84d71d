// obj_editor, the level editor: its panel surfaces and empty level, the Step
// (preamble, world pass, panel pass, custom-variant dialog), the panel pass
// again and the surfaces freed at room end, and the draw events over the world and on the GUI.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Whether `r` is a row of `movingPoints` (levels from files can name rows
// that are not there).
bool MovingRowExists(const Value& r) {
    const Value rows = self[movingPoints];
    if (!truthy(bi::is_array(rows)) || !r.is_number()) return false;
    return r >= 0 && r < bi::array_height_2d(rows);
}

void SetAlpha(const Value& inst, const Value& alpha) {
    if (truthy(bi::instance_exists(inst))) of(inst)[image_alpha] = alpha;
}

// The waypoints of moving group r take alpha a (and the block itself when
// `withBlock`).
void BlinkGroup(const Value& r, const Value& a, bool withBlock) {
    if (!MovingRowExists(r)) return;
    const Value length = bi::array_length_2d(self[movingPoints], r);
    if (withBlock && length > 0) SetAlpha(self[movingPoints](r, 0), a);
    if (!(length > 1)) return;
    const Value last = self[movingPoints](r, 1) + 2;
    for (int i = 2; Value(i) < last && Value(i) < length; ++i) SetAlpha(self[movingPoints](r, i), a);
}

}  // namespace

void editor_create() {
    global[gameMode] = 0;
    self[borderSize] = 96;
    self[menuWidth] = 160;
    self[menuSurf] = bi::surface_create(self[menuWidth] - 30, bi::display_get_gui_height() - 43);
    self[menuSurf2] = bi::surface_create(self[menuWidth] - 30, 165);
    self[menuColor] = bi::make_colour_rgb(32, 32, 32);
    self[enemyPalSurf] = bi::surface_create(2, 2);
    new_level();
    self[editorReady] = 0;
    editor_clear_guard();
    self[testPlayCopy] = 0;
    self[testPlayFileDigest] = "";
    self[popupAnswering] = 0;
    global[view_xview][0] = 0;
    global[view_yview][0] = 0;
    initialize_editor();
}

void editor_release_surfaces() {
    for (const kit::OwnVar surface : {menuSurf, menuSurf2, enemyPalSurf}) release_surface(self[surface]);
}

void editor_destroy() {
    drop_queued_editor_load();
    global[inEditor] = 0;
    editor_release_surfaces();
}

bool editor_step_preamble() {
    if (!truthy(bi::surface_exists(global[terrainPal]))) set_terrain_color();
    if (truthy(global[pause])) return false;
    global[frameCount] += 1;
    if (!truthy(global[inEditor])) return true;
    if (self[scrollAmount] > 1) self[scrollAmount] -= 1;

    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return true;
    of(cur)[placeable] = truthy(self[place]) ? 1 : 0;

    // The selection pulses between alpha 0.4 and 1.
    if (self[blink] == 1) {
        of(cur)[image_alpha] += 0.02;
        if (of(cur)[image_alpha] > 1) {
            of(cur)[image_alpha] = 1;
            self[blink] = 0;
        }
    } else {
        of(cur)[image_alpha] -= 0.02;
        if (of(cur)[image_alpha] < 0.4) {
            of(cur)[image_alpha] = 0.4;
            self[blink] = 1;
        }
    }

    // The rest of a moving group pulses with its selected member.
    const Value a = of(cur)[image_alpha];
    const Value r = of(cur)[num];
    const Value object = of(cur)[object_index];
    if (object == obj::obj_movingPoint)
        BlinkGroup(r, a, true);
    else if (truthy(is_moving_object(object)))
        BlinkGroup(r, a, false);
    return true;
}

ZDL_EVENT(obj_editor, Create, 0) { editor_create(); }

ZDL_EVENT(obj_editor, Destroy, 0) { editor_destroy(); }

ZDL_EVENT(obj_editor, Step, 0) {
    run_queued_editor_load();
    if (!editor_step_preamble()) return;
    // A read queued in this step (a test play that ended before this Step):
    // the level is torn down, so no pass acts on it until the read.
    if (editor_load_queued()) return;
    // A popup takes the mouse and the keys alone: while one is up, and until
    // the button that answered it is let go, no pass reads them.
    if (truthy(bi::instance_exists(obj::obj_popup)) || truthy(bi::instance_exists(obj::obj_menuPopup))) {
        self[popupAnswering] = 1;
        return;
    }
    if (truthy(self[popupAnswering])) {
        if (truthy(bi::mouse_check_button(1))) return;
        self[popupAnswering] = 0;
    }
    if (!editor_world_pass()) return;
    editor_panel_pass();
    editor_dialog_pass();
}

// The panel pass once more, then the panel surfaces go with the room (its end
// removes the editor without its Destroy event).
ZDL_EVENT(obj_editor, Other, 5) {
    drop_queued_editor_load();
    editor_panel_pass();
    editor_release_surfaces();
}

ZDL_EVENT(obj_editor, Draw, 72) { editor_draw_begin(); }

ZDL_EVENT(obj_editor, Draw, 73) { editor_draw_end(); }

ZDL_EVENT(obj_editor, Draw, 64) { editor_draw_gui(); }

}  // namespace game
