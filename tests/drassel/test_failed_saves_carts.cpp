// The carousel's copy and the first start's copy of the shipped cartridges
// on a disk that fills: nothing half written is left or listed, and the next
// start copies what is missing. A copy over the size limits writes nothing.
// A copy carries every stage picture of a cartridge saved more than once.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "carousel_fixture.h"
#include "game/scripts/store/file_limits.h"
#include "common/file_size_limit.h"

namespace test_failed_saves_carts {

namespace {

namespace fs = std::filesystem;
using namespace drassel::carousel;
using drassel::carts::CartFolders;
using kit::Value;

using drassel::Tree;

// A battle cartridge saved through an assembler of its own: the slots given
// changed from Temp with a stage picture each, the others as the cartridge
// holds them.
void SaveBattle(const std::string& id, const std::vector<int>& changed, const std::vector<int>& held,
                const std::string& round) {
    drassel::InGame setup(drassel::FindInstance(obj::obj_setup));
    StoreReady();
    const Value made = bi::instance_create(0, 0, obj::obj_cartAssembler);
    CInstance* a = drassel::access::Of(made);
    drassel::carts::FillAdventure(a, id, "Arenas", "", bi::sprite_duplicate(spr::spr_cartDefault));
    kit::Inst s(a);
    s[var::cartType] = 1;
    s[var::playerCount] = 4;
    s[var::levelCount] = 10;
    for (int slot : held) s[var::levels][slot] = "carts/" + id + "/levels/Level" + std::to_string(slot) + ".dlv";
    drassel::carts::AddTempLevels(a, changed);
    for (int slot : changed)
        drassel::carts::WriteFile("Temp/Level" + std::to_string(slot) + ".png",
                                  "picture " + std::to_string(slot) + " of the " + round + " save");
    drassel::InGame g(a);
    kit::self[var::saved] = 0;
    game::save_cart();
    bi::instance_destroy();
}

}  // namespace

TEST(FailedSavesCarts, ACopyThatCannotBeWrittenLeavesNothingAndSaysSo) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    SaveCart("-1_KADV", "Adventure", {0, 1});
    EnterMainMenu();
    OpenCarousel();
    if (Num(var::selectionActive) < 0.5) Key(SDL_SCANCODE_E);
    ASSERT_EQ(Num(var::selectionActive), 1);
    const std::string stats = drassel::ReadSaveFile("stats.ini");
    {
        FileSizeLimit full(0);
        Key(SDL_SCANCODE_R);
    }
    EXPECT_EQ(CartFolders(), std::vector<std::string>{"-1_KADV"});
    EXPECT_EQ(drassel::ReadSaveFile("stats.ini"), stats);
    EXPECT_EQ(drassel::assembler::PopupText(), "Cart Not Copied#A file could not be written#The save folder is full");
    ASSERT_TRUE(drassel::FramesUntil(130, [] { return Num(var::updating) == 0; }));
    EXPECT_EQ(Num(var::packageTotal), 2);
    EXPECT_EQ(drassel::LastError(), "");
}

// Saved twice, the second time with only stage 1 changed: the cartridge
// file lists only what changed then, the copy still has both pictures.
TEST(FailedSavesCarts, ACopyOfACartridgeSavedTwiceHasEveryStagePicture) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    EnterMainMenu();
    SaveBattle("-1_KBAT", {0, 1}, {}, "first");
    SaveBattle("-1_KBAT", {1}, {0}, "second");
    const std::string original = drassel::SaveArea() + "carts/-1_KBAT/";
    ASSERT_EQ(drassel::ReadText(original + "images/stage0.png"), "picture 0 of the first save");
    ASSERT_EQ(drassel::ReadText(original + "images/stage1.png"), "picture 1 of the second save");
    Copy("carts/-1_KBAT/");
    const std::vector<std::string> folders = CartFolders();
    ASSERT_EQ(folders.size(), 2u);
    const std::string copy = drassel::SaveArea() + "carts/" + (folders[0] == "-1_KBAT" ? folders[1] : folders[0]) + "/";
    EXPECT_EQ(drassel::ReadText(copy + "images/stage0.png"), "picture 0 of the first save");
    EXPECT_EQ(drassel::ReadText(copy + "images/stage1.png"), "picture 1 of the second save");
    EXPECT_EQ(drassel::ReadText(copy + "levels/Level0.dlv"), "level 0");
    EXPECT_EQ(drassel::ReadText(copy + "levels/Level1.dlv"), "level 1");
    EXPECT_EQ(drassel::LastError(), "");
}

