// The control setup screen's button actions by buttonID, the notice panel,
// and the per-id drawing of the buttons that ends the bind-all sequence.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/store/file_limits.h"

namespace game {

namespace {

using ctl::MakeButton;

constexpr int fa_bottom = 2;

// Binding buttons carry their action in the id: action 5 is button 105 for the keyboard and 205
// for a joypad. Both ends are exclusive, so the ranges are 100 to 199 and 200 to 299.
bool KeyboardRange(const Value& id) { return id > Value(99) && id < Value(200); }
bool JoypadRange(const Value& id) { return id > Value(199) && id < Value(300); }

// Rebuilds the binding button that is self (inside a loop over the buttons)
// with its binding's caption, then destroys it. p is the selected player.
void RebuildBindingButton(CInstance* setup, const Value& p) {
    const Value id = self[buttonID];
    // A key's caption is looked up in keylist by its bound key code; a joypad's is the name that
    // cs_joy_check gives in mode 1, such as "Button 3".
    const Value caption = KeyboardRange(id)
                              ? bi::ds_list_find_value(kit::Inst(setup)[keylist].get(),
                                                       kit::Inst(setup)[kkey](p, id - 100).get())
                              : cs_joy_check(p, id - 200, 1);
    // The replacement takes its place and id from self, so it must be made before self is
    // destroyed. This also turns a "Press Key Now" text back into the binding's caption.
    MakeButton(self[x], self[y], 150, 16, caption, id);
    bi::instance_destroy();
}

// Every binding button of the player's scheme gets its caption anew.
void RebuildSchemeButtons(CInstance* setup) {
    const Value p = kit::Inst(setup)[playerSelected].get();
    const Value type = kit::Inst(setup)[playerControlType][p].get();
    for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton)) {
        // The other two control types match neither branch, so their buttons are left alone.
        if (type == Value(ctl::kTypeKeyboard) && KeyboardRange(self[buttonID])) RebuildBindingButton(setup, p);
        else if (type == Value(ctl::kTypeDirectInput) && JoypadRange(self[buttonID]))
            RebuildBindingButton(setup, p);
    }
}

// The setup check of the selected player (self is obj_controlSetup); false
// after it opened a notice.
bool SetupCheck() {
    // Tests run in a fixed order and the first failure opens the one notice. A player with the
    // keyboard or with no controls passes.
    const Value p = self[playerSelected];
    bool unassigned = false;
    // One action with code -1 is enough. The result is consulted only for the joypad type below.
    for (int a = 0; Value(a) < self[totalControls]; ++a)
        if (self[jkey](p, a) == Value(-1)) {
            unassigned = true;
            break;
        }
    const Value cx = self[x] + self[menuWidth] / 2;
    const Value cy = self[y] + self[menuHeight] / 2;
    const Value type = self[playerControlType][p];
    if (type == Value(1) && self[realGP] < Value(1)) {
        cs_button_notif(cx, cy,
                        "There are no gamepads connected#Please select another input method#or disable controls for "
                        "this player");
        return false;
    }
    // Tested before the joypad count, so a player with both problems is told about the missing
    // bindings first.
    if (type == Value(2) && unassigned) {
        cs_button_notif(cx, cy, "Please assign ALL controls#for this joypad");
        return false;
    }
    if (type == Value(2) && self[realJP] < Value(1)) {
        cs_button_notif(cx, cy,
                        "There are no joypads connected#Please select another input method#or disable controls for "
                        "this player");
        return false;
    }
    return true;
}

// Steps a pad number through n pads; nothing when none is connected.
void StepPad(kit::OwnVar pads, const Value& n, bool next) {
    // With no pads, stepping back from 0 would store -1, so nothing is changed.
    if (n < Value(1)) return;
    const Value p = self[playerSelected];
    // Wraps at both ends: with three pads, next goes from 2 to 0 and previous from 0 to 2. self
    // must be the setup instance.
    if (next) {
        if (self[pads][p] == n - 1) self[pads][p] = 0;
        else self[pads][p] += 1;
    } else {
        if (self[pads][p] == Value(0)) self[pads][p] = n - 1;
        else self[pads][p] -= 1;
    }
}

}  // namespace

