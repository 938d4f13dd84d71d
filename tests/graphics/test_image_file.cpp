// The PNG, JPEG, GIF and BMP readers: pixel round trips of files the libraries
// make, the Part's colour-type rules, and refusal of damaged and hostile data.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "console_recorder.h"
#include "image_samples.h"
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/graphics/image_file.h"
#include "runtime/render/device_texture.h"

namespace test_image_file {

using samples::Bytes;

namespace {

struct Decoded {
    std::vector<uint32_t> pixels;
    int width = -1, height = -1;
    bool ok = false;
};

Decoded PNG(const Bytes& b) {
    Decoded d;
    const uint32_t* p = ReadPNG(b.data(), static_cast<uint32_t>(b.size()), &d.width, &d.height, false);
    if (p != nullptr) {
        d.ok = true;
        d.pixels.assign(p, p + size_t(d.width) * d.height);
    }
    ReadPNG_Free();
    return d;
}

template <uint32_t* (*Decode)(const uint8_t*, uint32_t, int*, int*)>
Decoded Owned(const Bytes& b) {
    Decoded d;
    uint32_t* p = Decode(b.data(), static_cast<uint32_t>(b.size()), &d.width, &d.height);
    if (p != nullptr) {
        d.ok = true;
        d.pixels.assign(p, p + size_t(d.width) * d.height);
        MEM_FREE(p);
    }
    return d;
}
Decoded JPEG(const Bytes& b) { return Owned<JPEG_Decode>(b); }
Decoded GIF(const Bytes& b) { return Owned<GIF_Decode>(b); }

// A BMP read through TBitmap and made into a CBitmap32 keeping alpha (32-bit)
// or opaque (24-bit).
Decoded BMP(const Bytes& b) {
    Decoded d;
    TBitmap bitmap;
    uint32_t position = 0;
    bitmap.LoadFromStream(b.data(), static_cast<uint32_t>(b.size()), &position);
    if (bitmap.Block() == nullptr) return d;
    CBitmap32 image(&bitmap, false, false, bitmap.GetFormat() == BITMAP_FORMAT_32BIT);
    if (!image.IsValid()) return d;
    d.ok = true;
    d.width = image.GetWidth();
    d.height = image.GetHeight();
    d.pixels.assign(image.Pixels(), image.Pixels() + size_t(d.width) * d.height);
    return d;
}

uint32_t PngCrc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}
void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
// The PNG with other IHDR dimensions (CRC fixed).
Bytes PngWithSize(Bytes b, uint32_t w, uint32_t h) {
    PutBE32(&b[16], w);
    PutBE32(&b[20], h);
    PutBE32(&b[29], PngCrc(&b[12], 17));
    return b;
}

int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }
int MaxDiff(uint32_t a, uint32_t b) {
    int m = 0;
    for (int s : {0, 8, 16, 24}) m = std::max(m, std::abs(Channel(a, s) - Channel(b, s)));
    return m;
}

std::vector<uint8_t> Row(std::initializer_list<int> bytes) {
    std::vector<uint8_t> r;
    for (int b : bytes) r.push_back(uint8_t(b));
    return r;
}

// A 1 x 1 GIF with a two-colour map whose raster (codes of 3 bits: clear,
// the index, end) holds the index; LZW codes of a one-bit image reach 0..3.
Bytes GifOneBit(int index) {
    const uint8_t code0 = static_cast<uint8_t>(0x04 | (index & 7) << 3 | 0x05 << 6);  // clear, index, end (low bits)
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 10, 20, 30, 40, 50, 60,
               0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, code0, 0x01, 0, 0x3B};
    return b;
}

}  // namespace

// ---------------------------------------------------------------- PNG

TEST(ReadPNG, RoundTripsRGBAPixels) {
    std::vector<uint32_t> px = samples::Picture(7, 5);
    px[3] = 0x00123456u;
    px[9] = 0x80FF0000u;
    const Decoded d = PNG(samples::PNG_RGBA(7, 5, px));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 7);
    EXPECT_EQ(d.height, 5);
    EXPECT_EQ(d.pixels, px);
}

TEST(ReadPNG, ColourTypesBecomeBGRAWords) {
    struct Case {
        const char* what;
        samples::PNGSpec spec;
        std::vector<uint32_t> expected;
    };
    auto spec = [](int w, int h, int type, int depth, std::vector<std::vector<uint8_t>> rows) {
        samples::PNGSpec s;
        s.width = w;
        s.height = h;
        s.colourType = type;
        s.depth = depth;
        s.rows = std::move(rows);
        return s;
    };
    std::vector<Case> cases;
    {
        samples::PNGSpec s = spec(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {Row({0, 1, 2})});
        s.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}};
        s.trns = {0, 128};
        cases.push_back({"palette with tRNS keeps per-entry alpha", s, {0x00FF0000u, 0x8000FF00u, 0xFF0000FFu}});
        s.trns.clear();
        cases.push_back({"palette without tRNS is opaque", s, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}});
    }
    cases.push_back({"grey becomes grey RGB, alpha 255", spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {Row({0x40, 0xC0})}),
                     {0xFF404040u, 0xFFC0C0C0u}});
    cases.push_back({"2-bit grey is widened", spec(4, 1, PNG_COLOR_TYPE_GRAY, 2, {Row({0x1B})}),
                     {0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu}});
    cases.push_back({"grey with alpha keeps alpha", spec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {Row({0x20, 0x70})}),
                     {0x70202020u}});
    cases.push_back({"RGB gets alpha 255", spec(1, 2, PNG_COLOR_TYPE_RGB, 8, {Row({1, 2, 3}), Row({250, 251, 252})}),
                     {0xFF010203u, 0xFFFAFBFCu}});
    cases.push_back({"16-bit channels are reduced to 8",
                     spec(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {Row({0x00, 0x12, 0x00, 0x34, 0x00, 0x56, 0xFF, 0xFF})}),
                     {0xFF123456u}});
    {
        samples::PNGSpec s = spec(9, 9, PNG_COLOR_TYPE_RGB, 8, {});
        std::vector<uint32_t> expected;
        for (int y = 0; y < 9; ++y) {
            std::vector<uint8_t> r;
            for (int x = 0; x < 9; ++x) {
                r.insert(r.end(), {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y)});
                expected.push_back(0xFF000000u | uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8 | uint32_t(x + y));
            }
            s.rows.push_back(r);
        }
        s.interlace = true;
        cases.push_back({"interlaced rows land in place", s, expected});
    }
    for (const Case& c : cases) {
        const Decoded d = PNG(samples::PNG_Raw(c.spec));
        ASSERT_TRUE(d.ok) << c.what;
        EXPECT_EQ(d.width, c.spec.width) << c.what;
        EXPECT_EQ(d.pixels, c.expected) << c.what;
    }
}

