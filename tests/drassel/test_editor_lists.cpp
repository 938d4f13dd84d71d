// The side panel's category list and part lists: rows, list heights, forms,
// picking rows, scrolling by bar and wheel, and what the lists draw.
#include <string>
#include <vector>

#include "editor_lists_fixture.h"

namespace test_editor_lists {

namespace {

using namespace liststest;
using kit::Value;

class EditorLists : public PanelTest {};

// ---- category list ----

TEST_F(EditorLists, CategoryRowsHideGoalsInBattles) {
    struct Case {
        double gameMode;
        size_t rows;
        double height;
        int lastRowCategory;
    };
    for (const Case c : {Case{0, 18, 517, 17}, Case{1, 17, 488, 17}, Case{2, 18, 517, 17}}) {
        SCOPED_TRACE(c.gameMode);
        {
            leveltest::InGame g;
            kit::global[var::gameMode] = c.gameMode;
        }
        const auto rows = With(editor, [] { return panel::CategoryRows(); });
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(With(editor, [] { return panel::CategoryListHeight(); }), c.height);
        EXPECT_EQ(rows.back().category, c.lastRowCategory);
        EXPECT_EQ(rows.back().row, static_cast<int>(c.rows) - 1);
    }
    // In a battle a press on the last row opens "Decorations" (16 rows above it).
    {
        leveltest::InGame g;
        kit::global[var::gameMode] = 1;
    }
    Gui(640, 600);
    Set(var::scrollPos, 0);
    Act(menuX + 20, 23 + 29 * 16 + 10, [] { game::category_list_step(0); });
    EXPECT_EQ(Ed(var::blockType).real(), 17);
    EXPECT_EQ(Ed(var::layer).real(), 1);
}

TEST_F(EditorLists, CategoryPressesPickRowsOrScroll) {
    {
        leveltest::InGame g;
        kit::global[var::gameMode] = 0;
    }
    Gui(640, 400);  // view 357 high: the list (517) scrolls by 160 at most
    struct Case {
        double scrollPos, x, y;
        double blockType, blockPart, layer, newScrollPos;
        bool dragging;
    };
    const double mx = 480;
    const Case cases[] = {
        {0, mx + 10, 23 + 29 * 2, 2, 1, 1, 0, false},            // "Moving Blocks" starts at part 1
        {0, mx + 139, 23 + 29 * 3 + 23, 3, 0, 1, 0, false},      // last pixel of row 3
        {0, mx + 50, 23 + 29 * 3 + 24, -1, -1, 0, 0, false},     // the gap below row 3
        {0, mx + 140, 23 + 29 * 3 + 5, -1, -1, 0, 0, false},     // right edge of the view
        {50, mx + 50, 23, 2, 1, 1, 0, false},                    // offset 80: row 2 at the top
        {0, 635, 23, -1, -1, 0, 0, true},                        // bar top
        {0, 635, 23 + 356, -1, -1, 0, 100, true},                // bar bottom
        {0, 635, 23 + 7 + 171, -1, -1, 0, 170.5 / 342 * 100, true},  // the thumb's centre follows
        {30, 625, 100, -1, -1, 0, 30, false},                    // between view and bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Set(var::blockType, -1);
        Set(var::blockPart, -1);
        Set(var::layer, 0);
        Set(var::scrollPos, c.scrollPos);
        Set(var::clickedScroll, false);
        Set(var::clickedObjects, true);
        Act(c.x, c.y, [] { game::category_list_step(0); });
        EXPECT_EQ(Ed(var::blockType).real(), c.blockType);
        EXPECT_EQ(Ed(var::blockPart).real(), c.blockPart);
        EXPECT_EQ(Ed(var::layer).real(), c.layer);
        EXPECT_NEAR(Ed(var::scrollPos).real(), c.newScrollPos, 1e-9);
        EXPECT_EQ(kit::truthy(Ed(var::clickedScroll)), c.dragging);
        if (c.layer == 1) {
            EXPECT_EQ(Ed(var::currentCustom).real(), -1);
            EXPECT_FALSE(kit::truthy(Ed(var::clickedObjects)));
        }
    }
    // A held button drags the thumb only while clickedScroll is set.
    Set(var::clickedScroll, true);
    Act(600, 500, [] { game::category_list_step(1); });
    EXPECT_EQ(Ed(var::scrollPos).real(), 100);
    Set(var::clickedScroll, false);
    Act(600, 23, [] { game::category_list_step(1); });
    EXPECT_EQ(Ed(var::scrollPos).real(), 100);
}

TEST_F(EditorLists, WheelStaysWithinRangeAndSpeedsUp) {
    struct Case {
        double action, scrollPos, amount, after;
    };
    for (const Case c : {Case{2, 0, 1, 0}, Case{3, 100, 1, 100}, Case{3, 95, 10, 100}, Case{2, 40, 3, 37},
                         Case{3, 40, 3, 43}, Case{7, 40, 3, 40}}) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.scrollPos);
        Set(var::scrollPos, c.scrollPos);
        Set(var::scrollAmount, c.amount);
        Act(500, 100, [&] { game::category_list_step(c.action); });
        EXPECT_EQ(Ed(var::scrollPos).real(), c.after);
        EXPECT_EQ(Ed(var::scrollAmount).real(), c.action == 7 ? 3 : 10);
    }
}

