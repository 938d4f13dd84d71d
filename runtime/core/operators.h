// Value operators and the three-way comparison.
#pragma once

#include "runtime/core/rvalue.h"

struct StringBuilder;

// Comparison tolerance of CompareValues, 1e-10 at start (math_set_epsilon).
extern double MathEpsilon;

// Compound assignments change left in place and return it.
RValue* RValue_AddAssign(RValue* left, const RValue* right);
RValue* RValue_SubAssign(RValue* left, const RValue* right);
RValue* RValue_MulAssign(RValue* left, const RValue* right);
RValue* RValue_DivAssign(RValue* left, const RValue* right);

// Binary operators write a fresh value into result, releasing what it held
// (result must hold a valid value); result may be one of the operands.
void RValue_Add(RValue* result, const RValue* left, const RValue* right);
void RValue_AddInt(RValue* result, const RValue* left, int right);
void RValue_AddReal(RValue* result, const RValue* left, double right);
void RValue_AddFloat(RValue* result, const RValue* left, float right);
void Int_AddRValue(RValue* result, int left, const RValue* right);
void Real_AddRValue(RValue* result, double left, const RValue* right);
void RValue_Sub(RValue* result, const RValue* left, const RValue* right);
void RValue_SubInt(RValue* result, const RValue* left, int right);
void RValue_SubReal(RValue* result, const RValue* left, double right);
void Int_SubRValue(RValue* result, int left, const RValue* right);
void Real_SubRValue(RValue* result, double left, const RValue* right);
void Float_SubRValue(RValue* result, float left, const RValue* right);
void RValue_Mul(RValue* result, const RValue* left, const RValue* right);
void RValue_MulInt(RValue* result, const RValue* left, int right);
void RValue_MulReal(RValue* result, const RValue* left, double right);
void Int_MulRValue(RValue* result, int left, const RValue* right);
void Real_MulRValue(RValue* result, double left, const RValue* right);
void Float_MulRValue(RValue* result, float left, const RValue* right);
void RValue_Div(RValue* result, const RValue* left, const RValue* right);
void RValue_DivReal(RValue* result, const RValue* left, double right);
void Real_DivRValue(RValue* result, double left, const RValue* right);

// result receives the value as it was (released first); then the value steps by one.
void RValue_PostIncrement(RValue* value, RValue* result);
void RValue_PostDecrement(RValue* value, RValue* result);

// Appends a value's text form to sb.
void RValue_PrintForError(StringBuilder* sb, const RValue* v);
void ReportOperatorTypeError(const char* op, const RValue* left, const RValue* right);
// -1, 0 or 1 by the pair of kinds; numbers within epsilon are equal.
int CompareValues(const RValue* left, const RValue* right, double epsilon);
