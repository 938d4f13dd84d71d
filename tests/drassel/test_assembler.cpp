// The cartridge assembler: the kind question and the page it builds, a new
// battle cartridge named, pictured, given two stages and saved, then opened
// again; existing cartridges with their level names, a foreign author and a
// damaged file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assembler_fixture.h"
#include "cart_fixture.h"
#include "platform/dialogs.h"
#include "runtime/core/memory_manager.h"
#include "runtime/io/dialogs.h"

namespace test_assembler {

namespace {

namespace fs = std::filesystem;
namespace var = kit::var;
using drassel::assembler::Activate;
using drassel::assembler::Assembler;
using drassel::assembler::Find;
using drassel::assembler::Item;
using drassel::assembler::Items;
using drassel::assembler::Var;
using kit::Value;

// Event type and number, passed to Perform as a pair. The tests send it to make the assembler
// rebuild its page after they have changed the levels.
constexpr int kEventOther = 7;
constexpr int kUserEvent0 = 10;

// Page -1 is the page on show. An opened slot moves the items to page -2, and a save empties this
// list, so comparing its size with that of Items() tells whether anything is hidden.
std::vector<Item> OnPage(const std::vector<Item>& items) {
    std::vector<Item> out;
    for (const Item& i : items)
        if (i.page == -1) out.push_back(i);
    return out;
}

// An instance can still be found by its id after it has been marked, so both a failed lookup and a
// marked instance count as gone.
bool Alive(int id) {
    CInstance* i = drassel::access::Of(id);
    return i != nullptr && !i->marked;
}

// The level or stage buttons in order of their slot.
std::vector<Item> SlotButtons(const std::vector<Item>& items) {
    std::vector<Item> out;
    for (const Item& i : items)
        if (i.sID == 606) out.push_back(i);
    // Sorting by lev makes the index in the result equal to the slot, so callers can write
    // slots[2] for slot 2 without relying on the order in which Items() lists the instances.
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.lev < b.lev; });
    return out;
}

// Checks the whole page for a kind (0 adventure, 1 battle) against fixed positions. A failed
// ASSERT in here ends this helper only; the calling test carries on with its next line.
void ExpectKindPage(int kind, const std::string& emptyText, const std::string& countLabel, int players,
                    int buttons) {
    const std::vector<Item> items = Items();
    EXPECT_EQ(Var(var::sect).real(), 1);
    EXPECT_EQ(Var(var::cartType).real(), kind);
    EXPECT_EQ(Var(var::levelCount).real(), buttons);
    EXPECT_EQ(Var(var::playerCount).real(), players);
    const std::vector<Item> slots = SlotButtons(items);
    ASSERT_EQ(slots.size(), static_cast<size_t>(buttons));
    for (int i = 0; i < buttons; ++i) {
        // The last three values are sID, page and lev. Slots stand 25 apart from y = 50, so slot 9
        // of a battle cartridge lies at 50 + 25 * 9 = 275.
        const Item expected{0, 1, emptyText, 400, 50.0 + 25 * i, 200, 22, 606, -1, i};
        EXPECT_EQ(slots[i], expected);
    }
    const std::vector<std::pair<std::string, std::pair<double, double>>> labels = {
        {countLabel, {500, 35}},
        {std::string("Type: ") + (kind == 0 ? "Adventure" : "Battle"), {92, 170}},
        {"Players: " + std::to_string(players), {92, 190}},
    };
    // Labels are found by their text and then compared by type and position only; their size, sID
    // and page are left open.
    for (const auto& [text, at] : labels) {
        const Item* l = Find(items, text);
        ASSERT_NE(l, nullptr) << text;
        EXPECT_EQ(l->type, 0);
        EXPECT_EQ(l->x, at.first);
        EXPECT_EQ(l->y, at.second);
    }
    // These buttons are the same for both kinds. Their lev is -1 because they belong to no slot,
    // and sID tells them apart.
    const std::vector<Item> page = {
        {0, 1, "Set Cartridge Image", 150, 50, 200, 35, 601, -1, -1},
        {0, 1, "Set Cartridge Name", 150, 90, 200, 35, 607, -1, -1},
        {0, 1, "Set Cartridge Description", 150, 130, 200, 35, 608, -1, -1},
        {0, 1, "Upload to Steam Workshop", 150, 170, 200, 35, 610, -1, -1},
        {0, 1, "Save Cartridge", 150, 210, 200, 35, 604, -1, -1},
        {0, 1, "Return to Main Menu", 5, 320, 180, 35, 609, -1, -1},
    };
    for (const Item& b : page) {
        const Item* found = Find(items, b.text);
        ASSERT_NE(found, nullptr) << b.text;
        EXPECT_EQ(*found, b);
    }
}

