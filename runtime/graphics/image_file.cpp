#include "runtime/graphics/image_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/device_texture.h"

namespace {

// The most pixels a byte of compressed data may stand for: deflate stops near
// 1032 bytes per input byte; a LZW code or an entropy-coded block of a flat
// image stays well under this.
constexpr uint64_t kPixelsPerInputByte = 16384;

bool SizeAllowed(uint64_t width, uint64_t height, uint32_t inputSize) {
    return width > 0 && height > 0 && width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE &&
           width * height <= IMAGE_MAX_PIXELS && width * height <= uint64_t(inputSize) * kPixelsPerInputByte;
}

// ---------------------------------------------------------------- PNG

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct PNGDecode {
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
    int width;
    int height;
    png_structp png;
    png_infop info;
    png_infop endInfo;
    uint8_t* pixels;
    png_bytep* rows;
};

void PNGRead(png_structp png, png_bytep out, png_size_t length) {
    auto* d = static_cast<PNGDecode*>(png_get_io_ptr(png));
    if (length > d->size - d->position) png_error(png, "read past the end of the data");
    std::memcpy(out, d->data + d->position, length);
    d->position += static_cast<uint32_t>(length);
}

void PNGError(png_structp png, png_const_charp message) {
    DebugConsole->Output("PNG refused: %s\n", message != nullptr ? message : "damaged data");
    png_longjmp(png, 1);
}
void PNGWarning(png_structp, png_const_charp) {}

void PNGDestroy(PNGDecode* d) {
    if (d->png != nullptr) png_destroy_read_struct(&d->png, &d->info, &d->endInfo);
    d->png = nullptr;
    MEM_FREE(d->rows);
    d->rows = nullptr;
}

// Signature, structures, header and the transforms into B, G, R, A bytes; the
// info updated. False on any failure (a libpng error included).
bool PNGReadHeader(PNGDecode* d) {
    if (d->size < 8 || std::memcmp(d->data, kPngSignature, 8) != 0) {
        DebugConsole->Output("Not a PNG\n");
        return false;
    }
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
    if (d->png == nullptr) return false;
    d->info = png_create_info_struct(d->png);
    d->endInfo = png_create_info_struct(d->png);
    if (d->info == nullptr || d->endInfo == nullptr) return false;
    if (setjmp(png_jmpbuf(d->png))) return false;
    png_set_user_limits(d->png, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
    // Drawing uses the palette and the transparency chunk alone: every other
    // ancillary chunk (text, colour and gamma, private ones) is passed over
    // without being read into memory or inflated. The pixels are never
    // gamma-corrected, so they stay as they are.
    png_set_keep_unknown_chunks(d->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_cache_max(d->png, 32);
    // A longer chunk is passed over with a warning (IDAT has its own bound).
    png_set_chunk_malloc_max(d->png, 1u * 1024u * 1024u);
    d->position = 8;
    png_set_read_fn(d->png, d, PNGRead);
    png_set_sig_bytes(d->png, 8);
    png_read_info(d->png, d->info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(d->png, d->info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
    int channels = png_get_channels(d->png, d->info);
    // The filtered rows need at least this many inflated bytes.
    const uint64_t rowBytes = (uint64_t(w) * uint64_t(channels) * uint64_t(depth) + 7) / 8;
    if (w > uint32_t(IMAGE_MAX_SIDE) || h > uint32_t(IMAGE_MAX_SIDE) || uint64_t(w) * h > IMAGE_MAX_PIXELS ||
        rowBytes * h > uint64_t(d->size) * 1032u)
        png_error(d->png, "image larger than its data");

    bool transparency = false;
    if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_valid(d->png, d->info, PNG_INFO_tRNS)) {
        png_bytep alpha = nullptr;
        int count = 0;
        png_get_tRNS(d->png, d->info, &alpha, &count, nullptr);
        transparency = count >= 1;
    }
    if (depth == 16) png_set_strip_16(d->png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(d->png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d->png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(d->png);
        if (transparency) png_set_tRNS_to_alpha(d->png);
    }
    if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_GRAY ||
        (colourType == PNG_COLOR_TYPE_PALETTE && !transparency))
        png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(d->png);
    png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);
    d->width = static_cast<int>(w);
    d->height = static_cast<int>(h);
    return true;
}

bool PNGReadPixels(PNGDecode* d) {
    if (setjmp(png_jmpbuf(d->png))) return false;
    const png_size_t rowBytes = png_get_rowbytes(d->png, d->info);
    if (rowBytes != static_cast<png_size_t>(d->width) * 4u) png_error(d->png, "unexpected row size");
    d->pixels = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(rowBytes * d->height)));
    d->rows = static_cast<png_bytep*>(MEM_ALLOC(static_cast<uint32_t>(sizeof(png_bytep) * d->height)));
    if (d->pixels == nullptr || d->rows == nullptr) png_error(d->png, "out of memory");
    for (int y = 0; y < d->height; ++y) d->rows[y] = d->pixels + rowBytes * static_cast<size_t>(y);
    png_read_image(d->png, d->rows);
    return true;
}

// The one decode slot of ReadPNG.
uint32_t* g_heldPixels = nullptr;
int g_heldWidth = -1;
int g_heldHeight = -1;

// ---------------------------------------------------------------- JPEG

struct JPEGError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void JPEGErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JPEGError*>(cinfo->err)->jump, 1); }
void JPEGMessage(j_common_ptr, int) {}

