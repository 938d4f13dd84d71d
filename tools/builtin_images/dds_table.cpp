// DXT5 DDS files and the table that packs the images.
#include <algorithm>
#include <cstring>

#include "tools/builtin_images/builtin_images.h"

namespace builtin_images {
namespace {

// Stores the low byte first whatever the host's byte order. It overwrites bytes that must already
// exist and never grows the vector, so callers size the header beforehand.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The 128-byte header of a single-level DXT5 file.
std::vector<uint8_t> DdsHeader(int width, int height) {
    std::vector<uint8_t> out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    PutU32(out, 4, 124);
    PutU32(out, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
    PutU32(out, 12, static_cast<uint32_t>(height));
    PutU32(out, 16, static_cast<uint32_t>(width));
    // Each 4 x 4 block takes 16 bytes, so 64 x 64 pixels give 16 * 16 * 16 = 4096. A size that is
    // not a multiple of 4 would lose its partial blocks here.
    PutU32(out, 20, static_cast<uint32_t>((width / 4) * (height / 4) * 16));
    PutU32(out, 76, 32);
    PutU32(out, 80, 0x4);  // four-character code
    std::memcpy(out.data() + 84, "DXT5", 4);
    PutU32(out, 108, 0x1000);  // texture
    return out;
}

// Alpha half of a DXT5 block: two end points and a 3-bit index per pixel.
void EncodeAlphaBlock(const uint8_t values[16], uint8_t out[8]) {
    // The larger value goes first because the order of the end points selects the mode: first
    // above second means eight alpha levels, otherwise six levels plus fixed 0 and 255.
    const uint8_t hi = *std::max_element(values, values + 16);
    const uint8_t lo = *std::min_element(values, values + 16);
    out[0] = hi;
    out[1] = lo;
    int palette[8] = {hi, lo, 0, 0, 0, 0, 0, 0};
    // Six steps between the end points, rounded down: for 255 and 0 they are 218, 182, 145, 109,
    // 72 and 36.
    for (int i = 1; i < 7; ++i) palette[i + 1] = ((7 - i) * hi + i * lo) / 7;
    uint64_t bits = 0;
    for (int p = 0; p < 16; ++p) {
        int best = 0;
        // A flat block skips the search and keeps index 0, which is its value in either mode. On a
        // tie the lower index stays.
        for (int k = 1; k < 8 && hi != lo; ++k)
            if (std::abs(palette[k] - values[p]) < std::abs(palette[best] - values[p])) best = k;
        // Pixel p owns bits 3p to 3p + 2, so sixteen pixels fill exactly the six bytes written
        // below.
        bits |= static_cast<uint64_t>(best) << (3 * p);
    }
    for (int i = 0; i < 6; ++i) out[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Colour half of a block of one colour (index 0 everywhere).
void EncodeSolidColour(uint16_t colour, uint8_t out[8]) {
    out[0] = static_cast<uint8_t>(colour);
    out[1] = static_cast<uint8_t>(colour >> 8);
    out[2] = out[0];
    out[3] = out[1];
    out[4] = out[5] = out[6] = out[7] = 0;
}

}  // namespace

std::vector<uint8_t> Dds_EncodeWhiteDXT5(const AlphaImage& image) {
    std::vector<uint8_t> out = DdsHeader(image.width, image.height);
    for (int by = 0; by < image.height; by += 4)
        for (int bx = 0; bx < image.width; bx += 4) {
            uint8_t values[16];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    values[y * 4 + x] = image.alpha[static_cast<size_t>(by + y) * image.width + (bx + x)];
            uint8_t block[16];
            EncodeAlphaBlock(values, block);
            EncodeSolidColour(0xFFFF, block + 8);
            out.insert(out.end(), block, block + 16);
        }
    return out;
}

std::vector<uint8_t> Dds_EncodeCheckerDXT5(int width, int height, uint16_t first, uint16_t second) {
    std::vector<uint8_t> out = DdsHeader(width, height);
    const uint8_t opaque[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    for (int by = 0; by < height; by += 4)
        for (int bx = 0; bx < width; bx += 4) {
            uint8_t block[16];
            EncodeAlphaBlock(opaque, block);
            // A cell spans two blocks each way: bx 0 and 4 fall in cell 0, 8 and 12 in cell 1.
            EncodeSolidColour(((bx / 8) + (by / 8)) % 2 == 0 ? first : second, block + 8);
            out.insert(out.end(), block, block + 16);
        }
    return out;
}

std::vector<uint8_t> Table_Pack(const std::vector<std::vector<uint8_t>>& images) {
    // The whole header is reserved first so that file offsets are final as they are taken; 17
    // images need 4 + 136 = 140 bytes, and the first file starts there.
    const size_t header = 4 + 8 * images.size();
    std::vector<uint8_t> out(header, 0);
    PutU32(out, 0, static_cast<uint32_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        PutU32(out, 4 + 8 * i, static_cast<uint32_t>(images[i].size()));
        // Must come before the insert: the current size is where this file is about to begin.
        PutU32(out, 8 + 8 * i, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), images[i].begin(), images[i].end());
    }
    return out;
}

}  // namespace builtin_images
