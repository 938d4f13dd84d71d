// The Workshop page of the main menu: when its query goes out, the entries it
// makes from the answer, and subscribing to an entry by clicking it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "infobar_fixture.h"
#include "runtime/net/steam.h"
#include "workshop_page.h"

namespace test_workshop_page {

namespace {

using drassel::workshop::Entries;
using drassel::workshop::Get;
using drassel::workshop::Num;
namespace var = kit::var;
namespace ws = drassel::workshop;

// The query sent: alarm 1 made the subscriptions list.
bool QuerySent(CInstance* mainMenu) { return Num(mainMenu, var::wsList) != -1; }

// A built-in the game itself does not call, with the given instance as self.
kit::Value CallBuiltin(CInstance* self, const char* name, std::vector<kit::Value> args) {
    int index = -1;
    if (!Function_Find(name, &index)) return kit::Value();
    std::vector<RValue*> argv;
    for (auto& a : args) argv.push_back(a.ptr());
    RValue result;
    RValue_SetUndefined(&result);
    CallBuiltinByIndex(self, self, &result, static_cast<int>(argv.size()), index, argv.data());
    return kit::Value::Adopt(&result);
}

}  // namespace

// Without Steam, 3 s into the room the flag comes up: the tries at steps 5
// and 125 find it down, the one at step 245 sends. A later visit whose flag is
// up from the start sends at step 5.
TEST(WorkshopPage, TheQueryGoesOutAtTheFirstTryThatFindsSteamReady) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    CInstance* menu = ws::EnterMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Num(menu, var::query_ugc), -1);
    CInstance* label = ws::Label(menu);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Get(label, var::text).text(), "LOADING STEAM WORKSHOP");
    EXPECT_EQ(Num(label, var::font), fnt::fnt_menuLarge);
    EXPECT_EQ(Num(label, var::page), 1);

    drassel::Frames(180);
    ws::SteamReady();
    drassel::Frames(244 - 180);
    EXPECT_FALSE(QuerySent(menu));
    drassel::Frames(1);
    EXPECT_TRUE(QuerySent(menu));
    // No Steam: the query is refused and nothing answers it.
    EXPECT_EQ(Num(menu, var::query_ugc), -1);
    drassel::Frames(20);
    EXPECT_EQ(Get(label, var::text).text(), "LOADING STEAM WORKSHOP");
    EXPECT_EQ(Num(label, var::y), 150);
    EXPECT_TRUE(Entries().empty());

    menu = ws::EnterMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(QuerySent(menu));
    ws::SteamReady();
    drassel::Frames(4);
    EXPECT_FALSE(QuerySent(menu));
    drassel::Frames(1);
    EXPECT_TRUE(QuerySent(menu));
    EXPECT_EQ(drassel::LastError(), "");
}

