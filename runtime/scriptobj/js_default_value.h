// [[DefaultValue]] of script objects and the ToUint16 conversion.
#pragma once

#include "runtime/core/rvalue.h"

// Turns an object into a primitive through its "toString" and "valueOf"
// methods, in the order the hint (a kind code) sets; with no hint, "Date"
// objects take hint String, all others hint Number. 0: result holds the
// primitive; 1: no method gave one (nothing raised); 2: an exception is pending.
// On 1 and 2 result is left as it was.
int JS_Object_DefaultValue(TKObjectBase* object, RValue* result, int hint);

// ToUint16: result becomes a KIND_NUMBER from 0 to 65535.
void F_JS_ToUint16(RValue* result, const RValue* value);
