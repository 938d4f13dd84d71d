// Number to text of the script object runtime: the shortest digits that read
// back to the same double, laid out as ToString writes numbers.
#pragma once

// Writes the text of *d into buf (size bytes); ndigits 0 asks for the shortest
// round-trip digits, a positive count for that many significant digits.
// Answers the terminating NUL, or null when the buffer is too small.
char* dtoa(char* buf, const double* d, int ndigits, int size);
// Lays out the digits [digits, digitsEnd) with the point position n (the value
// is 0.d1...dk times 10^n) and the sign; null when it does not fit.
char* dtoa_Layout(char* buf, const char* digits, const char* digitsEnd, int n, int negative, int size);

// Value of a digit character in a radix (0 to radix - 1), or -1.
int JS_DigitValue(char c, int radix);
bool JS_IsDigitInRadix(char c, int radix);
