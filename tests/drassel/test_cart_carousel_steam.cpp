// The carousel beside the Steam stand-in, which has no overlay: Steam comes up
// with the user's name logged, the Workshop features wait for the statistics
// poll of alarm 0, and a subscribed cartridge is listed from where it is installed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "carousel_fixture.h"
#include "steam_fixture.h"
#include "tools/carts/cart_content.h"

namespace test_cart_carousel_steam {

namespace {

using namespace drassel::carousel;
namespace fs = std::filesystem;

constexpr int64_t kItem = 4242;

// A Workshop item of the stand-in holding a shipped cartridge's folder.
void PublishShipped(const drassel::steam::Folders& folders, const char* cart, uint32_t version) {
    const fs::path dir = fs::path(folders.data) / "workshop" / "items" / std::to_string(kItem);
    fs::remove_all(dir / "content");
    fs::create_directories(dir);
    fs::copy(fs::path(DRASSEL_SHIPPED_CARTS_DIR) / cart, dir / "content", fs::copy_options::recursive);
    std::ofstream(dir / "item.txt") << "id=" << kItem << "\nowner=" << drassel::steam::kUserId
                                    << "\nconsumer_app=1\ncreator_app=1\nfile_type=0\ntitle=Shared"
                                    << "\ndescription=d\nvisibility=0\ntags=Adventure"
                                    << "\ntime_created=1600000000\ntime_updated=" << version << "\n";
}

fs::path UserFolder(const drassel::steam::Folders& folders) {
    return fs::path(folders.data) / (std::string("user_") + drassel::steam::kUserId);
}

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

// A subscription not installed yet, which the stand-in installs over the
// first frames of the start: the carousel, whose list was built before, lists
// it in that run.
TEST(CartCarouselSteam, AWorkshopCartridgeInstalledAtTheStartIsListedInThatRun) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    PublishShipped(folders, cartcontent::kAdventureID, 1600000001);
    fs::create_directories(UserFolder(folders));
    std::ofstream(UserFolder(folders) / "subscriptions.txt") << "item_" << kItem << "=1600000000:0\n";
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    const std::string bootError = drassel::LastError();
    ASSERT_TRUE(drassel::FramesUntil(300, [] {
        return drassel::RoomIndex() == rm::rm_mainMenu && Carousel() != nullptr && Num(var::packageTotal) == 2;
    })) << drassel::Log();
    EXPECT_EQ(Row(0, 19), 1) << "a Workshop row";
    EXPECT_EQ(Row(0, 20), kItem);
    EXPECT_EQ(RowText(0, 21), (UserFolder(folders) / "workshop" / std::to_string(kItem)).string() + "/");
    EXPECT_EQ(Row(1, 19), 3) << "\"Create New Cart\" last";
    EXPECT_EQ(Global(var::createNew), 1);
    EXPECT_EQ(drassel::LastError(), bootError);
}

// An item installed while the carousel is open takes the slot of "Create New
// Cart", which moves one on; the other boxes keep their slots and the player's
// choice stays on its entry. An item installed again is listed again in its row.
TEST(CartCarouselSteam, AnItemInstalledWhileTheCarouselIsOpenKeepsThePlayersChoice) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    PublishShipped(folders, cartcontent::kAdventureID, 1600000001);
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    drassel::Frames(5);
    const std::string bootError = drassel::LastError();
    SaveCart("-1_KA", "First", {0});
    SaveCart("-1_KB", "Second", {0});
    EnterMainMenu();
    OpenCarousel();
    struct Case {
        int selected;  // the slot chosen before the install
        int selectedAfter;
    };
    for (const Case c : {Case{1, 1}, Case{2, 3}}) {
        SCOPED_TRACE(c.selected);
        {
            drassel::InGame g(Carousel());
            bi::steam_ugc_unsubscribe_item(kItem);
        }
        Refresh();
        ASSERT_EQ(Num(var::packageTotal), 3);
        Set(var::packageSelected, c.selected);
        Set(var::selectionActive, 1);
        drassel::Frames(30);
        const double yOffset = Num(var::yOffset);
        {
            drassel::InGame g(Carousel());
            bi::steam_ugc_subscribe_item(kItem);
        }
        ASSERT_TRUE(drassel::FramesUntil(10, [] { return Num(var::packageTotal) == 4; })) << drassel::Log();
        EXPECT_EQ(Num(var::updating), 0) << "no rebuild";
        EXPECT_EQ(Num(var::packageSelected), c.selectedAfter);
        EXPECT_EQ(Num(var::selectionActive), 1);
        EXPECT_EQ(Num(var::actTotal), 4);
        EXPECT_EQ(Num(var::listTotal), 5);
        EXPECT_EQ(RowText(0, 21), "carts/-1_KA/");
        EXPECT_EQ(RowText(1, 21), "carts/-1_KB/");
        EXPECT_EQ(Row(2, 19), 1);
        EXPECT_EQ(Row(2, 20), kItem);
        EXPECT_EQ(Row(3, 19), 3);
        EXPECT_EQ(Global(var::createNew), 3);
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(ListAt(slot), slot);
        EXPECT_EQ(ListAt(4), -2);
        drassel::Frames(30);
        EXPECT_EQ(Num(var::yOffset), yOffset) << "the view stays where it was";
    }

    // Installed again with another cartridge: the same row and slot, the new name.
    const std::string name = RowText(2, 0);
    const fs::path installed = UserFolder(folders) / "workshop" / std::to_string(kItem);
    fs::copy_file(fs::path(DRASSEL_SHIPPED_CARTS_DIR) / cartcontent::kBattleID / "cart.de", installed / "cart.de",
                  fs::copy_options::overwrite_existing);
    {
        drassel::InGame g(Carousel());
        game::CartridgeItemInstalled(kit::Value(static_cast<double>(kItem)));
    }
    drassel::Frames(1);
    EXPECT_EQ(Num(var::packageTotal), 4);
    EXPECT_EQ(Row(2, 20), kItem);
    EXPECT_NE(RowText(2, 0), name);
    EXPECT_EQ(Num(var::packageSelected), 3);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(ListAt(slot), slot);
    EXPECT_EQ(drassel::LastError(), bootError);
}

}  // namespace test_cart_carousel_steam
