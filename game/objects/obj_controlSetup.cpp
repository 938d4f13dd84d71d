// obj_controlSetup: the one persistent holder of every player's control
// configuration. Create loads "controls.ini" and the devices, the begin step
// samples the devices into the controls table, and user event 0 with the
// Draw event is the control setup screen.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/store/file_limits.h"

namespace game {

namespace {

using ctl::kPlayers;

// The position in this list is the action number used throughout: in kDefaultKeys, in the "Key n"
// and "Button n" entries of the file, and in the columns of the controls table.
constexpr const char* kActionNames[26] = {
    "Up",       "Down",      "Left",      "Right",      "Jump",      "Attack",     "Special",
    "Crit",     "Walk",      "Grab",      "Defend",     "Accept",    "Decline",    "Start",
    "Atk Up",   "Atk Down",  "Atk Left",  "Atk Right",  "Crit Up",   "Crit Down",  "Crit Left",
    "Crit Right", "Spc Up",  "Spc Down",  "Spc Left",   "Spc Right"};
// One key code per action, in the order of kActionNames. A 0 leaves the action without a key.
constexpr int kDefaultKeys[26] = {87, 83, 65, 68, 32, 74, 75, 72, 16, 186, 76, 69, 81,
                                  27, 0,  0,  0,  0,  38, 40, 37, 39, 0,  0,   0,  0};
constexpr const char* kControlTypes[4] = {"None", "Gamepad (xInput)", "Gamepad (DirectInput)", "Keyboard"};

// A stored device total used to size the name lists: a total outside
// 0..kMaxStoredTotal (a hand-edited file, or -1 from a run without the
// joystick library) is ignored.
constexpr int kMaxStoredTotal = 64;
// Examples: 3.7 becomes 3, 64 stays 64, while 65 and -1 both become 0. The result can therefore be
// used directly as an array index in Create.
Value StoredTotal(const Value& v) {
    if (!v.is_number() || v < Value(0) || v > Value(kMaxStoredTotal)) return 0;
    return bi::floor(v);
}

// The stored name of a device number; undefined (matching no name) for a
// number outside the name list.
Value StoredName(kit::OwnVar names, const Value& k) {
    // The range is tested before the read: with five names, number 5 gives undefined instead of
    // reading past the end. SameName then rejects it because it is not a string.
    const Value table = self[names];
    if (!table.is_array() || !k.is_number() || k < Value(0) || k >= bi::array_length_1d(table)) return Value();
    return table[k];
}

// Both sides must be strings, so an undefined stored name or a numeric library result never counts
// as a match.
bool SameName(const Value& stored, const Value& now) { return stored.is_string() && now.is_string() && stored == now; }

// A name as the census stores it: the text, or the empty text when the
// library gave none (the number -1 when it is missing).
Value NameText(const Value& v) { return v.is_string() ? v : Value(""); }

// Connected pads can leave gaps between slots, so every slot is asked: pads in slots 0 and 2 give
// 2.
int ConnectedGamepads() {
    int n = 0;
    for (int s = 0; Value(s) < bi::gamepad_get_device_count(); ++s)
        if (truthy(bi::gamepad_is_connected(s))) ++n;
    return n;
}

}  // namespace

// The order of the sections matters. The names saved by the last run are read first, compared with
// the devices present now, and only then overwritten by the new census. Player 0 gets a fallback
// device after that check, because the check may have taken the old one away.
ZDL_EVENT(obj_controlSetup, Create, 0) {
    // 1. Fixed state.
    global[inputsActive] = 1;
    self[menuWidth] = 860;
    self[menuHeight] = 360;
    self[showEditButton] = 0;
    self[editX] = 0;
    self[editY] = 324;
    self[totalControls] = 26;
    for (int a = 0; a < 26; ++a) {
        self[ctrltxt][a] = kActionNames[a];
        self[defaultkey][a] = kDefaultKeys[a];
    }
    // The joystick library is started and polled here, before the sections below ask it for
    // counts, names and axes.
    joy_init();
    joy_find();
    joy_update();
    global[controls] = 0;
    for (int t = 0; t < 4; ++t) self[controlType][t] = kControlTypes[t];

    // 2. First pass over the file.
    IniOpenWithin("controls.ini", kControlsFileMaxBytes);
    // Counting down makes the first write land on the highest index, so the arrays reach their
    // full length at once.
    for (int p = kPlayers - 1; p >= 0; --p) {
        const Value section = Value("Player ") + bi::string(p);
        self[playerControlType][p] = bi::ini_read_real(section, "controltype", 0);
        self[playerGP][p] = bi::ini_read_real(section, "gamepad", 0);
        self[playerJP][p] = bi::ini_read_real(section, "joypad", 0);
        bool anyKey = false;
        for (int a = 25; a >= 0; --a) {
            global[controls](p, a) = 0;
            // The table has two halves per player: column a is "pressed in this step" and column a
            // + 26 is "held". Jump, action 4, uses columns 4 and 30.
            global[controls](p, a + 26) = 0;
            self[kkey](p, a) = bi::ini_read_real(section, Value("Key ") + bi::string(a), -1);
            self[jkey](p, a) = bi::ini_read_real(section, Value("Button ") + bi::string(a), -1);
            // -1 is the value read for a missing entry, so a stored 0 still counts as a saved
            // choice.
            if (self[kkey](p, a) != Value(-1)) anyKey = true;
        }
        // The defaults are all or nothing: they replace the row only when not one key was stored.
        // A player with a single stored key keeps -1 for the others.
        if (!anyKey)
            for (int a = 0; a < 26; ++a) self[kkey](p, a) = self[defaultkey][a];
        // Holds the joypad reading of the previous step, from which the begin step works out new
        // presses.
        for (int a = 0; a < 26; ++a) self[inputPressed](p, a) = 0;
    }
    // The stored totals are needed before the names, as they size the lists and bound the loop
    // below.
    self[realGP] = StoredTotal(bi::ini_read_real("General", "Total Gamepads", 0));
    self[realJP] = StoredTotal(bi::ini_read_real("General", "Total Joypads", 0));
    // A write at the stored total makes each list an array reaching that index. The loop then
    // fills the entries below it.
    self[GPname][self[realGP]] = "";
    self[JPname][self[realJP]] = "";
    // At least four slots are read, and gamepad names only for slots 0 to 3. With a stored total
    // of six joypads, k runs from 5 down to 0 and the gamepad names start at 3.
    for (Value k = bi::max(4, self[realJP]) - 1; k >= Value(0); k -= 1) {
        if (k < Value(4))
            self[GPname][k] = bi::ini_read_string("Controller Names", Value("Gamepad ") + bi::string(k), "");
        self[JPname][k] = bi::ini_read_string("Controller Names", Value("Joypad ") + bi::string(k), "");
    }
    bi::ini_close();

    // 3. Device discovery.
    self[realJP] = joy_count();
    // From here on both totals are live counts, no longer the stored ones, and they bound the
    // searches in section 4.
    self[realGP] = ConnectedGamepads();

    // 4. Device check: a pad whose number changed is found again by name.
    for (int p = 0; p < kPlayers; ++p) {
        if (self[playerControlType][p] == Value(ctl::kTypeXInput)) {
            const Value pad = self[playerGP][p];
            // The saved number is kept while the device now at that number reports the name stored
            // for it. Otherwise the stored name is looked up among the present devices.
            if (!SameName(StoredName(GPname, pad), bi::gamepad_get_description(pad))) {
                bool found = false;
                for (Value k = 0; k < self[realGP]; k += 1)
                    if (SameName(StoredName(GPname, pad), bi::gamepad_get_description(k))) {
                        // The first match ends the search, so of two pads with the same name the
                        // lower number is taken.
                        cs_shift_controllers(p, k, ctl::kTypeXInput);
                        found = true;
                        break;
                    }
                if (!found) {
                    // A player whose pad is gone falls back to "None". For player 0, section 6
                    // then picks another device.
                    self[playerControlType][p] = 0;
                    self[playerGP][p] = 0;
                }
            }
        } else if (self[playerControlType][p] == Value(ctl::kTypeDirectInput)) {
            const Value pad = self[playerJP][p];
            // The same check for joypads, with the joystick library's names and the joypad list.
            if (!SameName(StoredName(JPname, pad), joy_name(pad))) {
                bool found = false;
                for (Value k = 0; k < self[realJP]; k += 1)
                    if (SameName(StoredName(JPname, pad), joy_name(k))) {
                        cs_shift_controllers(p, k, ctl::kTypeDirectInput);
                        found = true;
                        break;
                    }
                if (!found) {
                    self[playerControlType][p] = 0;
                    self[playerJP][p] = 0;
                }
            }
        }
    }

    // 5. Second pass: the device census.
    IniOpenWithin("controls.ini", kControlsFileMaxBytes);
    bi::ini_write_real("General", "Total Gamepads", self[realGP]);
    bi::ini_write_real("General", "Total Joypads", self[realJP]);
    // Four entries are written even with fewer devices, so names left from an earlier run are
    // replaced in those slots.
    for (Value k = 0; k < bi::max(4, self[realJP]); k += 1) {
        if (k < Value(4)) {
            // This overwrites the names that section 4 compares against, so the census must not
            // move above it.
            self[GPname][k] = NameText(bi::gamepad_get_description(k));
            bi::ini_write_string("Controller Names", Value("Gamepad ") + bi::string(k), self[GPname][k]);
        }
        self[JPname][k] = NameText(joy_name(k));
        bi::ini_write_string("Controller Names", Value("Joypad ") + bi::string(k), self[JPname][k]);
    }
    bi::ini_close();

    // 6. Player 0 gets a device when it has none.
    if (self[playerControlType][0] == Value(0)) {
        // c holds the choice: 0 or more is a gamepad slot, -2 stands for the first joypad, and -1
        // for no pad at all, which leads to the keyboard. Gamepads win over joypads.
        Value c = -1;
        for (int s = 0; Value(s) < bi::gamepad_get_device_count(); ++s)
            if (truthy(bi::gamepad_is_connected(s))) {
                c = s;
                break;
            }
        if (c == Value(-1) && self[realJP] > Value(0)) c = -2;
        if (c == Value(-1)) {
            self[playerControlType][0] = ctl::kTypeKeyboard;
        } else if (c == Value(-2)) {
            self[playerControlType][0] = ctl::kTypeDirectInput;
            self[playerJP][0] = 0;
        } else {
            self[playerControlType][0] = ctl::kTypeXInput;
            self[playerGP][0] = c;
            // The spare gamepads are handed out only when players 1 to 3 all have no device, so a
            // saved setup is not disturbed.
            if (self[playerControlType][1] == Value(0) && self[playerControlType][2] == Value(0) &&
                self[playerControlType][3] == Value(0) && self[realGP] > Value(1)) {
                // Each player takes the next connected slot after the previous player's. With pads
                // in slots 0, 2 and 3, player 0 has slot 0, player 1 starts at 1 and gets 2, and
                // player 2 gets 3.
                for (Value i = 1; i < bi::min(4, self[realGP]); i += 1)
                    for (Value s = self[playerGP][i - 1] + 1; s < bi::gamepad_get_device_count(); s += 1)
                        if (truthy(bi::gamepad_is_connected(s))) {
                            self[playerControlType][i] = ctl::kTypeXInput;
                            self[playerGP][i] = s;
                            break;
                        }
            }
        }
    }

    // 7. The rest direction of every joypad axis.
    for (Value k = 0; k < self[realJP]; k += 1)
        for (Value j = 0; j < joy_axes(k); j += 1) {
            const Value v = joy_axis(k, j);
            // Rounds the resting position to a direction: -1.0 gives -1, 0.2 gives 0 and 0.5 gives
            // 1. An axis that rests at one end, as some triggers do, is thus recorded as such. It
            // relies on nobody moving a stick while Create runs.
            self[jaxisdefault](k, j) = v < Value(-0.333) ? -1 : (v > Value(0.333) ? 1 : 0);
        }

    // 8. Screen state, 9. key names.
    self[mouselock] = 0;
    self[showControlSetup] = 0;
    self[playerSelected] = 0;
    // press is the number of the action waiting for a new binding, and -1 means that none is
    // waiting.
    self[press] = -1;
    self[wizard] = 0;
    cs_get_key_names(0);
}

}  // namespace game

