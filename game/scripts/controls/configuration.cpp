// Reading obj_controlSetup from other code, the controls file's player
// sections, controller assignment and the options-page control items.
#include "game/scripts/controls/controls.h"

#include "game/resources.h"
#include "game/scripts/store/file_limits.h"

namespace game {
namespace ctl {

// The order is that of the with loop, which is left at its first instance. Callers must handle
// null, as ReadOf does by returning undefined.
CInstance* FirstOf(int object) {
    CInstance* found = nullptr;
    for (CInstance* i : with(object)) {
        found = i;
        break;
    }
    return found;
}

Value ReadOf(int object, kit::OwnVar v) {
    CInstance* i = FirstOf(object);
    return i != nullptr ? kit::Inst(i)[v].get() : Value();
}

Value ReadOf(int object, kit::OwnVar v, const Value& index) {
    CInstance* i = FirstOf(object);
    return i != nullptr ? kit::Inst(i)[v][index].get() : Value();
}

Value ReadOf(int object, kit::OwnVar v, const Value& row, const Value& column) {
    CInstance* i = FirstOf(object);
    return i != nullptr ? kit::Inst(i)[v](row, column).get() : Value();
}

// Depth and parentButton are not set here; callers that need them loop over the returned id.
Value MakeButton(const Value& x, const Value& y, const Value& w, const Value& h, const Value& text,
                 const Value& buttonId) {
    const Value made = bi::instance_create(x, y, obj::obj_controlButton);
    for ([[maybe_unused]] CInstance* n : with(made)) {
        self[width] = w;
        self[height] = h;
        // The parameter text hides the field of the same name, so the field is written with its
        // full name.
        self[kit::var::text] = text;
        self[buttonID] = buttonId;
    }
    return made;
}

bool ButtonExists(const Value& buttonId) {
    for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton))
        if (self[buttonID] == buttonId) return true;
    return false;
}

// Makes sections "Player 0" to "Player 3", each with a "Key n" and a "Button n" row per action.
void WritePlayerSections() {
    for (int p = 0; p < kPlayers; ++p) {
        const Value section = Value("Player ") + bi::string(p);
        bi::ini_write_real(section, "controltype", self[playerControlType][p]);
        bi::ini_write_real(section, "gamepad", self[playerGP][p]);
        bi::ini_write_real(section, "joypad", self[playerJP][p]);
        // Both keyboard and joypad bindings are written whatever the player's control type, so
        // changing type doesn't lose the other set.
        for (int a = 0; Value(a) < self[totalControls]; ++a) {
            bi::ini_write_real(section, Value("Key ") + bi::string(a), self[kkey](p, a));
            bi::ini_write_real(section, Value("Button ") + bi::string(a), self[jkey](p, a));
        }
    }
}

}  // namespace ctl

// The loop makes the setup self, as WritePlayerSections needs. Without a setup instance the file
// isn't opened at all.
ZDL_SCRIPT(save_controls) {
    for ([[maybe_unused]] CInstance* i : with(obj::obj_controlSetup)) {
        IniOpenWithin("controls.ini", kControlsFileMaxBytes);
        ctl::WritePlayerSections();
        bi::ini_close();
    }
    return 0;
}

namespace {

// The saved name of pad `pad` of a type's set; undefined (matching no
// current name) for a pad number the table has no entry for.
Value SavedName(const kit::OwnVar names, const Value& pad) {
    const Value table = self[names];
    // Pad numbers outside the table are turned away before indexing; the undefined result fails
    // the is_string test in cs_shift_controllers.
    if (!table.is_array() || pad < Value(0) || pad >= bi::array_length_1d(table)) return Value();
    return table[pad];
}

Value CurrentName(int type, const Value& pad) {
    return type == ctl::kTypeXInput ? bi::gamepad_get_description(pad) : joy_name(pad);
}

}  // namespace

// Gives args[1], a pad, to player args[0], then moves later players of the same type off that pad.
// Each one displaced looks for a higher pad with a matching name, and loses the controller if
// there is none. Any other type returns with nothing changed.
ZDL_SCRIPT(cs_shift_controllers) {
    const Value player = args[0];
    const Value pad = args[1];
    int type;
    if (args[2] == Value(ctl::kTypeXInput)) type = ctl::kTypeXInput;
    else if (args[2] == Value(ctl::kTypeDirectInput)) type = ctl::kTypeDirectInput;
    else return 0;
    const kit::OwnVar padOf = type == ctl::kTypeXInput ? playerGP : playerJP;
    const kit::OwnVar names = type == ctl::kTypeXInput ? GPname : JPname;
    const kit::OwnVar count = type == ctl::kTypeXInput ? realGP : realJP;

    self[padOf][player] = pad;
    // Only higher-numbered players are displaced, so lower ones keep their pads, and each
    // recursive call has fewer players left to visit.
    for (Value i = player + 1; i < Value(ctl::kPlayers); i += 1) {
        if (!(self[playerControlType][i] == Value(type) && self[padOf][i] == self[padOf][player])) continue;
        // If player 1 also holds pad 0 and pad 1 now bears the name saved for pad 0, the call
        // becomes (1, 1, type), which in turn pushes on anyone after player 1 who holds pad 1.
        for (Value j = pad + 1; j < self[count]; j += 1) {
            // Read again on each pass, because the recursive call changes player i's pad.
            const Value saved = SavedName(names, self[padOf][i]);
            const Value now = CurrentName(type, j);
            if (saved.is_string() && now.is_string() && saved == now) cs_shift_controllers(i, j, type);
        }
        // Still the same pad means no match was found: the player drops to type 0 and pad 0, and
        // the walk ends here.
        if (self[padOf][i] == self[padOf][player]) {
            self[playerControlType][i] = 0;
            self[padOf][i] = 0;
            return 0;
        }
    }
    return 0;
}

// Sets the page of two groups of options-page items by the selected player's type and the
// connected pads. Items with other sID values keep their page.
ZDL_SCRIPT(set_control_setup_buttons) {
    for ([[maybe_unused]] CInstance* setup : with(obj::obj_controlSetup)) {
        // Read before the inner loop, where self becomes the menu item and the setup is reached
        // through other.
        const Value t = self[playerControlType][self[playerSelected]];
        for ([[maybe_unused]] CInstance* m : with(obj::obj_modMenuSection)) {
            const Value s = self[sID];
            if (s >= Value(954) && s <= Value(956)) {
                if (t == Value(1) || t == Value(2)) {
                    // Item 956 needs only type 1 or 2; 954 and 955 also need a connected pad of
                    // that type.
                    if (s == Value(956)) self[page] = 4;
                    else if (t == Value(1) && other[realGP] > Value(0)) self[page] = 4;
                    else if (t == Value(2) && other[realJP] > Value(0)) self[page] = 4;
                    else self[page] = -2;
                } else {
                    self[page] = -2;
                }
            } else if (s >= Value(999)) {
                // What remains for page 4 is type 3, or type 2 with at least one joypad connected.
                if (t == Value(0)) self[page] = -2;
                else if (t == Value(1)) self[page] = -2;
                else if (t == Value(2) && other[realJP] < Value(1)) self[page] = -2;
                else self[page] = 4;
            }
        }
    }
    return 0;
}

}  // namespace game
