// The maths family of built-ins: strings, numbers, trigonometry, random,
// arrays, type tests and choice; plus the UTF-8 text helpers they stand on.
#pragma once

#include <cstdint>

#include "runtime/core/functions.h"
#include "runtime/core/pi.h"
#include "runtime/core/rvalue.h"

// The maths built-ins' name for the engine's single-precision pi.
constexpr double MATH_PI = kPi;

// Registers every built-in of the family in the function table.
void Math_RegisterFunctions();

// ---- UTF-8 text helpers (characters are 16-bit code points of 1-3 bytes) ----

// Character comparison after ASCII lower-casing; the result is the difference
// of the unmapped code points where the mapped ones first differ.
int UTF8_StrCmp(const char* a, const char* b);
// Compares at most n characters by code point.
int UTF8_StrNCmp(const char* a, const char* b, int n);
// First character position of text where needle starts; NULL when none or text is empty.
const char* UTF8_StrStr(const char* text, const char* needle);
// 0-based character index of needle in text; -1 when either is NULL/empty or there is none.
int UTF8_IndexOf(const char* needle, const char* text);
// Frees *out, then makes it a new block holding count characters from character start.
void UTF8_Substring(char** out, const char* text, int start, int count);
// Removes count characters at 1-based position, in place.
void UTF8_DeleteChars(char** text, int position, int count);
// *s becomes a new block holding *s followed by add (the old block is freed).
void String_AppendTo(char** s, const char* add);
// Replaces the first (or every) occurrence of find; *out receives a new block.
void String_ReplaceText(char** out, const char* text, const char* find, const char* replacement, bool all);
// The last character of text equal to a or b; NULL when none.
const char* UTF8_FindLastOf2(const char* text, char a, char b);
// A new memory-manager C string holding the value's text form.
char* RValue_ToNewString(const RValue* value);

// Case mapping of a 16-bit code point, as the Windows C library does it for a user locale.
int Math_CharToLower(int codePoint);
int Math_CharToUpper(int codePoint);

// ---- Typed direct forms called by compiled code ----
int ord_typed(const char* text);
double abs_typed(double x);
double sign_typed(double x);
double cos_typed(double x);
double degtorad_typed(double x);
float point_direction_typed(float x1, float y1, float x2, float y2);
float lengthdir_x_typed(float length, float direction);
float lengthdir_y_typed(float length, float direction);
double random_typed(double x);
double random_range_typed(double a, double b);
int64_t irandom_typed(int n);
int irandom_range_typed(int a, int b);
void min_typed(RValue* result, int count, RValue** values);
void max_typed(RValue* result, int count, RValue** values);
void choose_typed(RValue* result, int count, RValue** values);

// Comparator of median: 0 when a - b is exactly 0, -1 when a < b, else 1.
int Median_Compare(const void* a, const void* b);

// The point lies in the triangle: barycentric u, v >= 0 and u + v < 1.
bool Math_PointInTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3);

// The result becomes an array of one row of n numbers.
void CreateArray(RValue* result, int n, const double* values);

// ---- Built-ins ----
#define MATH_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Type tests and arrays
MATH_BUILTIN(F_IsBool);
MATH_BUILTIN(F_IsReal);
MATH_BUILTIN(F_IsString);
MATH_BUILTIN(F_IsArray);
MATH_BUILTIN(F_IsUndefined);
MATH_BUILTIN(F_IsInt32);
MATH_BUILTIN(F_IsInt64);
MATH_BUILTIN(F_IsPtr);
MATH_BUILTIN(F_IsVec3);
MATH_BUILTIN(F_IsVec4);
MATH_BUILTIN(F_IsMatrix);
MATH_BUILTIN(F_Typeof);
MATH_BUILTIN(F_ArrayLength1D);
MATH_BUILTIN(F_ArrayLength2D);
MATH_BUILTIN(F_ArrayHeight2D);
MATH_BUILTIN(F_ArrayGet);
MATH_BUILTIN(F_ArraySet);
MATH_BUILTIN(F_ArraySetPre);
MATH_BUILTIN(F_ArraySetPost);
MATH_BUILTIN(F_ArrayGet2D);
MATH_BUILTIN(F_ArraySet2D);
MATH_BUILTIN(F_ArraySet2DPre);
MATH_BUILTIN(F_ArraySet2DPost);
MATH_BUILTIN(F_ArrayEquals);
MATH_BUILTIN(F_ArrayCreate);
MATH_BUILTIN(F_ArrayCopy);
MATH_BUILTIN(F_Min);
MATH_BUILTIN(F_Max);
MATH_BUILTIN(F_Mean);
MATH_BUILTIN(F_Median);
MATH_BUILTIN(F_Choose);

