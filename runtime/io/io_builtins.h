// The keyboard, mouse and joystick built-ins over the input state.
#pragma once

// Registers them: the check group and the clear group, each in the interaction family's order.
void InitKeyboardMouseCheckFunctions();
void InitInputClearFunctions();
// The fourteen joystick_* built-ins (older archive layout only).
void InitJoystickFunctions();
// Both groups.
void InitKeyboardMouseFunctions();
// keyboard_check's typed entry for compiled code.
bool keyboard_check_typed(int key);
// The mouse-button rules on a device 0-9: mode 0 held, 1 pressed, 2 released.
bool IO_DeviceMouseCheck(int device, int button, int mode);