namespace game {

namespace {

// The fixed button map of xInput players, actions 0 to 13 (action 10 takes
// either trigger).
constexpr int kPadButtons[14] = {gp_padu,  gp_padd,      gp_padl,      gp_padr,  gp_face1, gp_face3, gp_face2,
                                 gp_face4, gp_shoulderl, gp_shoulderr, gp_shoulderlb, gp_face1, gp_face2, gp_start};

// With pressed set, this asks for a button that went down in this step, otherwise for one that is
// held. The begin step calls it once for each half of the table.
Value PadAction(const Value& pad, int a, bool pressed) {
    auto check = [&](int button) {
        return pressed ? bi::gamepad_button_check_pressed(pad, button) : bi::gamepad_button_check(pad, button);
    };
    // Handled before the table lookup, because the table has room for only one button per action.
    if (a == 10) {
        if (truthy(check(gp_shoulderlb))) return 1;
        return truthy(check(gp_shoulderrb)) ? 1 : 0;
    }
    return check(kPadButtons[a]);
}

}  // namespace

ZDL_EVENT(obj_controlSetup, Step, 1) {
    // total is the offset of the "held" half. Create lays the table out with a literal 26, so the
    // two must agree.
    const int total = self[totalControls].get().int32();
    // 1. Poll the joystick library once when a player uses a joypad.
    for (int p = 0; p < kPlayers; ++p)
        if (self[playerControlType][p] == Value(ctl::kTypeDirectInput)) {
            // One poll serves all joypad players, hence the break after the first one found.
            joy_update();
            break;
        }
    // 2. Clear; 3. the gate.
    for (int p = 0; p < kPlayers; ++p)
        for (int c = 0; c < 2 * total; ++c) global[controls](p, c) = 0;
    if (!truthy(global[inputsActive])) return;
    // 4. xInput gamepads.
    for (int p = 0; p < kPlayers; ++p) {
        if (!(self[playerControlType][p] == Value(ctl::kTypeXInput))) continue;
        const Value pad = self[playerGP][p];
        // Only actions 0 to 13 exist on these pads. Columns 14 to 25 of both halves keep the zeros
        // written above.
        for (int a = 0; a < 14; ++a) global[controls](p, a) = PadAction(pad, a, true);
        for (int a = 0; a < 14; ++a) global[controls](p, total + a) = PadAction(pad, a, false);
    }
    // 5. DirectInput joypads.
    if (self[os_type] == Value(0)) {
        for (int p = 0; p < kPlayers; ++p) {
            if (!(self[playerControlType][p] == Value(ctl::kTypeDirectInput))) continue;
            for (int a = 0; a < total; ++a) {
                // The press is the difference from the last reading. Readings of 0, 1, 1, 0 give
                // 0, 1, 0, -1, so this half also shows -1 in the step of a release.
                global[controls](p, a) = cs_joy_check(p, a, 0) - self[inputPressed](p, a);
                // Must follow the subtraction, which needs the old reading.
                self[inputPressed](p, a) = cs_joy_check(p, a, 0);
                global[controls](p, total + a) = cs_joy_check(p, a, 0);
            }
        }
    }
    // 6. Keyboard.
    for (int p = 0; p < kPlayers; ++p) {
        if (!(self[playerControlType][p] == Value(ctl::kTypeKeyboard))) continue;
        for (int a = 0; a < total; ++a) {
            // Key 0 is "Not Set": never pressed, never held.
            const Value key = self[kkey](p, a);
            // Code 0 is also GameMaker's vk_nokey, so passing it on could report a press while no
            // key is down.
            const bool set = key != Value(0);
            global[controls](p, a) = set ? bi::keyboard_check_pressed(key) : Value(0);
            global[controls](p, total + a) = set ? bi::keyboard_check(key) : Value(0);
        }
    }
}

}  // namespace game

