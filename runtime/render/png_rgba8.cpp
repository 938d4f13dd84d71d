#include "runtime/render/png_rgba8.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxSide = 16384;
// The inflated rows are taken this many bytes at a time (at least a row).
constexpr size_t kRowsBytes = 256 * 1024;

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool Is(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Chunks that change nothing libpng's simplified reader makes of 8-bit RGB or RGBA.
bool Harmless(const uint8_t* type) {
    return Is(type, "tEXt") || Is(type, "zTXt") || Is(type, "iTXt") || Is(type, "tIME") || Is(type, "pHYs");
}

uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Undoes a row's filter in place; prev is the row above, unfiltered (null for the first).
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t n, size_t bpp) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
            return true;
        case 2:
            if (prev)
                for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
            return true;
        case 3:
            // Average: the first pixel has no left neighbour, a first row no row above.
            if (prev) {
                for (size_t i = 0; i < bpp && i < n; ++i) row[i] = uint8_t(row[i] + (prev[i] >> 1));
                for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + ((row[i - bpp] + prev[i]) >> 1));
            } else {
                for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + (row[i - bpp] >> 1));
            }
            return true;
        case 4:
            // Paeth: of the first pixel it takes the byte above, of a first row the byte left.
            if (prev) {
                for (size_t i = 0; i < bpp && i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
                for (size_t i = bpp; i < n; ++i)
                    row[i] = uint8_t(row[i] + Paeth(row[i - bpp], prev[i], prev[i - bpp]));
            } else {
                for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
            }
            return true;
        default:
            return false;
    }
}

// R, G, B, A bytes to 0xAARRGGBB words (memory B, G, R, A).
void RgbaRow(const uint8_t* src, uint8_t* dst, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, src + size_t(x) * 4, 4);
        v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
        std::memcpy(dst + size_t(x) * 4, &v, 4);
    }
}

void RgbRow(const uint8_t* src, uint8_t* dst, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* s = src + size_t(x) * 3;
        const uint32_t v = 0xFF000000u | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
        std::memcpy(dst + size_t(x) * 4, &v, 4);
    }
}

}  // namespace

bool PngRgba8_Decode(const uint8_t* data, uint32_t size, int width, int height, uint8_t* rows, int32_t pitch) {
    if (data == nullptr || rows == nullptr || size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxSide || uint32_t(height) > kMaxSide ||
        pitch < width * 4)
        return false;
    // The chunks: IHDR first, the IDATs together, IEND last; every CRC right.
    uint32_t channels = 0;
    std::vector<std::pair<const uint8_t*, uint32_t>> idat;
    bool idatEnded = false, ended = false;
    size_t pos = 8;
    while (!ended) {
        if (size - pos < 12) return false;
        const uint32_t length = Be32(data + pos);
        if (length > size - pos - 12) return false;
        const uint8_t* type = data + pos + 4;
        const uint8_t* body = type + 4;
        if (crc32(0, type, uInt(length) + 4) != Be32(body + length)) return false;
        if (pos == 8) {
            if (!Is(type, "IHDR") || length != 13) return false;
            if (Be32(body) != uint32_t(width) || Be32(body + 4) != uint32_t(height)) return false;
            if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            channels = body[9] == 6 ? 4 : 3;
        } else if (Is(type, "IDAT")) {
            if (idatEnded) return false;
            idat.emplace_back(body, length);
        } else if (Is(type, "IEND")) {
            ended = true;
        } else if (Harmless(type)) {
            if (!idat.empty()) idatEnded = true;
        } else {
            return false;
        }
        pos += size_t(length) + 12;
    }
    if (idat.empty()) return false;
    // Inflated a few rows at a time into a buffer that stays in the cache, each row unfiltered
    // against the one above and written out.
    const size_t rowBytes = size_t(width) * channels, stride = rowBytes + 1;
    const size_t batch = std::max<size_t>(1, kRowsBytes / stride);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[batch * stride]);
    std::unique_ptr<uint8_t[]> above(new (std::nothrow) uint8_t[rowBytes]);
    auto state = std::make_unique<inflate_state>();
    if (!buffer || !above) return false;
    isal_inflate_init(state.get());
    state->crc_flag = ISAL_ZLIB;
    size_t nextChunk = 0, filled = 0;
    int rowsDone = 0;
    while (state->block_state != ISAL_BLOCK_FINISH) {
        if (state->avail_in == 0 && nextChunk < idat.size()) {
            state->next_in = const_cast<uint8_t*>(idat[nextChunk].first);
            state->avail_in = idat[nextChunk].second;
            ++nextChunk;
        }
        const size_t want = std::min(batch, size_t(height - rowsDone)) * stride;
        uint8_t past[1];
        if (want == 0) {  // every row is in: what comes now is past the image
            state->next_out = past;
            state->avail_out = 1;
        } else {
            state->next_out = buffer.get() + filled;
            state->avail_out = uint32_t(want - filled);
        }
        const uint32_t inBefore = state->avail_in, outBefore = state->avail_out;
        if (isal_inflate(state.get()) < 0) return false;
        if (want == 0) {
            if (state->avail_out == 0) return false;
        } else {
            filled = want - state->avail_out;
        }
        if (want != 0 && filled == want) {
            const uint8_t* prev = rowsDone ? above.get() : nullptr;
            for (size_t r = 0; r < want / stride; ++r, ++rowsDone) {
                uint8_t* row = buffer.get() + r * stride;
                if (!Unfilter(row[0], row + 1, prev, rowBytes, channels)) return false;
                uint8_t* dst = rows + size_t(rowsDone) * uint32_t(pitch);
                if (channels == 4)
                    RgbaRow(row + 1, dst, uint32_t(width));
                else
                    RgbRow(row + 1, dst, uint32_t(width));
                prev = row + 1;
            }
            std::memcpy(above.get(), prev, rowBytes);
            filled = 0;
        }
        // No progress: only a chunk that held nothing lets it go on to the next.
        const bool stuck = state->avail_in == inBefore && state->avail_out == outBefore;
        if (stuck && state->block_state != ISAL_BLOCK_FINISH && (state->avail_in != 0 || nextChunk == idat.size()))
            return false;
    }
    if (rowsDone != height || state->avail_in != 0 || nextChunk != idat.size()) return false;
    return true;
}
