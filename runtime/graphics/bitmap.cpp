/*
 * Holds pixel images in two forms and converts between them. TBitmap keeps one memory block laid
 * out like a BMP file without its two magic bytes, filled from a stream, from another bitmap, by
 * an attached block or on the first Lock. CBitmap32 keeps a plain array of 0xAARRGGBB words and
 * does the pixel work: background removal, edge smoothing, alpha masks, stretching and gradients.
 * BitmapLoader sits between them, wrapping raw words in a header once and handing out a separate
 * TBitmap per frame request. Every CBitmap32 built from an IBitmap passes through Lock and Unlock,
 * and one that fails to build stays invalid, which the later operations check before touching
 * pixels.
 */
#include "runtime/graphics/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/image_file.h"

namespace {

// Block header offsets (the BMP file without its two magic bytes).
constexpr uint32_t kFileSize = 0;
// Offsets here are two less than in a BMP file, and the stored pixel offset follows the same rule:
// 54 in a plain file is 52 in a block.
constexpr uint32_t kPixelOffset = 8;
constexpr uint32_t kInfoSize = 12;
constexpr uint32_t kWidth = 16;
constexpr uint32_t kHeight = 20;
constexpr uint32_t kPlanes = 24;
constexpr uint32_t kBits = 26;
constexpr uint32_t kCompression = 28;
constexpr uint32_t kColoursUsed = 44;
constexpr uint32_t kInfoHeaderBytes = 40;

// Copying through memcpy works at any alignment. The value takes the host's byte order, so it
// matches the BMP fields on a little-endian host, while the 16-bit helpers spell the order out.
uint32_t GetU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The byte count of a block of header + bytes of pixels; 0 when it does not fit
// the image limits or a 32-bit size.
uint32_t BlockBytes(uint64_t pixelBytes) {
    // The limit is tested in 64 bits before the header is added, so the narrowing below does not
    // cut a large product down to a small size.
    if (pixelBytes > static_cast<uint64_t>(IMAGE_MAX_PIXELS) * 4u) return 0;
    return static_cast<uint32_t>(pixelBytes + BITMAP_HEADER_SIZE);
}

// A 52-byte header for 32-bit pixels at block offset 52.
void WriteHeader(uint8_t* block, uint32_t blockSize, int width, int height, int bits) {
    // Clearing first leaves compression and colours used at 0, which ParseLoadedBlock reads as
    // uncompressed rows and a full palette.
    std::memset(block, 0, BITMAP_HEADER_SIZE);
    PutU32(block + kFileSize, blockSize);
    PutU32(block + kPixelOffset, BITMAP_HEADER_SIZE);
    PutU32(block + kInfoSize, kInfoHeaderBytes);
    PutU32(block + kWidth, static_cast<uint32_t>(width));
    PutU32(block + kHeight, static_cast<uint32_t>(height));
    PutU16(block + kPlanes, 1);
    PutU16(block + kBits, static_cast<uint16_t>(bits));
}

int BitsOfFormat(int format) {
    switch (format) {
        case BITMAP_FORMAT_1BIT: return 1;
        case BITMAP_FORMAT_4BIT: return 4;
        case BITMAP_FORMAT_8BIT: return 8;
        case BITMAP_FORMAT_15BIT: return 15;
        case BITMAP_FORMAT_16BIT: return 16;
        case BITMAP_FORMAT_24BIT: return 24;
        default: return 32;
    }
}

// Colour words carry red in the low byte, while pixels carry it in bits 16 to 23, so red and blue
// change places: 0x0000FF (red) becomes 0xFFFF0000. Bits 24 to 31 of the word are dropped.
uint32_t Opaque(uint32_t colourWord) {
    const uint32_t r = colourWord & 0xFF, g = (colourWord >> 8) & 0xFF, b = (colourWord >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void BadBMP(const char* why) { DebugConsole->Output("TBitmap::LoadFromStream :: %s\n", why); }

}  // namespace

// Any depth not listed counts as 32-bit, so callers check the depth first where it matters, as
// ParseLoadedBlock does.
int Bitmap_FormatFromBits(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return BITMAP_FORMAT_1BIT;
        case 4: return BITMAP_FORMAT_4BIT;
        case 8: return BITMAP_FORMAT_8BIT;
        case 15: return BITMAP_FORMAT_15BIT;
        case 16: return BITMAP_FORMAT_16BIT;
        case 24: return BITMAP_FORMAT_24BIT;
        default: return BITMAP_FORMAT_32BIT;
    }
}

// Rows are tight, without the 4-byte padding of BMP files: 5 pixels of 24 bits take 15 bytes here
// and 16 in a file. ParseLoadedBlock closes that gap when it loads a file.
int Bitmap_PitchOf(int format, int width) {
    switch (format) {
        case BITMAP_FORMAT_1BIT: return width / 8;
        case BITMAP_FORMAT_4BIT: return width / 2;
        case BITMAP_FORMAT_8BIT: return width;
        case BITMAP_FORMAT_15BIT:
        case BITMAP_FORMAT_16BIT: return width * 2;
        case BITMAP_FORMAT_24BIT: return width * 3;
        default: return width * 4;
    }
}

// ---------------------------------------------------------------- TBitmap

TBitmap* TBitmap::Create() { return new TBitmap(); }

IBitmap* TBitmap_Create() { return TBitmap::Create(); }

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() { MEM_FREE(block_); }

void TBitmap::RecomputePitch() {
    // The clamp keeps the multiplication inside an int whatever a setter was given. A negative
    // width ends as pitch 0, for which Lock allocates nothing.
    const int w = std::clamp(width_, 0, IMAGE_MAX_SIDE * 4);
    pitch_ = Bitmap_PitchOf(format_, w);
}

// The setters change only the description and the pitch. A block that already exists keeps its
// size and header until FreePixels or a load replaces it.
void TBitmap::SetWidth(int width) {
    width_ = width;
    RecomputePitch();
    ++changes_;
}

void TBitmap::SetHeight(int height) {
    height_ = height;
    RecomputePitch();
    ++changes_;
}

void TBitmap::SetFormat(int format) {
    format_ = format;
    RecomputePitch();
    ++changes_;
}

// Allocates the block on first use, so width, height and format have to be set before. The result
// is the first pixel row whatever row is asked for; the asked row comes back through rowPointer,
// null when it lies outside the image or the block. A size beyond the limits or a failed
// allocation gives null.
uint8_t* TBitmap::Lock(int row, uint8_t** rowPointer, int* pitch) {
    if (block_ == nullptr && width_ > 0 && height_ > 0 && pitch_ > 0) {
        const uint32_t size = BlockBytes(static_cast<uint64_t>(pitch_) * static_cast<uint64_t>(height_));
        if (size != 0) block_ = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size));
        if (block_ != nullptr) {
            blockSize_ = size;
            WriteHeader(block_, size, width_, height_, BitsOfFormat(format_));
            pixels_ = block_ + BITMAP_HEADER_SIZE;
        }
    }
    // The pitch is reported even when there are no pixels, so callers must test the returned
    // pointer, not the pitch.
    if (pitch != nullptr) *pitch = pitch_;
    if (rowPointer != nullptr) {
        // Only rows inside the block (the size may have been set again since).
        const size_t end = static_cast<size_t>(row + 1) * static_cast<size_t>(pitch_);
        *rowPointer = pixels_ != nullptr && row >= 0 && row < height_ &&
                              end <= blockSize_ - static_cast<size_t>(pixels_ - block_)
                          ? pixels_ + static_cast<size_t>(row) * static_cast<size_t>(pitch_)
                          : nullptr;
    }
    return pixels_;
}