namespace game {

namespace {

using ctl::ButtonExists;
using ctl::DestroyButtons;
using ctl::MakeButton;

// Replaces the binding button of action `press` (base 100: keyboard, 200:
// joypad) by a new one with the new binding's caption.
void ReplaceBindingButton(int base) {
    // Button ids are the base plus the action number: action 7 is 107 for the keyboard and 207 for
    // a joypad. Both values are read before the loop, because inside it self is the button.
    const Value target = self[press] + base;
    const Value p = self[playerSelected];
    for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton)) {
        if (!(self[buttonID] == target)) continue;
        // In the loop, other is the setup object, which holds the key names. Subtracting 200 from
        // a joypad id gives the action number back.
        const Value caption = base == 100 ? bi::ds_list_find_value(other[keylist], other[kit::var::keyboard_lastkey])
                                          : cs_joy_check(p, self[buttonID] - 200, 1);
        // The new button takes its place and id from the old one, so it is made before the old one
        // goes.
        MakeButton(self[x], self[y], 150, 16, caption, self[buttonID]);
        bi::instance_destroy();
    }
}

// The action names and binding buttons of the keyboard (base 100, top y0)
// or joypad (base 200) section, row by row.
int ButtonRows() { return bi::ceil(self[totalControls] / 2).int32(); }
// Two actions share a row. 26 actions fill 13 rows completely; 25 would also need 13 rows, with
// the last right-hand cell empty.
bool RightLeftOut(int row) { return row == ButtonRows() - 1 && mod(self[totalControls], 2) == Value(1); }

