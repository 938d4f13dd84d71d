// Drawing the custom-enemy dialog: the tab strip, the value texts of the
// rows (also for cells a damaged level left out of range), the preview's
// palette, shade columns, trail and aura, and the palette surface.
#include <gtest/gtest.h>

#include "editor_venemy_fixture.h"
#include "game/resources.h"

namespace venemytest {
namespace test_editor_venemy_draw {
namespace {

// Opens tab 2 and sorts the recorded rectangles by shape, so the mark, the separators and the line
// are each checked by count as well as by place. The row labels then show that tab 2's rows are
// drawn and that those of tabs 0 and 1 are not.
TEST_F(EnemyDialogTest, StripMarksTheOpenTabAndOnlyItsRowsAreDrawn) {
    SetEd(var::customTab, 2);
    DrawRecorder r;
    Draw();
    std::vector<Call> fills, separators, lines;
    for (const Call& c : r.Named("draw_rectangle")) {
        // A rectangle whose top edge is neither the strip's top nor its bottom belongs to
        // something else in the dialog and is left out of the counts.
        if (c.Num(1) != Y() + 22 && c.Num(1) != Y() + 34) continue;
        // A rectangle with equal x values is a vertical separator and one with equal y values is a
        // horizontal line. What remains has an area, and the one such call must be the open tab's
        // mark.
        if (c.Num(0) == c.Num(2)) separators.push_back(c);
        else if (c.Num(1) == c.Num(3)) lines.push_back(c);
        else fills.push_back(c);
    }
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].Num(0), X() + 10 + TabW() * 2);
    EXPECT_EQ(fills[0].Num(2), X() + 10 + TabW() * 3);
    EXPECT_EQ(fills[0].Num(3), Y() + 34);
    // Five tabs need six separators, because both outer edges of the strip get one: i = 0 is at
    // X() + 10 and i = 5 closes the last tab.
    ASSERT_EQ(separators.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(separators[i].Num(0), X() + 10 + TabW() * i);
        EXPECT_EQ(separators[i].Num(3), Y() + 34);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Num(0), X() + 10);
    EXPECT_EQ(lines[0].Num(2), X() + W() - 10);
    // Half alpha for the mark only.
    std::vector<double> alphas;
    // Alpha is drawing state that stays set until it is changed, so the 0.5 for the mark has to be
    // followed by a 1, or the texts and rows drawn later would be half transparent too.
    for (const Call& c : r.Named("draw_set_alpha")) alphas.push_back(c.Num(0));
    ASSERT_GE(alphas.size(), 2u);
    EXPECT_EQ(alphas[0], 0.5);
    EXPECT_EQ(alphas[1], 1);
    // The tab names must be the first five texts drawn, since they are taken by index. The x
    // offset (W() - 20) / 10 is half of one tab when five tabs share a strip W() - 20 wide.
    const std::vector<Call> texts = r.Named("draw_text");
    const char* names[] = {"VISUAL", "MOVEMENT", "COMBAT", "ACTIONS", "OTHER"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(texts[i].Text(2), names[i]);
        EXPECT_EQ(texts[i].Num(0), X() + 10 + TabW() * i + (W() - 20) / 10);
        EXPECT_EQ(texts[i].Num(1), Y() + 25);
    }
    EXPECT_TRUE(Drawn(r, "Max HP:"));
    EXPECT_TRUE(Drawn(r, "Damage Multi:"));
    EXPECT_FALSE(Drawn(r, "Max Walk Speed:"));
    EXPECT_FALSE(Drawn(r, "Body Color R:"));
    for (const Call& c : r.Named("draw_sprite_ext")) EXPECT_NE(c.Num(0), spr::spr_editorCustomEnemy);
}

// Sets one cell, draws the dialog and compares the text beside the label. Stored numbers and shown
// texts differ in places: Shield Launch shows ON for 0 and OFF for 1, and Team shows the stored
// number plus one, so 9 reads as 10. A number without a word may show as itself (Up Attack 2), as
// an empty text (Drop on Death 12) or as the helper's "<no row>" (Neutral Air Defend 5).
TEST_F(EnemyDialogTest, RowsShowTheirValuesAsText) {
    struct Case {
        int tab, column;
        Value cell;
        const char* label;
        std::string shown;
    } cases[] = {
        {2, 30, 0, "Shield Launch:", "ON"},
        {2, 30, 1, "Shield Launch:", "OFF"},
        {4, 86, 0, "Team:", "1"},
        {4, 86, 9, "Team:", "10"},
        {3, 53, 0, "Neutral Air Defend:", "NONE"},
        {3, 53, 1, "Neutral Air Defend:", "SHIELD"},
        {3, 53, 2, "Neutral Air Defend:", "SPOT DODGE"},
        {3, 53, 5, "Neutral Air Defend:", "<no row>"},
        {3, 58, 2, "Up Attack:", "2"},
        {3, 58, 1, "Up Attack:", "ON"},
        {4, 1, 0, "Enemy Type:", "PUNCH GUY"},
        {4, 1, 2.5, "Enemy Type:", "KI BLAST GUY"},
        {4, 1, 7, "Enemy Type:", ""},      // past the enemy parts
        {4, 1, 40, "Enemy Type:", ""},     // past the catalogue row
        {4, 1, -1, "Enemy Type:", ""},
        {4, 85, -4, "Drop on Death:", "OFF"},
        {4, 85, -3, "Drop on Death:", "RANDOM POWERUP"},
        {4, 85, -2, "Drop on Death:", "RANDOM ITEM"},
        {4, 85, -1, "Drop on Death:", "RANDOM"},
        {4, 85, 2, "Drop on Death:", "BALL"},
        {4, 85, 5, "Drop on Death:", "HP +25"},
        {4, 85, 9, "Drop on Death:", "UNLIMITED PP"},
        {4, 85, 11, "Drop on Death:", "RAGE"},
        {4, 85, 12, "Drop on Death:", ""},
        {4, 85, -9, "Drop on Death:", ""},
        {4, 83, 0, "Get Powerups:", "NO"},
        {4, 83, 1, "Get Powerups:", "YES"},
        // A damaged level's values read as play reads them: the trail from
        // 1 up, the other flags above 0.5.
        {4, 84, 3, "Get Items:", "YES"},
        {4, 84, 0.7, "Get Items:", "YES"},
        {4, 83, 0.3, "Get Powerups:", "NO"},
        {4, 83, -2, "Get Powerups:", "NO"},
        {0, 47, 1, "Trail Always Visible:", "YES"},
        {0, 47, 1.5, "Trail Always Visible:", "YES"},
        {0, 47, 0.7, "Trail Always Visible:", "NO"},
        {0, 47, -1, "Trail Always Visible:", "NO"},
    };
    // Cells keep their values from one case to the next, so each case sets the tab and the cell it
    // reads. The recorder is new each time, which keeps an earlier drawing's texts out of the
    // search.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << " " << c.shown);
        SetEd(var::customTab, c.tab);
        SetCell(c.column, c.cell);
        DrawRecorder r;
        Draw();
        EXPECT_EQ(ChoiceText(r, c.label), c.shown);
    }
}