// Width, height and format survive, so the next Lock allocates a fresh block of the same shape.
void TBitmap::FreePixels() {
    MEM_FREE(block_);
    block_ = nullptr;
    pixels_ = nullptr;
    blockSize_ = 0;
    ++changes_;
}

// Takes ownership of the block in every case: it is either kept or freed here, so the caller must
// not free it afterwards. The depth field is not read; the pixels are taken as 32-bit rows without
// padding, top row first.
void TBitmap::Attach(uint8_t* block, uint32_t size) {
    MEM_FREE(block_);
    block_ = nullptr;
    pixels_ = nullptr;
    blockSize_ = 0;
    width_ = height_ = pitch_ = 0;
    format_ = BITMAP_FORMAT_32BIT;
    if (block == nullptr) return;
    // A block too short for a header yields zeros here, and the size test below then rejects it
    // without reading past its end.
    const int32_t w = size >= BITMAP_HEADER_SIZE ? GetI32(block + kWidth) : 0;
    const int32_t h = size >= BITMAP_HEADER_SIZE ? GetI32(block + kHeight) : 0;
    const uint32_t offset = size >= BITMAP_HEADER_SIZE ? GetU32(block + kPixelOffset) : 0;
    // The offset is compared with the size before size - offset is computed, since that unsigned
    // subtraction would otherwise wrap and let a short block through.
    if (w <= 0 || h <= 0 || w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE || offset < BITMAP_HEADER_SIZE ||
        offset > size || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4u > size - offset) {
        MEM_FREE(block);
        return;
    }
    block_ = block;
    blockSize_ = size;
    width_ = w;
    height_ = h;
    pixels_ = block + offset;
    pitch_ = w * 4;
}