// Seven usable items (and one artwork, which is no usable item) ranked by
// votes: two columns of entries, the new badge by calendar day, the user's
// subscription marked, and each entry's numbered tile where a downloaded
// preview picture would stand (the page requests none).
TEST(WorkshopPage, SevenResultsFillTwoColumnsRankedByVotes) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    const ws::Item items[] = {
        {1001, "Cliffs", 40, 0},  {1002, "Caves", 70, 3},  {1003, "Towers", 10, 4}, {1004, "Docks", 55, 1},
        {1005, "Ruins", 20, 30},  {1006, "Forge", 65, 2},  {1007, "Glade", 30, 5},
        {1008, "Sketch", 99, 0, 3},
    };
    for (const auto& item : items) ws::Publish(folders, item);
    ws::Subscribe(folders, {1004});
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    CInstance* menu = ws::EnterMainMenu();
    ASSERT_NE(menu, nullptr);
    ws::SteamReady();
    drassel::ClearLog();
    ASSERT_TRUE(drassel::FramesUntil(60, ws::Answered)) << drassel::Log();

    struct Expected {
        double x, y, wid;
        const char* title;
        const char* votes;
        double isNew, isSubscribed;
    };
    const Expected expected[] = {
        {5, 55, 1002, "Caves", "70", 1, 0},    {5, 105, 1006, "Forge", "65", 1, 0},
        {5, 155, 1004, "Docks", "55", 1, 1},   {5, 205, 1001, "Cliffs", "40", 1, 0},
        {5, 255, 1007, "Glade", "30", 0, 0},   {215, 55, 1005, "Ruins", "20", 0, 0},
        {215, 105, 1003, "Towers", "10", 0, 0},
    };
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        const Expected& e = expected[i];
        CInstance* entry = entries[i];
        EXPECT_EQ(Num(entry, var::sID), 501 + static_cast<double>(i));
        EXPECT_EQ(Num(entry, var::x), e.x) << i;
        EXPECT_EQ(Num(entry, var::y), e.y) << i;
        EXPECT_EQ(Num(entry, var::width), 170);
        EXPECT_EQ(Num(entry, var::height), 48);
        EXPECT_EQ(Num(entry, var::page), 1);
        EXPECT_EQ(Num(entry, var::wid), e.wid) << i;
        EXPECT_EQ(Get(entry, var::text).text(), e.title);
        EXPECT_EQ(Get(entry, var::votes).text(), e.votes);
        EXPECT_EQ(Num(entry, var::new_), e.isNew) << e.title;
        EXPECT_EQ(Num(entry, var::isSubscribed), e.isSubscribed) << e.title;
    }
    EXPECT_NE(drassel::Log().find("CART COUNT: 7"), std::string::npos) << drassel::Log();
    EXPECT_NE(drassel::Log().find("ISSUB 1004"), std::string::npos);
    CInstance* label = ws::Label(menu);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Get(label, var::text).text(), "TOP 10 CARTRIDGES TODAY");
    EXPECT_EQ(Num(label, var::y), 28);
    EXPECT_TRUE(std::filesystem::is_directory(drassel::SaveArea() + "UGC"));

    // Nothing asks for the previews: every result's slot is -1, the unused
    // slots keep 0, and no preview sprite exists.
    kit::Inst m(menu);
    for (int j = 0; j <= 10; ++j) {
        EXPECT_EQ(m[var::piList][j].get().real(), j < 7 ? -1 : 0) << j;
        EXPECT_EQ(m[var::piListImage][j].get().real(), -1) << j;
    }
    // The owners' names arrive through the entries' own Steam event.
    EXPECT_TRUE(drassel::FramesUntil(30, [&] { return Get(Entries()[0], var::creator).text() == "Tester"; }));
    EXPECT_EQ(drassel::LastError(), "");
}

// An entry fits its title and its owner's name to its width: each is cut to
// the longest start that fits, names of 200 KB and 1 MiB as well.
TEST(WorkshopPage, LongNamesAreCutToTheLongestStartThatFits) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    const std::string title = "The Longest Cartridge Title Ever Made By Anyone Anywhere At All";
    ws::Publish(folders, {1001, title, 40, 0});
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    CInstance* menu = ws::EnterMainMenu();
    ASSERT_NE(menu, nullptr);
    ws::SteamReady();
    ASSERT_TRUE(drassel::FramesUntil(60, ws::Answered)) << drassel::Log();
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return Get(Entries()[0], var::creator).text() == "Tester"; }));
    // "DOWNLOAD CARTRIDGES" highlighted: the page's entries are drawn.
    drassel::KeyTap(SDL_SCANCODE_S);
    drassel::Frames(5);
    CInstance* entry = Entries()[0];
    EXPECT_EQ(Get(entry, var::creator).text(), "Tester");
    EXPECT_EQ(Num(entry, var::elp2), 0) << "a short name is left whole";

    const kit::Value shortTitle = Get(entry, var::text);
    const std::string name = std::string(200u << 10, 'W');
    const std::string longTitle = std::string(1u << 20, 'M');
    kit::Inst{entry}[var::creator] = kit::Value(name.c_str());
    kit::Inst{entry}[var::text] = kit::Value(longTitle.c_str());
    drassel::Frames(2);
    auto width = [&](double font, const std::string& text) {
        ws::InGame g(entry);
        bi::draw_set_font(font);
        return bi::string_width(kit::Value(text.c_str())).real();
    };
    struct Fit {
        const char* what;
        std::string full, lead;
        kit::Value cut;
        double font, limit, ellipsis;
    };
    const Fit fits[] = {
        {"title", title, "", shortTitle, fnt::fnt_menuLarge, 102, Num(entry, var::elp1)},
        {"owner of 200 KB", name, "By ", Get(entry, var::creator), fnt::fnt_menuSmall, 104, Num(entry, var::elp2)},
        {"title of 1 MiB", longTitle, "", Get(entry, var::text), fnt::fnt_menuLarge, 102, Num(entry, var::elp1)},
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.what);
        const std::string cut = f.cut.text();
        ASSERT_LT(cut.size(), f.full.size());
        EXPECT_EQ(f.full.compare(0, cut.size(), cut), 0) << cut;
        EXPECT_LE(width(f.font, f.lead + cut), f.limit);
        EXPECT_GT(width(f.font, f.lead + f.full.substr(0, cut.size() + 1)), f.limit);
        EXPECT_EQ(f.ellipsis, 1);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// Only ten of eleven results are shown; the tenth at the foot of the second
