/*
 * Script built-ins that pass text between script values and the window layer's clipboard, holding
 * no state of their own.
 */
#include "runtime/io/clipboard.h"

#include <string>

#include "platform/window.h"

void F_ClipboardHasText(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, Clipboard_HasText() ? 1.0 : 0.0);
}

void F_ClipboardGetText(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // The local string keeps the characters alive until the assignment is done.
    const std::string text = Clipboard_HasText() ? Clipboard_GetText() : std::string();
    RValue_AssignString(&result, text.c_str());
}

void F_ClipboardSetText(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const char* text = argc >= 1 && args[0].Kind() == KIND_STRING ? RValue_GetCString(&args[0]) : nullptr;
    if (text == nullptr) {
        RValue_SetNumber(&result, 0.0);
        return;
    }
    // On success the result is left untouched.
    Clipboard_SetText(text);
}