// The bright pixels of the frame in a box (the wait text is white).
int BrightPixels(const drassel::Frame& f, int x0, int y0, int x1, int y1) {
    int n = 0;
    // The box is given in 640 x 360 units and scaled to the real frame. In a 1280 x 720 frame both
    // factors are 2, so x from 270 to 370 covers the pixels 540 to 739.
    const double sx = f.width / 640.0, sy = f.height / 360.0;
    for (int y = static_cast<int>(y0 * sy); y < static_cast<int>(y1 * sy); ++y)
        for (int x = static_cast<int>(x0 * sx); x < static_cast<int>(x1 * sx); ++x) {
            // Four bytes per pixel, row after row. The cast comes first so that the whole index is
            // computed in size_t.
            const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
            // All three channels must be bright, so a strongly coloured pixel such as pure red
            // does not count as text. Alpha is not looked at.
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++n;
        }
    return n;
}

}  // namespace

// A new cartridge asks for its kind only; "Battle" builds the stage page and
// "Save Cartridge" hides it behind the wait text for 120 steps.
TEST(Assembler, BattleBuildsTheStagePageAndASaveWaits120Steps) {
    // Pixels are asked for because this test reads a drawn frame back; the other tests here check
    // only state and boot without them.
    ASSERT_TRUE(drassel::Boot({.pixels = true})) << drassel::BootFailure();
    ASSERT_TRUE(drassel::assembler::EnterEditor());
    std::vector<Item> question = Items();
    // The three items have different y values (100, 140, 190), so sorting by y gives one fixed
    // order to compare with the list below.
    std::sort(question.begin(), question.end(), [](const Item& a, const Item& b) { return a.y < b.y; });
    const std::vector<Item> expected = {
        {0, 0, "What kind of cart are you making?", 320, 100, 0, 0, -1, -1, -1},
        {0, 1, "Adventure", 220, 140, 200, 40, 605, -1, -1},
        {0, 1, "Battle", 220, 190, 200, 40, 605, -1, -1},
    };
    ASSERT_EQ(question.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(question[i], expected[i]);
    EXPECT_EQ(Var(var::sect).real(), 0);
    EXPECT_EQ(Var(var::cartName).text(), "Drassel Game");
    EXPECT_EQ(Var(var::cartDesc).text(), "A Drassel Game");
    // The id must exist before the first save, because the save uses it as the name of the
    // cartridge's folder under carts/.
    EXPECT_NE(Var(var::cartID).text(), "");
    EXPECT_EQ(Var(var::new_item).real(), -1);
    drassel::Frames(3);
    EXPECT_EQ(Items().size(), expected.size()) << "nothing else until a kind is chosen";

    ASSERT_TRUE(Activate("Battle"));
    // The ids were read before the button was pressed. No frame runs in between, so the question
    // has to go in the same call that builds the new page.
    for (const Item& q : question) EXPECT_FALSE(Alive(q.id)) << q;
    ExpectKindPage(1, "CREATE NEW STAGE", "Stage Count: 10", 4, 10);
    // The label is looked for only after a frame has run, unlike the rest of the page, which is
    // complete as soon as the kind is chosen.
    drassel::Frames(1);
    EXPECT_NE(Find(Items(), "Drassel Game"), nullptr) << "the name label follows cartName";

    ASSERT_TRUE(Activate("Save Cartridge"));
    // Both effects are expected at once: the saved flag does not wait for the 120 steps to pass,
    // and the page is hidden before any frame runs.
    EXPECT_TRUE(kit::truthy(Var(var::saved)));
    EXPECT_TRUE(OnPage(Items()).empty());
    drassel::Frames(2);
    const drassel::Frame busy = drassel::ReadFrame();
    // The picture is written only when the environment variable names a folder; the outcome of the
    // test does not depend on it.
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) drassel::WritePng(busy, std::string(dir) + "/assembler_busy.png");
    // The box is centred on (320, 180), the middle of the 640 x 360 view. A count above 20 asks
    // for some white text without fixing its exact shape.
    EXPECT_GT(BrightPixels(busy, 270, 170, 370, 190), 20) << "\"Please Wait...\" in the middle";
    EXPECT_TRUE(OnPage(Items()).empty());
    // 2 + 116 = 118 steps, still inside the wait. The 3 that follow make 121, just past its end,
    // so the two checks enclose step 120 without depending on the exact frame in which the items
    // return.
    drassel::Frames(116);
    EXPECT_TRUE(OnPage(Items()).empty()) << "still busy after 118 steps";
    drassel::Frames(3);
    EXPECT_EQ(OnPage(Items()).size(), Items().size()) << "back after 120 steps";
    EXPECT_EQ(drassel::LastError(), "");
}

