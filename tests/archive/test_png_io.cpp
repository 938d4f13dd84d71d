// The builder's PNG writers: what they write decodes to the same pixels, and a texture page is
// written with no row filter.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "tools/archive/byte_writer.h"
#include "tools/archive/png_io.h"

namespace test_png_io {

using namespace archive;

namespace {

// Pixels of every kind of row: flat, a gradient, noise and a transparent run.
Image Mixed(uint32_t w, uint32_t h) {
    Image image(w, h);
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            state = state * 1103515245u + 12345u;
            // Takes the top byte because the low bits of this kind of generator repeat after a
            // short cycle.
            const uint8_t noise = static_cast<uint8_t>(state >> 24);
            switch (y % 4) {
                case 0: image.Set(x, y, 10, 20, 30, 255); break;
                case 1: image.Set(x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 128, 200); break;
                case 2: image.Set(x, y, noise, static_cast<uint8_t>(noise ^ 0x5A), static_cast<uint8_t>(x ^ y), noise); break;
                default: image.Set(x, y, 0, 0, 0, 0); break;
            }
        }
    return image;
}

// PNG stores its lengths with the high byte first. The casts come before the shifts because a byte
// would otherwise become a signed int, too small for 0x80 << 24.
uint32_t Big32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The filter byte that starts each row of an 8-bit RGBA PNG without interlacing.
std::vector<int> RowFilters(const std::vector<uint8_t>& png, uint32_t width, uint32_t height) {
    std::vector<uint8_t> compressed;
    // Starts behind the 8-byte signature. A chunk is 12 bytes of length, type and checksum plus
    // its data, which is also the step to the next one.
    for (size_t pos = 8; pos + 12 <= png.size();) {
        const uint32_t length = Big32(&png[pos]);
        // The image data may be split over several IDAT chunks that form one zlib stream, so they
        // are joined before unpacking.
        if (std::memcmp(&png[pos + 4], "IDAT", 4) == 0)
            compressed.insert(compressed.end(), png.begin() + static_cast<long>(pos + 8),
                              png.begin() + static_cast<long>(pos + 8 + length));
        pos += 12 + length;
    }
    // Four bytes a pixel and one filter byte: a width of 67 gives 269 bytes a row.
    const size_t stride = static_cast<size_t>(width) * 4 + 1;
    std::vector<uint8_t> raw(stride * height);
    uLongf rawLength = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawLength, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
        rawLength != raw.size())
        return {};
    std::vector<int> filters;
    for (uint32_t y = 0; y < height; ++y) filters.push_back(raw[y * stride]);
    return filters;
}

}  // namespace

TEST(PngWriters, BothDecodeToTheirPixelsAndTheUnfilteredOneFiltersNoRow) {
    const Image image = Mixed(67, 40);
    for (const bool unfiltered : {false, true}) {
        SCOPED_TRACE(unfiltered ? "unfiltered" : "filtered");
        const std::vector<uint8_t> png = unfiltered ? Png_EncodeUnfiltered(image) : Png_Encode(image);
        // The stream must end exactly where the buffer does, with no bytes left over.
        EXPECT_EQ(Png_StreamLength(png.data(), png.size()), png.size());
        const Image back = Png_Decode(png, "the written image");
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        EXPECT_EQ(back.rgba, image.rgba);
        const std::vector<int> filters = RowFilters(png, image.width, image.height);
        // RowFilters returns an empty list when unpacking fails, and this catches it for both
        // writers.
        ASSERT_EQ(filters.size(), image.height);
        // The other writer may choose any filter for a row, so its choices are not checked.
        if (unfiltered) {
            EXPECT_EQ(filters, std::vector<int>(image.height, 0));
        }
    }
    // An image without pixels must be refused with an exception.
    EXPECT_THROW(Png_EncodeUnfiltered(Image()), BuildError);
}

}  // namespace test_png_io
