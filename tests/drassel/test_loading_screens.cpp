// The loading screen half way through its wait, compared with checked-in
// images: the title picture, and the bar filled to its middle with the
// particle stream at its front.
#include <string>

#include "loading_fixture.h"
#include "screen_fixture.h"

namespace test_loading_screens {

namespace {

// The particles' sizes, speeds and directions are random draws.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.01;

void ExpectMidBar(const std::string& image) {
    {
        drassel::InGame g(drassel::FindInstance(obj::obj_setup));
        drassel::screens::SeedRandom();
    }
    ASSERT_TRUE(drassel::loading::EnterLoading({}));
    drassel::FramesToRead(60);
    ASSERT_EQ(drassel::access::Num(drassel::loading::Screen(), kit::var::part), 60);
    const drassel::Frame frame = drassel::ReadFrame();
    drassel::screens::Keep(frame, image);
    EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

TEST(LoadingScreens, MidBarMatchesItsImage) {
    ASSERT_TRUE(drassel::Boot(drassel::screens::Scale1())) << drassel::BootFailure();
    drassel::screens::EnterMainMenu(1);
    ExpectMidBar("loading.png");
}

TEST(LoadingScreens, At1920By1080MidBarMatchesItsImage) {
    ASSERT_TRUE(drassel::Boot(drassel::screens::Scale3())) << drassel::BootFailure();
    drassel::screens::EnterMainMenu(3);
    ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::screens::WindowIs(1920, 1080); }));
    ExpectMidBar("loading_1080.png");
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
}

}  // namespace test_loading_screens
