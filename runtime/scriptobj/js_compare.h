// Equality and relational comparison of script values (===, ==, <).
#pragma once

#include "runtime/core/rvalue.h"

// True for an infinity or a NaN (all exponent bits set).
bool JS_IsNonFinite(const double* d);

// Strict equality; int32 and int64 operands count as numbers.
bool JS_StrictEquals(const RValue* x, const RValue* y);
// Abstract equality: writes only the payload of result (1.0 equal, 0.0 not).
// 1: a conversion failed and a TypeError is pending; 2: an exception is pending.
int JS_Equals(RValue* result, const RValue* x, const RValue* y);
// x < y: result is a number 1.0 or 0.0, or undefined when a NaN takes part.
// leftFirst chooses which operand converts to a primitive first.
int JS_RelationalCompare(RValue* result, const RValue* x, const RValue* y, bool leftFirst);