// Checks the header in block_ and sets the size, format and pixel pointer from it, then brings the
// rows to the in-memory form: tight, top-down, and 8-bit pixels expanded to 32. fromFile tells
// whether rows are padded and may be bottom-up; a copied block is already tight and in order. On
// failure the block is freed and the sizes are zeroed.
bool TBitmap::ParseLoadedBlock(bool fromFile) {
    auto fail = [this](const char* why) {
        BadBMP(why);
        MEM_FREE(block_);
        block_ = nullptr;
        pixels_ = nullptr;
        blockSize_ = 0;
        width_ = height_ = pitch_ = 0;
        return false;
    };
    if (block_ == nullptr || blockSize_ < BITMAP_HEADER_SIZE) return fail("header truncated");
    const uint32_t infoSize = GetU32(block_ + kInfoSize);
    const int32_t w = GetI32(block_ + kWidth);
    int32_t h = GetI32(block_ + kHeight);
    const int bits = GetU16(block_ + kBits);
    const uint32_t compression = GetU32(block_ + kCompression);
    const uint32_t offset = GetU32(block_ + kPixelOffset);
    // The block holds at least a whole header at this point, so blockSize_ - kInfoSize cannot
    // wrap.
    if (infoSize < kInfoHeaderBytes || infoSize > blockSize_ - kInfoSize) return fail("bad info header size");
    const bool topDown = h < 0;
    // INT32_MIN has no positive counterpart in 32 bits, so it has to be refused before the sign is
    // turned.
    if (h == INT32_MIN) return fail("bad height");
    if (topDown) h = -h;
    if (w <= 0 || h <= 0 || w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > IMAGE_MAX_PIXELS)
        return fail("bad image size");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail("unsupported bits per pixel");
    // Uncompressed rows only (bit fields of 16 and 32-bit images read as stored).
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return fail("compressed BMP");
    // Pixels may not overlap the info header. The upper bound also keeps blockSize_ - offset below
    // from wrapping.
    if (offset < kInfoSize + infoSize || offset > blockSize_) return fail("bad pixel-data offset");
    width_ = w;
    height_ = h;
    format_ = Bitmap_FormatFromBits(bits);
    RecomputePitch();
    // Files pad rows to 4 bytes; blocks made in memory hold them at the pitch.
    const uint64_t stride = fromFile ? (static_cast<uint64_t>(w) * static_cast<uint64_t>(bits) + 31u) / 32u * 4u
                                     : static_cast<uint64_t>(pitch_);
    if (stride * static_cast<uint64_t>(h) > blockSize_ - offset) return fail("pixel data truncated");

    pixels_ = block_ + offset;
    // Rows stored padded to 4 bytes are packed at the pitch; bottom-up files are
    // turned top-down.
    const size_t pitch = static_cast<size_t>(pitch_);
    // Packing runs upwards in place. The pitch is not larger than the stride, so a row lands at or
    // before its source and never on a row still to be read. With 5 pixels of 24 bits, row 2 moves
    // from byte 32 to byte 30.
    if (stride != pitch) {
        for (int r = 1; r < h; ++r) std::memmove(pixels_ + r * pitch, pixels_ + r * stride, pitch);
    }
    // Swaps rows from both ends towards the middle; with an odd height the middle row stays where
    // it is. This needs the rows packed already, as it steps by the pitch.
    if (fromFile && !topDown && pitch > 0) {
        uint8_t* tmp = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(pitch)));
        if (tmp == nullptr) return fail("out of memory");
        for (int r = 0; r < h / 2; ++r) {
            uint8_t* a = pixels_ + r * pitch;
            uint8_t* b = pixels_ + (h - 1 - r) * pitch;
            std::memcpy(tmp, a, pitch);
            std::memcpy(a, b, pitch);
            std::memcpy(b, tmp, pitch);
        }
        MEM_FREE(tmp);
    }
    // The height is stored back as positive because the rows are now top-down and CopyFrom parses
    // this same header again.
    PutU32(block_ + kHeight, static_cast<uint32_t>(h));
    if (format_ == BITMAP_FORMAT_8BIT) {
        // Zero colours used means the full table in a BMP, and larger counts are cut to the 256
        // values a byte can index.
        uint32_t entries = GetU32(block_ + kColoursUsed);
        if (entries == 0 || entries > 256) entries = 256;
        if (!ExpandPalette(kInfoSize + infoSize, entries)) return fail("bad palette");
    }
    return true;
}