// A level file one byte over its limit (sparse, so it takes no disk), and a
// file list naming more level files than a cartridge has slots.
TEST(FailedSavesCarts, ACopyOverTheLimitsWritesNothingAndSaysSo) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    SaveCart("-1_KBIG", "Big", {0, 1});
    EnterMainMenu();
    const std::string big = drassel::SaveArea() + "carts/-1_KBIG/levels/Level1.dlv";
    fs::resize_file(big, game::kLevelFileMaxBytes + 1);
    std::vector<drassel::assembler::Row> many = {
        {"header", "uID", "-1_KMANY"}, {"filelist", "0", "cart.de"}, {"filelist", "count", "12"}};
    for (int i = 0; i < 11; ++i) {
        const std::string name = "L" + std::to_string(i) + ".dlv";
        many.push_back({"filelist", std::to_string(i + 1), "/levels/" + name});
        drassel::carts::WriteFile("carts/-1_KMANY/levels/" + name, "level");
    }
    drassel::assembler::WriteCart("carts/-1_KMANY/cart.de", many);
    const struct {
        const char* folder;
        const char* popup;
    } cases[] = {
        {"carts/-1_KBIG/", "Cart Not Copied#A file is too large to copy"},
        {"carts/-1_KMANY/", "Cart Not Copied#It holds more levels than a cartridge has"},
    };
    for (const auto& c : cases) {
        Copy(c.folder);
        EXPECT_EQ(CartFolders(), (std::vector<std::string>{"-1_KBIG", "-1_KMANY"})) << c.folder;
        EXPECT_EQ(drassel::assembler::PopupText(), c.popup);
        drassel::assembler::ClosePopups();
    }
    EXPECT_EQ(fs::file_size(big), static_cast<uintmax_t>(game::kLevelFileMaxBytes + 1));
    EXPECT_EQ(drassel::LastError(), "");
}

// A first start whose disk takes files of 2 KB and no more (the cartridge
// files and pictures, not the levels), then a start with room again.
TEST(FailedSavesCarts, TheFirstStartLeavesNoHalfCartridgeAndTheNextStartCopiesWhatIsMissing) {
    const std::string area = (fs::temp_directory_path() / ("drassel_shipped_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(area);
    drassel::BootOptions o;
    o.shippedCarts = true;
    o.saveArea = area;
    const auto shipped = Tree(DRASSEL_SHIPPED_CARTS_DIR);
    ASSERT_FALSE(shipped.empty());

    const int full = drassel::RunInChild([&] {
        FileSizeLimit limit(2048);
        if (!drassel::Boot(o)) return drassel::child_exit::kBootFailed;
        if (drassel::Log().find("could not be copied") == std::string::npos) return 1;
        // The player hears of it on the main menu.
        if (!drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) return 2;
        drassel::Frames(1);
        return drassel::assembler::PopupText() ==
                       "Cartridges Not Copied#The shipped cartridges could not be copied#They are copied at the next start"
                   ? 0
                   : 3;
    });
    EXPECT_EQ(full, 0) << "no word of the failed copy";
    EXPECT_LT(Tree(area + "carts").size(), shipped.size());
    // Every cartridge folder left is whole.
    for (const auto& e : fs::directory_iterator(area + "carts")) {
        const std::string cart = e.path().filename().string();
        const auto copied = Tree(e.path());
        const auto original = Tree(fs::path(DRASSEL_SHIPPED_CARTS_DIR) / cart);
        EXPECT_EQ(copied, original) << cart;
    }

    const int next = drassel::RunInChild([&] { return drassel::Boot(o) ? 0 : drassel::child_exit::kBootFailed; });
    EXPECT_EQ(next, 0);
    EXPECT_EQ(Tree(area + "carts"), shipped);
    EXPECT_FALSE(fs::exists(area + ".staging"));
    fs::remove_all(area);
}

}  // namespace test_failed_saves_carts