namespace {

// Activates the level or stage button of a slot.
void OpenSlot(int slot) {
    // ADD_FAILURE records the missing button without ending the test, so the checks after it still
    // run and report what state the assembler is in.
    if (!drassel::assembler::PressSlotButton(slot)) ADD_FAILURE() << "no button for slot " << slot;
}

// A slot opened: the editor has the screen and the assembler's items hide.
void ExpectEditorHasTheScreen(int slot, int mode, int ready) {
    // The items are expected to stay alive on page -2 instead of being destroyed. The list must
    // not be empty, or the loop over it would pass without checking anything.
    EXPECT_FALSE(kit::truthy(Var(var::assemblerActive)));
    EXPECT_EQ(Var(var::selectedLevel).real(), slot);
    const std::vector<Item> items = Items();
    ASSERT_FALSE(items.empty());
    for (const Item& i : items) EXPECT_EQ(i.page, -2) << i;
    CInstance* editor = drassel::FindInstance(obj::obj_editor);
    ASSERT_NE(editor, nullptr);
    // The expected value depends on the kind: the tests pass 0 for an adventure level and 1 for a
    // battle stage, the same numbers as for the game mode below.
    EXPECT_EQ(drassel::access::Num(editor, var::editorReady), ready);
    drassel::InGame g(Assembler());
    EXPECT_EQ(kit::global[var::inEditor].get().real(), 1);
    EXPECT_EQ(kit::global[var::gameMode].get().real(), mode);
}

}  // namespace

TEST(Assembler, AdventureBuildsSixLevelButtons) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::assembler::EnterEditor());
    ASSERT_TRUE(Activate("Adventure"));
    // Kind 0 has one player and six slots, so the last level button lies at y = 50 + 25 * 5 = 175.
    ExpectKindPage(0, "CREATE NEW LEVEL", "Level Count: 6", 1, 6);
    OpenSlot(0);
    ExpectEditorHasTheScreen(0, 0, 0);
    EXPECT_EQ(drassel::LastError(), "");
}

// A stage button hands the screen to the editor; handing it back rebuilds the
// page as new items on page -1, the stage just made numbered.
TEST(Assembler, TheEditorTakesTheScreenAndHandsBackARebuiltPage) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::assembler::EnterEditor());
    ASSERT_TRUE(Activate("Battle"));
    OpenSlot(2);
    ExpectEditorHasTheScreen(2, 1, 1);
    // Kept for the ids: after the hand-back these instances must be gone, which shows that the
    // page was built anew and not merely moved back to page -1.
    const std::vector<Item> hidden = Items();
    drassel::Frames(2);
    EXPECT_FALSE(kit::truthy(Var(var::assemblerActive)));

    // What the editor does when the player leaves the stage.
    drassel::carts::AddTempLevels(Assembler(), {2});
    // The level is added and the flag set before the event is performed, since the captions are
    // checked straight after it with no frame in between.
    drassel::assembler::SetVar(var::assemblerActive, true);
    drassel::assembler::Perform(kEventOther, kUserEvent0);
    for (const Item& i : hidden) EXPECT_FALSE(Alive(i.id)) << i;
    const std::vector<Item> slots = SlotButtons(Items());
    ASSERT_EQ(slots.size(), 10u);
    // Slots count from 0 and captions from 1, so slot 2 reads STAGE 3. Its neighbour, slot 1, was
    // given nothing and keeps the caption for an empty slot.
    EXPECT_EQ(slots[2].text, "STAGE 3");
    EXPECT_EQ(slots[1].text, "CREATE NEW STAGE");
    EXPECT_EQ(OnPage(Items()).size(), Items().size());
    EXPECT_EQ(drassel::LastError(), "");
}