// Called by the decoder as it takes in the data: each scan of a progressive
// file costs a pass over the whole image, so past the limit the decode stops.
struct JPEGScanLimit {
    jpeg_progress_mgr base;
    volatile bool exceeded;
};

void JPEGCountScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= IMAGE_MAX_JPEG_SCANS) return;
    reinterpret_cast<JPEGScanLimit*>(cinfo->progress)->exceeded = true;
    std::longjmp(reinterpret_cast<JPEGError*>(cinfo->err)->jump, 1);
}

struct JPEGSource {
    jpeg_source_mgr base;
    const uint8_t* data;
    uint32_t size;
    bool exhausted;  // the decoder asked for bytes past the end
};

const JOCTET kFakeEOI[2] = {0xFF, JPEG_EOI};

void JPEGInitSource(j_decompress_ptr) {}
void JPEGTermSource(j_decompress_ptr) {}
boolean JPEGFill(j_decompress_ptr cinfo) {
    // The whole buffer was handed over at the start: what is asked now lies past
    // the end. An end marker stops the decoder; the image is refused.
    auto* src = reinterpret_cast<JPEGSource*>(cinfo->src);
    src->exhausted = true;
    src->base.next_input_byte = kFakeEOI;
    src->base.bytes_in_buffer = 2;
    return TRUE;
}
void JPEGSkip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    auto* src = reinterpret_cast<JPEGSource*>(cinfo->src);
    if (static_cast<unsigned long>(count) > src->base.bytes_in_buffer) {
        src->base.next_input_byte += src->base.bytes_in_buffer;
        src->base.bytes_in_buffer = 0;
        src->exhausted = true;
        return;
    }
    src->base.next_input_byte += count;
    src->base.bytes_in_buffer -= static_cast<size_t>(count);
}

// A CMYK sample as opaque 0xAARRGGBB: ink takes away its colour and black
// takes away all three. Inverted samples (Adobe's) hold 255 for no ink.
uint32_t CMYKToARGB(const uint8_t* c, bool inverted) {
    const uint32_t k = inverted ? c[3] : 255u - c[3];
    uint32_t out = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const uint32_t ink = inverted ? c[i] : 255u - c[i];
        out |= ((ink * k + 127u) / 255u) << (16 - 8 * i);
    }
    return out;
}

// ---------------------------------------------------------------- GIF

struct GIFSource {
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
};

int GIFRead(GifFileType* gif, GifByteType* out, int length) {
    auto* s = static_cast<GIFSource*>(gif->UserData);
    if (length <= 0) return 0;
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(length), s->size - s->position);
    std::memcpy(out, s->data + s->position, n);
    s->position += n;
    return static_cast<int>(n);
}

const char* GIFErrorText(const GifFileType* gif) {
    const char* text = gif != nullptr ? GifErrorString(gif->Error) : nullptr;
    return text != nullptr ? text : "damaged data";
}

