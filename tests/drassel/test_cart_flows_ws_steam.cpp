// From the boot beside the Steam stand-in: a battle cartridge made in the
// assembler and uploaded to the Workshop, found on the main menu's
// "DOWNLOAD CARTRIDGES" page, subscribed with a click and downloaded with its
// progress in the info bar, listed in the carousel as a Workshop row, started
// into the stage select and played on its installed stage; its installed
// files stay as they came.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cart_flow.h"
#include "infobar_fixture.h"
#include "steam_fixture.h"
#include "workshop_page.h"

namespace test_cart_flows_ws_steam {

namespace {

namespace fs = std::filesystem;
namespace var = kit::var;
using drassel::assembler::Bytes;
using drassel::assembler::Var;

// Every file below a folder by its relative name, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code error;
    for (const auto& e : fs::recursive_directory_iterator(folder, error))
        if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = Bytes(e.path().string());
    return out;
}

bool SteamUsable() { return drassel::carousel::Global(var::steamAPI) == 1; }

// The positions of the info bar's box (x 211 to 630, y 325 to 352) whose
// pixel is white, in the order Drawn lists them.
std::vector<size_t> WhiteInBar(const std::vector<int64_t>& pixels) {
    std::vector<size_t> out;
    for (size_t i = 0; i < pixels.size(); ++i)
        if ((pixels[i] & 0xFFFFFF) == 0xFFFFFF) out.push_back(i);
    return out;
}
std::vector<size_t> WhiteInBar(const drassel::Frame& f) {
    std::vector<size_t> out;
    size_t i = 0;
    for (int y = 325; y <= 352; ++y)
        for (int x = 211; x <= 630; ++x, ++i) {
            const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) out.push_back(i);
        }
    return out;
}

}  // namespace