namespace {

using drassel::assembler::Answer;
using drassel::assembler::Pick;
using drassel::assembler::PickedFile;

}  // namespace

// A new battle cartridge: named and described through the dialogs, a picture
// picked in the file dialog, stages in slots 0 and 1, saved; opened again it
// shows the same page, and reading it leaves its file as it was.
TEST(Assembler, ANewBattleCartridgeIsSavedAndOpensAgainTheSame) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    Dialog_SetHeadless(true);
    ASSERT_TRUE(drassel::assembler::EnterEditor());
    ASSERT_TRUE(Activate("Battle"));

    // Name and description; a cancelled or empty answer and another dialog's
    // answer change nothing.
    ASSERT_TRUE(Activate("Set Cartridge Name"));
    // The dialog's id is read after the button was pressed, so the answer goes to the dialog just
    // opened. Status 1 means confirmed, 0 cancelled.
    Answer(Var(var::msg), 1, "Moon Base");
    ASSERT_TRUE(Activate("Set Cartridge Description"));
    Answer(Var(var::msg2), 1, "Two arenas");
    struct Case {
        const char* button;
        int status;
        const char* text;
    };
    // The cancelled cases carry a text on purpose: the status has to decide, or the name would
    // become "Cancelled". The middle case is confirmed but empty and must be ignored as well.
    for (const Case& c : {Case{"Set Cartridge Name", 0, "Cancelled"}, Case{"Set Cartridge Name", 1, ""},
                          Case{"Set Cartridge Description", 0, "Cancelled"}}) {
        ASSERT_TRUE(Activate(c.button));
        const Value id = Var(std::string(c.button) == "Set Cartridge Name" ? var::msg : var::msg2);
        Answer(id, c.status, c.text);
    }
    {
        drassel::InGame g(Assembler());
        // This dialog is opened by the test itself, so its id is in neither msg nor msg2. Its
        // answer is confirmed and has a text; only the id can make the assembler ignore it.
        const Value other = bi::get_string_async("Something else", "");
        Answer(other, 1, "Not the name");
    }
    EXPECT_EQ(Var(var::cartName).text(), "Moon Base");
    EXPECT_EQ(Var(var::cartDesc).text(), "Two arenas");
    EXPECT_NE(Find(Items(), "Moon Base"), nullptr);

    // A 128 x 32 picture with a transparent half becomes a 64 x 64 opaque one.
    drassel::Frame png;
    // Twice as wide and half as high as the expected 64 x 64, so the import has to change both
    // dimensions.
    png.width = 128;
    png.height = 32;
    png.rgba.assign(128 * 32 * 4, 0);
    for (int i = 0; i < 128 * 32; ++i) {
        // The remainder is the column: pixel 130 is row 1, column 2, and so in the left half. The
        // right half keeps its red value but has alpha 0.
        const bool left = (i % 128) < 64;
        png.rgba[i * 4 + 0] = 255;
        png.rgba[i * 4 + 3] = left ? 255 : 0;
    }
    // mkdtemp replaces the X's in place, so the name has to be a writable array and not a pointer
    // to a literal.
    char folder[] = "/tmp/drassel_pictures_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    PickedFile() = std::string(folder) + "/picture.png";
    ASSERT_TRUE(drassel::WritePng(png, PickedFile()));
    Dialog_SetFileDialogAnswer(&Pick);
    // The old sprite's id is kept so that the test can ask afterwards whether that sprite still
    // exists.
    const Value oldPicture = Var(var::cartSpr);
    ASSERT_TRUE(Activate("Set Cartridge Image"));
    const Value picture = Var(var::cartSpr);
    {
        drassel::InGame g(Assembler());
        EXPECT_FALSE(kit::truthy(bi::sprite_exists(oldPicture))) << "the old picture is freed";
        ASSERT_TRUE(kit::truthy(bi::sprite_exists(picture)));
        EXPECT_EQ(bi::sprite_get_width(picture).real(), 64);
        EXPECT_EQ(bi::sprite_get_height(picture).real(), 64);
    }
    // An empty path stands for a cancelled dialog. The button must then leave the current sprite
    // in place, which the unchanged id below shows.
    PickedFile().clear();
    ASSERT_TRUE(Activate("Set Cartridge Image")) << "a cancelled dialog";
    EXPECT_EQ(Var(var::cartSpr).real(), picture.real());

    // Stages in slots 0 and 1, as the editor leaves them, with their previews.
    drassel::carts::AddTempLevels(Assembler(), {0, 1});
    // The previews lie beside the levels in Temp. The save is expected to carry them into the
    // cartridge's images folder as stage0.png and stage1.png.
    drassel::carts::WriteFile("Temp/Level0.png", drassel::assembler::Bytes(std::string(folder) + "/picture.png"));
    drassel::carts::WriteFile("Temp/Level1.png", drassel::assembler::Bytes(std::string(folder) + "/picture.png"));
    drassel::assembler::Perform(kEventOther, kUserEvent0);  // the editor hands the page back
    ASSERT_TRUE(Activate("Save Cartridge"));
    // One frame more than the 120-step wait, so the page is no longer hidden when it is compared
    // further down.
    drassel::Frames(121);

    const std::string id = Var(var::cartID).text();
    const std::string dir = drassel::SaveArea() + "carts/" + id + "/";
    const std::string cart = "carts/" + id + "/cart.de";
    using drassel::assembler::CartText;
    // Section, key and expected text. levelcount is the number of slots, 10, and not the two
    // stages made; the unfilled slot 2 is stored as an empty name.
    const std::vector<std::vector<std::string>> header = {
        {"header", "name", "Moon Base"}, {"header", "desc", "Two arenas"}, {"header", "uID", id},
        {"header", "cartType", "1"},     {"header", "players", "4"},       {"header", "cartVersion", "1"},
        {"header", "wsID", ""},          {"level", "levelcount", "10"},     {"level", "level0", "Level0.dlv"},
        {"level", "level1", "Level1.dlv"}, {"level", "level2", ""},
    };
    for (const auto& h : header) EXPECT_EQ(CartText(cart, h[0], h[1]), h[2]) << h[0] << " " << h[1];
    EXPECT_EQ(drassel::assembler::PngSize(dir + "cart.png"), std::make_pair(64, 64));
    for (const char* f : {"levels/Level0.dlv", "levels/Level1.dlv", "images/stage0.png", "images/stage1.png"})
        EXPECT_TRUE(fs::exists(dir + f)) << f;
    // Checking the content as well as the name shows that slot 1 received its own level and not
    // that of slot 0.
    EXPECT_EQ(drassel::assembler::Bytes(dir + "levels/Level1.dlv"), "level 1");

    // The page as the editor's hand-back rebuilds it, then the reopened one.
    drassel::assembler::Perform(kEventOther, kUserEvent0);
    drassel::Frames(1);
    const std::vector<Item> before = Items();
    EXPECT_NE(Find(before, "STAGE 1"), nullptr);
    EXPECT_NE(Find(before, "STAGE 2"), nullptr);
    EXPECT_NE(Find(before, "CREATE NEW STAGE"), nullptr);
    // Taken after the save and before the cartridge is opened again, so any write made while
    // reading it would show up as a difference.
    const std::string bytes = drassel::assembler::Bytes(dir + "cart.de");
    ASSERT_TRUE(drassel::assembler::ReenterEditor("carts/" + id + "/"));
    drassel::Frames(1);
    const std::vector<Item> after = Items();
    ASSERT_EQ(after.size(), before.size());
    // Compared index by index, so the reopened page must list its items in the same order too, not
    // just hold the same ones.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_TRUE(kit::truthy(Var(var::saved)));
    EXPECT_EQ(Var(var::cartDesc).text(), "Two arenas");
    // The folder was passed with a trailing slash and "/levels/" is joined to it, hence the double
    // slash. The comparison is literal, so the path must be kept in this form.
    EXPECT_EQ(Var(var::levels)[0].text(), "carts/" + id + "//levels/Level0.dlv");
    {
        drassel::InGame g(Assembler());
        EXPECT_EQ(bi::sprite_get_width(Var(var::cartSpr)).real(), 64);
    }
    EXPECT_EQ(drassel::assembler::Bytes(dir + "cart.de"), bytes) << "reading leaves the file as it was";
    // Takes the test's answer function out again before the folder holding its picture is removed.
    Dialog_SetFileDialogAnswer(nullptr);
    fs::remove_all(folder);
    EXPECT_EQ(drassel::LastError(), "");
}