// Reads the records up to the first image's descriptor; the transparent index
// from its graphics-control blocks (the last that qualifies). False, with its
// line, on errors or a file without an image.
bool GIFFindFirstImage(GifFileType* gif, int* transparent) {
    *transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_ERROR) return true;
            break;
        }
        if (type != EXTENSION_RECORD_TYPE) {
            DebugConsole->Output("GIF refused: no image\n");
            return false;
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
        bool first = true;
        bool ok = true;
        while (block != nullptr && ok) {
            if (first && code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4 && (block[1] & 1) != 0)
                *transparent = block[4];
            first = false;
            ok = DGifGetExtensionNext(gif, &block) != GIF_ERROR;
        }
        if (!ok) break;
    }
    DebugConsole->Output("GIF refused: %s\n", GIFErrorText(gif));
    return false;
}

// The LZW codes of the sub-blocks from `at` (the first block's length byte)
// up to the end code, the empty block or the end of the data, counted as the
// decoder reads them: codes widen as its table fills, up to 12 bits, and
// narrow again at each clear code. Stops once past `limit`.
uint64_t GIFCountCodes(const uint8_t* data, uint32_t size, uint32_t at, int codeSize, uint64_t limit) {
    constexpr int kMaxBits = 12;
    constexpr int kTableEnd = 4096 + 1;  // the running code stops growing here
    const uint32_t clear = 1u << codeSize, end = clear + 1;
    int bits = codeSize + 1;
    int running = static_cast<int>(end) + 1;
    int widenAt = 1 << bits;
    uint64_t word = 0;
    int held = 0;
    uint64_t count = 0;
    while (at < size) {
        const uint32_t length = data[at++];
        if (length == 0) break;
        const uint32_t blockEnd = length < size - at ? at + length : size;
        for (; at < blockEnd; ++at) {
            word |= uint64_t(data[at]) << held;
            held += 8;
            while (held >= bits) {
                const uint32_t code = static_cast<uint32_t>(word & ((1u << bits) - 1u));
                word >>= bits;
                held -= bits;
                if (++count > limit || code == end) return count;
                if (code == clear) {
                    bits = codeSize + 1;
                    running = static_cast<int>(end) + 1;
                    widenAt = 1 << bits;
                } else if (running < kTableEnd && ++running > widenAt && bits < kMaxBits) {
                    widenAt <<= 1;
                    ++bits;
                }
            }
        }
    }
    return count;
}

// The LZW decoder of a frame's raster. It reads the sub-blocks as giflib's
// line reader does (a whole block at a time; an empty block before the last
// pixel is a defect), builds and reads its table as that reader does, damaged
// streams included, and gives its error for the same faults. A clear code
// resets only the entries made since the one before, so every code costs the
// pixels it makes and a few steps more.
class GIFRasterDecoder {
public:
    GIFRasterDecoder(const uint8_t* data, uint32_t size, uint32_t at, int codeSize)
        : data_(data), size_(size), at_(at), codeSize_(codeSize), clear_(1 << codeSize), end_(clear_ + 1) {
        std::fill(std::begin(prefix_), std::end(prefix_), kNoCode);
        std::fill(std::begin(suffix_), std::end(suffix_), uint8_t{0});
        Restart();
    }

    // The pixels of `count` in the order they arrive through `put`; the
    // blocks after the last pixel up to the empty block are then passed by.
    // The error code, or 0.
    template <typename Put>
    int Decode(uint64_t count, Put put) {
        int sp = 0;  // the stack is empty at each code: a code's pixels are all given before the next
        int lastCode = kNoCode;
        while (count > 0) {
            int code = 0;
            if (!ReadCode(&code)) return error_;
            if (code == end_) return D_GIF_ERR_EOF_TOO_SOON;
            if (code == clear_) {
                const int made = std::min(running_ - 2, kMaxCode);
                for (int k = end_ + 1; k <= made; ++k) prefix_[k] = kNoCode;
                Restart();
                lastCode = kNoCode;
                continue;
            }
            const int slot = running_ - 2;
            if (code < clear_) {
                put(static_cast<uint8_t>(code));
                --count;
            } else {
                int link = code;
                if (prefix_[code] == kNoCode) {
                    // Only the code being made can be asked for before it
                    // is: its string is the last one and that one's first.
                    link = lastCode;
                    suffix_[slot] = stack_[sp++] = static_cast<uint8_t>(FirstOf(code == slot ? lastCode : code));
                }
                while (sp < kMaxCode && link > clear_ && link <= kMaxCode) {
                    stack_[sp++] = suffix_[link];
                    link = prefix_[link];
                }
                if (sp >= kMaxCode || link > kMaxCode) return D_GIF_ERR_IMAGE_DEFECT;
                stack_[sp++] = static_cast<uint8_t>(link);
                for (; sp > 0 && count > 0; --count) put(stack_[--sp]);
                sp = 0;
            }
            if (lastCode != kNoCode && slot <= kMaxCode && prefix_[slot] == kNoCode) {
                prefix_[slot] = static_cast<uint16_t>(lastCode);
                suffix_[slot] = static_cast<uint8_t>(FirstOf(code == slot ? lastCode : code));
            }
            lastCode = code;
        }
        // The rest of the raster's blocks, up to the empty one.
        for (;;) {
            if (at_ >= size_) return D_GIF_ERR_READ_FAILED;
            const uint32_t length = data_[at_++];
            if (length == 0) return 0;
            if (size_ - at_ < length) return D_GIF_ERR_READ_FAILED;
            at_ += length;
        }
    }

private:
    static constexpr int kMaxCode = 4095;
    static constexpr int kNoCode = 4098;
    static constexpr int kMaxBits = 12;

