// The rows of the editor panel that act on the whole level: "TEST LEVEL",
// the "OPTIONS" page's "START NEW LEVEL", "SAVE LEVEL" and "RETURN TO MENU",
// and the room-size rows of a new level.
#include <string>

#include "game/resources.h"
#include "game/scripts/camera/camera.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level_budget.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

constexpr int kSlots = 10;

// "\" read as "/", and runs of "/" as one.
std::string plain_path(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

// One file or folder name: no separator, no drive, not "." or "..".
bool bare_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

// "carts/<name>/levels/" of a cartridge folder "carts/<name>" (a trailing
// "/" allowed); "" when the folder is not one cartridge inside "carts".
std::string levels_folder(const Value& folder) {
    if (!folder.is_string()) return "";
    std::string f = plain_path(folder.text());
    while (!f.empty() && f.back() == '/') f.pop_back();
    if (f.rfind("carts/", 0) != 0 || !bare_name(f.substr(6))) return "";
    return f + "/levels/";
}

// The slot being edited when it is one of the assembler's ten; -1 else.
int slot_of(const Value& s) {
    if (!s.is_number()) return -1;
    const double v = s.real();
    if (v < 0 || v >= kSlots || v != static_cast<double>(static_cast<int>(v))) return -1;
    return static_cast<int>(v);
}

// The cartridge folder ("carts/<name>/") whose levels folder holds the
// level file; "" for a file elsewhere (in Temp).
std::string cart_folder_of(const Value& file) {
    if (!file.is_string()) return "";
    const std::string f = plain_path(file.text());
    const size_t levels = f.rfind("/levels/");
    if (levels == std::string::npos) return "";
    const std::string prefix = levels_folder(Value(f.substr(0, levels)));
    if (prefix.empty() || f.rfind(prefix, 0) != 0 || !bare_name(f.substr(prefix.size()))) return "";
    return f.substr(0, levels + 1);
}

// The level is written first; only a whole file takes the slot, so a save
// that fails leaves the slot's last saved file, path and state as they were.
// A file in place whose folder's sync failed is saved, and the popup says so;
// every popup names the cause the disk gave. What the editor holds in place
// of a slot's level that did not load goes over it only once the player
// answers YES to the question (`replacing`).
void save_level_row(bool replacing = false) {
    const DiskErrorWatch disk;
    const Value temp = editor_temp_file(".dlv");
    Value path = temp;
    int slot = -1;
    const Value notLoaded = self[slotNotLoaded];
    const bool cutOnReturn = editor_guard_cause() == SlotGuard::kCutOnReturn;
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        slot = slot_of(self[selectedLevel]);
        if (slot < 0) break;
        if (!replacing && notLoaded.is_number() && notLoaded == slot) {
            sdm(Value("SAVE LEVEL: level slot ") + bi::string(slot) +
                (cutOnReturn ? " came back cut short from its test play" : " did not load") + "; asking before " +
                bi::string(self[levels][slot]) + " is replaced");
            popup_create_ext(cutOnReturn ? "Replace Saved Level?#The tested level came back cut short#Save this "
                                           "level in its place?"
                                         : "Replace Saved Level?#The slot's level did not load whole#Save this level "
                                           "in its place?",
                             scr::popup_callback_save, 2, "YES", "NO");
            return;
        }
        const Value entry = self[levels][slot];
        path = editor_slot_save_path(entry, temp);
        if (!(entry.is_string() && path.is_string() && entry.text() == path.text()) &&
            !(entry.is_string() && entry.text().empty()))
            sdm(Value("Not a level file of the cartridge, saving to ") + path + " instead: " + bi::string(entry));
        break;
    }
    sdm(Value("Saving ") + path);
    if (!save_level_written(path)) {
        sdm(Value("SAVE LEVEL: ") + path + " not saved" + SaveCauseNote(disk.Cause()));
        create_popup(Value("Level Not Saved#The level file could not be written") + SaveCauseLines(disk.Cause()),
                     "Press any button");
        return;
    }
    editor_clear_guard();
    // A copy left in Temp by an earlier save is no longer the slot's.
    if (plain_path(path.text()) != plain_path(temp.text()) && truthy(bi::file_exists(temp))) bi::file_delete(temp);
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        if (slot < 0) break;
        self[levels][slot] = path;
        self[levelChanged][slot] = 1;
        break;
    }
    // What the level's own writing left unsynced, told apart from the picture's.
    const bool levelReported = disk.Reported();
    const int levelUnsynced = disk.UnsyncedCause();
    if (global[gameMode] == 1) {
        // The picture's popup names what failed in its own steps.
        const DiskErrorWatch picturing;
        const Value picture = editor_temp_file(".png");
        save_battle_screenshot(picture);
        bool pictured = truthy(bi::file_exists(picture));
        // A stage the cartridge holds gets its new picture there at once, as its level.
        const std::string folder = cart_folder_of(path);
        if (pictured && slot >= 0 && !folder.empty()) {
            const Value stage = Value(folder) + "images/stage" + bi::string(slot) + ".png";
            pictured = bi::file_copy(picture, stage) >= 0;
            if (!pictured) sdm(Value("The stage picture ") + stage + " could not be written");
        }
        if (!pictured) {
            // The level is in place: a folder sync it missed is told first.
            if (levelReported)
                create_popup(Value("Level Saved") + SaveCauseLines(levelUnsynced) + "#Keep a copy", "Press any button");
            create_popup(Value("Picture Not Saved#The stage picture could not be written") +
                             SaveCauseLines(picturing.Cause()),
                         "Press any button");
            sdm(path);
            return;
        }
    }
    if (disk.Reported())
        create_popup(Value("Level Saved") + SaveCauseLines(disk.UnsyncedCause()) + "#Keep a copy", "Press any button");
    sdm(path);
}

