// Test doubles of scripts of other areas (see menu_doubles.h).
#include "menu_doubles.h"

#include "game/kit/kit.h"
#include "game/scripts/menus/pending.h"

namespace menutest {
// Indexed by the source number the script is called with: entries 0 to 3 count alone, entry 4 is
// combined with the keyboard.
MenuKeys g_keys[5];
// The doubles only add to these, so a count carries over to the next test in the same process
// unless the test resets it.
int g_saveControls = 0, g_sounds = 0, g_music = 0;
}  // namespace menutest

namespace game {

// Defined without registration, so the compiled-function table stays the
// one the archive was built against.

#ifdef MENU_DOUBLE_get_menu_keys
Value get_menu_keys_call([[maybe_unused]] const kit::Args& args) {
    const int source = args[0].int32();
    // Returns before anything is written, so self keeps the key values of its previous call; the
    // return value is -1 either way and tells the caller nothing.
    if (source < 0 || source > 4) return -1;
    menutest::MenuKeys& k = menutest::g_keys[source];
    // The keyboard's menu keys: W, S, E and Q.
    const bool keyboard = source == 4;
    // For sources 0 to 3 the test stops at the false flag and the keyboard is not read.
    auto key = [keyboard](int code) { return keyboard && truthy(bi::keyboard_check_pressed(code)); };
    // || binds tighter than ?:, so either press stores 1, and neither stores 0.
    self[kup] = k.up || key('W') ? 1 : 0;
    self[kdown] = k.down || key('S') ? 1 : 0;
    self[accept] = k.accept || key('E') ? 1 : 0;
    self[decline] = k.decline || key('Q') ? 1 : 0;
    self[kAnalogLeftH] = k.analogH;
    self[kAnalogLeftV] = k.analogV;
    return -1;
}
#endif
#ifdef MENU_DOUBLE_save_controls
Value save_controls_call([[maybe_unused]] const kit::Args& args) {
    ++menutest::g_saveControls;
    return 0;
}
#endif
#ifdef MENU_DOUBLE_set_control_setup_buttons
Value set_control_setup_buttons_call([[maybe_unused]] const kit::Args& args) { return 0; }
#endif
#ifdef MENU_DOUBLE_real_mouse_x
// The position is passed on unscaled.
Value real_mouse_x_call([[maybe_unused]] const kit::Args& args) { return self[mouse_x]; }
#endif
#ifdef MENU_DOUBLE_real_mouse_y
Value real_mouse_y_call([[maybe_unused]] const kit::Args& args) { return self[mouse_y]; }
#endif
#ifdef MENU_DOUBLE_real_cursor_x
Value real_cursor_x_call([[maybe_unused]] const kit::Args& args) { return args[0]; }
#endif
#ifdef MENU_DOUBLE_real_cursor_y
// The y coordinate is this script's first argument too: 40 gives 40.
Value real_cursor_y_call([[maybe_unused]] const kit::Args& args) { return args[0]; }
#endif
#ifdef MENU_DOUBLE_scr_sound
Value scr_sound_call([[maybe_unused]] const kit::Args& args) {
    // Counts every call, whatever sound its arguments ask for.
    ++menutest::g_sounds;
    return 0;
}
#endif
#ifdef MENU_DOUBLE_scr_music
Value scr_music_call([[maybe_unused]] const kit::Args& args) {
    ++menutest::g_music;
    return 0;
}
#endif

}  // namespace game