// Replaces the 8-bit block with a 32-bit one by looking each pixel up in the colour table. It
// returns false with the old block still in place, and ParseLoadedBlock then frees it.
bool TBitmap::ExpandPalette(uint32_t paletteOffset, uint32_t paletteEntries) {
    const uint32_t pixelOffset = static_cast<uint32_t>(pixels_ - block_);
    // The table lies between the header and the pixels.
    const uint32_t room = pixelOffset > paletteOffset ? (pixelOffset - paletteOffset) / 4 : 0;
    // The table cannot run into the pixels: with pixels at 1076 and the table at 52 there is room
    // for (1076 - 52) / 4 = 256 entries. No room gives 0 entries, and the first pixel then fails
    // the check below.
    const uint32_t entries = std::min(paletteEntries, room);
    const uint32_t count = static_cast<uint32_t>(width_) * static_cast<uint32_t>(height_);
    const uint32_t size = BlockBytes(static_cast<uint64_t>(count) * 4u);
    if (size == 0) return false;
    const uint8_t* table = block_ + paletteOffset;
    // Every index is checked before anything is allocated, so the lookup loop can read the table
    // without tests of its own.
    for (uint32_t i = 0; i < count; ++i)
        if (pixels_[(i / width_) * pitch_ + i % width_] >= entries) return false;
    auto* expanded = static_cast<uint8_t*>(MEM_ALLOC(size));
    if (expanded == nullptr) return false;
    std::memcpy(expanded, block_, BITMAP_HEADER_SIZE);
    PutU32(expanded + kFileSize, size);
    PutU32(expanded + kPixelOffset, BITMAP_HEADER_SIZE);
    PutU16(expanded + kBits, 32);
    uint8_t* out = expanded + BITMAP_HEADER_SIZE;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = pixels_ + static_cast<size_t>(y) * pitch_;
        for (int x = 0; x < width_; ++x) {
            // Table entries are four bytes, blue, green, red and an unused one; the unused byte is
            // replaced by full alpha.
            const uint8_t* e = table + row[x] * 4u;
            *out++ = e[0];
            *out++ = e[1];
            *out++ = e[2];
            *out++ = 0xFF;
        }
    }
    // The old block is freed only now because the table and the source rows both lie inside it.
    MEM_FREE(block_);
    block_ = expanded;
    blockSize_ = size;
    pixels_ = expanded + BITMAP_HEADER_SIZE;
    format_ = BITMAP_FORMAT_32BIT;
    RecomputePitch();
    return true;
}

// Without the magic bytes the position moves on by two and the bitmap keeps its content. Once they
// match, the old pixels are dropped and the rest of the stream is consumed, whether or not the
// image turns out to be valid.
void TBitmap::LoadFromStream(const uint8_t* data, uint32_t size, uint32_t* position) {
    if (data == nullptr || position == nullptr || *position >= size) return;
    const uint32_t start = *position;
    // The test above guarantees start < size, so this subtraction does not wrap.
    if (size - start < 2) {
        *position = size;
        return;
    }
    *position = start + 2;
    if (GetU16(data + start) != 19778) return;  // "BM"
    const uint32_t rest = size - start - 2;
    MEM_FREE(block_);
    block_ = nullptr;
    pixels_ = nullptr;
    blockSize_ = 0;
    ++changes_;
    if (rest < BITMAP_HEADER_SIZE) {
        *position = size;
        BadBMP("header truncated");
        width_ = height_ = pitch_ = 0;
        return;
    }
    block_ = static_cast<uint8_t*>(MEM_ALLOC(rest));
    if (block_ == nullptr) {
        *position = size;
        BadBMP("out of memory");
        width_ = height_ = pitch_ = 0;
        return;
    }
    std::memcpy(block_, data + start + 2, rest);
    blockSize_ = rest;
    *position = size;
    // The file's offset counts the magic bytes; the block's counts from the block.
    const uint32_t offset = GetU32(block_ + kPixelOffset);
    // An offset below 2 becomes 0 instead of wrapping, and ParseLoadedBlock then refuses it as
    // lying inside the header.
    PutU32(block_ + kPixelOffset, offset >= 2 ? offset - 2 : 0);
    ParseLoadedBlock(true);
}

// Pixels are copied only from another TBitmap that has a block; from other sources just the width
// and height are taken. With a block, size and format come from its header, so they replace the
// values set first.
void TBitmap::CopyFrom(const IBitmap* other) {
    // Needed because FreePixels would otherwise destroy the source before it is copied.
    if (other == this) return;
    FreePixels();
    width_ = other != nullptr ? other->GetWidth() : 0;
    height_ = other != nullptr ? other->GetHeight() : 0;
    RecomputePitch();
    const auto* source = dynamic_cast<const TBitmap*>(other);
    if (source == nullptr || source->block_ == nullptr) return;
    block_ = static_cast<uint8_t*>(MEM_ALLOC(source->blockSize_));
    if (block_ == nullptr) {
        width_ = height_ = pitch_ = 0;
        return;
    }
    std::memcpy(block_, source->block_, source->blockSize_);
    blockSize_ = source->blockSize_;
    // The rows were packed and ordered when the source was filled, so they must not be unpadded or
    // flipped a second time.
    ParseLoadedBlock(false);
}

