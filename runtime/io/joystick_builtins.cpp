// The legacy joystick built-ins over the two system joysticks: presence, the
// stick as a numeric-keypad direction, name and capabilities, buttons, the six
// axes and the point-of-view hat.
#include "platform/gamepad.h"
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/io_builtins.h"

namespace {

// Joystick 2 is the second system joystick; any other number the first.
int JoystickId(RValue* args) { return TKGetInt32(args, 0) == 2 ? 1 : 0; }

// pos may be used only when this answers true; the callers set their fallback result first and
// return on false.
bool ReadPos(RValue* args, PadJoyPos* pos) { return PadSystem_Get()->JoyGetPosEx(JoystickId(args), pos); }

bool ReadCaps(RValue* args, PadJoyCaps* caps) { return PadSystem_Get()->JoyGetDevCaps(JoystickId(args), caps); }

// A joystick counts as present when its position can be read.
void F_JoystickExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, 0.0);
    if (PadSystem_Get()->JoyGetPos(JoystickId(args))) Real(result, 1.0);
}

// 97-105 laid out like the numeric keypad; 101 (centre) when the stick cannot be read.
void F_JoystickDirection(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, 101.0);
    PadJoyPos pos;
    if (!ReadPos(args, &pos)) return;
    // Small y is up, which is the keypad's top row. Values from 20000 to 44000 inclusive are the
    // middle band on both axes. A stick at x 10000, y 10000 gives 97 + 6 = 103, up and left; at x
    // 32767, y 50000 it gives 98 + 0 = 98, straight down.
    const int row = pos.y < 20000 ? 6 : pos.y > 44000 ? 0 : 3;
    const int column = pos.x < 20000 ? 97 : pos.x <= 44000 ? 98 : 99;
    Real(result, column + row);
}

// The empty string is assigned first, so the result is a string even when the capabilities cannot
// be read.
void F_JoystickName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_AssignString(&result, "");
    PadJoyCaps caps;
    if (ReadCaps(args, &caps)) RValue_AssignString(&result, caps.name.c_str());
}

void F_JoystickAxes(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, 0.0);
    PadJoyCaps caps;
    if (ReadCaps(args, &caps)) Real(result, caps.axes);
}

void F_JoystickButtons(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, 0.0);
    PadJoyCaps caps;
    if (ReadCaps(args, &caps)) Real(result, caps.buttons);
}

// The flag is tested against 0 and turned into 1.0, so the script sees 0 or 1 and not the mask's
// value.
void F_JoystickHasPov(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, 0.0);
    PadJoyCaps caps;
    if (ReadCaps(args, &caps) && (caps.caps & PAD_JOYCAPS_HASPOV) != 0) Real(result, 1.0);
}

void F_JoystickCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, 0.0);
    const int id = JoystickId(args);
    const int n = TKGetInt32(args, 1);
    PadJoyPos pos;
    // The range test also keeps the shift below within 0 to 31. Button 1 is bit 0: a mask of 5
    // means buttons 1 and 3 are down.
    if (n < 1 || n > 32 || !PadSystem_Get()->JoyGetPosEx(id, &pos)) return;
    if ((pos.buttons >> (n - 1)) & 1u) Real(result, 1.0);
}

// One axis: 0-65535 becomes -1.0 to about 1.0.
template <uint32_t PadJoyPos::*Axis>
void F_JoystickAxis(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, 0.0);
    PadJoyPos pos;
    // Raw 0 gives -1.0, 32767 gives 0.0 and 65535 gives just over 1.0, so callers must not rely on
    // 1.0 as a strict limit. An unreadable stick answers 0.0, the same as a centred one.
    if (ReadPos(args, &pos)) Real(result, pos.*Axis / 32767.0 - 1.0);
}

// Degrees clockwise from up; -1 when centred or unreadable.
void F_JoystickPov(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, -1.0);
    PadJoyPos pos;
    if (!ReadPos(args, &pos)) return;
    // The hat comes in hundredths of a degree: 9000 is 90, to the right. A centred hat reported as
    // 65535 becomes 655.35, fails the test and leaves -1.
    const double degrees = pos.pov / 100.0;
    if (degrees <= 360.0) Real(result, degrees);
}

}  // namespace

// The last number is the argument count, and it must cover what the function reads: the handlers
// ignore the count passed to them and index args directly. Only the button check reads a second
// one.
void InitJoystickFunctions() {
    Function_Add("joystick_exists", F_JoystickExists, 1);
    Function_Add("joystick_direction", F_JoystickDirection, 1);
    Function_Add("joystick_name", F_JoystickName, 1);
    Function_Add("joystick_axes", F_JoystickAxes, 1);
    Function_Add("joystick_buttons", F_JoystickButtons, 1);
    Function_Add("joystick_has_pov", F_JoystickHasPov, 1);
    Function_Add("joystick_check_button", F_JoystickCheckButton, 2);
    Function_Add("joystick_xpos", F_JoystickAxis<&PadJoyPos::x>, 1);
    Function_Add("joystick_ypos", F_JoystickAxis<&PadJoyPos::y>, 1);
    Function_Add("joystick_zpos", F_JoystickAxis<&PadJoyPos::z>, 1);
    Function_Add("joystick_rpos", F_JoystickAxis<&PadJoyPos::r>, 1);
    Function_Add("joystick_upos", F_JoystickAxis<&PadJoyPos::u>, 1);
    Function_Add("joystick_vpos", F_JoystickAxis<&PadJoyPos::v>, 1);
    Function_Add("joystick_pov", F_JoystickPov, 1);
}
