// The moving-block and trigger options panels: the texts of cause events
// and actions, the variant a moving block carries, and what the panels draw
// (the drawing tests need the editor's row and registry scripts).
#include <algorithm>
#include <string>
#include <vector>

#include "editor_inputs_fixture.h"

namespace test_editor_inputs_panels {

namespace {

using inputs::DrawCall;
using inputs::PanelTest;
using inputs::TextCall;
using inputs::Texts;
using kit::Value;
namespace var = kit::var;

// Moving kinds are told by the editor's catalogue: an editor is placed.
class TriggerTexts : public PanelTest {
protected:
    // A kind and an event or action number: the text shown and whether
    // arrows step the number.
    struct Case {
        int object;
        double number;
        const char* text;
        bool arrows;
    };
    using TextFn = std::string (*)(const Value&, const Value&, bool*);
    // Runs one text function over a table of cases. Both the returned text and the flag written
    // through the pointer are compared, and a failure prints the object, the kind of number and
    // the number.
    static void ExpectTexts(TextFn text, const char* what, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Starts as the opposite of the expected flag, so a text function that never writes
            // through the pointer fails the second check instead of passing by luck.
            bool arrows = !c.arrows;
            EXPECT_EQ(text(c.object, c.number, &arrows), c.text) << c.object << " " << what << " " << c.number;
            EXPECT_EQ(arrows, c.arrows) << c.object << " " << what << " " << c.number;
        }
    }
};

// The same number means different events in different families. A breakable moving block spends 0
// on its break, so 3 reads "REACH PT.3"; a damaging one has no such event, so 0 is already point 1
// and a platform's 4 is point 5. An unknown number gives an empty text but keeps the family's
// arrows, as number 2 on obj_cpuSpawn shows.
TEST_F(TriggerTexts, CauseEventsByFamily) {
    leveltest::InGame g;
    ExpectTexts(game::trigger_cause_text, "type", {
        {obj::obj_blockDestroy, 0, "ON BREAK", false},
        {obj::obj_blockGlass, 0, "ON BREAK", false},
        {obj::obj_blockGlass, 1, "", false},
        {obj::obj_blockVanish, 0, "ON DISAPPEAR", false},
        {obj::obj_blockVanish, 2, "", false},
        {obj::obj_triggerButton, 0, "ON TRIGGER", false},
        {obj::obj_triggerHub, 7, "ON TRIGGER", false},
        {obj::obj_spring, 3, "ON BOUNCE", false},
        {obj::obj_enePunch0, 0, "ON DEFEAT", false},
        {obj::obj_enePistol, 1, "ON DEFEAT", false},
        {obj::obj_cpuSpawn, 0, "DONE SPAWNING", true},
        {obj::obj_cpuSpawn, 1, "ALL DEFEATED", true},
        {obj::obj_cpuSpawn, 2, "", true},
        {obj::obj_movingDestroy, 0, "ON BREAK", true},
        {obj::obj_movingDestroy, 1, "REACH PT.1", true},
        {obj::obj_movingDestroy, 3, "REACH PT.3", true},
        {obj::obj_movingVanish, 0, "ON DISAPPEAR", true},
        {obj::obj_movingVanish, 2, "REACH PT.2", true},
        {obj::obj_movingHit, 0, "REACH PT.1", true},
        {obj::obj_movingPlatform, 4, "REACH PT.5", true},
        {obj::obj_door, 0, "", false},
        {obj::obj_movingPoint, 0, "", false},
    });
}

// A moving kind lists the actions of the block it carries before the movement actions. The
// vanishing one has two of its own, so START is 2 and TO POINT 1 is 5; a plain moving block begins
// with START at 0, so TO POINT 1 is 3 and number 10 gives point 8. As with causes, a number past
// the last action clears the text without changing the arrows flag.
TEST_F(TriggerTexts, ActionsByFamily) {
    leveltest::InGame g;
    ExpectTexts(game::trigger_action_text, "action", {
        {obj::obj_blockVanish, 0, "DISAPPEAR", true},
        {obj::obj_blockVanish, 1, "REAPPEAR", true},
        {obj::obj_blockVanish, 2, "", true},
        {obj::obj_door, 0, "LOCK", true},
        {obj::obj_door, 1, "UNLOCK", true},
        {obj::obj_door, 2, "", true},
        {obj::obj_blockHide, 0, "REVEAL", true},
        {obj::obj_blockHide, 1, "CONCEAL", true},
        {obj::obj_cpuSpawn, 0, "START SPAWNING", false},
        {obj::obj_cpuSpawn, 1, "", false},
        {obj::obj_spawnItem, 0, "SPAWN ITEM", false},
        {obj::obj_triggerZone, 5, "TRIGGER", false},
        {obj::obj_movingVanish, 1, "REAPPEAR", true},
        {obj::obj_movingVanish, 2, "START", true},
        {obj::obj_movingVanish, 3, "STOP", true},
        {obj::obj_movingVanish, 4, "NEXT POINT", true},
        {obj::obj_movingVanish, 5, "TO POINT 1", true},
        {obj::obj_movingBlock, 0, "START", true},
        {obj::obj_movingBlock, 3, "TO POINT 1", true},
        {obj::obj_movingBlock, 10, "TO POINT 8", true},
        {obj::obj_movingHitOmni, 2, "NEXT POINT", true},
        {obj::obj_block, 0, "", false},
    });
}

// Helpers that fill the editor's customObjects table, one variant a row: column 0 is the category,
// 1 the part, 2 the variant's number, 3 its name, and the properties follow from column 4.
class Panels : public PanelTest {
protected:
    // The number in column 2 is what an object's custom value is matched against. It need not
    // equal the row r, and the lookup test below relies on the two being different.
    void Variant(int r, int category, int part, double number, const char* name) {
        AsEditor([&] {
            kit::self[var::customObjects](r, 3) = name;
            kit::self[var::customObjects](r, 0) = category;
            kit::self[var::customObjects](r, 1) = part;
            kit::self[var::customObjects](r, 2) = number;
        });
    }
    // Property p lives in column 4 + p, so property 0 of row 3 is cell (3, 4).
    void Property(int r, int p, double v) {
        AsEditor([&] { kit::self[var::customObjects](r, 4 + p) = v; });
    }
    // Row r's y: the GUI height - 169 + 12 r.
    static double RowY(int r) { return inputs::g_panel.guiH - 169 + 12 * r; }
    // The size check makes a call with fewer than two arguments count as not at the position, so
    // it is never indexed out of range.
    static bool At(const DrawCall& c, double x, double y) { return c.a.size() >= 2 && c.a[0] == x && c.a[1] == y; }
};

// A moving kind's variant is found in its carried block category.
TEST_F(Panels, AMovingBlockFindsItsVariantInTheCarriedCategory) {
    Variant(0, 1, 0, 0, "Hot");
    Variant(1, 1, 1, 0, "Wide");
    Variant(2, 3, 0, 0, "Brittle");
    Variant(3, 4, 0, 3, "Fade");
    // Filed under category 2, the moving blocks' own page. No case expects row 4, so a lookup that
    // searched this category instead of the carried one would show up here.
    Variant(4, 2, 2, 0, "Stale");
    struct Case {
        int object;
        double custom, row;
    };
    // Category, part and number must all agree. Custom 0 gives row 0 for obj_movingHit but row 1
    // for obj_movingHitOmni, because their parts differ. Row 3 is found by its number 3, and
    // asking obj_movingVanish for 0 gives -1 although other categories have a variant 0. A plain
    // moving block carries no variant, so it gives -1 too.
    const Case cases[] = {
        {obj::obj_movingHit, 0, 0},    {obj::obj_movingHitOmni, 0, 1}, {obj::obj_movingDestroy, 0, 2},
        {obj::obj_movingVanish, 3, 3}, {obj::obj_movingVanish, 0, -1}, {obj::obj_blockHitOmni, 0, 1},
        {obj::obj_movingHit, -1, -1},  {obj::obj_movingHit, 9, -1},    {obj::obj_movingBlock, 0, -1},
    };
    for (const Case& c : cases) {
        Value row;
        // Runs as the editor because the variant table is the editor's own variable; the result is
        // handed out through the captured row.
        AsEditor([&] { row = game::variant_row_of(c.object, c.custom); });
        EXPECT_EQ(row.real(), c.row) << c.object << " custom " << c.custom;
    }
}

TEST_F(Panels, ChosenMovingKindsPreviewTheirDefaultsInGrey) {
    SetEd(var::blockType, 2);
    // With clickedObjects set, the panel shows the entry chosen in the list; the tests of placed
    // objects below set it to 0.
    SetEd(var::clickedObjects, 1);
    const double X = PanelX();
    struct Row {
        const char* label;
        int row;
        const char* value;
    };
    struct Case {
        double part;
        std::vector<Row> rows;
    };
    // The carried kind's rows come first and push the movement rows down: none for part 1, four
    // for part 2, two for part 4 and five for part 5. START POINT is four rows below MOVE AT
    // START, hence row 4 for part 1 and row 8 for part 2.
    const Case cases[] = {
        {1, {{"MOVE AT START:", 0, "YES"}, {"SPEED:", 1, "1"}, {"MODE:", 2, "LOOP"}, {"INVERT:", 3, "NO"}, {"START POINT:", 4, "1"}}},
        {2, {{"DAMAGE:", 0, "10"}, {"STUN:", 3, "1"}, {"MOVE AT START:", 4, "YES"}, {"START POINT:", 8, "1"}}},
        {4, {{"BREAK ON IMPACT:", 0, "NO"}, {"HP:", 1, "10"}, {"MOVE AT START:", 2, "YES"}}},
        {5, {{"START APPEARED:", 0, "YES"}, {"DISAPPEAR ON TOUCH:", 1, "YES"}, {"REAPPEAR:", 3, "YES"}, {"MOVE AT START:", 5, "YES"}}},
        {0, {{"MOVE AT START:", 0, "YES"}, {"SPEED:", 1, "0"}, {"START POINT:", 4, "1"}}},
    };
    for (const Case& c : cases) {
        SetEd(var::blockPart, c.part);
        const auto calls = Draw([] { game::moving_options_draw(); });
        for (const Row& r : c.rows) {
            const DrawCall label = TextCall(calls, r.label);
            EXPECT_TRUE(At(label, X + 10, RowY(r.row))) << c.part << ": " << r.label;
            EXPECT_EQ(label.colour, 8421504) << c.part << ": " << r.label;
            bool shown = false;
            // Values such as "YES" and "1" stand in several rows, so the text alone does not
            // identify a cell. The search also asks for the value column and the row's own height.
            for (const DrawCall& d : calls)
                if (d.fn == "draw_text" && d.text == r.value && At(d, X + 150, RowY(r.row))) shown = true;
            EXPECT_TRUE(shown) << c.part << ": " << r.label << " " << r.value;
        }
        const auto texts = Texts(calls);
        const bool hint = std::find(texts.begin(), texts.end(), "PLACE WAYPOINT") != texts.end();
        // Compared in both directions: the hint must appear for part 0 and must be absent for the
        // other parts.
        EXPECT_EQ(hint, c.part == 0) << c.part;
        if (hint) {
            EXPECT_EQ(TextCall(calls, "PLACE WAYPOINT").colour, 255);
        }
    }
}

// Custom entries: damaging first, then breakable, then vanishing; an entry
// past the last variant draws no kind rows.
TEST_F(Panels, ChosenVariantsPreviewTheirStoredValues) {
    SetEd(var::blockType, 2);
    SetEd(var::clickedObjects, 1);
    Variant(0, 1, 0, 0, "Hot");
    Variant(1, 4, 0, 0, "Fade");
    // A category that moving blocks do not carry. It must not take up a list entry, or "Fade"
    // would move from part 9 to part 10.
    Variant(2, 10, 0, 0, "Boing");
    Variant(3, 1, 2, 0, "Pins");
    // The two damaging variants get different damage values, so the drawn number tells which table
    // row was read: 42 for row 0 and 43 for row 3.
    Property(0, 0, 42);
    Property(3, 0, 43);
    for (int p = 0; p < 5; ++p) Property(1, p, p == 1 ? 0 : 1);  // no touch, just once
    struct Case {
        double part;
        const char* label;
        int row;
        const char* value;
    };
    // The fixed entries end at part 6, so variants start at 7. They are ordered by kind rather
    // than by table row: "Hot" (row 0) is 7, "Pins" (row 3) is 8 and "Fade" (row 1) is 9. Part 10
    // is past the last one, so its movement rows start at row 0.
    const Case cases[] = {
        {7, "DAMAGE:", 0, "42"},
        {8, "DAMAGE:", 0, "43"},
        {9, "START APPEARED:", 0, "NO"},
        {9, "MOVE AT START:", 5, "YES"},
        {10, "MOVE AT START:", 0, "YES"},
    };
    const double X = PanelX();
    for (const Case& c : cases) {
        SetEd(var::blockPart, c.part);
        const auto calls = Draw([] { game::moving_options_draw(); });
        EXPECT_TRUE(At(TextCall(calls, c.label), X + 10, RowY(c.row))) << c.part << " " << c.label;
        bool shown = false;
        for (const DrawCall& d : calls)
            if (d.fn == "draw_text" && d.text == c.value && At(d, X + 150, RowY(c.row))) shown = true;
        EXPECT_TRUE(shown) << c.part << " " << c.label;
        if (c.part == 9) {
            const auto texts = Texts(calls);
            // The time row is left out when the block does not vanish on touch, yet MOVE AT START
            // is still expected at row 5: the rows below do not close up.
            EXPECT_EQ(std::count(texts.begin(), texts.end(), "DISAPPEAR TIME:"), 0);
        }
    }
}

class SelectedMovingBlock : public Panels {
protected:
    // A moving block with `count` waypoints in row 0 of movingPoints.
    Value Block(int object, int count) {
        // The links go both ways and must agree. The block's num is its row in movingPoints, and
        // that row holds the block in column 0, the waypoint count in column 1 and the waypoints
        // from column 2 on.
        const Value block = Place(object, 64, 64);
        leveltest::As(block, [] { kit::self[var::num] = 0; });
        AsEditor([&] {
            kit::self[var::movingPoints](0, 0) = block;
            kit::self[var::movingPoints](0, 1) = count;
            kit::self[var::objectInfo](0, 0) = block;
            kit::self[var::objectInfo](0, 1) = 0;
        });
        for (int k = 0; k < count; ++k) {
            const Value p = Place(obj::obj_movingPoint, 64 + 32 * k, 96);
            // Each waypoint carries the block's row in num and its own place, counted from 0, in
            // pos, so the third one has pos 2 and is shown as point 3.
            leveltest::As(p, [k] {
                kit::self[var::num] = 0;
                kit::self[var::pos] = k;
            });
            AsEditor([&] { kit::self[var::movingPoints](0, 2 + k) = p; });
            // Kept so that a test can select a waypoint later. The vector is only appended to, so
            // a second Block call in one test would put its waypoints after the first block's.
            points.push_back(p);
        }
        // The block becomes the current object and clickedObjects is cleared, which makes the
        // panel show this block's own values instead of the list entry's defaults.
        SetEd(var::current, block);
        SetEd(var::clickedObjects, 0);
        SetEd(var::blockType, 2);
        SetEd(var::blockPart, 1);
        SetEd(var::currentType, 2);
        SetEd(var::currentPart, 2);
        return block;
    }
    // The colour a button of the waypoint row is blended with.
    static double ButtonColour(const std::vector<DrawCall>& calls, double x) {
        // In a draw_sprite_ext call, arguments 2 and 3 are the position and 7 is the blend colour.
        // If no button was drawn at that place the result is -1, which matches neither grey nor
        // white, so a missing button fails the check.
        for (const DrawCall& c : calls)
            if (c.fn == "draw_sprite_ext" && c.a.size() >= 9 && c.a[2] == x && c.a[3] == waypointY) return c.a[7];
        return -1;
    }
    std::vector<Value> points;
    // Static because ButtonColour is static. It keeps its value from one test to the next, so each
    // test must set it before asking for a colour.
    static inline double waypointY = 0;
};

TEST_F(SelectedMovingBlock, HeaderRowsAndWaypointCounter) {
    Variant(0, 1, 0, 0, "Hot");
    const Value block = Block(obj::obj_movingHit, 4);
    // Custom 0 selects the variant "Hot", which gives the header its name, and mode 1 is shown as
    // "BOUNCE".
    leveltest::As(block, [] {
        kit::self[var::custom] = 0;
        kit::self[var::spd] = 0.1;
        kit::self[var::mode] = 1;
    });
    const double X = PanelX();
    // Four damage rows come first, and the waypoint row is the seventh after them, which makes it
    // row 10.
    waypointY = RowY(4 + 6);
    auto calls = Draw([] { game::moving_options_draw(); });
    EXPECT_TRUE(At(TextCall(calls, "Moving Hot 1"), X + 80, inputs::g_panel.guiH - 186));
    EXPECT_TRUE(At(TextCall(calls, "MOVE AT START:"), X + 10, RowY(4)));
    EXPECT_TRUE(At(TextCall(calls, "BOUNCE"), X + 122, RowY(6)));
    // In this mode INVERT is not drawn, but START POINT keeps its place at row 8, four below MOVE
    // AT START.
    EXPECT_TRUE(TextCall(calls, "INVERT:").fn.empty());
    EXPECT_TRUE(At(TextCall(calls, "START POINT:"), X + 10, RowY(8)));
    EXPECT_TRUE(At(TextCall(calls, "WAYPOINTS:"), X + 10, waypointY));
    // With the block itself selected the counter reads 4/4 and minus is grey although there are
    // four waypoints; selecting a waypoint below turns it white.
    EXPECT_TRUE(At(TextCall(calls, "4/4"), X + 122, waypointY));
    EXPECT_EQ(ButtonColour(calls, X + 95), 8421504);
    EXPECT_EQ(ButtonColour(calls, X + 143), 16777215);

    // A selected waypoint: its own header and position; minus is white
    // from three waypoints on.
    SetEd(var::current, points[2]);
    calls = Draw([] { game::moving_options_draw(); });
    EXPECT_FALSE(TextCall(calls, "Moving Point 3").fn.empty());
    EXPECT_TRUE(At(TextCall(calls, "3/4"), X + 122, waypointY));
    EXPECT_EQ(ButtonColour(calls, X + 95), 16777215);
    // Changes just the stored count. Two waypoints are the fewest a block may keep, so minus turns
    // grey even with a waypoint selected.
    AsEditor([] { kit::self[var::movingPoints](0, 1) = 2; });
    calls = Draw([] { game::moving_options_draw(); });
    EXPECT_EQ(ButtonColour(calls, X + 95), 8421504);
    // At a count of 99 plus turns grey. The row still holds four waypoints; the button's colour
    // follows the stored count.
    AsEditor([] { kit::self[var::movingPoints](0, 1) = 99; });
    calls = Draw([] { game::moving_options_draw(); });
    EXPECT_EQ(ButtonColour(calls, X + 143), 8421504);
}

// The speed steps: minus is grey only at 0.1, plus only at 20.
TEST_F(SelectedMovingBlock, SpeedButtonsGreyAtTheirBounds) {
    const Value block = Block(obj::obj_movingBlock, 2);
    const double X = PanelX();
    waypointY = RowY(1);  // "SPEED:" of a plain moving block
    // Carried from one pass to the next, so the small steps pick up rounding: the third value is
    // 0.1 + 0.1 + 0.1, a little over 0.3. Such sums must not be taken for a bound.
    double speed = 0;
    for (double s : {0.1, 0.2, 0.3, 0.4, 0.5, 0.75, 1.0, 2.0, 3.0, 19.0, 20.0}) {
        // The steps are reached by adding, as the panel's buttons do.
        speed = s == 0.1 || s >= 0.75 ? s : speed + 0.1;
        const double v = speed;
        leveltest::As(block, [v] { kit::self[var::spd] = v; });
        const auto calls = Draw([] { game::moving_options_draw(); });
        // Compared with the literal from the list, not with the accumulated speed, so the expected
        // colour does not depend on rounding.
        EXPECT_EQ(ButtonColour(calls, X + 95), s == 0.1 ? 8421504 : 16777215) << s;
        EXPECT_EQ(ButtonColour(calls, X + 143), s == 20 ? 8421504 : 16777215) << s;
    }
}

// A stale row number shows the list's choice instead of reading past the
// waypoint table.
TEST_F(SelectedMovingBlock, AStaleRowNumberFallsBackToTheChosenEntry) {
    const Value block = Block(obj::obj_movingBlock, 2);
    // The table has just row 0, so row 5 does not exist. The panel must leave out the waypoint row
    // and draw the labels in the grey of a list preview.
    leveltest::As(block, [] { kit::self[var::num] = 5; });
    const auto calls = Draw([] { game::moving_options_draw(); });
    EXPECT_TRUE(TextCall(calls, "WAYPOINTS:").fn.empty());
    EXPECT_EQ(TextCall(calls, "MOVE AT START:").colour, 8421504);
}

// Puts the editor on the trigger page with a placed object selected. Tests add a trigger, register
// the objects whose labels they check, and fill the trigger's link tables, where column 0 is the
// object and column 1 its event or action number.
class TriggerPanelRows : public Panels {
protected:
    void SetUp() override {
        // The base set-up has to run first, since SetEd writes to the editor that it prepares.
        Panels::SetUp();
        SetEd(var::blockType, 11);
        SetEd(var::clickedObjects, 0);
        SetEd(var::currentType, 11);
    }
    Value Trigger(int object, int part) {
        const Value t = Place(object, 100, 100);
        SetEd(var::current, t);
        SetEd(var::currentPart, part);
        Register(t);
        return t;
    }
    void Register(const Value& i) {
        AsEditor([&] {
            // The height is read once, before the first write adds the row; reading it again for
            // the second cell would put the two halves in different rows. Column 1 is 0 for each
            // object here, and the labels are expected to end in 1.
            const Value n = bi::array_height_2d(kit::self[var::objectInfo]);
            kit::self[var::objectInfo](n, 0) = i;
            kit::self[var::objectInfo](n, 1) = 0;
        });
    }
    // Keeps the drawing order, which the link line test relies on when it compares colours one by
    // one.
    static std::vector<DrawCall> Lines(const std::vector<DrawCall>& calls) {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls)
            if (c.fn == "draw_line_width") out.push_back(c);
        return out;
    }
};

