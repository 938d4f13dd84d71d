// Image files made in memory with the libraries themselves (PNG, JPEG, GIF)
// or byte by byte (BMP), for the decoder tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace samples {

using Bytes = std::vector<uint8_t>;

// w x h 0xAARRGGBB pixels as an 8-bit RGBA PNG.
Bytes PNG_RGBA(int w, int h, const std::vector<uint32_t>& argb);
// A PNG of any colour type and depth from raw rows (libpng's own layout);
// palette entries {r, g, b} and an optional tRNS block.
struct PNGSpec {
    int width = 0, height = 0;
    int colourType = 0;
    int depth = 8;
    bool interlace = false;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> trns;
};
Bytes PNG_Raw(const PNGSpec& spec);

// The PNG with a chunk of the type and data put before its first chunk of
// type `before` (its CRC computed), `count` times over.
Bytes PNG_InsertChunk(const Bytes& png, const char* before, const char* type, const Bytes& data, int count = 1);
// A zTXt chunk's data: keyword, then `inflated` zero bytes deflated.
Bytes PNG_CompressedText(const char* keyword, uint32_t inflated);

// A JPEG of w x h RGB pixels (0xRRGGBB words) at the quality; grey when grey
// is set (one component); progressive (libjpeg's scan script) when asked.
Bytes JPEG_RGB(int w, int h, const std::vector<uint32_t>& rgb, int quality, bool grey = false,
               bool progressive = false);
// A progressive grey JPEG of w x h written marker by marker: quantisation,
// frame and Huffman tables, then `scans` DC scans that hold no coded data.
Bytes JPEG_EmptyScans(int w, int h, int scans);

// A JPEG of w x h CMYK samples (four bytes each, in the order written) at
// quality 100; stored as YCCK when asked. The Adobe marker, which says the
// samples are inverted, is written only when `adobe` is set (libjpeg needs
// it for YCCK).
Bytes JPEG_CMYK(int w, int h, const std::vector<std::array<uint8_t, 4>>& cmyk, bool adobe, bool ycck = false);
// A JPEG of w x h samples of `components` components of no colour space, each
// sample `value`.
Bytes JPEG_Components(int w, int h, int components, uint8_t value);
// The JPEG with `count` comment segments of `bytes` bytes put after its start.
Bytes JPEG_WithComments(const Bytes& jpeg, int count, int bytes);

// A GIF of one or more frames over a screen; each frame's indices, its place
// and size, and the graphics-control blocks before it (transparent index or
// -1 for a block without the flag).
struct GIFFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<int> controlBlocks;
    bool interlace = false;
    std::vector<std::array<uint8_t, 3>> localMap;
};
Bytes GIF_Make(int screenW, int screenH, const std::vector<std::array<uint8_t, 3>>& globalMap,
               const std::vector<GIFFrame>& frames);

// A GIF written byte by byte: a screen of screenW x screenH with two colours,
// a comment of `commentBytes`, and a first frame of frameW x frameH at (0, 0)
// whose raster holds only a clear code and the end code.
Bytes GIF_FrameOnScreen(int screenW, int screenH, int frameW, int frameH, int commentBytes);

// A w x h GIF of two colours (black, white) written code by code with codes
// of 3 bits: `clearCodes` clear codes, then each run of `pixelsPerClear`
// pixels ((x ^ y) & 1: white) as a clear code and their index codes, then the
// end code. Codes: clearCodes + w * h * (pixelsPerClear + 1) / pixelsPerClear
// + 1 (w * h a multiple of pixelsPerClear).
Bytes GIF_ClearCodes(int w, int h, uint32_t clearCodes, int pixelsPerClear = 2);

// A BMP file: bits 8 (palette), 24 or 32; rows given top-down as bytes per
// pixel (8: index; 24: B, G, R; 32: B, G, R, A); topDown stores a negative
// height and the rows in that order.
Bytes BMP_Make(int w, int h, int bits, const std::vector<std::vector<uint8_t>>& rows, bool topDown,
               const std::vector<std::array<uint8_t, 4>>& palette = {});

// A small fixed test picture: distinct opaque colours.
std::vector<uint32_t> Picture(int w, int h);

}  // namespace samples