TEST_F(EditorLists, ShortGuisKeepScrollPositionsInRange) {
    // Track no taller than the thumb: a press on the bar gives 0, never a
    // division by zero; the lists draw without failing.
    for (int height : {58, 50, 250, 240}) {
        SCOPED_TRACE(height);
        Gui(640, height);
        Set(var::scrollPos, 40);
        Set(var::blockType, 0);
        Act(635, std::min(height - 1, 30), [] { game::category_list_step(0); });
        const double afterCategory = Ed(var::scrollPos).real();
        EXPECT_GE(afterCategory, 0);
        EXPECT_LE(afterCategory, 100);
        Set(var::scrollPos, 40);
        Set(var::clickedScroll, true);
        Act(635, std::min(height - 1, 45), [] {
            game::object_list_step(0);
            game::object_list_step(1);
        });
        const double afterList = Ed(var::scrollPos).real();
        EXPECT_GE(afterList, 0);
        EXPECT_LE(afterList, 100);
        drassel::ClearLog();
        Drawn([] {
            game::category_list_draw();
            game::object_list_draw();
        });
        EXPECT_EQ(drassel::LastError(), "");
    }
    // A list shorter than its view never shifts its rows.
    EXPECT_EQ(panel::ScrollOffset(26, 300, 1), 0);
    EXPECT_EQ(panel::ScrollOffset(517, 357, 1), 160);
}

// ---- part lists ----

TEST_F(EditorLists, ListHeightsAndRows) {
    struct Case {
        int category;
        double height;
        size_t rows;
    };
    for (const Case c : {Case{0, 229, 8}, Case{1, 113, 4}, Case{13, 316, 11}, Case{14, 171, 6}, Case{17, 142, 5}}) {
        SCOPED_TRACE(c.category);
        Set(var::blockType, c.category);
        EXPECT_EQ(With(editor, [] { return panel::ObjectListHeight(); }), c.height);
        EXPECT_EQ(With(editor, [] { return panel::ObjectListRows(); }).size(), c.rows);
    }
    for (const Case c : {Case{15, 84, 3}, Case{16, 26, 1}}) {
        SCOPED_TRACE(c.category);
        Set(var::blockType, c.category);
        EXPECT_EQ(With(editor, [] { return panel::PlainListHeight(); }), c.height);
        EXPECT_EQ(With(editor, [] { return panel::PlainListRows(false); }).size(), c.rows);
    }
    Set(var::blockType, 2);
    EXPECT_EQ(With(editor, [] { return panel::MovingListHeight(); }), 171);
    EXPECT_EQ(Names(With(editor, [] { return panel::MovingListRows(); })),
              (std::vector<std::string>{"Moving Block", "Moving Damaging Single", "Moving Damaging Omni",
                                        "Moving Breakable", "Moving Vanishing", "Moving Platform"}));

    // Two damaging variants, one of a spring: the damaging list shows its own
    // after "Spikes", then "Create New Object".
    AddVariant(1, 0, "Hot");
    AddVariant(10, 0, "Boing");
    AddVariant(1, 2, "Sharp");
    Set(var::blockType, 1);
    const auto rows = With(editor, [] { return panel::ObjectListRows(); });
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Single Directional", "Omni Directional", "Spikes", "Hot",
                                                     "Sharp", "Create New Object"}));
    EXPECT_EQ(rows[3].customRow, 0);
    EXPECT_EQ(rows[4].customRow, 2);
    EXPECT_TRUE(rows[5].create);
    EXPECT_EQ(With(editor, [] { return panel::ObjectListHeight(); }), 171);
}