TEST_F(TriggerPanelRows, AHubListsItsCausesAndTriggeredObjects) {
    const Value hub = Trigger(obj::obj_triggerHub, 3);
    const Value door = Place(obj::obj_door, 200, 100);
    const Value mover = Place(obj::obj_movingDestroy, 300, 100);
    Register(door);
    Register(mover);
    leveltest::As(hub, [&] {
        // Cause number 2 on a breakable moving block reads "REACH PT.2", and action 1 on a door
        // reads "UNLOCK".
        kit::self[var::causeObjects](0, 0) = mover;
        kit::self[var::causeObjects](0, 1) = 2;
        kit::self[var::triggeredObjects](0, 0) = door;
        kit::self[var::triggeredObjects](0, 1) = 1;
    });
    const auto calls = Draw([] { game::trigger_options_draw(); });
    // Content: header 0, rule 12, cause row 18/30, ADD 42, triggered at 59.
    EXPECT_TRUE(At(TextCall(calls, "Hub Trigger 1"), PanelX() + 80, inputs::g_panel.guiH - 186));
    // From here the positions are relative to the list's surface, not the GUI. A row takes 24
    // pixels, its label above and its event or action 12 lower: the cause row starts at 18, so ADD
    // is at 42. The second header at 59 puts its first row at 59 + 18 = 77 and that row's action
    // at 89.
    EXPECT_TRUE(At(TextCall(calls, "CAUSE OBJECTS"), 65, 0));
    EXPECT_TRUE(At(TextCall(calls, "Moving Breakable 1"), 0, 18));
    EXPECT_TRUE(At(TextCall(calls, "REACH PT.2"), 65, 30));
    EXPECT_TRUE(At(TextCall(calls, "TRIGGERED OBJECTS"), 65, 59));
    EXPECT_TRUE(At(TextCall(calls, "Door 1"), 0, 77));
    EXPECT_TRUE(At(TextCall(calls, "UNLOCK"), 65, 89));
    const auto texts = Texts(calls);
    // One for the causes and one for the triggered objects.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ADD OBJECT"), 2);
    // The scroll bar: track and thumb at the GUI's right edge.
    bool thumb = false;
    for (const DrawCall& c : calls)
        if (c.fn == "draw_rectangle" && c.colour == 8421504 && c.a == std::vector<double>{630, 191, 640, 206, 0})
            thumb = true;
    EXPECT_TRUE(thumb);
}