    void Restart() {
        running_ = end_ + 1;
        bits_ = codeSize_ + 1;
        widenAt_ = 1 << bits_;
    }

    // The first pixel of a code's string: its chain of prefixes followed to
    // a pixel, at most as many steps as the table has entries.
    int FirstOf(int code) const {
        for (int steps = 0; code > clear_ && steps++ <= kMaxCode;) {
            if (code > kMaxCode) return kNoCode;
            code = prefix_[code];
        }
        return code;
    }

    bool ReadByte(uint8_t* out) {
        if (blockLeft_ == 0) {
            if (at_ >= size_) return Fail(D_GIF_ERR_READ_FAILED);
            const uint32_t length = data_[at_++];
            if (length == 0) return Fail(D_GIF_ERR_IMAGE_DEFECT);
            if (size_ - at_ < length) return Fail(D_GIF_ERR_READ_FAILED);
            block_ = data_ + at_;
            blockLeft_ = length;
            at_ += length;
        }
        *out = *block_++;
        --blockLeft_;
        return true;
    }

    bool ReadCode(int* code) {
        while (held_ < bits_) {
            uint8_t byte = 0;
            if (!ReadByte(&byte)) return false;
            word_ |= uint32_t{byte} << held_;
            held_ += 8;
        }
        *code = static_cast<int>(word_ & ((1u << bits_) - 1u));
        word_ >>= bits_;
        held_ -= bits_;
        if (running_ < kMaxCode + 2 && ++running_ > widenAt_ && bits_ < kMaxBits) {
            widenAt_ <<= 1;
            ++bits_;
        }
        return true;
    }

    bool Fail(int error) {
        error_ = error;
        return false;
    }

    const uint8_t* data_;
    uint32_t size_, at_;
    const uint8_t* block_ = nullptr;
    uint32_t blockLeft_ = 0;
    uint32_t word_ = 0;
    int held_ = 0;
    const int codeSize_, clear_, end_;
    int running_ = 0, bits_ = 0, widenAt_ = 0;
    int error_ = 0;
    uint16_t prefix_[kMaxCode + 1];
    uint8_t suffix_[kMaxCode + 1];
    uint8_t stack_[kMaxCode];
};

const char* GIFErrorLine(int error) {
    const char* text = GifErrorString(error);
    return text != nullptr ? text : "damaged data";
}

