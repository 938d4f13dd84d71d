// The carousel beside the Steam stand-in, which has no overlay: Steam comes up
// with the user's name logged, and the Workshop features wait for the
// statistics poll of alarm 0.
#include "carousel_fixture.h"
#include "steam_fixture.h"

namespace {

using namespace drassel::carousel;

}  // namespace

TEST(CartCarouselSteam, WithoutTheOverlayTheStatisticsPollEnablesSteam) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    drassel::Frames(5);
    // The program folder has no joystick library: the boot's own report stays.
    const std::string bootError = drassel::LastError();
    drassel::ClearLog();
    EnterMainMenu();
    ASSERT_NE(Carousel(), nullptr);
    EXPECT_NE(drassel::Log().find("USER: Tester"), std::string::npos) << drassel::Log();
    EXPECT_EQ(kit::global[var::username].get().text(), "Tester");
    // Statistics may be ready, but the overlay is off: no Steam yet.
    EXPECT_EQ(Global(var::steamAPI), 0);
    EXPECT_EQ(drassel::Log().find("STATS READY"), std::string::npos);
    EXPECT_GT(kit::Inst(Carousel())[var::alarm][0].get().real(), 0);
    ASSERT_TRUE(drassel::FramesUntil(300, [] { return Global(var::steamAPI) == 1; })) << drassel::Log();
    EXPECT_NE(drassel::Log().find("STATS READY"), std::string::npos);

    // Every rebuild of the list starts Steam over.
    Refresh();
    EXPECT_EQ(Global(var::steamAPI), 0);
    EXPECT_EQ(Global(var::itemHandle), -1);
    EXPECT_TRUE(drassel::FramesUntil(300, [] { return Global(var::steamAPI) == 1; }));
    EXPECT_EQ(drassel::LastError(), bootError);
}
