// The level editor's pages as the window shows them, at 640 x 360 and at
// 1920 x 1080, compared with checked-in images.
#include <string>

#include <gtest/gtest.h>

#include "editor_screens_fixture.h"

namespace test_editor_screens {

namespace {

using drassel::editorscreens::EditorScreens;
namespace var = kit::var;
using kit::Value;

// The parameter is the screen scale: 1 for 640 x 360, 3 for 1920 x 1080.
class EditorPages : public EditorScreens, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { Open(GetParam()); }
    static std::string Image(const std::string& name) {
        return "editor_" + name + (GetParam() == 3 ? "_1080" : "") + ".png";
    }
};

TEST_P(EditorPages, TheCategoryList) {
    ASSERT_EQ(E(var::layer).real(), 0);
    ExpectScreen(Image("categories"));
}

// Nothing selected: the list of the category and its options in grey.
TEST_P(EditorPages, TheDamagingBlocksListWithGreyOptions) {
    ClickGui(PanelX() + 70, 23 + 29 + 12);
    ASSERT_EQ(E(var::blockType).real(), 1);
    ASSERT_EQ(E(var::layer).real(), 1);
    ExpectScreen(Image("damaging"));
}

// A button trigger linked to a door and a vanishing block, selected; with a
// player spawner and a goal the level can be tested.
TEST_P(EditorPages, ASelectedTriggerWithItsLinks) {
    Place(15, 0, 32, 128);
    Place(16, 0, 288, 32);
    const Value door = Place(5, 0, 224, 96);
    const Value vanishing = Place(4, 0, 96, 48);
    const Value trigger = Place(11, 0, 160, 128);
    {
        drassel::InGame g(Ed());
        game::select_trigger_object(door);
        game::select_trigger_object(vanishing);
    }
    ASSERT_EQ(E(var::current), trigger);
    {
        drassel::InSetup g;
        ASSERT_EQ(bi::array_height_2d(kit::of(trigger)[var::triggeredObjects]).real(), 2);
    }
    ASSERT_EQ(E(var::place).real(), 1);
    ExpectScreen(Image("trigger"));
}

// A moving block with two more waypoints, selected: its options and path.
TEST_P(EditorPages, AMovingBlockWithItsPath) {
    Place(2, 1, 64, 64);
    const Value row = E(var::currentMoving);
    Place(2, 0, 192, 64);
    Place(2, 0, 192, 128);
    Value block;
    {
        drassel::InSetup g;
        block = kit::of(editor_)[var::movingPoints](row, 0).get();
        ASSERT_EQ(kit::of(editor_)[var::movingPoints](row, 1).get().real(), 3);
    }
    Select(block);
    ASSERT_EQ(E(var::blockType).real(), 2);
    ExpectScreen(Image("moving"));
}

TEST_P(EditorPages, TheLevelSettingsPage) {
    ClickGui(PanelX() + 60, 7);
    ASSERT_EQ(E(var::tab).real(), 1);
    ExpectScreen(Image("settings"));
}

// A block placed over another stays crossed out; with "Enemies" chosen the
// pointer on the map shows the enemy's ghost.
TEST_P(EditorPages, AnEnemyGhostAndARedCross) {
    Place(0, 0, 64, 96);
    Place(0, 0, 64, 96);
    ASSERT_EQ(E(var::place).real(), 0);
    SetE(var::blockType, 14);
    SetE(var::blockPart, 0);
    PointRoom(224, 96);
    ExpectScreen(Image("enemy_cross"), false);
}

TEST_P(EditorPages, TheHelpPage) {
    ClickGui(PanelX() + 140, 7);
    ASSERT_EQ(E(var::tab).real(), 3);
    ExpectScreen(Image("help"));
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorPages, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 3 ? std::string("At1920By1080") : std::string("At640By360");
                         });

}  // namespace

}  // namespace test_editor_screens
