// Test double for the controls' menu input script (see pending_doubles.cpp):
// what each player presses in the next steps, set by the tests.
#pragma once

namespace setup_test {

struct MenuKeys {
    bool up = false, down = false, accept = false, start = false;
};
// Players 0 to 4.
extern MenuKeys g_menuKeys[5];

}  // namespace setup_test
