// Test double for the controls' menu input script while this build lacks it
// (see pending_doubles.cpp): what each player presses in the next steps.
#pragma once

namespace setup_test {

struct MenuKeys {
    bool up = false, down = false, accept = false, start = false;
};
// Players 0 to 4.
extern MenuKeys g_menuKeys[5];
// Set once the double answered a call (it is the script in this build).
extern bool g_menuKeysDoubleUsed;

}  // namespace setup_test
