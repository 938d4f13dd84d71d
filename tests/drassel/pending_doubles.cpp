// Test double for the menu input script of the controls, which this build
// does not have yet: no player presses anything. The controls' own script
// replaces it; this file goes with that change (the link fails on two
// definitions until it does).
#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(get_menu_keys)

::kit::Value get_menu_keys_call(const ::kit::Args&) {
    using namespace ::kit::var;
    for (auto v : {kup, kdown, kleft, kright, accept, decline, copy, face, kstart}) ::kit::self[v] = 0;
    return 0;
}

}  // namespace game
