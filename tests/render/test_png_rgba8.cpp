// The quick PNG decoder against libpng: the same pixels for every file it takes, and every file
// it should leave to libpng left.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/png_rgba8.h"

namespace test_png_rgba8 {

namespace {

// The defaults describe a file that the quick decoder takes: RGBA, 8 bits, not interlaced, no
// extra chunks. A test then names just the options in which its sample differs.
struct WriteOptions {
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    int filters = PNG_FILTER_NONE;
    int interlace = PNG_INTERLACE_NONE;
    size_t idatBytes = 8192;  // the largest IDAT chunk
    bool gamma = false;
    bool text = false;
};

// libpng's write callback: the io pointer is the output vector that Write registers, and each
// piece is added at its end.
void Append(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Nothing to do for a file in memory, but passed along with Append as the flush callback.
void Flush(png_structp) {}

// A w x h PNG of pixels that differ from their neighbours (RGBA bytes per pixel, or RGB).
std::vector<uint8_t> Write(int w, int h, const WriteOptions& o) {
    // Grey and palette images both have one channel. At 16 bits each channel takes two bytes,
    // which the buffer size and the row step below both include.
    const int channels = o.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : o.colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const int bytes = o.bitDepth / 8 > 0 ? o.bitDepth / 8 : 1;
    std::vector<uint8_t> pixels(size_t(w) * h * channels * bytes);
    // A fixed formula instead of random numbers, so each run writes the same samples. The values
    // vary enough to give the row filters real work.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 2654435761u) >> 13 ^ (i / 7));
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point. The sample then counts as failed and
    // comes back empty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the sample";
        return {};
    }
    png_set_write_fn(png, &out, Append, Flush);
    // libpng sends out an IDAT chunk whenever this buffer is full, so a small size splits the
    // compressed data over many chunks.
    png_set_compression_buffer_size(png, o.idatBytes);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), o.bitDepth, o.colourType, o.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (o.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(256);
        // All 256 entries are filled, because the sample's pixel bytes can take any value and each
        // one must be a valid index.
        for (int i = 0; i < 256; ++i) palette[size_t(i)] = png_color{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
        png_set_PLTE(png, info, palette.data(), 256);
    }
    png_set_filter(png, 0, o.filters);
    if (o.gamma) png_set_gAMA(png, info, 1.0);
    png_text text{};
    // png_text wants pointers to writable characters, so the strings are kept in arrays and not
    // given as literals.
    char key[] = "Comment", value[] = "a sample";
    if (o.text) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = key;
        text.text = value;
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    // One pass for a plain file and seven for Adam7. libpng wants all the rows again in each pass
    // and picks out the pixels it needs.
    const int passes = png_set_interlace_handling(png);
    for (int p = 0; p < passes; ++p)
        for (int y = 0; y < h; ++y) png_write_row(png, pixels.data() + size_t(y) * w * channels * bytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What libpng's simplified reader makes of the file, as the renderer asks it.
std::vector<uint32_t> ByLibpng(const std::vector<uint8_t>& file, int* w, int* h) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    // The simplified reader needs the structure zeroed and the version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    // An empty result means that libpng can't read the file either; w and h then keep the caller's
    // values.
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    // Blue comes first in memory, so on a little-endian machine each pixel reads as the word
    // 0xAARRGGBB. The row step of 0 in the next call asks for rows without gaps.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> px(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
    *w = int(image.width);
    *h = int(image.height);
    return px;
}

struct Taken {
    const char* name;
    int w, h;
    WriteOptions options;
};

// The filters are tried one by one and then mixed, since each undoes a row differently. With the
// filter byte per row, the 300 by 300 sample unpacks to 300 * 1201 = 360300 bytes, and the 5000 by
// 40 one to 40 * 15001 = 600040.
const Taken kTaken[] = {
    {"RGBA unfiltered", 37, 23, {}},
    {"RGBA sub", 37, 23, {.filters = PNG_FILTER_SUB}},
    {"RGBA up", 37, 23, {.filters = PNG_FILTER_UP}},
    {"RGBA average", 37, 23, {.filters = PNG_FILTER_AVG}},
    {"RGBA Paeth", 37, 23, {.filters = PNG_FILTER_PAETH}},
    {"RGBA each row its best filter", 64, 40, {.filters = PNG_ALL_FILTERS}},
    {"RGB each row its best filter", 31, 17, {.colourType = PNG_COLOR_TYPE_RGB, .filters = PNG_ALL_FILTERS}},
    {"RGB Paeth", 5, 3, {.colourType = PNG_COLOR_TYPE_RGB, .filters = PNG_FILTER_PAETH}},
    {"one pixel", 1, 1, {.filters = PNG_ALL_FILTERS}},
    {"IDAT in chunks of 100 bytes", 50, 50, {.filters = PNG_ALL_FILTERS, .idatBytes = 100}},
    {"rows in several batches", 300, 300, {.filters = PNG_ALL_FILTERS}},
    {"wide rows in several batches", 5000, 40, {.colourType = PNG_COLOR_TYPE_RGB, .filters = PNG_ALL_FILTERS}},
    {"a text chunk", 20, 10, {.text = true}},
};

}  // namespace

TEST(PngRgba8, TakesThePlainestFilesAndGivesLibpngsPixels) {
    for (const Taken& c : kTaken) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = Write(c.w, c.h, c.options);
        int w = 0, h = 0;
        const std::vector<uint32_t> want = ByLibpng(file, &w, &h);
        // Guards the comparison: if libpng could not read the sample, there would be nothing to
        // compare with, and the loop below would index an empty vector.
        ASSERT_EQ(want.size(), size_t(c.w) * c.h);
        // Rows apart by more than their width: the words between them stay as they were.
        const int32_t pitch = c.w * 4 + 8;
        // Filled with 0xEE, so the eight spare bytes after each row show whether the decoder wrote
        // past the row's width. For 37 pixels a row is 148 bytes and the pitch 156.
        std::vector<uint8_t> rows(size_t(pitch) * c.h, 0xEE);
        ASSERT_TRUE(PngRgba8_Decode(file.data(), uint32_t(file.size()), c.w, c.h, rows.data(), pitch));
        int bad = 0;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                uint32_t v;
                std::memcpy(&v, rows.data() + size_t(y) * pitch + size_t(x) * 4, 4);
                if (v != want[size_t(y) * c.w + x]) ++bad;
            }
            // Spare bytes that have changed count as errors along with the wrong pixels.
            for (int i = c.w * 4; i < pitch; ++i) bad += rows[size_t(y) * pitch + i] != 0xEE;
        }
        EXPECT_EQ(bad, 0);
        // The renderer's own decode gives the same.
        int dw = 0, dh = 0;
        uint32_t* pixels = Image_DecodePNG(file.data(), uint32_t(file.size()), &dw, &dh);
        ASSERT_NE(pixels, nullptr);
        // Image_DecodePNG returns its own block without gaps between the rows, so it can be
        // compared in one go, and it has to be released with MEM_FREE.
        EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + size_t(dw) * dh), want);
        MEM_FREE(pixels);
    }
}

