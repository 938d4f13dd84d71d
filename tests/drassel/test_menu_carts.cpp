// Cartridges in the running game: a cartridge written by save_cart reads back
// through the list builder and starts; a damaged or incomplete cartridge file
// is refused with the "Invalid Cart File" popup and left as it was.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cart_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/store.h"
#include "runtime/instance/instance.h"

namespace test_menu_carts {

namespace {

namespace fs = std::filesystem;
using kit::Inst;
using kit::Value;
namespace var = kit::var;

// Makes the given instance the one kit::self refers to for as long as the object lives. Tests nest
// these: an inner InGame for the menu takes over from the outer one for the setup object until its
// block ends. The enter member is built before frame and destroyed after it, so their order
// matters.
struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_menu_carts") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Reads in binary mode, so the bytes compare exactly. A file that can't be opened gives an empty
// vector rather than an error, so a caller that indexes the result has to check its size first.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using drassel::carts::WriteFile;

// An assembler holding a new adventure cartridge with levels in the given slots.
CInstance* Assembler(const std::string& id, const std::vector<int>& slots) {
    const Value made = bi::instance_create(0, 0, obj::obj_cartAssembler);
    CInstance* a = drassel::FindInstance(obj::obj_cartAssembler);
    // Several assemblers can be alive at once, so the one just made is picked by its id along the
    // chain. If no id matched, the instance first found would be returned.
    for (CInstance* i = a; i != nullptr; i = i->next)
        if (i->id == made.int32()) a = i;
    drassel::carts::FillAdventure(a, id, "My Cart", "", bi::sprite_duplicate(spr::spr_cartDefault));
    drassel::carts::AddTempLevels(a, slots);
    return a;
}

// Saves every assembler, then destroys them.
void SaveAndDrop() {
    game::save_cart();
    // Saving comes first because save_cart works from the live assemblers; once they are destroyed
    // only the files are left.
    for (CInstance* i : kit::with(obj::obj_cartAssembler)) {
        (void)i;
        // Without an argument this destroys the current instance, which the with loop sets on each
        // pass; that is why the loop variable itself goes unused.
        bi::instance_destroy();
    }
}

}  // namespace

// One cartridge goes through save, read back, second save, listing and start in a single boot.
// Each stage relies on the files the one before it left in the save area, so the stages can't be
// reordered.
TEST(Cartridge, AWrittenCartridgeReadsBackListsAndStarts) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame g(drassel::FindInstance(obj::obj_setup));
    // What the setup object does at start-up.
    game::_safe_ini_init();
    kit::global[var::key] = game::StoreKey();
    // Set before the save, because the cartridge's header is expected to carry this value as
    // gameVersion.
    kit::global[var::version] = "1.0.2";
    // With 0, cartridge_start goes by the cartridge's file; with 1 it accepts without opening it,
    // which would make the checks on starting meaningless.
    kit::global[var::cartEdit] = 0;

    CInstance* a = Assembler("-1_K86500", {0, 1});
    game::save_cart();
    const std::string folder = drassel::SaveArea() + "carts/-1_K86500/";
    EXPECT_TRUE(fs::exists(folder + "cart.de"));
    EXPECT_TRUE(fs::exists(folder + "cart.png")) << drassel::Log();
    EXPECT_EQ(drassel::ReadSaveFile("carts/-1_K86500/levels/Level1.dlv"), "level 1");
    // After the save the assembler's entry names the copy in the cartridge's folder, so the next
    // save finds the level already in place.
    EXPECT_EQ(Inst(a)[var::levels][0].get().text(), "carts/-1_K86500/levels/Level0.dlv");
    EXPECT_EQ(Inst(a)[var::saved].get().real(), 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Inst(a)[var::levelChanged][i].get().real(), 0);