uint32_t* GIFDecodeFile(GifFileType* gif, const GIFSource& source, int* width, int* height) {
    int transparent = -1;
    if (!GIFFindFirstImage(gif, &transparent)) return nullptr;
    const int sw = gif->SWidth, sh = gif->SHeight;
    const GifImageDesc& desc = gif->Image;
    if (!SizeAllowed(uint64_t(sw > 0 ? sw : 0), uint64_t(sh > 0 ? sh : 0), source.size)) {
        DebugConsole->Output("GIF refused: a screen of %d x %d from %u bytes\n", sw, sh, source.size);
        return nullptr;
    }
    if (!SizeAllowed(uint64_t(desc.Width > 0 ? desc.Width : 0), uint64_t(desc.Height > 0 ? desc.Height : 0),
                     source.size)) {
        DebugConsole->Output("GIF refused: a frame of %d x %d from %u bytes\n", desc.Width, desc.Height,
                             source.size);
        return nullptr;
    }
    const int fw = desc.Width, fh = desc.Height;
    // A frame may stick out of the screen (it is cropped), but a raster with
    // more pixels than the screen would cost more than the picture shows.
    if (uint64_t(fw) * uint64_t(fh) > uint64_t(sw) * uint64_t(sh)) {
        DebugConsole->Output("GIF refused: a frame of %d x %d on a screen of %d x %d\n", fw, fh, sw, sh);
        return nullptr;
    }
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0) {
        DebugConsole->Output("GIF refused: no colour map\n");
        return nullptr;
    }
    // The descriptor was read up to the LZW code size: the raster's blocks
    // follow. Each code costs the decoder even when it makes no pixel (a clear
    // code resets its whole table), so codes past what the pixels can need are
    // refused before it starts.
    if (source.position < 1 || source.position > source.size) return nullptr;
    const int codeSize = source.data[source.position - 1];
    const uint64_t pixelCount = uint64_t(fw) * uint64_t(fh);
    const uint64_t limit = Image_MaxGIFCodes(pixelCount);
    if (codeSize <= 11 &&
        GIFCountCodes(source.data, source.size, source.position, codeSize, limit) > limit) {
        DebugConsole->Output("GIF refused: more than %llu LZW codes for a frame of %d x %d\n",
                             static_cast<unsigned long long>(limit), fw, fh);
        return nullptr;
    }

    auto* raster = static_cast<GifPixelType*>(MEM_ALLOC(static_cast<uint32_t>(fw) * static_cast<uint32_t>(fh)));
    if (raster == nullptr) return nullptr;
    const char* why = GIF_DecodeRaster(source.data, source.size, source.position, codeSize, fw, fh,
                                       desc.Interlace, raster);
    bool ok = why == nullptr;
    uint32_t* pixels = nullptr;
    if (ok) {
        const uint32_t count = static_cast<uint32_t>(sw) * static_cast<uint32_t>(sh);
        pixels = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(count * 4u));
        ok = pixels != nullptr;
        if (!ok) why = "out of memory";
        // The frame at its place on the screen; the rest of the screen stays
        // transparent.
        for (int y = 0; y < fh && ok; ++y) {
            const int sy = desc.Top + y;
            for (int x = 0; x < fw; ++x) {
                const int index = raster[static_cast<size_t>(y) * fw + x];
                if (index >= map->ColorCount) {
                    ok = false;
                    why = "a colour index outside its map";
                    break;
                }
                const int sx = desc.Left + x;
                if (sx < 0 || sx >= sw || sy < 0 || sy >= sh) continue;
                const GifColorType& c = map->Colors[index];
                const uint32_t alpha = index == transparent ? 0u : 0xFFu;
                pixels[static_cast<size_t>(sy) * sw + sx] =
                    (alpha << 24) | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
            }
        }
        if (!ok) {
            MEM_FREE(pixels);
            pixels = nullptr;
        }
    }
    MEM_FREE(raster);
    if (why != nullptr) DebugConsole->Output("GIF refused: %s\n", why);
    if (pixels != nullptr) {
        *width = sw;
        *height = sh;
    }
    return pixels;
}

// ---------------------------------------------------------------- headers

uint32_t BigU16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t BigU32(const uint8_t* p) { return (BigU16(p) << 16) | BigU16(p + 2); }

bool ReadExactly(std::FILE* file, uint8_t* out, size_t count) { return std::fread(out, 1, count, file) == count; }

// Walks a JPEG's segments from the start of the file to its frame header.
void ReadJPEGHeader(std::FILE* file, ImageFileHeader* header) {
    // Far more segments than any encoder writes before its frame header: a
    // profile or metadata block split into the most segments its format
    // allows (255 for a colour profile) stays far below it.
    constexpr int kMaxSegments = 4096;
    header->kind = ImageKind::JPEG;
    header->refusal = "a JPEG cut short before its frame";
    uint8_t start[2];
    if (!ReadExactly(file, start, 2) || start[0] != 0xFF || start[1] != 0xD8) return;
    // The frame header may be the segment after the last one allowed.
    for (int segment = 0; segment <= kMaxSegments; ++segment) {
        int c = std::fgetc(file);
        if (c == EOF) return;
        if (c != 0xFF) {
            header->refusal = "a JPEG with damaged segments before its frame";
            return;
        }
        while (c == 0xFF) c = std::fgetc(file);
        if (c == EOF) return;
        const int marker = c;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        if (marker == 0xD9 || marker == 0xDA) {
            header->refusal = "a JPEG without a frame before its scan";
            return;
        }
        uint8_t length[2];
        if (!ReadExactly(file, length, 2)) return;
        if (BigU16(length) < 2) {
            header->refusal = "a JPEG with damaged segments before its frame";
            return;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            uint8_t sof[5];
            if (BigU16(length) < 7 || !ReadExactly(file, sof, 5)) return;
            header->refusal = nullptr;
            header->height = static_cast<int>(BigU16(sof + 1));
            header->width = static_cast<int>(BigU16(sof + 3));
            return;
        }
        if (fseeko(file, static_cast<off_t>(BigU16(length)) - 2, SEEK_CUR) != 0) return;
    }
    header->refusal = "a JPEG of more than 4096 segments before its frame";
}

