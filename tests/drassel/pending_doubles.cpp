// Test double for the menu input script of the controls, which this build
// does not have yet: each player presses what the test put in g_menuKeys.
// The controls' own script replaces it; this file and its header go with
// that change (the link fails on two definitions until they do).
#include "pending_doubles.h"

#include "game/kit/kit.h"

namespace setup_test {
MenuKeys g_menuKeys[5];
}

