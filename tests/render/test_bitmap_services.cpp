// The renderer makes and reads images through the bitmap table: a recording
// image shows what a surface copy writes into it.
#include <cstring>
#include <vector>

#include "draw_test_fixture.h"
#include "runtime/render/bitmap_services.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"

namespace test_bitmap_services {

namespace {

// An image with rows of `kPitch` bytes, wider than the pixels need.
class RecordingBitmap final : public IBitmap {
public:
    // The copy test writes rows of three pixels, 12 bytes, so 4 bytes of padding follow each row.
    // A copy that ignored the pitch returned by Lock would put row 1 in the wrong place.
    static constexpr int kPitch = 16;
    void LoadFromStream(const uint8_t*, uint32_t, uint32_t*) override {}
    void SetWidth(int w) override { width = w; }
    int GetWidth() const override { return width; }
    void SetHeight(int h) override { height = h; }
    int GetHeight() const override { return height; }
    void SetFormat(int f) override { format = f; }
    int GetFormat() const override { return format; }
    uint8_t* Lock(int, uint8_t** rowPointer, int* pitch) override {
        // The buffer is sized from height, so the height has to be set before the lock. Each lock
        // refills it with 0xEE, which marks the bytes the copy did not write.
        bytes.assign(static_cast<size_t>(height) * kPitch, 0xEE);
        if (rowPointer != nullptr) *rowPointer = bytes.data();
        if (pitch != nullptr) *pitch = kPitch;
        return bytes.data();
    }
    void Unlock(uint8_t*) override { ++unlocks; }
    void CopyFrom(const IBitmap*) override {}
    void FreePixels() override {}
    uint32_t GetFlags() const override { return 0; }
    void Attach(uint8_t*, uint32_t) override {}

    // Finds the pixel through the 16-byte pitch, without a bounds check: Word(0, 1) starts at byte
    // 16, and Word(3, 0) covers bytes 12 to 15, the padding of row 0.
    uint32_t Word(int x, int y) const {
        uint32_t v;
        std::memcpy(&v, bytes.data() + static_cast<size_t>(y) * kPitch + static_cast<size_t>(x) * 4, 4);
        return v;
    }

    int width = 0, height = 0, format = 0, unlocks = 0;
    std::vector<uint8_t> bytes;
};

// The table's lambdas capture nothing, so they pass what they made or were given to the tests
// through these two globals.
RecordingBitmap* Made = nullptr;
const CBitmap32* Read = nullptr;
const uint32_t kBits[2] = {0xFF0000FFu, 0xFF00FF00u};

// The functions that return 2 and 1 give the size the texture test expects, 2 x 1, which matches
// the two words in kBits.
const BitmapServices Recording = {
    []() -> IBitmap* { return Made = new RecordingBitmap; },
    [](const CBitmap32* b) { Read = b; return 2; },
    [](const CBitmap32*) { return 1; },
    [](const CBitmap32*) -> const uint32_t* { return kBits; },
};

class BitmapServicesTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Made = nullptr;
        Read = nullptr;
        previous = BitmapServices_Install(&Recording);
    }
    void TearDown() override {
        BitmapServices_Install(previous);
        // The fixture owns the image the table made. Made is still null in tests that create none,
        // and deleting null does nothing.
        delete Made;
        DrawTest::TearDown();
    }
    const BitmapServices* previous = nullptr;
};

TEST_F(BitmapServicesTest, SurfaceCopyFillsTheImageTheTableMakes) {
    const int id = GR_Surface_Create(3, 2, -1);
    const uint32_t px[6] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000011u, 0xFF000012u, 0xFF000013u};
    GR_D3D_WriteSurfacePixels(px, GR_Texture_GetD3D(GR_Surface_GetTexture(id)), 0, 0, 3, 2);
    IBitmap* image = GR_Surface_CopyToBitmap(id, 0, 0, 3, 2);
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(image, Made);
    EXPECT_EQ(Made->format, 7);
    EXPECT_EQ(Made->width, 3);
    EXPECT_EQ(Made->height, 2);
    EXPECT_EQ(Made->unlocks, 1);
    EXPECT_EQ(Made->Word(0, 0), px[0]);
    EXPECT_EQ(Made->Word(2, 0), px[2]);
    EXPECT_EQ(Made->Word(3, 0), 0xEEEEEEEEu) << "the row's padding is left alone";
    EXPECT_EQ(Made->Word(0, 1), px[3]);
    EXPECT_EQ(Made->Word(2, 1), px[5]);
    GR_Surface_Free(id, false);
}

TEST_F(BitmapServicesTest, TextureFromAnImageReadsItThroughTheTable) {
    // The address serves only as an identity to compare with Read; the recording functions never
    // look behind the pointer.
    const auto* image = reinterpret_cast<const CBitmap32*>(&kBits);
    const int texture = GR_Texture_CreateFromBitmap(image);
    EXPECT_GE(texture, 0);
    EXPECT_EQ(Read, image);
    ASSERT_NE(GR_Texture_Get(texture), nullptr);
    EXPECT_EQ(GR_Texture_Get(texture)->width, 2);
    EXPECT_EQ(GR_Texture_Get(texture)->height, 1);
    GR_Texture_Free(texture);
    // Cleared so that the pointer left by the first creation cannot be mistaken for one recorded
    // during the null call.
    Read = nullptr;
    EXPECT_EQ(GR_Texture_CreateFromBitmap(nullptr), -1);
    EXPECT_EQ(Read, nullptr);
}

TEST_F(BitmapServicesTest, InstallNullRestoresTheImageCode) {
    EXPECT_EQ(BitmapServices_Install(nullptr), &Recording);
    EXPECT_NE(Bitmaps, &Recording);
    EXPECT_NE(Bitmaps, nullptr);
}

}  // namespace

}  // namespace test_bitmap_services
