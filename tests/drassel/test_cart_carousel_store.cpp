// The carousel over the cartridges in the save area: copying and deleting from
// the keyboard, damaged and hostile cartridge files that never become a row
// and are never written, and pictures that cannot be shown.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "carousel_fixture.h"
#include "runtime/core/functions.h"

namespace test_cart_carousel_store {

namespace {

namespace fs = std::filesystem;
using namespace drassel::carousel;
using drassel::carts::CartFolders;
using kit::Value;

// Reads one text value from a cartridge file inside the carousel's scope. A missing key comes back
// as "", the same as a key that holds nothing, so a check against "" can't tell the two apart. The
// value is copied into a string before the reading is ended.
std::string ReadCart(const std::string& folder, const char* section, const char* key) {
    drassel::InGame g(Carousel());
    game::safe_ini_open(folder + "cart.de", game::CartKey());
    const std::string v = game::safe_ini_read_string(section, key, "").text();
    game::safe_ini_end_reading();
    return v;
}

// Presses D until the carousel's selection is on the position.
void MoveTo(int position) {
    // Five presses at most, so a selection that doesn't move ends in the failed check below and
    // not in an endless loop. From entry 0 to entry 2 takes two presses.
    for (int i = 0; i < 5 && Num(var::packageSelected) != position; ++i) Key(SDL_SCANCODE_D);
    ASSERT_EQ(Num(var::packageSelected), position);
}

}  // namespace

TEST(CartCarouselStore, ACopyIsItsOwnCartridgeAndADeleteRemovesExactlyIt) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    SaveCart("-1_KADV", "Adventure", {0, 1});
    EnterMainMenu();
    // One saved cartridge gives a total of 2, because the "Create New Cart" entry is counted as a
    // row too.
    ASSERT_EQ(Num(var::packageTotal), 2);
    ASSERT_EQ(RowOf("-1_KADV"), 0);
    OpenCarousel();
    // The selection may already be on when the carousel opens, so E is pressed only if it is off.
    // Everything below needs an entry selected.
    if (Num(var::selectionActive) < 0.5) Key(SDL_SCANCODE_E);
    ASSERT_EQ(Num(var::selectionActive), 1);