// column.
TEST(WorkshopPage, MoreThanTenResultsShowTheFirstTen) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    for (unsigned i = 0; i < 11; ++i)
        ws::Publish(folders, {2000 + i, "Cart " + std::to_string(i), 100 - i, 10});
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    ws::EnterMainMenu();
    ws::SteamReady();
    drassel::ClearLog();
    ASSERT_TRUE(drassel::FramesUntil(60, ws::Answered)) << drassel::Log();
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(Num(entries[9], var::sID), 510);
    EXPECT_EQ(Num(entries[9], var::x), 215);
    EXPECT_EQ(Num(entries[9], var::y), 255);
    EXPECT_EQ(Num(entries[9], var::wid), 2009);
    EXPECT_NE(drassel::Log().find("CART COUNT: 10"), std::string::npos);
    EXPECT_EQ(drassel::LastError(), "");
}

// An empty Workshop: no entry, the page keeps its loading caption.
TEST(WorkshopPage, AnEmptyAnswerKeepsTheLoadingCaption) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    CInstance* menu = ws::EnterMainMenu();
    ws::SteamReady();
    drassel::ClearLog();
    ASSERT_TRUE(drassel::FramesUntil(60, ws::Answered)) << drassel::Log();
    EXPECT_NE(drassel::Log().find("CART COUNT: 0"), std::string::npos);
    EXPECT_TRUE(Entries().empty());
    CInstance* label = ws::Label(menu);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Get(label, var::text).text(), "LOADING STEAM WORKSHOP");
    EXPECT_EQ(Num(label, var::y), 150);
    EXPECT_EQ(drassel::LastError(), "");
}

