// The info bar's download line beside the Steam stand-in: a subscribed item
// whose download is over ends the display and has the carousel rebuild its
// list; one still downloading shows its share, 0 % for a total of 0 bytes.
#include <filesystem>
#include <fstream>
#include <string>

#include "infobar_fixture.h"
#include "steam_fixture.h"

namespace test_infobar_download {

namespace {

namespace fs = std::filesystem;
using namespace drassel::infobar;
using drassel::InGame;

// The user subscribed to item id, installed with a file of the given size.
void Subscribe(const drassel::steam::Folders& folders, uint64_t id, size_t bytes) {
    const fs::path user = fs::path(folders.data) / (std::string("user_") + drassel::steam::kUserId);
    const fs::path installed = user / "workshop" / std::to_string(id);
    fs::create_directories(installed);
    if (bytes > 0) std::ofstream(installed / "cart.de", std::ios::binary) << std::string(bytes, 'x');
    std::ofstream(user / "subscriptions.txt", std::ios::app) << "item_" << id << "=1700000000:1700000000\n";
}

// A subscription seen afresh by an idle bar.
void StartDownload(uint64_t id, double timer) {
    Set(Bar(), var::downloadActive, 0);
    InGame g(Bar());
    kit::global[var::dFile] = static_cast<double>(id);
    kit::global[var::dTimer] = timer;
}

double Global(kit::OwnVar v) {
    InGame g(Bar());
    return kit::global[v].get().real();
}

}  // namespace

TEST(InfoBarDownload, TheDownloadLineFollowsTheItemUntilItIsOver) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    ASSERT_TRUE(EnterMainMenu());
    ASSERT_TRUE(Steam_IsInitialised()) << drassel::Log();
    Subscribe(folders, 7001, 300);
    Subscribe(folders, 7002, 0);
    const std::string hint = "[WASD] MOVE   [E] SELECT";
    Set(Bar(), var::currentText, hint);
    Set(Bar(), var::txtAlpha, 1);
    Set(Carousel(), var::updating, 0);

    // Still downloading: the share of the bytes, 0 % for a total of 0; past
    // pi the download line stands in the hint's place.
    ReportStillDownloading(true);
    struct Case {
        uint64_t item;
        const char* line;
    };
    for (const Case& c : {Case{7001, "DOWNLOADING... 100%"}, Case{7002, "DOWNLOADING... 0%"}}) {
        SCOPED_TRACE(c.line);
        StartDownload(c.item, 130);
        EXPECT_EQ(BarDrawn(), Expected("", hint));
        Set(Bar(), var::dAlpha, 4.7);
        EXPECT_EQ(BarDrawn(), Expected("", c.line));
        EXPECT_EQ(Num(Bar(), var::downloadActive), 1);
        EXPECT_EQ(Global(var::dFile), c.item);
        EXPECT_EQ(Global(var::dTimer), 130);
    }
    // With dTimer run out the progress is no longer read: 0 %, and no end.
    StartDownload(7001, 0);
    BarDrawn();
    Set(Bar(), var::dAlpha, 4.7);
    EXPECT_EQ(BarDrawn(), Expected("", "DOWNLOADING... 0%"));
    EXPECT_EQ(Global(var::dTimer), -2);
    EXPECT_EQ(Num(Bar(), var::downloadActive), 1);

    // Over (installed, not downloading): the display ends in that frame, the
    // download line never shows, and the carousel rebuilds in 60 steps.
    ReportStillDownloading(false);
    StartDownload(7001, 130);
    EXPECT_EQ(BarDrawn(), Expected("", hint));
    EXPECT_EQ(Num(Bar(), var::downloadActive), 0);
    EXPECT_EQ(Global(var::dFile), 0);
    EXPECT_EQ(Num(Carousel(), var::updating), 1);
    EXPECT_EQ(kit::Inst(Carousel())[var::alarm][1].get().real(), 60);

    // Back to idle: the hint line shows again with its own fade.
    EXPECT_EQ(BarDrawn(), Expected("", hint));
    EXPECT_EQ(Num(Bar(), var::dAlpha), 1);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_infobar_download