    // Copy: the list is rebuilt 120 steps later with the copy in it.
    Key(SDL_SCANCODE_R);
    // Only the list waits for the rebuild. The copy is already on disk after this one key press,
    // which is why its files can be checked before the wait further down.
    EXPECT_EQ(Num(var::updating), 1);
    EXPECT_EQ(Num(var::selectionActive), 0);
    const std::vector<std::string> folders = CartFolders();
    ASSERT_EQ(folders.size(), 2u);
    // No order of the two folders is assumed: whichever is not the original must be the copy,
    // whose generated id isn't known beforehand.
    const std::string copy = folders[0] == "-1_KADV" ? folders[1] : folders[0];
    const std::string folder = "carts/" + copy + "/";
    EXPECT_EQ(ReadCart(folder, "header", "uID"), copy);
    // The original carries the Workshop id 77 and the copy must not, or both would stand for the
    // same item. The original is read again below to show that it kept its own.
    EXPECT_EQ(ReadCart(folder, "header", "wsID"), "");
    EXPECT_EQ(ReadCart(folder, "header", "name"), "Adventure");
    EXPECT_EQ(drassel::ReadSaveFile(folder + "levels/Level0.dlv"), "level 0");
    EXPECT_EQ(drassel::ReadSaveFile(folder + "levels/Level1.dlv"), "level 1");
    EXPECT_EQ(ReadCart("carts/-1_KADV/", "header", "wsID"), "77");
    // Made beside "carts" and moved in: nothing of it is left there.
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + ".staging"));
    {
        drassel::InGame g(Carousel());
        bi::ini_open("stats.ini");
        // The default of -1 tells a missing entry from a written one: 0 can only come from a
        // playtime stored under the copy's id.
        EXPECT_EQ(bi::ini_read_real(copy, "playtime", -1).real(), 0);
        bi::ini_close();
    }
    // The rebuild comes after 120 steps, so 130 frames leave ten to spare. The total then is 3:
    // the original, the copy and "Create New Cart".
    ASSERT_TRUE(drassel::FramesUntil(130, [] { return Num(var::updating) == 0; }));
    EXPECT_EQ(Num(var::packageTotal), 3);
    // The copy's row is looked up by its id, since either cartridge may come first in the list.
    // The row found also serves as the grid position to move to.
    const int at = RowOf(copy);
    ASSERT_GE(at, 0);
    EXPECT_EQ(Num(var::packageSelected), 0);

    // Delete the copy after the prompt.
    MoveTo(at);
    Key(SDL_SCANCODE_E);
    // Declined: nothing is deleted and the entry stays selected.
    Key(SDL_SCANCODE_F);
    EXPECT_EQ(Num(var::promptActive), 1);
    Key(SDL_SCANCODE_Q);
    EXPECT_EQ(Num(var::promptActive), 0);
    EXPECT_EQ(Num(var::selectionActive), 1);
    EXPECT_TRUE(fs::exists(drassel::SaveArea() + folder));
    // The same prompt again, this time accepted with E. As with the copy, the folder goes at once
    // and only the list waits for its rebuild.
    Key(SDL_SCANCODE_F);
    Key(SDL_SCANCODE_E);
    EXPECT_EQ(Num(var::promptActive), 0);
    EXPECT_EQ(Num(var::updating), 1);
    // The whole list of folders is compared, so deleting the wrong cartridge, both or neither
    // fails here.
    EXPECT_EQ(CartFolders(), std::vector<std::string>{"-1_KADV"});
    EXPECT_TRUE(drassel::SaveFileExists("carts/-1_KADV/levels/Level1.dlv"));
    ASSERT_TRUE(drassel::FramesUntil(130, [] { return Num(var::updating) == 0; }));
    EXPECT_EQ(Num(var::packageTotal), 2);
    EXPECT_EQ(drassel::LastError(), "");
}

namespace {

std::string Bytes(const std::string& name) { return drassel::ReadSaveFile(name); }

// The list built again from disk.
void Rebuild() {
    // Calls the list building directly in the carousel's scope, which lets the fuzz below check
    // the rows straight after each write.
    drassel::InGame g(Carousel());
    game::cartridge_load_info();
}

}  // namespace

