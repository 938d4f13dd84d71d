// The info bar on the carousel's page, compared with checked-in images: the
// counter and the hint line of a selected local cartridge under the strip.
#include <string>

#include "infobar_fixture.h"
#include "screen_fixture.h"

namespace {

using namespace drassel::infobar;
using drassel::screens::Keep;

// The menu's particle stream varies with the random draws (at alpha 0.05 or
// less); the bar itself is drawn exactly.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.01;

void ExpectCarouselPage(const std::string& image) {
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    drassel::Frames(70);  // the title has faded out
    // Four cartridges and "Create New Cart"; the first one selected.
    Set(Carousel(), var::packageSelected, 0);
    Set(Carousel(), var::actTotal, 5);
    SetContext({1, 1, 0, 0});
    drassel::Frames(90);  // the view has slid over and the new line faded in
    EXPECT_EQ(Text(Bar(), var::currentText), "[E] START   [R] COPY   [F] DELETE   [Q] BACK");
    const drassel::Frame frame = drassel::ReadFrame();
    Keep(frame, image);
    EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

TEST(InfoBarScreens, TheCarouselPageMatchesItsImage) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    drassel::screens::EnterMainMenu(1);
    ExpectCarouselPage("infobar_carousel.png");
}

TEST(InfoBarScreens, At1920By1080TheCarouselPageMatchesItsImage) {
    ASSERT_TRUE(drassel::Boot(drassel::screens::Scale3())) << drassel::BootFailure();
    drassel::screens::EnterMainMenu(3);
    ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::screens::WindowIs(1920, 1080); }));
    ExpectCarouselPage("infobar_carousel_1080.png");
}