TEST(ReadPNG, HoldsOneImageUntilFreed) {
    const Bytes first = samples::PNG_RGBA(2, 1, {0xFF010101u, 0xFF020202u});
    const Bytes second = samples::PNG_RGBA(1, 1, {0xFF999999u});
    int w = 0, h = 0;
    const uint32_t* a = ReadPNG(first.data(), uint32_t(first.size()), &w, &h, false);
    ASSERT_NE(a, nullptr);
    const uint32_t* b = ReadPNG(second.data(), uint32_t(second.size()), &w, &h, false);
    EXPECT_EQ(b, a) << "a second read before ReadPNG_Free answers the held image";
    EXPECT_EQ(w, 2);
    ReadPNG_Free();
    b = ReadPNG(second.data(), uint32_t(second.size()), &w, &h, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(b[0], 0xFF999999u);
    ReadPNG_Free();
    ReadPNG_Free();  // nothing held: nothing happens
}

TEST(ReadPNG, FailuresAreReportedWithMinusOne) {
    ConsoleRecorder console;
    const Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
    int w = 0, h = 0;
    EXPECT_EQ(ReadPNG(junk.data(), uint32_t(junk.size()), &w, &h, false), nullptr);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    EXPECT_TRUE(console.Has("Not a PNG\n"));
    EXPECT_TRUE(console.Has("ReadPNG :: a PNG error occured\n"));
}

TEST(ReadPNG, PageSizeFromTheHeader) {
    ConsoleRecorder console;
    const Bytes png = samples::PNG_RGBA(8, 6, samples::Picture(8, 6));
    int w = 0, h = 0;
    EXPECT_TRUE(ReadPNG_Page(png.data(), uint32_t(png.size()), &w, &h, false));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    const int saved = TextureGlobalScale;
    TextureGlobalScale = 2;
    EXPECT_TRUE(ReadPNG_Page(png.data(), uint32_t(png.size()), &w, &h, true));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    TextureGlobalScale = saved;
    const Bytes jpeg = samples::JPEG_RGB(8, 8, samples::Picture(8, 8), 90);
    EXPECT_FALSE(ReadPNG_Page(jpeg.data(), uint32_t(jpeg.size()), &w, &h, false));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

// ---------------------------------------------------------------- JPEG

TEST(JPEGDecode, RoundTripsWithinTolerance) {
    const int w = 24, h = 16;
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint32_t(x * 8) << 16 | uint32_t(y * 12) << 8 | 0x60u;
    const Decoded d = JPEG(samples::JPEG_RGB(w, h, px, 95));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, w);
    ASSERT_EQ(d.height, h);
    for (size_t i = 0; i < px.size(); ++i) {
        EXPECT_EQ(d.pixels[i] >> 24, 0xFFu);
        EXPECT_LE(MaxDiff(d.pixels[i], px[i] | 0xFF000000u), 10) << "pixel " << i;
    }
    const Decoded grey = JPEG(samples::JPEG_RGB(8, 8, std::vector<uint32_t>(64, 0x7A), 95, true));
    ASSERT_TRUE(grey.ok);
    for (uint32_t p : grey.pixels) {
        EXPECT_EQ(Channel(p, 0), Channel(p, 8)) << "one component gives grey";
        EXPECT_EQ(Channel(p, 8), Channel(p, 16));
        EXPECT_LE(std::abs(Channel(p, 0) - 0x7A), 2);
    }
}

// ---------------------------------------------------------------- GIF

TEST(GIFDecode, IndicesThroughTheColourMapWithTransparency) {
    const std::vector<std::array<uint8_t, 3>> map = {{{10, 20, 30}}, {{200, 100, 50}}, {{1, 2, 3}}, {{9, 9, 9}}};
    samples::GIFFrame frame;
    frame.width = 3;
    frame.height = 2;
    frame.indices = {0, 1, 2, 3, 2, 1};
    // The transparent index is taken from the last block with the flag set.
    frame.controlBlocks = {1, 2, -1};
    samples::GIFFrame second = frame;
    second.indices = {3, 3, 3, 3, 3, 3};
    second.controlBlocks = {3};
    const Decoded d = GIF(samples::GIF_Make(3, 2, map, {frame, second}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    const std::vector<uint32_t> expected = {0xFF0A141Eu, 0xFFC86432u, 0x00010203u,
                                            0xFF090909u, 0x00010203u, 0xFFC86432u};
    EXPECT_EQ(d.pixels, expected) << "only the first frame, index 2 transparent";
}

TEST(GIFDecode, HandMadeOneBitRaster) {
    const Decoded d = GIF(GifOneBit(1));
    ASSERT_TRUE(d.ok) << "the hand-made stream is sound";
    EXPECT_EQ(d.pixels, std::vector<uint32_t>{0xFF28323Cu});
}

TEST(GIFDecode, SmallerInterlacedFrameWithItsOwnMap) {
    samples::GIFFrame frame;
    frame.left = 1;
    frame.top = 2;
    frame.width = 2;
    frame.height = 9;
    frame.interlace = true;
    for (int y = 0; y < 9; ++y) frame.indices.insert(frame.indices.end(), {uint8_t(y % 2), uint8_t(1 - y % 2)});
    frame.localMap = {{{255, 0, 0}}, {{0, 0, 255}}};
    const Decoded d = GIF(samples::GIF_Make(4, 12, {}, {frame}));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 4);
    ASSERT_EQ(d.height, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t p = d.pixels[size_t(y) * 4 + x];
            const bool inside = x >= 1 && x < 3 && y >= 2 && y < 11;
            if (!inside) {
                EXPECT_EQ(p, 0u) << x << "," << y << " outside the frame stays clear";
                continue;
            }
            const int index = (y - 2) % 2 == 0 ? (x == 1 ? 0 : 1) : (x == 1 ? 1 : 0);
            EXPECT_EQ(p, index == 0 ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
        }
}

// ---------------------------------------------------------------- BMP

TEST(BMPStream, BottomUpTopDownPaddedAndPaletteFiles) {
    // 3 x 2, 24-bit: rows of 9 bytes padded to 12.
    const std::vector<std::vector<uint8_t>> rgb = {Row({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                                                   Row({10, 11, 12, 13, 14, 15, 16, 17, 18})};
    const std::vector<uint32_t> rgbExpected = {0xFF030201u, 0xFF060504u, 0xFF090807u,
                                               0xFF0C0B0Au, 0xFF0F0E0Du, 0xFF121110u};
    for (bool topDown : {false, true}) {
        const Decoded d = BMP(samples::BMP_Make(3, 2, 24, rgb, topDown));
        ASSERT_TRUE(d.ok) << topDown;
        EXPECT_EQ(d.pixels, rgbExpected) << (topDown ? "top-down" : "bottom-up");
    }
    const std::vector<std::vector<uint8_t>> argb = {Row({1, 2, 3, 0x40}), Row({5, 6, 7, 0x80})};
    const Decoded a = BMP(samples::BMP_Make(1, 2, 32, argb, false));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.pixels, (std::vector<uint32_t>{0x40030201u, 0x80070605u})) << "32-bit keeps its alpha";
    const Decoded p = BMP(samples::BMP_Make(3, 1, 8, {Row({2, 0, 1})}, false,
                                            {{{10, 20, 30, 0}}, {{40, 50, 60, 0}}, {{70, 80, 90, 0}}}));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0xFF5A5046u, 0xFF1E140Au, 0xFF3C3228u})) << "palette expanded";
}

TEST(BMPStream, NotABitmapLeavesNothing) {
    TBitmap bitmap;
    const Bytes text = {'P', 'K', 3, 4, 0, 0};
    uint32_t position = 0;
    bitmap.LoadFromStream(text.data(), uint32_t(text.size()), &position);
    EXPECT_EQ(bitmap.Block(), nullptr);
    EXPECT_EQ(position, 2u) << "only the magic was read";
    position = 6;
    bitmap.LoadFromStream(text.data(), uint32_t(text.size()), &position);
    EXPECT_EQ(position, 6u) << "at the end nothing happens";
}

// ---------------------------------------------------------------- damaged and hostile data

namespace {

using DecodeFn = Decoded (*)(const Bytes&);

struct Hostile {
    const char* what;
    DecodeFn decode;
    Bytes data;
};

Bytes Truncated(Bytes b, size_t keep) {
    b.resize(std::min(b.size(), keep));
    return b;
}

Bytes Patched(Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t v : bytes) b.at(at++) = v;
    return b;
}

// Offset of the first JPEG marker FF <code>.
size_t JpegMarker(const Bytes& b, uint8_t code) {
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == code) return i;
    return 0;
}