TEST_F(EditorLists, MovingListGroupsVariantsAfterTheirKinds) {
    AddVariant(1, 0, "Hot");                         // damaging
    AddVariant(14, 0, "Brute");                      // enemy: never listed
    AddVariant(4, 0, "Blink");                       // vanishing
    AddVariant(1, 1, "A very long variant name indeed");  // damaging
    AddVariant(10, 0, "Boing");                      // spring: never listed
    Set(var::blockType, 2);
    const auto rows = With(editor, [] { return panel::MovingListRows(); });
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Moving Block", "Moving Damaging Single", "Moving Damaging Omni",
                                                     "Moving Hot", "Moving A very long variant name indeed",
                                                     "Moving Breakable", "Moving Vanishing", "Moving Blink",
                                                     "Moving Platform"}));
    std::vector<double> selections;
    for (const auto& r : rows) selections.push_back(r.selection.real());
    EXPECT_EQ(selections, (std::vector<double>{1, 2, 3, 7, 8, 4, 5, 9, 6}));
    EXPECT_EQ(rows[3].customRow, 0);
    EXPECT_EQ(rows[4].customRow, 3);
    EXPECT_EQ(rows[7].customRow, 2);
    EXPECT_EQ(With(editor, [] { return panel::MovingListHeight(); }), 29 * 9 - 3);
}

TEST_F(EditorLists, ObjectListPressesInTheDirectForm) {
    Gui(640, 600);  // view 365 high: every list here fits
    AddVariant(1, 0, "Hot");
    AddVariant(3, 0, "Brittle");
    AddVariant(1, 2, "Sharp");
    Set(var::blockType, 1);
    struct Case {
        double x, y;
        double blockPart, currentCustom;
        bool picked;
    };
    const double mx = 480;
    const Case cases[] = {
        {mx + 10, 40, 0, -1, true},               // first pixel of part 0
        {mx + 149, 40 + 29 * 2 + 23, 2, -1, true},  // last pixel of "Spikes"
        {mx + 50, 40 + 29 * 3 + 5, 3, 0, true},   // first variant: its own row
        {mx + 50, 40 + 29 * 4 + 5, 4, 2, true},   // second variant skips the breakable row
        {mx + 50, 40 + 29 * 1 + 24, -5, -5, false},  // gap
        {mx + 150, 40 + 5, -5, -5, false},           // right of the wide rows
        {mx + 9, 40 + 5, -5, -5, false},             // left of them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Set(var::blockPart, -5);
        Set(var::currentCustom, -5);
        Set(var::clickedObjects, false);
        Act(c.x, c.y, [] { game::object_list_step(0); });
        EXPECT_EQ(Ed(var::blockPart).real(), c.blockPart);
        EXPECT_EQ(Ed(var::currentCustom).real(), c.currentCustom);
        EXPECT_EQ(kit::truthy(Ed(var::clickedObjects)), c.picked);
    }
    // The wheel and the bar do nothing while the list fits.
    Set(var::scrollPos, 30);
    Act(635, 100, [] {
        game::object_list_step(0);
        game::object_list_step(3);
    });
    EXPECT_EQ(Ed(var::scrollPos).real(), 30);
    EXPECT_FALSE(kit::truthy(Ed(var::clickedScroll)));
}

TEST_F(EditorLists, CreateNewObjectAddsAVariantRow) {
    Gui(640, 600);
    Set(var::blockType, 10);  // "Springs": one part, then "Create New Object"
    Set(var::blockPart, 0);
    Act(500, 40 + 29 + 5, [] { game::object_list_step(0); });
    EXPECT_EQ(Ed(var::blockPart).real(), 0);  // the pick is unchanged
    EXPECT_EQ(Ed(var::inputLock).real(), 4);  // the variant editor opens
    const auto rows = With(editor, [] { return panel::ObjectListRows(); });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].customRow, 0);
    EXPECT_EQ(rows[2].name.text(), "Create New Object");
    EXPECT_EQ(With(editor, [] { return panel::ObjectListHeight(); }), 84);
}

