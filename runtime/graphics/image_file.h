// Image files in memory (PNG, JPEG, GIF) decoded into 0xAARRGGBB pixel words,
// rows top-down without padding.
//
// Every decoder stays inside its input and refuses images whose size the input
// cannot hold (side above IMAGE_MAX_SIDE, more than IMAGE_MAX_PIXELS pixels, or
// more pixels than the compressed data can expand to). Time and memory follow
// the pixels: a PNG's ancillary chunks other than tRNS are passed over unread;
// a JPEG of more than IMAGE_MAX_JPEG_SCANS scans, a GIF whose first frame
// has more pixels than its screen or whose LZW data holds more codes than its
// pixels need are refused. Every refusal writes a console line naming the
// format and the reason.
#pragma once

#include <cstdint>

constexpr int IMAGE_MAX_SIDE = 16384;
constexpr uint32_t IMAGE_MAX_PIXELS = 64u * 1024u * 1024u;
// Far more scans than an encoder writes into a progressive JPEG.
constexpr int IMAGE_MAX_JPEG_SCANS = 500;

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

// JPEG and GIF: pixels owned by the caller (MEM_FREE), or null. A JPEG of one
// component is grey, of three RGB, of four (CMYK, or YCCK given as CMYK) made
// opaque RGB, its inks inverted where its Adobe marker says so; any other
// count is refused.
uint32_t* JPEG_Decode(const uint8_t* data, uint32_t size, int* width, int* height);
uint32_t* GIF_Decode(const uint8_t* data, uint32_t size, int* width, int* height);
// Decodes a GIF frame's LZW raster: the sub-blocks from `at` (the first
// block's length byte, just after the code size byte) into width x height
// palette indices at `raster`, rows in the file's order (four passes when
// interlaced); then passes by the blocks left up to the empty one. Null when
// decoded, else the refusal's reason, as giflib words it for the same fault
// of its own line reader (a block cut short, an empty block or the end code
// before the last pixel, a code that its table cannot follow).
const char* GIF_DecodeRaster(const uint8_t* data, uint32_t size, uint32_t at, int codeSize, int width, int height,
                             bool interlaced, uint8_t* raster);
// The most LZW codes a GIF frame of `pixels` may hold: an encoder that does
// not compress writes about one code per pixel and a clear code every few.
constexpr uint64_t Image_MaxGIFCodes(uint64_t pixels) { return 2 * pixels + 4096; }

// Kinds by content: FF D8 FF; "GIF8"; 89 "PNG".
bool Image_IsJPEG(const uint8_t* data, uint32_t size);
bool Image_IsGIF(const uint8_t* data, uint32_t size);
bool Image_IsPNG(const uint8_t* data, uint32_t size);

// What an image file says of itself before it is decoded.
enum class ImageKind { None, PNG, JPEG, GIF };
struct ImageFileHeader {
    ImageKind kind = ImageKind::None;
    int width = 0;   // declared size; 0 when the header holds none
    int height = 0;
    uint64_t bytes = 0;  // the file's length
    // Set when the start of the file names a kind but its header is refused:
    // what the file is, as "a JPEG of ...".
    const char* refusal = nullptr;
};
// The kind, declared size and length of the file at a resolved path, from a
// bounded read of its start (a JPEG's segments are skipped by seeking up to
// its frame header). False when it is no plain file or does not open; a file
// of another kind answers true with kind None; one whose signature names a kind
// but whose header is damaged or refused answers that kind and a refusal.
bool Image_ReadFileHeader(const char* path, ImageFileHeader* header);
// The longest file taken for an image of the declared size: its widest
// pixels (16-bit RGBA) twice over, plus room for metadata and extra frames.
uint64_t Image_MaxFileBytes(int width, int height);
// The whole file (a memory-manager block) once its header names a kind the
// readers decode, a size within IMAGE_MAX_SIDE and IMAGE_MAX_PIXELS and a
// length within Image_MaxFileBytes; null otherwise, and for a file that
// opened, a console line naming the path and the reason, and *refused set.
uint8_t* Image_ReadFile(const char* path, uint32_t* size, bool* refused);
