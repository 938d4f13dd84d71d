// The editor's test play and selection: reset_level tears a played level
// down and reads the test play's file back; clear_current and
// is_moving_object serve the selection.
#include <cerrno>

#include "game/resources.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/data/load_save.h"

namespace game {

namespace {
constexpr const char* kMissingTemp = "Can't find temp level file";

// The slot whose level the editor was on, for the console lines.
Value SlotNamed(const Value& slot) { return Value("level slot ") + bi::string(slot); }

bool exists(const Value& inst) { return truthy(bi::instance_exists(inst)); }

// What the test play's file holds at its way back, against the copy kept
// since TEST LEVEL (with no copy kept, only whether it opens).
enum class TestFileState { kSame, kGone, kUnopenable, kUnreadable, kChanged };
struct TestFile {
    TestFileState state;
    int error;  // why it does not open

    // Its console words, after the file's name.
    Value Console() const {
        switch (state) {
        case TestFileState::kSame: return "";
        case TestFileState::kGone: return " is gone";
        case TestFileState::kUnopenable: return Value(" is there but cannot be opened") + SaveCauseNote(error);
        case TestFileState::kUnreadable: return " does not read";
        case TestFileState::kChanged: return " holds another level than the one tested";
        }
        return "";
    }
    // The popup's first lines.
    Value Popup() const {
        switch (state) {
        case TestFileState::kSame: return "";
        case TestFileState::kGone: return kMissingTemp;
        case TestFileState::kUnopenable: return Value("Can't open temp level file#") + OpenCause();
        case TestFileState::kUnreadable: return "Can't read temp level file";
        case TestFileState::kChanged: return "Temp level file changed";
        }
        return "";
    }
    Value OpenCause() const {
        switch (error) {
        case EISDIR: return "A folder is in its place";
        case EINVAL: return "It is not a plain file";
        case EACCES:
        case EPERM: return "The game may not read it";
        default: return SaveCauseLine(error);
        }
    }
};

// Bytes that are still those TEST LEVEL wrote (`digest`) hold the copy; other
// bytes are decoded to be compared with it.
TestFile FindTestFile(const Value& file, const Value& copy, const Value& digest) {
    const int error = LoadSave_SaveFileOpenError(bi::string(file).text().c_str());
    if (error == ENOENT || error == ENOTDIR) return {TestFileState::kGone, 0};
    if (error != 0) return {TestFileState::kUnopenable, error};
    if (!copy.is_string()) return {TestFileState::kChanged, 0};
    if (digest.is_string() && digest != "" && bi::sha1_file(file) == digest)
        return {TestFileState::kSame, 0};
    const Value text = level_file_copy(file);
    if (!text.is_string()) return {TestFileState::kUnreadable, 0};
    return {text == copy ? TestFileState::kSame : TestFileState::kChanged, 0};
}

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

// A test play's level comes back from the copy kept since TEST LEVEL,
// whatever its file holds by then: the file is only read to tell the player
// when it is gone, cannot be opened or read, or holds another level (a
// second game on the same save area writes the same file). With no copy the
// file is loaded. Failing that, the editor holds an empty level. What comes
// back without all of it (records left out, or cut short by the memory
// ceiling) is only a part, and so is an editor that was on only a part of the
// slot's level: SAVE LEVEL asks before either goes over the slot's file.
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
    const Value digest = self[testPlayFileDigest];
    self[testPlayCopy] = 0;
    self[testPlayFileDigest] = "";
    const Value slot = object_var(obj::obj_cartAssembler, selectedLevel);
    const TestFile found = FindTestFile(file, copy, digest);
    if (found.state == TestFileState::kGone) bi::show_debug_message(kMissingTemp);
    double r = 0;
    if (!copy.is_string()) {
        r = load_level_untold(file);
    } else {
        if (found.state != TestFileState::kSame)
            sdm(Value("TEST LEVEL: ") + file + found.Console() +
                "; the level comes back from the copy kept since TEST LEVEL, and the file of " + SlotNamed(slot) +
                " is left as it is");
        r = load_level_untold(file, copy);
        if (r == 1 && found.state != TestFileState::kSame)
            create_popup(found.Popup() + "#The editor holds the level as tested", "Press any button");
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
    const Value why = !copy.is_string() ? Value(", and no copy of it was kept")
                      : found.state == TestFileState::kSame
                          ? Value(", nor did the copy kept since TEST LEVEL")
                          : Value(": the copy kept since TEST LEVEL did not load, and the file") + found.Console();
    sdm(Value("TEST LEVEL: ") + file + " did not load back" + why + "; the editor holds an empty level, " +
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
