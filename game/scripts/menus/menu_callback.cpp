// The action handler of every menu page item: the outside links, the display
// and audio settings, the control setup page, the Workshop entries and the
// cartridge assembler's buttons.
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/store/file_limits.h"

namespace game {

namespace {

// Turns an item's id and a mode into an action: mode 2 carries out the item's choice, while mode 1
// refreshes what a control setup item shows and listens for a new binding. Display runs with the
// chosen item as self and may rewrite its text, while ControlSetup switches into the setup object
// and reaches the item as `other`. Settings live in globals and are written to config.ini as they
// change; values shown by a separate label go through SetMainMenuLabel.
void WriteConfig(const char* key, const Value& value) {
    IniOpenWithin("config.ini", kConfigFileMaxBytes);
    bi::ini_write_real("config", key, value);
    bi::ini_close();
}

// Runs user event 0 in the setup object, the hook through which a display setting takes hold
// outside this handler.
void RefreshDisplay() {
    for (CInstance* s : with(obj::obj_setup)) {
        (void)s;
        bi::event_user(0);
    }
}

// Sets the text of the label whose id every main menu keeps in `label`.
void SetMainMenuLabel(kit::OwnVar label, const Value& value) {
    for (CInstance* m : with(obj::obj_mainmenu)) {
        (void)m;
        // The id has to be read while self is still the menu; inside the inner loop self is the
        // label.
        const Value item = self[label];
        for (CInstance* i : with(item)) {
            (void)i;
            self[text] = value;
        }
    }
}

// Steps a volume global by `delta` within 0..10; false at the bound.
bool StepVolume(kit::OwnVar volume, int delta) {
    // A refused step lets Audio return early: at 10, a plus press neither rewrites the label nor
    // touches config.ini.
    if (delta > 0 && global[volume] == 10) return false;
    if (delta < 0 && global[volume] == 0) return false;
    global[volume] = global[volume] + delta;
    return true;
}

// Handles ids 301 to 304. The fullscreen and vsync buttons carry their state as their own text,
// while the scale buttons are plain signs beside a label, so only the scale needs
// SetMainMenuLabel.
void Display(int action) {
    switch (action) {
    case 301: {
        // The state is read once, before the switch, and the button text and the saved value are
        // both derived from it.
        const bool f = truthy(bi::window_get_fullscreen());
        bi::window_set_fullscreen(f ? 0 : 1);
        self[text] = f ? "OFF" : "ON";
        WriteConfig("fullscreen", f ? 0 : 1);
        RefreshDisplay();
        break;
    }
    case 302:
        // The global flips first because display_reset, the text and the saved value all use the
        // new setting.
        global[vsync] = truthy(global[vsync]) ? 0 : 1;
        bi::display_reset(0, global[vsync]);
        self[text] = truthy(global[vsync]) ? "ON" : "OFF";
        WriteConfig("vsync", global[vsync]);
        RefreshDisplay();
        break;
    case 303:
    case 304:
        // The scale never drops below 1 from here. At 1 the minus button leaves the value alone
        // but still saves and refreshes.
        if (action == 303)
            global[screenScale] = global[screenScale] + 1;
        else if (global[screenScale] > 1)
            global[screenScale] = global[screenScale] - 1;
        WriteConfig("screenScale", global[screenScale]);
        SetMainMenuLabel(menDLabel, bi::string(global[screenScale]));
        RefreshDisplay();
        break;
    default:
        break;
    }
}

// Ids 306 and 307 step the sound volume up and down, 308 and 309 the music volume. A volume of 7
// is saved as 7 and shown as "70%".
void Audio(int action) {
    const bool sound = action == 306 || action == 307;
    const kit::OwnVar volume = sound ? soundVolume : musicVolume;
    if (!StepVolume(volume, action == 306 || action == 308 ? 1 : -1)) return;
    SetMainMenuLabel(sound ? menSLabel : menMLabel, bi::string(global[volume]) + "0%");
    WriteConfig(sound ? "soundVolume" : "musicVolume", global[volume]);
}

// The control setup page: runs in the control setup object with the item as
// `other`.
void ControlSetup(const Value& sID, int kind) {
    for (CInstance* cs : with(obj::obj_controlSetup)) {
        (void)cs;
        const Value p = self[playerSelected];
        // The control type follows the page's buttons: 0 off, 1 XInput, 2 DInput, 3 keyboard. It
        // picks which device index or binding table the branches below use.
        const Value t = self[playerControlType][p];
        if (sID > 939 && sID < 944) {
            // Ids 940 to 943 stand for players 0 to 3, so 942 is lit only while player 2 is
            // selected.
            const Value k = sID - 940;
            if (kind == 1) other[setButton] = p == k ? 1 : 0;
            if (kind == 2) {
                self[playerSelected] = k;
                set_control_setup_buttons();
            }
        } else if (sID >= 950 && sID <= 953) {
            const Value k = sID - 950;
            if (kind == 1) other[setButton] = t == k ? 1 : 0;
            if (kind == 2) {
                self[playerControlType][p] = k;
                set_control_setup_buttons();
                save_controls();
            }
        } else if (sID == 954 || sID == 955) {
            // The arrows step through the connected devices of the player's type; with the
            // keyboard or no control there is no index to change.
            if (kind != 2) continue;
            const bool next = sID == 955;
            if (t == 1) {
                self[playerGP][p] = next ? inc(self[playerGP][p], 1, self[realGP] - 1, 0)
                                         : dec(self[playerGP][p], 1, self[realGP] - 1, 0);
            } else if (t == 2) {
                self[playerJP][p] = next ? inc(self[playerJP][p], 1, self[realJP] - 1, 0)
                                         : dec(self[playerJP][p], 1, self[realJP] - 1, 0);
            }
            save_controls();
        } else if (sID == 956) {
            // The device name is only a display, so it is refreshed and never chosen. Both names
            // depend on the device count, since an index means nothing with no device present.
            if (kind != 1) continue;
            if (t == 1) {
                other[text] = self[realGP] > 0 ? bi::gamepad_get_description(self[playerGP][p])
                                               : Value("No XInput controllers are connected");
            } else if (t == 2) {
                other[text] = self[realJP] > 0 ? joy_name(self[playerJP][p])
                                               : Value("No DInput controllers are connected");
            }
        } else if (sID >= 1000) {
            // From 1000 on the rest of the id is the control's index: 1007 is control 7 in both
            // binding tables. `press` holds the index now waiting for input, or -1 when none is.
            const Value a = sID - 1000;
            if (kind == 1) {
                if (self[press] == -1) {
                    other[setButton] = 0;
                    if (t == 1 || t == 3)
                        other[text] = bi::ds_list_find_value(self[keylist], self[kkey](p, a));
                    else if (t == 2)
                        other[text] = cs_joy_check(p, a, 1);
                } else if (self[press] == a) {
                    other[text] = "Press Now";
                    other[setButton] = 1;
                    if (t == 2) {
                        const Value b = cs_joy_get(self[playerJP][p]);
                        // While no input is reported the slot keeps waiting and is asked again at
                        // the next refresh. Once bound, `press` returns to -1 before saving, and
                        // the next refresh shows the binding.
                        if (b != -1) {
                            self[jkey](p, a) = b;
                            self[press] = -1;
                            save_controls();
                        }
                    } else if (t == 3) {
                        if (truthy(bi::keyboard_check_pressed(1))) {
                            self[kkey](p, a) = self[keyboard_lastkey];
                            self[press] = -1;
                            save_controls();
                        }
                    }
                }
            } else if (kind == 2) {
                if (self[press] == -1) {
                    // Only one control waits at a time. Choosing a different one meanwhile matches
                    // neither branch and is ignored.
                    self[press] = a;
                } else if (self[press] == a) {
                    // Choosing the waiting control a second time empties its binding, with -1 for
                    // a joystick and 0 for a key, and ends the wait.
                    if (t == 2)
                        self[jkey](p, a) = -1;
                    else if (t == 3)
                        self[kkey](p, a) = 0;
                    self[press] = -1;
                }
            }
        }
    }
}

}  // namespace

// The entry point for an item, run with that item as self. Arguments that are not numbers, the id
// -1 and modes other than 1 and 2 end here, so the branches below can compare ids freely.
ZDL_SCRIPT(menu_callback) {
    const Value sID = args[0], mode = args[1];
    if (!sID.is_number() || !mode.is_number()) return 0;
    if (sID == -1) return 0;
    int kind = 0;
    if (mode == 1) kind = 1;
    if (mode == 2) kind = 2;
    if (kind == 0) return 0;

    if (sID == 1 || sID == 2 || sID == 3) {
        if (kind == 2) bi::url_open(sID == 1 ? kLinkWebsite : sID == 2 ? kLinkTwitter : kLinkDiscord);
    } else if (sID == 301 || sID == 302 || sID == 303 || sID == 304) {
        if (kind == 2) Display(sID.int32());
    } else if (sID == 306 || sID == 307 || sID == 308 || sID == 309) {
        if (kind == 2) Audio(sID.int32());
    } else if ((sID > 500 && sID < 600) || (sID > 600 && sID <= 610)) {
        // The Workshop and cartridge assembler actions act only when chosen.
        if (kind == 2) CartAssemblerAction(sID.int32());
    } else if ((sID > 939 && sID < 944) || (sID >= 950 && sID <= 956) || sID >= 1000) {
        // Both modes pass through here, unlike the groups above. Id 999 lies outside these ranges,
        // so a label carrying it gets no action.
        ControlSetup(sID, kind);
    }
    return 0;
}

}  // namespace game
