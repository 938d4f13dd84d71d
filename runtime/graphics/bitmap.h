// Images in memory: the IBitmap carrier (TBitmap, laid out as a BMP file without
// its "BM" magic), the one-frame loader of decoded pixels (BitmapLoader), and
// CBitmap32, the 32-bit working image that run-time sprite frames and
// backgrounds own.
//
// Pixel word: 0xAARRGGBB (bytes blue, green, red, alpha in memory). Colour
// word: red + green * 256 + blue * 65536.
#pragma once

#include <cstdint>

#include "runtime/render/bitmap_services.h"

// Formats by bits per pixel.
constexpr int BITMAP_FORMAT_1BIT = 1;
constexpr int BITMAP_FORMAT_4BIT = 2;
constexpr int BITMAP_FORMAT_8BIT = 3;  // palette
constexpr int BITMAP_FORMAT_15BIT = 4;
constexpr int BITMAP_FORMAT_16BIT = 5;
constexpr int BITMAP_FORMAT_24BIT = 6;
constexpr int BITMAP_FORMAT_32BIT = 7;

// Block header: the 52 bytes of a BMP file that follow its magic.
constexpr uint32_t BITMAP_HEADER_SIZE = 52;

// Bits per pixel -> format (unknown values give 32-bit).
int Bitmap_FormatFromBits(int bitsPerPixel);
// Bytes per row of a format (integer divisions, no padding).
int Bitmap_PitchOf(int format, int width);

class TBitmap final : public IBitmap {
public:
    static TBitmap* Create();
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void LoadFromStream(const uint8_t* data, uint32_t size, uint32_t* position) override;
    void SetWidth(int width) override;
    int GetWidth() const override { return width_; }
    void SetHeight(int height) override;
    int GetHeight() const override { return height_; }
    void SetFormat(int format) override;
    int GetFormat() const override { return format_; }
    uint8_t* Lock(int row, uint8_t** rowPointer, int* pitch) override;
    void Unlock(uint8_t*) override {}
    void CopyFrom(const IBitmap* other) override;
    void FreePixels() override;
    uint32_t GetFlags() const override { return flags_; }
    void Attach(uint8_t* block, uint32_t size) override;

    // The data block and its size (null, 0 without pixels), the pixel pointer
    // and the pitch; the change counter.
    const uint8_t* Block() const { return block_; }
    uint32_t BlockSize() const { return blockSize_; }
    uint8_t* Pixels() const { return pixels_; }
    int Pitch() const { return pitch_; }
    int Changes() const { return changes_; }

private:
    void RecomputePitch();
    // Parses a block read from a file (rows padded to 4 bytes, bottom-up unless
    // the height is negative) or copied from another TBitmap: size, format,
    // pixel pointer; false (block dropped) when the header does not fit it.
    bool ParseLoadedBlock(bool fromFile);
    bool ExpandPalette(uint32_t paletteOffset, uint32_t paletteEntries);

    uint8_t* block_ = nullptr;
    uint32_t flags_ = 0;
    uint8_t* pixels_ = nullptr;
    uint32_t blockSize_ = 0;
    int format_ = BITMAP_FORMAT_32BIT;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    int reserved_ = -1;
    int changes_ = -1;
};

// The renderer's grabbers make their images through this.
IBitmap* TBitmap_Create();

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool IsMultiFrame() const = 0;
    virtual int GetFrameCount() const = 0;
    // A new TBitmap owning a copy of the frame; null past the frame count.
    virtual IBitmap* GetFrame(int index) const = 0;
};

class BitmapLoader final : public IBitmapLoader {
public:
    // A loader holding a copy of width x height pixel words; null when the
    // size is not positive or too large for one block.
    static BitmapLoader* Create(const uint32_t* pixels, int width, int height);
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;

    bool IsMultiFrame() const override { return false; }
    int GetFrameCount() const override { return frames_; }
    IBitmap* GetFrame(int index) const override;

private:
    BitmapLoader() = default;
    uint8_t* block_ = nullptr;
    uint32_t size_ = 0;
    int frames_ = 1;
};

// The pixel block of a CBitmap32: its size in bytes and the pixels.
struct BitmapBits {
    uint32_t size;
    uint32_t* pixels;
};

// A rectangle of inclusive pixel coordinates.
struct BitmapBox {
    int left, top, right, bottom;
};

class CBitmap32 {
public:
    // An invalid image (no pixels).
    CBitmap32();
    CBitmap32(const CBitmap32& other);
    // The w x h rectangle of another image at (x, y).
    CBitmap32(const CBitmap32& image, int x, int y, int w, int h);
    // A flat image of the colour word (alpha 255); w and h raised to 1.
    CBitmap32(int w, int h, uint32_t colour);
    // From an IBitmap: keep alpha takes the alpha form (format 7 only, alpha
    // kept), else the convert form (opaque); then background removal and, with
    // it, smoothing.
    CBitmap32(IBitmap* image, bool removeBackground, bool smooth, bool keepAlpha);
    // A two-colour gradient of the kind (0 to 5).
    CBitmap32(int w, int h, uint32_t colour1, uint32_t colour2, int kind);
    virtual ~CBitmap32();
    CBitmap32& operator=(const CBitmap32&) = delete;

    bool IsValid() const { return valid_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    const BitmapBits* GetBits() const { return &bits_; }
    uint32_t* Pixels() const { return bits_.pixels; }

    void Assign(const CBitmap32& other);
    void RemoveBackground();
    void FillTransparent();
    void Smooth();
    void SetAlphaFrom(const CBitmap32& other);
    void Stretch(int width, int height);
    // The box of the pixels with alpha above 0 ({0, 0, 0, 0} for an invalid or
    // empty image).
    BitmapBox GetBBox() const;
    // A new format-7 TBitmap holding the pixels as bytes red, green, blue,
    // alpha (the PNG writer's order); null for an invalid image.
    TBitmap* ToBitmap() const;

private:
    bool Allocate(int w, int h);
    void Release();
    void InitOpaque(IBitmap* image, bool removeBackground, bool smooth);
    void InitAlpha(IBitmap* image, bool removeBackground, bool smooth);
    void InitConvert(IBitmap* image, bool removeBackground, bool smooth);
    void Finish(bool removeBackground, bool smooth);

    bool valid_ = false;
    int width_ = 0;
    int height_ = 0;
    BitmapBits bits_{0, nullptr};
};

// Accessors the renderer calls (textures from bitmaps).
int CBitmap32_GetWidth(const CBitmap32* bitmap);
int CBitmap32_GetHeight(const CBitmap32* bitmap);
const uint32_t* CBitmap32_GetBits(const CBitmap32* bitmap);