// Takes a centre point and a text. The panel is button 1, and the OKAY button names it as its
// parentButton, which is how action 2 finds the panel to close.
ZDL_SCRIPT(cs_button_notif) {
    const Value panel = MakeButton(args[0] - 150, args[1] - 50, 300, 100, args[2], 1);
    // Lower depths are drawn in front: the panel covers the screen's other buttons, and OKAY, one
    // lower, covers the panel.
    for ([[maybe_unused]] CInstance* n : with(panel)) self[depth] = -10000;
    const Value okay = bi::instance_create(args[0] - 25, args[1] + 25, obj::obj_controlButton);
    for ([[maybe_unused]] CInstance* n : with(okay)) {
        self[width] = 50;
        self[height] = 20;
        self[text] = "OKAY";
        self[parentButton] = 1;
        self[buttonID] = 2;
        self[depth] = -10001;
    }
    // Stays set until the OKAY action finds the panel and clears it.
    for ([[maybe_unused]] CInstance* s : with(obj::obj_controlSetup)) self[mouselock] = 1;
    return 0;
}

ZDL_SCRIPT(cs_button_execute) {
    // Read while self is still the pressed button; inside the loops below self is the setup or
    // another button.
    const Value id = self[buttonID];
    CInstance* setup = ctl::FirstOf(obj::obj_controlSetup);
    if (setup == nullptr) return 0;
    kit::Inst cs(setup);

    // Closes the screen and saves. If the check fails, its notice is up and the screen stays open
    // with nothing written.
    if (id == Value(0)) {
        for ([[maybe_unused]] CInstance* s : with(obj::obj_controlSetup)) {
            if (!SetupCheck()) continue;
            global[inputsActive] = 1;
            self[showControlSetup] = 0;
            // Reset only after SetupCheck, which tests the player selected at that moment.
            self[playerSelected] = 0;
            cs_get_key_names(1);
            // The options page keeps naming keys through keylist: a fresh list.
            cs_get_key_names(0);
            // WritePlayerSections expects an open file and the setup as self, so it has to sit
            // between open and close within this loop.
            IniOpenWithin("controls.ini", kControlsFileMaxBytes);
            ctl::WritePlayerSections();
            bi::ini_close();
        }
    } else if (id == Value(2)) {
        // Copied first, because self[parentButton] inside the loop would be read from each visited
        // button instead.
        const Value parent = self[parentButton];
        for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton))
            if (self[buttonID] == parent) {
                cs[mouselock] = 0;
                bi::instance_destroy();
                break;
            }
        // The loop has ended, so self is the OKAY button again and removes itself after its panel.
        bi::instance_destroy();
    } else if (id == Value(11) || id == Value(12)) {
        for ([[maybe_unused]] CInstance* s : with(obj::obj_controlSetup)) {
            // The player being left must pass the check; otherwise the selection doesn't move.
            if (!SetupCheck()) continue;
            if (id == Value(11)) {
                // Players wrap within 0 to 3: forward from 3 gives 0, back from 0 gives 3.
                self[playerSelected] += 1;
                if (self[playerSelected] == Value(4)) self[playerSelected] = 0;
            } else {
                self[playerSelected] -= 1;
                if (self[playerSelected] < Value(0)) self[playerSelected] = 3;
            }
        }
        // Runs after the selection has changed, since the captions come from the newly selected
        // player's bindings.
        RebuildSchemeButtons(setup);
    } else if (id == Value(20) || id == Value(21)) {
        for ([[maybe_unused]] CInstance* s : with(obj::obj_controlSetup)) {
            const Value p = self[playerSelected];
            if (id == Value(20)) {
                // Control types form a ring of 0 to 3: button 20 steps down, from 0 to 3, and
                // button 21 steps up, from 3 to 0.
                if (self[playerControlType][p] == Value(0)) self[playerControlType][p] = 3;
                else self[playerControlType][p] -= 1;
            } else {
                if (self[playerControlType][p] == Value(3)) self[playerControlType][p] = 0;
                else self[playerControlType][p] += 1;
            }
            // A player switched to no controls has all input values zeroed, so an input held at
            // that moment doesn't stay on.
            if (self[playerControlType][p] == Value(0))
                for (int k = 0; Value(k) < 2 * self[totalControls]; ++k) global[controls](p, k) = 0;
        }
        // Whether button 26 belongs on the screen depends on the type just changed; cs_button_draw
        // likewise removes it for types other than 2 and 3.
        ctl::DestroyButtons([](const Value& b) { return b == Value(26); });
    } else if (id == Value(22) || id == Value(23)) {
        for ([[maybe_unused]] CInstance* s : with(obj::obj_controlSetup)) StepPad(playerGP, self[realGP], id == Value(22));
    } else if (id == Value(24) || id == Value(25)) {
        for ([[maybe_unused]] CInstance* s : with(obj::obj_controlSetup)) StepPad(playerJP, self[realJP], id == Value(24));
    } else if (id == Value(26)) {
        // press is -1 when no binding is being awaited, so a second capture can't start during
        // one. Otherwise it holds the number of the action being bound, here starting from 0.
        if (cs[press] == Value(-1)) {
            cs[wizard] = 1;
            cs[press] = 0;
            cs[mouselock] = 1;
            cs[wizbutton] = 0;
            const Value cx = cs[x] + cs[menuWidth] / 2;
            const Value cy = cs[y] + cs[menuHeight] / 2;
            // Prompt 27 and its Cancel button 28 are linked through parentButton, like the notice
            // and its OKAY.
            const Value prompt = MakeButton(cx - 100, cy - 50, 200, 100,
                                            Value("Please Press#") + cs[ctrltxt][0] + "#Button Now", 27);
            for ([[maybe_unused]] CInstance* n : with(prompt)) self[depth] = -150;
            const Value cancel = bi::instance_create(cx - 25, cy + 25, obj::obj_controlButton);
            for ([[maybe_unused]] CInstance* n : with(cancel)) {
                self[width] = 50;
                self[height] = 20;
                self[text] = "Cancel";
                self[parentButton] = 27;
                self[buttonID] = 28;
                self[depth] = -151;
            }
        }
    } else if (id == Value(28)) {
        const Value parent = self[parentButton];
        const Value p = cs[playerSelected];
        const Value type = cs[playerControlType][p];
        // One walk restores the captions and removes the prompt. Bindings already changed during
        // the sequence are kept, not rolled back.
        for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton)) {
            if (type == Value(ctl::kTypeKeyboard) && KeyboardRange(self[buttonID])) RebuildBindingButton(setup, p);
            else if (type == Value(ctl::kTypeDirectInput) && JoypadRange(self[buttonID]))
                RebuildBindingButton(setup, p);
            else if (self[buttonID] == parent) bi::instance_destroy();
        }
        // These three must be reset together: a press left at 0 or above would block any later
        // binding, and mouselock would stay on.
        cs[mouselock] = 0;
        cs[press] = -1;
        cs[wizard] = 0;
        bi::instance_destroy();
    } else if (id == Value(29)) {
        const Value p = cs[playerSelected];
        // All keys are copied before the captions are rebuilt, as those are read from kkey. Joypad
        // codes in jkey are untouched.
        for (int a = 0; Value(a) < cs[totalControls]; ++a) cs[kkey](p, a) = cs[defaultkey][a];
        for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton))
            if (KeyboardRange(self[buttonID])) RebuildBindingButton(setup, p);
    } else if (KeyboardRange(id) || JoypadRange(id)) {
        // Binds a single action: button 105 or 205 both set press to 5. The button shows the
        // request until it is rebuilt with a new caption.
        if (cs[press] == Value(-1)) {
            self[text] = "Press Key Now";
            cs[press] = KeyboardRange(id) ? id - 100 : id - 200;
        }
    }
    return 0;
}

