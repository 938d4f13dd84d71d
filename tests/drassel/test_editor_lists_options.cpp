// The options panels under the part lists: which of the placed object, the
// picked part and the picked variant they show, and the rows they give.
#include <string>
#include <vector>

#include "editor_lists_fixture.h"

namespace test_editor_lists_options {

namespace {

using namespace liststest;
using kit::Value;
using panel::Options;

// The tests put the editor into a state with Pick or Select, then read a panel back through Rows,
// so a whole panel compares as one list of strings.
class EditorOptions : public PanelTest {
protected:
    // The rows as "row label kind value" lines, and the mode.
    std::vector<std::string> Rows(Options which, char* mode = nullptr) {
        std::vector<std::string> out;
        // OptionsFor depends on the editor's variables, so it runs as the editor. The row number
        // goes into the text because a hidden row leaves a gap in the numbering. bi::string writes
        // a fraction with two decimals: 2.5 gives "2.50", while 30 stays "30".
        leveltest::As(editor, [&] {
            const panel::OptionsView v = panel::OptionsFor(which);
            // The mode letter tells where the rows come from: 'D' for a listed part's defaults,
            // 'P' for the placed object's own values, 'C' for a variant picked in the list.
            if (mode != nullptr) *mode = v.mode;
            for (const auto& r : v.rows)
                out.push_back(std::to_string(r.row) + " " + r.label + " " + std::to_string(r.kind) + " " +
                              bi::string(r.value).text());
        });
        return out;
    }
    // Leaves var::current as it was, so an instance selected earlier is still there and the list's
    // choice has to win over it.
    void Pick(int category, int part) {
        Set(var::clickedObjects, true);
        Set(var::blockType, category);
        Set(var::blockPart, part);
    }
    // Moves blockType along with the selection but not blockPart, which keeps its last value.
    // Tests that depend on the list's part must set it after this call. The instance and the
    // category are not checked against each other, which lets a test pair a spring with category
    // 1.
    void Select(const Value& instance, int category, int part) {
        Set(var::clickedObjects, false);
        Set(var::current, instance);
        Set(var::currentType, category);
        Set(var::currentPart, part);
        Set(var::blockType, category);
    }