void ReadHeaderFrom(std::FILE* file, ImageFileHeader* header) {
    uint8_t head[24] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    // The kind comes from the signature alone; its header is read as that kind.
    if (got >= 8 && std::memcmp(head, kPngSignature, 8) == 0) {
        header->kind = ImageKind::PNG;
        if (got < 24 || std::memcmp(head + 12, "IHDR", 4) != 0) {
            header->refusal = "a PNG without its header chunk";
            return;
        }
        const uint32_t w = BigU32(head + 16), h = BigU32(head + 20);
        header->width = w > 0x7FFFFFFFu ? 0 : static_cast<int>(w);
        header->height = h > 0x7FFFFFFFu ? 0 : static_cast<int>(h);
    } else if (Image_IsGIF(head, static_cast<uint32_t>(got))) {
        header->kind = ImageKind::GIF;
        if (got < 10) {
            header->refusal = "a GIF cut short in its header";
            return;
        }
        header->width = head[6] | (head[7] << 8);
        header->height = head[8] | (head[9] << 8);
    } else if (Image_IsJPEG(head, static_cast<uint32_t>(got))) {
        if (std::fseek(file, 0, SEEK_SET) == 0) ReadJPEGHeader(file, header);
    }
}

// The file opened for reading with its length; null for anything but a plain file.
std::FILE* OpenPlainFile(const char* path, uint64_t* length) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    off_t end = -1;
    if (fseeko(file, 0, SEEK_END) == 0) end = ftello(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    *length = static_cast<uint64_t>(end);
    return file;
}

}  // namespace

bool Image_ReadFileHeader(const char* path, ImageFileHeader* header) {
    *header = ImageFileHeader{};
    uint64_t length = 0;
    std::FILE* file = OpenPlainFile(path, &length);
    if (file == nullptr) return false;
    header->bytes = length;
    ReadHeaderFrom(file, header);
    std::fclose(file);
    return true;
}

uint64_t Image_MaxFileBytes(int width, int height) {
    const uint64_t pixels = uint64_t(width > 0 ? width : 0) * uint64_t(height > 0 ? height : 0);
    return pixels * 16u + 64u * 1024u * 1024u;
}

uint8_t* Image_ReadFile(const char* path, uint32_t* size, bool* refused) {
    *size = 0;
    if (refused != nullptr) *refused = false;
    ImageFileHeader header;
    std::FILE* file = OpenPlainFile(path, &header.bytes);
    if (file == nullptr) return nullptr;
    ReadHeaderFrom(file, &header);
    const char* why = nullptr;
    char text[96];
    const char* kind = header.kind == ImageKind::PNG ? "PNG" : (header.kind == ImageKind::JPEG ? "JPEG" : "GIF");
    if (header.kind == ImageKind::None) {
        why = "not a PNG, JPEG or GIF";
    } else if (header.refusal != nullptr) {
        why = header.refusal;
    } else if (header.width <= 0 || header.height <= 0 || header.width > IMAGE_MAX_SIDE ||
               header.height > IMAGE_MAX_SIDE ||
               uint64_t(header.width) * uint64_t(header.height) > IMAGE_MAX_PIXELS) {
        std::snprintf(text, sizeof text, "a %s of %d x %d pixels, a size out of range", kind, header.width,
                      header.height);
        why = text;
    } else if (header.bytes > Image_MaxFileBytes(header.width, header.height) || header.bytes > 0x7FFFFFFFu) {
        std::snprintf(text, sizeof text, "a %s file longer than its image", kind);
        why = text;
    }
    uint8_t* data = nullptr;
    if (why == nullptr && std::fseek(file, 0, SEEK_SET) == 0) {
        data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(header.bytes)));
        if (data == nullptr)
            why = "out of memory";
        else if (!ReadExactly(file, data, static_cast<size_t>(header.bytes)))
            why = "read failed";
        if (why != nullptr) {
            MEM_FREE(data);
            data = nullptr;
        }
    }
    std::fclose(file);
    if (why != nullptr) {
        DebugConsole->Output("Image file %s refused: %s\n", path, why);
        if (refused != nullptr) *refused = true;
        return nullptr;
    }
    if (data != nullptr) *size = static_cast<uint32_t>(header.bytes);
    return data;
}

