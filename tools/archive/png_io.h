// PNG encoding and decoding for texture pages (libpng), and the chunk walk that
// finds where a PNG stream ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace archive {

// 32-bit RGBA pixels, row by row, no padding.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    Image() = default;
    Image(uint32_t w, uint32_t h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* At(uint32_t x, uint32_t y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    void Set(uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* p = At(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

std::vector<uint8_t> Png_Encode(const Image& image);
// The same with no row filter: a texture page, which the game decodes at every start, decodes in
// about half the time (mostly empty pixel art compresses about as well).
std::vector<uint8_t> Png_EncodeUnfiltered(const Image& image);
// Throws BuildError when the data is not a PNG that libpng can decode.
Image Png_Decode(const std::vector<uint8_t>& data, const std::string& what);
std::vector<uint8_t> File_ReadAll(const std::string& path);
// Bytes from the start of the PNG signature to the end of its IEND chunk; 0
// when the data is no complete PNG stream.
size_t Png_StreamLength(const uint8_t* data, size_t size);

}  // namespace archive