// ---------------------------------------------------------------- BitmapLoader

BitmapLoader* BitmapLoader::Create(const uint32_t* pixels, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE)
        return nullptr;
    const uint32_t size = BlockBytes(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u);
    if (size == 0) return nullptr;
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(size));
    if (block == nullptr) return nullptr;
    auto* loader = new BitmapLoader();
    loader->block_ = block;
    loader->size_ = size;
    WriteHeader(loader->block_, size, width, height, 32);
    // The words are copied unchanged, so on a little-endian host 0xAARRGGBB lies in memory as
    // blue, green, red, alpha, the order InitOpaque reads.
    std::memcpy(loader->block_ + BITMAP_HEADER_SIZE, pixels, size - BITMAP_HEADER_SIZE);
    return loader;
}

BitmapLoader::~BitmapLoader() { MEM_FREE(block_); }

// Each call makes a new bitmap with its own copy of the block, so changing one frame's pixels does
// not affect the loader or other frames. The index is only range-checked; every valid one gives
// the same image.
IBitmap* BitmapLoader::GetFrame(int index) const {
    if (index < 0 || index >= frames_ || block_ == nullptr) return nullptr;
    auto* copy = static_cast<uint8_t*>(MEM_ALLOC(size_));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, block_, size_);
    TBitmap* bitmap = TBitmap::Create();
    // Ownership of the copy passes to the bitmap here, even if Attach rejects it.
    bitmap->Attach(copy, size_);
    return bitmap;
}

// ---------------------------------------------------------------- CBitmap32

CBitmap32::CBitmap32() = default;

CBitmap32::~CBitmap32() { Release(); }

void CBitmap32::Release() {
    MEM_FREE(bits_.pixels);
    bits_ = BitmapBits{0, nullptr};
    width_ = height_ = 0;
    valid_ = false;
}

// Drops the old pixels first, so a refused size or failed allocation leaves the image invalid and
// empty. A width or height of 0 is accepted and gives a valid image with a null pixel pointer,
// which is why other methods test both.
bool CBitmap32::Allocate(int w, int h) {
    Release();
    if (w < 0 || h < 0 || w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > IMAGE_MAX_PIXELS)
        return false;
    const uint32_t size = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4u;
    if (size > 0) {
        bits_.pixels = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(size));
        // Without its block the image stays invalid, as a damaged one is.
        if (bits_.pixels == nullptr) return false;
    }
    bits_.size = size;
    width_ = w;
    height_ = h;
    valid_ = true;
    return true;
}

// An invalid source leaves the copy invalid; a valid source of zero size gives a valid copy with
// nothing to copy.
CBitmap32::CBitmap32(const CBitmap32& other) {
    if (other.valid_ && Allocate(other.width_, other.height_) && bits_.size > 0)
        std::memcpy(bits_.pixels, other.bits_.pixels, bits_.size);
}

// Cuts out a rectangle that must lie wholly inside the image; it is not clipped. From an image 100
// wide, x = 90 with w = 20 reaches 110 and leaves the result invalid. The sums are made in 64 bits
// so that large arguments cannot overflow.
CBitmap32::CBitmap32(const CBitmap32& image, int x, int y, int w, int h) {
    if (!image.valid_ || x < 0 || y < 0 || w < 0 || h < 0 || static_cast<int64_t>(x) + w > image.width_ ||
        static_cast<int64_t>(y) + h > image.height_)
        return;
    if (!Allocate(w, h)) return;
    for (int r = 0; r < h; ++r)
        std::memcpy(bits_.pixels + static_cast<size_t>(r) * w,
                    image.bits_.pixels + static_cast<size_t>(y + r) * image.width_ + x, static_cast<size_t>(w) * 4);
}

CBitmap32::CBitmap32(int w, int h, uint32_t colour) {
    // Sizes below 1 are raised to 1, so a request for 0 by -5 gives a single pixel.
    if (!Allocate(std::max(w, 1), std::max(h, 1))) return;
    std::fill_n(bits_.pixels, static_cast<size_t>(width_) * height_, Opaque(colour));
}

CBitmap32::CBitmap32(IBitmap* image, bool removeBackground, bool smooth, bool keepAlpha) {
    if (keepAlpha)
        InitAlpha(image, removeBackground, smooth);
    else
        InitConvert(image, removeBackground, smooth);
}

// Smoothing applies only together with background removal, and after it, since Smooth works
// outwards from pixels whose alpha is already 0.
void CBitmap32::Finish(bool removeBackground, bool smooth) {
    if (!removeBackground) return;
    RemoveBackground();
    if (smooth) Smooth();
}