bool Image_IsJPEG(const uint8_t* data, uint32_t size) {
    return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}
bool Image_IsGIF(const uint8_t* data, uint32_t size) {
    return data != nullptr && size >= 4 && std::memcmp(data, "GIF8", 4) == 0;
}
bool Image_IsPNG(const uint8_t* data, uint32_t size) {
    return data != nullptr && size >= 4 && data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0;
}

uint32_t* ReadPNG(const uint8_t* data, uint32_t size, int* width, int* height, bool) {
    if (g_heldPixels != nullptr) {
        *width = g_heldWidth;
        *height = g_heldHeight;
        return g_heldPixels;
    }
    PNGDecode d{};
    d.data = data;
    d.size = data != nullptr ? size : 0;
    const bool ok = PNGReadHeader(&d) && PNGReadPixels(&d);
    PNGDestroy(&d);
    if (!ok) {
        MEM_FREE(d.pixels);
        DebugConsole->Output("ReadPNG :: a PNG error occured\n");
        *width = -1;
        *height = -1;
        return nullptr;
    }
    g_heldPixels = reinterpret_cast<uint32_t*>(d.pixels);
    g_heldWidth = d.width;
    g_heldHeight = d.height;
    *width = d.width;
    *height = d.height;
    return g_heldPixels;
}

void ReadPNG_Free() {
    MEM_FREE(g_heldPixels);
    g_heldPixels = nullptr;
    g_heldWidth = -1;
    g_heldHeight = -1;
}

bool ReadPNG_Page(const uint8_t* data, uint32_t size, int* width, int* height, bool scaled) {
    PNGDecode d{};
    d.data = data;
    d.size = data != nullptr ? size : 0;
    const bool ok = PNGReadHeader(&d);
    PNGDestroy(&d);
    if (!ok) {
        *width = -1;
        *height = -1;
        return false;
    }
    *width = d.width;
    *height = d.height;
    if (scaled && TextureGlobalScale > 1) {
        *width /= TextureGlobalScale;
        *height /= TextureGlobalScale;
    }
    return true;
}

