// The PNG writer and the screen and surface saves built on it.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "draw_test_fixture.h"
#include "runtime/data/png_writer.h"
#include "runtime/render/draw_state.h"
#include "runtime/run/runner.h"

namespace test_png_writer {

namespace {

namespace fs = std::filesystem;

// ok stays false until the whole image has been decoded, so a test must check it before trusting
// rgba; width and height may already be filled in when decoding fails.
struct DecodedPng {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Reads through libpng's simplified interface, which has a fixed order: the header first, then the
// wanted output format, then the pixels. A file that can't be opened or parsed gives a result with
// ok false and no pixels.
DecodedPng ReadPng(const std::string& path) {
    DecodedPng out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // The file's own layout: 8-bit RGBA.
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
    // PNG_IMAGE_SIZE below is computed from this field, so it is set before the buffer is sized.
    // It also makes libpng deliver four bytes per pixel even when the expectation above has
    // failed.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching the buffer size, so pixel (x, y)
    // starts at byte (y * width + x) * 4.
    out.ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    return out;
}

// Device words 0xAARRGGBB to the bytes R, G, B, A, optionally made opaque.
std::vector<uint8_t> ToRGBA(const uint32_t* pixels, size_t count, bool opaque) {
    // The order is set by shifts, not by how the word lies in memory: 0x7F102030 becomes 0x10,
    // 0x20, 0x30, 0x7F, or ends in 0xFF when opaque is set.
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = opaque ? 255 : static_cast<uint8_t>(p >> 24);
    }
    return rgba;
}

// Gives each test its own temporary folder as the save area, so names passed to write_png_file
// resolve under root_ and tests can't see each other's files.
class PngWriterTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        char pattern[] = "/tmp/zindral-png-XXXXXX";
        // mkdtemp writes the generated name over the X characters, so pattern has to be a writable
        // array rather than a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        Runner_SetSavePrePend((root_ + "/").c_str());
    }
    void TearDown() override {
        // The save prefix is withdrawn before the folder it names is deleted, so nothing later
        // writes to a path that is gone.
        Runner_SetSavePrePend(nullptr);
        // The error_code overloads report failure through ec instead of throwing, so
        // DrawTest::TearDown below still runs when the cleanup fails.
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
        DrawTest::TearDown();
    }
    std::string root_;
};