TEST(CartCarouselStore, ADamagedOrHostileCartridgeFileGivesNoRowAndStaysAsItWas) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    SaveCart("-1_KGOOD", "Good", {0});
    SaveCart("-1_KBAD", "Bad", {0});
    EnterMainMenu();
    ASSERT_EQ(Num(var::packageTotal), 3);
    // These bytes are the base of nearly every damaged case below and are put back at the end, so
    // they are read before the file is replaced.
    const std::string valid = Bytes("carts/-1_KBAD/cart.de");
    ASSERT_GT(valid.size(), 40u);
    // The same header under another key.
    {
        drassel::InGame g(Carousel());
        // The old file has to go first, so that the header is written afresh under the other key
        // and not into a file made with the right one.
        fs::remove(drassel::SaveArea() + "carts/-1_KBAD/cart.de");
        game::safe_ini_open("carts/-1_KBAD/cart.de", "not the cartridge key");
        game::safe_ini_write_string("header", "uID", "-1_KBAD");
        game::safe_ini_write_string("header", "name", "Bad");
        ASSERT_TRUE(game::safe_ini_close_written());
    }
    const std::string wrongKey = Bytes("carts/-1_KBAD/cart.de");
    std::string flipped = valid;
    // Flipping one bit in the middle is certain to change that byte and leaves the length as it
    // was, so the size alone can't give the damage away.
    flipped[flipped.size() / 2] ^= 0x20;

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"digest cut off", valid.substr(0, valid.size() - 1)},
        {"one byte flipped", flipped},
        {"wrong key", wrongKey},
        {"plain ini text", "[header]\nuID=\"-1_KBAD\"\nname=\"Bad\"\n"},
        {"trailing bytes", valid + "xyz"},
    };
    // Each case overwrites the whole file, so none builds on the one before. A total of 2 means
    // the good cartridge and "Create New Cart": one bad file must not cost the others their rows.
    for (const auto& c : cases) {
        drassel::carts::WriteFile("carts/-1_KBAD/cart.de", c.bytes);
        Refresh();
        EXPECT_EQ(RowOf("-1_KBAD"), -1) << c.name;
        EXPECT_GE(RowOf("-1_KGOOD"), 0) << c.name;
        EXPECT_EQ(Num(var::packageTotal), 2) << c.name;
        EXPECT_EQ(Bytes("carts/-1_KBAD/cart.de"), c.bytes) << c.name;
    }

    // A bounded fuzz of the valid file through the list building and the copy.
    fs::remove(drassel::SaveArea() + "carts/-1_KBAD/cart.png");
    fs::remove(drassel::SaveArea() + "carts/-1_KGOOD/cart.png");
    // The fixed seed gives the same build the same rounds each time, so a round number in a
    // failure message is enough to repeat it.
    std::mt19937 rng(20261214);
    for (int round = 0; round < 300; ++round) {
        // Rounds 0, 3, 6 and so on start from the file under the wrong key, the others from the
        // valid one.
        std::string bytes = round % 3 == 0 ? wrongKey : valid;
        switch (rng() % 4) {
        // The remainder is at most the size less one, so the file always gets shorter and may end
        // up empty.
        case 0: bytes.resize(rng() % bytes.size()); break;
        case 1:
            // One to four bytes are hit, each XORed with a value from 1 to 255. Zero is left out
            // because it would change nothing.
            for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n)
                bytes[rng() % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
            break;
        case 2: bytes.insert(rng() % bytes.size(), 1 + rng() % 8, static_cast<char>(rng() % 256)); break;
        default:
            // The wrong-key file is bad enough untouched, but the valid one would be listed, so it
            // is emptied instead.
            if (round % 3 != 0) bytes.clear();
            break;
        }
        drassel::carts::WriteFile("carts/-1_KBAD/cart.de", bytes);
        Rebuild();
        ASSERT_EQ(RowOf("-1_KBAD"), -1) << "round " << round;
        ASSERT_EQ(Num(var::packageTotal), 2) << "round " << round;
        ASSERT_EQ(Bytes("carts/-1_KBAD/cart.de"), bytes) << "round " << round;
        // The folder has no row to select, so the copy is asked for by path. Still two folders
        // afterwards means that no copy, whole or partial, was left in "carts".
        Copy("carts/-1_KBAD/");
        ASSERT_EQ(CartFolders().size(), 2u) << "round " << round;
        ASSERT_EQ(Bytes("carts/-1_KBAD/cart.de"), bytes) << "round " << round;
    }
    // The valid file again: listed.
    drassel::carts::WriteFile("carts/-1_KBAD/cart.de", valid);
    // The folder and id that were refused all along are accepted with the right bytes, so the
    // refusals came from the file's contents and nothing of them lingers.
    Refresh();
    EXPECT_GE(RowOf("-1_KBAD"), 0);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
}