    // A part (and variant) picked in the list: the panel's rows and mode.
    struct Picked {
        Options panel;
        int category, part;
        std::vector<std::string> rows;
    };
    // One mode is expected for the whole table, also for the cases that give no rows.
    void ExpectPicked(const std::vector<Picked>& cases, char wantMode) {
        for (const Picked& c : cases) {
            SCOPED_TRACE(testing::Message() << c.category << "/" << c.part);
            Pick(c.category, c.part);
            char mode = 0;
            EXPECT_EQ(Rows(c.panel, &mode), c.rows);
            EXPECT_EQ(mode, wantMode);
        }
    }
};

using Lines = std::vector<std::string>;

TEST_F(EditorOptions, PickedPartsShowTheirDefaults) {
    // Parts 2 and 0 of category 1 differ only in damage (15 and 10) and launch growth (25 and 15),
    // so a panel that ignored the part would fail here. The enemy panel has no rows but still
    // reports 'D'.
    ExpectPicked({
        {Options::Damaging, 1, 2, {"0 DAMAGE: 0 15", "1 LAUNCH BASE: 0 5", "2 LAUNCH GROWTH: 0 25", "3 STUN: 0 1",
                                   "4 SOLID: 0 YES"}},
        {Options::Damaging, 1, 0, {"0 DAMAGE: 0 10", "1 LAUNCH BASE: 0 5", "2 LAUNCH GROWTH: 0 15", "3 STUN: 0 1",
                                   "4 SOLID: 0 YES"}},
        {Options::Breakable, 3, 0, {"0 BREAK ON IMPACT: 0 NO", "1 HP: 0 10"}},
        {Options::Breakable, 3, 1, {"0 BREAK ON IMPACT: 0 YES", "1 HP: 0 1"}},
        {Options::Vanishing, 4, 0, {"0 START APPEARED: 0 YES", "1 DISAPPEAR ON TOUCH: 0 YES", "2 DISAPPEAR TIME: 1 60",
                                    "3 REAPPEAR: 0 YES", "4 REAPPEAR TIME: 1 180"}},
        {Options::Door, 5, 0, {"0 LOCKED: 0 NO"}},
        {Options::Conceal, 7, 0, {"0 START STATE: 0 ON", "1 RECONCEAL: 0 YES"}},
        {Options::Spring, 10, 0, {"0 BOUNCE: 0 6"}},
        {Options::Decoration, 17, 0, {"0 LAYER: 0 BG 1"}},  // each part shows its own starting layer
        {Options::Decoration, 17, 1, {"0 LAYER: 0 BG 2"}},
        {Options::Decoration, 17, 4, {"0 LAYER: 0 BG 2"}},
        {Options::Enemy, 14, 2, {}},
    }, 'D');
}

// The stored values mostly differ from the defaults of the same part, so rows built from the
// defaults would not match.
TEST_F(EditorOptions, PlacedObjectsShowTheirOwnValues) {
    struct Case {
        int object, category, part;
        Options panel;
        // Values written to the instance before the panel is read. A 0.5 counts as false: isSolid
        // 0.5 gives NO, and unlocked 0.5 gives LOCKED YES. Some rows turn the stored value round
        // or shift it: vanished 1 is START APPEARED NO, justOnce 1 is REAPPEAR NO, and bounce 1
        // shows as 0.
        std::vector<std::pair<kit::OwnVar, double>> values;
        Lines rows;
    };
    // Doors and concealing blocks give kind 2 here, where their picked parts give kind 0. A
    // decoration with layer 3 has no row at all, though its mode is still 'P'.
    const Case cases[] = {
        {obj::obj_spikes, 1, 2, Options::Damaging,
         {{var::damage, 7}, {var::launchPowerBase, 2.5}, {var::launchPower, 30}, {var::stunPower, 0}, {var::isSolid, 0.5}},
         {"0 DAMAGE: 0 7", "1 LAUNCH BASE: 0 2.50", "2 LAUNCH GROWTH: 0 30", "3 STUN: 0 0", "4 SOLID: 0 NO"}},
        {obj::obj_blockGlass, 3, 1, Options::Breakable, {{var::breakOnImpact, 0.5}, {var::hp, 4}},
         {"0 BREAK ON IMPACT: 0 NO", "1 HP: 0 4"}},
        // Hidden time rows keep their slots.
        {obj::obj_blockVanish, 4, 0, Options::Vanishing,
         {{var::vanished, 1}, {var::touch, 0}, {var::time, 90}, {var::justOnce, 1}, {var::respawn, 30}},
         {"0 START APPEARED: 0 NO", "1 DISAPPEAR ON TOUCH: 0 NO", "3 REAPPEAR: 0 NO"}},
        {obj::obj_blockVanish, 4, 0, Options::Vanishing,
         {{var::vanished, 0}, {var::touch, 10}, {var::time, 90}, {var::justOnce, 0}, {var::respawn, 30}},
         {"0 START APPEARED: 0 YES", "1 DISAPPEAR ON TOUCH: 0 YES", "2 DISAPPEAR TIME: 1 90", "3 REAPPEAR: 0 YES",
          "4 REAPPEAR TIME: 1 30"}},
        {obj::obj_door, 5, 0, Options::Door, {{var::unlocked, 0.5}}, {"0 LOCKED: 2 YES"}},
        {obj::obj_door, 5, 0, Options::Door, {{var::unlocked, 1}}, {"0 LOCKED: 2 NO"}},
        {obj::obj_blockHide, 7, 0, Options::Conceal, {{var::reveal, 1}, {var::justOnce, 0.5}},
         {"0 START STATE: 2 OFF", "1 RECONCEAL: 2 YES"}},
        {obj::obj_spring, 10, 0, Options::Spring, {{var::bounce, 1}}, {"0 BOUNCE: 0 0"}},
        {obj::obj_decoBrick, 17, 1, Options::Decoration, {{var::layer, 2}}, {"0 LAYER: 0 FG"}},
        {obj::obj_decoBrick, 17, 1, Options::Decoration, {{var::layer, 3}}, {}},
        {obj::obj_enePunch0, 14, 0, Options::Enemy, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const Value i = Place(c.object, 64, 64);
        for (const auto& [v, value] : c.values) kit::of(i)[v] = value;
        Select(i, c.category, c.part);
        // The list's part is set to 0 whatever part is selected. For the spikes, selected as part
        // 2, this keeps the two sources apart.
        Set(var::blockPart, 0);
        char mode = 0;
        EXPECT_EQ(Rows(c.panel, &mode), c.rows);
        EXPECT_EQ(mode, 'P');
        leveltest::InGame g;
        // Each case places its object on the same spot, so the last one has to go first.
        bi::instance_destroy(i);
    }
}

TEST_F(EditorOptions, ListChoiceWinsOverTheSelection) {
    const Value spikes = Place(obj::obj_spikes, 64, 64);
    const Value spring = Place(obj::obj_spring, 96, 64);
    const Value wall = Place(obj::obj_decoConcrete, 128, 64);
    char mode = 0;
    // Selected in the world, then a part picked in the list.
    Select(spikes, 1, 2);
    // Selected part 2 and listed part 0 have different damage defaults, 15 and 10, so the text
    // below shows which part was read.
    Set(var::blockPart, 0);
    Rows(Options::Damaging, &mode);
    EXPECT_EQ(mode, 'P');
    // Only this flag changes. The spikes are still in var::current, yet the panel turns to the
    // defaults of listed part 0.
    Set(var::clickedObjects, true);
    EXPECT_EQ(Rows(Options::Damaging, &mode)[0], "0 DAMAGE: 0 10");
    EXPECT_EQ(mode, 'D');
    // Another kind selected: the panel shows the list's choice.
    Select(spring, 1, 2);
    // The selected instance is a spring, which does not fit the damaging panel. The panel falls
    // back to listed part 2 and its damage of 15.
    Set(var::blockPart, 2);
    EXPECT_EQ(Rows(Options::Damaging, &mode)[0], "0 DAMAGE: 0 15");
    EXPECT_EQ(mode, 'D');
    // Decorations accept any child of obj_decoration.
    Select(wall, 17, 0);
    Rows(Options::Decoration, &mode);
    EXPECT_EQ(mode, 'P');
    // The selected block deleted.
    Select(spikes, 1, 2);
    {
        // var::current keeps the id of the destroyed instance, so the panel has to notice that it
        // no longer exists. The scope ends the in-game state before the panel is read.
        leveltest::InGame g;
        bi::instance_destroy(spikes);
    }
    Rows(Options::Damaging, &mode);
    EXPECT_EQ(mode, 'D');
}

TEST_F(EditorOptions, PickedVariantsShowTheirRowOrNothing) {
    // The values follow the order of the panel's rows: 12, 3, 4, 2, 0.5 are damage, base, growth,
    // stun and solid. They are stored as on a placed object, so a bounce of 9 shows as 8 and a
    // solid of 0.5 as NO.
    AddVariant(10, 0, "Boing", {9});
    AddVariant(1, 0, "Hot", {12, 3, 4, 2, 0.5});
    AddVariant(4, 0, "Blink", {1, 0, 60, 0, 45});
    // Variants are numbered after the built-in parts of their category. Category 1 has parts 0 to
    // 2, so its first variant is part 3 and part 4 does not exist. Blink has touch 0, which hides
    // row 2 while row 4 keeps its number.
    ExpectPicked({
        {Options::Damaging, 1, 3, {"0 DAMAGE: 0 12", "1 LAUNCH BASE: 0 3", "2 LAUNCH GROWTH: 0 4", "3 STUN: 0 2",
                                   "4 SOLID: 0 NO"}},
        {Options::Spring, 10, 1, {"0 BOUNCE: 0 8"}},
        {Options::Vanishing, 4, 1, {"0 START APPEARED: 0 NO", "1 DISAPPEAR ON TOUCH: 0 NO", "3 REAPPEAR: 0 YES",
                                    "4 REAPPEAR TIME: 1 45"}},
        // No such variant: no rows.
        {Options::Damaging, 1, 4, {}},
        {Options::Breakable, 3, 2, {}},
        {Options::Spring, 10, 5, {}},
        // Doors and concealing blocks show their fixed rows.
        {Options::Door, 5, 1, {"0 LOCKED: 0 NO"}},
        {Options::Conceal, 7, 1, {"0 START STATE: 0 ON", "1 RECONCEAL: 0 YES"}},
    }, 'C');
}

TEST_F(EditorOptions, HeaderNamesThePlacedObject) {
    const Value spikes = Place(obj::obj_spikes, 64, 64);
    Select(spikes, 1, 2);
    // The placed object's number comes from the editor's table of placed
    // objects.
    drassel::ClearLog();
    // Read as the editor because kit::self[var::current] is the editor's variable. The number is 0
    // and the header below says 1: numbers count from 0 but are shown from 1.
    Value number;
    leveltest::As(editor, [&] { number = game::get_object_info(kit::self[var::current], 0); });
    ASSERT_TRUE(drassel::LastError().empty()) << drassel::LastError();
    ASSERT_TRUE(number.is_number());
    ASSERT_EQ(number.real(), 0);
    drassel::ClearLog();
    std::string header;
    leveltest::As(editor, [&] {
        // The name is cut by its width in pixels, which depends on the font, so the font is set
        // before the header is built.
        bi::draw_set_font(kit::global[var::fnt_pixel5x7]);
        header = panel::HeaderText().text();
    });
    EXPECT_EQ(header, "Spikes 1");
    // A variant's own name, cut to 110 pixels before the number.
    AddVariant(1, 2, "An extremely long name for a spike variant");
    // The instance now belongs to variant 0, the one just added, and the header takes that name in
    // place of "Spikes".
    kit::of(spikes)[var::custom] = 0;
    leveltest::As(editor, [&] {
        bi::draw_set_font(kit::global[var::fnt_pixel5x7]);
        header = panel::HeaderText().text();
    });
    // The space after the dots shows that something still follows the cut name. Searching
    // backwards from position 0 can only match at the start, so the next check means "begins
    // with".
    EXPECT_NE(header.find("... "), std::string::npos);
    EXPECT_EQ(header.rfind("An extremely", 0), 0u);
}

// ---- level settings page ----

class EditorMisc : public PanelTest {
protected:
    // The group picks the part of the page and member 0 is its mode: group 2 is the backdrop, 3
    // the clouds, 4 the mountains and 5 the fog.
    void Misc(int group, int member, double value) { kit::of(editor)[var::miscOptions](group, member) = value; }
    Lines Layout() {
        Lines out;
        leveltest::As(editor, [&] {
            for (const auto& r : panel::MiscRows()) {
                std::string line = std::to_string(r.row) + " " + r.label;
                // Kind 1 is a choice with its text and kind 2 a number with its limits. What is
                // left, the headings, gives just the row and the label.
                if (r.kind == 1) line += " " + r.value.text();
                if (r.kind == 2)
                    line += " " + bi::string(r.value).text() + " [" + bi::string(r.minimum).text() + "," +
                            bi::string(r.maximum).text() + "]";
                out.push_back(line);
            }
        });
        return out;
    }
    double Height() { return With(editor, [] { return panel::MiscListHeight(); }); }
};

TEST_F(EditorMisc, RowsFollowTheBackdropAndSceneryModes) {
    // As new_level leaves them: sky backdrop, every layer off.
    EXPECT_EQ(Height(), 331);
    EXPECT_EQ(Layout(), (Lines{"0 TERRAIN COLOR 1", "1 Red: 0 [0,255]", "3 Green: 0 [0,255]", "5 Blue: 50 [0,255]",
                               "8 TERRAIN COLOR 2", "9 Red: 50 [0,255]", "11 Green: 50 [0,255]",
                               "13 Blue: 152 [0,255]", "16 BACKDROP", "17 Type: SKY", "18 Time: 0 [0,30]",
                               "20 Speed: 0 [0,30]", "23 Clouds: OFF", "25 Mountains: OFF", "27 Fog: OFF"}));
    // A solid backdrop and three scrolling layers: every group moves down.
    Misc(2, 0, 0);
    // The solid backdrop needs two rows more than the sky, and each scrolling layer two more for
    // its speed. That is 8 rows of 12 pixels, 96 in all, and 331 becomes 427.
    Misc(2, 3, 7);
    Misc(3, 0, 2);
    Misc(3, 1, -20);
    Misc(4, 0, 2);
    Misc(5, 0, 2);
    EXPECT_EQ(Height(), 427);
    const Lines solid = Layout();
    // Skips the nine lines of the two terrain colors and the BACKDROP heading, which do not move.
    EXPECT_EQ(Lines(solid.begin() + 9, solid.end()),
              (Lines{"17 Type: SOLID", "18 Red: 0 [0,255]", "20 Green: 0 [0,255]", "22 Blue: 7 [0,255]",
                     "25 Clouds: SCROLL", "26 Speed: -20 [-50,50]", "29 Mountains: SCROLL", "30 Speed: 0 [-50,50]",
                     "33 Fog: SCROLL", "34 Speed: 0 [-50,50]"}));
    // Unknown modes leave their lines blank and shift nothing.
    Misc(2, 0, 5);
    // Mode 1 is a known one, PARALLAX, and has no speed row. The backdrop's 5 and the mountains' 9
    // are the unknown modes, so rows 17 to 22 and row 25 are missing while Clouds stays at 23.
    Misc(3, 0, 1);
    Misc(4, 0, 9);
    Misc(5, 0, 0);
    EXPECT_EQ(Height(), 331);
    const Lines odd = Layout();
    EXPECT_EQ(Lines(odd.begin() + 8, odd.end()), (Lines{"16 BACKDROP", "23 Clouds: PARALLAX", "27 Fog: OFF"}));
}

TEST_F(EditorMisc, ScrollOffsetNeverNegative) {
    struct Case {
        int guiHeight;
        double scrollPos, offset, thumb;
    };
    // The content (331) fits a 557 view: no offset, the thumb still follows.
    for (const Case c : {Case{600, 100, 0, 542}, Case{300, 100, 74, 242}, Case{300, 50, 37, 121}, Case{300, 250, 74, 242},
                         Case{300, -30, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.guiHeight << " " << c.scrollPos);
        Gui(640, c.guiHeight);
        Set(var::scrollPos, c.scrollPos);
        const double view = c.guiHeight - 43;
        leveltest::As(editor, [&] {
            const double f = panel::ScrollFraction();
            EXPECT_EQ(panel::ScrollOffset(panel::MiscListHeight(), view, f), c.offset);
            EXPECT_EQ(panel::ThumbTop(view, f), c.thumb);
        });
    }
}

TEST_F(EditorMisc, RowsDrawOnlyInsideTheirBand) {
    Gui(640, 300);
    const int white = 0xFFFFFF;
    // A choice row: its label, the two buttons at x 65 and 123, the choice between.
    const Value choice = Drawn([] {
        bi::draw_set_colour(0xFFFFFF);
        // Row 2 starts at y 24, 12 pixels a row. The area above it must stay black, which the last
        // check of this group tests.
        game::misc_stats_draw(0, 200, 2, "Type:", 1, "SKY");
    });
    EXPECT_GT(Count(choice, 0, 24, 30, 7, white), 0);
    EXPECT_GT(Differ(choice, 65, 24, 7, 7, 0), 0);
    EXPECT_GT(Differ(choice, 123, 24, 7, 7, 0), 0);
    EXPECT_GT(Count(choice, 85, 24, 25, 7, white), 0);
    EXPECT_EQ(Differ(choice, 0, 0, 200, 24, 0), 0);
    // A heading centred on x 65, shifted up by the offset.
    const Value heading = Drawn([] {
        bi::draw_set_colour(0xFFFFFF);
        // The offset of 10 moves row 2 from y 24 to 14. The empty strip at the left shows that the
        // text is centred and does not start at the edge as the label above does.
        game::misc_stats_draw(10, 200, 2, "BACKDROP", 0);
    });
    EXPECT_GT(Count(heading, 40, 14, 50, 7, white), 0);
    EXPECT_EQ(Count(heading, 0, 14, 35, 7, white), 0);
    // A row below the band draws nothing.
    const Value none = Drawn([] {
        bi::draw_set_colour(0xFFFFFF);
        // Row 9 would start at y 108, past the band's 100, and the area checked covers that place.
        game::misc_stats_draw(0, 100, 9, "Type:", 1, "SKY");
    });
    EXPECT_EQ(Differ(none, 0, 100, 140, 20, 0), 0);
}

}  // namespace

}  // namespace test_editor_lists_options
