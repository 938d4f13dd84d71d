// From the boot to a saved battle cartridge and back: the carousel's "Create
// New Cart" through the loading room to the assembler, the cartridge named,
// described and pictured through the dialogs, two stages left by the editor,
// saved; then the main menu again and the cartridge reopened for editing from
// the carousel, which shows the same page.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cart_flow.h"
#include "tools/archive/png_io.h"

namespace test_cart_flows_ws {

namespace {

namespace fs = std::filesystem;
namespace var = kit::var;
using drassel::assembler::Assembler;
using drassel::assembler::Bytes;
using drassel::assembler::CartText;
using drassel::assembler::Item;
using drassel::assembler::Items;
using drassel::assembler::Var;
using drassel::flow::ClickAssembler;

}  // namespace

TEST(CartFlowsWs, ABattleCartridgeIsMadeFromTheCarouselSavedAndReopenedTheSame) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    Dialog_SetHeadless(true);
    ASSERT_TRUE(drassel::flow::ReachMainMenu());

    char pictures[] = "/tmp/drassel_flow_pictures_XXXXXX";
    ASSERT_NE(::mkdtemp(pictures), nullptr);
    const std::string pictureFile = std::string(pictures) + "/moon.png";
    ASSERT_TRUE(drassel::WritePng(drassel::flow::Picture(100, 50, 0, 200, 0), pictureFile));
    ASSERT_NO_FATAL_FAILURE(drassel::flow::MakeBattleCartridge(pictureFile));

    // The folder: the file's sections, the picture, the levels and the stage pictures.
    const std::string id = Var(var::cartID).text();
    const std::string folder = "carts/" + id + "/";
    const std::string dir = drassel::SaveArea() + folder;
    const std::vector<std::vector<std::string>> rows = {
        {"header", "name", "Moon Base"},   {"header", "desc", "Two arenas"},
        {"header", "uID", id},             {"header", "cartType", "1"},
        {"header", "players", "4"},        {"header", "cartVersion", "1"},
        {"level", "levelcount", "10"},     {"level", "level0", "Level0.dlv"},
        {"level", "level1", "Level1.dlv"}, {"level", "level2", ""},
        {"filelist", "0", "cart.de"},      {"filelist", "1", "cart.png"},
        {"filelist", "2", "/levels/Level0.dlv"}, {"filelist", "3", "/images/stage0.png"},
        {"filelist", "4", "/levels/Level1.dlv"}, {"filelist", "5", "/images/stage1.png"},
        {"filelist", "count", "6"},
    };
    for (const auto& r : rows) EXPECT_EQ(CartText(folder + "cart.de", r[0], r[1]), r[2]) << r[0] << " " << r[1];
    EXPECT_NE(CartText(folder + "cart.de", "header", "filesize"), "");
    const archive::Image picture = archive::Png_Decode(archive::File_ReadAll(dir + "cart.png"), "cart.png");
    ASSERT_EQ(picture.width, 64u);
    ASSERT_EQ(picture.height, 64u);
    for (auto [x, y] : {std::pair{0u, 0u}, std::pair{63u, 63u}, std::pair{32u, 10u}}) {
        const uint8_t* p = picture.At(x, y);
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0, 200, 0, 255})) << x << "," << y;
    }
    for (int slot : {0, 1}) {
        const std::string n = std::to_string(slot);
        EXPECT_EQ(Bytes(dir + "levels/Level" + n + ".dlv"), drassel::ReadSaveFile("Temp/Level" + n + ".dlv"));
        EXPECT_EQ(Bytes(dir + "images/stage" + n + ".png"), drassel::ReadSaveFile("Temp/Level" + n + ".png"));
    }
    EXPECT_FALSE(drassel::ReadSaveFile("Temp/Level0.dlv").empty());

    // The page as it stands, then back to the main menu.
    const std::vector<Item> before = Items();
    EXPECT_NE(drassel::assembler::Find(before, "STAGE 1"), nullptr);
    EXPECT_NE(drassel::assembler::Find(before, "STAGE 2"), nullptr);
    EXPECT_NE(drassel::assembler::Find(before, "Moon Base"), nullptr);
    ASSERT_TRUE(ClickAssembler("Return to Main Menu"));
    ASSERT_TRUE(drassel::FramesUntil(200, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    ASSERT_TRUE(drassel::flow::ReachMainMenu());

    using namespace drassel::carousel;
    // The carousel lists it before "Create New Cart"; copy while browsing edits it.
    ASSERT_TRUE(drassel::flow::OpenCarousel());
    ASSERT_EQ(Num(var::packageTotal), 2);
    const int row = RowOf(id);
    ASSERT_EQ(row, 0);
    EXPECT_EQ(RowText(row, 0), "MOON BASE");
    ASSERT_EQ(Num(var::selectionActive), 0);
    ASSERT_EQ(Num(var::packageSelected), 0);
    const std::string bytes = Bytes(dir + "cart.de");
    drassel::KeyTap(SDL_SCANCODE_R);
    EXPECT_EQ(Global(var::cartEdit), 1);
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_loading; }));
    ASSERT_TRUE(drassel::FramesUntil(130, drassel::flow::InEditorRoom)) << "an edit leaves the loading room after 120 steps";
    drassel::Frames(1);

    const std::vector<Item> after = Items();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(Var(var::cartName).text(), "Moon Base");
    EXPECT_EQ(Var(var::cartDesc).text(), "Two arenas");
    EXPECT_EQ(Var(var::cartID).text(), id);
    {
        drassel::InGame g(Assembler());
        EXPECT_EQ(bi::sprite_get_width(Var(var::cartSpr)).real(), 64);
    }
    EXPECT_EQ(Bytes(dir + "cart.de"), bytes) << "opening it leaves the file as it was";
    fs::remove_all(pictures);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_cart_flows_ws