// The quick decoder must answer false for each of these files, after which the renderer's decode
// has to agree with libpng, whether that means pixels or no image.
TEST(PngRgba8, LeavesEveryOtherFileToLibpng) {
    // Small IDAT chunks give this file several of them, so the damage done below falls into a file
    // made of many pieces.
    const std::vector<uint8_t> plain = Write(16, 8, {.filters = PNG_ALL_FILTERS, .idatBytes = 64});
    // Works on a copy, so every case starts from the same intact file.
    auto changed = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> f = plain;
        change(f);
        return f;
    };
    // The file with its one IDAT's data changed and its CRC made right again.
    auto idatChanged = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> one = Write(16, 8, {.filters = PNG_ALL_FILTERS});
        // The signature takes 8 bytes and IHDR 25: length 4, type 4, data 13 and CRC 4. The first
        // IDAT therefore starts at 33, and the check below confirms it.
        const size_t at = 33;  // after the signature and IHDR
        EXPECT_EQ(std::memcmp(one.data() + at + 4, "IDAT", 4), 0);
        // PNG lengths are stored with the highest byte first, and they count the data alone,
        // without type and CRC.
        const uint32_t n = uint32_t(one[at]) << 24 | uint32_t(one[at + 1]) << 16 | uint32_t(one[at + 2]) << 8 | one[at + 3];
        std::vector<uint8_t> body(one.begin() + at + 8, one.begin() + at + 8 + n);
        change(body);
        std::vector<uint8_t> f(one.begin(), one.begin() + at);
        const uint32_t m = uint32_t(body.size());
        for (int i = 3; i >= 0; --i) f.push_back(uint8_t(m >> (8 * i)));
        f.insert(f.end(), {'I', 'D', 'A', 'T'});
        f.insert(f.end(), body.begin(), body.end());
        // The CRC covers the type and the data but not the length. With it correct, only the zlib
        // layer can notice the change, which a plain edit of the file would not reach.
        const uint32_t crc = uint32_t(crc32(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4), body.data(), m));
        for (int i = 3; i >= 0; --i) f.push_back(uint8_t(crc >> (8 * i)));
        // Skips the old chunk as a whole, its n data bytes and the 12 bytes of length, type and
        // CRC, and keeps what follows it.
        f.insert(f.end(), one.begin() + at + 12 + n, one.end());
        return f;
    };
    struct Left {
        const char* name;
        std::vector<uint8_t> file;
        int w, h;
    };
    // An empty IEND chunk is 12 bytes, so dropping 12 removes exactly that. Byte 33 is the top
    // byte of the first IDAT's length, and 0x7F there makes it about two thousand million. Byte 60
    // lies in that chunk's data, which starts at 41. A zlib stream ends in a 4 byte checksum, so
    // flipping its last byte spoils only the check, while dropping 6 bytes takes the checksum and
    // 2 bytes of the compressed data.
    const Left kLeft[] = {
        {"a gamma chunk", Write(16, 8, {.gamma = true}), 16, 8},
        {"interlaced", Write(16, 8, {.interlace = PNG_INTERLACE_ADAM7}), 16, 8},
        {"16 bits a channel", Write(16, 8, {.bitDepth = 16}), 16, 8},
        {"a palette", Write(16, 8, {.colourType = PNG_COLOR_TYPE_PALETTE}), 16, 8},
        {"grey", Write(16, 8, {.colourType = PNG_COLOR_TYPE_GRAY}), 16, 8},
        {"asked for another size", plain, 16, 9},
        {"cut short", changed([](auto& f) { f.resize(f.size() / 2); }), 16, 8},
        {"no IEND", changed([](auto& f) { f.resize(f.size() - 12); }), 16, 8},
        {"a byte of an IDAT changed", changed([](auto& f) { f[60] ^= 0x10; }), 16, 8},
        {"a length past the end", changed([](auto& f) { f[33] = 0x7F; }), 16, 8},
        {"no signature", changed([](auto& f) { f[1] = 'Q'; }), 16, 8},
        {"the zlib check wrong", idatChanged([](auto& b) { b.back() ^= 1; }), 16, 8},
        {"the zlib stream cut short", idatChanged([](auto& b) { b.resize(b.size() - 6); }), 16, 8},
    };
    for (const Left& c : kLeft) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rows(size_t(c.w) * c.h * 4);
        EXPECT_FALSE(PngRgba8_Decode(c.file.data(), uint32_t(c.file.size()), c.w, c.h, rows.data(), c.w * 4));
        // The file asked for at 16 by 9 is itself intact, and Image_DecodePNG takes no expected
        // size, so that case ends here.
        if (c.w != 16 || c.h != 8) continue;
        // The renderer's decode gives what libpng gives.
        int w = 0, h = 0;
        const std::vector<uint32_t> want = ByLibpng(c.file, &w, &h);
        int dw = 0, dh = 0;
        uint32_t* pixels = Image_DecodePNG(c.file.data(), uint32_t(c.file.size()), &dw, &dh);
        // Both must agree on failure too: null from the renderer exactly when libpng gave no
        // pixels.
        EXPECT_EQ(pixels != nullptr, !want.empty());
        if (pixels != nullptr) {
            EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + size_t(dw) * dh), want);
            MEM_FREE(pixels);
        }
    }
}

}  // namespace test_png_rgba8