TEST_F(EditorLists, ScrolledListPressesBarAndWheel) {
    Gui(640, 400);  // view 165 high; "Powerups" is 316 high: offset up to 151
    Set(var::blockType, 13);
    struct Case {
        double action, scrollPos, x, y;
        double blockPart, newScrollPos;
    };
    const double mx = 480;
    const Case cases[] = {
        {0, 0, mx + 10, 41, 0, 0},              // row 0 sits one pixel lower than in the direct form
        {0, 0, mx + 10, 40, -5, 0},             // the view's first line is above it
        {0, 100, mx + 20, 41 + 29 * 10 - 151, 10, 100},  // last row at the bottom
        {0, 0, mx + 139, 41 + 29, 1, 0},        // narrow rows end at menuX + 140
        {0, 0, mx + 140, 41 + 29, -5, 0},
        {0, 0, mx + 145, 41 + 29, -5, 0},       // between view and bar
        {0, 20, 635, 40, -5, 0},                // bar top
        {0, 20, 635, 40 + 164, -5, 100},        // bar bottom
        {2, 20, mx + 20, 40 + 164, -5, 10},     // wheel above the view's bottom
        {3, 20, 635, 30, -5, 30},               // over the heading and the bar too
        {3, 20, mx + 20, 40 + 165, -5, 20},     // not over the options below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.x << "," << c.y);
        Set(var::blockPart, -5);
        Set(var::scrollPos, c.scrollPos);
        Set(var::scrollAmount, 10);
        Act(c.x, c.y, [&] { game::object_list_step(c.action); });
        EXPECT_EQ(Ed(var::blockPart).real(), c.blockPart);
        EXPECT_NEAR(Ed(var::scrollPos).real(), c.newScrollPos, 1e-9);
    }
}

TEST_F(EditorLists, GreyedGoalCannotBePicked) {
    Gui(640, 600);
    Set(var::blockType, 16);
    Set(var::blockPart, 5);
    const Value goal = Place(obj::obj_goal, 64, 64);
    Act(500, 45, [] { game::object_list_step(0); });
    EXPECT_EQ(Ed(var::blockPart).real(), 5);
    EXPECT_TRUE(With(editor, [] { return panel::PlainListRows(true); })[0].greyed);
    {
        leveltest::InGame g;
        bi::instance_destroy(goal);
    }
    Act(500, 45, [] { game::object_list_step(0); });
    EXPECT_EQ(Ed(var::blockPart).real(), 0);
}

// ---- what the lists draw ----

TEST_F(EditorLists, GreyedRowsDrawGreyNamesAndNoHighlight) {
    Gui(640, 600);
    Set(var::blockType, 15);
    Set(var::blockPart, 0);
    // "Player Spawn" name box in the direct form.
    const int x = 480 + 37, y = 48, w = 60, h = 8;
    const Value normal = Drawn([] { game::spawn_list_draw(); });
    for (int i = 0; i < 4; ++i) Place(obj::obj_spawn, 32 + 32 * i, 64);
    const Value greyed = Drawn([] { game::spawn_list_draw(); });
    EXPECT_GT(Count(greyed, x, y, w, h, 0x808080), Count(normal, x, y, w, h, 0x808080) + 10);
    // The highlighted frame (subimage 7) is 142 wide; greyed, the row keeps the
    // 140-wide frame, so the frame's column at menuX + 9 is left empty.
    EXPECT_GT(Differ(normal, 480 + 9, 45, 1, 10, 0), 0);
    EXPECT_EQ(Differ(greyed, 480 + 9, 45, 1, 10, 0), 0);
}

TEST_F(EditorLists, FormsUseTheirSurfaceSizeAndScrollBar) {
    Gui(640, 400);
    Set(var::blockType, 0);  // 229 high in a 165 view: scrolled
    Set(var::scrollPos, 100);
    const Value scrolled = Drawn([] { game::object_list_draw(); });
    EXPECT_EQ(bi::surface_get_width(Ed(var::menuSurf)).real(), 132);
    EXPECT_EQ(bi::surface_get_height(Ed(var::menuSurf)).real(), 165);
    // Track dark grey, the thumb grey at the bottom.
    EXPECT_EQ(Count(scrolled, 631, 41, 8, 140, 0x404040), 8 * 140);
    EXPECT_EQ(Count(scrolled, 631, 40 + 150, 8, 15, 0x808080), 8 * 15);

    Set(var::blockType, 16);  // one row: direct form, no bar
    const Value direct = Drawn([] { game::goal_list_draw(); });
    EXPECT_EQ(Differ(direct, 631, 41, 8, 300, 0), 0);

    // The category list takes the surface back to 130 by (GUI height - 43),
    // and after a GUI change to the new height.
    Drawn([] { game::category_list_draw(); });
    EXPECT_EQ(bi::surface_get_width(Ed(var::menuSurf)).real(), 130);
    EXPECT_EQ(bi::surface_get_height(Ed(var::menuSurf)).real(), 357);
    Gui(640, 450);
    {
        leveltest::InGame g;
        bi::surface_free(Ed(var::menuSurf));  // a lost surface comes back too
    }
    Set(var::scrollPos, 0);
    const Value categories = Drawn([] { game::category_list_draw(); });
    EXPECT_EQ(bi::surface_get_height(Ed(var::menuSurf)).real(), 407);
    EXPECT_EQ(Count(categories, 631, 23, 8, 15, 0x808080), 8 * 15);
    EXPECT_GT(Differ(categories, 480 + 10, 23, 130, 24, 0), 100);  // the first row
}

