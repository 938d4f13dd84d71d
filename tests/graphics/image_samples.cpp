/*
 * Builds small PNG, JPEG, GIF and BMP files in memory for tests of image reading. Ordinary
 * pictures go through libpng, libjpeg and giflib, whose output is collected in a Bytes buffer;
 * files with unusual structure are written byte by byte, or made by inserting chunks or segments
 * into a finished file. Nothing is kept between calls, so the functions can be used in any order.
 * Sizes and row lengths aren't checked, so callers must pass enough pixels for the size they name.
 */
#include "image_samples.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace samples {

namespace {

// libpng delivers the file in pieces and this appends each to the buffer given to
// png_set_write_fn.
void PNGWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void PNGFlush(png_structp) {}

// Copies the value in the machine's own byte order, which gives BMP's little-endian fields on a
// little-endian machine. The four bytes at `at` must already exist.
void Put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
// PNG and JPEG store the high byte first: 0x01020304 is appended as 01 02 03 04.
void AppendBE32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}
void AppendBE16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Put16(Bytes& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

// giflib takes a return value other than the requested length as a write error.
int GIFWrite(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// giflib accepts colour maps only in sizes that are powers of two, so five colours grow to a map
// of eight with black in the last three. The caller frees the map.
ColorMapObject* MakeMap(const std::vector<std::array<uint8_t, 3>>& colours) {
    int count = 2;
    while (count < static_cast<int>(colours.size())) count *= 2;
    std::vector<GifColorType> c(static_cast<size_t>(count), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size(); ++i) c[i] = GifColorType{colours[i][0], colours[i][1], colours[i][2]};
    return GifMakeMapObject(count, c.data());
}

}  // namespace

Bytes PNG_Raw(const PNGSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, and the caller then gets an empty file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PNGWrite, PNGFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colourType,
                 spec.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& p : spec.palette) palette.push_back(png_color{p[0], p[1], p[2]});
    // The palette and transparency must be set before png_write_info, which writes their chunks
    // ahead of the pixels.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!spec.trns.empty())
        png_set_tRNS(png, info, const_cast<png_bytep>(spec.trns.data()), static_cast<int>(spec.trns.size()), nullptr);
    png_write_info(png, info);
    if (spec.depth == 16) png_set_swap(png);  // rows are given little-endian
    std::vector<png_bytep> rows;
    for (const auto& r : spec.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    // Writes the whole image, including the seven passes of an interlaced one, so the rows are
    // given once in plain order. Each must hold a full row at the chosen depth and colour type.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Pixels come as alpha, red, green, blue from the top byte, while PNG wants red first and alpha
// last: 0x80112233 becomes 11 22 33 80.
Bytes PNG_RGBA(int w, int h, const std::vector<uint32_t>& argb) {
    PNGSpec spec;
    spec.width = w;
    spec.height = h;
    spec.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[size_t(y) * w + x];
            row.insert(row.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
        spec.rows.push_back(std::move(row));
    }
    return PNG_Raw(spec);
}

// Puts `count` copies of a chunk in front of the first chunk of type `before`. If there is no such
// chunk, they go at the end of the file.
Bytes PNG_InsertChunk(const Bytes& png, const char* before, const char* type, const Bytes& data, int count) {
    Bytes chunk;
    AppendBE32(chunk, static_cast<uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The CRC covers type and data but not the length, hence the start at byte 4.
    AppendBE32(chunk, static_cast<uint32_t>(crc32(0, &chunk[4], static_cast<uInt>(chunk.size() - 4))));
    // Chunks after the signature: length, type, data, CRC.
    size_t at = 8;
    // Reading stops unless a length and a type still fit. A chunk takes 12 bytes besides its data,
    // so from 8 a header chunk with 13 data bytes leads to 33.
    while (at + 8 <= png.size() && std::memcmp(&png[at + 4], before, 4) != 0) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                                png[at + 3];
        at += 12 + size_t(length);
    }
    Bytes out(png.begin(), png.begin() + static_cast<long>(std::min(at, png.size())));
    out.reserve(png.size() + chunk.size() * size_t(count));
    for (int i = 0; i < count; ++i) out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + static_cast<long>(std::min(at, png.size())), png.end());
    return out;
}

Bytes PNG_CompressedText(const char* keyword, uint32_t inflated) {
    Bytes data(keyword, keyword + std::strlen(keyword));
    data.push_back(0);  // end of the keyword
    data.push_back(0);  // deflate
    const Bytes zeros(inflated, 0);
    // compress2 takes the room available in `packed` and leaves the real size there, so only that
    // much is appended.
    uLongf packed = compressBound(inflated);
    Bytes deflated(packed);
    compress2(deflated.data(), &packed, zeros.data(), inflated, 9);
    data.insert(data.end(), deflated.begin(), deflated.begin() + static_cast<long>(packed));
    return data;
}

namespace {

// A JPEG of w x h rows of `components` bytes per sample through libjpeg,
// its colour spaces and markers set by `setup` after the defaults and the quality.
template <typename Setup>
Bytes JPEG_Samples(int w, int h, int components, J_COLOR_SPACE in, const std::vector<uint8_t>& samples,
                   int quality, Setup setup) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The standard error handler ends the process on a fatal error, so there is no failure path
    // below.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Given a null buffer, jpeg_mem_dest allocates one itself. Pointer and size are final only
    // after jpeg_finish_compress, and the caller has to release the memory with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = components;
    cinfo.in_color_space = in;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // jpeg_set_defaults chooses colour space and sampling itself, so changes made any earlier
    // would be lost.
    setup(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(w) * size_t(components));
    while (cinfo.next_scanline < cinfo.image_height) {
        const size_t y = cinfo.next_scanline;
        std::copy(samples.begin() + static_cast<long>(y * row.size()),
                  samples.begin() + static_cast<long>((y + 1) * row.size()), row.begin());
        JSAMPROW r[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, r, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

}  // namespace

// A grey picture takes the lowest byte of each pixel: 0xFF102030 gives the sample 0x30. The top
// byte isn't used in either case.
Bytes JPEG_RGB(int w, int h, const std::vector<uint32_t>& rgb, int quality, bool grey, bool progressive) {
    std::vector<uint8_t> samples;
    samples.reserve(size_t(w) * size_t(h) * (grey ? 1 : 3));
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        const uint32_t p = rgb[i];
        if (grey) {
            samples.push_back(uint8_t(p));
        } else {
            samples.push_back(uint8_t(p >> 16));
            samples.push_back(uint8_t(p >> 8));
            samples.push_back(uint8_t(p));
        }
    }
    return JPEG_Samples(w, h, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB, samples, quality,
                        [&](jpeg_compress_struct& cinfo) {
                            if (progressive) jpeg_simple_progression(&cinfo);
                        });
}


Bytes JPEG_CMYK(int w, int h, const std::vector<std::array<uint8_t, 4>>& cmyk, bool adobe, bool ycck) {
    std::vector<uint8_t> samples;
    for (const auto& c : cmyk) samples.insert(samples.end(), c.begin(), c.end());
    return JPEG_Samples(w, h, 4, JCS_CMYK, samples, 100, [&](jpeg_compress_struct& cinfo) {
        // This call also sets the sampling factors and the Adobe marker flag, so both are
        // overridden after it. The marker can then be left out even for YCCK.
        jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
        // Full resolution in every component.
        for (int i = 0; i < 4; ++i) cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
        cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
    });
}

Bytes JPEG_Components(int w, int h, int components, uint8_t value) {
    const std::vector<uint8_t> samples(size_t(w) * size_t(h) * size_t(components), value);
    return JPEG_Samples(w, h, components, JCS_UNKNOWN, samples, 100,
                        [](jpeg_compress_struct& cinfo) { jpeg_set_colorspace(&cinfo, JCS_UNKNOWN); });
}

// The segment's length field counts its own two bytes, so 100 bytes of comment are stored as 102,
// and `bytes` can be at most 65533. The copies go directly after the two-byte start marker.
Bytes JPEG_WithComments(const Bytes& jpeg, int count, int bytes) {
    Bytes segment = {0xFF, 0xFE};
    AppendBE16(segment, uint32_t(bytes + 2));
    segment.insert(segment.end(), size_t(bytes), 'c');
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.reserve(jpeg.size() + size_t(count) * segment.size());
    for (int i = 0; i < count; ++i) out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Each scan is a ten-byte header with no coded data behind it, so the file grows slowly while a
// decoder is asked for many passes: 1000 scans make 106 + 10000 + 2 = 10108 bytes, whatever the
// width and height.
Bytes JPEG_EmptyScans(int w, int h, int scans) {
    Bytes b = {0xFF, 0xD8};
    // One quantisation table of ones.
    b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    b.insert(b.end(), 64, 1);
    // Progressive frame: 8 bits, one component (id 1, sampling 1 x 1, table 0).
    b.insert(b.end(), {0xFF, 0xC2, 0x00, 0x0B, 0x08});
    AppendBE16(b, uint32_t(h));
    AppendBE16(b, uint32_t(w));
    b.insert(b.end(), {0x01, 0x01, 0x11, 0x00});
    // DC table 0: one code of one bit for difference class 0.
    b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01});
    b.insert(b.end(), 15, 0);
    b.push_back(0x00);
    // DC first scans of component 1: Ss 0, Se 0, Ah 0, Al 0.
    static const uint8_t kScan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
    b.reserve(b.size() + size_t(scans) * sizeof kScan + 2);
    for (int i = 0; i < scans; ++i) b.insert(b.end(), kScan, kScan + sizeof kScan);
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// The frame states its size but carries no pixels, so large dimensions cost nothing in the file.
Bytes GIF_FrameOnScreen(int screenW, int screenH, int frameW, int frameH, int commentBytes) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    auto le16 = [&b](int v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    le16(screenW);
    le16(screenH);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // a global map of two colours
    b.insert(b.end(), {0x21, 0xFE});
    // GIF data comes in blocks of at most 255 bytes: 600 comment bytes become 255, 255 and 90.
    // With 0 the loop writes nothing, and the closing zero leaves an empty comment.
    for (int left = commentBytes; left > 0; left -= 255) {
        b.push_back(uint8_t(std::min(left, 255)));
        b.insert(b.end(), size_t(std::min(left, 255)), 'c');
    }
    b.push_back(0);
    b.push_back(0x2C);
    le16(0);
    le16(0);
    le16(frameW);
    le16(frameH);
    b.push_back(0);
    // Codes of 3 bits: clear (4), end (5).
    b.insert(b.end(), {0x02, 0x01, 0x2C, 0x00, 0x3B});
    return b;
}

// Writes `clearCodes` clear codes that yield no pixels, then the picture in runs that each begin
// with a clear code. `pixelsPerClear` must be above 0 and small enough for the codes to stay 3
// bits wide, the one width written here.
Bytes GIF_ClearCodes(int w, int h, uint32_t clearCodes, int pixelsPerClear) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    auto le16 = [&b](int v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    le16(w);
    le16(h);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // a global map of two colours
    b.push_back(0x2C);
    le16(0);
    le16(0);
    le16(w);
    le16(h);
    b.push_back(0);
    b.push_back(2);  // LZW code size: clear 4, end 5, codes of 3 bits while the table holds under 8
    Bytes raster;
    raster.reserve(size_t(clearCodes) * 3 / 8 + size_t(w) * size_t(h) * 3 * (pixelsPerClear + 1) / pixelsPerClear / 8 + 8);
    uint32_t word = 0;
    int held = 0;
    // Codes are packed from the low bit up. Three clear codes make 4 + 32 + 256 = 0x124: byte 0x24
    // goes out and one bit stays held.
    auto put = [&](uint32_t code) {
        word |= code << held;
        held += 3;
        while (held >= 8) {
            raster.push_back(uint8_t(word));
            word >>= 8;
            held -= 8;
        }
    };
    for (uint32_t i = 0; i < clearCodes; ++i) put(4);
    // A clear code before each run keeps the table, and the code width, small.
    for (int i = 0; i + pixelsPerClear <= w * h; i += pixelsPerClear) {
        put(4);
        // The two colours form a checkerboard: index 0 where x and y are both even or both odd, 1
        // elsewhere.
        for (int k = i; k < i + pixelsPerClear; ++k) put(uint32_t(((k % w) ^ (k / w)) & 1));
    }
    put(5);
    // The last bits rarely fill a byte, and without this the end code could be lost.
    if (held > 0) raster.push_back(uint8_t(word));
    for (size_t at = 0; at < raster.size(); at += 255) {
        const size_t n = std::min<size_t>(255, raster.size() - at);
        b.push_back(uint8_t(n));
        b.insert(b.end(), raster.begin() + static_cast<long>(at), raster.begin() + static_cast<long>(at + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

Bytes GIF_Make(int screenW, int screenH, const std::vector<std::array<uint8_t, 3>>& globalMap,
               const std::vector<GIFFrame>& frames) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GIFWrite, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = globalMap.empty() ? nullptr : MakeMap(globalMap);
    EGifPutScreenDesc(gif, screenW, screenH, 8, 0, map);
    for (const GIFFrame& f : frames) {
        for (int t : f.controlBlocks) {
            // A value of 0 or more sets the transparency flag and names the index, so 3 gives 1,
            // 0, 0, 3; a negative value gives four zeros. A frame may have several of these
            // blocks, or none.
            const uint8_t block[4] = {uint8_t(t >= 0 ? 1 : 0), 0, 0, uint8_t(t >= 0 ? t : 0)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
        }
        ColorMapObject* local = f.localMap.empty() ? nullptr : MakeMap(f.localMap);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
        // giflib keeps its own copy of the map, so this one can go at once.
        if (local != nullptr) GifFreeMapObject(local);
        std::vector<int> order;
        if (f.interlace) {
            // An interlaced GIF stores its rows in four passes. Five rows are written as 0, 4, 2,
            // 1, 3, while `indices` stays in top-down order.
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass]) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (int y : order)
            EGifPutLine(gif, const_cast<GifPixelType*>(&f.indices[size_t(y) * f.width]), f.width);
    }
    EGifCloseFile(gif, &error);
    if (map != nullptr) GifFreeMapObject(map);
    return out;
}

Bytes BMP_Make(int w, int h, int bits, const std::vector<std::vector<uint8_t>>& rows, bool topDown,
               const std::vector<std::array<uint8_t, 4>>& palette) {
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 9 bytes, stored as 12.
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    const size_t paletteBytes = palette.size() * 4;
    const size_t offset = 14 + 40 + paletteBytes;
    Bytes b(offset + stride * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(offset));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(w));
    // A negative height marks a file whose first stored row is the top one.
    Put32(b, 22, static_cast<uint32_t>(topDown ? -h : h));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint16_t>(bits));
    Put32(b, 34, static_cast<uint32_t>(stride * h));
    Put32(b, 46, static_cast<uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) std::memcpy(&b[54 + i * 4], palette[i].data(), 4);
    for (int y = 0; y < h; ++y) {
        // Without topDown the rows are stored from the bottom up, so with a height of 3 row 0 is
        // stored at place 2.
        const int stored = topDown ? y : h - 1 - y;
        // A row may be shorter than the stride, since the buffer starts as zeros, but a longer one
        // would run into its neighbour.
        std::memcpy(&b[offset + size_t(stored) * stride], rows[size_t(y)].data(), rows[size_t(y)].size());
    }
    return b;
}

// The channels follow x, y and x + y, so a shifted, flipped or channel-swapped picture shows up in
// a comparison. Pixel (1, 0) is 0xFF300720: red 37 + 11, green 7, blue 29 + 3.
std::vector<uint32_t> Picture(int w, int h) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] =
                0xFF000000u | (uint32_t(x * 37 + 11) & 0xFF) << 16 | (uint32_t(y * 53 + 7) & 0xFF) << 8 |
                (uint32_t((x + y) * 29 + 3) & 0xFF);
    return px;
}

}  // namespace samples
