// The editor's and the assembler's saves on a disk that takes no more bytes:
// SAVE LEVEL of a slot saved only in Temp and Save Cartridge leave the files
// as last saved (a new cartridge no folder) and say so; a stage saved again
// in its cartridge puts its new picture there at once.
#include <filesystem>
#include <string>

#include "cart_fixture.h"
#include "editor_flow_fixture.h"
#include "common/file_size_limit.h"

namespace test_failed_saves_editor {

namespace {

namespace fs = std::filesystem;
using drassel::assembler::Activate;
using drassel::assembler::Bytes;
using drassel::assembler::CartText;
using drassel::assembler::ClosePopups;
using drassel::assembler::PopupText;
using drassel::assembler::Var;
namespace var = kit::var;
using kit::Value;

std::string SavePath(const std::string& name) { return drassel::SaveArea() + name; }

using drassel::editorflow::BlockTotal;

class FailedSavesEditor : public drassel::editorflow::EditorFlow {
protected:
    // A battle stage with its four spawners in the open slot, on the options page.
    void Stage() {
        OptionsPage();
        for (int n = 0; n < 4; ++n) Place(obj::obj_spawn, 100 + 100 * n, 200);
    }
    // The assembler's slot opened for editing again.
    void OpenSlot(int slot) {
        drassel::assembler::PressSlotButton(slot);
        ASSERT_EQ(Global(var::inEditor).real(), 1) << "slot " << slot << " not opened";
        OptionsPage();
    }
    // A new battle cartridge whose stage 0 is saved in it; its id.
    std::string SavedBattleCartridge() {
        Open("Battle", 0);
        Stage();
        PressSaveLevel();
        PressReturnToMenu();
        EXPECT_TRUE(Activate("Save Cartridge"));
        drassel::Frames(121);
        const std::string id = Var(var::cartID).text();
        EXPECT_TRUE(fs::exists(SavePath("carts/" + id + "/images/stage0.png")));
        return id;
    }
};

}  // namespace

TEST_F(FailedSavesEditor, SaveLevelOfASlotSavedOnlyInTempKeepsItsFileAndSaysSo) {
    Open("Battle", 0);
    Stage();
    PressSaveLevel();
    const std::string level = Bytes(SavePath("Temp/Level0.dlv"));
    const std::string picture = Bytes(SavePath("Temp/Level0.png"));
    ASSERT_NE(level, "");
    ASSERT_NE(picture, "");
    ASSERT_EQ(PopupText(), "");

    Place(obj::obj_block, 300, 120);
    {
        FileSizeLimit full(0);
        PressSaveLevel();
    }
    EXPECT_EQ(Bytes(SavePath("Temp/Level0.dlv")), level);
    EXPECT_EQ(Bytes(SavePath("Temp/Level0.png")), picture);
    EXPECT_EQ(PopupText(), "Level Not Saved#The level file could not be written#The save folder is full");
    EXPECT_EQ(Var(var::levels)[0].text(), "Temp\\Level0.dlv");

    // With room again the same press saves the changed level.
    ClosePopups();
    PressSaveLevel();
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(BlockTotal("Temp\\Level0.dlv"), "1");
}

TEST_F(FailedSavesEditor, AStageSavedAgainInItsCartridgeHasItsNewPictureThere) {
    const std::string id = SavedBattleCartridge();
    const std::string stage = SavePath("carts/" + id + "/images/stage0.png");
    const std::string before = Bytes(stage);
    OpenSlot(0);
    ASSERT_EQ(Var(var::levels)[0].text(), "carts/" + id + "/levels/Level0.dlv");
    // A wide floor across the stage.
    const Value floor = Place(obj::obj_block, 64, 300);
    drassel::access::Set(drassel::access::Of(floor), var::image_xscale, 512);
    drassel::access::Set(drassel::access::Of(floor), var::image_yscale, 64);
    PressSaveLevel();
    const std::string after = Bytes(SavePath("Temp/Level0.png"));
    EXPECT_NE(after, before) << "the new stage looks the same";
    EXPECT_EQ(Bytes(stage), after);
    EXPECT_EQ(BlockTotal("carts/" + id + "/levels/Level0.dlv"), "1");
    EXPECT_EQ(PopupText(), "");
}

TEST_F(FailedSavesEditor, SaveCartridgeThatCannotWriteLeavesTheCartridgeAsLastSavedAndSaysSo) {
    const std::string id = SavedBattleCartridge();
    const std::string dir = SavePath("carts/" + id + "/");
    const std::string cart = Bytes(dir + "cart.de");
    const std::string level = Bytes(dir + "levels/Level0.dlv");
    ASSERT_NE(cart, "");
    PressReturnToMenu();
    // Stage 1 made since, waiting in Temp.
    drassel::carts::AddTempLevels(Asm(), {1});
    drassel::assembler::SetVar(var::cartName, "Renamed");
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(Activate("Save Cartridge"));
        drassel::Frames(121);
    }
    EXPECT_EQ(PopupText(),
              "Cart Not Saved#The cartridge file could not be written#It stays as it was last saved#The save folder is "
              "full");
    EXPECT_EQ(Bytes(dir + "cart.de"), cart);
    EXPECT_EQ(Bytes(dir + "levels/Level0.dlv"), level);
    EXPECT_FALSE(fs::exists(dir + "levels/Level1.dlv")) << "a level the cartridge file does not name";
    EXPECT_EQ(CartText("carts/" + id + "/cart.de", "header", "uID"), id);
    EXPECT_EQ(Var(var::levels)[1].text(), "Temp/Level1.dlv");
    EXPECT_EQ(Var(var::levelChanged)[1].real(), 1);

    // With room again the cartridge takes the change.
    ClosePopups();
    ASSERT_TRUE(Activate("Save Cartridge"));
    drassel::Frames(121);
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(CartText("carts/" + id + "/cart.de", "header", "name"), "Renamed");
    EXPECT_EQ(Bytes(dir + "levels/Level1.dlv"), "level 1");
}

// A new cartridge whose first save cannot be written leaves no folder behind;
// its stage waits in Temp for the next save.
TEST_F(FailedSavesEditor, ANewCartridgeThatCannotBeWrittenLeavesNoFolder) {
    Open("Battle", 0);
    Stage();
    PressSaveLevel();
    PressReturnToMenu();
    const std::string id = Var(var::cartID).text();
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(Activate("Save Cartridge"));
        drassel::Frames(121);
    }
    EXPECT_EQ(PopupText(), "Cart Not Saved#The cartridge file could not be written#The save folder is full");
    EXPECT_FALSE(fs::exists(SavePath("carts/" + id))) << "a cartridge folder without a cartridge file";
    EXPECT_FALSE(fs::exists(SavePath(".staging")));
    EXPECT_EQ(Var(var::levels)[0].text(), "Temp\\Level0.dlv");
    EXPECT_TRUE(fs::exists(SavePath("Temp/Level0.dlv")));

    ClosePopups();
    ASSERT_TRUE(Activate("Save Cartridge"));
    drassel::Frames(121);
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(CartText("carts/" + id + "/cart.de", "level", "level0"), "Level0.dlv");
    EXPECT_TRUE(fs::exists(SavePath("carts/" + id + "/images/stage0.png")));
}

}  // namespace test_failed_saves_editor