// Reads 24 and 32-bit images only and gives each pixel full alpha, ignoring the fourth byte of a
// 32-bit source. Other formats leave the image invalid.
void CBitmap32::InitOpaque(IBitmap* image, bool removeBackground, bool smooth) {
    if (image == nullptr) return;
    const int format = image->GetFormat();
    if (format != BITMAP_FORMAT_24BIT && format != BITMAP_FORMAT_32BIT) return;
    const int w = image->GetWidth(), h = image->GetHeight();
    const int bytes = format == BITMAP_FORMAT_24BIT ? 3 : 4;
    int pitch = 0;
    const uint8_t* source = image->Lock(0, nullptr, &pitch);
    // The pitch must cover a whole row, or the loop below would read beyond the last one. Unlock
    // is called on this path too, to pair with the Lock above.
    if (source == nullptr || w <= 0 || h <= 0 || pitch < w * bytes) {
        image->Unlock(const_cast<uint8_t*>(source));
        return;
    }
    if (Allocate(w, h)) {
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = source + static_cast<size_t>(y) * pitch;
            uint32_t* out = bits_.pixels + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x, row += bytes)
                out[x] = 0xFF000000u | (uint32_t(row[2]) << 16) | (uint32_t(row[1]) << 8) | row[0];
        }
    }
    image->Unlock(const_cast<uint8_t*>(source));
    if (valid_) Finish(removeBackground, smooth);
}

// Keeps the source's alpha by copying whole rows. It accepts 32-bit images only, as no other
// format here has an alpha byte per pixel.
void CBitmap32::InitAlpha(IBitmap* image, bool removeBackground, bool smooth) {
    if (image == nullptr || image->GetFormat() != BITMAP_FORMAT_32BIT) return;
    const int w = image->GetWidth(), h = image->GetHeight();
    int pitch = 0;
    const uint8_t* source = image->Lock(0, nullptr, &pitch);
    if (source == nullptr || w <= 0 || h <= 0 || pitch < w * 4) {
        image->Unlock(const_cast<uint8_t*>(source));
        return;
    }
    if (Allocate(w, h))
        for (int y = 0; y < h; ++y)
            std::memcpy(bits_.pixels + static_cast<size_t>(y) * w, source + static_cast<size_t>(y) * pitch,
                        static_cast<size_t>(w) * 4);
    image->Unlock(const_cast<uint8_t*>(source));
    if (valid_) Finish(removeBackground, smooth);
}

void CBitmap32::InitConvert(IBitmap* image, bool removeBackground, bool smooth) {
    if (image == nullptr) return;
    const int format = image->GetFormat();
    if (format == BITMAP_FORMAT_24BIT || format == BITMAP_FORMAT_32BIT) {
        InitOpaque(image, removeBackground, smooth);
        return;
    }
    // The detour through a TBitmap turns an 8-bit image into 32 bits, because CopyFrom parses the
    // block and expands its palette. Blocks of 1, 4 or 16 bits keep their format, and InitOpaque
    // then leaves this image invalid.
    TBitmap copy;
    copy.CopyFrom(image);
    InitOpaque(&copy, removeBackground, smooth);
}

