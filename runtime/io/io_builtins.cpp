/*
 * Answers a script's questions about keys and mouse buttons from the flags of the input state, and
 * lets it clear, remap, synthesise and wait for input. Most checks run their argument through one
 * of two shared rules, together with the getter for held, pressed or released, and write the truth
 * value. The clearing functions call ProcessMessages first, so that input already queued is taken
 * in before it is wiped; the waiting ones call it in a loop until input arrives. Registration
 * comes in two groups, so that another group can be registered between them.
 */
#include "runtime/io/io_builtins.h"

#include "platform/events.h"
#include "platform/timing.h"
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/core/runner_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/io_seams.h"
#include "runtime/io/io_state.h"
#include "runtime/render/main_window.h"

namespace {

using FlagGetter = bool (*)(int);

// Key 0: no key's flag set; key 1: any key's flag set; 2-255: the key's flag.
bool KeyRule(int key, FlagGetter flag) {
    // Scans the keys from 0 up and stops at the first set flag. With only key 65 held, KeyRule(65)
    // and KeyRule(1) are true and KeyRule(0) is false.
    if (key == 0 || key == 1) {
        bool any = false;
        for (int k = 0; k < IO_KEYS && !any; ++k) any = flag(k);
        return key == 0 ? !any : any;
    }
    if (key >= 2 && key < IO_KEYS) return flag(key);
    // Negative keys and keys from IO_KEYS up end here as false, so the getter is not called with
    // an index outside its range.
    return false;
}

using ButtonGetter = bool (*)(int, int);

// Button -1: any of 1-3; 0: none of them; 1-3: that button.
bool ButtonRule(int button, int device, ButtonGetter flag) {
    // The codes differ from the key rule's: here -1 means any and 0 none. With only button 2 down,
    // -1 gives true, while 0 and 1 give false.
    if (button == -1 || button == 0) {
        bool any = false;
        for (int b = 1; b <= 3; ++b) any = any || flag(b, device);
        return button == 0 ? !any : any;
    }
    if (button >= 1 && button <= 3) return flag(button, device);
    return false;
}

void F_KeyboardCheck(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Truth(result, KeyRule(TKGetInt32(args, 0), IO_KeyDown));
}
void F_KeyboardCheckPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Truth(result, KeyRule(TKGetInt32(args, 0), IO_KeyPressed));
}
void F_KeyboardCheckReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Truth(result, KeyRule(TKGetInt32(args, 0), IO_KeyReleased));
}
void F_KeyboardCheckDirect(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Goes past the input flags and KeyRule: the key number is handed on as it is, without the
    // none and any meanings of 0 and 1.
    Truth(result, Keys_IsDown(TKGetInt32(args, 0)));
}
void F_KeyboardGetNumlock(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Truth(result, Keys_GetNumLock());
}
void F_KeyboardSetNumlock(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    const bool on = TKGetBool(args, 0);
    if (Keys_GetNumLock() != on) Keys_SetNumLock(on);
}

// A key event synthesised for the whole system reaches our own window.
void SynthesiseKey(int key, bool down) {
    WindowEvent e;
    e.type = down ? WindowEventType::KeyDown : WindowEventType::KeyUp;
    e.key = key;
    e.modifiers = Keys_GetModifiers();
    Window_DispatchEvent(&e);
}
void F_KeyboardKeyPress(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    SynthesiseKey(TKGetInt32(args, 0), true);
}
void F_KeyboardKeyRelease(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    SynthesiseKey(TKGetInt32(args, 0), false);
}

void F_KeyboardSetMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    IO_SetKeyMap(TKGetInt32(args, 0), static_cast<uint32_t>(TKGetInt32(args, 1)));
}
void F_KeyboardGetMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The map takes unsigned values, and the cast back keeps negative arguments readable: -1 is
    // passed in as 4294967295, and that value is returned as -1 rather than as the large number.
    RValue_SetNumber(&result, static_cast<double>(static_cast<int32_t>(IO_GetKeyMap(TKGetInt32(args, 0)))));
}
void F_KeyboardUnsetMap(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, 0.0);
    IO_ResetKeyMap();
}
void F_KeyboardClear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    const int key = TKGetInt32(args, 0);
    // Queued messages are handled before the clear; otherwise a press still waiting there could
    // set the key again right afterwards.
    ProcessMessages();
    IO_ClearKey(key);
}
void F_KeyboardWait(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, 0.0);
    // The old last key is wiped first, or the loop would end at once on a key from before the
    // call.
    IO_SetLastKey(0);
    ProcessMessages();
    while (IOLive.lastKey == 0) {
        // 50000 microseconds is 50 ms, so a key is noticed within about that time while the thread
        // mostly sleeps. The loop has no timeout.
        SleepMicros(50000);
        ProcessMessages();
    }
}