    // The file's entries, read back with the cartridge key.
    ASSERT_EQ(game::safe_ini_open("carts/-1_K86500/cart.de", game::CartKey()).real(), 1);
    EXPECT_EQ(game::safe_ini_read_string("header", "name", "").text(), "My Cart");
    EXPECT_EQ(game::safe_ini_read_string("header", "uID", "").text(), "-1_K86500");
    EXPECT_EQ(game::safe_ini_read_string("header", "authorID", "").text(), "-1");
    EXPECT_EQ(game::safe_ini_read_string("header", "gameVersion", "").text(), "1.0.2");
    // Two of the four entries are the levels copied by this save. The second save below copies
    // none and lists two.
    EXPECT_EQ(game::safe_ini_read_real("filelist", "count", 0).real(), 4);
    EXPECT_EQ(game::safe_ini_read_string("filelist", "3", "").text(), "/levels/Level1.dlv");
    EXPECT_EQ(game::safe_ini_read_string("level", "level0", "").text(), "Level0.dlv");
    // The count is 6 although only two slots hold a level, so it bounds the slots to look at and
    // does not tell how many levels there are. The empty slots after the last level don't stop the
    // cartridge from starting.
    EXPECT_EQ(game::safe_ini_read_real("level", "levelcount", 0).real(), 6);
    // The picture alone must be smaller than the recorded size, so a size that counted just
    // cart.png would fail here.
    EXPECT_GT(game::safe_ini_read_real("header", "filesize", 0).real(), fs::file_size(folder + "cart.png"));
    // Ends this reading session before save_cart works on the same file again.
    game::_safe_ini_end();

    // Saved again with nothing changed: no copy, two files listed.
    game::save_cart();
    ASSERT_EQ(game::safe_ini_open("carts/-1_K86500/cart.de", game::CartKey()).real(), 1);
    EXPECT_EQ(game::safe_ini_read_real("filelist", "count", 0).real(), 2);
    // The level section still names the second level although the file list has shrunk, so the
    // file list can't be used to find a cartridge's levels.
    EXPECT_EQ(game::safe_ini_read_string("level", "level1", "").text(), "Level1.dlv");
    game::_safe_ini_end();
    // The current instance is the setup object, so the assembler has to be named by its id.
    bi::instance_destroy(a->id);

    // A uID made without Steam: -1, "_", a capital letter and the second of the year.
    const std::string made = game::uID_create().text();
    // Searching backwards from position 0 can match only at the start, so this is a plain prefix
    // test.
    EXPECT_EQ(made.rfind("-1_", 0), 0u) << made;
    // The prefix fills indexes 0 to 2, which puts the letter at index 3. The size test runs first,
    // so that index is valid, and it also demands at least one character after the letter.
    EXPECT_TRUE(made.size() > 4 && made[3] >= 'A' && made[3] <= 'Z') << made;

    // The list: the cartridge, then "Create New Cart".
    bi::instance_create(0, 0, obj::obj_cartMenu);
    CInstance* menu = drassel::FindInstance(obj::obj_cartMenu);
    ASSERT_NE(menu, nullptr);
    {
        InGame m(menu);
        // The row total and csurf are set by hand before the list builder runs on this menu.
        kit::self[var::packageTotal] = 0;
        kit::self[var::csurf] = -4;
        game::cartridge_load_info();
        EXPECT_EQ(kit::self[var::packageTotal].get().real(), 2);
        // Holds the index of the "Create New Cart" row, here 1 because a single cartridge comes
        // before it.
        EXPECT_EQ(kit::global[var::createNew].get().real(), 1);
        // The row shows the name in capitals, while the file keeps "My Cart" as it was typed.
        EXPECT_EQ(kit::self[var::pkg](0, 0).get().text(), "MY CART");
        EXPECT_EQ(kit::self[var::pkg](0, 7).get().text(), "NOT PLAYED");
        EXPECT_EQ(kit::self[var::pkg](0, 9).get().text(), "ADVENTURE");
        EXPECT_EQ(kit::self[var::pkg](0, 10).get().text(), "1");
        EXPECT_EQ(kit::self[var::pkg](0, 16).get().text(), "0.00 MB");
        // Column 21 is the folder and column 9 the type. cartridge_start takes both from the row,
        // which lets the other tests fill them in by hand.
        EXPECT_EQ(kit::self[var::pkg](0, 21).get().text(), "carts/-1_K86500/");
        EXPECT_EQ(kit::self[var::pkg](1, 0).get().text(), "CREATE NEW CART");
        EXPECT_EQ(kit::self[var::pkg](1, 7).get().text(), "1 MINUTE");
        EXPECT_EQ(kit::self[var::list][1].get().real(), 1);

        // Starts row 0. A result of 1 means accepted, and the globals checked next then describe
        // this cartridge.
        EXPECT_EQ(game::cartridge_start(0, 0, 0).real(), 1);
        EXPECT_EQ(kit::global[var::activeCartUID].get().text(), "-1_K86500");
        EXPECT_EQ(kit::global[var::activeCartType].get().text(), "ADVENTURE");
        EXPECT_EQ(kit::global[var::activeCartPath].get().text(), "carts/-1_K86500/");
        EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 0);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(Cartridge, ADamagedOrIncompleteFileIsRefusedWithAMessage) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame g(drassel::FindInstance(obj::obj_setup));
    // What the setup object does at start-up.
    game::_safe_ini_init();
    kit::global[var::key] = game::StoreKey();
    kit::global[var::version] = "1.0.2";
    kit::global[var::cartEdit] = 0;