uint32_t* JPEG_Decode(const uint8_t* data, uint32_t size, int* width, int* height) {
    if (data == nullptr || size == 0) return nullptr;
    jpeg_decompress_struct cinfo;
    JPEGError error;
    JPEGSource source;
    JPEGScanLimit scans;
    std::memset(&cinfo, 0, sizeof(cinfo));
    std::memset(&scans.base, 0, sizeof(scans.base));
    scans.base.progress_monitor = JPEGCountScans;
    scans.exceeded = false;
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = JPEGErrorExit;
    error.base.emit_message = JPEGMessage;
    // Set before the jump point so the failure path sees them.
    uint32_t* volatile pixels = nullptr;
    uint8_t* volatile row = nullptr;
    if (setjmp(error.jump)) {
        if (scans.exceeded) {
            DebugConsole->Output("JPEG refused: more than %d scans\n", IMAGE_MAX_JPEG_SCANS);
        } else {
            char message[JMSG_LENGTH_MAX] = {};
            error.base.format_message(reinterpret_cast<j_common_ptr>(&cinfo), message);
            DebugConsole->Output("JPEG refused: %s\n", message);
        }
        jpeg_destroy_decompress(&cinfo);
        MEM_FREE(row);
        MEM_FREE(pixels);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    source.base.init_source = JPEGInitSource;
    source.base.fill_input_buffer = JPEGFill;
    source.base.skip_input_data = JPEGSkip;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = JPEGTermSource;
    source.base.next_input_byte = data;
    source.base.bytes_in_buffer = size;
    source.data = data;
    source.size = size;
    source.exhausted = false;
    cinfo.src = &source.base;
    cinfo.progress = &scans.base;

    int result;
    do {
        result = jpeg_read_header(&cinfo, FALSE);
    } while (result == JPEG_HEADER_TABLES_ONLY && !source.exhausted);
    const int count = cinfo.num_components;
    bool refused = true;
    if (result != JPEG_HEADER_OK || source.exhausted)
        DebugConsole->Output("JPEG refused: the data ends before its image\n");
    else if (!SizeAllowed(cinfo.image_width, cinfo.image_height, size))
        DebugConsole->Output("JPEG refused: an image of %u x %u from %u bytes\n", cinfo.image_width,
                             cinfo.image_height, size);
    else if (count != 1 && count != 3 && count != 4)
        DebugConsole->Output("JPEG refused: %d components\n", count);
    else
        refused = false;
    if (refused) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // Four components are CMYK, or YCCK that libjpeg turns into CMYK.
    cinfo.out_color_space = count == 1 ? JCS_GRAYSCALE : (count == 3 ? JCS_RGB : JCS_CMYK);
    // Adobe's encoders store CMYK inverted and say so with their marker.
    const bool inverted = cinfo.saw_Adobe_marker != FALSE;
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    const int components = cinfo.output_components;
    if (!SizeAllowed(uint64_t(w), uint64_t(h), size) || components != count) {
        DebugConsole->Output("JPEG refused: an output of %d x %d in %d components\n", w, h, components);
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    pixels = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4u));
    row = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(w) * static_cast<uint32_t>(components)));
    if (pixels == nullptr || row == nullptr) {
        DebugConsole->Output("JPEG refused: out of memory\n");
        jpeg_destroy_decompress(&cinfo);
        MEM_FREE(row);
        MEM_FREE(pixels);
        return nullptr;
    }
    while (cinfo.output_scanline < cinfo.output_height && !source.exhausted) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        uint32_t* out = pixels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = row + static_cast<size_t>(x) * components;
            switch (components) {
                case 1: out[x] = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[0]) << 8) | c[0]; break;
                case 3: out[x] = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]; break;
                default: out[x] = CMYKToARGB(c, inverted); break;
            }
        }
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height && !source.exhausted;
    if (complete) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    MEM_FREE(row);
    if (!complete || source.exhausted) {
        DebugConsole->Output("JPEG refused: the data ends inside its image\n");
        MEM_FREE(pixels);
        return nullptr;
    }
    *width = w;
    *height = h;
    return pixels;
}

const char* GIF_DecodeRaster(const uint8_t* data, uint32_t size, uint32_t at, int codeSize, int width, int height,
                             bool interlaced, uint8_t* raster) {
    if (width <= 0 || height <= 0) return nullptr;
    if (data == nullptr || codeSize < 0 || codeSize > 8 || at > size) return GIFErrorLine(D_GIF_ERR_READ_FAILED);
    // Interlaced rows arrive in four passes.
    std::vector<uint32_t> rows;
    rows.reserve(static_cast<size_t>(height));
    if (interlaced) {
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(static_cast<uint32_t>(y));
    } else {
        for (int y = 0; y < height; ++y) rows.push_back(static_cast<uint32_t>(y));
    }
    auto decoder = std::make_unique<GIFRasterDecoder>(data, size, at, codeSize);
    size_t row = 0;
    uint8_t* out = raster + size_t{rows[0]} * static_cast<size_t>(width);
    uint8_t* rowEnd = out + width;
    const int error = decoder->Decode(uint64_t(width) * uint64_t(height), [&](uint8_t index) {
        *out++ = index;
        if (out == rowEnd && ++row < rows.size()) {
            out = raster + size_t{rows[row]} * static_cast<size_t>(width);
            rowEnd = out + width;
        }
    });
    return error != 0 ? GIFErrorLine(error) : nullptr;
}

uint32_t* GIF_Decode(const uint8_t* data, uint32_t size, int* width, int* height) {
    if (data == nullptr || size == 0) return nullptr;
    GIFSource source{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, GIFRead, &error);
    if (gif == nullptr) {
        const char* text = GifErrorString(error);
        DebugConsole->Output("GIF refused: %s\n", text != nullptr ? text : "damaged data");
        return nullptr;
    }
    uint32_t* pixels = GIFDecodeFile(gif, source, width, height);
    DGifCloseFile(gif, &error);
    return pixels;
}
