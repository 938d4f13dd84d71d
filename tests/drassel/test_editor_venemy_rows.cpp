// One row of the custom-enemy dialog: custom_enemy_step's boxes, wrapping
// choices, stopping sliders, track presses and drags; custom_enemy_draw's
// places and value texts.
#include <gtest/gtest.h>

#include "editor_venemy_fixture.h"
#include "game/resources.h"

namespace venemytest {
namespace test_editor_venemy_rows {
namespace {

// Calls the row functions directly with a value and limits of the test's choosing, without going
// through the dialog's table of rows.
class EnemyRowTest : public EnemyDialogTest {
protected:
    // custom_enemy_step on row 3 of a panel column, as the editor.
    Value RowStep(int pc, double kind, const Value& value, double lo, double hi, double id = 0) {
        // The row is fixed at 3, so callers must place the mouse relative to RowY(3). A choice row
        // is called without an id, as it takes no part in dragging; other kinds pass the id that
        // is compared with clickedSlider.
        Value out;
        As(editor, [&] {
            out = kind == 0 ? game::custom_enemy_step(X(), Y(), W(), H(), pc, 3, kind, value, lo, hi)
                            : game::custom_enemy_step(X(), Y(), W(), H(), pc, 3, kind, value, lo, hi, id);
        });
        // Checked after each call, so that a script error is reported as such and not just as an
        // odd return value.
        EXPECT_EQ(drassel::LastError(), "");
        return out;
    }
};

// Points to press within a row. The RightEdge ones lie on the first x past a box, where a press
// must no longer count.
enum Spot { kMinus, kPlus, kPlusRightEdge, kLabel, kTrackLeft, kTrackInsideRight, kTrackRightEdge, kTrackMiddle };

// A choice row steps by 1 and wraps at both limits: with limits -4 and 9, plus on 9 gives -4 and
// minus on -4 gives 9. The point 7 pixels right of the plus arrow's left edge is already outside:
// 0 stays 0 there, where a hit would give 1.
TEST_F(EnemyRowTest, ChoiceArrowsWrapAndOtherPointsKeepTheValue) {
    struct Case {
        int pc;
        double value, lo, hi;
        Spot spot;
        double expected;
    } cases[] = {
        {0, 9, 0, 9, kPlus, 0},       {1, 0, 0, 9, kMinus, 9},       {0, -4, -4, 9, kMinus, 9},
        {1, 9, -4, 9, kPlus, -4},     {0, 2, 0, 2, kPlus, 0},        {1, 1, 0, 2, kPlus, 2},
        {0, 1, 0, 1, kLabel, 1},      {1, 0, 0, 1, kPlusRightEdge, 0}, {0, 5, 0, 9, kMinus, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pc " << c.pc << " value " << c.value << " spot " << c.spot);
        const double gx = c.spot == kMinus ? MinusX(c.pc)
                          : c.spot == kPlus ? PlusX(c.pc)
                          : c.spot == kPlusRightEdge ? PlusX(c.pc) + 7
                                                     : ColX(c.pc);
        Mouse(gx, RowY(3) + 3);
        EXPECT_DOUBLE_EQ(RowStep(c.pc, 0, c.value, c.lo, c.hi).real(), c.expected);
    }
}

TEST_F(EnemyRowTest, SliderPressStopsAtItsEndsAndSnapsOnTheTrack) {
    struct Case {
        double kind, value, lo, hi;
        Spot spot;
        double expected;
        bool grabs;
    } cases[] = {
        {1, 0, 0, 255, kMinus, 0, false},           {1, 255, 0, 255, kPlus, 255, false},
        {1, 10, 0, 255, kMinus, 9, false},          {1.1, 3, 0, 10, kPlus, 3.1, false},
        {1.11, 0.05, 0, 0.1, kMinus, 0.04, false},  {1, 7, 0, 255, kTrackLeft, 0, true},
        {1.11, 0, 0, 0.1, kTrackInsideRight, 0.1, true}, {1, 7, 0, 255, kTrackRightEdge, 7, false},
        {1, 7, 0, 255, kLabel, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value << " spot " << c.spot);
        // An earlier case may have grabbed the slider, and that id would otherwise still be there
        // when this case checks for 0.
        SetEd(var::clickedSlider, 0);
        const double gx = c.spot == kMinus ? MinusX(1)
                          : c.spot == kPlus ? PlusX(1)
                          : c.spot == kTrackLeft ? TrackX(1)
                          : c.spot == kTrackInsideRight ? TrackX(1) + TrackW() - 1
                          : c.spot == kTrackRightEdge ? TrackX(1) + TrackW()
                                                      : ColX(1);
        Mouse(gx, RowY(3));
        EXPECT_NEAR(RowStep(1, c.kind, c.value, c.lo, c.hi, 4).real(), c.expected, 1e-9);
        EXPECT_EQ(Ed(var::clickedSlider).real(), c.grabs ? 4 : 0);
    }
}

// A press sets the value to the nearest whole step for its place on the track. On a track 100
// pixels wide, dx 17 would give 43 of 255 (from 43.35), 0.2 of 1 (from 0.17) and 0.02 of 0.1 (from
// 0.017).
TEST_F(EnemyRowTest, TrackPressesGiveWholeStepsOfTheUnit) {
    struct Case {
        double kind, hi, unit;
    } cases[] = {{1, 255, 1}, {1.1, 1, 0.1}, {1.11, 0.1, 0.01}};
    for (const Case& c : cases)
        for (double dx : {3.0, 17.0, 40.0, 66.0}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " dx " << dx);
            // A point at or past the track's right end would keep the old value, so the expected
            // values below hold only for a dx inside the track.
            ASSERT_LT(dx, TrackW());
            Mouse(TrackX(0) + dx, RowY(3) + 6);
            const double v = RowStep(0, c.kind, 0, 0, c.hi, 2).real();
            EXPECT_NEAR(v / c.unit, std::round(v / c.unit), 1e-6);
            EXPECT_NEAR(v, std::round(dx / TrackW() * c.hi / c.unit) * c.unit, 1e-9);
        }
}

// Kind 11 is the drag form of a slider: the value follows the mouse's x while clickedSlider equals
// the row's id, here 6, and stays 33 otherwise. The height of the mouse does not matter, so a drag
// continues 40 pixels above the row.
TEST_F(EnemyRowTest, DragMovesOnlyTheClickedSliderAndClampsToTheTrack) {
    // The middle is a whole pixel, so its value need not be 50: on a track 75 pixels wide, mid is
    // 37 and the value is round(49.33) = 49.
    const double mid = std::floor(TrackW() / 2), atMid = std::round(mid / TrackW() * 100);
    struct Case {
        double dx, dy, clicked, expected;
    } cases[] = {
        {-5, 3, 6, 0},                 // left of the track
        {TrackW() + 20, 3, 6, 100},    // right of it
        {mid, -40, 6, atMid},          // well above the row
        {mid, 3, 5, 33},               // another slider is being dragged
        {mid, 3, 0, 33},               // none is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << " clicked " << c.clicked);
        Mouse(TrackX(0) + c.dx, RowY(3) + c.dy);
        SetEd(var::clickedSlider, c.clicked);
        EXPECT_NEAR(RowStep(0, 11, 33, 0, 100, 6).real(), c.expected, 1e-9);
    }
    // Any kind that is no row kind answers 0.
    EXPECT_EQ(RowStep(0, 5, 33, 0, 100, 6).real(), 0);
}

// In a choice row 0 and 1 are drawn as OFF and ON, other numbers as digits, and a string as it
// stands, which lets a caller pass its own word.
TEST_F(EnemyRowTest, DrawPlacesTheRowAndNamesItsValue) {
    struct Case {
        Value value;
        std::string text;
    } cases[] = {{0, "OFF"}, {1, "ON"}, {2, "2"}, {Value("YES"), "YES"}, {-4, "-4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DrawRecorder r;
        As(editor, [&] { game::custom_enemy_draw(X(), Y(), W(), H(), 1, 4, "Shield:", 0, c.value); });
        ASSERT_EQ(drassel::LastError(), "");
        const std::vector<Call> texts = r.Named("draw_text");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].Num(0), ColX(1));
        EXPECT_EQ(texts[0].Num(1), RowY(4));
        EXPECT_EQ(texts[0].Text(2), "Shield:");
        EXPECT_EQ(texts[1].Num(0), ColX(1) + ColW() * 3 / 4 + 5);
        EXPECT_EQ(texts[1].Text(2), c.text);
        // The arrows are subimages 2 and 3 of the button sprite. They must be drawn at MinusX and
        // PlusX, the same places where custom_enemy_step takes its presses, or the visible arrow
        // and the clickable box would part.
        const std::vector<Call> arrows = r.Named("draw_sprite");
        ASSERT_EQ(arrows.size(), 2u);
        EXPECT_EQ(arrows[0].Num(0), spr::spr_editorButtons0);
        EXPECT_EQ(arrows[0].Num(1), 2);
        EXPECT_EQ(arrows[0].Num(2), MinusX(1));
        EXPECT_EQ(arrows[1].Num(1), 3);
        EXPECT_EQ(arrows[1].Num(2), PlusX(1));
        EXPECT_EQ(arrows[1].Num(3), RowY(4));
    }
}

// A slider row needs room for its track, so its value stands just past half of the column, where a
// choice row's text stands past three quarters.
TEST_F(EnemyRowTest, SliderRowDrawsItsValueRightAlignedBeforeTheSlider) {
    DrawRecorder r;
    As(editor, [&] { game::custom_enemy_draw(X(), Y(), W(), H(), 0, 2, "Max HP:", 1, 120, 0, 200); });
    ASSERT_EQ(drassel::LastError(), "");
    const std::vector<Call> texts = r.Named("draw_text");
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1].Num(0), ColX(0) + ColW() / 2 + 5);
    EXPECT_EQ(texts[1].Text(2), "120");
    // The slider's end pieces, white or grey, are the row's buttons.
    std::vector<Call> ends;
    // Both sprite calls are accepted, as an end piece may be drawn plain or with a tint. Subimages
    // 0 and 1 tell these ends from a choice row's arrows, 2 and 3.
    for (const Call& c : r.calls)
        if ((c.name == "draw_sprite" || c.name == "draw_sprite_ext") && c.Num(0) == spr::spr_editorButtons0)
            ends.push_back(c);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].Num(1), 0);
    EXPECT_EQ(ends[1].Num(1), 1);
    EXPECT_EQ(ends[0].Num(2), MinusX(0));
    EXPECT_EQ(ends[1].Num(2), PlusX(0));
}

}  // namespace
}  // namespace test_editor_venemy_rows
}  // namespace venemytest
