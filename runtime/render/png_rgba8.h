// A quick decoder for the plainest PNGs: 8-bit RGB or RGBA, not interlaced, no colour or
// gamma chunks, every chunk's CRC and the zlib check right. Texture pages are such files.
#pragma once

#include <cstdint>

// Decodes such a PNG of exactly width x height into rows pitch bytes apart as 0xAARRGGBB words
// (RGB: alpha 255). False for any other file or anything off in it: libpng then decides, and
// for a file this takes it gives the same pixels.
bool PngRgba8_Decode(const uint8_t* data, uint32_t size, int width, int height, uint8_t* rows, int32_t pitch);
