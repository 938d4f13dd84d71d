// TBitmap, BitmapLoader and the CBitmap32 working image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "runtime/graphics/bitmap.h"

namespace test_bitmap {

namespace {

// A CBitmap32 of the given pixels through a loader frame (alpha kept).
std::unique_ptr<CBitmap32> Image(int w, int h, const std::vector<uint32_t>& px) {
    // Both Create and GetFrame hand back raw pointers that the caller must delete, hence the two
    // unique_ptrs. They are destroyed on return, so the CBitmap32 has to hold its own pixels by
    // then. The last argument picks the alpha form, which keeps the top byte of each pixel as
    // given.
    std::unique_ptr<BitmapLoader> loader(BitmapLoader::Create(px.data(), w, h));
    std::unique_ptr<IBitmap> frame(loader->GetFrame(0));
    return std::make_unique<CBitmap32>(frame.get(), false, false, true);
}

// Reads the pixels as one contiguous run with no gap between rows. The cast to size_t makes the
// product be computed in that type rather than in int.
std::vector<uint32_t> Pixels(const CBitmap32& b) {
    return std::vector<uint32_t>(b.Pixels(), b.Pixels() + size_t(b.GetWidth()) * b.GetHeight());
}

uint32_t Alpha(uint32_t p) { return p >> 24; }

}  // namespace

// The counter starts at -1 and each of the two size setters adds one, so it reads 1 after them.
TEST(TBitmap, FormatsPitchesAndTheChangeCounter) {
    TBitmap b;
    EXPECT_EQ(b.GetFormat(), BITMAP_FORMAT_32BIT);
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.Changes(), -1);
    EXPECT_EQ(b.GetFlags(), 0u);
    b.SetWidth(10);
    b.SetHeight(3);
    EXPECT_EQ(b.Changes(), 1);
    // Indexed by format number, so entry 0 is only a filler. Rows are not padded: 10 pixels of 24
    // bits take 30 bytes, not 32, and the 15-bit and 16-bit formats both take two bytes a pixel,
    // which gives 20.
    const int pitches[8] = {0, 1, 5, 10, 20, 20, 30, 40};
    for (int format = 1; format <= 7; ++format) {
        b.SetFormat(format);
        EXPECT_EQ(b.Pitch(), pitches[format]) << "format " << format;
    }
    // 15 and 16 bits are separate formats although their pixels are the same size. Depths without
    // a format of their own, here 12 and 0, fall back to the 32-bit one.
    const struct {
        int bits, format;
    } formats[] = {{1, 1}, {4, 2}, {8, 3}, {15, 4}, {16, 5}, {24, 6}, {32, 7}, {12, 7}, {0, 7}};
    for (const auto& f : formats) EXPECT_EQ(Bitmap_FormatFromBits(f.bits), f.format) << f.bits;
}

TEST(TBitmap, LockAllocatesTheBlockOnFirstUse) {
    TBitmap b;
    EXPECT_EQ(b.Lock(0, nullptr, nullptr), nullptr) << "no size, no pixels";
    b.SetFormat(BITMAP_FORMAT_24BIT);
    b.SetWidth(3);
    b.SetHeight(2);
    uint8_t* row = nullptr;
    int pitch = 0;
    // The row argument moves only the row pointer. The return value is still the start of the
    // pixels, so row 1 lies one pitch, 3 x 3 = 9 bytes, after it. The block holds the header and
    // then 2 rows x 9 = 18 bytes.
    uint8_t* pixels = b.Lock(1, &row, &pitch);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pitch, 9);
    EXPECT_EQ(row, pixels + 9);
    EXPECT_EQ(b.BlockSize(), BITMAP_HEADER_SIZE + 18);
    EXPECT_EQ(pixels, b.Block() + BITMAP_HEADER_SIZE);
    EXPECT_EQ(b.Lock(0, nullptr, nullptr), pixels) << "the same block afterwards";
    // The values run from 0 to 119 and are all different, so a byte copied to the wrong place
    // would show in the comparison below.
    for (int i = 0; i < 18; ++i) pixels[i] = uint8_t(i * 7);

    // A copy of a block made in memory: unpadded rows, same pixels.
    TBitmap copy;
    copy.CopyFrom(&b);
    EXPECT_EQ(copy.GetFormat(), BITMAP_FORMAT_24BIT);
    EXPECT_EQ(copy.GetWidth(), 3);
    ASSERT_NE(copy.Pixels(), nullptr);
    EXPECT_EQ(std::memcmp(copy.Pixels(), pixels, 18), 0);
    TBitmap empty;
    // The target still holds pixels from the copy before, so this also shows that CopyFrom drops
    // the old block.
    copy.CopyFrom(&empty);
    EXPECT_EQ(copy.Block(), nullptr) << "an other without a block leaves no pixels";
}