    Assembler("-1_AGOOD", {0});
    Assembler("-1_BGAP", {0, 2});   // an empty slot between two levels
    Assembler("-1_CBAD", {0});
    SaveAndDrop();

    // One byte of the third file changed: its integrity check fails.
    const std::string bad = drassel::SaveArea() + "carts/-1_CBAD/cart.de";
    // This copy is changed below and then serves as the expected content, to show that neither
    // listing nor starting rewrites the damaged file.
    std::vector<char> bytes = Bytes(bad);
    // Guards the index into the middle of the file, since a missing file would give an empty
    // vector.
    ASSERT_GT(bytes.size(), 20u);
    // An XOR with a nonzero value changes the byte whatever it was, for example 0x00 becomes 0x5A,
    // and the file's length stays the same.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the game reads the file.
    std::ofstream(bad, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file of a few stray bytes.
    WriteFile("carts/-1_DSHORT/cart.de", "xx");

    bi::instance_create(0, 0, obj::obj_cartMenu);
    InGame m(drassel::FindInstance(obj::obj_cartMenu));
    kit::self[var::packageTotal] = 0;
    kit::self[var::csurf] = -4;
    game::cartridge_load_info();
    // The two readable cartridges and "Create New Cart"; the damaged ones are left out.
    ASSERT_EQ(kit::self[var::packageTotal].get().real(), 3)
        << kit::self[var::pkg](0, 21).get().text() << " " << kit::self[var::pkg](1, 21).get().text() << " "
        << kit::self[var::pkg](2, 21).get().text() << drassel::Log();
    std::vector<std::string> folders;
    // Rows 0 and 1 are the cartridges and row 2 is "Create New Cart". The gapped cartridge is
    // among them: listing needs a readable file, while the run of levels is judged only at the
    // start.
    for (int r = 0; r < 2; ++r) folders.push_back(kit::self[var::pkg](r, 21).get().text());
    // Sorted because the order in which folders are found is not part of what is tested.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"carts/-1_AGOOD/", "carts/-1_BGAP/"}));
    EXPECT_EQ(Bytes(bad), bytes);
    EXPECT_EQ(drassel::ReadSaveFile("carts/-1_DSHORT/cart.de"), "xx");

    // Starting the damaged or the gapped cartridge: result 0, the popup, files untouched.
    const struct { const char* folder; } cases[] = {{"carts/-1_CBAD/"}, {"carts/-1_DSHORT/"}, {"carts/-1_BGAP/"}, {"carts/-1_NONE/"}};
    int popups = 0;
    for (const auto& c : cases) {
        kit::self[var::pkg](0, 9) = "ADVENTURE";
        // Row 0 is overwritten for each case, so folders that the list left out, or that don't
        // exist, can be started too.
        kit::self[var::pkg](0, 21) = c.folder;
        EXPECT_EQ(game::cartridge_start(0, 0, 0).real(), 0) << c.folder;
        ++popups;
        // No frame runs inside the loop, so no notice closes and the count climbs from 1 to 4, one
        // for each refusal.
        EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), popups) << c.folder;
    }
    CInstance* popup = drassel::FindInstance(obj::obj_menuPopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Inst(popup)[var::text].get().text(), "Invalid Cart File");
    EXPECT_EQ(Inst(popup)[var::text2].get().text(), "Press any button");
    EXPECT_EQ(Bytes(bad), bytes);
    // Trying to start a folder that isn't there must not create its file.
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + "carts/-1_NONE/cart.de"));
    EXPECT_EQ(drassel::ReadSaveFile("carts/-1_DSHORT/cart.de"), "xx");

    // The good one starts; the editor path accepts without opening any file.
    kit::self[var::pkg](0, 21) = "carts/-1_AGOOD/";
    EXPECT_EQ(game::cartridge_start(0, 0, 0).real(), 1);
    kit::global[var::cartEdit] = 1;
    kit::self[var::pkg](0, 21) = "carts/-1_BGAP/";
    EXPECT_EQ(game::cartridge_start(0, 0, 0).real(), 1);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
}