// A level started afresh is the player's own: SAVE LEVEL saves it as always.
void start_new_level() {
    new_level();
    editor_clear_guard();
}

}  // namespace

// (button) SAVE LEVEL's question answered (self: the popup): YES (0) saves
// the editor's level in place of the slot's, NO leaves the slot's file as it
// is, and so does an answer that comes once the editor is off that level.
ZDL_SCRIPT(popup_callback_save) {
    for (CInstance* e : with(obj::obj_editor)) {
        (void)e;
        const int slot = slot_of(object_var(obj::obj_cartAssembler, selectedLevel));
        const Value notLoaded = self[slotNotLoaded];
        const bool onIt = truthy(global[inEditor]) && slot >= 0 && notLoaded.is_number() && notLoaded == slot;
        if (onIt && args[0] == 0) {
            save_level_row(true);
            continue;
        }
        for (CInstance* a : with(obj::obj_cartAssembler)) {
            (void)a;
            if (slot >= 0) sdm(Value("SAVE LEVEL: ") + bi::string(self[levels][slot]) + " is left as it is");
        }
    }
    return 0;
}

void editor_return_to_assembler() {
    global[inEditor] = 0;
    new_level();
    global[view_xview][0] = 0;
    global[view_yview][0] = 0;
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        self[assemblerActive] = 1;
        bi::event_user(0);
    }
    reset_view_size();
}

namespace {

// "Temp\" + stem + the assembler's selected slot + extension.
Value slot_file(const char* stem, const char* extension) {
    return Value("Temp\\") + stem + bi::string(object_var(obj::obj_cartAssembler, kit::var::selectedLevel)) + extension;
}

}  // namespace

Value editor_temp_file(const char* extension) { return slot_file("Level", extension); }

void editor_guard_slot(const Value& slot, SlotGuard cause) {
    self[slotNotLoaded] = slot;
    self[slotNotLoadedCause] = static_cast<double>(cause);
}

void editor_clear_guard() { editor_guard_slot(-1, SlotGuard::kNone); }

SlotGuard editor_guard_cause() {
    const Value notLoaded = self[slotNotLoaded], cause = self[slotNotLoadedCause];
    if (!notLoaded.is_number() || notLoaded < 0 || !cause.is_number()) return SlotGuard::kNone;
    for (const SlotGuard g : {SlotGuard::kCutAtOpening, SlotGuard::kLeftOutAtOpening, SlotGuard::kCutOnReturn,
                              SlotGuard::kEmptied})
        if (cause == static_cast<double>(g)) return g;
    return SlotGuard::kNone;
}