// Labels of carried variants come from their own category; a row whose
// object is gone draws an empty label and no line.
TEST_F(TriggerPanelRows, LabelsOfCarriedVariantsAndGoneObjects) {
    Variant(0, 3, 0, 0, "Brittle");
    const Value button = Trigger(obj::obj_triggerButton, 0);
    const Value mover = Place(obj::obj_movingDestroy, 300, 100);
    Register(mover);
    // The name comes from category 3, which the breakable moving block carries, so custom 0 gives
    // "Moving Brittle 1".
    leveltest::As(mover, [] { kit::self[var::custom] = 0; });
    leveltest::As(button, [&] {
        kit::self[var::triggeredObjects](0, 0) = mover;
        // Breakable moving blocks have no actions of their own before START, so 5 is TO POINT 3;
        // on a vanishing one the same number would be TO POINT 1.
        kit::self[var::triggeredObjects](0, 1) = 5;
        // Stands for an instance that no longer exists. Its row keeps its 24 pixels, so the empty
        // label is expected at 18 + 24 = 42.
        kit::self[var::triggeredObjects](1, 0) = 999999;
        kit::self[var::triggeredObjects](1, 1) = 0;
    });
    const auto calls = Draw([] { game::trigger_options_draw(); });
    EXPECT_TRUE(At(TextCall(calls, "Moving Brittle 1"), 0, 18));
    EXPECT_TRUE(At(TextCall(calls, "TO POINT 3"), 65, 30));
    EXPECT_TRUE(At(TextCall(calls, ""), 0, 42));
    // Keeps the mouse off the list, so no hovered row narrows the lines. Two links are stored, but
    // just the one whose object exists gets a line.
    Mouse(0, 0);
    EXPECT_EQ(Lines(Draw([] { game::trigger_options_draw(0); })).size(), 1u);
}