TEST_F(PngWriterTest, OnePixelIsAValidRgbaPng) {
    // Four different values, with alpha below 255, expose a swapped channel, a forced opaque alpha
    // or a colour multiplied by its alpha.
    const uint8_t pixel[4] = {10, 20, 30, 40};
    ASSERT_TRUE(write_png_file("one.png", pixel, 1, 1));
    const DecodedPng png = ReadPng(root_ + "/one.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 1);
    EXPECT_EQ(png.height, 1);
    EXPECT_EQ(png.rgba, std::vector<uint8_t>(pixel, pixel + 4));
    EXPECT_EQ(debugText, "");
}

TEST_F(PngWriterTest, MissingFoldersAreMadeAndBackslashesReadAsSlashes) {
    // The image isn't square and its 24 bytes all differ, so exchanged dimensions or a wrong row
    // stride would change the result: row 1 has to start at byte 8, with the value 9.
    const uint8_t pixels[2 * 3 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    ASSERT_TRUE(write_png_file("shots\\day 1/grab.png", pixels, 2, 3));
    const DecodedPng png = ReadPng(root_ + "/shots/day 1/grab.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 2);
    EXPECT_EQ(png.height, 3);
    EXPECT_EQ(png.rgba, std::vector<uint8_t>(pixels, pixels + sizeof(pixels)));
}

TEST_F(PngWriterTest, NamesLeavingTheSaveAreaAreRefused) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // The second name looks nested but climbs out: "a/.." cancels itself and the next ".." leaves
    // the root. The last name ends at a folder and has no file part.
    for (const char* name : {"../outside.png", "a/../../outside.png", "/tmp/absolute.png", "", "folder/"}) {
        EXPECT_FALSE(write_png_file(name, pixel, 1, 1)) << name;
    }
    EXPECT_FALSE(fs::exists(fs::path(root_).parent_path() / "outside.png"));
    // A link inside the save area does not lead out of it.
    fs::create_directory_symlink("/tmp", root_ + "/link");
    // This name has no ".." and isn't absolute, so its text alone doesn't show that it leads to
    // /tmp.
    EXPECT_FALSE(write_png_file("link/escaped.png", pixel, 1, 1));
    EXPECT_FALSE(write_png_file(nullptr, pixel, 1, 1));
}

TEST_F(PngWriterTest, AnUnwritablePathFailsWithoutAMessage) {
    // Root is not held back by permission bits, so the write would succeed and the test would
    // prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    fs::create_directory(root_ + "/locked");
    // Without the write bit the folder can be entered and listed, but no file can be created in
    // it.
    fs::permissions(root_ + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(write_png_file("locked/no.png", pixel, 1, 1));
    EXPECT_EQ(debugText, "");
}

TEST_F(PngWriterTest, AnOccupiedNameFailsWithoutAMessage) {
    // A directory holding the target name can't be opened as a file for writing.
    fs::create_directory(root_ + "/taken.png");
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(write_png_file("taken.png", pixel, 1, 1));
    EXPECT_EQ(debugText, "");
}

TEST_F(PngWriterTest, AnEmptyImageFailsAtTheHeaderWithItsMessage) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // PNG doesn't allow a width of 0, so the name is accepted here and libpng rejects the image
    // when the header is set. Unlike the path failures above, this one leaves a message.
    EXPECT_FALSE(write_png_file("empty.png", pixel, 0, 1));
    EXPECT_NE(debugText.find("[write_png_file] Error during writing header\n"), std::string::npos) << debugText;
}

// The screen save: the window's pixels, red and blue exchanged, made opaque.
TEST_F(PngWriterTest, ScreenSaveWritesTheWindowsPixels) {
    // The half alpha of the clear gives the opacity check at the end its meaning: 255 there can
    // only come from ToRGBA, not from the target.
    GR_Draw_ClearAlpha(0x102030, 0.5f);
    GR_Draw_SetAlpha(1.0f);
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Rectangle(2, 3, 9, 5, false);
    GR_Draw_SetColour(0x00FF80);
    GR_Draw_Circle(30, 20, 6, false);
    int w = ClientWidth, h = ClientHeight;
    uint32_t* pixels = GR_D3D_ReadTargetPixels(ClientWidth, ClientHeight, 0, 0, &w, &h);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    const std::vector<uint8_t> rgba = ToRGBA(pixels, static_cast<size_t>(w) * h, true);
    // The words were copied into rgba above, so the buffer can go before the file is written.
    MEM_FREE(pixels);
    ASSERT_TRUE(write_png_file("screen.png", rgba.data(), w, h));

    const DecodedPng png = ReadPng(root_ + "/screen.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, kWidth);
    EXPECT_EQ(png.height, kHeight);
    EXPECT_EQ(png.rgba, rgba);
    // Spot checks against the drawing itself.
    auto at = [&](int x, int y) { return &png.rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; };
    EXPECT_EQ(at(2, 3)[0], 255);
    EXPECT_EQ(at(2, 3)[2], 0);
    // Engine colours hold red in the low byte, so the clear colour 0x102030 comes back as red
    // 0x30, green 0x20, blue 0x10.
    EXPECT_EQ(at(0, 0)[0], 0x30);
    EXPECT_EQ(at(0, 0)[1], 0x20);
    EXPECT_EQ(at(0, 0)[2], 0x10);
    EXPECT_EQ(at(0, 0)[3], 255);
}

// The surface save keeps the surface's alpha.
TEST_F(PngWriterTest, SurfaceSaveKeepsTheSurfacesAlpha) {
    const int id = GR_Surface_Create(20, 10, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    GR_Draw_ClearAlpha(0x00FF00, 0.25f);
    GR_Draw_SetAlpha(1.0f);
    GR_Draw_SetColour(0xFF0000);
    GR_Draw_Rectangle(4, 2, 7, 5, false);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    const std::vector<uint32_t> px = ReadSurface(id);
    ASSERT_EQ(px.size(), 200u);
    // opaque is false here, so the alpha read from the surface goes into the file; the screen save
    // above passes true.
    const std::vector<uint8_t> rgba = ToRGBA(px.data(), px.size(), false);
    ASSERT_TRUE(write_png_file("surface.png", rgba.data(), 20, 10));

    const DecodedPng png = ReadPng(root_ + "/surface.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.rgba, rgba);
    EXPECT_EQ(png.rgba[3], 63);             // 0.25 of the clear's alpha
    EXPECT_EQ(png.rgba[1], 255);            // green background
    // Pixel (4, 2) is the rectangle's top-left corner: (2 * 20 + 4) * 4 is byte 176. Engine colour
    // 0xFF0000 is blue, hence byte 2.
    const uint8_t* blue = &png.rgba[(2 * 20 + 4) * 4];
    EXPECT_EQ(blue[2], 255);
    EXPECT_EQ(blue[3], 255);
}

}  // namespace

}  // namespace test_png_writer
