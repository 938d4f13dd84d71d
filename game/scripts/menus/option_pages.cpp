// The options, control setup and credits pages of the main menu.
#include "game/resources.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/controls/controls.h"

namespace game {

namespace {

// Builds the main menu's options, control setup and credits pages out of labels and buttons at
// fixed positions. menu_mod_create picks the builder by page number, and every item is tagged with
// that page. The ids given to the buttons are the ones menu_callback acts on, so the two must
// change together. Text that changes later is reached through label ids kept in the menu or
// through an id given to the label.
Value VolumeText(const Value& step) { return bi::string(step) + "0%"; }

// Must run with the main menu as self: the three label ids are stored there, and menu_callback
// looks them up in obj_mainmenu to update the shown values.
void OptionsPage(const Value& page) {
    menu_create_label("Audio", 90, 49, page);
    menu_create_label("Sound Volume", 90, 69, page);
    menu_create_button("-", 140, 60, 30, 18, 307, page);
    self[menSLabel] = menu_create_label(VolumeText(global[soundVolume]), 185, 69, page);
    menu_create_button("+", 200, 60, 30, 18, 306, page);
    menu_create_label("Music Volume", 90, 89, page);
    menu_create_button("-", 140, 80, 30, 18, 309, page);
    self[menMLabel] = menu_create_label(VolumeText(global[musicVolume]), 185, 89, page);
    menu_create_button("+", 200, 80, 30, 18, 308, page);
    menu_create_label("Display", 90, 129, page);
    menu_create_label("Fullscreen", 90, 149, page);
    menu_create_button(truthy(bi::window_get_fullscreen()) ? "ON" : "OFF", 140, 140, 90, 18, 301, page);
    menu_create_label("VSync", 90, 169, page);
    menu_create_button(truthy(global[vsync]) ? "ON" : "OFF", 140, 160, 90, 18, 302, page);
    menu_create_label("Screen Scale", 90, 189, page);
    menu_create_button("-", 140, 180, 30, 18, 304, page);
    self[menDLabel] = menu_create_label(bi::string(global[screenScale]), 185, 189, page);
    menu_create_button("+", 200, 180, 30, 18, 303, page);
}

// Labels are created without an `sID`, so this adds one afterwards.
void SetItemSID(const Value& item, const Value& value) {
    for (CInstance* i : with(item)) {
        (void)i;
        self[sID] = value;
    }
}

void ControlPage(const Value& page) {
    // Four columns 103 apart, each 100 wide, leave a gap of 3: they start at 5, 108, 211 and 314.
    const int pitch = 103, w = pitch - 3;
    for (int k = 0; k < 4; ++k)
        menu_create_button(Value("Player ") + bi::string(k + 1), 5 + pitch * k, 5, w, 15, 940 + k, page);
    // The id minus 950 is the control type that gets stored, so these ids do not run in screen
    // order: the keyboard is 953, type 3, and off is 950, type 0.
    menu_create_button("Keyboard", 5, 25, w, 15, 953, page);
    menu_create_button("XInput", 5 + pitch, 25, w, 15, 951, page);
    menu_create_button("DInput", 5 + pitch * 2, 25, w, 15, 952, page);
    menu_create_button("Off", 5 + pitch * 3, 25, w, 15, 950, page);
    menu_create_button("<", 5, 45, 20, 15, 954, page);
    menu_create_button(">", 395, 45, 20, 15, 955, page);
    // The text is a placeholder. Id 956 makes menu_callback replace it with the device's name, or
    // a notice that none is connected, for types 1 and 2.
    SetItemSID(menu_create_label("XBOX ONE CONTROLLER DAWG", 210, 52, page), 956);
    for (CInstance* setup : with(obj::obj_controlSetup)) {
        (void)setup;
        for (int i = 0; i < 14; ++i) {
            for (int j = 0; j < 2; ++j) {
                const int v = i + 14 * j;
                // Inside this loop self is the setup object, which owns the control count and
                // names. With a count of 20, controls 0 to 13, 18 and 19 get a row.
                if (!(Value(v) < self[totalControls])) continue;
                if (j == 0) {
                    menu_create_button(Value("T") + bi::string(v), 63, 65 + 17 * i, 70, 15, 1000 + v, page);
                    // Id 999 matches no action in menu_callback, so the name label stays as
                    // written.
                    SetItemSID(menu_create_label(self[ctrltxt][v], 30, 72 + 17 * i, page), 999);
                } else if (v >= 18 && v <= 21) {
                    // The right column starts again at the top: control 18 has r = 0 and y = 65,
                    // control 21 has y = 116. Controls 14 to 17 and those from 22 on get no row.
                    const int r = v - 18;
                    menu_create_button(Value("T") + bi::string(v), 274, 65 + 17 * r, 70, 15, 1000 + v, page);
                    SetItemSID(menu_create_label(self[ctrltxt][v], 241, 72 + 17 * r, page), 999);
                }
            }
        }
    }
    // Comes last, once the page's buttons exist.
    set_control_setup_buttons();
}

void CreditsPage(const Value& page) {
    menu_create_label(Value("DRASSEL ENGINE#Version ") + global[version], 210, 20, page);
    menu_create_label("Developed by Harrowdel#Based in Oregon", 210, 50, page);
    menu_create_label(
        "HARROWDEL STAFF#Mara Quell - Design, Programming#Tobin Reyes - Art, Animation#"
        "Ilse Varga - Music, Sound#Dorian Pike - Levels, Testing",
        210, 120, page);
    menu_create_label(
        "SPECIAL THANKS#Ada Brandt, Colm Hale, Nina Ortiz#Felix Lund, Priya Das, Owen Kerr#"
        "Sasha Wren, Hugo Baptiste, Lena Vogt",
        210, 190, page);
    menu_create_button("Harrowdel Website", 10, 270, 126, 30, 1, page);
    menu_create_button("Harrowdel Twitter", 146, 270, 126, 30, 2, page);
    menu_create_button("Harrowdel Discord", 282, 270, 126, 30, 3, page);
}

}  // namespace

// Runs with the main menu as self, which OptionsPage relies on. A page number other than 3, 4 or 5
// creates nothing.
ZDL_SCRIPT(menu_mod_create) {
    const Value page = args[0];
    if (page == 3)
        OptionsPage(page);
    else if (page == 4)
        ControlPage(page);
    else if (page == 5)
        CreditsPage(page);
    return 0;
}

}  // namespace game
