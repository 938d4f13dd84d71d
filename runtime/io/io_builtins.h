// The keyboard and mouse built-ins over the input state.
#pragma once

// Registers them: the check group and the clear group, each in the interaction family's order.
void InitKeyboardMouseCheckFunctions();
void InitInputClearFunctions();
// Both groups.
void InitKeyboardMouseFunctions();
// keyboard_check's typed entry for compiled code.
bool keyboard_check_typed(int key);