// Even actions go to the left column and odd ones to the right, so row 4 shows actions 8 and 9.
void DrawActionNames(const Value& top) {
    const Value cx = self[x] + self[menuWidth] / 2;
    for (int i = 0; i < ButtonRows(); ++i) {
        bi::draw_text(cx - 410, top + 20 * i, self[ctrltxt][2 * i]);
        if (!RightLeftOut(i)) bi::draw_text(cx + 20, top + 20 * i, self[ctrltxt][2 * i + 1]);
    }
}

// Each button starts 240 pixels to the right of its name: -410 and -170 on the left, 20 and 260 on
// the right. Row 3 of the keyboard gets ids 106 and 107, the form ReplaceBindingButton searches
// for.
void MakeBindingButtons(int base, const Value& top) {
    const Value cx = self[x] + self[menuWidth] / 2;
    const Value p = self[playerSelected];
    auto caption = [&](int a) {
        return base == 100 ? bi::ds_list_find_value(self[keylist], self[kkey](p, a)) : cs_joy_check(p, a, 1);
    };
    for (int i = 0; i < ButtonRows(); ++i) {
        MakeButton(cx - 170, top + 20 * i, 150, 16, caption(2 * i), base + 2 * i);
        if (!RightLeftOut(i)) MakeButton(cx + 260, top + 20 * i, 150, 16, caption(2 * i + 1), base + 2 * i + 1);
    }
}

