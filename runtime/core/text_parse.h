// Text-to-number parsing with the rules of the C library's strtod/strtol,
// independent of the process locale.
#pragma once

#include <cstdint>

// strtod for decimal numbers: leading blanks, a sign, digits with an optional
// point and exponent; stops at the first character that does not fit. No
// digits gives 0 (so do hexadecimal and "inf"/"nan" texts); overflow gives an
// infinity, underflow 0 or a denormal.
double Text_ParseReal(const char* text, const char** end = nullptr);
// strtol/strtoll in the given base (10 or 16; base 16 takes an optional 0x):
// no digits gives 0, a value beyond [minValue, maxValue] gives the limit.
int64_t Text_ParseInteger(const char* text, int base, int64_t minValue, int64_t maxValue, const char** end = nullptr);
// The blanks strtod and strtol skip: space, \t, \n, \v, \f, \r.
inline bool Text_IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
