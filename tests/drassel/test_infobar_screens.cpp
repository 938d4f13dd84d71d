// The info bar on the carousel's page, compared with checked-in images: the
// counter and the hint line of a selected local cartridge under the strip.
#include <string>

#include "carousel_fixture.h"
#include "infobar_fixture.h"
#include "screen_fixture.h"

namespace test_infobar_screens {

namespace {

using namespace drassel::infobar;
using drassel::screens::Keep;

// The menu's particle stream varies with the random draws (at alpha 0.05 or
// less); the bar itself is drawn exactly.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.01;

// Four saved cartridges, the main menu entered afresh and "CARTRIDGE
// SELECT" accepted, then the first cartridge selected under the bar.
void ExpectCarouselPage(const std::string& image, int screenScale) {
    for (int i = 0; i < 4; ++i)
        drassel::carousel::SaveCart("bar" + std::to_string(i), "CART " + std::to_string(i + 1), {0});
    drassel::screens::EnterMainMenu(screenScale);
    if (screenScale == 3) {
        ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::screens::WindowIs(1920, 1080); }));
    }
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    drassel::Frames(70);  // the title has faded out
    drassel::carousel::OpenCarousel();
    drassel::carousel::Key(SDL_SCANCODE_E);  // the first cartridge selected
    drassel::FramesToRead(40);               // the new line has faded in
    EXPECT_EQ(Text(Bar(), var::currentText), "[E] START   [R] COPY   [F] DELETE   [Q] BACK");
    const drassel::Frame frame = drassel::ReadFrame();
    Keep(frame, image);
    EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

TEST(InfoBarScreens, TheCarouselPageMatchesItsImage) {
    ASSERT_TRUE(drassel::Boot(drassel::screens::Scale1())) << drassel::BootFailure();
    ExpectCarouselPage("infobar_carousel.png", 1);
}

TEST(InfoBarScreens, At1920By1080TheCarouselPageMatchesItsImage) {
    ASSERT_TRUE(drassel::Boot(drassel::screens::Scale3())) << drassel::BootFailure();
    ExpectCarouselPage("infobar_carousel_1080.png", 3);
}

}  // namespace test_infobar_screens
