// The editor's draw-begin event: the backdrop by the level settings, the
// scenery tint, the black frame around the bordered room and the grid.
#include "editor_draw_fixture.h"
#include "runtime/render/draw_state.h"

namespace test_editor_backdrop {

namespace {

using namespace editordraw;

// Runs the editor's draw-begin event on a 400 x 300 target and checks the result pixel by pixel.
// SetUp keeps the real room size and swaps in a 200 x 100 room with no border and a 64 x 64 map,
// so the room, the frame, the grid and the untouched target can be told apart; TearDown puts the
// size back. The tests write the level settings and globals first, then draw, then compare colours
// and the tint left in `dayColor`.
class Backdrop : public EditorDraw {
protected:
    void SetUp() override {
        EditorDraw::SetUp();
        InGame g;
        roomW = kit::global[var::room_width].get();
        roomH = kit::global[var::room_height].get();
        kit::global[var::room_width] = 200;
        kit::global[var::room_height] = 100;
        kit::of(editor)[var::borderSize] = 0;
        kit::of(editor)[var::mapWidth] = 64;
        kit::of(editor)[var::mapHeight] = 64;
    }
    void TearDown() override {
        {
            // This scope ends before the base TearDown runs.
            InGame g;
            kit::global[var::room_width] = roomW;
            kit::global[var::room_height] = roomH;
        }
        EditorDraw::TearDown();
    }
    // The tests use row 2: column 0 picks the backdrop type. Type 0 reads red, green and blue from
    // columns 1 to 3, type 1 a time from column 1.
    void Option(int row, int column, const Value& v) {
        InGame g;
        kit::of(editor)[var::miscOptions](row, column) = v;
    }
    Value DayColour() {
        InGame g;
        return kit::global[var::dayColor].get();
    }
    Pixels Begin() { return DrawnAs(editor, 400, 300, [] { game::editor_draw_begin(); }); }
    Value roomW, roomH;
};

TEST_F(Backdrop, ASolidBackdropFillsTheRoomInsideItsBlackFrame) {
    Option(2, 0, 0);
    Option(2, 1, 10);
    Option(2, 2, 200);
    Option(2, 3, 30);
    // A value the event would not produce, so the white tint expected below must have been written
    // by the draw.
    SetGlobal(var::dayColor, 12345);
    Set(var::editorReady, 0);
    // Starts nonzero, so the 0 expected later has to come from the read inside the draw.
    uint32_t colour = 1;
    const Pixels p = DrawnAs(editor, 400, 300, [&] {
        game::editor_draw_begin();
        colour = GR_Draw_GetColour() & 0xFFFFFF;
    });
    EXPECT_EQ(DayColour(), Value(16777215));
    EXPECT_EQ(colour, 0u);
    const int64_t fill = Rgb(10, 200, 30);
    EXPECT_EQ(p.CountColour(0, 0, 200, 100, fill), 200 * 100) << "exactly the room with no border";
    // The frame is 65 pixels wide: x 200 to 264 here and y 100 to 164 below. Both bands include
    // row 100, and x 265 and y 165 are the first pixels left alone.
    EXPECT_EQ(p.CountColour(200, 0, 65, 101, 0), 65 * 101) << "the right band";
    EXPECT_EQ(p.CountColour(0, 100, 265, 65, 0), 265 * 65) << "the bottom band";
    EXPECT_EQ(p.at(265, 50), kBack);
    EXPECT_EQ(p.at(100, 165), kBack);

    // The grid covers the map, 64 x 64 here, only while a level is open.
    Set(var::editorReady, 1);
    // Only `editorReady` differs from the first picture, so each differing pixel belongs to the
    // grid.
    const Pixels grid = Begin();
    int inside = 0, outside = 0;
    for (int j = 0; j < 300; ++j)
        for (int i = 0; i < 400; ++i)
            if (grid.at(i, j) != p.at(i, j)) (i < 64 && j < 64 ? inside : outside) += 1;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(Backdrop, TheSkySetsTheTintByTheTimeOfDayAndOtherTypesPaintNothing) {
    Option(2, 0, 1);
    // The amount is the time over 60: 15 gives 0.25, a quarter of the way from white to black.
    for (auto [time, amount] : {std::pair{0, 0.0}, {30, 0.5}, {15, 0.25}}) {
        Option(2, 1, time);
        const Pixels p = Begin();
        Value want;
        {
            InGame g;
            want = bi::merge_colour(16777215, 0, amount);
        }
        EXPECT_EQ(DayColour(), want) << time;
        EXPECT_NE(p.at(100, 50), kBack) << "the sky under the level";
    }
    // Another backdrop type leaves the room unpainted and the tint alone.
    Option(2, 0, 2);
    SetGlobal(var::dayColor, 12345);
    Set(var::editorReady, 0);
    Pixels p = Begin();
    EXPECT_EQ(DayColour(), Value(12345));
    EXPECT_EQ(p.CountColour(0, 0, 200, 100, kBack), 200 * 100);
    EXPECT_EQ(p.at(220, 50), 0) << "the frame still is drawn";

    // Outside the editor nothing at all is drawn.
    Option(2, 0, 0);
    // Type 0 would fill the room and reset the tint, so an unchanged picture shows that `inEditor`
    // stopped the event.
    SetGlobal(var::inEditor, 0);
    p = Begin();
    EXPECT_EQ(DayColour(), Value(12345));
    EXPECT_EQ(p.CountColour(0, 0, 400, 300, kBack), 400 * 300);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(Backdrop, MissingSettingsOfADamagedLevelDrawNoBackdropAndNoError) {
    // Replaces the whole table with a plain number, so there is no row 2 to read a type from.
    Set(var::miscOptions, 0);
    SetGlobal(var::dayColor, 12345);
    Set(var::editorReady, 0);
    const Pixels p = Begin();
    EXPECT_EQ(DayColour(), Value(12345));
    EXPECT_EQ(p.CountColour(0, 0, 200, 100, kBack), 200 * 100);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_editor_backdrop