// Air Dodge Disables appears when column 53 is 2 or column 54 is on, and Max Grab Time when column
// 73 is on. The last case places the flags close to the limit: 0.4 in column 54 counts as off and
// hides the first row, while 0.6 in column 73 counts as on and shows the second.
TEST_F(EnemyDialogTest, ConditionalRowsAreDrawnOnlyWhileTheirCellsAllowThem) {
    struct Case {
        double c53, c54, c73;
        bool disables, grabTime;
    } cases[] = {{1, 0, 0, false, false}, {2, 0, 1, true, true}, {0, 1, 0, true, false}, {1, 0.4, 0.6, false, true}};
    SetEd(var::customTab, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c53 << " " << c.c54 << " " << c.c73);
        SetCell(53, c.c53);
        SetCell(54, c.c54);
        SetCell(73, c.c73);
        DrawRecorder r;
        Draw();
        EXPECT_EQ(Drawn(r, "Air Dodge Disables:"), c.disables);
        EXPECT_EQ(Drawn(r, "Max Grab Time:"), c.grabTime);
    }
}

// Adds a filter for the preview's own sprite to the dialog fixture, for the tests that look at how
// the enemy is put together on the VISUAL tab.
class EnemyPreviewTest : public EnemyDialogTest {
protected:
    void SetUp() override {
        EnemyDialogTest::SetUp();
    }
    // Keeps the calls in drawing order, which the trail and aura test relies on when it walks them
    // by index. Other sprites drawn through draw_sprite_ext are dropped.
    std::vector<Call> EnemySprites(const DrawRecorder& r) {
        std::vector<Call> out;
        for (const Call& c : r.Named("draw_sprite_ext"))
            if (c.Num(0) == spr::spr_editorCustomEnemy) out.push_back(c);
        return out;
    }
};

