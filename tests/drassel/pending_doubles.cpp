// Test double for the menu input script of the controls, which this build
// does not have yet: each player presses what the test put in g_menuKeys.
// The controls' own script replaces it; this file and its header go with
// that change (the link fails on two definitions until they do).
#include "pending_doubles.h"

#include "game/kit/kit.h"

namespace setup_test {
MenuKeys g_menuKeys[5];
}

namespace game {

ZDL_DECLARE_SCRIPT(get_menu_keys)

::kit::Value get_menu_keys_call(const ::kit::Args& args) {
    using namespace ::kit::var;
    const int p = args[0].int32();
    const setup_test::MenuKeys keys = p >= 0 && p < 5 ? setup_test::g_menuKeys[p] : setup_test::MenuKeys{};
    for (auto v : {kleft, kright, decline, copy, face}) ::kit::self[v] = 0;
    ::kit::self[kup] = keys.up;
    ::kit::self[kdown] = keys.down;
    ::kit::self[accept] = keys.accept;
    ::kit::self[kstart] = keys.start;
    return 0;
}

}  // namespace game
