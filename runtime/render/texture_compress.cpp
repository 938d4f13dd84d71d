/*
 * Compresses 32-bit ARGB images into DXT5 blocks of 16 bytes, 8 for alpha and then 8 for colour.
 * The image is walked in 4 x 4 blocks, left to right and top to bottom; each block is copied into
 * a local array and passed to two independent encoders, one per half. Both take the extremes of
 * the block as endpoints, build the palette a decoder would derive from them, and store the
 * nearest palette index per texel. Nothing is kept between calls, and the caller sizes the output
 * beforehand.
 */
#include "runtime/render/texture_compress.h"

#include <cstddef>

namespace {

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFFu); }

// Adding 127 before the division rounds to the nearest step: red 128 gives (3968 + 127) / 255 =
// 16.
uint16_t To565(int r, int g, int b) {
    return static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

// Repeats the top bits in the freed low bits, so 31 widens to 248 | 7 = 255 and full intensity
// survives the round trip.
void From565(uint16_t c, int rgb[3]) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

void EncodeAlpha(const uint32_t px[16], uint8_t* out) {
    int lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = Channel(px[i], 24);
        if (a < lo) lo = a;
        if (a > hi) hi = a;
    }
    // The larger value must come first: that order selects the eight-value alpha palette in DXT5,
    // which the interpolation below assumes.
    out[0] = static_cast<uint8_t>(hi);
    out[1] = static_cast<uint8_t>(lo);
    int palette[8] = {hi, lo, 0, 0, 0, 0, 0, 0};
    for (int i = 2; i < 8; ++i) palette[i] = ((8 - i) * hi + (i - 1) * lo) / 7;
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = Channel(px[i], 24);
        int best = 0, bestError = 1 << 30;
        for (int k = 0; k < 8 && hi != lo; ++k) {
            const int e = (a - palette[k]) * (a - palette[k]);
            if (e < bestError) {
                bestError = e;
                best = k;
            }
        }
        bits |= static_cast<uint64_t>(best) << (3 * i);
    }
    for (int i = 0; i < 6; ++i) out[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void EncodeColour(const uint32_t px[16], uint8_t* out) {
    // Endpoints are per-channel extremes, so they may combine channels of different texels into a
    // colour no texel has.
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int v = Channel(px[i], 16 - 8 * c);
            if (v < lo[c]) lo[c] = v;
            if (v > hi[c]) hi[c] = v;
        }
    }
    uint16_t c0 = To565(hi[0], hi[1], hi[2]);
    uint16_t c1 = To565(lo[0], lo[1], lo[2]);
    if (c0 < c1) {
        const uint16_t t = c0;
        c0 = c1;
        c1 = t;
    }
    int palette[4][3];
    From565(c0, palette[0]);
    From565(c1, palette[1]);
    for (int c = 0; c < 3; ++c) {
        palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
        palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
    }
    uint32_t bits = 0;
    for (int i = 0; i < 16 && c0 != c1; ++i) {
        int best = 0, bestError = 1 << 30;
        for (int k = 0; k < 4; ++k) {
            int e = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = Channel(px[i], 16 - 8 * c) - palette[k][c];
                e += d * d;
            }
            if (e < bestError) {
                bestError = e;
                best = k;
            }
        }
        bits |= static_cast<uint32_t>(best) << (2 * i);
    }
    out[0] = static_cast<uint8_t>(c0);
    out[1] = static_cast<uint8_t>(c0 >> 8);
    out[2] = static_cast<uint8_t>(c1);
    out[3] = static_cast<uint8_t>(c1 >> 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

uint32_t Texture_DXT5Size(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<uint32_t>((width + 3) / 4) * static_cast<uint32_t>((height + 3) / 4) * 16u;
}

void Texture_EncodeDXT5(const uint32_t* pixels, int width, int height, uint8_t* out) {
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4) {
            uint32_t block[16];
            for (int y = 0; y < 4; ++y) {
                const int sy = by + y < height ? by + y : height - 1;
                for (int x = 0; x < 4; ++x) {
                    // Clamping repeats the edge: at width 5 the second block reads column 4 four
                    // times.
                    const int sx = bx + x < width ? bx + x : width - 1;
                    block[y * 4 + x] = pixels[static_cast<size_t>(sy) * static_cast<size_t>(width) + sx];
                }
            }
            EncodeAlpha(block, out);
            EncodeColour(block, out + 8);
            out += 16;
        }
    }
}