// Numbers, trigonometry and random
MATH_BUILTIN(F_Random);
MATH_BUILTIN(F_RandomRange);
MATH_BUILTIN(F_IRandom);
MATH_BUILTIN(F_IRandomRange);
MATH_BUILTIN(F_RandomUseOldVersion);
MATH_BUILTIN(F_RandomSetSeed);
MATH_BUILTIN(F_RandomGetSeed);
MATH_BUILTIN(F_Randomize);
MATH_BUILTIN(F_Abs);
MATH_BUILTIN(F_Round);
MATH_BUILTIN(F_Floor);
MATH_BUILTIN(F_Ceil);
MATH_BUILTIN(F_Sign);
MATH_BUILTIN(F_Frac);
MATH_BUILTIN(F_Sqrt);
MATH_BUILTIN(F_Sqr);
MATH_BUILTIN(F_Exp);
MATH_BUILTIN(F_Ln);
MATH_BUILTIN(F_Log2);
MATH_BUILTIN(F_Log10);
MATH_BUILTIN(F_Sin);
MATH_BUILTIN(F_Cos);
MATH_BUILTIN(F_Tan);
MATH_BUILTIN(F_ArcSin);
MATH_BUILTIN(F_ArcCos);
MATH_BUILTIN(F_ArcTan);
MATH_BUILTIN(F_ArcTan2);
MATH_BUILTIN(F_DSin);
MATH_BUILTIN(F_DCos);
MATH_BUILTIN(F_DTan);
MATH_BUILTIN(F_DArcSin);
MATH_BUILTIN(F_DArcCos);
MATH_BUILTIN(F_DArcTan);
MATH_BUILTIN(F_DArcTan2);
MATH_BUILTIN(F_DegToRad);
MATH_BUILTIN(F_RadToDeg);
MATH_BUILTIN(F_Power);
MATH_BUILTIN(F_Logn);
MATH_BUILTIN(F_Clamp);
MATH_BUILTIN(F_Lerp);
MATH_BUILTIN(F_PointDistance);
MATH_BUILTIN(F_PointDirection);
MATH_BUILTIN(F_LengthdirX);
MATH_BUILTIN(F_LengthdirY);
MATH_BUILTIN(F_PointDistance3D);
MATH_BUILTIN(F_DotProduct);
MATH_BUILTIN(F_DotProductNormalised);
MATH_BUILTIN(F_DotProduct3D);
MATH_BUILTIN(F_DotProduct3DNormalised);
MATH_BUILTIN(F_MathSetEpsilon);
MATH_BUILTIN(F_MathGetEpsilon);
MATH_BUILTIN(F_AngleDifference);

// Conversions and strings
MATH_BUILTIN(F_Real);
MATH_BUILTIN(F_String);
MATH_BUILTIN(F_Int64);
MATH_BUILTIN(F_Ptr);
MATH_BUILTIN(F_StringFormat);
MATH_BUILTIN(F_Chr);
MATH_BUILTIN(F_AnsiChar);
MATH_BUILTIN(F_Ord);
MATH_BUILTIN(F_StringLength);
MATH_BUILTIN(F_StringPos);
MATH_BUILTIN(F_StringCopy);
MATH_BUILTIN(F_StringCharAt);
MATH_BUILTIN(F_StringOrdAt);
MATH_BUILTIN(F_StringByteLength);
MATH_BUILTIN(F_StringByteAt);
MATH_BUILTIN(F_StringSetByteAt);
MATH_BUILTIN(F_StringDelete);
MATH_BUILTIN(F_StringInsert);
MATH_BUILTIN(F_StringLower);
MATH_BUILTIN(F_StringUpper);
MATH_BUILTIN(F_StringRepeat);
MATH_BUILTIN(F_StringLetters);
MATH_BUILTIN(F_StringDigits);
MATH_BUILTIN(F_StringLettersDigits);
MATH_BUILTIN(F_StringReplace);
MATH_BUILTIN(F_StringReplaceAll);
MATH_BUILTIN(F_StringCount);
MATH_BUILTIN(F_StringHashToNewline);

#undef MATH_BUILTIN