// Drawing also writes to the row: from the body colour in columns 32 to 34 it stores a shade in
// columns 35 to 37. A channel's shade depends on the other channels too: green 0 gives 61 beside
// red 255 but 56 in black.
TEST_F(EnemyPreviewTest, BodyColourGivesTheShadeColumnsAndThePalette) {
    struct Case {
        double r, g, b, sr, sg, sb;
    } cases[] = {{255, 0, 0, 255, 61, 107}, {0, 0, 0, 56, 56, 56}, {128, 128, 128, 169, 169, 169}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        SetCell(32, c.r);
        SetCell(33, c.g);
        SetCell(34, c.b);
        SetCell(38, 10);
        SetCell(39, 20);
        SetCell(40, 30);
        DrawRecorder rec;
        Draw();
        EXPECT_EQ(Cell(35).real(), c.sr);
        EXPECT_EQ(Cell(36).real(), c.sg);
        EXPECT_EQ(Cell(37).real(), c.sb);
        // The palette: each point in the colour set before it.
        double colour = -1;
        std::vector<std::vector<double>> points;
        // A recorded point carries no colour, so the calls are replayed in order and each point
        // takes the last colour set. The start value -1 is no colour, so a point drawn before any
        // draw_set_colour would fail the comparison.
        for (const Call& k : rec.calls) {
            if (k.name == "draw_set_colour") colour = k.Num(0);
            if (k.name == "draw_point") points.push_back({k.Num(0), k.Num(1), colour});
        }
        // Colours are packed as red + green * 256 + blue * 65536. The left column is the same in
        // every case, while the right column holds the body colour, its shade and columns 38 to
        // 40, here 10 + 5120 + 1966080 = 1971210.
        const double expected[][3] = {{0, 0, 20 + 48 * 65536.0},
                                      {1, 0, c.r + c.g * 256 + c.b * 65536},
                                      {0, 1, 64 + 64 * 65536.0},
                                      {1, 1, c.sr + c.sg * 256 + c.sb * 65536},
                                      {0, 2, 16777215},
                                      {1, 2, 10 + 20 * 256 + 30 * 65536.0}};
        ASSERT_EQ(points.size(), 6u);
        // Points are compared by index, so their order is fixed as well: left before right, from
        // the top row to the bottom one.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(points[i][j], expected[i][j]) << "point " << i;
        InGame g;
        // Reads the shade back from the surface, which shows that the points landed on the one
        // kept in menuSurf2. For body red 255 the pixel is 255 + 61 * 256 + 107 * 65536 = 7028223.
        EXPECT_EQ(bi::surface_getpixel(Ed(var::menuSurf2), 1, 1).real(), c.sr + c.sg * 256 + c.sb * 65536);
    }
}