std::vector<Hostile> HostileCases() {
    const Bytes png = samples::PNG_RGBA(16, 16, samples::Picture(16, 16));
    const Bytes jpeg = samples::JPEG_RGB(16, 16, samples::Picture(16, 16), 80);
    const std::vector<std::array<uint8_t, 3>> map = {{{1, 1, 1}}, {{2, 2, 2}}};
    samples::GIFFrame frame;
    frame.width = 8;
    frame.height = 8;
    frame.indices.assign(64, 1);
    const Bytes gif = samples::GIF_Make(8, 8, map, {frame});
    std::vector<std::vector<uint8_t>> rows(4, std::vector<uint8_t>(12, 0x55));
    const Bytes bmp = samples::BMP_Make(4, 4, 24, rows, false);
    const Bytes bmp8 = samples::BMP_Make(4, 1, 8, {Row({0, 1, 2, 3})}, false, {{{1, 2, 3, 0}}, {{4, 5, 6, 0}}});
    const size_t sof = JpegMarker(jpeg, 0xC0);
    return {
        {"PNG cut inside the image data", PNG, Truncated(png, png.size() / 2)},
        {"PNG cut inside the header", PNG, Truncated(png, 20)},
        {"PNG claiming 30000 x 30000", PNG, PngWithSize(png, 30000, 30000)},
        {"PNG claiming 16384 x 16384 from a few bytes", PNG, PngWithSize(png, 16384, 16384)},
        {"PNG of width 0", PNG, PngWithSize(png, 0, 16)},
        {"JPEG cut in the scan", JPEG, Truncated(jpeg, jpeg.size() * 2 / 3)},
        {"JPEG cut in the header", JPEG, Truncated(jpeg, 30)},
        {"JPEG claiming 65000 x 65000", JPEG, Patched(jpeg, sof + 5, {0xFD, 0xE8, 0xFD, 0xE8})},
        {"JPEG of height 0", JPEG, Patched(jpeg, sof + 5, {0x00, 0x00})},
        {"GIF cut in the raster", GIF, Truncated(gif, gif.size() - 6)},
        {"GIF cut in the colour map", GIF, Truncated(gif, 16)},
        {"GIF screen 65535 x 65535", GIF, Patched(gif, 6, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"GIF index outside its colour map", GIF, GifOneBit(2)},
        {"GIF without any image", GIF, Truncated(gif, 13 + 6)},
        {"BMP cut in the rows", BMP, Truncated(bmp, bmp.size() - 10)},
        {"BMP cut in the header", BMP, Truncated(bmp, 30)},
        {"BMP pixel offset past the file", BMP, Patched(bmp, 10, {0xFF, 0xFF, 0x00, 0x00})},
        {"BMP pixel offset inside the header", BMP, Patched(bmp, 10, {0x04, 0x00, 0x00, 0x00})},
        {"BMP claiming 40000 x 40000", BMP, Patched(bmp, 18, {0x40, 0x9C, 0, 0, 0x40, 0x9C, 0, 0})},
        {"BMP height INT_MIN", BMP, Patched(bmp, 22, {0, 0, 0, 0x80})},
        {"BMP of 7 bits per pixel", BMP, Patched(bmp, 28, {7, 0})},
        {"BMP run-length compressed", BMP, Patched(bmp, 30, {1, 0, 0, 0})},
        {"BMP palette index past its two colours", BMP, bmp8},
        {"BMP info header claiming 4 GB", BMP, Patched(bmp, 14, {0xFF, 0xFF, 0xFF, 0xFF})},
    };
}

}  // namespace