TEST_F(EditorLists, EnemyRowsShowTheirBodyColour) {
    Gui(640, 600);
    AddVariant(14, 0, "Red Guy");
    kit::of(editor)[var::customObjects](0, 32) = 200;
    kit::of(editor)[var::customObjects](0, 33) = 10;
    kit::of(editor)[var::customObjects](0, 34) = 20;
    AddVariant(14, 3, "Gunner");
    Set(var::blockType, 14);
    const auto rows = With(editor, [] { return panel::EnemyListRows(); });
    ASSERT_EQ(rows.size(), 8u);
    struct Case {
        size_t row;
        bool swapped;
        double r, g, b;
    };
    for (const Case c : {Case{0, true, 0, 94, 0}, Case{1, true, 207, 174, 0}, Case{2, true, 132, 0, 0},
                         Case{3, false, 0, 0, 0}, Case{5, true, 200, 10, 20}, Case{6, false, 0, 0, 0}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(rows[c.row].enemyColour, c.swapped);
        if (!c.swapped) continue;
        EXPECT_EQ(rows[c.row].red.real(), c.r);
        EXPECT_EQ(rows[c.row].green.real(), c.g);
        EXPECT_EQ(rows[c.row].blue.real(), c.b);
    }
    // After drawing, the palette's top row holds the key and the colour of
    // the last swapped row (the custom "Red Guy"), even when the palette was lost.
    {
        leveltest::InGame g;
        if (kit::truthy(bi::surface_exists(Ed(var::enemyPalSurf)))) bi::surface_free(Ed(var::enemyPalSurf));
    }
    Drawn([] { game::enemy_list_draw(); });
    leveltest::InGame g;
    const Value pal = Ed(var::enemyPalSurf);
    ASSERT_TRUE(kit::truthy(bi::surface_exists(pal)));
    EXPECT_EQ(bi::surface_getpixel(pal, 0, 0).int64() & 0xFFFFFF, bi::make_colour_rgb(20, 0, 48).int64());
    EXPECT_EQ(bi::surface_getpixel(pal, 1, 0).int64() & 0xFFFFFF, bi::make_colour_rgb(200, 10, 20).int64());
}

TEST_F(EditorLists, DamagedVariantRowsNeverBreakTheLists) {
    Gui(640, 400);
    AddVariant(1, 0, "Fine");
    // A row that names no part, one that names no category, one cut short.
    kit::of(editor)[var::customObjects](1, 0) = 1;
    kit::of(editor)[var::customObjects](1, 1) = 99;
    kit::of(editor)[var::customObjects](1, 2) = 0;
    kit::of(editor)[var::customObjects](2, 0) = 77;
    kit::of(editor)[var::customObjects](2, 1) = 0;
    kit::of(editor)[var::customObjects](2, 2) = 0;
    kit::of(editor)[var::customObjects](3, 0) = 1;
    drassel::ClearLog();
    for (int type : {1, 2, 14}) {
        Set(var::blockType, type);
        Set(var::blockPart, 3);
        Drawn([type] {
            if (type == 2) game::moving_list_draw();
            else if (type == 14) game::enemy_list_draw();
            else game::object_list_draw();
        });
    }
    EXPECT_EQ(drassel::LastError(), "");
    Set(var::blockType, 1);
    EXPECT_EQ(Names(With(editor, [] { return panel::ObjectListRows(); })).size(), 6u);
}

}  // namespace

}  // namespace test_editor_lists