// Checks the layers from back to front: three trail copies if the trail is on, two aura copies,
// then the enemy itself. Columns 41 to 43 colour the first aura copy and 44 to 46 the second; six
// different values would reveal a swapped channel.
TEST_F(EnemyPreviewTest, TrailAuraAndEnemyAreDrawnInOrder) {
    SetCell(41, 1);
    SetCell(42, 2);
    SetCell(43, 3);
    SetCell(44, 4);
    SetCell(45, 5);
    SetCell(46, 6);
    // The trail as play shows it: from 1 up.
    for (double flag : {0.0, 1.0, 0.7, 2.0}) {
        const bool trail = flag >= 1;
        SCOPED_TRACE(flag);
        SetCell(47, flag);
        DrawRecorder r;
        Draw();
        const std::vector<Call> sprites = EnemySprites(r);
        ASSERT_EQ(sprites.size(), trail ? 6u : 3u);
        for (const Call& s : sprites) {
            EXPECT_EQ(s.Num(1), 0);
            EXPECT_EQ(s.Num(4), 2);
            EXPECT_EQ(s.Num(5), 2);
            EXPECT_EQ(s.Num(6), 0);
            EXPECT_EQ(s.Num(7), 16777215);
        }
        const double px = X() + 10, py = Y() + 13;
        // Index of the next sprite to check. It moves past the trail only when there is one, so
        // the same aura and enemy checks serve both lists, of six and of three sprites.
        size_t k = 0;
        if (trail) {
            // Each copy lies another 11.25 pixels to the left and is 0.15 fainter than the one
            // before, so the nearest and strongest is drawn first.
            const double offsets[] = {-11.25, -22.5, -33.75}, alphas[] = {0.35, 0.2, 0.05};
            for (int i = 0; i < 3; ++i, ++k) {
                EXPECT_EQ(sprites[k].Num(2), px + offsets[i]);
                EXPECT_EQ(sprites[k].Num(3), py);
                EXPECT_NEAR(sprites[k].Num(8), alphas[i], 1e-12);
            }
        }
        // The aura's place is checked as a range, not a point: the first copy may be up to 4
        // pixels off the enemy on each axis, the second up to 2.
        EXPECT_LE(std::abs(sprites[k].Num(2) - px), 4);
        EXPECT_LE(std::abs(sprites[k].Num(3) - py), 4);
        EXPECT_NEAR(sprites[k].Num(8), 1.0 / 3, 1e-7);
        ++k;
        EXPECT_LE(std::abs(sprites[k].Num(2) - px), 2);
        EXPECT_LE(std::abs(sprites[k].Num(3) - py), 2);
        EXPECT_EQ(sprites[k].Num(8), 0.75);
        ++k;
        // The enemy comes last, exactly in place and fully opaque, so it covers the middle of the
        // aura.
        EXPECT_EQ(sprites[k].Num(2), px);
        EXPECT_EQ(sprites[k].Num(3), py);
        EXPECT_EQ(sprites[k].Num(8), 1);
        // Two calls set the aura colours, 197121 and 394500 for these cells, and the third turns
        // fog off. Fog left on would flatten whatever sprite is drawn next.
        const std::vector<Call> fog = r.Named("d3d_set_fog");
        ASSERT_EQ(fog.size(), 3u);
        EXPECT_EQ(fog[0].Num(1), 1 + 2 * 256 + 3 * 65536);
        EXPECT_EQ(fog[1].Num(1), 4 + 5 * 256 + 6 * 65536);
        EXPECT_EQ(fog[2].Num(0), 0);
        // The trail and the enemy are palette-swapped, the aura is not.
        bool shaderOn = false;
        // Replays the shader calls to note, for each preview sprite, whether a shader was set when
        // it was drawn. With a trail the list is true three times, then false, false, true;
        // without one it is false, false, true.
        std::vector<bool> swapped;
        for (const Call& c : r.calls) {
            if (c.name == "shader_set") shaderOn = true;
            if (c.name == "shader_reset") shaderOn = false;
            if (c.name == "draw_sprite_ext" && c.Num(0) == spr::spr_editorCustomEnemy) swapped.push_back(shaderOn);
        }
        std::vector<bool> expected(trail ? 3 : 0, true);
        expected.insert(expected.end(), {false, false, true});
        EXPECT_EQ(swapped, expected);
        EXPECT_TRUE(Drawn(r, "Body Color R:"));
        EXPECT_TRUE(Drawn(r, "Aura Color 2 B:"));
        EXPECT_FALSE(Drawn(r, "Max HP:"));
    }
}