TEST(BitmapLoader, OneFrameCopies) {
    const std::vector<uint32_t> px = {0x11223344u, 0x55667788u};
    std::unique_ptr<BitmapLoader> loader(BitmapLoader::Create(px.data(), 2, 1));
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->IsMultiFrame());
    EXPECT_EQ(loader->GetFrameCount(), 1);
    // An index outside the one frame, on either side, gives null instead of being clamped to frame
    // 0.
    EXPECT_EQ(loader->GetFrame(1), nullptr);
    EXPECT_EQ(loader->GetFrame(-1), nullptr);
    std::unique_ptr<IBitmap> frame(loader->GetFrame(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 2);
    EXPECT_EQ(frame->GetFormat(), BITMAP_FORMAT_32BIT);
    int pitch = 0;
    const uint8_t* p = frame->Lock(0, nullptr, &pitch);
    EXPECT_EQ(pitch, 8);
    EXPECT_EQ(std::memcmp(p, px.data(), 8), 0);
    EXPECT_EQ(BitmapLoader::Create(px.data(), 0, 1), nullptr);
}

TEST(CBitmap32, ConstructorsAndValidity) {
    const auto image = Image(4, 3, std::vector<uint32_t>(12, 0x80FFFFFFu));
    ASSERT_TRUE(image->IsValid());
    // A rectangle is valid when its offset and size are not negative and it ends inside the 4 x 3
    // image. From x = 2 a width of 3 ends at 5, past 4, and from y = 1 a height of 3 ends at 4,
    // past 3. An empty rectangle at the far corner (4, 3) still fits.
    struct Rect {
        int x, y, w, h;
        bool valid;
    } rects[] = {{0, 0, 4, 3, true}, {1, 1, 3, 2, true}, {2, 0, 3, 1, false}, {0, 1, 1, 3, false},
                 {-1, 0, 1, 1, false}, {0, 0, -1, 1, false}, {4, 3, 0, 0, true}};
    for (const Rect& r : rects) EXPECT_EQ(CBitmap32(*image, r.x, r.y, r.w, r.h).IsValid(), r.valid) << r.x << r.w;
    CBitmap32 invalid;
    // An empty rectangle is accepted on a valid image, so here it is the source that makes the
    // result invalid. A plain copy passes the invalid state on too.
    EXPECT_FALSE(CBitmap32(invalid, 0, 0, 0, 0).IsValid());
    EXPECT_FALSE(CBitmap32(invalid).IsValid());

    // Sizes below one are raised to one, so 0 and -3 give a single pixel. The colour word has red
    // in its low byte while the pixel has it in bits 16 to 23, so 0x1E and 0x0A change places and
    // the alpha becomes 0xFF.
    const CBitmap32 flat(0, -3, 0x0A141Eu);
    EXPECT_EQ(flat.GetWidth(), 1);
    EXPECT_EQ(flat.GetHeight(), 1);
    EXPECT_EQ(flat.Pixels()[0], 0xFF1E140Au) << "colour word red in the low byte";

    // The opaque form from 24-bit rows; formats other than 24 and 32 bits stay invalid.
    TBitmap rgb;
    rgb.SetFormat(BITMAP_FORMAT_24BIT);
    rgb.SetWidth(2);
    rgb.SetHeight(1);
    // Format and size have to be set before this call, because Lock allocates the block from them.
    uint8_t* bytes = rgb.Lock(0, nullptr, nullptr);
    // The bytes of a pixel are in the order blue, green, red: 1, 2, 3 becomes 0xFF030201.
    const uint8_t bgr[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(bytes, bgr, 6);
    const CBitmap32 opaque(&rgb, false, false, false);
    EXPECT_EQ(Pixels(opaque), (std::vector<uint32_t>{0xFF030201u, 0xFF060504u}));
    EXPECT_FALSE(CBitmap32(&rgb, false, false, true).IsValid()) << "the alpha form takes 32-bit images only";
    TBitmap wide;
    wide.SetFormat(BITMAP_FORMAT_16BIT);
    wide.SetWidth(2);
    wide.SetHeight(2);
    // Gives the image real pixels, so that the format alone is left as the reason for the refusal.
    wide.Lock(0, nullptr, nullptr);
    EXPECT_FALSE(CBitmap32(&wide, false, false, false).IsValid());
}

TEST(CBitmap32, RemoveBackgroundClearsTheKeyColourEverywhere) {
    const uint32_t key = 0xFF00FF00u, other = 0xFF123456u;
    // The bottom-left pixel is the key; so is the top-right one.
    auto image = Image(3, 2, {other, other, key, key, other, other});
    // The two key pixels, index 3 at (0, 1) and index 2 at (2, 0), do not touch, so clearing goes
    // by colour over the whole image and is not a fill that spreads from the corner.
    image->RemoveBackground();
    const std::vector<uint32_t> px = Pixels(*image);
    EXPECT_EQ(Alpha(px[2]), 0u);
    EXPECT_EQ(Alpha(px[3]), 0u);
    EXPECT_EQ(Alpha(px[0]), 255u);
    EXPECT_EQ(px[2], other & 0xFFFFFFu) << "a cleared pixel takes a neighbour's colour";
    EXPECT_EQ(px[3], other & 0xFFFFFFu);
}

TEST(CBitmap32, SmoothLowersTheNeighboursOfAClearPixel) {
    std::vector<uint32_t> px(25, 0xFFFFFFFFu);
    // Index 12 is 2 x 5 + 2, the centre. Only its alpha differs from the other pixels.
    px[12] = 0x00FFFFFFu;
    auto image = Image(5, 5, px);
    image->Smooth();
    const std::vector<uint32_t> out = Pixels(*image);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // The eight pixels around the centre each have one clear neighbour and lose 32, so 255
            // becomes 223. The centre stays at 0, and pixels two steps away keep 255.
            const bool ring = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1 && !(x == 2 && y == 2);
            EXPECT_EQ(Alpha(out[size_t(y) * 5 + x]), ring ? 223u : (x == 2 && y == 2 ? 0u : 255u)) << x << "," << y;
        }
}