// Draw settings are global and stay until changed, so they are set again before text rather than
// assumed.
void SetText(int halign, int valign) {
    bi::draw_set_valign(valign);
    bi::draw_set_halign(halign);
    bi::draw_set_font(fnt::fnt_cs);
    bi::draw_set_colour(kWhite);
}

}  // namespace

// Opens the control setup screen.
ZDL_EVENT(obj_controlSetup, Other, 10) {
    // Needed for the buttons to survive: the Step event of a button destroys them all while this
    // is zero.
    self[showControlSetup] = 1;
    cs_get_key_names(0);
    const Value cx = self[x] + self[menuWidth] / 2;
    // The arrows are 30 high, so a top of 20 centres them on the player title that Draw puts at
    // 35. The pair at 60 lines up with the control type at 75.
    MakeButton(cx + 150, self[y] + 20, 30, 30, ">", 11);
    MakeButton(cx - 180, self[y] + 20, 30, 30, "<", 12);
    MakeButton(cx + 150, self[y] + 60, 30, 30, ">", 21);
    MakeButton(cx - 180, self[y] + 60, 30, 30, "<", 20);
    MakeButton(self[x] + self[menuWidth] - 150, self[y] + self[menuHeight] - 50, 150, 50, "Save Changes", 0);
    // Closes the gate in the begin step, so the controls table stays at zero while the screen is
    // open.
    global[inputsActive] = 0;
}

