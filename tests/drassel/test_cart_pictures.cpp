// Cartridge and stage pictures from other players' folders in the running
// game: over the limit they are refused with a console line and the default
// picture shows, at the limit they load, the carousel keeps what a box shows
// while the box is in view, and the shipped cartridges' pictures load as
// before.
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "carousel_fixture.h"
#include "game/scripts/carts/cart_pictures.h"
#include "stage_select_fixture.h"

namespace test_cart_pictures {

namespace {

namespace fs = std::filesystem;
using namespace drassel::carousel;
using kit::Value;

void PutU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A PNG of w x h black pixels of one bit: a few kilobytes for any size.
std::string BlackPng(uint32_t w, uint32_t h) {
    std::string header;
    PutU32(header, w);
    PutU32(header, h);
    header += std::string("\x01\x00\x00\x00\x00", 5);  // depth 1, grey, no interlace
    const std::string rows(static_cast<size_t>(h) * ((w + 7) / 8 + 1), '\0');
    uLongf packed = compressBound(static_cast<uLong>(rows.size()));
    std::string idat(packed, '\0');
    compress2(reinterpret_cast<Bytef*>(idat.data()), &packed, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 9);
    idat.resize(packed);
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", "");
    return png;
}

// A GIF of a 64 x 64 screen whose first frame is 128 x 128 (its raster only
// a clear code and the end code).
std::string GifFrameLargerThanItsScreen() {
    const unsigned char b[] = {'G', 'I', 'F', '8', '9', 'a', 64, 0, 64, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                               0x2C, 0, 0, 0, 0, 128, 0, 128, 0, 0, 0x02, 0x01, 0x2C, 0x00, 0x3B};
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

// A grey progressive JPEG of 512 x 512 with 600 DC scans that hold no coded
// data: far more scans than an encoder writes.
std::string JpegOfManyScans() {
    std::string b = "\xFF\xD8";
    b += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    b += std::string("\xFF\xC2\x00\x0B\x08\x02\x00\x02\x00\x01\x01\x11\x00", 13);
    b += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(16, '\0');
    for (int i = 0; i < 600; ++i) b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    return b + "\xFF\xD9";
}

// The colour word (red + green * 256 + blue * 65536) of the pattern at (x, y).
double PatternColour(int x, int y) { return (x * 3 & 255) + (y * 5 & 255) * 256.0 + ((x + y) & 255) * 65536.0; }

void WritePattern(const std::string& name, int w, int h) {
    drassel::Frame f;
    f.width = w;
    f.height = h;
    f.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &f.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 3);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 255;
        }
    fs::create_directories(fs::path(drassel::SaveArea() + name).parent_path());
    ASSERT_TRUE(drassel::WritePng(f, drassel::SaveArea() + name));
}

// Every fourth pixel of the box face of the row.
std::vector<double> Face(int row) {
    drassel::InGame g(Carousel());
    std::vector<double> face;
    const Value surface = kit::self[var::pkg](row, 3);
    if (!kit::truthy(bi::surface_exists(surface))) return face;
    for (int y = 2; y < 84; y += 4)
        for (int x = 2; x < 84; x += 4) face.push_back(bi::surface_getpixel(surface, x, y).real());
    return face;
}

std::pair<double, double> SpriteSize(const Value& sprite) {
    return {bi::sprite_get_width(sprite).real(), bi::sprite_get_height(sprite).real()};
}

// The size in a PNG file's header.
std::pair<double, double> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24] = {};
    in.read(reinterpret_cast<char*>(b), 24);
    auto at = [&](int i) { return double((uint32_t(b[i]) << 24) | (uint32_t(b[i + 1]) << 16) | (b[i + 2] << 8) | b[i + 3]); };
    return {at(16), at(20)};
}

double Preview(CInstance* screen, int n) {
    drassel::InGame g(screen);
    return kit::self[var::stagePreviews][n].get().real();
}

}  // namespace

