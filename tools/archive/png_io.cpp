/*
 * Turns RGBA images into PNG bytes and back through libpng, and measures a PNG stream by walking
 * its chunks. Plain encoding and decoding use libpng's simplified png_image calls. The unfiltered
 * encoder has to choose the row filter itself, so it uses the row-by-row interface, with callbacks
 * that append to a vector and report errors by a jump. The encoders and the decoder turn a libpng
 * failure into a BuildError carrying its message.
 */
#include "tools/archive/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "tools/archive/byte_writer.h"

namespace archive {

std::vector<uint8_t> Png_Encode(const Image& image) {
    if (image.width == 0 || image.height == 0) throw BuildError("cannot encode an empty image");
    png_image desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.version = PNG_IMAGE_VERSION;
    desc.width = image.width;
    desc.height = image.height;
    desc.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only works out the size; the second call writes into a buffer
    // of that size. The row stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&desc, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
        throw BuildError(std::string("PNG encoding failed: ") + desc.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&desc, out.data(), &size, 0, image.rgba.data(), 0, nullptr))
        throw BuildError(std::string("PNG encoding failed: ") + desc.message);
    // The second call stores the number of bytes it wrote in size.
    out.resize(size);
    return out;
}

namespace {

// Shared by the write and error callbacks. The vector is borrowed from Png_EncodeUnfiltered, and
// the message is a plain array that OnPngError can fill just before it jumps.
struct PngWriteState {
    std::vector<uint8_t>* out;
    char message[256];
};

// A C++ exception must not pass through libpng's C frames, so it is caught here. png_error is
// called after the handler has ended, because its jump would otherwise leave the caught exception
// unfinished.
void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    bool full = false;
    try {
        state->out->insert(state->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) png_error(png, "out of memory");
}

// libpng requires that an error handler does not return; the jump lands at the setjmp in
// WriteUnfiltered. Longer messages are cut to 255 characters.
void OnPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// With no handler given, libpng would print its warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports its errors by longjmp: nothing here needs a destructor run between the setjmp
// and a jump.
bool WriteUnfiltered(const Image& image, PngWriteState* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, OnPngError, OnPngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // Control comes here a second time, with a nonzero setjmp result, when any later libpng call
    // fails. png and info do not change after the setjmp, so both are still valid for the cleanup.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, state, OnPngWrite, nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // The cast makes the row offset a size_t product, which a 32-bit one could overflow on a large
    // image.
    for (uint32_t y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> Png_EncodeUnfiltered(const Image& image) {
    if (image.width == 0 || image.height == 0) throw BuildError("cannot encode an empty image");
    std::vector<uint8_t> out;
    // The initial message serves the failures that return without calling OnPngError.
    PngWriteState state{&out, "out of memory"};
    if (!WriteUnfiltered(image, &state)) throw BuildError(std::string("PNG encoding failed: ") + state.message);
    return out;
}

Image Png_Decode(const std::vector<uint8_t>& data, const std::string& what) {
    png_image desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&desc, data.data(), data.size()))
        throw BuildError(what + ": not a readable PNG (" + desc.message + ")");
    // The header has been read by now, so width and height are known. Setting the format here
    // makes libpng convert any colour type to four bytes per pixel.
    desc.format = PNG_FORMAT_RGBA;
    Image image(desc.width, desc.height);
    if (!png_image_finish_read(&desc, nullptr, image.rgba.data(), 0, nullptr)) {
        // The text is copied before desc is handed to png_image_free.
        std::string message = desc.message;
        png_image_free(&desc);
        throw BuildError(what + ": PNG decoding failed (" + message + ")");
    }
    return image;
}

std::vector<uint8_t> File_ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildError("cannot open " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Png_StreamLength(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return 0;
    size_t pos = 8;
    // A chunk takes at least 12 bytes: length, type and checksum, 4 each. An IHDR with 13 bytes of
    // data moves pos from 8 to 33. Checksums are not verified.
    while (size - pos >= 12) {
        uint32_t length = (uint32_t(data[pos]) << 24) | (uint32_t(data[pos + 1]) << 16) |
                          (uint32_t(data[pos + 2]) << 8) | uint32_t(data[pos + 3]);
        // Subtracting on the right avoids the overflow that adding to a huge length could cause,
        // and keeps pos within size.
        if (length > size - pos - 12) return 0;
        bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
        pos += 12 + static_cast<size_t>(length);
        if (end) return pos;
    }
    return 0;
}

}  // namespace archive