TEST(HostileImages, AreRefused) {
    ConsoleRecorder console;  // the readers' diagnostics stay out of the test log
    for (const Hostile& c : HostileCases()) {
        const Decoded d = c.decode(c.data);
        EXPECT_FALSE(d.ok) << c.what;
    }
}

TEST(HostileImages, BMPRefusalsNameTheirCause) {
    ConsoleRecorder console;
    std::vector<std::vector<uint8_t>> rows(2, std::vector<uint8_t>(8, 1));
    const Bytes bmp = samples::BMP_Make(2, 2, 32, rows, false);
    EXPECT_FALSE(BMP(Truncated(bmp, bmp.size() - 1)).ok);
    EXPECT_TRUE(console.Has("TBitmap::LoadFromStream :: pixel data truncated\n")) << console.text;
}

// ---------------------------------------------------------------- cost in proportion to the pixels

namespace {

uint32_t g_largestBlock = 0;
void NoteBlock(void*, uint32_t size, const char*, int) { g_largestBlock = std::max(g_largestBlock, size); }
void IgnoreFree(void*) {}
const MemoryLogHooks kLargestBlock = {&NoteBlock, &IgnoreFree};

// The decode with the largest memory-manager block it asked for.
Decoded DecodeNotingLargestBlock(DecodeFn decode, const Bytes& b, uint32_t* largest) {
    g_largestBlock = 0;
    MemoryManager_SetLog(&kLargestBlock);
    const Decoded d = decode(b);
    MemoryManager_SetLog(nullptr);
    *largest = g_largestBlock;
    return d;
}

Bytes ChunkData(const char* text) { return Bytes(text, text + std::strlen(text)); }

}  // namespace

// Text chunks are passed over unread: hundreds that each inflate to 8 MB
// cost no more than their bytes.
TEST(PictureCost, PngTextChunksAreSkippedWithoutBeingInflated) {
    const std::vector<uint32_t> px = samples::Picture(256, 256);
    const Bytes plain = samples::PNG_RGBA(256, 256, px);
    const Bytes text = samples::PNG_CompressedText("Comment", 8000000);
    const Bytes hostile = samples::PNG_InsertChunk(plain, "IDAT", "zTXt", text, 1000);
    ASSERT_EQ(hostile.size(), plain.size() + 1000 * (12 + text.size()));
    const Decoded d = PNG(hostile);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 256);
    EXPECT_EQ(d.pixels, px);
}

// Far more scans than an encoder writes are refused once the limit is passed;
// up to it the picture decodes.
TEST(PictureCost, AJpegOfFarMoreScansThanAnEncoderWritesIsRefused) {
    ConsoleRecorder console;
    const struct {
        int scans;
        bool decodes;
    } cases[] = {{1, true}, {IMAGE_MAX_JPEG_SCANS, true}, {IMAGE_MAX_JPEG_SCANS + 1, false}, {600000, false}};
    for (const auto& c : cases) {
        console.text.clear();
        const Decoded d = JPEG(samples::JPEG_EmptyScans(512, 512, c.scans));
        EXPECT_EQ(d.ok, c.decodes) << c.scans;
        if (c.decodes) {
            EXPECT_EQ(d.width, 512) << c.scans;
            EXPECT_EQ(d.height, 512) << c.scans;
        } else {
            EXPECT_TRUE(console.Has("JPEG refused: more than " + std::to_string(IMAGE_MAX_JPEG_SCANS) + " scans\n"))
                << console.text;
        }
    }
}

// A frame with more pixels than its screen is refused from its descriptor,
// before a block for its raster is taken; a frame that sticks out of the
// screen but is no larger is cropped.
TEST(PictureCost, AGifFrameWithMorePixelsThanItsScreenIsRefusedBeforeItsRaster) {
    ConsoleRecorder console;
    uint32_t largest = 0;
    const Bytes hostile = samples::GIF_FrameOnScreen(256, 256, 16384, 4096, 45000);
    const Decoded huge = DecodeNotingLargestBlock(GIF, hostile, &largest);
    EXPECT_FALSE(huge.ok);
    EXPECT_LE(largest, 256u * 256u * 4u);
    EXPECT_TRUE(console.Has("GIF refused: a frame of 16384 x 4096 on a screen of 256 x 256\n")) << console.text;

    const std::vector<std::array<uint8_t, 3>> map = {{{0, 0, 0}}, {{255, 255, 255}}};
    samples::GIFFrame larger;
    larger.width = 12;
    larger.height = 9;
    larger.indices.assign(12 * 9, 1);
    EXPECT_FALSE(GIF(samples::GIF_Make(10, 10, map, {larger})).ok) << "12 x 9 on 10 x 10";

    // Wider than the screen and moved down: 20 x 5 on 10 x 10 shows its
    // left half in rows 7 to 9.
    samples::GIFFrame wide;
    wide.top = 7;
    wide.width = 20;
    wide.height = 5;
    for (int i = 0; i < 100; ++i) wide.indices.push_back(uint8_t(i % 20 < 10 ? 1 : 0));
    const Decoded d = GIF(samples::GIF_Make(10, 10, map, {wide}));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(d.pixels[size_t(y) * 10 + x], y >= 7 ? 0xFFFFFFFFu : 0u) << x << "," << y;
}

