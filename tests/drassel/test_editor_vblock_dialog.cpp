// The custom-variant dialog's Step section: its rectangle, the hand-over of
// presses and held drags to the variant kind's editor, CANCEL and SAVE.
#include <gtest/gtest.h>

#include <tuple>

#include "editor_vblock_fixture.h"
#include "game/scripts/flow/flow.h"

namespace vblocktest {
namespace test_editor_vblock_dialog {
namespace {

constexpr int kBlocks = 0, kMoving = 2;  // categories without a variant editor

// The block dialog is 300 by 200 with its corner at X(), Y(), and the helpers below aim at its
// buttons, which take up its last 11 rows. The enemy dialog has another rectangle, so tests of
// that one work out their own points instead of using these helpers.
class VariantDialog : public DialogTest {
protected:
    double H() const { return guiH_; }
    // Cancel and Save of the block dialog.
    double CancelX() const { return X() + 1; }
    double SaveX() const { return X() + 300 - 45; }
    double ButtonY() const { return Y() + 200 - 11; }
    // The order matters: Dialog() has to run while the press is fresh, and Release() follows so
    // that the button is not still held when the next case begins.
    void SaveHere() {
        PressAt(SaveX(), ButtonY());
        Dialog();
        Release();
    }
    void CancelHere() {
        PressAt(CancelX(), ButtonY());
        Dialog();
        Release();
    }
};

TEST_F(VariantDialog, BlockRectangleKeepsTheFractionOfAnOddGuiWidth) {
    // The editor's views on a 1365 x 768 window, and a GUI of that size.
    drassel::ResizeWindow(1365, 768);
    Frame();
    {
        InGame g;
        kit::global[var::inEditor] = true;
        game::reset_view_size();
        // The width is odd on purpose: (1365 - 300) / 2 gives 532.5, so a rectangle rounded to
        // whole pixels would start at 532 or 533 and fail the checks below.
        bi::display_set_gui_size(1365, 768);
    }
    Frame();
    ReadGui();
    ASSERT_EQ(guiW_, 1365);
    ASSERT_EQ(X(), 532.5);
    // The GUI point of a window pixel is whole: the window pixels whose GUI
    // x tells x = 532.5 from 532 and 533 by the DAMAGE slider's track.
    SetRows({{kDamaging, 0, 0, "A", 10, 5, 15, 1, 1}});
    // The DAMAGE track starts 96 right of the dialog's edge, is 182 wide and stands for 0 to 200.
    // Half a GUI pixel is therefore worth about 0.55 of damage, enough to change the rounded value
    // at many pixels.
    const double sliderTop = SliderLine(0);
    const auto [px0, py] = WindowFor(532.5 + 96 + 5, sliderTop + 1);
    int pressed = 0;
    for (int px = px0; px < px0 + 80 && pressed < 3; ++px) {
        const auto [mx, my] = MouseWindow(px, py);
        ASSERT_TRUE(my >= sliderTop && my < sliderTop + 7) << my;
        const double d = mx - (532.5 + 96);
        const double value = std::nearbyint(d / 182 * 200);
        // A pixel counts only if an edge at 532 (d + 0.5) and one at 533 (d - 0.5) would both give
        // another value. GUI x 634 has d = 5.5 and gives 6, against 7 and 5, so it is pressed. GUI
        // x 638 has d = 9.5 and gives 10, but d - 0.5 also gives 10, so it is skipped.
        if (value == std::nearbyint((d + 0.5) / 182 * 200) || value == std::nearbyint((d - 0.5) / 182 * 200)) continue;
        EditVariant(kDamaging, 0);
        Press();
        Dialog();
        Release();
        EXPECT_EQ(Cell(0, 4), Value(value)) << "GUI x " << mx;
        ++pressed;
    }
    // Without this count the test would pass even if the loop found no pixel that tells the edges
    // apart.
    EXPECT_EQ(pressed, 3);
    // Cancel begins at x + 1 = 533.5: GUI x 533 is left of it.
    const auto [cx, cy] = WindowFor(533, ButtonY() + 1);
    double mx = 0, my = 0;
    // Looks through a few neighbouring window pixels for one that lands on GUI x 533 exactly; the
    // assertion after it stops the test if there is none.
    for (int px = cx - 2; px <= cx + 1 && mx != 533; ++px) std::tie(mx, my) = MouseWindow(px, cy);
    ASSERT_EQ(mx, 533);
    ASSERT_TRUE(my >= ButtonY() && my < ButtonY() + 11) << my;
    EditVariant(kDamaging, 0);
    Press();
    Dialog();
    // The dialog is still open. Had its edge been rounded down to 532, Cancel would begin at 533
    // and this press would have closed it.
    EXPECT_EQ(Ed(var::inputLock), Value(4));
}

TEST_F(VariantDialog, EnemyRectangleHasMarginsOf50And25) {
    SetRows({{kEnemies, 0, 0, "Custom Punch Guy 1"}});
    EditVariant(kEnemies, 0);
    struct Case {
        const char* what;
        double mx, my;
        double inputLock;
    };
    // The dialog's bottom edge is H() - 25 and its right edge guiW_ - 50, and neither belongs to
    // it. The buttons fill rows H() - 36 to H() - 26, Cancel from column 51 and Save up to column
    // guiW_ - 51, so each case sits on one of these limits or just past it.
    const Case cases[] = {
        {"left of Cancel", 50, H() - 36, 5},
        {"below Cancel", 60, H() - 25, 5},
        {"Cancel's first pixel", 51, H() - 36, 0},
        {"Save's last pixel", guiW_ - 51, H() - 26, 0},
        {"right of Save", guiW_ - 50, H() - 26, 5},
    };
    for (const Case& c : cases) {
        // A case that hits a button leaves the lock at 0, so the dialog is marked open again
        // before each press.
        SetEd(var::inputLock, 5);
        PressAt(c.mx, c.my);
        Dialog();
        EXPECT_EQ(Ed(var::inputLock), Value(c.inputLock)) << c.what;
    }
}

TEST_F(VariantDialog, OnlyAnOpenDialogTakesInputAndAReleaseEndsADrag) {
    SetRows({{kBlocks, 0, 0, "Custom Block 1"}});
    // Blocks have no variant editor, so a change of clickedSlider in this test comes from the
    // dialog's own handling and not from a slider.
    EditVariant(kBlocks, 0);
    // Closed: nothing, not even the release.
    SetEd(var::inputLock, 0);
    SetEd(var::clickedSlider, 3);
    PressAt(SaveX(), ButtonY());
    Dialog();
    Release();
    Dialog();
    EXPECT_EQ(Ed(var::clickedSlider), Value(3));
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    // Open: a held button keeps the drag and does not press the buttons;
    // the first frame without the button ends it, wherever the mouse is.
    SetEd(var::inputLock, 4);
    PressAt(10, 10);
    Dialog();
    EXPECT_EQ(Ed(var::inputLock), Value(4)) << "a press outside the dialog does not close it";
    // Only the pointer moves here. The button is still down from the press at (10, 10), so Save
    // sees a held button and no new press.
    Mouse(SaveX(), ButtonY());
    Dialog();
    EXPECT_EQ(Ed(var::clickedSlider), Value(3));
    EXPECT_EQ(Ed(var::inputLock), Value(4)) << "a held button is no press on Save";
    Release();
    Mouse(5, 5);
    Dialog();
    EXPECT_EQ(Ed(var::clickedSlider), Value(0));
    EXPECT_EQ(Ed(var::inputLock), Value(4));
}

TEST_F(VariantDialog, PressesAndDragsReachTheEditorOfTheCategory) {
    struct Case {
        const char* what;
        int category;
        std::vector<Value> values;
        double mx, line;
        int column;
        double expected;
    };
    // The right arrow of a row, 17 in from the dialog's right edge; the same x serves the switch
    // rows and the slider row.
    const double inc = X() + 300 - 17;
    const Case cases[] = {
        {"damaging: SOLID", kDamaging, {10, 5, 15, 1, 1}, inc, Line(8), 8, 0},
        {"breakable: BREAK ON IMPACT", kBreakable, {0, 10}, inc, Line(0), 4, 1},
        {"vanishing: REAPPEAR", kVanishing, {0, 10, 60, 0, 180}, inc, Line(4), 7, 1},
        {"spring: BOUNCE's right arrow", kSprings, {7}, inc, SliderLine(0), 4, 8},
        {"no editor for blocks", kBlocks, {5}, inc, Line(0), 4, 5},
    };
    for (const Case& c : cases) {
        // A row starts with category, part, serial and name, so the first entry of values lands in
        // column 4. For the damaging case that puts SOLID, the fifth value, in column 8, where the
        // press turns 1 into 0.
        std::vector<Value> row = {c.category, 0, 0, "Custom"};
        row.insert(row.end(), c.values.begin(), c.values.end());
        SetRows({row});
        EditVariant(c.category, 0);
        PressAt(c.mx, c.line);
        Dialog();
        Release();
        EXPECT_EQ(Cell(0, c.column), Value(c.expected)) << c.what;
        EXPECT_EQ(Ed(var::inputLock), Value(4)) << c.what;
    }
    // A track press starts a drag that the held button carries on.
    SetRows({{kSprings, 0, 0, "Custom", 7}});
    EditVariant(kSprings, 0);
    // The press lands on the track's first pixel and gives the lowest value, 2. The pointer then
    // goes 100 past the dialog's right edge and up to y 0, and the drag still follows it, pinned
    // at the highest value, 20.
    PressAt(X() + 96, SliderLine(0));
    Dialog();
    EXPECT_EQ(Cell(0, 4), Value(2));
    Mouse(X() + 400, 0);
    Dialog();
    EXPECT_EQ(Cell(0, 4), Value(20));
}

TEST_F(VariantDialog, CancelDropsANewVariantAndTheListKeepsAValidRow) {
    struct Case {
        const char* what;
        double blockPart;  // the list's entry when the dialog opened
        double currentCustom;
    };
    // Category 2 has the variants in rows 1 and 3; its list shows 0 parts
    // then them, so entry objectParts + 1 is row 3.
    const Case cases[] = {
        {"a part chosen: no variant", 0, -1},
        {"the second variant chosen", -1, 3},
    };
    for (const Case& c : cases) {
        SetRows({{kBlocks, 0, 0, "A"}, {kMoving, 0, 0, "B"}, {kBlocks, 0, 1, "C"}, {kMoving, 0, 1, "D"}});
        SetEd(var::blockType, kMoving);
        const double parts = Ed(var::objectParts)[kMoving].real();
        // A negative blockPart in the table stands for the second variant's entry. It is worked
        // out here because the number of built-in parts is read from the editor while the test
        // runs.
        SetEd(var::blockPart, c.blockPart < 0 ? parts + 1 : c.blockPart);
        NewVariant(kMoving);
        ASSERT_EQ(Rows(), 5);
        ASSERT_EQ(Ed(var::currentCustom), Value(4));
        CancelHere();
        EXPECT_EQ(Rows(), 4) << c.what;
        // The name in row 3 shows that the row taken away was the new one at the end and not one
        // of the older variants.
        EXPECT_EQ(Cell(3, 3), Value("D")) << c.what;
        EXPECT_EQ(Ed(var::inputLock), Value(0)) << c.what;
        // Before CANCEL currentCustom was 4, a row that is now gone. It has to be found again from
        // the list entry: -1 for a built-in part, 3 for the second variant of the category.
        EXPECT_EQ(Ed(var::currentCustom), Value(c.currentCustom)) << c.what;
    }
    // The only variant: the table is empty again.
    SetRows({});
    // customObjects is the plain number 0 here and not a table, so the new variant has to become
    // row 0 and CANCEL has to cope with removing the only row.
    SetEd(var::customObjects, 0);
    SetEd(var::blockPart, 0);
    NewVariant(kMoving);
    CancelHere();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Ed(var::currentCustom), Value(-1));
}

TEST_F(VariantDialog, CancelRestoresAnEditedVariant) {
    SetRows({{kBlocks, 0, 0, "A", 1, 2}, {kBlocks, 1, 3, "B", 4, 5}});
    EditVariant(kBlocks, 1);
    // These writes must come after EditVariant, because CANCEL brings the row back as it stood
    // when editing began. They touch the part and the name as well as the values, so restoring the
    // values alone would not be enough.
    As(editor, [] {
        kit::self[var::customObjects](1, 1) = 0;
        kit::self[var::customObjects](1, 3) = "changed";
        kit::self[var::customObjects](1, 4) = 40;
        kit::self[var::customObjects](1, 5) = 50;
    });
    CancelHere();
    EXPECT_EQ(Rows(), 2);
    const Value expected[] = {kBlocks, 1, 3, "B", 4, 5};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(1, c), expected[c]) << c;
    EXPECT_EQ(Cell(0, 4), Value(1));
    // Unlike a cancelled new variant, an edited one still exists, so it stays the current row.
    EXPECT_EQ(Ed(var::currentCustom), Value(1));
    EXPECT_EQ(Ed(var::inputLock), Value(0));
}

TEST_F(VariantDialog, AStaleRowOnlyClosesTheDialog) {
    // currentCustom past the table or the variant's part past the catalogue.
    struct Case {
        const char* what;
        double currentCustom, part;
        bool save;
    };
    const Case cases[] = {
        {"Cancel, row past the end", 3, 0, false},
        {"Save, row past the end", 3, 0, true},
        {"Save, row -1", -1, 0, true},
        {"Save, part past the catalogue", 0, 40, true},
    };
    for (const Case& c : cases) {
        SetRows({{kBlocks, c.part, 0, "A", 7}});
        EditVariant(kBlocks, 0);
        // The dialog is opened on a valid row first and only then pointed at a stale one, so the
        // button press is what meets the bad index.
        SetEd(var::currentCustom, c.currentCustom);
        if (c.save)
            SaveHere();
        else
            CancelHere();
        EXPECT_EQ(Ed(var::inputLock), Value(0)) << c.what;
        EXPECT_EQ(Rows(), 1) << c.what;
        // The row went in with five cells; this catches a write that would widen it while leaving
        // its value alone.
        EXPECT_EQ(Width(0), 5) << c.what;
        EXPECT_EQ(Cell(0, 4), Value(7)) << c.what;
    }
}

TEST_F(VariantDialog, SaveNumbersANewVariantAndSelectsItInTheList) {
    struct Case {
        const char* what;
        std::vector<std::vector<Value>> rows;  // (category, part, serial) before the new one
        double part;
        double serial, earlier;
        const char* ending;
    };
    // In the first case part 0 already has serials 0 and 2. The new serial is the highest plus
    // one, 3, where a count would give 2 and clash. The name shows serial + 1, hence 4. The list
    // position counts the category's earlier variants whatever their part: rows 0, 2 and 3, so 3.
    const Case cases[] = {
        {"the worked example", {{3, 0, 0}, {10, 0, 0}, {3, 1, 0}, {3, 0, 2}}, 0, 3, 3, " 4"},
        {"first of its part after another part", {{3, 0, 0}, {3, 0, 1}}, 1, 0, 2, " 1"},
        {"the very first", {}, 0, 0, 0, " 1"},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Value>> rows;
        for (const auto& r : c.rows) rows.push_back({r[0], r[1], r[2], "x", 0, 10});
        SetRows(rows);
        if (rows.empty()) SetEd(var::customObjects, 0);
        SetEd(var::clickedObjects, 0);
        SetEd(var::levelSaved, 1);
        NewVariant(kBreakable);
        const int r = static_cast<int>(c.rows.size());
        As(editor, [&] {
            kit::self[var::customObjects](r, 1) = c.part;
            // A wrong serial and an empty name are planted so that the checks pass only if SAVE
            // sets both. If the new row were counted among the used serials, the result would be
            // 100.
            kit::self[var::customObjects](r, 2) = 99;
            kit::self[var::customObjects](r, 3) = "";
        });
        SaveHere();
        const Value name = Cell(r, 3);
        Value partName;
        As(editor, [&] { partName = kit::self[var::blockNames](kBreakable, c.part).get(); });
        EXPECT_EQ(Cell(r, 2), Value(c.serial)) << c.what;
        EXPECT_EQ(name, Value("Custom ") + partName + c.ending) << c.what;
        EXPECT_EQ(Ed(var::blockPart), Ed(var::objectParts)[kBreakable] + c.earlier) << c.what;
        EXPECT_EQ(Ed(var::clickedObjects), Value(1)) << c.what;
        EXPECT_EQ(Ed(var::inputLock), Value(0)) << c.what;
        EXPECT_EQ(Ed(var::levelSaved), Value(0)) << c.what;
        EXPECT_EQ(Rows(), r + 1) << c.what;
    }
}

TEST_F(VariantDialog, SaveOfAnEditedDamagingVariantReachesItsPlacedBlocksOnly) {
    SetRows({{kDamaging, 0, 0, "A", 10, 5, 15, 1, 1}, {kDamaging, 0, 1, "B", 10, 5, 15, 1, 1},
             {kDamaging, 1, 1, "C", 10, 5, 15, 1, 1}});
    // A placed block belongs to a variant when both its object and its custom serial match. The
    // omni block also carries serial 1 but is of part 1, so it belongs to variant C and must stay
    // as it is.
    const Value mine1 = Place(obj::obj_blockHit, 0, 0), mine2 = Place(obj::obj_blockHit, 64, 0);
    const Value otherSerial = Place(obj::obj_blockHit, 128, 0), omni = Place(obj::obj_blockHitOmni, 192, 0);
    const Value plain = Place(obj::obj_blockHit, 256, 0);
    for (const Value& b : {mine1, mine2, otherSerial, omni, plain}) {
        Aside(b);
        // These values differ from the variant's, so both a copied value and an untouched block
        // can be recognised afterwards.
        Set(b, var::damage, 1);
        Set(b, var::isSolid, 0);
    }
    Set(mine1, var::custom, 1);
    Set(mine2, var::custom, 1);
    Set(otherSerial, var::custom, 0);
    Set(omni, var::custom, 1);
    Set(plain, var::custom, -1);
    EditVariant(kDamaging, 1);
    As(editor, [] {
        kit::self[var::customObjects](1, 4) = 77;
        kit::self[var::customObjects](1, 8) = 1;
    });
    SaveHere();
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    for (const Value& b : {mine1, mine2}) {
        EXPECT_EQ(V(b, var::damage), Value(77));
        EXPECT_EQ(V(b, var::isSolid), Value(1));
    }
    for (const Value& b : {otherSerial, omni, plain}) EXPECT_EQ(V(b, var::damage), Value(1));
    EXPECT_EQ(Cell(1, 2), Value(1)) << "an edited variant keeps its serial";
}

TEST_F(VariantDialog, SaveOfAnEditedEnemyVariantReachesItsEnemiesAndItsSpawners) {
    // Enemy variants are rows 0 and 2 (list entries 0 and 1); row 1 is a block's.
    std::vector<std::vector<Value>> rows = {{kEnemies, 0, 0, "E1"}, {kBreakable, 0, 0, "B", 0, 10}, {kEnemies, 0, 1, "E2"}};
    // Each cell gets a number that tells its row and column, such as 2086 for column 86 of row 2,
    // so a copy from the wrong row or column shows up in the checks.
    for (int c = 4; c < 87; ++c) {
        rows[0].push_back(1000 + c);
        rows[2].push_back(2000 + c);
    }
    SetRows(rows);
    const Value parts = Ed(var::objectParts)[kEnemies];
    struct Spawner {
        const char* what;
        Value type;
        bool reached;
    };
    // A spawner names its enemy by list entry, not by table row. The edited variant is in row 2
    // but is the second enemy variant, so its entry is parts + 1; the block's row in between keeps
    // the two numbers apart.
    const Spawner spawners[] = {
        {"set to the edited variant", parts + 1, true},
        {"set to the other variant", parts, false},
        {"set to a built-in enemy", 0, false},
        {"set past the end of the list", parts + 2, false},
    };
    std::vector<Value> spawnIds;
    for (const Spawner& s : spawners) {
        const Value sp = Aside(Place(obj::obj_cpuSpawn, 0, 0));
        Set(sp, var::spawnType, s.type);
        spawnIds.push_back(sp);
    }
    Value mine, other, mineSurf, otherSurf;
    {
        InGame g;
        mine = Aside(bi::instance_create(300, 0, obj::obj_enePunch0));
        other = Aside(bi::instance_create(400, 0, obj::obj_enePunch0));
        mineSurf = bi::surface_create(2, 3);
        otherSurf = bi::surface_create(2, 3);
    }
    Set(mine, var::custom, 1);
    Set(mine, var::palSurf, mineSurf);
    Set(other, var::custom, 0);
    Set(other, var::palSurf, otherSurf);
    Set(other, var::vxMax, -1);
    EditVariant(kEnemies, 2);
    As(editor, [] { kit::self[var::customObjects](2, 4) = 55; });

    std::vector<Value> before;
    for (const Value& sp : spawnIds) before.push_back(V(sp, var::spawnStats));
    // This point is on the enemy dialog's Save; SaveHere() would press at the block dialog's
    // place.
    PressAt(guiW_ - 60, H() - 30);
    Dialog();
    Release();
    EXPECT_EQ(Ed(var::inputLock), Value(0));

    EXPECT_EQ(V(mine, var::vxMax), Value(55));
    EXPECT_EQ(V(other, var::vxMax), Value(-1));
    InGame g;
    // SAVE has to free the palette surface of an enemy it changes and leave the other enemy's
    // alone, which is why the test frees that one itself.
    EXPECT_FALSE(kit::truthy(bi::surface_exists(mineSurf)));
    EXPECT_TRUE(kit::truthy(bi::surface_exists(otherSurf)));
    bi::surface_free(otherSurf);
    for (size_t i = 0; i < spawnIds.size(); ++i) {
        const Value stats = V(spawnIds[i], var::spawnStats);
        const bool reached = spawners[i].reached;
        EXPECT_EQ(stats[4], reached ? Value(55) : before[i][4]) << spawners[i].what;
        // Column 86 was not edited, so finding 2086 there shows that the spawner receives the
        // variant's other stats too and not just the changed speed.
        EXPECT_EQ(stats[86], reached ? Value(2086) : before[i][86]) << spawners[i].what;
        EXPECT_EQ(stats[0], Value(0)) << spawners[i].what << ": entries 0 to 3 stay";
    }
}

}  // namespace
}  // namespace test_editor_vblock_dialog
}  // namespace vblocktest
