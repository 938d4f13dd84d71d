// Number to text of the script object runtime: the shortest digits that read
// back to the same double, laid out as ToString writes numbers.
#pragma once

#include <cstdint>

// Room for the digit string of dtoa_Digits (at most 17 digits and a NUL).
constexpr int DTOA_DIGITS_SIZE = 40;
// Fraction digits JS_FractionToRadix writes at most; with the integral digits
// of a value that has a fraction (below 2^53: at most 53 digits), a sign, a
// point and the NUL this stays within a 1,280-byte text.
constexpr int JS_FRACTION_DIGITS_MAX = 1100;

// Writes the text of *d into buf (size bytes); ndigits 0 asks for the shortest
// round-trip digits, a positive count for that many significant digits.
// Answers the terminating NUL, or null when the buffer is too small.
char* dtoa(char* buf, const double* d, int ndigits, int size);
// Digit generator: the digits d1..dk (no leading or trailing zeros) of the
// value significand * 2^binaryExponent, written into digits
// (DTOA_DIGITS_SIZE bytes), with *n set so that the value is 0.d1..dk * 10^n.
// ndigits 0: the shortest digits that read back to the same double; positive:
// that many significant digits, correctly rounded. Answers the digits' end.
char* dtoa_Digits(char* digits, uint64_t significand, int binaryExponent, int negative, int ndigits, int* n);
// Lays out the digits [digits, digitsEnd) with the point position n (the value
// is 0.d1...dk times 10^n) and the sign; null when it does not fit.
char* dtoa_Layout(char* buf, const char* digits, const char* digitsEnd, int n, int negative, int size);

// Value of a digit character in a radix (0 to radix - 1), or -1.
int JS_DigitValue(char c, int radix);
bool JS_IsDigitInRadix(char c, int radix);

// Digits of a non-negative integral double in a radix (2 to 36), lower case,
// written with a NUL at the start of out (at most 1,025 bytes).
void JS_IntegerToRadix(double value, int radix, char* out);
// Digits of the fraction f (0 <= f < 1) in a radix, lower case, with a NUL;
// at most JS_FRACTION_DIGITS_MAX digits (the leading ones). f <= 0 writes only the NUL.
void JS_FractionToRadix(double f, int radix, char* out);