TEST(CBitmap32, SetAlphaFromASmallerImageKeepsTheRest) {
    auto image = Image(3, 2, std::vector<uint32_t>(6, 0xC0102030u));
    const auto mask = Image(2, 1, {0xFF303030u, 0xFFF0F0F0u});
    // Both mask pixels have alpha 0xFF, so the new alpha comes from their grey level, and only
    // where it is lower than the present one. The colour bits stay as they were.
    image->SetAlphaFrom(*mask);
    const std::vector<uint32_t> px = Pixels(*image);
    EXPECT_EQ(px[0], 0x30102030u) << "min(0xC0, 0x30)";
    EXPECT_EQ(px[1], 0xC0102030u) << "min(0xC0, 0xF0)";
    for (int i = 2; i < 6; ++i) EXPECT_EQ(px[size_t(i)], 0xC0102030u) << "outside the common area " << i;
}

TEST(CBitmap32, Gradients) {
    const CBitmap32 thin(0, 3, 0x000000u, 0xFFFFFFu, 0);
    EXPECT_EQ(thin.GetWidth(), 1) << "w = 0 makes a one-pixel-wide image";
    // Pixel i lies i / 4 of the way, so the second colour is approached but not reached: 3 / 4 x
    // 255 = 191.25 gives 0xBF. The steps are rounded, 63.75 to 0x40 and 127.5 to 0x80.
    const CBitmap32 across(4, 1, 0x000000u, 0x0000FFu, 0);
    EXPECT_EQ(Pixels(across), (std::vector<uint32_t>{0xFF000000u, 0xFF400000u, 0xFF800000u, 0xFFBF0000u}));
    const CBitmap32 down(1, 2, 0x0000FFu, 0xFF0000u, 1);
    EXPECT_EQ(Pixels(down), (std::vector<uint32_t>{0xFFFF0000u, 0xFF800080u}));
    // Kind 4 climbs from both ends towards the middle: pixel 1 is one step into a half width of 2,
    // so it is half way, and pixel 2 mirrors it.
    const CBitmap32 edges(4, 1, 0x000000u, 0x00FF00u, 4);
    EXPECT_EQ(Pixels(edges), (std::vector<uint32_t>{0xFF000000u, 0xFF008000u, 0xFF008000u, 0xFF000000u}));
    // Kind 2 measures from the nearest edge. Index 12 is the centre of the 5 x 5 image, and 0.8 x
    // 255 = 204 = 0xCC.
    const CBitmap32 rect(5, 5, 0x000000u, 0x0000FFu, 2);
    EXPECT_EQ(rect.Pixels()[0], 0xFF000000u);
    EXPECT_EQ(rect.Pixels()[12], 0xFFCC0000u) << "centre: 2 / 2.5 of the way";
    // Index 21 is pixel (3, 3), and 2 / 3 x 255 = 170 = 0xAA.
    const CBitmap32 ellipse(6, 6, 0x000000u, 0x0000FFu, 3);
    EXPECT_EQ(ellipse.Pixels()[0], 0xFF000000u) << "corners keep colour 1";
    EXPECT_EQ(ellipse.Pixels()[size_t(3) * 6 + 3], 0xFFAA0000u) << "the centre reaches k = 2 of 3";
    const CBitmap32 unknown(2, 2, 0x0000FFu, 0xFF0000u, 9);
    EXPECT_EQ(Pixels(unknown), std::vector<uint32_t>(4, 0xFF000000u)) << "an unknown kind leaves the pixels clear";
}

