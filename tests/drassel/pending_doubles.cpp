// Test double for the menu input script of the controls while this build
// does not have it: each player presses what the test put in g_menuKeys.
// tests/CMakeLists.txt compiles it only while no game source defines the
// script and no other test double of it is there; delete it when the
// controls land.
#include "pending_doubles.h"

#include "game/kit/kit.h"

namespace setup_test {
MenuKeys g_menuKeys[5];
bool g_menuKeysDoubleUsed = false;
}  // namespace setup_test

namespace game {

ZDL_DECLARE_SCRIPT(get_menu_keys)

#ifdef SETUP_DOUBLE_get_menu_keys
::kit::Value get_menu_keys_call(const ::kit::Args& args) {
    using namespace ::kit::var;
    setup_test::g_menuKeysDoubleUsed = true;
    const int p = args[0].int32();
    const setup_test::MenuKeys keys = p >= 0 && p < 5 ? setup_test::g_menuKeys[p] : setup_test::MenuKeys{};
    for (auto v : {kleft, kright, decline, copy, face}) ::kit::self[v] = 0;
    ::kit::self[kup] = keys.up;
    ::kit::self[kdown] = keys.down;
    ::kit::self[accept] = keys.accept;
    ::kit::self[kstart] = keys.start;
    return 0;
}
#endif

}  // namespace game
