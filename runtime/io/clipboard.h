// The clipboard built-ins (registered with the miscellaneous family).
#pragma once

#include "runtime/core/rvalue.h"

// 1 when the clipboard offers text, else 0.
void F_ClipboardHasText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The clipboard's text, "" when there is none.
void F_ClipboardGetText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Replaces the clipboard's contents with the text (an empty text empties it);
// real 0 and no change when the argument is no text.
void F_ClipboardSetText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