TEST(CartPictures, TheCarouselRefusesPicturesOverTheLimitAndKeepsWhatABoxShows) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    const char* ids[] = {"-1_KNONE", "-1_KHUGE", "-1_KWIDE", "-1_KLONG", "-1_KGIF", "-1_KLIMIT", "-1_KSEGS"};
    for (const char* id : ids) SaveCart(id, id, {0});
    // Named a JPEG by its signature, refused as one: more segments before its
    // frame than an encoder writes.
    std::string segments = "\xFF\xD8";
    for (int i = 0; i < 4097; ++i) segments += std::string("\xFF\xFE\x00\x03" "c", 5);
    drassel::carts::WriteFile("carts/-1_KSEGS/cart.png", segments + JpegOfManyScans().substr(2));
    fs::remove(drassel::SaveArea() + "carts/-1_KNONE/cart.png");
    drassel::carts::WriteFile("carts/-1_KHUGE/cart.png", BlackPng(8192, 8192));
    drassel::carts::WriteFile("carts/-1_KGIF/cart.png", GifFrameLargerThanItsScreen());
    WritePattern("carts/-1_KWIDE/cart.png", 257, 16);
    // A picture the game writes, in a file padded past the byte limit.
    WritePattern("carts/-1_KLONG/cart.png", 64, 64);
    std::ofstream(drassel::SaveArea() + "carts/-1_KLONG/cart.png", std::ios::binary | std::ios::app)
        << std::string((1 << 20) + 1, '\0');
    WritePattern("carts/-1_KLIMIT/cart.png", 256, 256);
    drassel::ClearLog();
    EnterMainMenu();
    drassel::Frames(2);
    int rows[7];
    for (int k = 0; k < 7; ++k) {
        rows[k] = RowOf(ids[k]);
        ASSERT_GE(rows[k], 0) << ids[k];
    }
    const std::vector<double> standard = Face(rows[0]);
    ASSERT_FALSE(standard.empty());
    for (int k : {1, 2, 3, 4, 6}) EXPECT_EQ(Face(rows[k]), standard) << ids[k];
    const std::string longBytes = std::to_string(fs::file_size(drassel::SaveArea() + "carts/-1_KLONG/cart.png"));
    for (const std::string& line : {std::string("Cartridge picture refused: carts/-1_KHUGE/cart.png is 8192 x 8192 pixels"),
                                   std::string("Cartridge picture refused: carts/-1_KWIDE/cart.png is 257 x 16 pixels"),
                                   "Cartridge picture refused: carts/-1_KLONG/cart.png is " + longBytes + " bytes long",
                                   std::string("GIF refused: a frame of 128 x 128 on a screen of 64 x 64"),
                                   std::string("Cartridge picture could not be loaded: carts/-1_KGIF/cart.png"),
                                   std::string("Cartridge picture refused: carts/-1_KSEGS/cart.png is a JPEG of more "
                                               "than 4096 segments before its frame")})
        EXPECT_NE(drassel::Log().find(line), std::string::npos) << line << "\n" << drassel::Log();
    EXPECT_EQ(drassel::Log().find("not a PNG, JPEG or GIF"), std::string::npos) << drassel::Log();

    // At the limit: kept at the 74 x 74 the face shows, drawn as it was.
    {
        drassel::InGame g(Carousel());
        const Value picture = kit::self[var::pkg](rows[5], 2);
        EXPECT_EQ(SpriteSize(picture), std::make_pair(74.0, 74.0));
        const Value face = kit::self[var::pkg](rows[5], 3);
        for (const auto& [x, y] : {std::pair{0, 0}, {30, 41}, {73, 73}})
            EXPECT_EQ(bi::surface_getpixel(face, 10 + x, 10 + y).real(), PatternColour(x, y)) << x << "," << y;
    }
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
}

namespace {

int LiveSprites() {
    drassel::InGame g(Carousel());
    int n = 0;
    for (int id = 0; id < 4000; ++id) n += kit::truthy(bi::sprite_exists(id)) ? 1 : 0;
    return n;
}

// Whether the row's box face shows the pattern picture (three of its pixels).
bool ShowsPattern(int row) {
    drassel::InGame g(Carousel());
    const Value face = kit::self[var::pkg](row, 3);
    if (!kit::truthy(bi::surface_exists(face))) return false;
    for (const auto& [x, y] : {std::pair{0, 0}, {30, 41}, {63, 63}})
        if (bi::surface_getpixel(face, 10 + x, 10 + y).real() != PatternColour(x, y)) return false;
    return true;
}

// Selects the position and lets the grid scroll to it.
void SelectAndScroll(int position) {
    Set(var::packageSelected, position);
    drassel::Frames(40);
}

}  // namespace

struct Held {
    int faces = 0;     // boxes holding their face surface
    int pictures = 0;  // rows holding a picture read from their file
    int inView = 0;
};
Held HeldFaces() {
    drassel::InGame g(Carousel());
    Held h;
    for (int k = 0; k < static_cast<int>(Num(var::listTotal)); ++k) {
        const int row = static_cast<int>(ListAt(k));
        h.faces += kit::truthy(bi::surface_exists(kit::self[var::pkg](row, 3))) ? 1 : 0;
        h.pictures += RowText(row, game::kCartPictureFileColumn) != "" && Row(row, 2) != -1 ? 1 : 0;
        const double y = Row(row, 14);
        h.inView += y > -42 && y < 404 ? 1 : 0;
    }
    return h;
}