// What drawing does not use is passed over without changing a pixel: colour
// and gamma chunks, text (a long one too), a private chunk; the transparency
// chunk is kept.
TEST(PictureCost, NormalPicturesDecodeAsBefore) {
    samples::PNGSpec s;
    s.width = 3;
    s.height = 1;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.rows = {Row({0, 1, 2})};
    s.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}};
    s.trns = {0, 128};
    Bytes png = samples::PNG_Raw(s);
    png = samples::PNG_InsertChunk(png, "PLTE", "sRGB", {0});
    png = samples::PNG_InsertChunk(png, "PLTE", "gAMA", {0, 0, 0x3A, 0x98});  // 0.15: far from sRGB's
    png = samples::PNG_InsertChunk(png, "PLTE", "sBIT", {2, 2, 2});
    png = samples::PNG_InsertChunk(png, "IDAT", "bKGD", {1});
    png = samples::PNG_InsertChunk(png, "IDAT", "tEXt", ChunkData("Title\0three pixels"));
    png = samples::PNG_InsertChunk(png, "IDAT", "zTXt", samples::PNG_CompressedText("Comment", 64));
    png = samples::PNG_InsertChunk(png, "IDAT", "prVt", ChunkData("private"));
    png = samples::PNG_InsertChunk(png, "IDAT", "iTXt", Bytes(3u << 19, 'x'));  // 1.5 MiB of metadata
    const Decoded p = PNG(png);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0x00FF0000u, 0x8000FF00u, 0xFF0000FFu}));

    // A progressive JPEG of libjpeg's ten scans.
    const int w = 40, h = 24;
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint32_t(x * 6) << 16 | uint32_t(y * 10) << 8 | 0x50u;
    const Decoded j = JPEG(samples::JPEG_RGB(w, h, px, 95, false, true));
    ASSERT_TRUE(j.ok);
    ASSERT_EQ(j.width, w);
    ASSERT_EQ(j.height, h);
    for (size_t i = 0; i < px.size(); ++i) EXPECT_LE(MaxDiff(j.pixels[i], px[i] | 0xFF000000u), 10) << i;
}