// An existing adventure cartridge: levels under the keys 0, 2 and 7, names
// that leave the levels folder refused, no author id and no picture.
TEST(Assembler, AnExistingCartridgeLoadsItsBareLevelNamesOnly) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::assembler::WriteCart("carts/old/cart.de", {
                                                           {"header", "uID", "old"},
                                                           {"header", "name", "Old Cart"},
                                                           {"header", "wsID", "123"},
                                                           {"header", "cartVersion", "4"},
                                                           {"level", "level0", "a.dlv"},
                                                           {"level", "level2", "b.dlv"},
                                                           {"level", "level3", "../escape.dlv"},
                                                           {"level", "level4", "sub/c.dlv"},
                                                           {"level", "level5", "/abs.dlv"},
                                                           {"level", "level7", "late.dlv"},
                                                       });
    const std::string bytes = drassel::assembler::Bytes(drassel::SaveArea() + "carts/old/cart.de");
    // Emptied just before the cartridge is opened, so the messages searched for below, and the
    // count of one, belong to this opening alone.
    drassel::ClearLog();
    ASSERT_TRUE(drassel::assembler::EnterEditor("carts/old/"));
    // The file has no cartType key; the six LEVEL captions show that it is then taken as an
    // adventure.
    const std::vector<Item> slots = SlotButtons(Items());
    const std::vector<std::string> texts = {"LEVEL 1",          "CREATE NEW LEVEL", "LEVEL 3",
                                            "CREATE NEW LEVEL", "CREATE NEW LEVEL", "CREATE NEW LEVEL"};
    ASSERT_EQ(slots.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(slots[i].text, texts[i]) << i;
    // Ten entries are checked although the page has six buttons: level7 is kept in entry 7 with no
    // button to show it. The refused names under 3, 4 and 5 leave their entries empty, which is
    // why those buttons offer a new level.
    const std::vector<std::string> levels = {"carts/old//levels/a.dlv", "", "carts/old//levels/b.dlv", "", "", "",
                                             "", "carts/old//levels/late.dlv", "", ""};
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(Var(var::levels)[i].text(), levels[i]) << i;
    for (const char* bad : {"../escape.dlv", "sub/c.dlv", "/abs.dlv"})
        EXPECT_NE(drassel::Log().find(std::string("Not a level file name: ") + bad), std::string::npos) << bad;
    const std::string& log = drassel::Log();
    const size_t first = log.find("AUTHCHECK FAILED!");
    EXPECT_NE(first, std::string::npos);
    // The second search starts one character after the first hit. Had there been no hit, first + 1
    // would wrap round to 0 and this line would pass, so the check above it is needed too.
    EXPECT_EQ(log.find("AUTHCHECK FAILED!", first + 1), std::string::npos) << "logged once";
    EXPECT_EQ(Var(var::cartName).text(), "Old Cart");
    // A readable file without a desc key gives an empty description, not the default text that a
    // new cartridge starts with.
    EXPECT_EQ(Var(var::cartDesc).text(), "");
    EXPECT_EQ(Var(var::workshopID).text(), "123");
    EXPECT_EQ(Var(var::cartVersion).real(), 4);
    EXPECT_TRUE(kit::truthy(Var(var::saved)));
    {
        drassel::InGame g(Assembler());
        EXPECT_TRUE(kit::truthy(bi::sprite_exists(Var(var::cartSpr)))) << "the default picture stands in";
    }
    drassel::Frames(2);
    EXPECT_EQ(drassel::assembler::Bytes(drassel::SaveArea() + "carts/old/cart.de"), bytes);

    // A damaged file gives an empty adventure cartridge and stays as it was.
    drassel::carts::WriteFile("carts/bad/cart.de", "not a store at all");
    ASSERT_TRUE(drassel::assembler::ReenterEditor("carts/bad/"));
    // Here the name falls back to that of a new cartridge, which also shows that nothing of "Old
    // Cart" is carried over from the cartridge opened before.
    EXPECT_EQ(Var(var::cartName).text(), "Drassel Game");
    EXPECT_EQ(Var(var::cartType).real(), 0);
    EXPECT_EQ(SlotButtons(Items()).size(), 6u);
    EXPECT_EQ(drassel::assembler::Bytes(drassel::SaveArea() + "carts/bad/cart.de"), "not a store at all");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_assembler