void editor_guard_whole_return() {
    const SlotGuard cause = editor_guard_cause();
    if (cause == SlotGuard::kNone || cause == SlotGuard::kEmptied) editor_clear_guard();
}

Value editor_test_play_file() { return slot_file("TestLevel", ".dlv"); }

Value editor_slot_save_path(const Value& entry, const Value& temp) {
    if (!entry.is_string()) return temp;
    const std::string e = plain_path(entry.text());
    if (temp.is_string() && e == plain_path(temp.text())) return entry;
    const Value folders[2] = {Value("carts/") + bi::string(self[cartID]), global[activeCartPath]};
    for (const Value& folder : folders) {
        const std::string prefix = levels_folder(folder);
        if (prefix.empty() || e.rfind(prefix, 0) != 0) continue;
        if (bare_name(e.substr(prefix.size()))) return entry;
    }
    return temp;
}

// A level past the budget would be refused by the test play and again on
// the way back: it is not tested, and the editor keeps it.
void editor_test_level() {
    const LevelObjectCount counted = level_budget_count_room();
    if (!counted.within()) {
        sdm(Value("TEST LEVEL: refused: its ") + Value(level_budget_text(counted)) + "; the level stays in the editor");
        create_popup(level_budget_popup(counted, "Level Not Tested").c_str(), "Press any button");
        return;
    }
    global[inEditor] = 0;
    if (truthy(bi::instance_exists(self[current]))) clear_current(-4);
    self[current] = -4;
    self[currentCustom] = -1;
    for (CInstance* s : with(obj::obj_setup)) {
        (void)s;
        for (int i = 0; i < 4; ++i) self[playerReady][i] = 1;
    }
    // A file of the test's own: what a slot names keeps its saved content.
    const Value file = editor_test_play_file();
    if (truthy(bi::file_exists(file))) bi::file_delete(file);
    save_level(file);
    // The level goes only once its file is there to bring it back, and a
    // copy of it in memory in case the file is gone or changed by then.
    if (!truthy(bi::file_exists(file))) {
        sdm(Value("TEST LEVEL: ") + file + " was not written; the level stays in the editor");
        global[inEditor] = 1;
        return;
    }
    const Value copy = level_file_copy(file);
    if (!copy.is_string()) {
        sdm(Value("TEST LEVEL: ") + file + " does not read back; the level stays in the editor");
        global[inEditor] = 1;
        return;
    }
    self[testPlayCopy] = copy;
    self[testPlayFileDigest] = bi::sha1_file(file);
    bi::instance_destroy(obj::obj_parentGame);
    queue_editor_load(file, false);
}

void editor_file_rows(const Value& panelX) {
    const Value w = bi::display_get_gui_width();
    if (in_gui(panelX + 10, 23, w - 10, 42)) {
        // "START NEW LEVEL": an adventure level asks for its size first.
        if (global[gameMode] == 0)
            self[layer] = 1;
        else if (global[gameMode] == 1)
            start_new_level();
    } else if (editor_level_testable() && in_gui(panelX + 10, 47, w - 10, 66)) {
        save_level_row();
    } else if (in_gui(panelX + 10, 71, w - 10, 90)) {
        editor_return_to_assembler();
    }
}

void editor_size_rows(const Value& panelX) {
    const Value w = bi::display_get_gui_width(), h = bi::display_get_gui_height();
    static const struct {
        double top, bottom, side;
    } kSizes[3] = {{23, 42, 2048}, {47, 66, 4096}, {71, 90, 8192}};
    for (const auto& size : kSizes) {
        if (!in_gui(panelX + 10, size.top, w - 10, size.bottom)) continue;
        start_new_level();
        self[mapWidth] = size.side;
        self[mapHeight] = size.side;
        global[room_width] = self[mapWidth];
        global[room_height] = self[mapHeight];
        return;
    }
    if (in_gui(panelX, h - 11, panelX + 45, h)) self[layer] = 0;
}

}  // namespace game