// A box keeps its face and picture when it leaves the view, as one of the
// boxes shown most recently: a scroll back reads no file again (the files are
// gone by then), and a long list holds no more than those beside the boxes in
// view. A box let go reads its file again when it comes back.
TEST(CartPictures, BoxesOutOfViewKeepTheirFacesUpToABoundSoAScrollBackReadsNothing) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // 99 cartridges and "Create New Cart": twenty rows of boxes.
    SaveCart("-1_KV00", "View", {0});
    for (int i = 1; i < 99; ++i)
        fs::copy(drassel::SaveArea() + "carts/-1_KV00", drassel::SaveArea() + "carts/-1_KV" + std::to_string(100 + i),
                 fs::copy_options::recursive);
    for (const auto& folder : fs::directory_iterator(drassel::SaveArea() + "carts"))
        WritePattern("carts/" + folder.path().filename().string() + "/cart.png", 64, 64);
    EnterMainMenu();
    drassel::Frames(2);
    ASSERT_EQ(Num(var::listTotal), 100);
    int top[5];
    for (int k = 0; k < 5; ++k) {
        top[k] = static_cast<int>(ListAt(k));
        ASSERT_TRUE(ShowsPattern(top[k])) << k;
    }

    // Every box passes through the view on the way down.
    SelectAndScroll(95);
    const Held held = HeldFaces();
    EXPECT_EQ(held.inView, 20);
    EXPECT_EQ(held.faces, held.inView + game::kCarouselKeptFaces);
    EXPECT_EQ(held.pictures, held.faces - 1) << "all but Create New Cart's";
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Row(top[k], 2), -1) << k << ": shown first, let go first";

    // The rows just above the view were kept: they come back as they were.
    for (const auto& folder : fs::directory_iterator(drassel::SaveArea() + "carts"))
        fs::remove(folder.path() / "cart.png");
    std::vector<double> kept;
    for (int k = 60; k < 80; ++k) {
        kept.push_back(Row(static_cast<int>(ListAt(k)), 2));
        ASSERT_NE(kept.back(), -1) << k;
    }
    const int before = LiveSprites();
    SelectAndScroll(70);
    EXPECT_EQ(LiveSprites(), before);
    for (int k = 60; k < 80; ++k) {
        const int row = static_cast<int>(ListAt(k));
        EXPECT_TRUE(ShowsPattern(row)) << k;
        EXPECT_EQ(Row(row, 2), kept[size_t(k - 60)]) << k << ": the same picture, not read again";
    }

    // The top row was let go: its files are read again, and are gone.
    SelectAndScroll(0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Row(top[k], 2), spr::spr_cartDefault) << k;
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
}

namespace {

// The JPEG of many scans at 64 x 64, within the cartridge picture's size.
std::string SmallJpegOfManyScans() {
    std::string b = JpegOfManyScans();
    b.replace(76, 4, std::string("\x00\x40\x00\x40", 4));
    return b;
}

size_t Count(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
    return n;
}

}  // namespace

// A picture the decoder refuses is read once: its line is written once, with
// no PNG error after it, and its box shows the default picture again when it
// comes back into view, without a new read.
TEST(CartPictures, ARefusedPictureIsReadOnceWhileTheListStands) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    SaveCart("-1_KR00", "Refused", {0});
    for (int i = 1; i < 21; ++i)
        fs::copy(drassel::SaveArea() + "carts/-1_KR00", drassel::SaveArea() + "carts/-1_KR" + std::to_string(100 + i),
                 fs::copy_options::recursive);
    int gifs = 0, jpegs = 0;
    for (const auto& folder : fs::directory_iterator(drassel::SaveArea() + "carts")) {
        const bool gif = (gifs + jpegs) % 2 == 0;
        (gif ? gifs : jpegs) += 1;
        drassel::carts::WriteFile("carts/" + folder.path().filename().string() + "/cart.png",
                                  gif ? GifFrameLargerThanItsScreen() : SmallJpegOfManyScans());
    }
    drassel::ClearLog();
    EnterMainMenu();
    drassel::Frames(2);
    ASSERT_EQ(Num(var::listTotal), 25);
    const int top = static_cast<int>(ListAt(0));
    const std::vector<double> shown = Face(top);
    ASSERT_FALSE(shown.empty());
    SelectAndScroll(20);
    SelectAndScroll(0);
    EXPECT_EQ(Face(top), shown);
    EXPECT_EQ(Row(top, 2), spr::spr_cartDefault);
    const std::string log = drassel::Log();
    EXPECT_EQ(Count(log, "GIF refused: a frame of 128 x 128 on a screen of 64 x 64\n"), size_t(gifs)) << log;
    EXPECT_EQ(Count(log, "JPEG refused: more than 500 scans\n"), size_t(jpegs)) << log;
    EXPECT_EQ(log.find("PNG"), std::string::npos) << log;
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
}

