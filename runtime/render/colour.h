// Colour words, alpha bytes, vector normalising and the 4x4 matrix inverse.
//
// Engine colour: 0xBBGGRR (red in the low byte). Device colour: 0xAARRGGBB.
#pragma once

#include <cstdint>

// alpha x 255 truncated toward zero inside 0..1; 255 above 1, 0 below 0 (and for NaN).
int Alpha_ToByte(float alpha);
// The same with alpha x 255 rounded to nearest (the General and Tiled quads).
int Alpha_ToByteRounded(float alpha);
// alpha << 24 | R << 16 | G << 8 | B from an engine colour.
uint32_t Colour_ToARGB(uint32_t colour, int alphaByte);
// Colour_ToARGB with Alpha_ToByte(alpha).
uint32_t Colour_ToARGBWithAlpha(uint32_t colour, float alpha);
// (colour & 0xFFFFFF) | alpha << 24, channel order unchanged.
uint32_t Colour_WithAlpha(uint32_t colour, int alphaByte);
// Per channel round-half-even(c2 x amount + c1 x (1 - amount)) & 0xFF; engine colour.
uint32_t Colour_Merge(uint32_t colour1, uint32_t colour2, float amount);
// Exchanges bytes 0 and 2 (0xAABBGGRR <-> 0xAARRGGBB).
uint32_t Colour_SwapRB(uint32_t colour);

// Scales the vector to length 1 in place (single precision; no guard for length 0).
void Vec3_Normalise(float v[3]);
// Inverts in place by cofactors; false and the matrix unchanged when the determinant is 0.
bool Matrix_Inverse(float m[16]);