// Mutations of valid files of every kind (fixed seed and count): the readers
// either decode within the limits or refuse; they never read outside the data
// (the sanitizer build checks that) nor allocate more than the limits allow.
TEST(HostileImages, MutatedFilesNeverCrash) {
    ConsoleRecorder console;
    const std::vector<std::array<uint8_t, 3>> map = {{{1, 1, 1}}, {{2, 2, 2}}, {{3, 3, 3}}, {{4, 4, 4}}};
    samples::GIFFrame frame;
    frame.width = 12;
    frame.height = 10;
    for (int i = 0; i < 120; ++i) frame.indices.push_back(uint8_t(i % 4));
    frame.controlBlocks = {2};
    samples::GIFFrame interlaced = frame;
    interlaced.interlace = true;
    std::vector<std::vector<uint8_t>> rows24(10, std::vector<uint8_t>(36, 0x33));
    std::vector<std::vector<uint8_t>> rows8(10, std::vector<uint8_t>(12, 1));
    samples::PNGSpec palette;
    palette.width = 12;
    palette.height = 10;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.rows.assign(10, std::vector<uint8_t>(12, 1));
    palette.palette = {{{1, 2, 3}}, {{4, 5, 6}}};
    palette.trns = {7};
    const struct {
        DecodeFn decode;
        Bytes data;
    } seeds[] = {
        {PNG, samples::PNG_RGBA(12, 10, samples::Picture(12, 10))},
        {PNG, samples::PNG_Raw(palette)},
        {JPEG, samples::JPEG_RGB(12, 10, samples::Picture(12, 10), 75)},
        {GIF, samples::GIF_Make(12, 10, map, {frame, frame})},
        {GIF, samples::GIF_Make(12, 10, map, {interlaced})},
        {BMP, samples::BMP_Make(12, 10, 24, rows24, false)},
        {BMP, samples::BMP_Make(12, 10, 8, rows8, true, {{{1, 2, 3, 0}}, {{4, 5, 6, 0}}})},
    };
    std::mt19937 random(20261213u);
    constexpr int kRounds = 400;
    const uint32_t extremes[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x0000FFFFu, 0x00010000u};
    int decoded = 0, refused = 0;
    for (const auto& seed : seeds) {
        for (int round = 0; round < kRounds; ++round) {
            Bytes b = seed.data;
            const int kind = static_cast<int>(random() % 4);
            if (kind == 0) {
                const int flips = 1 + static_cast<int>(random() % 8);
                for (int i = 0; i < flips; ++i) b[random() % b.size()] ^= uint8_t(1u << (random() % 8));
            } else if (kind == 1) {
                b.resize(random() % b.size());
            } else if (kind == 2) {
                const uint32_t v = extremes[random() % (sizeof(extremes) / sizeof(extremes[0]))];
                const size_t at = random() % (b.size() - 4);
                std::memcpy(&b[at], &v, 4);
            } else {
                const size_t at = random() % b.size();
                const size_t n = 1 + random() % 16;
                Bytes junk(n);
                for (uint8_t& j : junk) j = uint8_t(random());
                b.insert(b.begin() + static_cast<long>(at), junk.begin(), junk.end());
            }
            const Decoded d = seed.decode(b);
            if (!d.ok) {
                ++refused;
                continue;
            }
            ++decoded;
            ASSERT_GT(d.width, 0);
            ASSERT_GT(d.height, 0);
            ASSERT_LE(d.width, IMAGE_MAX_SIDE);
            ASSERT_LE(d.height, IMAGE_MAX_SIDE);
            ASSERT_LE(uint64_t(d.width) * uint64_t(d.height), uint64_t(b.size()) * 16384u);
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(decoded, 0);
}

// ---------------------------------------------------------------- four components and refusals

namespace {

// The opaque colour of an ink sample: C, M and Y take away red, green and
// blue, K all three; inverted samples hold 255 for no ink.
uint32_t Inked(const std::array<uint8_t, 4>& c, bool inverted) {
    auto left = [&](int i) { return (inverted ? c[i] : 255 - c[i]) / 255.0; };
    uint32_t out = 0xFF000000u;
    for (int i = 0; i < 3; ++i) out |= uint32_t(std::lround(255.0 * left(i) * left(3))) << (16 - 8 * i);
    return out;
}

// The JPEG with the precision byte of its frame header changed.
Bytes WithPrecision(Bytes jpeg, uint8_t bits) {
    const size_t sof = JpegMarker(jpeg, 0xC0);
    EXPECT_GT(sof, 0u);
    jpeg.at(sof + 4) = bits;
    return jpeg;
}

}  // namespace

// CMYK, as written plainly and with Adobe's marker (inverted), and YCCK all
// give opaque RGB in their colours: black stays black, never see-through.
TEST(JPEGDecode, CmykAndYcckGiveOpaqueRgbInTheirColours) {
    ConsoleRecorder console;
    // Blocks of 8 x 8 of one sample each: cyan, magenta, yellow, black, half
    // black, no ink, a mix.
    const std::vector<std::array<uint8_t, 4>> inks = {{{255, 0, 0, 0}}, {{0, 255, 0, 0}},   {{0, 0, 255, 0}},
                                                      {{0, 0, 0, 255}}, {{0, 0, 0, 128}},   {{0, 0, 0, 0}},
                                                      {{40, 160, 90, 60}}};
    const int w = 8 * static_cast<int>(inks.size()), h = 8;
    const struct {
        const char* what;
        bool adobe, ycck;
    } cases[] = {{"plain CMYK", false, false}, {"Adobe CMYK", true, false}, {"Adobe YCCK", true, true}};
    for (const auto& c : cases) {
        // Adobe's samples are the inks inverted.
        std::vector<std::array<uint8_t, 4>> samples(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::array<uint8_t, 4> s = inks[size_t(x / 8)];
                if (c.adobe)
                    for (uint8_t& v : s) v = uint8_t(255 - v);
                samples[size_t(y) * w + x] = s;
            }
        const Decoded d = JPEG(samples::JPEG_CMYK(w, h, samples, c.adobe, c.ycck));
        ASSERT_TRUE(d.ok) << c.what << console.text;
        ASSERT_EQ(d.width, w);
        ASSERT_EQ(d.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = d.pixels[size_t(y) * w + x];
                EXPECT_EQ(p >> 24, 0xFFu) << c.what << " " << x << "," << y;
                EXPECT_LE(MaxDiff(p, Inked(inks[size_t(x / 8)], false)), 3)
                    << c.what << " " << x << "," << y << std::hex << " 0x" << p;
            }
    }
}

// Data that names itself a JPEG but cannot be drawn is refused with a line
// that names the format and the reason.
TEST(JPEGDecode, RefusalsNameTheFormatAndTheReason) {
    ConsoleRecorder console;
    const Bytes grey = samples::JPEG_RGB(8, 8, std::vector<uint32_t>(64, 0x7A), 95, true);
    const struct {
        const char* what;
        Bytes data;
        const char* line;
    } cases[] = {
        {"two components", samples::JPEG_Components(8, 8, 2, 90), "JPEG refused: 2 components\n"},
        {"12-bit samples", WithPrecision(grey, 12), "JPEG refused: Unsupported JPEG data precision 12\n"},
        {"cut in its tables", Truncated(grey, 40), "JPEG refused: the data ends before its image\n"},
    };
    for (const auto& c : cases) {
        console.text.clear();
        EXPECT_FALSE(JPEG(c.data).ok) << c.what;
        EXPECT_EQ(console.text, c.line) << c.what;
    }
}

// A frame whose raster holds more codes than its pixels can need is refused
// from a count of its codes before the decoder starts: each clear code costs
// the decoder a reset of its whole table. At the bound it decodes.
TEST(PictureCost, AGifOfClearCodesIsRefusedBeforeTheDecoderWorksThroughThem) {
    ConsoleRecorder console;
    const int side = 256;
    const uint64_t pixels = uint64_t(side) * side;
    const uint64_t limit = Image_MaxGIFCodes(pixels);
    const uint64_t pixelCodes = pixels * 3 / 2 + 1;  // a clear code per pair and the end code
    const std::string line = "GIF refused: more than " + std::to_string(limit) + " LZW codes for a frame of 256 x 256\n";
    const struct {
        uint64_t clearCodes;
        bool decodes;
    } cases[] = {{0, true}, {limit - pixelCodes, true}, {limit - pixelCodes + 1, false}, {40u << 20, false}};
    for (const auto& c : cases) {
        console.text.clear();
        const Bytes gif = samples::GIF_ClearCodes(side, side, static_cast<uint32_t>(c.clearCodes));
        const Decoded d = GIF(gif);
        ASSERT_EQ(d.ok, c.decodes) << c.clearCodes << " " << console.text;
        if (!c.decodes) {
            EXPECT_EQ(console.text, line) << c.clearCodes;
            continue;
        }
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(d.pixels[size_t(y) * side + x], ((x ^ y) & 1) != 0 ? 0xFFFFFFFFu : 0xFF000000u)
                    << c.clearCodes << " " << x << "," << y;
    }
}

// ---------------------------------------------------------------- GIF rasters

namespace {

// The first frame's raster as giflib's own line reader gives it: its rows
// read with DGifGetLine (in four passes when interlaced), or the library's
// reason for stopping; and where the raster's blocks start in the file.
struct LibraryRaster {
    bool described = false;  // the descriptor was read
    uint32_t at = 0;
    int codeSize = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint8_t> indices;
    std::string error;  // empty when decoded
};

struct ReadFrom {
    const Bytes* bytes;
    uint32_t at;
};

int ReadFromBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* r = static_cast<ReadFrom*>(gif->UserData);
    const uint32_t n = std::min<uint32_t>(uint32_t(std::max(length, 0)), uint32_t(r->bytes->size()) - r->at);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return int(n);
}

LibraryRaster ReadWithLibrary(const Bytes& b) {
    LibraryRaster out;
    ReadFrom source{&b, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadFromBytes, &error);
    if (gif == nullptr) return out;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            out.described = DGifGetImageDesc(gif) != GIF_ERROR;
            break;
        }
        if (type != EXTENSION_RECORD_TYPE) break;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
        while (block != nullptr && DGifGetExtensionNext(gif, &block) != GIF_ERROR) {
        }
        if (block != nullptr) break;
    }
    if (out.described) {
        out.at = source.at;
        out.codeSize = b[source.at - 1];
        out.width = gif->Image.Width;
        out.height = gif->Image.Height;
        out.interlaced = gif->Image.Interlace;
        out.indices.assign(size_t(out.width) * size_t(out.height), 0);
        std::vector<int> rows;
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < (out.interlaced ? 4 : 1); ++pass)
            for (int y = out.interlaced ? start[pass] : 0; y < out.height; y += out.interlaced ? step[pass] : 1)
                rows.push_back(y);
        for (int y : rows) {
            if (DGifGetLine(gif, out.indices.data() + size_t(y) * size_t(out.width), out.width) != GIF_ERROR)
                continue;
            const char* text = GifErrorString(gif->Error);
            out.error = text != nullptr ? text : "damaged data";
            break;
        }
    }
    DGifCloseFile(gif, &error);
    return out;
}

