// Test doubles of the scripts that the menus call and that other areas of the
// game deliver (menu input, control setup, pointer mapping, sounds). Each is
// compiled only while no game source defines the script (tests/CMakeLists.txt),
// so the real script replaces it as soon as it lands.
#pragma once

namespace menutest {

// Gamepad presses that get_menu_keys reports for each input source besides
// the keyboard's own keys, as a player's presses of one step (the test clears
// them after the step).
struct MenuKeys {
    bool up = false, down = false, accept = false, decline = false;
    double analogH = 0, analogV = 0;
};
extern MenuKeys g_keys[5];
// How often the doubles were called.
extern int g_saveControls, g_sounds, g_music;

}  // namespace menutest
