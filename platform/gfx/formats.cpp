// Texture and surface formats offered by the device and their GL storage.
#include <cmath>
#include <cstring>

#include "platform/gfx/gl_internal.h"

namespace gfx {

namespace {

// Maps each supported format number to its GL storage, upload layout and channel swizzle, and
// derives byte sizes and packed pixels from that record. Callers look a format up with FindFormat
// first and hand the record to RowPitch, RowCount or PackColour, which dereference it without a
// null check. The table is constant, so the functions share no changing state.
constexpr GLint R = GL_RED, G = GL_GREEN, B = GL_BLUE, A = GL_ALPHA, ONE = GL_ONE, ZERO = GL_ZERO;

// The byte count is per pixel, or per 4x4 block for compressed formats. The swizzle rebuilds the
// channels a shader expects: A8 is stored in red and read back as (0, 0, 0, red), while L8 uses
// the same GL_R8 storage but spreads red over the colour. A GL internal format therefore does not
// identify a row.
const FormatInfo kFormats[] = {
    // format, internal, upload format, upload type, bytes, compressed, renderable, depth, stencil, swizzle
    {GFX_FMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, false, true, false, false, {R, G, B, A}},
    {GFX_FMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, false, true, false, false, {R, G, B, ONE}},
    {GFX_FMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false, true, false, false, {R, G, B, ONE}},
    {GFX_FMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, true, false, false, {R, G, B, A}},
    {GFX_FMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false, true, false, false, {R, G, B, A}},
    {GFX_FMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, false, false, false, {ZERO, ZERO, ZERO, R}},
    {GFX_FMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, false, false, false, {R, R, R, ONE}},
    {GFX_FMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, false, false, false, false, {R, R, R, G}},
    {GFX_FMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, 2, false, true, false, false, {R, ONE, ONE, ONE}},
    {GFX_FMT_G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, false, true, false, false, {R, G, ONE, ONE}},
    {GFX_FMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, true, false, false, {R, G, B, A}},
    {GFX_FMT_R32F, GL_R32F, GL_RED, GL_FLOAT, 4, false, true, false, false, {R, ONE, ONE, ONE}},
    {GFX_FMT_G32R32F, GL_RG32F, GL_RG, GL_FLOAT, 8, false, true, false, false, {R, G, ONE, ONE}},
    {GFX_FMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false, true, false, false, {R, G, B, A}},
    {GFX_FMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, true, false, false, false, {R, G, B, A}},
    {GFX_FMT_DXT2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, true, false, false, false, {R, G, B, A}},
    {GFX_FMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, true, false, false, false, {R, G, B, A}},
    {GFX_FMT_DXT4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, true, false, false, false, {R, G, B, A}},
    {GFX_FMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, true, false, false, false, {R, G, B, A}},
    {GFX_FMT_D24S8, GL_DEPTH24_STENCIL8, 0, 0, 4, false, false, true, true, {R, G, B, A}},
    {GFX_FMT_D24X8, GL_DEPTH_COMPONENT24, 0, 0, 4, false, false, true, false, {R, G, B, A}},
    {GFX_FMT_D16, GL_DEPTH_COMPONENT16, 0, 0, 2, false, false, true, false, {R, G, B, A}},
    {GFX_FMT_D32, GL_DEPTH_COMPONENT32, 0, 0, 4, false, false, true, false, {R, G, B, A}},
};

// Rebiases the exponent from 127 to 15 and keeps the top 10 mantissa bits. 1.0f is 0x3F800000, so
// exp is 15 and the result 0x3C00. Exponents too large for a half, infinities and NaNs included,
// become a signed infinity.
uint16_t ToHalf(float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    uint32_t sign = (x >> 16) & 0x8000u;
    int32_t exp = int32_t((x >> 23) & 0xFF) - 127 + 15;
    uint32_t mant = x & 0x7FFFFFu;
    if (exp <= 0) return uint16_t(sign);  // tiny values flush to zero
    if (exp >= 31) return uint16_t(sign | 0x7C00u);
    uint32_t h = sign | (uint32_t(exp) << 10) | (mant >> 13);
    // A carry out of the mantissa runs into the exponent bits, which is the correct next larger
    // half.
    if (mant & 0x1000u) ++h;  // round half up
    return uint16_t(h);
}

}  // namespace

// The result points into the static table: it stays valid for the whole run and must not be freed.
// Numbers without a row, such as GFX_FMT_INDEX16, give null.
const FormatInfo* FindFormat(uint32_t format) {
    for (const FormatInfo& f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}

// Rows are tight, with no padding to four bytes: 3 pixels of R5G6B5 take 6 bytes. Partial blocks
// count as whole ones, so a DXT1 row 5 pixels wide takes 2 blocks, 16 bytes.
uint32_t RowPitch(const FormatInfo* fi, uint32_t width) {
    if (fi->compressed) return ((width + 3) / 4) * fi->bytes;
    return width * fi->bytes;
}

// Counts rows of blocks for compressed formats, so that RowPitch times RowCount is the size of a
// level: 5x6 in DXT1 is 16 * 2 = 32 bytes.
uint32_t RowCount(const FormatInfo* fi, uint32_t height) { return fi->compressed ? (height + 3) / 4 : height; }

// Writes one pixel in the layout the table's upload type describes; out needs room for fi->bytes,
// up to 16. Copying through memcpy lets out have any alignment.
bool PackColour(const FormatInfo* fi, uint32_t argb, uint8_t* out) {
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    float fr = float(r) / 255.0f, fg = float(g) / 255.0f, fb = float(b) / 255.0f, fa = float(a) / 255.0f;
    switch (fi->format) {
        case GFX_FMT_A8R8G8B8:
        case GFX_FMT_X8R8G8B8: std::memcpy(out, &argb, 4); return true;
        case GFX_FMT_R5G6B5: {
            // Low bits are cut off, not rounded: 0xFFFF8040 gives 31, 32 and 8, packed as 0xFC08.
            uint16_t v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            std::memcpy(out, &v, 2);
            return true;
        }
        case GFX_FMT_A1R5G5B5: {
            // One alpha bit is left, set from alpha 128 upwards.
            uint16_t v = uint16_t(((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            std::memcpy(out, &v, 2);
            return true;
        }
        case GFX_FMT_A4R4G4B4: {
            uint16_t v = uint16_t(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
            std::memcpy(out, &v, 2);
            return true;
        }
        case GFX_FMT_A8: out[0] = uint8_t(a); return true;
        case GFX_FMT_R16F: {
            uint16_t h = ToHalf(fr);
            std::memcpy(out, &h, 2);
            return true;
        }
        case GFX_FMT_G16R16F: {
            uint16_t h[2] = {ToHalf(fr), ToHalf(fg)};
            std::memcpy(out, h, 4);
            return true;
        }
        case GFX_FMT_A16B16G16R16F: {
            uint16_t h[4] = {ToHalf(fr), ToHalf(fg), ToHalf(fb), ToHalf(fa)};
            std::memcpy(out, h, 8);
            return true;
        }
        case GFX_FMT_R32F: std::memcpy(out, &fr, 4); return true;
        case GFX_FMT_G32R32F: {
            float v[2] = {fr, fg};
            std::memcpy(out, v, 8);
            return true;
        }
        case GFX_FMT_A32B32G32R32F: {
            float v[4] = {fr, fg, fb, fa};
            std::memcpy(out, v, 16);
            return true;
        }
        // Luminance, DXT and depth formats end here with out untouched, so the result must be
        // checked before out is used.
        default: return false;
    }
}

}  // namespace gfx