void F_MouseCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Truth(result, ButtonRule(TKGetInt32(args, 0), 0, IO_GetMouseButtonDown));
}
void F_MouseCheckButtonPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Truth(result, ButtonRule(TKGetInt32(args, 0), 0, IO_GetMouseButtonPressed));
}
void F_MouseCheckButtonReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Truth(result, ButtonRule(TKGetInt32(args, 0), 0, IO_GetMouseButtonReleased));
}
void F_MouseWheelUp(RValue& result, CInstance*, CInstance*, int, RValue*) { Truth(result, IO_WheelUp(0)); }
void F_MouseWheelDown(RValue& result, CInstance*, CInstance*, int, RValue*) { Truth(result, IO_WheelDown(0)); }
void F_MouseClear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    const int button = TKGetInt32(args, 0);
    ProcessMessages();
    if (button == -1) {
        for (int b = 1; b <= 3; ++b) IO_ClearMouseButton(b, 0);
    } else {
        IO_ClearMouseButton(button, 0);
    }
}
void F_MouseWait(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, 0.0);
    // Both copies are reset, but the loop watches the live one, since that is the one expected to
    // change through ProcessMessages while this call holds up the frame.
    IOFrame.mouseLastButton[0] = 0;
    IOLive.mouseLastButton = 0;
    ProcessMessages();
    while (IOLive.mouseLastButton == 0) {
        SleepMicros(50000);
        ProcessMessages();
    }
}
void F_IoClear(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, 0.0);
    ProcessMessages();
    IO_Clear();
}
void F_IoHandle(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, 0.0);
    ProcessMessages();
}

}  // namespace

// Shares KeyRule with keyboard_check, so compiled code and scripts get the same answer, including
// for 0 and 1.
bool keyboard_check_typed(int key) { return KeyRule(key, IO_KeyDown); }

bool IO_DeviceMouseCheck(int device, int button, int mode) {
    // A mode other than 1 or 2 counts as held.
    const ButtonGetter flag =
        mode == 1 ? IO_GetMouseButtonPressed : mode == 2 ? IO_GetMouseButtonReleased : IO_GetMouseButtonDown;
    return ButtonRule(button, device, flag);
}

void InitKeyboardMouseCheckFunctions() {
    Function_Add("keyboard_get_numlock", F_KeyboardGetNumlock, 0);
    Function_Add("keyboard_set_numlock", F_KeyboardSetNumlock, 1);
    Function_Add("keyboard_key_press", F_KeyboardKeyPress, 1);
    Function_Add("keyboard_key_release", F_KeyboardKeyRelease, 1);
    Function_Add("keyboard_set_map", F_KeyboardSetMap, 2);
    Function_Add("keyboard_get_map", F_KeyboardGetMap, 1);
    Function_Add("keyboard_unset_map", F_KeyboardUnsetMap, 0);
    Function_Add("keyboard_check", F_KeyboardCheck, 1);
    Function_Add("keyboard_check_pressed", F_KeyboardCheckPressed, 1);
    Function_Add("keyboard_check_released", F_KeyboardCheckReleased, 1);
    Function_Add("keyboard_check_direct", F_KeyboardCheckDirect, 1);
    Function_Add("mouse_check_button", F_MouseCheckButton, 1);
    Function_Add("mouse_check_button_pressed", F_MouseCheckButtonPressed, 1);
    Function_Add("mouse_check_button_released", F_MouseCheckButtonReleased, 1);
    Function_Add("mouse_wheel_up", F_MouseWheelUp, 0);
    Function_Add("mouse_wheel_down", F_MouseWheelDown, 0);
}

void InitInputClearFunctions() {
    Function_Add("keyboard_clear", F_KeyboardClear, 1);
    Function_Add("mouse_clear", F_MouseClear, 1);
    Function_Add("io_clear", F_IoClear, 0);
    Function_Add("io_handle", F_IoHandle, 0);
    Function_Add("keyboard_wait", F_KeyboardWait, 0);
    Function_Add("mouse_wait", F_MouseWait, 0);
}

void InitKeyboardMouseFunctions() {
    InitKeyboardMouseCheckFunctions();
    InitInputClearFunctions();
}
