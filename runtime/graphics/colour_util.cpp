/*
 * Converts between packed colour words, with red in the low byte, and byte triples of RGB or HSV,
 * and mixes two colour words. The HSV conversions work in floats from 0 to 1 and return to bytes
 * through one rounding helper. The functions share no state, so they can be called in any order.
 */
#include "runtime/graphics/colour_util.h"

#include <algorithm>
#include <cmath>

namespace {

// x + 0.5 truncated, kept to 0..255.
uint8_t ToByte(float x) {
    const float v = std::trunc(x + 0.5f);
    // Written as a negated comparison so that NaN also gives 0; converting NaN to an integer would
    // be undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

}  // namespace

// The casts keep the low 8 bits and do not clamp, so 300 is stored as 44.
void RGB_Set(RGBTriple* triple, int red, int green, int blue) {
    triple->blue = static_cast<uint8_t>(blue);
    triple->green = static_cast<uint8_t>(green);
    triple->red = static_cast<uint8_t>(red);
}

void HSV_Set(HSVTriple* triple, int hue, int saturation, int value) {
    triple->hue = static_cast<uint8_t>(hue);
    triple->saturation = static_cast<uint8_t>(saturation);
    triple->value = static_cast<uint8_t>(value);
}

uint32_t RGB_ToColour(const RGBTriple* triple) {
    return uint32_t(triple->red) | (uint32_t(triple->green) << 8) | (uint32_t(triple->blue) << 16);
}

HSVTriple Colour_ToHSV(uint32_t colour) {
    const float r = static_cast<float>(colour & 0xFF) / 255.0f;
    const float g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    float hue = 0.0f, saturation = 0.0f;
    if (max != 0.0f) {
        const float delta = max - min;
        saturation = delta / max;
        // A grey has equal channels, so delta is 0 and the hue division must be skipped; hue stays
        // 0.
        if (saturation != 0.0f) {
            if (r == max)
                hue = (g - b) * 60.0f / delta;
            else if (g == max)
                hue = (b - r) * 60.0f / delta + 120.0f;
            else
                hue = (r - g) * 60.0f / delta + 240.0f;
            // Red as the largest channel with more blue than green gives a negative angle: r 1, g
            // 0, b 0.5 gives -30, which becomes 330.
            if (hue < 0.0f) hue += 360.0f;
        }
    }
    HSVTriple out;
    out.value = ToByte(max * 255.0f);
    out.saturation = ToByte(saturation * 255.0f);
    out.hue = ToByte(hue * 255.0f / 360.0f);
    return out;
}

uint32_t HSV_ToColour(const HSVTriple* triple) {
    float h = static_cast<float>(triple->hue) * 360.0f / 255.0f;
    // Byte 255 is a full turn, the same red as 0. Left at 360 it would reach sector 6 and the
    // default case, giving magenta at full saturation.
    if (h == 360.0f) h = 0.0f;
    const float s = static_cast<float>(triple->saturation) / 255.0f;
    const float v = static_cast<float>(triple->value) / 255.0f;
    float r = v, g = v, b = v;
    if (s != 0.0f) {
        const float sector = h / 60.0f;
        // Hue byte 85 gives 120 degrees, so sector 2 with f 0; at full saturation and value that
        // yields pure green.
        const int i = static_cast<int>(sector);
        const float f = sector - static_cast<float>(i);
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - f * s);
        const float t = v * (1.0f - (1.0f - f) * s);
        switch (i) {
            case 0: r = v, g = t, b = p; break;
            case 1: r = q, g = v, b = p; break;
            case 2: r = p, g = v, b = t; break;
            case 3: r = p, g = q, b = v; break;
            case 4: r = t, g = p, b = v; break;
            default: r = v, g = p, b = q; break;
        }
    }
    return uint32_t(ToByte(r * 255.0f)) | (uint32_t(ToByte(g * 255.0f)) << 8) | (uint32_t(ToByte(b * 255.0f)) << 16);
}

uint32_t MergeColour(uint32_t colour1, uint32_t colour2, float fraction) {
    const float keep = 1.0f - fraction;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float c1 = static_cast<float>((colour1 >> shift) & 0xFF);
        const float c2 = static_cast<float>((colour2 >> shift) & 0xFF);
        const float mixed = c1 * keep + c2 * fraction;
        // The default rounding mode: ties to even.
        const long long v = std::isfinite(mixed) ? std::llrint(mixed) : 0;
        // The mask keeps a channel outside 0..255 from spilling into its neighbours.
        out |= (static_cast<uint32_t>(v) & 0xFFu) << shift;
    }
    return out;
}
