// The carousel beside the Steam stand-in, which has no overlay: Steam comes up
// with the user's name logged, the Workshop features wait for the statistics
// poll of alarm 0, and a subscribed cartridge is listed from where it is installed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "carousel_fixture.h"
#include "steam_fixture.h"

namespace test_cart_carousel_steam {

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

// A subscribed Workshop cartridge, installed by the stand-in: listed with
// delete type 1, never copied or edited, unsubscribed after the prompt, and
// its installed files never written.
TEST(CartCarouselSteam, AWorkshopCartridgeIsNeverCopiedOrEditedAndIsUnsubscribed) {
    namespace fs = std::filesystem;
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    drassel::Frames(5);
    const std::string bootError = drassel::LastError();
    SaveCart("-1_KWS", "From The Workshop", {0});
    const fs::path user = fs::path(folders.data) / (std::string("user_") + drassel::steam::kUserId);
    const fs::path installed = user / "workshop" / "4242";
    fs::create_directories(installed);
    fs::copy_file(drassel::SaveArea() + "carts/-1_KWS/cart.de", installed / "cart.de");
    fs::remove_all(drassel::SaveArea() + "carts/-1_KWS");
    std::ofstream(user / "subscriptions.txt") << "item_4242=1:1\n";
    const std::string bytes = [&] {
        std::ifstream in(installed / "cart.de", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    EnterMainMenu();
    ASSERT_EQ(Num(var::packageTotal), 2) << drassel::Log();
    EXPECT_EQ(RowText(0, 0), "FROM THE WORKSHOP");
    EXPECT_EQ(Row(0, 19), 1);
    EXPECT_EQ(Row(0, 20), 4242);
    OpenCarousel();
    Set(var::selectionActive, 0);

    // Copy while browsing would edit a local cartridge: nothing for this one.
    Key(SDL_SCANCODE_R);
    EXPECT_EQ(Num(var::rotate), 0);
    EXPECT_EQ(Global(var::cartEdit), 0);
    // Selected, copy does nothing either.
    Key(SDL_SCANCODE_E);
    ASSERT_EQ(Num(var::selectionActive), 1);
    Key(SDL_SCANCODE_R);
    EXPECT_EQ(Num(var::updating), 0);
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + "carts") && !fs::is_empty(drassel::SaveArea() + "carts"));

    // Delete unsubscribes after the prompt; the list no longer holds it. The
    // main menu's list of subscriptions, as its Workshop set-up starts it.
    {
        drassel::InGame g(MainMenu());
        if (kit::self[var::wsList].get().is_undefined()) kit::self[var::wsList] = -1;
    }
    Key(SDL_SCANCODE_F);
    ASSERT_EQ(Num(var::promptActive), 1);
    Key(SDL_SCANCODE_E);
    EXPECT_EQ(Num(var::updating), 1);
    ASSERT_TRUE(drassel::FramesUntil(130, [] { return Num(var::updating) == 0; })) << drassel::LastError();
    EXPECT_EQ(Num(var::packageTotal), 1);
    std::ifstream in(installed / "cart.de", std::ios::binary);
    if (in) { EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes); }
    EXPECT_EQ(drassel::LastError(), bootError);
}

}  // namespace test_cart_carousel_steam