// A click on an entry subscribes to its item, which the stand-in installs,
// and starts the download display. Once Steam has gone, a click marks
// nothing.
TEST(WorkshopPage, ClickingAnEntrySubscribesOnlyWhenSteamTakesTheCall) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    ws::Publish(folders, {3001, "Harbour", 20, 10});
    ws::Publish(folders, {3002, "Summit", 10, 10});
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    ws::EnterMainMenu();
    ws::SteamReady();
    ASSERT_TRUE(drassel::FramesUntil(60, ws::Answered)) << drassel::Log();
    ASSERT_EQ(Entries().size(), 2u);
    const int first = Entries()[0]->id, second = Entries()[1]->id;

    // "DOWNLOAD CARTRIDGES" highlighted: page 1 takes the pointer.
    drassel::KeyTap(SDL_SCANCODE_S);
    drassel::Frames(5);
    {
        ws::InGame g(drassel::FindInstance(obj::obj_setup));
        kit::global[var::dFile] = -1;
        kit::global[var::dTimer] = 0;
    }
    auto click = [](int id) {
        CInstance* entry = nullptr;
        for (CInstance* e : Entries())
            if (e->id == id) entry = e;
        ASSERT_NE(entry, nullptr);
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        const double rx = 211 + Num(entry, var::x) + 20, ry = 10 + Num(entry, var::y) + 20;
        drassel::MouseMove(static_cast<int>(rx * w / 640.0), static_cast<int>(ry * h / 360.0));
        drassel::Frames(1);
        drassel::MouseDown(SDL_BUTTON_LEFT);
        drassel::Frames(1);
        drassel::MouseUp(SDL_BUTTON_LEFT);
        drassel::Frames(1);
    };
    auto entry = [](int id) {
        for (CInstance* e : Entries())
            if (e->id == id) return e;
        return static_cast<CInstance*>(nullptr);
    };
    // The stand-in installs at once; Steam reports a download under way for a
    // while, which the info bar shows until it is over.
    drassel::infobar::ReportStillDownloading(true);
    click(first);
    ASSERT_NE(entry(first), nullptr);
    EXPECT_EQ(Num(entry(first), var::isSubscribed), 1);
    EXPECT_EQ(kit::global[var::dFile].get().real(), 3001);
    EXPECT_EQ(kit::global[var::dTimer].get().real(), 130);
    drassel::Frames(5);
    std::ifstream subs(ws::UserFile(folders, "subscriptions.txt"));
    const std::string subscribed((std::istreambuf_iterator<char>(subs)), std::istreambuf_iterator<char>());
    EXPECT_NE(subscribed.find("item_3001="), std::string::npos) << subscribed;
    EXPECT_EQ(subscribed.find("item_3002="), std::string::npos) << subscribed;
    EXPECT_TRUE(std::filesystem::exists(ws::UserFile(folders, "workshop/3001/cart.de")));

    // Steam shut down under the game: the call is refused, the entry stays
    // unmarked and the display keeps the first item.
    Steam_Shutdown();
    click(second);
    ASSERT_NE(entry(second), nullptr);
    EXPECT_EQ(Num(entry(second), var::isSubscribed), 0);
    EXPECT_EQ(kit::global[var::dFile].get().real(), 3001);
    EXPECT_FALSE(std::filesystem::exists(ws::UserFile(folders, "workshop/3002")));
    drassel::infobar::ReportStillDownloading(false);
    EXPECT_EQ(drassel::LastError(), "");
}

// Nothing in the game asks for the previews. A download whose request id a
// slot holds turns into that slot's sprite; a failed one deletes the slot's
// sprite and leaves -1; the sprites go with the room.
TEST(WorkshopPage, APreviewDownloadForASlotBecomesItsSprite) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    ws::Publish(folders, {4001, "Quarry", 5, 10, 0, true});
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    CInstance* menu = ws::EnterMainMenu();
    ws::SteamReady();
    ASSERT_TRUE(drassel::FramesUntil(60, ws::Answered)) << drassel::Log();
    kit::Inst m(menu);
    auto download = [&](double handle, const char* file) {
        ws::InGame g(menu);
        m[var::piList][0] = CallBuiltin(menu, "steam_ugc_download", {handle, file});
    };
    auto image = [&] { return m[var::piListImage][0].get().real(); };
    auto exists = [&](double sprite) {
        ws::InGame g(menu);
        return truthy(bi::sprite_exists(sprite));
    };

    drassel::ClearLog();
    download(4001 * 4 + 2, "UGC/4001.png");
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return image() != -1; })) << drassel::Log();
    const double first = image();
    EXPECT_TRUE(exists(first));
    // The whole answer goes to the debug output as JSON.
    EXPECT_NE(drassel::Log().find("\"dest_filename\": \"UGC\\/4001.png\""), std::string::npos) << drassel::Log();
    EXPECT_EQ(m[var::piListImage][1].get().real(), -1);

    // No item behind the handle: the download fails.
    download(4999 * 4 + 2, "UGC/none.png");
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return image() == -1; })) << drassel::Log();
    EXPECT_FALSE(exists(first));

    download(4001 * 4 + 2, "UGC/again.png");
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return image() != -1; })) << drassel::Log();
    const double second = image();
    menu = ws::EnterMainMenu();
    EXPECT_FALSE(exists(second));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_workshop_page