// The panel (or the Edit Controls box while closed), the section of the
// selected player's control type with its buttons, the device recount and
// the capture of a new binding.
ZDL_EVENT(obj_controlSetup, Draw, 0) {
    const Value X = self[x];
    const Value Y = self[y];
    const Value W = self[menuWidth];
    const Value H = self[menuHeight];
    const Value cx = X + W / 2;

    // A. The panel and its titles, or the Edit Controls box.
    if (truthy(self[showControlSetup])) {
        bi::draw_set_colour(kBlack);
        bi::draw_rectangle(X, Y, X + W, Y + H, false);
        bi::draw_set_colour(kDkGrey);
        bi::draw_rectangle(X, Y, X + W, Y + H, true);
        SetText(fa_center, fa_middle);
        const Value p = self[playerSelected];
        // Players are numbered from 0 inside and from 1 on the screen.
        bi::draw_text(cx, Y + 35, Value("Player ") + bi::string(p + 1));
        bi::draw_text(cx, Y + 75, Value("Control Type: ") + self[controlType][self[playerControlType][p]]);
    } else if (truthy(self[showEditButton])) {
        const Value ex = self[editX];
        const Value ey = self[editY];
        const bool hovered = self[mouse_x] > ex && self[mouse_x] < ex + 400 && self[mouse_y] > ey &&
                             self[mouse_y] < ey + 36;
        // User event 0 is the opening event above. It is not run while any control button exists,
        // so a second set cannot be made on top of the first.
        if (hovered && truthy(bi::mouse_check_button_released(mb_left)) &&
            !truthy(bi::instance_exists(obj::obj_controlButton)))
            bi::event_user(0);
        bi::draw_set_colour(hovered ? kDkGrey : kBlack);
        bi::draw_rectangle(ex, ey, ex + 400, ey + 36, false);
        SetText(fa_center, fa_middle);
        bi::draw_text(ex + 200, ey + 18, "Edit Controls");
    }

    // Read after the box was handled, so a click that opens the screen already brings up its
    // section in this Draw.
    const bool open = truthy(self[showControlSetup]);
    // Sections B to D each test this. When it is false, because of another player, another type or
    // a closed screen, their else branch removes the section's buttons.
    auto selected = [&](int type) {
        return open && self[playerControlType][self[playerSelected]] == Value(type);
    };

    // B. xInput gamepads.
    if (selected(ctl::kTypeXInput)) {
        const Value p = self[playerSelected];
        if (self[realGP] > Value(0)) {
            // Draw runs every frame, so id 22 serves as the sign that the pair is already there.
            if (!ButtonExists(22)) {
                MakeButton(cx + 150, Y + 110, 30, 30, ">", 22);
                MakeButton(cx - 180, Y + 110, 30, 30, "<", 23);
            }
            // Counted again in each Draw of this section, so the text follows pads that are
            // plugged in or pulled out.
            self[realGP] = 0;
            for (int i = 0; Value(i) < bi::gamepad_get_device_count(); ++i)
                if (truthy(bi::gamepad_is_connected(i))) self[realGP] += 1;
            SetText(fa_center, fa_middle);
            bi::draw_text(cx, Y + 115, bi::string(self[realGP]) + " Gamepad(s) connected.");
            bi::draw_text(cx, Y + 135, Value("Gamepad ") + bi::string(self[playerGP][p] + 1) + ": ");
            bi::draw_text(cx, Y + 155, bi::gamepad_get_description(self[playerGP][p]));
            bi::draw_text(cx, Y + 195, "xInput Gamepads do not require any additional setup.");
        } else {
            bi::draw_set_font(fnt::fnt_cs);
            bi::draw_set_colour(kWhite);
            bi::draw_text(cx, Y + 135, "No xInput gamepads are connected");
        }
    } else {
        DestroyButtons([](const Value& id) { return id == Value(22) || id == Value(23); });
    }

    // C. DirectInput joypads.
    if (selected(ctl::kTypeDirectInput)) {
        const Value p = self[playerSelected];
        if (self[realJP] > Value(0)) {
            SetText(fa_left, fa_top);
            DrawActionNames(Y + 190);
            // Id 24 stands for the whole set of buttons. Building the set also cancels a capture
            // left over from another section.
            if (!ButtonExists(24)) {
                MakeButton(cx + 150, Y + 110, 30, 30, ">", 24);
                MakeButton(cx - 180, Y + 110, 30, 30, "<", 25);
                MakeButton(cx - 50, Y + H - 30, 100, 30, "Set Controls", 26);
                MakeBindingButtons(200, Y + 190);
                self[press] = -1;
                self[wizard] = 0;
            }
            if (self[press] != Value(-1)) {
                const Value code = cs_joy_get(self[playerJP][p]);
                // No button is down, so the wizard may accept the next one.
                if (code == Value(-1)) {
                    self[wizbutton] = 0;
                } else if (truthy(self[wizard])) {
                    // The wizard wants a release between two bindings. A button held for several
                    // frames is bound to action 4 in the first frame and then ignored; without
                    // wizbutton it would also fill actions 5, 6 and so on.
                    if (self[wizbutton] == Value(0)) {
                        self[jkey](p, self[press]) = code;
                        // Runs after jkey is written and before press moves on, since it finds the
                        // button through press and asks for the new caption.
                        ReplaceBindingButton(200);
                        self[press] += 1;
                        self[wizbutton] = 1;
                    }
                } else {
                    // A single capture needs no release test, as press goes back to -1 right away.
                    self[jkey](p, self[press]) = code;
                    ReplaceBindingButton(200);
                    self[press] = -1;
                }
            }
            self[realJP] = joy_count();
            SetText(fa_center, fa_middle);
            bi::draw_text(cx, Y + 115, bi::string(self[realJP]) + " Gamepad(s) connected.");
            bi::draw_text(cx, Y + 135, Value("Gamepad ") + bi::string(self[playerJP][p] + 1) + ": ");
            bi::draw_text(cx, Y + 155, joy_name(self[playerJP][p]));
        } else {
            bi::draw_set_font(fnt::fnt_cs);
            bi::draw_set_colour(kWhite);
            bi::draw_text(cx, Y + 135, "No directInput joypads are connected");
        }
    } else {
        // The range 200 to 299 covers the binding buttons, whose ids are 200 plus the action
        // number.
        DestroyButtons([](const Value& id) {
            return id == Value(24) || id == Value(25) || (id > Value(199) && id < Value(300));
        });
    }

    // D. Keyboard.
    if (selected(ctl::kTypeKeyboard)) {
        const Value p = self[playerSelected];
        bi::draw_set_valign(fa_middle);
        bi::draw_set_halign(fa_left);
        bi::draw_set_colour(kWhite);
        DrawActionNames(Y + 115);
        // Id 100, the button of action 0, shows whether this section has been built.
        if (!ButtonExists(100)) {
            MakeBindingButtons(100, Y + 110);
            MakeButton(cx - 50, Y + H - 30, 100, 30, "Set Controls", 26);
            MakeButton(X, Y + H - 50, 150, 50, "Default Keys", 29);
            self[press] = -1;
            self[wizard] = 0;
        }
        // keyboard_lastkey keeps its value long after the key, so it is read only in a step where
        // some key went down.
        if (self[press] != Value(-1) && truthy(bi::keyboard_check_pressed(vk_anykey))) {
            // The key that went down in this step: a tap may be up again already.
            self[kkey](p, self[press]) = self[kit::var::keyboard_lastkey];
            ReplaceBindingButton(100);
            // No release test is needed here, unlike for joypads: the pressed check fires once per
            // key press, not in every frame the key is held.
            if (truthy(self[wizard])) self[press] += 1;
            else self[press] = -1;
        }
    } else {
        DestroyButtons([](const Value& id) { return (id > Value(99) && id < Value(200)) || id == Value(29); });
    }
}

}  // namespace game
