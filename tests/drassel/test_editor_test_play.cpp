// A new cartridge's level through a test play: saved, changed, tested, back
// in the editor through the pause menu and left without saving. The test
// play shows the change and brings it back to the editor, but the slot's
// saved file, and so the saved cartridge, keep the level as it was saved.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "child_flow.h"
#include "editor_flows_fixture.h"

namespace test_editor_test_play {

namespace {

using namespace drassel::editorflows;

constexpr int kBlocks = 0, kSpawners = 15, kGoals = 16;

}  // namespace

TEST(EditorTestPlay, ATestedChangeLeftUnsavedStaysOutOfTheNewCartridge) {
    ASSERT_TRUE(drassel::Boot(drassel::child::StageControlsBoot())) << drassel::BootFailure();
    FlowRun run;
    ASSERT_TRUE(ToTheAssembler(run)) << run.faults;
    ASSERT_TRUE(ClickAssembler(run, "Adventure"));
    ASSERT_TRUE(ClickSlot(run, 0));
    ClickGui(run, PanelX() + 20, 30);  // SMALL
    ASSERT_EQ(Ed(var::editorReady), 1);

    // A floor, a spawner and a goal; SAVE LEVEL.
    ASSERT_TRUE(ChoosePart(run, kBlocks, 0)) << run.faults;
    const double floor = PlaceAt(run, 24, 184);
    StretchRight(run, floor, 304);
    const double top = BoxOf(floor).top;
    ASSERT_TRUE(ChoosePart(run, kSpawners, 0)) << run.faults;
    PlaceAt(run, 72, top - 24);
    ASSERT_TRUE(ChoosePart(run, kGoals, 0)) << run.faults;
    PlaceAt(run, 232, top - 40);
    ClickTab(run, 2);
    ClickGui(run, PanelX() + 20, 55);  // SAVE LEVEL
    const std::string saved = DecodedLevel("Temp\\Level0.dlv");
    ASSERT_NE(saved, "");
    {
        drassel::InSetup g;
        ASSERT_EQ(kit::Inst(drassel::assembler::Assembler())[var::levels][0].get().text(), "Temp\\Level0.dlv");
    }

    // A second block, not saved, then TEST LEVEL.
    ASSERT_TRUE(ChoosePart(run, kBlocks, 0)) << run.faults;
    PlaceAt(run, 152, top - 72);
    ASSERT_EQ(drassel::InstanceCount(obj::obj_block), 2);
    const Gui gui = GuiSize();
    ClickGui(run, gui.w - 30, gui.h - 5);  // TEST LEVEL
    ASSERT_EQ(GlobalNum(var::inEditor), 0) << "no test play";
    drassel::MouseMove(1, 1);
    ASSERT_TRUE(run.Until(300, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
    EXPECT_EQ(drassel::InstanceCount(obj::obj_block), 2) << "the test plays the changed level";
    EXPECT_EQ(DecodedLevel("Temp\\Level0.dlv"), saved) << "the test play rewrote the slot's saved level";

    // The pause menu's last row goes back to editing, the change still there.
    run.TapKey(SDL_SCANCODE_ESCAPE);
    run.TapKey(SDL_SCANCODE_W);
    run.TapKey(SDL_SCANCODE_E);
    ASSERT_EQ(GlobalNum(var::inEditor), 1) << "the pause menu did not go back to editing";
    run.Step(2);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_block), 2) << "the editor lost the tested change";

    // RETURN TO MENU without saving, then Save Cartridge.
    ClickTab(run, 2);
    ClickGui(run, PanelX() + 20, 80);  // RETURN TO MENU
    ASSERT_TRUE(kit::truthy(drassel::assembler::Var(var::assemblerActive)));
    run.Step(2);
    ASSERT_TRUE(ClickAssembler(run, "Save Cartridge"));
    run.Step(125);
    const std::string id = drassel::assembler::Var(var::cartID).text();
    EXPECT_EQ(DecodedLevel("carts/" + id + "/levels/Level0.dlv"), saved);

    // The slot opened again shows the level as saved.
    ASSERT_TRUE(ClickSlot(run, 0));
    run.Step(2);
    EXPECT_EQ(GlobalNum(var::inEditor), 1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_block), 1);
    EXPECT_EQ(run.faults, "");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_editor_test_play
