// The editor's test play and selection: reset_level tears a played level
// down and reads the test play's file back; clear_current and
// is_moving_object serve the selection.
#include "game/resources.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {
constexpr const char* kMissingTemp = "Can't find temp level file";

// The slot whose level the editor was on, for the console lines.
Value SlotNamed(const Value& slot) { return Value("level slot ") + bi::string(slot); }

bool exists(const Value& inst) { return truthy(bi::instance_exists(inst)); }

// Run as obj_editor. Cell [r, c] of movingPoints; noone outside the table
// (a stale row number).
Value RouteCell(const Value& r, double c) {
    const Value table = self[movingPoints];
    if (!r.is_number() || r < 0 || r >= bi::array_height_2d(table) || Value(c) >= bi::array_length_2d(table, r))
        return -4;
    return table.at(r, c);
}

// Run as obj_editor. The waypoints of row r back to full opacity, as far as
// the row holds them.
void ShowRoute(const Value& r) {
    const Value count = RouteCell(r, 1);
    if (!count.is_number()) return;
    for (double i = 2; Value(i) < count + 2; i += 1) {
        const Value p = RouteCell(r, i);
        if (p == -4) break;
        if (exists(p)) of(p)[image_alpha] = 1;
    }
}
}  // namespace

void queue_editor_load(const Value& file, bool forEditing) {
    self[levelLoadKind] = forEditing ? 2 : 1;
    self[levelLoadFile] = file;
    self[levelLoadStep] = static_cast<double>(kit::step_number());
    bi::draw_enable_drawevent(false);
}

// A test play's level comes back from its file or, when the file is gone or
// does not load, from the copy kept since TEST LEVEL; failing both, the
// editor holds an empty level. What comes back without all of it (records
// left out, or cut short by the memory ceiling) is only a part, and so is an
// editor that was on only a part of the slot's level: SAVE LEVEL asks before
// either goes over the slot's file.
void run_queued_editor_load() {
    const Value kind = self[levelLoadKind];
    if (!truthy(kind) || self[levelLoadStep] == static_cast<double>(kit::step_number())) return;
    drop_queued_editor_load();
    const Value file = self[levelLoadFile];
    if (kind == 1) {
        load_level(file, 0);
        prepare_level();
        return;
    }
    const Value copy = self[testPlayCopy];
    self[testPlayCopy] = 0;
    const Value slot = object_var(obj::obj_cartAssembler, selectedLevel);
    const double fromFile = load_level_untold(file);
    double r = fromFile;
    if (fromFile == 0) bi::show_debug_message(kMissingTemp);
    if (fromFile != 1 && copy.is_string()) {
        sdm(Value("TEST LEVEL: ") + file + (fromFile == 0 ? " is gone" : " did not load back") +
            "; the level comes back from the copy kept since TEST LEVEL, and the file of " + SlotNamed(slot) +
            " is left as it is");
        r = load_level_untold(file, copy);
        if (r == 1)
            create_popup(fromFile == 0 ? "Can't find temp level file#The editor holds the level as tested"
                                       : "Can't read temp level file#The editor holds the level as tested",
                         "Press any button");
    }
    if (r == 1) {
        const bool cut = kit::ceiling_refused();
        if (!cut && !level_load_left_out()) {
            editor_guard_whole_return();
            return;
        }
        sdm(Value("TEST LEVEL: ") + file + " came back " +
            (cut ? "cut short by the memory ceiling" : "with records left out") + "; the file of " +
            SlotNamed(slot) + " is left as it is");
        const SlotGuard was = editor_guard_cause();
        if (was == SlotGuard::kNone || was == SlotGuard::kEmptied) editor_guard_slot(slot, SlotGuard::kCutOnReturn);
        return;
    }
    sdm(Value("TEST LEVEL: ") + file + " did not load back, nor did its copy; the editor holds an empty level, " +
        "and the file of " + SlotNamed(slot) + " is left as it is");
    create_popup("Level Not Loaded#The tested level did not come back#The slot's file is left as it is",
                 "Press any button");
    new_level();
    editor_guard_slot(slot, SlotGuard::kEmptied);
}

bool editor_load_queued() { return truthy(self[levelLoadKind]); }

void drop_queued_editor_load() {
    if (!truthy(self[levelLoadKind])) return;
    self[levelLoadKind] = 0;
    bi::draw_enable_drawevent(true);
}

// Self: the editor. The played level is torn down and the tested one read
// back once it is gone.
ZDL_SCRIPT(reset_level) {
    bi::instance_activate_all();
    bi::instance_destroy(obj::obj_game);
    bi::instance_destroy(obj::obj_camera);
    bi::instance_destroy(obj::obj_parentGame);
    bi::instance_destroy(obj::obj_parentBox);
    bi::instance_destroy(obj::obj_parentEffect);
    queue_editor_load(editor_test_play_file(), true);
    return 0;
}

// (next): the editor's selection leaves `current` for `next` (-4 when a new
// object is being made): the object and, for moving blocks and their
// waypoints, the whole route become opaque and the block stops and, unless
// it is the next selection, goes back to its start.
ZDL_SCRIPT(clear_current) {
    const Value next = args[0];
    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return 0;
    for (CInstance* c : with(cur)) {
        (void)c;
        self[image_alpha] = 1;
        self[placeable] = 1;
        set_depth(1);
    }
    const Value object = of(cur)[object_index];
    if (object == obj::obj_movingPoint) {
        const Value r = of(cur)[num];
        const Value block = RouteCell(r, 0);
        if (exists(block)) {
            of(block)[image_alpha] = 1;
            of(block)[active] = 0;
            if (block != next) {
                of(block)[x] = of(block)[initialX];
                of(block)[y] = of(block)[initialY];
            }
        }
        ShowRoute(r);
    } else if (truthy(is_moving_object(object))) {
        ShowRoute(of(cur)[num]);
        of(cur)[active] = 0;
        of(cur)[x] = of(cur)[initialX];
        of(cur)[y] = of(cur)[initialY];
    }
    return 0;
}

// (object): its part number 1 to 6 in the moving-block row of the editor's
// catalogue, 0 for anything else.
ZDL_SCRIPT(is_moving_object) {
    for (int i = 1; i < 7; ++i)
        if (args[0] == of(obj::obj_editor)[blockObjects](2, i)) return i;
    return 0;
}

// Named scripts of the editor's file panel that do nothing.
ZDL_SCRIPT(popup_callback_delete) { return 0; }
ZDL_SCRIPT(popup_callback_load) { return 0; }
ZDL_SCRIPT(editor_file_step) { return 0; }
ZDL_SCRIPT(editor_file_gui) { return 0; }

}  // namespace game