// Empty slots may come before or after the levels, but not between them, and at least one level
// must lie within the count.
TEST(Cartridge, StartAcceptsOneUnbrokenRunOfLevels) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame g(drassel::FindInstance(obj::obj_setup));
    game::_safe_ini_init();
    kit::global[var::key] = game::StoreKey();
    kit::global[var::cartEdit] = 0;

    const struct {
        const char* id;
        double levelcount;
        std::vector<std::string> levels;
        double result;
    } cases[] = {
        {"-1_A", 3, {"", "a.dlv", "b.dlv"}, 1},
        {"-1_B", 3, {"a.dlv", "", "b.dlv"}, 0},
        {"-1_C", 3, {"a.dlv", "b.dlv", ""}, 1},
        {"-1_D", 0, {"a.dlv"}, 0},
        {"-1_E", 2.5, {"", "", "c.dlv"}, 1},  // 2.5 reads level0 to level2
        {"-1_F", 2, {"", "", "c.dlv"}, 0},
        {"-1_G", 1e9, {"a.dlv"}, 1},          // a count beyond the file's size ends at its size
    };
    bi::instance_create(0, 0, obj::obj_cartMenu);
    CInstance* menu = drassel::FindInstance(obj::obj_cartMenu);
    // The carousel's own list names its "Create New Cart" row: none of these rows is it.
    kit::global[var::createNew] = 5;
    int popups = 0;
    for (const auto& c : cases) {
        const std::string folder = std::string("carts/") + c.id + "/";
        fs::create_directories(drassel::SaveArea() + folder);
        game::safe_ini_open(folder + "cart.de", game::CartKey());
        game::safe_ini_write_string("header", "uID", c.id);
        game::safe_ini_write_real("level", "levelcount", c.levelcount);
        // An empty string leaves its key out of the file. In "-1_F" the count of 2 covers level0
        // and level1, both absent, so level2 is never reached and the start is refused.
        for (size_t i = 0; i < c.levels.size(); ++i)
            if (!c.levels[i].empty()) game::safe_ini_write_string("level", "level" + std::to_string(i), c.levels[i]);
        // The file has to be finished before cartridge_start opens it below.
        game::safe_ini_close();

        InGame m(menu);
        kit::self[var::csurf] = -4;
        kit::self[var::pkg](0, 9) = "BATTLE";
        kit::self[var::pkg](0, 21) = folder;
        EXPECT_EQ(game::cartridge_start(0, 0, 0).real(), c.result) << c.id;
        if (c.result == 0) ++popups;
        EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), popups) << c.id;
        // Only a cartridge that starts is the one being played.
        EXPECT_EQ(kit::global[var::activeCartUID].get().text(), c.result == 1 ? c.id : "");
        // The type is taken from the row even when the start is refused, unlike the uID, which is
        // then empty.
        EXPECT_EQ(kit::global[var::activeCartType].get().text(), "BATTLE");
    }

    // Modes 1 and 2 choose the next room; the third argument has no effect.
    InGame m(menu);
    // Row 5 equals createNew. The result is 0 here without a refusal, so 0 alone does not mean a
    // bad file.
    EXPECT_EQ(game::cartridge_start(5, 1, 123).real(), 0);  // "Create New Cart": the editor
    // A room change takes effect at the end of a frame, so one has to pass before the room is
    // checked.
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(NotificationPopup, ClosesOnlyAfterItsGracePeriod) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    {
        InGame g(drassel::FindInstance(obj::obj_setup));
        game::create_popup("Invalid Cart File", "Press any button");
    }
    ASSERT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 1);
    // A key in the first ten frames is thrown away.
    drassel::KeyTap(SDL_SCANCODE_SPACE);
    drassel::Frames(5);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 1);
    // Completes the ten frames; the key tapped earlier must not have been kept for later.
    drassel::Frames(5);
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    drassel::Frames(1);
    drassel::KeyUp(SDL_SCANCODE_SPACE);
    drassel::Frames(1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

// A click on the notice's button as it is drawn closes it, one beside the
// button does not: in a menu, and in the editor's room, whose view looks at
// a scrolled map.
TEST(NotificationPopup, ClosesOnAClickOnItsButtonAsItIsDrawn) {
    struct Case {
        const char* name;
        int room;
        double viewX, viewY;
    };
    const Case cases[] = {{"main menu", rm::rm_mainMenu, 0, 0}, {"editor, its view scrolled", rm::rm_editor, 100, 280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case boots afresh, so no popup or scrolled view carries over.
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
        if (c.room != rm::rm_mainMenu) {
            {
                InGame g(drassel::FindInstance(obj::obj_setup));
                bi::room_goto(c.room);
            }
            ASSERT_TRUE(drassel::FramesUntil(5, [&] { return drassel::RoomIndex() == c.room; }));
        }
        double buttonHalf = 0;
        {
            InGame g(drassel::FindInstance(obj::obj_setup));
            kit::global[var::view_xview][0] = c.viewX;
            kit::global[var::view_yview][0] = c.viewY;
            game::create_popup("Level Not Loaded", "Press any button");
            // string_width measures with the current font, so the font must be set first. Half the
            // text plus 10 gives the button's half width: a text 100 wide gives 60.
            bi::draw_set_font(fnt::fnt_pixel0);
            buttonHalf = bi::string_width("Press any button").real() / 2 + 10;
        }
        drassel::Frames(11);  // past the grace period
        const double w = drassel::GuiWidth(), h = drassel::GuiHeight();
        int ww = 0, wh = 0;
        drassel::WindowSize(&ww, &wh);
        // Turns a GUI position into a window pixel, aiming at the middle of the GUI pixel. With a
        // GUI 640 wide in a window of 1280, x 320 becomes 320.5 * 2 = 641.
        const auto click = [&](double gx, double gy) {
            drassel::MouseClick(static_cast<int>((gx + 0.5) * ww / w), static_cast<int>((gy + 0.5) * wh / h));
        };
        // The miss, 8 past the button's edge at the same height, has to come before the hit, which
        // closes the popup.
        click(std::round(w / 2 + buttonHalf + 8), std::round(h / 2 + 30));
        EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 1) << "closed by a click beside its button";
        click(std::round(w / 2), std::round(h / 2 + 30));
        EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 0) << "its button did not take the click";
        EXPECT_EQ(drassel::RoomIndex(), c.room);
        InGame g(drassel::FindInstance(obj::obj_setup));
        EXPECT_EQ(kit::global[var::view_yview][0].get().real(), c.viewY);
        EXPECT_EQ(drassel::LastError(), "");
    }
}

