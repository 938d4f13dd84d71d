// The custom-variant dialogs as the window shows them, at 640 x 360 and at
// 1920 x 1080, opened with the pointer from the side panel's lists and
// compared with checked-in images.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_screens_fixture.h"
#include "game/scripts/editor/panels.h"

namespace test_editor_variant_screens {

namespace {

using drassel::editorscreens::EditorScreens;
namespace var = kit::var;
using kit::Value;

constexpr int kDamaging = 1, kEnemies = 14;

// The parameter is the screen scale: 1 for 640 x 360, 3 for 1920 x 1080.
class VariantDialogs : public EditorScreens, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { Open(GetParam()); }
    static std::string Image(const std::string& name) {
        return "editor_" + name + (GetParam() == 3 ? "_1080" : "") + ".png";
    }

    // Picks a category from the category list; a row below the view is
    // brought up by pressing the scroll bar at its foot first.
    void PickCategory(int category) {
        ASSERT_EQ(E(var::layer).real(), 0);
        double rows = 0;
        {
            drassel::InGame g(Ed());
            rows = static_cast<double>(game::panel::CategoryRows().size());
        }
        const double view = GuiH() - 43;
        const double listHeight = 29 * rows - 5;
        double offset = 0;
        if (29.0 * (category + 1) > view) {
            ClickGui(GuiW() - 5, 23 + view - 4);
            ASSERT_EQ(E(var::scrollPos).real(), 100);
            offset = std::round(listHeight - view);
        }
        ClickGui(PanelX() + 70, 23 + 29.0 * category - offset + 12);
        ASSERT_EQ(E(var::blockType).real(), category);
        ASSERT_EQ(E(var::layer).real(), 1);
    }

    // Presses "Create New Object", the last row of the open object list; a
    // list longer than its view is scrolled to its end first.
    void PressCreate() {
        double rows = 0;
        {
            drassel::InGame g(Ed());
            const std::vector<game::panel::ListRow> list = game::panel::ObjectListRows();
            ASSERT_FALSE(list.empty());
            ASSERT_TRUE(list.back().create);
            rows = static_cast<double>(list.size());
        }
        const double view = GuiH() - 235;
        if (29 * rows - 3 <= view) {
            ClickGui(PanelX() + 70, 40 + 29 * (rows - 1) + 12);
        } else {
            ClickGui(GuiW() - 5, 40 + view - 4);
            ASSERT_EQ(E(var::scrollPos).real(), 100);
            // At the list's end the last row's foot meets the view's foot.
            ClickGui(PanelX() + 70, 40 + view - 12);
        }
    }

    // The enemy dialog's rectangle and its rows.
    double DX() { return 50; }
    double DY() { return 25; }
    double DW() { return GuiW() - 100; }
    void PressEnemyTab(int tab) {
        const double cw = (DW() - 20) / 5;
        ClickGui(DX() + 10 + cw * tab + cw / 2, DY() + 28);
        ASSERT_EQ(E(var::customTab).real(), tab);
    }
    // A press on the slider track of row n of the right column, at the
    // fraction of the track's width.
    void PressRightSlider(int n, double fraction) {
        const double colX = DX() + DW() / 2 + 10, colW = DW() / 2 - 20;
        const double left = colX + colW / 2 + 22, width = colW / 2 - 34;
        ClickGui(std::round(left + width * fraction), DY() + 46 + 12 * n + 3);
    }
    Value EnemyCell(int column) {
        drassel::InSetup g;
        return kit::of(editor_)[var::customObjects](E(var::currentCustom), column).get();
    }

    // Opens the enemy dialog on a new custom enemy, its body colour changed
    // on the visual tab.
    void NewGreenEnemy() {
        ASSERT_NO_FATAL_FAILURE(PickCategory(kEnemies));
        ASSERT_NO_FATAL_FAILURE(PressCreate());
        ASSERT_EQ(E(var::inputLock).real(), 5);
        ASSERT_EQ(E(var::newCustom).real(), 1);
        ASSERT_NO_FATAL_FAILURE(PressEnemyTab(0));
        PressRightSlider(0, 0);
        PressRightSlider(1, 0.97);
        PressRightSlider(2, 0.25);
        EXPECT_NEAR(EnemyCell(32).real(), 0, 6);
        EXPECT_NEAR(EnemyCell(33).real(), 248, 6);
        EXPECT_NEAR(EnemyCell(34).real(), 64, 6);
    }
};

TEST_P(VariantDialogs, ANewDamagingBlock) {
    ASSERT_NO_FATAL_FAILURE(PickCategory(kDamaging));
    ASSERT_NO_FATAL_FAILURE(PressCreate());
    ASSERT_EQ(E(var::inputLock).real(), 4);
    ASSERT_EQ(E(var::newCustom).real(), 1);
    ExpectScreen(Image("variant_damaging"));
}

TEST_P(VariantDialogs, ACustomEnemyOnItsVisualTab) {
    ASSERT_NO_FATAL_FAILURE(NewGreenEnemy());
    ExpectScreen(Image("variant_enemy_visual"));
}

TEST_P(VariantDialogs, ACustomEnemyOnItsActionsTab) {
    ASSERT_NO_FATAL_FAILURE(NewGreenEnemy());
    ASSERT_NO_FATAL_FAILURE(PressEnemyTab(3));
    ExpectScreen(Image("variant_enemy_actions"));
}

INSTANTIATE_TEST_SUITE_P(Scales, VariantDialogs, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 3 ? std::string("At1920By1080") : std::string("At640By360");
                         });

}  // namespace

}  // namespace test_editor_variant_screens