// Draws a gradient from colour1 to colour2 into a temporary 24-bit bitmap and converts that to
// opaque pixels. kind selects left to right (0), top to bottom (1), edges to centre as rectangles
// (2) or ellipses (3), and sides to middle across (4) or down (5). Other kinds leave the rows as
// Lock allocated them.
CBitmap32::CBitmap32(int w, int h, uint32_t colour1, uint32_t colour2, int kind) {
    const int W = std::max(w, 1), H = std::max(h, 1);
    if (W > IMAGE_MAX_SIDE || H > IMAGE_MAX_SIDE || static_cast<uint64_t>(W) * H > IMAGE_MAX_PIXELS) return;
    TBitmap image;
    image.SetFormat(BITMAP_FORMAT_24BIT);
    image.SetWidth(W);
    image.SetHeight(H);
    int pitch = 0;
    uint8_t* rows = image.Lock(0, nullptr, &pitch);
    if (rows == nullptr) return;
    const double c1[3] = {double(colour1 & 0xFF), double((colour1 >> 8) & 0xFF), double((colour1 >> 16) & 0xFF)};
    const double c2[3] = {double(colour2 & 0xFF), double((colour2 >> 8) & 0xFF), double((colour2 >> 16) & 0xFF)};
    // f is the share of colour2, from 0 up to but not including 1. Adding 0.5 before floor rounds
    // to nearest: halfway between 0 and 255 is 127.5, stored as 128. Bytes are written blue first,
    // as 24-bit rows expect.
    auto put = [&](int x, int y, double f) {
        uint8_t* p = rows + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 3;
        uint8_t rgb[3];
        for (int c = 0; c < 3; ++c) {
            const double v = std::floor(c1[c] * (1.0 - f) + c2[c] * f + 0.5);
            rgb[c] = static_cast<uint8_t>(static_cast<int64_t>(v));
        }
        p[0] = rgb[2];
        p[1] = rgb[1];
        p[2] = rgb[0];
    };
    const double half = std::min(W, H) * 0.5;
    switch (kind) {
        case 0:
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) put(x, y, double(x) / W);
            break;
        case 1:
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) put(x, y, double(y) / H);
            break;
        case 2:
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) put(x, y, std::min({x, W - 1 - x, y, H - 1 - y}) / half);
            break;
        case 3:
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) put(x, y, 0.0);
            // Ellipses are painted from the outermost inwards, each over the last, so the order of
            // k decides the result; the corners keep colour1 from the fill above. As k stays below
            // half the shorter side, both radii stay above 0 and the divisions are defined.
            for (int k = 0; k < half; ++k) {
                const double rx = (W - 2.0 * k) / 2.0, ry = (H - 2.0 * k) / 2.0;
                for (int y = k; y <= H - 1 - k; ++y)
                    for (int x = k; x <= W - 1 - k; ++x) {
                        const double dx = (x - W / 2.0) / rx, dy = (y - H / 2.0) / ry;
                        if (dx * dx + dy * dy <= 1.0) put(x, y, k / half);
                    }
            }
            break;
        case 4:
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) put(x, y, std::min(x, W - 1 - x) / (W * 0.5));
            break;
        case 5:
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) put(x, y, std::min(y, H - 1 - y) / (H * 0.5));
            break;
        default: break;
    }
    image.Unlock(rows);
    InitOpaque(&image, false, false);
}

void CBitmap32::Assign(const CBitmap32& other) {
    // Allocate releases the current pixels first, so assigning an image to itself would lose them.
    if (&other == this) return;
    if (!other.valid_) {
        Release();
        return;
    }
    if (Allocate(other.width_, other.height_) && bits_.size > 0)
        std::memcpy(bits_.pixels, other.bits_.pixels, bits_.size);
}

void CBitmap32::RemoveBackground() {
    if (!valid_ || bits_.pixels == nullptr) return;
    // The bottom-left pixel chooses the background colour. Alpha is left out of the comparison, so
    // matching pixels anywhere in the image become transparent, not just those connected to that
    // corner.
    const uint32_t key = bits_.pixels[static_cast<size_t>(height_ - 1) * width_] & 0xFFFFFFu;
    const size_t n = static_cast<size_t>(width_) * height_;
    for (size_t i = 0; i < n; ++i)
        if ((bits_.pixels[i] & 0xFFFFFFu) == key) bits_.pixels[i] &= 0xFFFFFFu;
    FillTransparent();
}

// Gives each transparent pixel next to a visible one that neighbour's colour, with alpha still 0,
// so that filtered drawing does not blend the removed colour into the edges. Left is tried first,
// then right, up and down. Only one ring is filled, and working in place is sound because alpha
// does not change and only transparent pixels are written.
void CBitmap32::FillTransparent() {
    if (!valid_ || bits_.pixels == nullptr) return;
    uint32_t* p = bits_.pixels;
    const int w = width_, h = height_;
    auto opaque = [&](int x, int y) { return (p[static_cast<size_t>(y) * w + x] >> 24) != 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& px = p[static_cast<size_t>(y) * w + x];
            if ((px >> 24) != 0) continue;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h || !opaque(nx[k], ny[k])) continue;
                px = p[static_cast<size_t>(ny[k]) * w + nx[k]] & 0xFFFFFFu;
                break;
            }
        }
}

// Each transparent pixel takes 32 off the alpha of its visible neighbours, diagonals included. An
// opaque pixel on a straight edge has three such neighbours and drops from 255 to 159.
void CBitmap32::Smooth() {
    if (!valid_ || bits_.pixels == nullptr) return;
    uint32_t* p = bits_.pixels;
    const int w = width_, h = height_;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if ((p[static_cast<size_t>(y) * w + x] >> 24) != 0) continue;
            for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
                for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
                    uint32_t& q = p[static_cast<size_t>(yy) * w + xx];
                    const uint32_t a = q >> 24;
                    // Alpha below 32 is left alone, which prevents wrapping: an opaque pixel
                    // surrounded by transparent ones stops at 31 after seven steps.
                    if (a >= 32) q = ((a - 32) << 24) | (q & 0xFFFFFFu);
                }
        }
}