TEST(LevelListHelpers, RowsSwapsAndTheVolumeRows) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    CInstance* setup = drassel::FindInstance(obj::obj_setup);
    InGame g(setup);
    // The fractional list index 1.7 is cut to 1. The four values for row 2 start at column 8, that
    // is 2 * 4, so the file name lands in column 10.
    game::menu_set(1.7, 2, "LEVEL 4", -1, "Level4.dlv", -1);
    EXPECT_EQ(kit::self[var::menu](1, 8).get().text(), "LEVEL 4");
    EXPECT_EQ(kit::self[var::menu](1, 10).get().text(), "Level4.dlv");
    EXPECT_EQ(kit::self[var::menu](1, 11).get().real(), -1);
    game::menu_swap(1);
    game::menu_swap(0);
    EXPECT_EQ(kit::self[var::menuSwap].get().real(), 1);
    EXPECT_EQ(kit::self[var::gotoMenu].get().real(), 0);

    kit::global[var::soundVolume] = 10;
    kit::global[var::musicVolume] = 0;
    kit::global[var::music] = -1;
    // The sound and music columns are the volumes expected after each call, and they carry over
    // from row to row. Row 4 is the sound and row 3 the music; input 2 raises by one, 3 lowers,
    // within 0 to 10.
    const struct { double list, row, room, input, sound, music; } cases[] = {
        {1, 4, rm::rm_cartMenu, 2, 10, 0},  // at 10 the sound stays
        {1, 4, rm::rm_cartMenu, 3, 9, 0},
        {1, 3, rm::rm_cartMenu, 3, 9, 0},   // at 0 the music stays
        {1, 3, rm::rm_cartMenu, 2, 9, 1},
        {1, 3, rm::rm_mainMenu, 2, 9, 1},   // another room: nothing
        {0, 3, rm::rm_cartMenu, 2, 9, 1},   // list 0: nothing
        {1, 3, rm::rm_cartMenu, 1, 9, 1},   // input 1: nothing
    };
    for (const auto& c : cases) {
        game::menu_execute(c.list, c.row, c.room, c.input);
        EXPECT_EQ(kit::global[var::soundVolume].get().real(), c.sound);
        EXPECT_EQ(kit::global[var::musicVolume].get().real(), c.music);
    }
    // Accepting row 0 of list 0 outside the cartridge room does not end the game.
    game::menu_execute(0, 0, rm::rm_mainMenu, 0);
    // A frame runs first, so that a request to end the game would have taken effect by the time of
    // the check.
    drassel::Frames(1);
    EXPECT_TRUE(drassel::Running());
}