// Starts once from an id whose surface was freed and once from a live surface of 5 by 7. Either
// way drawing must leave a surface of 2 by 3, the size the six palette points need.
TEST_F(EnemyPreviewTest, LostOrResizedPaletteSurfaceIsMadeAgain) {
    InGame g;
    const Value lost = bi::surface_create(4, 4);
    bi::surface_free(lost);
    const Value wrong = bi::surface_create(5, 7);
    for (const Value& start : {lost, wrong}) {
        SetEd(var::menuSurf2, start);
        Draw();
        const Value s = Ed(var::menuSurf2);
        EXPECT_TRUE(kit::truthy(bi::surface_exists(s)));
        EXPECT_EQ(bi::surface_get_width(s).real(), 2);
        EXPECT_EQ(bi::surface_get_height(s).real(), 3);
    }
    // The surface of the wrong size must end up with the right size under the id it had, so
    // menuSurf2 still equals it after the second pass.
    EXPECT_TRUE(Ed(var::menuSurf2) == wrong);
    bi::surface_free(Ed(var::menuSurf2));
}

// The 7 in column 35 survives a draw on tab 1, so changed body colours leave the stored shade as
// it was until the VISUAL tab is drawn. Then body red 255 gives the green shade 61, as in the
// palette test.
TEST_F(EnemyPreviewTest, ShadeFollowsOnlyOnTheVisualTab) {
    SetEd(var::customTab, 1);
    SetCell(32, 255);
    SetCell(33, 0);
    SetCell(34, 0);
    SetCell(35, 7);
    Draw();
    EXPECT_EQ(Cell(35).real(), 7);
    SetEd(var::customTab, 0);
    Draw();
    EXPECT_EQ(Cell(36).real(), 61);
}

}  // namespace
}  // namespace test_editor_venemy_draw
}  // namespace venemytest

namespace venemytest {
namespace test_editor_venemy_draw {
namespace {

// The aura relies on fog with start and end 0 turning every drawn pixel of
// the sprite into the fog colour.
TEST_F(EnemyDialogTest, FogDrawsThePreviewSpriteAsAFlatSilhouette) {
    InGame g;
    // The three channels differ and none is 0, so the fog colour can be mistaken neither for the
    // cleared background nor for a colour with its channels swapped.
    const double fog = 10 + 200 * 256 + 30 * 65536.0;
    const Value s = bi::surface_create(128, 128);
    bi::surface_set_target(s);
    bi::draw_clear_alpha(0, 0);
    bi::d3d_set_fog(true, fog, 0, 0);
    bi::draw_sprite_ext(spr::spr_editorCustomEnemy, 0, 0, 0, 2, 2, 0, 16777215, 1);
    bi::d3d_set_fog(false, 16777215, 0, 0);
    bi::surface_reset_target();
    int drawn = 0, other = 0;
    // The sprite is drawn at scale 2, so every second pixel in each direction samples each sprite
    // pixel once: 64 * 64 = 4096 reads in place of 16384.
    for (int py = 0; py < 128; py += 2)
        for (int px = 0; px < 128; px += 2) {
            const double c = bi::surface_getpixel(s, px, py).real();
            if (c == fog) ++drawn;
            else if (c != 0) ++other;
        }
    bi::surface_free(s);
    // A blank surface would also have no pixels of another colour, so a minimum of fog pixels is
    // needed to show that the sprite was drawn at all.
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace test_editor_venemy_draw
}  // namespace venemytest
