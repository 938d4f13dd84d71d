// Image files in memory (PNG, JPEG, GIF) decoded into 0xAARRGGBB pixel words,
// rows top-down without padding.
//
// Every decoder stays inside its input and refuses images whose size the input
// cannot hold (side above IMAGE_MAX_SIDE, more than IMAGE_MAX_PIXELS pixels, or
// more pixels than the compressed data can expand to).
#pragma once

#include <cstdint>

constexpr int IMAGE_MAX_SIDE = 16384;
constexpr uint32_t IMAGE_MAX_PIXELS = 64u * 1024u * 1024u;

// PNG: the pixels of the image held in the one decode slot (a held image is
// returned again without reading the new data); null with width and height -1
// on failure ("Not a PNG", "ReadPNG :: a PNG error occured" on DebugConsole).
// Channels of 16 bits are reduced to 8. The scale flag has no effect (every
// caller passes false).
uint32_t* ReadPNG(const uint8_t* data, uint32_t size, int* width, int* height, bool scale);
// Releases the held image; nothing when none is held.
void ReadPNG_Free();
// The size in a PNG's header (divided by the global texture scale when asked);
// false with -1, -1 for data that is no PNG.
bool ReadPNG_Page(const uint8_t* data, uint32_t size, int* width, int* height, bool scaled);

// JPEG and GIF: pixels owned by the caller (MEM_FREE), or null.
uint32_t* JPEG_Decode(const uint8_t* data, uint32_t size, int* width, int* height);
uint32_t* GIF_Decode(const uint8_t* data, uint32_t size, int* width, int* height);

// Kinds by content: FF D8 FF; "GIF8"; 89 "PNG".
bool Image_IsJPEG(const uint8_t* data, uint32_t size);
bool Image_IsGIF(const uint8_t* data, uint32_t size);
bool Image_IsPNG(const uint8_t* data, uint32_t size);
