// The images the renderer grabs the screen and surfaces into and makes
// textures from, made and read through one table. The table in use by
// default is the image code's own (runtime/graphics); a test may install
// another for a while.
#pragma once

#include <cstdint>

class CBitmap32;

class IBitmap {
public:
    virtual ~IBitmap() = default;
    // Reads a BMP file from a byte stream: the bytes from *position on (the
    // stream's memory and size); the position moves past what was read.
    virtual void LoadFromStream(const uint8_t* data, uint32_t size, uint32_t* position) = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetFormat(int format) = 0;
    virtual int GetFormat() const = 0;
    // The pixels (allocated on first use); the address of a row and the pitch
    // into the out pointers, either of which may be null. Null when the size
    // gives no pixels.
    virtual uint8_t* Lock(int row, uint8_t** rowPointer, int* pitch) = 0;
    virtual void Unlock(uint8_t* locked) = 0;
    virtual void CopyFrom(const IBitmap* other) = 0;
    virtual void FreePixels() = 0;
    virtual uint32_t GetFlags() const = 0;
    // Takes over a block in the layout above (memory manager block).
    virtual void Attach(uint8_t* block, uint32_t size) = 0;
};

struct BitmapServices {
    // A new empty image (the renderer's grabbers fill it).
    IBitmap* (*TBitmap_Create)();
    int (*CBitmap32_GetWidth)(const CBitmap32* bitmap);
    int (*CBitmap32_GetHeight)(const CBitmap32* bitmap);
    const uint32_t* (*CBitmap32_GetBits)(const CBitmap32* bitmap);
};

// The table in use; never NULL.
extern const BitmapServices* Bitmaps;
// Installs a table (NULL restores the image code's); returns the previous one.
const BitmapServices* BitmapServices_Install(const BitmapServices* services);