TEST(CartPictures, TheStageSelectLoadsTheStagesPicturesWithinTheLimit) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu()) << drassel::BootFailure();
    ASSERT_TRUE(
        drassel::stagesel::WriteBattleCart("pics", {{0, "A.dlv"}, {1, "B.dlv"}, {2, "C.dlv"}, {3, "D.dlv"}}));
    WritePattern("carts/pics/images/stage0.png", 512, 512);
    drassel::carts::WriteFile("carts/pics/images/stage1.png", BlackPng(8192, 8192));
    WritePattern("carts/pics/images/stage2.png", 513, 8);
    // Within the limits by its header, refused by the decoder.
    drassel::carts::WriteFile("carts/pics/images/stage3.png", JpegOfManyScans());
    // No stage in box 5: its picture is never read.
    WritePattern("carts/pics/images/stage5.png", 112, 63);
    drassel::ClearLog();
    CInstance* screen = drassel::stagesel::EnterStageSelect("pics");
    ASSERT_NE(screen, nullptr) << drassel::Log();
    EXPECT_NE(Preview(screen, 0), spr::spr_stagePreviews);
    {
        drassel::InGame g(screen);
        EXPECT_EQ(SpriteSize(Preview(screen, 0)), std::make_pair(512.0, 512.0));
    }
    for (int n = 1; n < 10; ++n) EXPECT_EQ(Preview(screen, n), spr::spr_stagePreviews) << n;
    for (const char* line : {"Stage picture refused: carts/pics//images/stage1.png is 8192 x 8192 pixels",
                             "Stage picture refused: carts/pics//images/stage2.png is 513 x 8 pixels",
                             "JPEG refused: more than 500 scans",
                             "Stage picture could not be loaded: carts/pics//images/stage3.png"})
        EXPECT_NE(drassel::Log().find(line), std::string::npos) << line << "\n" << drassel::Log();
    EXPECT_EQ(drassel::Log().find("stage5.png"), std::string::npos) << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
}

TEST(CartPictures, TheShippedCartridgesPicturesLoadAsBefore) {
    drassel::BootOptions shipped;
    shipped.shippedCarts = true;
    ASSERT_TRUE(drassel::Boot(shipped)) << drassel::BootFailure();
    EnterMainMenu();
    drassel::Frames(2);
    int battles = 0;
    for (const auto& shippedFolder : fs::directory_iterator(DRASSEL_SHIPPED_CARTS_DIR)) {
        const std::string id = shippedFolder.path().filename().string();
        const fs::path folder = drassel::SaveArea() + "carts/" + id;
        SCOPED_TRACE(id);
        const int row = RowOf(id);
        ASSERT_GE(row, 0);
        drassel::InGame g(Carousel());
        const Value picture = kit::self[var::pkg](row, 2);
        EXPECT_NE(picture.real(), spr::spr_cartDefault);
        EXPECT_EQ(SpriteSize(picture), PngSize(folder / "cart.png"));
    }
    for (const auto& shippedFolder : fs::directory_iterator(DRASSEL_SHIPPED_CARTS_DIR)) {
        const std::string id = shippedFolder.path().filename().string();
        const fs::path folder = drassel::SaveArea() + "carts/" + id;
        if (!fs::exists(folder / "images")) continue;
        SCOPED_TRACE(id);
        ++battles;
        CInstance* screen = drassel::stagesel::EnterStageSelect(id);
        ASSERT_NE(screen, nullptr) << drassel::Log();
        for (int n = 0; n < 10; ++n) {
            const fs::path file = folder / "images" / ("stage" + std::to_string(n) + ".png");
            if (!fs::exists(file)) continue;
            EXPECT_NE(Preview(screen, n), spr::spr_stagePreviews) << n;
            drassel::InGame g(screen);
            EXPECT_EQ(SpriteSize(Preview(screen, n)), PngSize(file)) << n;
        }
    }
    EXPECT_GE(battles, 1);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_cart_pictures
