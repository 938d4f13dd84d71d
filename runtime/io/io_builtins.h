// The keyboard and mouse built-ins over the input state.
#pragma once

// Registers them (a member group of the interaction family).
void InitKeyboardMouseFunctions();
// keyboard_check's typed entry for compiled code.
bool keyboard_check_typed(int key);