TEST(MenuItems, LabelsButtonsAndWorkshopEntriesCarryTheirRecords) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame g(drassel::FindInstance(obj::obj_setup));
    const Value label = game::menu_create_label("Audio", 90, 49, 3);
    CInstance* l = nullptr;
    for (CInstance* i : kit::with(label)) l = i;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(Inst(l)[var::type].get().real(), 0);
    EXPECT_EQ(Inst(l)[var::text].get().text(), "Audio");
    EXPECT_EQ(Inst(l)[var::sID].get().real(), -1);
    EXPECT_EQ(Inst(l)[var::width].get().real(), 0);
    EXPECT_EQ(Inst(l)[var::page].get().real(), 3);

    // The main menu is up after the boot: it holds the subscribed items' list
    // that its Workshop set-up makes; item 777 is subscribed.
    for ([[maybe_unused]] CInstance* m : kit::with(obj::obj_mainmenu)) {
        // Inside the with loop kit::self is the main menu, so the list is stored there and not on
        // the setup object.
        kit::self[var::wsList] = bi::ds_list_create();
        bi::ds_list_add(kit::self[var::wsList], 777);
    }
    // Counts are cut, not rounded: 1999 shows as 1K and 999999 as 999K, not 1M.
    const struct { double votes; const char* shown; } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1K"}, {1999, "1K"}, {999999, "999K"}, {1000000, "1M"},
    };
    for (const auto& c : cases) {
        // menu_create_ws_item returns 0 rather than the new instance, and every case uses the same
        // sID of 501. The new entry is therefore the one whose id was not there before the call.
        std::vector<int> before;
        for (CInstance* i : kit::with(obj::obj_modMenuSection)) before.push_back(i->id);
        EXPECT_EQ(game::menu_create_ws_item("Title", 5, 55, 170, 48, "Title", 12345, c.votes, 7656119, 501, 1, 0).real(), 0);
        CInstance* made = nullptr;
        for (CInstance* i : kit::with(obj::obj_modMenuSection))
            if (std::find(before.begin(), before.end(), i->id) == before.end()) made = i;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Inst(made)[var::votes].get().text(), c.shown) << c.votes;
        EXPECT_EQ(Inst(made)[var::creator].get().text(), "???");
        EXPECT_EQ(Inst(made)[var::isSubscribed].get().real(), 0);
        EXPECT_EQ(Inst(made)[var::type].get().real(), 2);
        EXPECT_EQ(Inst(made)[var::sID].get().real(), 501);
    }
    if (drassel::FindInstance(obj::obj_mainmenu) != nullptr) {
        // Item 777 is in the list filled above, so it counts as subscribed, unlike 12345. Its sID
        // of 502 is used once, so a search by sID is enough here.
        EXPECT_EQ(game::menu_create_ws_item("Sub", 5, 55, 170, 48, "Sub", 777, 3, 7656119, 502, 1, 0).real(), 0);
        CInstance* made = nullptr;
        for (CInstance* i : kit::with(obj::obj_modMenuSection))
            if (Inst(i)[var::sID].get().real() == 502) made = i;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Inst(made)[var::isSubscribed].get().real(), 1);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_menu_carts