// Packs LZW codes as a decoder reads them: widths grow as its table fills,
// up to 12 bits, and narrow at each clear code.
struct CodeWriter {
    explicit CodeWriter(int size) : codeSize(size), clear(1 << size), end(clear + 1) { Restart(); }
    void Restart() {
        running = end + 1;
        bits = codeSize + 1;
        widenAt = 1 << bits;
    }
    void Put(int code) {
        word |= uint64_t(uint32_t(code) & ((1u << bits) - 1u)) << held;
        held += bits;
        while (held >= 8) {
            raster.push_back(uint8_t(word));
            word >>= 8;
            held -= 8;
        }
        if (running < 4097 && ++running > widenAt && bits < 12) {
            widenAt <<= 1;
            ++bits;
        }
        if (code == clear) Restart();
    }
    // The code that the next one makes, once the table holds a string.
    int Making() const { return running - 1; }
    Bytes Finish() {
        if (held > 0) raster.push_back(uint8_t(word));
        held = 0;
        word = 0;
        return raster;
    }
    int codeSize, clear, end;
    int running = 0, bits = 0, widenAt = 0;
    uint64_t word = 0;
    int held = 0;
    Bytes raster;
};

// A w x h GIF (one frame filling the screen, a map of 256 grey colours) whose
// raster holds `raster` in sub-blocks of `blockSize`, then the empty block
// unless left out.
Bytes GifOfRaster(int w, int h, int codeSize, const Bytes& raster, bool interlaced, size_t blockSize = 255,
                  bool terminated = true) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0xF7, 0, 0};
    for (int c = 0; c < 256; ++c) b.insert(b.end(), {uint8_t(c), uint8_t(c), uint8_t(c)});
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
                       uint8_t(interlaced ? 0x40 : 0), uint8_t(codeSize)});
    for (size_t at = 0; at < raster.size(); at += blockSize) {
        const size_t n = std::min(blockSize, raster.size() - at);
        b.push_back(uint8_t(n));
        b.insert(b.end(), raster.begin() + long(at), raster.begin() + long(at + n));
    }
    if (terminated) b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// Codes drawn at random: pixels and strings the table holds (`strings` per
// thousand of them, the code being made among them), with codes past it,
// clear codes and end codes as often as asked (per thousand codes).
Bytes RandomCodes(std::mt19937& random, int codeSize, int count, int beyond, int clears, int ends,
                  int strings = 667) {
    CodeWriter w(codeSize);
    w.Put(w.clear);
    bool first = true;
    for (int k = 0; k < count; ++k) {
        const int roll = int(random() % 1000);
        const int top = (1 << w.bits) - 1;
        int code;
        if (roll < ends) code = w.end;
        else if (roll < ends + clears) code = w.clear;
        else if (roll < ends + clears + beyond) code = int(random() % uint32_t(top + 1));
        else if (first || w.Making() <= w.end + 1 || int(random() % 1000) >= strings)
            code = int(random() % uint32_t(w.clear));
        else code = w.end + 1 + int(random() % uint32_t(std::min(w.Making(), 4095) - w.end));
        first = code == w.clear;
        w.Put(code);
    }
    return w.Finish();
}

Bytes Indices(int w, int h, int colours, int pattern, std::mt19937& random) {
    Bytes out(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.size(); ++i) {
        const int x = int(i % size_t(w)), y = int(i / size_t(w));
        const int v = pattern == 0 ? int(random()) : pattern == 1 ? (x / 7 + y / 5) : pattern == 2 ? 0 : x * y;
        out[i] = uint8_t(uint32_t(v) % uint32_t(colours));
    }
    return out;
}

struct RasterCase {
    std::string what;
    Bytes gif;
};