TEST(CartFlowsWsSteam, AnUploadedCartridgeIsSubscribedDownloadedListedAndPlayed) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    drassel::BootOptions options = drassel::steam::Options(folders);
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    Dialog_SetHeadless(true);
    ASSERT_TRUE(drassel::flow::ReachMainMenu());
    // The program folder beside the stand-in has no joystick library: the boot's one report.
    const std::string bootError = drassel::LastError();
    ASSERT_TRUE(drassel::FramesUntil(300, SteamUsable));

    // The cartridge, made and uploaded from the assembler.
    char pictures[] = "/tmp/drassel_flow_pictures_XXXXXX";
    ASSERT_NE(::mkdtemp(pictures), nullptr);
    const std::string pictureFile = std::string(pictures) + "/moon.png";
    ASSERT_TRUE(drassel::WritePng(drassel::flow::Picture(100, 50, 0, 200, 0), pictureFile));
    ASSERT_NO_FATAL_FAILURE(drassel::flow::MakeBattleCartridge(pictureFile));
    ASSERT_TRUE(drassel::flow::ClickAssembler("Upload to Steam Workshop"));
    ASSERT_TRUE(drassel::FramesUntil(60, [] {
        return drassel::Log().find("UGC Success, Beginning Upload") != std::string::npos;
    })) << drassel::Log();
    const std::string wsID = Var(var::workshopID).text();
    ASSERT_NE(wsID, "");
    const fs::path item = fs::path(folders.data) / "workshop" / "items" / wsID;
    const std::map<std::string, std::string> uploaded = Files(item / "content");
    const std::string local = drassel::SaveArea() + "carts/" + Var(var::cartID).text() + "/";
    EXPECT_EQ(uploaded, Files(local)) << "the item holds the cartridge's folder as saved";
    for (const char* f : {"cart.de", "cart.png", "levels/Level0.dlv", "levels/Level1.dlv", "images/stage0.png",
                          "images/stage1.png"})
        EXPECT_EQ(uploaded.count(f), 1u) << f;
    ASSERT_TRUE(drassel::FramesUntil(320, [] {
        const auto items = drassel::assembler::Items();
        const auto* back = drassel::assembler::Find(items, "Return to Main Menu");
        return back != nullptr && back->page == -1;
    })) << "the page is back after the upload's wait";
    ASSERT_TRUE(drassel::flow::ClickAssembler("Return to Main Menu"));
    ASSERT_TRUE(drassel::FramesUntil(200, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    ASSERT_TRUE(drassel::flow::ReachMainMenu());

    // "DOWNLOAD CARTRIDGES": the query goes out once Steam is usable again.
    drassel::ClearLog();
    drassel::KeyTap(SDL_SCANCODE_S);
    ASSERT_TRUE(drassel::FramesUntil(400, drassel::workshop::Answered)) << drassel::Log();
    EXPECT_NE(drassel::Log().find("CART COUNT: 1"), std::string::npos);
    const auto entries = drassel::workshop::Entries();
    ASSERT_EQ(entries.size(), 1u);
    CInstance* entry = entries[0];
    const int entryId = entry->id;
    EXPECT_EQ(drassel::workshop::Get(entry, var::text).text(), "Moon Base");
    const kit::Value wid = drassel::workshop::Get(entry, var::wid);
    EXPECT_EQ(wid.is_string() ? wid.text() : std::to_string(static_cast<long long>(wid.real())), wsID);
    EXPECT_EQ(drassel::workshop::Num(entry, var::isSubscribed), 0);

    // Subscribed by a click; Steam reports the download under way for a while.
    drassel::infobar::ReportStillDownloading(true);
    ASSERT_TRUE(drassel::flow::ClickMenuEntry(entry));
    drassel::Frames(1);
    entry = drassel::access::Of(entryId);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(drassel::workshop::Num(entry, var::isSubscribed), 1);
    const fs::path installed =
        fs::path(folders.data) / (std::string("user_") + drassel::steam::kUserId) / "workshop" / wsID;
    const std::map<std::string, std::string> files = Files(installed);
    EXPECT_EQ(files, uploaded) << "installed as uploaded";
    using drassel::infobar::Bar;
    EXPECT_EQ(drassel::access::Num(Bar(), var::downloadActive), 1);
    // The download line fades in where the hints were, fully opaque past 3.5;
    // its text is read off the frame, so these frames (and only these) are drawn with pixels.
    drassel::DrawPixels();
    ASSERT_TRUE(drassel::FramesUntil(200, [] { return drassel::access::Num(Bar(), var::dAlpha) > 3.6; }));
    const auto expected = WhiteInBar(drassel::infobar::Expected("", "DOWNLOADING... 100%"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(WhiteInBar(drassel::ReadFrame()), expected) << "the bar shows \"DOWNLOADING... 100%\" alone";
    drassel::DrawPixels(false);

    // Done: the display ends and the carousel rebuilds its list with the Workshop row first.
    drassel::infobar::ReportStillDownloading(false);
    drassel::Frames(1);
    EXPECT_EQ(drassel::access::Num(Bar(), var::downloadActive), 0);
    using namespace drassel::carousel;
    EXPECT_EQ(Num(var::updating), 1);
    ASSERT_TRUE(drassel::FramesUntil(70, [] { return Num(var::updating) == 0; }));
    ASSERT_EQ(Num(var::packageTotal), 3);
    EXPECT_EQ(ListAt(0), 0);
    EXPECT_EQ(RowText(0, 0), "MOON BASE");
    EXPECT_EQ(Row(0, 19), 1) << "a Workshop row";
    EXPECT_EQ(std::to_string(static_cast<long long>(Row(0, 20))), wsID);
    EXPECT_EQ(RowText(0, 21), installed.string() + "/");

    // Back to "CARTRIDGE SELECT"; the Workshop row is selected and started.
    drassel::KeyTap(SDL_SCANCODE_W);
    ASSERT_TRUE(drassel::flow::OpenCarousel());
    ASSERT_EQ(Num(var::packageSelected), 0);
    drassel::KeyTap(SDL_SCANCODE_E);
    ASSERT_EQ(Num(var::selectionActive), 1);
    drassel::KeyTap(SDL_SCANCODE_E);
    EXPECT_EQ(Num(var::rotate), 1);
    EXPECT_EQ(Global(var::cartEdit), 0);
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_loading; }));
    ASSERT_TRUE(drassel::FramesUntil(130, [] { return drassel::RoomIndex() == rm::rm_stageSelectTest; }));
    drassel::Frames(2);
    CInstance* select = drassel::FindInstance(obj::obj_lpgeStageSelect);
    ASSERT_NE(select, nullptr);
    kit::Inst s(select);
    EXPECT_EQ(s[var::stageCount].get().real(), 2);
    EXPECT_EQ(s[var::stage][0].get().text(), "Level0.dlv");
    EXPECT_EQ(s[var::stage][1].get().text(), "Level1.dlv");
    EXPECT_EQ(s[var::stage][2].get().text(), "");
    for (int n : {0, 1})
        EXPECT_NE(s[var::stagePreviews][n].get().real(), spr::spr_stagePreviews) << "stage " << n << "'s own picture";
    EXPECT_EQ(s[var::stagePreviews][2].get().real(), spr::spr_stagePreviews);

    // Player 0 joins, picks stage 1 and begins: the match runs on the installed level.
    const auto hold = [](SDL_Scancode key, int steps) {
        drassel::KeyDown(key);
        drassel::Frames(steps);
        drassel::KeyUp(key);
        drassel::Frames(1);
    };
    drassel::KeyTap(SDL_SCANCODE_J);
    EXPECT_EQ(s[var::playerReady][0].get().real(), 1);
    hold(SDL_SCANCODE_W, 40);
    drassel::KeyTap(SDL_SCANCODE_E);
    EXPECT_EQ(s[var::stageSelected].get().real(), 0);
    hold(SDL_SCANCODE_S, 45);
    drassel::KeyTap(SDL_SCANCODE_E);
    ASSERT_TRUE(drassel::FramesUntil(5, [] { return drassel::RoomIndex() == rm::rm_blank; })) << drassel::Log();
    EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(), installed.string() + "/levels\\Level0.dlv");
    ASSERT_TRUE(drassel::FramesUntil(300, [] {
        CInstance* f = drassel::FindInstance(obj::obj_hmnPlayer);
        return f != nullptr && drassel::access::Get(f, var::state) == drassel::access::Get(f, var::Idle);
    })) << drassel::Log();
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 1);
    EXPECT_GT(drassel::InstanceCount(obj::obj_block), 0) << "the stage's floor";

    EXPECT_EQ(Files(installed), files) << "nothing is written into the installed item";
    fs::remove_all(pictures);
    EXPECT_EQ(drassel::LastError(), bootError);
}

}  // namespace test_cart_flows_ws_steam