TEST(CartCarouselStore, AMissingOrDamagedPictureDrawsTheDefaultPicture) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // A: the default picture's own image as cart.png; B: none; C: not a picture.
    for (const char* id : {"-1_KPA", "-1_KPB", "-1_KPC"}) SaveCart(id, id, {0});
    const fs::path art = fs::path(DRASSEL_PROGRAM_FILE).parent_path() / "art" / "spr_cartDefault.png";
    ASSERT_TRUE(fs::exists(art)) << art;
    fs::copy_file(art, drassel::SaveArea() + "carts/-1_KPA/cart.png", fs::copy_options::overwrite_existing);
    fs::remove(drassel::SaveArea() + "carts/-1_KPB/cart.png");
    drassel::carts::WriteFile("carts/-1_KPC/cart.png", "not a picture");
    EnterMainMenu();
    drassel::Frames(2);
    // Rows follow the order in which the folders are found, so each picture's row is looked up and
    // not taken to be 0, 1 and 2.
    const int rows[] = {RowOf("-1_KPA"), RowOf("-1_KPB"), RowOf("-1_KPC")};
    for (int r : rows) ASSERT_GE(r, 0);
    drassel::InGame g(Carousel());
    std::vector<double> faces[3];
    for (int k = 0; k < 3; ++k) {
        // Column 3 of a row holds the surface with the cartridge's picture drawn on it.
        const Value face = kit::self[var::pkg](rows[k], 3);
        ASSERT_TRUE(bi::surface_exists(face).real() > 0.5) << k;
        // Samples every fourth pixel from 2 to 82 both ways: 21 by 21, or 441 colours for each
        // picture.
        for (int y = 2; y < 84; y += 4)
            for (int x = 2; x < 84; x += 4) faces[k].push_back(bi::surface_getpixel(face, x, y).real());
    }
    // Picture A was loaded from a file with the default image, so it is the reference: B and C
    // must have fallen back to the same picture.
    EXPECT_EQ(faces[1], faces[0]);
    EXPECT_EQ(faces[2], faces[0]);
    EXPECT_EQ(drassel::LastError(), "");
}

namespace {

// How many ids below the bound name a live resource, by the runtime's own check.
int Alive(const char* check, int bound) {
    int index = -1;
    // An unknown check gives -1, which can't be mistaken for a count of 0.
    if (!Function_Find(check, &index)) return -1;
    int n = 0;
    CInstance* self = Carousel();
    // Ids at or above the bound are not seen, so it must lie above those in use. Counting by id
    // needs no knowledge of which resources the list holds.
    for (int id = 0; id < bound; ++id) {
        Value v = id;
        RValue* argv[] = {v.ptr()};
        RValue result;
        RValue_SetUndefined(&result);
        CallBuiltinByIndex(self, self, &result, 1, index, argv);
        if (result.val > 0.5) ++n;
    }
    return n;
}

}  // namespace

// Every rebuild frees the dust, the box surfaces and the pictures the list
// made before; the room's end frees them too.
TEST(CartCarouselStore, ARefreshFreesWhatTheListMadeBefore) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    for (const char* id : {"-1_KR1", "-1_KR2"}) SaveCart(id, id, {0});
    const fs::path art = fs::path(DRASSEL_PROGRAM_FILE).parent_path() / "art" / "spr_cartDefault.png";
    for (const char* id : {"-1_KR1", "-1_KR2"})
        fs::copy_file(art, drassel::SaveArea() + "carts/" + id + "/cart.png", fs::copy_options::overwrite_existing);
    EnterMainMenu();
    drassel::Frames(2);
    ASSERT_EQ(Num(var::packageTotal), 3);
    // Counted after two drawn frames, so that what the carousel makes while drawing is already in
    // the numbers. Each refresh below is given the same two frames.
    const int surfaces = Alive("surface_exists", 4000);
    const int sprites = Alive("sprite_exists", 4000);
    const int systems = Alive("part_system_exists", 400);
    // Three rebuilds make a leak add up: one sprite lost each time would show as three too many.
    for (int i = 0; i < 3; ++i) {
        Refresh();
        drassel::Frames(2);
    }
    EXPECT_EQ(Alive("surface_exists", 4000), surfaces);
    EXPECT_EQ(Alive("surface_exists", 4000), surfaces);
    EXPECT_EQ(Alive("sprite_exists", 4000), sprites);
    EXPECT_EQ(Alive("part_system_exists", 400), systems);

    // Leaving the room: the pictures loaded from the cartridges are gone.
    {
        drassel::InGame g(Carousel());
        // The room changes only once the current step is over, hence the frames run before
        // anything is checked.
        bi::room_goto(rm::rm_loading);
    }
    drassel::Frames(2);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_loading);
    // Two cartridges had a cart.png of their own, so exactly two sprites fewer must be alive than
    // while the carousel was shown.
    EXPECT_EQ(Alive("sprite_exists", 4000), sprites - 2);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_cart_carousel_store
