// The carousel on the offscreen device, compared with checked-in images: three
// cartridges, the first selected with its details in the panel.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "carousel_fixture.h"

namespace test_cart_carousel_screen {

namespace {

namespace fs = std::filesystem;
using namespace drassel::carousel;

// The rising dust is reseeded from the clock whenever the list is built, so
// its few hundred faint pixels differ from run to run.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.02;

// A cartridge with the default picture and a fixed date and size.
void ShownCart(const std::string& id, const std::string& name) {
    SaveCart(id, name, {0, 1});
    fs::remove(drassel::SaveArea() + "carts/" + id + "/cart.png");
    drassel::InGame g(drassel::FindInstance(obj::obj_setup));
    const std::string file = "carts/" + id + "/cart.de";
    game::safe_ini_open(file, game::CartKey());
    game::safe_ini_write_string("header", "author", "TESTER");
    game::safe_ini_write_real("header", "dateDay", 3);
    game::safe_ini_write_real("header", "dateMon", 5);
    game::safe_ini_write_real("header", "dateYear", 2024);
    game::safe_ini_write_real("header", "filesize", 1258291);
    ASSERT_TRUE(game::safe_ini_close_written());
}

void Keep(const drassel::Frame& frame, const std::string& name) {
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) drassel::WritePng(frame, std::string(dir) + "/" + name);
}

void ExpectCarousel(int screenScale, const std::string& image) {
    ShownCart("-1_KSA", "Sky Ruins");
    ShownCart("-1_KSB", "A Cartridge With A Rather Long Name");
    ShownCart("-1_KSC", "Caves");
    EnterMainMenu(screenScale);
    ASSERT_EQ(Num(var::packageTotal), 4);
    // Folders are found in the file system's order: sorted by name, the long
    // name comes first.
    {
        drassel::InGame g(Carousel());
        game::cartridge_sort(0, 1);
    }
    ASSERT_EQ(RowText(static_cast<int>(ListAt(0)), 0), "A CARTRIDGE WITH A RATHER LONG NAME");
    OpenCarousel();
    if (Num(var::selectionActive) < 0.5) Key(SDL_SCANCODE_E);
    ASSERT_EQ(Num(var::selectionActive), 1);
    drassel::FramesToRead(60);
    const drassel::Frame frame = drassel::ReadFrame();
    Keep(frame, image);
    EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

TEST(CartCarouselScreen, ThreeCartridgesAndTheDetailPanelMatchTheImage) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ExpectCarousel(1, "cart_carousel.png");
}

TEST(CartCarouselScreen, At1920By1080ThreeCartridgesAndTheDetailPanelMatchTheImage) {
    drassel::BootOptions options;
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=3\r\n"});
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        return w == 1920 && h == 1080;
    }));
    ExpectCarousel(3, "cart_carousel_1080.png");
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
}

}  // namespace test_cart_carousel_screen
