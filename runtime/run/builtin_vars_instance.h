// The built-in variables of an instance (x, y, speed, sprite_index, alarm[],
// path_*, timeline_*, phy_* ...): getters and setters over CInstance fields,
// the conversions written values go through, and their registration.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/rvalue.h"

// A written value as a double: a number as it is, any other kind converted.
double BuiltinVar_Number(const RValue* value);
// The conversions of written values.
float BuiltinVar_Real(const RValue* value);        // narrowed to a 32-bit float
int32_t BuiltinVar_Rounded(const RValue* value);   // narrowed, widened, rounded (halves to even)
int32_t BuiltinVar_Flag(const RValue* value);      // Rounded, then 1 when not 0
int32_t BuiltinVar_HalfFlag(const RValue* value);  // rounded without narrowing; 1 when > 0.5
int32_t BuiltinVar_Whole(const RValue* value);     // rounded without narrowing
int32_t BuiltinVar_Truncated(const RValue* value); // truncated towards zero
int32_t BuiltinVar_BodyFlag(const RValue* value);  // 1 when > 0.5
// Round to nearest with halves to even, as a 32-bit integer (x86 rule out of range).
int32_t BuiltinVar_RoundHalfEven(double value);

// Registers the 85 instance variables, in their order.
void InitInstanceVariables();

