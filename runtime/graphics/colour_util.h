// Colour words (red + green * 256 + blue * 65536), RGB and HSV byte triples,
// and the colour mix of merge_colour.
#pragma once

#include <cstdint>

// Stored blue, green, red.
struct RGBTriple {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
};
// Each 0..255; hue 255 stands for 360 degrees.
struct HSVTriple {
    uint8_t hue;
    uint8_t saturation;
    uint8_t value;
};

void RGB_Set(RGBTriple* triple, int red, int green, int blue);
void HSV_Set(HSVTriple* triple, int hue, int saturation, int value);
uint32_t RGB_ToColour(const RGBTriple* triple);
uint32_t HSV_ToColour(const HSVTriple* triple);
HSVTriple Colour_ToHSV(uint32_t colour);
// Per channel channel1 * (1 - fraction) + channel2 * fraction, rounded half to
// even and kept to its low 8 bits (fractions outside 0..1 extrapolate).
uint32_t MergeColour(uint32_t colour1, uint32_t colour2, float fraction);