std::vector<RasterCase> RasterCases() {
    std::vector<RasterCase> cases;
    std::mt19937 random(2027);
    // Files the library's encoder writes: small and odd sizes, maps of 2 to
    // 256 colours (code sizes 2 to 8), noise (the table fills and is
    // cleared), runs and a flat frame (long strings), interlaced or not,
    // local maps, several frames.
    for (int colours : {2, 4, 16, 256})
        for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {17, 9}, {64, 64}, {211, 150}})
            for (int pattern = 0; pattern < 4; ++pattern)
                for (bool interlace : {false, true}) {
                    std::vector<std::array<uint8_t, 3>> map;
                    for (int c = 0; c < colours; ++c) map.push_back({uint8_t(c), uint8_t(255 - c), uint8_t(c * 7)});
                    samples::GIFFrame frame;
                    frame.width = w;
                    frame.height = h;
                    frame.indices = Indices(w, h, colours, pattern, random);
                    frame.interlace = interlace;
                    if (pattern == 3) frame.localMap = map;
                    samples::GIFFrame second = frame;
                    second.indices = Indices(w, h, colours, 0, random);
                    cases.push_back({"encoder " + std::to_string(colours) + " colours " + std::to_string(w) + "x" +
                                         std::to_string(h) + " pattern " + std::to_string(pattern) +
                                         (interlace ? " interlaced" : ""),
                                     samples::GIF_Make(w, h, pattern == 3 ? decltype(map){} : map, {frame, second})});
                }
    // Every pixel a clear code and a literal, and pairs after many clears.
    cases.push_back({"clear code and literal per pixel", samples::GIF_ClearCodes(64, 64, 0, 1)});
    cases.push_back({"clear codes then pairs", samples::GIF_ClearCodes(32, 32, 5000, 2)});
    // Streams of codes: valid ones of each code size (the table fills, then
    // goes on at 12 bits with the clear code deferred), ones with codes the
    // table does not hold yet, end codes before the last pixel, many clears.
    for (int codeSize : {0, 1, 2, 3, 5, 7, 8})
        for (int mix = 0; mix < 5; ++mix)
            for (bool interlace : {false, true}) {
                const int beyond = mix == 1 ? 30 : mix == 4 ? 300 : 0;
                const int clears = mix == 2 ? 200 : mix == 4 ? 50 : 0;
                const int ends = mix == 3 ? 2 : 0;
                const Bytes raster = RandomCodes(random, codeSize, 9000, beyond, clears, ends);
                const std::string what = "codes of size " + std::to_string(codeSize) + " mix " + std::to_string(mix) +
                                         (interlace ? " interlaced" : "");
                cases.push_back({what, GifOfRaster(61, 53, codeSize, raster, interlace)});
                cases.push_back({what + " in blocks of 7", GifOfRaster(61, 53, codeSize, raster, interlace, 7)});
                // More pixels than the codes make: the stream ends early.
                cases.push_back({what + " too few codes", GifOfRaster(400, 300, codeSize, raster, interlace)});
                cases.push_back({what + " no empty block", GifOfRaster(61, 53, codeSize, raster, interlace, 255, false)});
                Bytes cut = GifOfRaster(400, 300, codeSize, raster, interlace);
                cut.resize(cut.size() - 9);
                cases.push_back({what + " cut short", cut});
            }
    // The table full and the clear code deferred: codes go on at 12 bits
    // with the table as it is; some past the table among them, which make
    // pixels as the library makes them until a string reaches one.
    for (int codeSize : {2, 8})
        for (int beyond : {0, 2, 20})
            for (int strings : {0, 30, 300}) {
                const Bytes raster = RandomCodes(random, codeSize, 12000, beyond, 0, 0, strings);
                cases.push_back({"deferred clear, code size " + std::to_string(codeSize) + " beyond " +
                                     std::to_string(beyond) + " strings " + std::to_string(strings),
                                 GifOfRaster(100, 110, codeSize, raster, false)});
            }
    // Damaged blocks: an empty block inside the raster, a block longer than
    // the data, bytes changed at random.
    {
        samples::GIFFrame frame;
        frame.width = frame.height = 40;
        frame.indices = Indices(40, 40, 16, 0, random);
        std::vector<std::array<uint8_t, 3>> map(16, {1, 2, 3});
        const Bytes gif = samples::GIF_Make(40, 40, map, {frame});
        const size_t raster = 13 + 48 + 10 + 1;  // the first block's length byte
        Bytes hole = gif;
        hole[raster + 1 + hole[raster]] = 0;
        cases.push_back({"an empty block inside the raster", hole});
        Bytes longer = gif;
        longer[raster] = 255;
        cases.push_back({"a block longer than the data", longer});
        for (int k = 0; k < 40; ++k) {
            Bytes flipped = gif;
            for (int n = 0; n < 1 + k % 4; ++n) {
                const size_t at = raster + 1 + random() % (gif.size() - raster - 3);
                flipped[at] = uint8_t(flipped[at] ^ (1u << (random() % 8)));
            }
            cases.push_back({"changed bytes " + std::to_string(k), flipped});
        }
    }
    return cases;
}

}  // namespace

// The loader's own LZW decoder gives, for each file, the pixels giflib's line
// reader gives, or the same reason for refusing it.
TEST(GIFRaster, DecodesAsTheLibraryLineReader) {
    int decoded = 0, refused = 0;
    for (const RasterCase& c : RasterCases()) {
        const LibraryRaster library = ReadWithLibrary(c.gif);
        ASSERT_TRUE(library.described) << c.what;
        std::vector<uint8_t> own(library.indices.size(), 0);
        const char* error = GIF_DecodeRaster(c.gif.data(), uint32_t(c.gif.size()), library.at, library.codeSize,
                                             library.width, library.height, library.interlaced, own.data());
        ASSERT_EQ(error != nullptr ? std::string(error) : std::string(), library.error) << c.what;
        if (!library.error.empty()) {
            ++refused;
            continue;
        }
        ++decoded;
        ASSERT_EQ(own, library.indices) << c.what;
    }
    // The table reaches both outcomes often.
    EXPECT_GT(decoded, 200);
    EXPECT_GT(refused, 100);
}

// The whole file through the loader: the same pixels, or the refusal line
// with the library's reason.
TEST(GIFRaster, TheLoaderRefusesWithTheLibraryReason) {
    ConsoleRecorder console;
    for (const RasterCase& c : RasterCases()) {
        const LibraryRaster library = ReadWithLibrary(c.gif);
        console.text.clear();
        const Decoded d = GIF(c.gif);
        if (!library.error.empty()) {
            EXPECT_FALSE(d.ok) << c.what;
            EXPECT_EQ(console.text, "GIF refused: " + library.error + "\n") << c.what;
            continue;
        }
        // Indices past a map are refused after the raster, and more codes
        // than the pixels can need before it; the rest decode.
        if (!d.ok) {
            EXPECT_TRUE(console.text == "GIF refused: a colour index outside its map\n" ||
                        console.text.rfind("GIF refused: more than ", 0) == 0)
                << c.what << ": " << console.text;
            continue;
        }
        ASSERT_EQ(d.pixels.size(), library.indices.size()) << c.what;
    }
}

// Every pixel a clear code and a literal: 2 x pixels + 1 codes, under the
// bound, decoded to its pixels.
TEST(GIFRaster, AClearCodeBeforeEachPixelDecodes) {
    const Decoded d = GIF(samples::GIF_ClearCodes(48, 32, 0, 1));
    ASSERT_TRUE(d.ok);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(d.pixels[size_t(y) * 48 + x], ((x ^ y) & 1) != 0 ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
}

}  // namespace test_image_file
