// Value operators and the three-way comparison.
#pragma once

#include "runtime/core/rvalue.h"

extern double MathEpsilon;

RValue* RValue_AddAssign(RValue* left, const RValue* right);
RValue* RValue_SubAssign(RValue* left, const RValue* right);
RValue* RValue_MulAssign(RValue* left, const RValue* right);
RValue* RValue_DivAssign(RValue* left, const RValue* right);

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

void RValue_PostIncrement(RValue* value, RValue* result);
void RValue_PostDecrement(RValue* value, RValue* result);

void ReportOperatorTypeError(const char* op, const RValue* left, const RValue* right);
int CompareValues(const RValue* left, const RValue* right, double epsilon);