// Besides setting looks, drawing drives state: button 26 removes itself when the type doesn't fit,
// and prompt 27 ends the bind-all sequence once press has passed the last action.
ZDL_SCRIPT(cs_button_draw) {
    const Value id = self[buttonID];
    CInstance* setup = ctl::FirstOf(obj::obj_controlSetup);
    if (id == Value(1)) {
        self[color] = 0;
        bi::draw_set_valign(fa_bottom);
    } else if (id == Value(26)) {
        if (setup == nullptr) return 0;
        kit::Inst cs(setup);
        const Value type = cs[playerControlType][cs[playerSelected]];
        if (!(type == Value(2) || type == Value(3))) bi::instance_destroy();
    } else if (id == Value(27)) {
        if (setup == nullptr) return 0;
        kit::Inst cs(setup);
        // With 15 controls, press 0 to 14 still asks for an action and 15 means all are done.
        if (cs[press] > cs[totalControls] - 1) {
            const Value p = cs[playerSelected];
            const Value type = cs[playerControlType][p];
            // The same walk rebuilds the captions and removes the Cancel button; the prompt
            // destroys itself last.
            for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton)) {
                if (type == Value(3) && KeyboardRange(self[buttonID])) RebuildBindingButton(setup, p);
                else if (type == Value(2) && JoypadRange(self[buttonID])) RebuildBindingButton(setup, p);
                else if (self[buttonID] == Value(28)) bi::instance_destroy();
            }
            cs[mouselock] = 0;
            cs[press] = -1;
            cs[wizard] = 0;
            bi::instance_destroy();
        } else {
            self[color] = kGrey;
            // Looked up at each draw, so the prompt follows press from action to action. A name
            // that is not a string is shown as empty.
            const Value name = cs[ctrltxt][cs[press]];
            self[text] = Value("Please Press#") + (name.is_string() ? name : Value("")) + "#Button Now";
        }
    }
    return 0;
}

}  // namespace game