// Five rows on a button make the content 145 pixels tall: 14 to scroll.
TEST_F(TriggerPanelRows, TheScrollOffsetStaysInItsRange) {
    const Value button = Trigger(obj::obj_triggerButton, 0);
    const Value door = Place(obj::obj_door, 300, 100);
    Register(door);
    // The same door may be linked more than once; each link takes a row of its own.
    leveltest::As(button, [&] {
        for (int i = 0; i < 5; ++i) {
            kit::self[var::triggeredObjects](i, 0) = door;
            kit::self[var::triggeredObjects](i, 1) = 0;
        }
    });
    struct Case {
        double pos, offset, thumb;
    };
    // The position is a percentage, limited to 0 to 100 before use. At 50 the rows move up 14 *
    // 0.5 = 7 pixels and the thumb goes down 116 * 0.5 = 58; 150 acts like 100 and -20 like 0.
    for (const Case c : {Case{0, 0, 0}, Case{50, 7, 58}, Case{100, 14, 116}, Case{150, 14, 116}, Case{-20, 0, 0}}) {
        SetEd(var::scrollPos2, c.pos);
        const auto calls = Draw([] { game::trigger_options_draw(); });
        // All five rows have the same label, so this relies on TextCall returning the first row's
        // call.
        EXPECT_TRUE(At(TextCall(calls, "Door 1"), 0, 18 - c.offset)) << c.pos;
        bool thumb = false;
        for (const DrawCall& d : calls)
            if (d.fn == "draw_rectangle" && d.colour == 8421504 && d.a.size() == 5 && d.a[1] == 191 + c.thumb) thumb = true;
        EXPECT_TRUE(thumb) << c.pos;
    }
}