// Uses the other image's brightness as a mask over the area both share; pixels outside it keep
// their alpha. The mask's own alpha is ignored.
void CBitmap32::SetAlphaFrom(const CBitmap32& other) {
    if (!valid_ || !other.valid_ || bits_.pixels == nullptr || other.bits_.pixels == nullptr) return;
    const int w = std::min(width_, other.width_), h = std::min(height_, other.height_);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& px = bits_.pixels[static_cast<size_t>(y) * width_ + x];
            const uint32_t o = other.bits_.pixels[static_cast<size_t>(y) * other.width_ + x];
            const uint32_t grey = (((o >> 16) & 0xFF) + ((o >> 8) & 0xFF) + (o & 0xFF)) / 3;
            // Taking the minimum means a mask can only lower alpha: a mask colour of 128, 64, 32
            // averages 74, so alpha 255 becomes 74 while alpha 50 stays.
            const uint32_t a = std::min(px >> 24, grey);
            px = (a << 24) | (px & 0xFFFFFFu);
        }
}

// Resizes by picking the source pixel at the scaled-down position, without blending: going from 4
// to 2 columns takes columns 0 and 2, and from 2 to 4 takes 0, 0, 1, 1. An unusable size leaves
// the image as it was.
void CBitmap32::Stretch(int width, int height) {
    if (!valid_ || (width == width_ && height == height_)) return;
    if (width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE ||
        static_cast<uint64_t>(width) * height > IMAGE_MAX_PIXELS)
        return;
    const uint32_t size = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
    auto* out = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(size));
    // Without a new block the image keeps its size.
    if (out == nullptr) return;
    if (bits_.pixels != nullptr)
        for (int y = 0; y < height; ++y) {
            // The product is made in 64 bits, and since y < height the result stays below height_.
            const int sy = static_cast<int>(static_cast<int64_t>(height_) * y / height);
            for (int x = 0; x < width; ++x) {
                const int sx = static_cast<int>(static_cast<int64_t>(width_) * x / width);
                out[static_cast<size_t>(y) * width + x] = bits_.pixels[static_cast<size_t>(sy) * width_ + sx];
            }
        }
    MEM_FREE(bits_.pixels);
    bits_ = BitmapBits{size, out};
    width_ = width;
    height_ = height;
}

// The edges are inclusive and cover pixels with any alpha above 0. A fully transparent image
// returns the starting box, for 8 by 8 left and top 7 with right and bottom 0, so callers can meet
// left > right.
BitmapBox CBitmap32::GetBBox() const {
    if (!valid_ || width_ <= 0 || height_ <= 0 || bits_.pixels == nullptr) return BitmapBox{0, 0, 0, 0};
    BitmapBox box{width_ - 1, height_ - 1, 0, 0};
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if ((bits_.pixels[static_cast<size_t>(y) * width_ + x] >> 24) == 0) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// Gives null for an invalid image, otherwise a new bitmap independent of this one. If its rows
// cannot be allocated, or the image has zero size, the bitmap comes back without pixels.
TBitmap* CBitmap32::ToBitmap() const {
    if (!valid_) return nullptr;
    TBitmap* bitmap = TBitmap::Create();
    bitmap->SetFormat(BITMAP_FORMAT_32BIT);
    bitmap->SetWidth(width_);
    bitmap->SetHeight(height_);
    int pitch = 0;
    uint8_t* rows = bitmap->Lock(0, nullptr, &pitch);
    if (rows != nullptr && bits_.pixels != nullptr) {
        for (int y = 0; y < height_; ++y) {
            uint8_t* out = rows + static_cast<size_t>(y) * pitch;
            const uint32_t* in = bits_.pixels + static_cast<size_t>(y) * width_;
            for (int x = 0; x < width_; ++x) {
                // Bytes go out as red, green, blue, alpha: 0x80102030 is written as 10 20 30 80.
                const uint32_t px = in[x];
                *out++ = static_cast<uint8_t>(px >> 16);
                *out++ = static_cast<uint8_t>(px >> 8);
                *out++ = static_cast<uint8_t>(px);
                *out++ = static_cast<uint8_t>(px >> 24);
            }
        }
    }
    bitmap->Unlock(rows);
    return bitmap;
}

int CBitmap32_GetWidth(const CBitmap32* bitmap) { return bitmap != nullptr ? bitmap->GetWidth() : 0; }
int CBitmap32_GetHeight(const CBitmap32* bitmap) { return bitmap != nullptr ? bitmap->GetHeight() : 0; }
// The pointer refers to the image's own storage and is no longer valid once the image is released,
// assigned to, stretched or destroyed. It is also null for an image without pixels.
const uint32_t* CBitmap32_GetBits(const CBitmap32* bitmap) {
    return bitmap != nullptr ? bitmap->GetBits()->pixels : nullptr;
}