TEST(CBitmap32, StretchBoxAndBitmapBytes) {
    auto image = Image(2, 2, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u});
    // Each target pixel takes one source pixel, with the position rounded down and no blending.
    // Row 1 of 3 maps to 1 x 2 / 3 = 0 and row 2 to 4 / 3 = 1, so the upper source row appears
    // twice.
    image->Stretch(4, 3);
    ASSERT_EQ(image->GetWidth(), 4);
    ASSERT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFF000001u, 0xFF000001u, 0xFF000002u, 0xFF000002u,
                                                     0xFF000001u, 0xFF000001u, 0xFF000002u, 0xFF000002u,
                                                     0xFF000003u, 0xFF000003u, 0xFF000004u, 0xFF000004u}));

    std::vector<uint32_t> px(12, 0x00FFFFFFu);
    auto clear = Image(4, 3, px);
    // With no visible pixel the box is inside out: left and top are the last column and row, right
    // and bottom are 0. Here left > right tells it from a real box.
    const BitmapBox none = clear->GetBBox();
    EXPECT_EQ(none.left, 3);
    EXPECT_EQ(none.top, 2);
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(none.bottom, 0);
    // An alpha of 1 is enough to count as visible. The pixels at (2, 1) and (1, 2) span columns 1
    // to 2 and rows 1 to 2, and the box's right and bottom are inclusive.
    px[size_t(1) * 4 + 2] = 0x01000000u;
    px[size_t(2) * 4 + 1] = 0x01000000u;
    const BitmapBox box = Image(4, 3, px)->GetBBox();
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 2);
    EXPECT_EQ(box.bottom, 2);
    const BitmapBox invalid = CBitmap32().GetBBox();
    EXPECT_EQ(invalid.left + invalid.top + invalid.right + invalid.bottom, 0);

    // The caller owns the new bitmap. Its bytes run red, green, blue, alpha, which is not how the
    // pixel word lies in little-endian memory (0x33, 0x22, 0x11, 0x80).
    std::unique_ptr<TBitmap> bytes(Image(1, 1, {0x80112233u})->ToBitmap());
    ASSERT_NE(bytes, nullptr);
    const uint8_t* p = bytes->Lock(0, nullptr, nullptr);
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(CBitmap32().ToBitmap(), nullptr);
}

}  // namespace test_bitmap
