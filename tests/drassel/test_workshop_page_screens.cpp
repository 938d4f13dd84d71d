// The Workshop page of the main menu on the offscreen device, compared with
// checked-in images: seven entries with their badges, votes and owners.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "workshop_page.h"

namespace test_workshop_page_screens {

namespace {

namespace ws = drassel::workshop;

// Channel tolerance and share of differing pixels: the particle stream behind
// the menu is drawn at alpha 0.05 or less and varies with the random draws.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.01;

void PublishItems(const drassel::steam::Folders& folders) {
    const ws::Item items[] = {
        {1001, "Sky Fortress", 1500, 0}, {1002, "Lava Run", 870, 3},       {1003, "Underground Labyrinth", 640, 4},
        {1004, "Dojo", 320, 1},          {1005, "Frozen Peaks", 99, 30}, {1006, "Arena", 12, 2},
        {1007, "Old Mill", 0, 8},
    };
    for (const auto& item : items) ws::Publish(folders, item);
    ws::Subscribe(folders, {1004});
}

// The page shown with its answer in and the owners' names arrived.
void ExpectPage(const std::string& image, int screenScale) {
    ws::EnterMainMenu(screenScale);
    ws::SteamReady();
    ASSERT_TRUE(drassel::FramesUntil(60, ws::Answered)) << drassel::Log();
    ASSERT_EQ(ws::Entries().size(), 7u);
    drassel::KeyTap(SDL_SCANCODE_S);  // "DOWNLOAD CARTRIDGES"
    ASSERT_TRUE(drassel::FramesUntil(60, [] {
        for (CInstance* e : ws::Entries())
            if (ws::Get(e, kit::var::creator).text() != drassel::steam::kPersona) return false;
        return true;
    }));
    drassel::FramesToRead(70);  // the title has faded out and the page in
    const drassel::Frame frame = drassel::ReadFrame();
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) drassel::WritePng(frame, std::string(dir) + "/" + image);
    EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
}

}  // namespace

TEST(WorkshopPageScreens, ThePageWithSevenEntriesMatchesItsImage) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    PublishItems(folders);
    drassel::BootOptions options = drassel::steam::Options(folders);
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ExpectPage("workshop_page.png", 1);
    EXPECT_EQ(drassel::ReadFrame().width, 640);
}

// Screen scale 3: a 1920 x 1080 window with the application surface drawn
// three times as large.
TEST(WorkshopPageScreens, At1920By1080ThePageMatchesItsImage) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    PublishItems(folders);
    drassel::BootOptions options;
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=3\r\n"});
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders, options))) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        return w == 1920 && h == 1080;
    }));
    ExpectPage("workshop_page_1080.png", 3);
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
}

}  // namespace test_workshop_page_screens