TEST_F(TriggerPanelRows, LinkLinesShowEveryLinkOrTheHoveredRowsOwn) {
    const Value chain = Trigger(obj::obj_triggerChain, 2);
    const Value cause = Place(obj::obj_triggerButton, 0, 0);
    const Value a = Place(obj::obj_door, 200, 100);
    const Value b = Place(obj::obj_blockHide, 300, 100);
    leveltest::As(chain, [&] {
        // A chain has a single cause, kept in causeObject, unlike the hub's causeObjects table.
        kit::self[var::causeObject] = cause;
        kit::self[var::triggeredObjects](0, 0) = a;
        kit::self[var::triggeredObjects](0, 1) = 0;
        kit::self[var::triggeredObjects](1, 0) = b;
        kit::self[var::triggeredObjects](1, 1) = 0;
    });
    // Chain with a cause: triggered rows at surface y 65 and 89.
    const double left = PanelX() + 10, top = inputs::g_panel.guiH - 169;
    struct Case {
        double type, x, y;
        std::vector<double> colours;
    };
    // A hovered row narrows the lines to its own link. Offset 90 falls in the second triggered
    // row, which starts at 89, while 50 lies between the header at 65 - 18 = 47 and the first row
    // at 65, so nothing is narrowed. On another page the same spot is not over this list, and all
    // three lines are drawn.
    const Case cases[] = {
        {11, 0, 0, {4235519, 65535, 65535}},           // away from the list
        {11, left + 5, top + 20, {4235519}},           // the cause row
        {11, left + 5, top + 90, {65535}},             // the second triggered row
        {11, left + 5, top + 50, {4235519, 65535, 65535}},  // its header
        {2, left + 5, top + 20, {4235519, 65535, 65535}},   // another page
    };
    for (const Case& c : cases) {
        SetEd(var::blockType, c.type);
        Mouse(c.x, c.y);
        const auto lines = Lines(Draw([] { game::trigger_options_draw(0); }));
        // Has to stop the test on a mismatch, because the loop below indexes the expected colours
        // by the number of drawn lines.
        ASSERT_EQ(lines.size(), c.colours.size()) << c.x << "," << c.y;
        // The order counts as well: the cause's line comes first, then the triggered objects in
        // table order.
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].colour, c.colours[i]) << c.x << "," << c.y;
    }
}

}  // namespace

}  // namespace test_editor_inputs_panels
