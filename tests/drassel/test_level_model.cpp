// The level model: the editor's catalogue, the property defaults, draw
// depth and bring-to-front, the empty level, and the custom-variant table.
#include <set>

#include "test_level_fixture.h"
#include "game/scripts/level/level.h"
#include "game/scripts/variants/variants.h"

namespace test_level_model {

namespace {

using namespace leveltest;
using kit::Ref;

// Walks all 18 x 11 cells of the editor's tables. The first parts[c] cells of a category must hold
// an object found nowhere else, and the cells after them must hold fixed filler values. The parts
// add up to 61, so 61 different objects pass through the set.
TEST_F(LevelTest, TheCatalogueFillsEveryCellAndNamesEachObjectOnce) {
    InGame g;
    const Ref e(editor);
    EXPECT_EQ(Ed(var::totalTypes), Value(18));
    EXPECT_EQ(Ed(var::totalParts), Value(11));
    // Parts in use per category. Category 13 has 11, the same as totalParts, so its row has no
    // filler cells; category 4 has 1, so its cells 1 to 10 are filler.
    const int parts[18] = {8, 3, 7, 2, 1, 1, 1, 1, 2, 1, 1, 4, 4, 11, 5, 3, 1, 5};
    const std::set<int> customs = {1, 2, 3, 4, 10, 14};
    std::set<double> objects;
    for (int c = 0; c < 18; ++c) {
        EXPECT_EQ(e[var::objectParts][c].get(), Value(parts[c])) << c;
        EXPECT_EQ(e[var::customsAllowed][c].get(), Value(customs.count(c) ? 1 : 0)) << c;
        EXPECT_NE(e[var::categoryNames][c].get(), Value(""));
        for (int p = 0; p < 11; ++p) {
            const Value o = e[var::blockObjects](c, p);
            // Filler cells are not uniform: the object is -4, the name empty, the sprite 0 and
            // xStretchable 0, yet rotatable is 1. A change to how the tables are pre-filled shows
            // up here.
            if (p >= parts[c]) {
                EXPECT_EQ(o, Value(-4)) << c << "," << p;
                EXPECT_EQ(e[var::blockNames](c, p).get(), Value(""));
                EXPECT_EQ(e[var::blockSprites](c, p).get(), Value(0));
                EXPECT_EQ(e[var::rotatable](c, p).get(), Value(1));
                EXPECT_EQ(e[var::xStretchable](c, p).get(), Value(0));
            } else {
                // insert() reports false in its second member when the value is already in the
                // set, so an object listed under two categories or parts fails here with its
                // number.
                EXPECT_TRUE(objects.insert(o.real()).second) << "twice: " << o.real();
            }
        }
    }
    EXPECT_EQ(e[var::categoryNames][0].get(), Value("Regular Blocks"));
    EXPECT_EQ(e[var::categoryNames][17].get(), Value("Decorations"));
    // Cell (13, 10) is the last cell of the widest row, so it also shows that the row is filled to
    // its very end.
    EXPECT_EQ(e[var::blockObjects](13, 10).get(), Value(obj::obj_target));
    EXPECT_EQ(e[var::blockObjects](15, 1).get(), Value(obj::obj_cpuSpawn));
    EXPECT_EQ(e[var::blockObjects](13, 3).get(), Value(obj::obj_ppUp0));
    EXPECT_EQ(objects.count(obj::obj_ryusphere), 0u);
    EXPECT_EQ(e[var::blockNames](14, 2).get(), Value("Ki Blast Guy"));
    EXPECT_EQ(e[var::blockSprites](13, 7).get(), Value(spr::spr_editorHp0));
    EXPECT_EQ(e[var::blockSprites](8, 1).get(), Value(spr::spr_editorLedgeR));
    // Flags: platforms stretch across only, bricks L and R down only, spikes
    // rotate without stretching, enemies rotate, waypoints do not.
    EXPECT_EQ(e[var::xStretchable](2, 6).get(), Value(1));
    EXPECT_EQ(e[var::yStretchable](2, 6).get(), Value(0));
    EXPECT_EQ(e[var::xStretchable](17, 2).get(), Value(0));
    EXPECT_EQ(e[var::yStretchable](17, 2).get(), Value(1));
    EXPECT_EQ(e[var::xStretchable](1, 2).get(), Value(0));
    EXPECT_EQ(e[var::rotatable](1, 2).get(), Value(1));
    EXPECT_EQ(e[var::rotatable](14, 4).get(), Value(1));
    EXPECT_EQ(e[var::rotatable](2, 0).get(), Value(0));
    // A second run gives the same tables.
    As(editor, [] { game::initialize_editor(); });
    // Category 16 has one part, so cell (16, 1) must still be filler after the second run; a run
    // that appended to the tables instead of rewriting them would fill it.
    EXPECT_EQ(e[var::blockObjects](16, 1).get(), Value(-4));
    EXPECT_EQ(e[var::blockObjects](0, 0).get(), Value(obj::obj_block));
}

// default_stats(object, property) answers with one number for each pair. Several rows ask for a
// property outside the object's own list, or for an object with no list, and pin the value that
// such a question ends up with, often 0.
TEST_F(LevelTest, DefaultStatsFollowTheChainWithFallThrough) {
    InGame g;
    struct Case {
        double object, property, value;
    };
    // Property 99 of obj_enePunch0 gives 83, which matches the 87 columns of its custom row after
    // the 4 leading ones. Fractions such as 8.9, 0.7 and -0.5 are accepted, and an object of
    // 1e300, far beyond the int range, gives 0.
    const Case cases[] = {
        {obj::obj_blockHit, 0, 10},       {obj::obj_movingHit, 0, 10},      {obj::obj_spikes, 2, 25},
        {obj::obj_blockGlass, 99, 2},     {obj::obj_spring, 99, 1},         {obj::obj_enePunch0, 99, 83},
        {obj::obj_enePunch0, 16, 25},     {obj::obj_enePunch0, 29, 94},     {obj::obj_enePunch0, 35, 255},
        {obj::obj_movingBlock, -2, 1},    {obj::obj_movingBlock, 99, 0},    {obj::obj_movingVanish, -2, 1},
        {obj::obj_movingVanish, 4, 180},  {obj::obj_blockVanish, -2, 0},    {obj::obj_blockDestroy, 2, 60},
        {obj::obj_spring, 3, 3600},       {obj::obj_blockHit, 5, 0.4},      {obj::obj_blockHit, 83, 0},
        {obj::obj_blockHit, 100, 0},      {obj::obj_block, 0, 0},           {obj::obj_eneShield, 16, 0},
        {obj::obj_cpuPlayer, 28, 0},      {8.9, 0.7, 10},                   {obj::obj_enePunch1, 37, 255},
        {obj::obj_enePistol, 81, -4},     {obj::obj_eneShuriken, 82, 4},    {obj::obj_enePunch0, 1, 3.75},
        {obj::obj_cpuSpawn, 1, 10},       {obj::obj_decoBrickL, 0, 1},      {obj::obj_decoConcrete, 0, 0},
        {obj::obj_enePunch0, 72, 0},      {obj::obj_enePunch0, -0.5, 1},    {1e300, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::default_stats(c.object, c.property), Value(c.value)) << c.object << "," << c.property;
}

// set_depth() works on the instance in kit::self and takes the look as its argument: true for the
// editor, false for play. obj_movingHit and obj_blockHit trade places between the looks, -50 and
// -40 against -40 and -50.
TEST_F(LevelTest, SetDepthGivesEachFamilyItsDepthInBothLooks) {
    struct Case {
        int object;
        double layer, editorLook, playLook;
    };
    // A result of 7 means that set_depth left the preset alone, as for obj_goal and for a brick in
    // layer 3. Layers 0, 1 and 2 of a decoration give 30, 20 and -90.
    const Case cases[] = {
        {obj::obj_movingHit, 0, -50, -40},   {obj::obj_blockHit, 0, -40, -50},    {obj::obj_blockHide, 0, -80, -80},
        {obj::obj_triggerHub, 0, -70, -70},  {obj::obj_ledgeR, 0, -60, -60},      {obj::obj_movingPoint, 0, -51, -51},
        {obj::obj_itemBall, 0, -10, -10},    {obj::obj_cpuSpawn, 0, 15, 15},      {obj::obj_decoBrick, 0, 30, 30},
        {obj::obj_decoBrick, 1, 20, 20},     {obj::obj_decoDoor, 2, -90, -90},    {obj::obj_decoBrick, 3, 7, 7},
        {obj::obj_goal, 0, 7, 7},
    };
    for (const Case& c : cases) {
        const Value i = Place(c.object, 64, 64);
        As(i, [&] {
            kit::self[var::layer] = c.layer;
            kit::self[var::depth] = 7;
            game::set_depth(true);
            EXPECT_EQ(kit::self[var::depth].get(), Value(c.editorLook)) << c.object << " layer " << c.layer;
            // The preset is put back between the two calls. Many rows expect the same depth in
            // both looks, and without this a second call that did nothing would still pass on the
            // first call's result.
            kit::self[var::depth] = 7;
            game::set_depth(false);
            EXPECT_EQ(kit::self[var::depth].get(), Value(c.playLook)) << c.object << " layer " << c.layer;
        });
    }
    // The editor itself is no level object: its depth stays.
    As(editor, [] {
        kit::self[var::depth] = 3;
        game::set_depth(true);
        EXPECT_EQ(kit::self[var::depth].get(), Value(3));
    });
}

// move_to_front() runs on the editor and lifts the instance named by its current variable. A
// decoration ends one in front of its layer's depth, 20 - 1 = 19 for layer 1, while the block and
// the enemy both go to -85. A smaller depth is drawn nearer.
TEST_F(LevelTest, MoveToFrontLiftsTheCurrentObjectOrADecorationWithinItsLayer) {
    const Value brick = Place(obj::obj_decoBrick, 64, 64);
    const Value block = Place(obj::obj_block, 96, 64);
    const Value enemy = Place(obj::obj_enePunch0, 128, 64);
    // Only the layer changes here, with no call of set_depth, so the 19 expected below has to come
    // from the layer number.
    As(brick, [] { kit::self[var::layer] = 1; });
    const std::pair<Value, double> cases[] = {{brick, 19}, {block, -85}, {enemy, -85}};
    for (const auto& [i, d] : cases) {
        As(editor, [&] {
            kit::self[var::current] = i;
            game::move_to_front();
        });
        EXPECT_EQ(V(i, var::depth), Value(d));
    }
    EXPECT_EQ(V(brick, var::depth), Value(19));  // the others are left alone
}

// new_level() has to give the same state from a dirty level and from one that is already empty, so
// it runs twice before the checks turn to the case without an editor.
TEST_F(LevelTest, NewLevelEmptiesTheLevelAndResetsTheEditor) {
    const Value block = Place(obj::obj_block, 32, 32);
    // Each value differs from what the reset leaves behind. The write to miscOptions(9, 9) also
    // makes that table at least 10 rows high, so the height of 6 checked below shows that the old
    // table is dropped and not just overwritten.
    As(editor, [] {
        kit::self[var::customObjects](3, 7) = 1;
        kit::self[var::objectInfo](4, 1) = 2;
        kit::self[var::miscOptions](9, 9) = 1;
        kit::self[var::mapWidth] = 4096;
        kit::self[var::current] = 100001;
        kit::self[var::gridSize] = 5;
    });
    for (int pass = 0; pass < 2; ++pass) {
        As(editor, [] { game::new_level(); });
        InGame g;
        EXPECT_FALSE(kit::truthy(bi::instance_exists(block)));
        // A cleared table is the plain number 0 and not an array without rows, so code that reads
        // these variables must cope with a number.
        EXPECT_EQ(Ed(var::customObjects), Value(0));
        EXPECT_EQ(Ed(var::objectInfo), Value(0));
        EXPECT_EQ(Ed(var::movingPoints), Value(0));
        EXPECT_EQ(Ed(var::mapWidth), Value(704));
        EXPECT_EQ(Ed(var::mapHeight), Value(448));
        EXPECT_EQ(kit::global[var::room_width].get(), Value(704));
        EXPECT_EQ(kit::global[var::room_height].get(), Value(448));
        EXPECT_EQ(kit::global[var::view_xview][0].get(), Value(-160));
        EXPECT_EQ(kit::global[var::view_yview][0].get(), Value(-160));
        EXPECT_EQ(kit::global[var::frameCount].get(), Value(0));
        // The sixteen settings cells and nothing more.
        const Value m = Ed(var::miscOptions);
        EXPECT_EQ(bi::array_height_2d(m), Value(6));
        // The row widths add up to the sixteen cells: 3 + 3 + 4 + 2 + 2 + 2. In the array below
        // C++ pads short rows with zeros, and the inner loop stops at widths[r], so the padding is
        // never compared.
        const int widths[6] = {3, 3, 4, 2, 2, 2};
        const double cells[6][4] = {{0, 0, 50}, {50, 50, 152}, {1, 0, 0, 0}, {0, 0}, {0, 0}, {0, 0}};
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(bi::array_length_2d(m, r), Value(widths[r])) << r;
            for (int c = 0; c < widths[r]; ++c) EXPECT_EQ(m.at(r, c), Value(cells[r][c])) << r << "," << c;
        }
        // The order is crossed: terrainColor 0 has the three numbers of settings row 1 (50, 50,
        // 152), and terrainColor 1 those of row 0 (0, 0, 50).
        EXPECT_EQ(kit::global[var::terrainColor][0].get(), bi::make_colour_rgb(50, 50, 152));
        EXPECT_EQ(kit::global[var::terrainColor][1].get(), bi::make_colour_rgb(0, 0, 50));
        EXPECT_EQ(Ed(var::current), Value(-4));
        EXPECT_EQ(Ed(var::stretching), Value(-1));
        EXPECT_EQ(Ed(var::gridSize), Value(2));
        EXPECT_EQ(Ed(var::levelSaved), Value(1));
        EXPECT_EQ(Ed(var::place), Value(1));
        EXPECT_EQ(Ed(var::editorArt), Value(1));
        EXPECT_EQ(Ed(var::scrollAmount), Value(1));
        EXPECT_EQ(Ed(var::edgeScrolling), Value(1));
    }
    // Without an editor only the level objects go.
    const Value other = Place(obj::obj_spring, 32, 32);
    InGame g;
    bi::instance_destroy(obj::obj_editor);
    // 1000 is neither the reset width of 704 nor the 4096 used above, so finding it afterwards
    // shows that the room was left alone.
    kit::global[var::room_width] = 1000;
    game::new_level();
    EXPECT_FALSE(kit::truthy(bi::instance_exists(other)));
    EXPECT_EQ(kit::global[var::room_width].get(), Value(1000));
}

// Follows the layout of a custom row: column 0 is the category, 2 the number, 3 the name, and
// property p sits in column 4 + p. Numbers count per category from 0, while the name shows the
// number plus one, so number 4 is called "5".
TEST_F(LevelTest, NewCustomObjectsAreNumberedNamedAndFilledWithDefaults) {
    As(editor, [] {
        kit::self[var::blockType] = 1;
        game::new_custom_object();
        EXPECT_EQ(kit::self[var::inputLock].get(), Value(4));
        EXPECT_EQ(kit::self[var::currentCustom].get(), Value(0));
        EXPECT_TRUE(kit::truthy(kit::self[var::newCustom]));
        const Value row0 = kit::self[var::customObjects];
        EXPECT_EQ(bi::array_length_2d(row0, 0), Value(9));
        EXPECT_EQ(row0.at(0, 3), Value("Custom Single Directional 1"));
        EXPECT_EQ(row0.at(0, 4), Value(10));
        EXPECT_EQ(row0.at(0, 8), Value(1));
        // The new number is one past the highest in use, not the count of rows: with a single row
        // numbered 3, the next row gets 4 and the one after it 5. Counting rows would hand out a
        // number twice once a row had gone.
        kit::self[var::customObjects](0, 2) = 3;  // numbers 3 and then 0 exist
        game::new_custom_object();
        kit::self[var::blockType] = 14;
        game::new_custom_object();
        EXPECT_EQ(kit::self[var::inputLock].get(), Value(5));
        kit::self[var::blockType] = 1;
        game::new_custom_object();
        const Value t = kit::self[var::customObjects];
        EXPECT_EQ(t.at(1, 2), Value(4));
        EXPECT_EQ(t.at(1, 3), Value("Custom Single Directional 5"));
        // 87 columns are the 4 leading ones plus the 83 that default_stats reports for
        // obj_enePunch0.
        EXPECT_EQ(bi::array_length_2d(t, 2), Value(87));
        EXPECT_EQ(t.at(2, 0), Value(14));
        EXPECT_EQ(t.at(2, 33), Value(94));  // property 29 of obj_enePunch0
        EXPECT_EQ(t.at(3, 2), Value(5));
        // The chosen list entry: rows of other categories do not count.
        kit::self[var::blockPart] = 3 + 2;
        EXPECT_EQ(game::get_custom_index(), Value(3));
        kit::self[var::blockPart] = 3 + 3;
        EXPECT_EQ(game::get_custom_index(), Value(-1));
        // With arguments, both functions search by category, part and number. get_custom_index
        // returns the table row or -1; get_custom_part returns the place among the matching rows,
        // so number 5 is at place 2. Asked for -1 it returns how many match, and an unknown number
        // gives 0, the same as the first place.
        EXPECT_EQ(game::get_custom_index(1, 0, 4), Value(1));
        EXPECT_EQ(game::get_custom_index(1, 0, 9), Value(-1));
        EXPECT_EQ(game::get_custom_index(14, 0, 0), Value(2));
        EXPECT_EQ(game::get_custom_part(1, 0, 5), Value(2));
        EXPECT_EQ(game::get_custom_part(1, 0, -1), Value(3));
        EXPECT_EQ(game::get_custom_part(4, 0, -1), Value(0));
        EXPECT_EQ(game::get_custom_part(1, 0, 9), Value(0));
    });
}

// set_custom_stats(target, row, table) copies columns into the target's variables through a copy
// table chosen by the kind of object. Without a third argument it reads the editor's
// customObjects.
TEST_F(LevelTest, SetCustomStatsCopiesByBaseKindAndChecksTheRow) {
    const Value spikes = Place(obj::obj_spikes, 64, 64);
    const Value enemy = Place(obj::obj_enePunch1, 128, 64);
    const Value glass = Place(obj::obj_blockGlass, 160, 64);
    As(editor, [&] {
        kit::self[var::blockType] = 14;
        game::new_custom_object();
        kit::self[var::customObjects](0, 1) = 1;  // "Combo Guy"
        kit::self[var::customObjects](0, 4) = 1.5;
        kit::self[var::customObjects](0, 32) = 11;
        // Colour columns start at 32 and run three to a colour, so column 46 is 14 further on: 14
        // = 4 * 3 + 2, which lands in playerColors(4, 2). Column 86, the last of the 87, goes to
        // team.
        kit::self[var::customObjects](0, 46) = 12;
        kit::self[var::customObjects](0, 86) = 7;
        // No column feeds playerColors(6, 0), so this marker must survive the copy.
        kit::of(enemy)[var::playerColors](6, 0) = 99;
        game::set_custom_stats(enemy, 0);
        // A variant of the spikes (no copy table of its own) uses the
        // damaging blocks' table.
        Value rows;
        // In a table handed in as an argument, column 0 holds the object itself, whereas the
        // editor's own row above holds the category there.
        rows.set(0, 0, obj::obj_spikes);
        rows.set(0, 8, 0);
        rows.set(0, 4, 33);
        game::set_custom_stats(spikes, 0, rows);
        // The glass uses the breakable blocks' table; a short row copies the
        // columns it has.
        Value shortRow;
        shortRow.set(0, 4, 1);
        shortRow.set(0, 0, obj::obj_blockGlass);
        // The short row ends at column 4, so hit points have no column in it, and the preset 5
        // must still be there after the copy.
        kit::of(glass)[var::hp] = 5;
        game::set_custom_stats(glass, 0, shortRow);
        // Rows that do not exist copy nothing.
        game::set_custom_stats(enemy, -1);
        // The editor's table has row 0 only, so 1 is already past its end. The fraction and the
        // huge number get the same treatment with a table of their own.
        game::set_custom_stats(enemy, 1);
        game::set_custom_stats(enemy, 0.5, rows);
        game::set_custom_stats(enemy, 1e9, rows);
    });
    EXPECT_EQ(V(enemy, var::vxMax), Value(1.5));
    EXPECT_EQ(V(enemy, var::team), Value(7));
    EXPECT_EQ(kit::of(enemy)[var::playerColors](0, 0).get(), Value(11));
    EXPECT_EQ(kit::of(enemy)[var::playerColors](4, 2).get(), Value(12));
    EXPECT_EQ(kit::of(enemy)[var::playerColors](6, 0).get(), Value(99));
    EXPECT_EQ(V(enemy, var::hpMax), Value(25));
    EXPECT_EQ(V(spikes, var::damage), Value(33));
    EXPECT_EQ(V(spikes, var::isSolid), Value(0));
    EXPECT_EQ(V(glass, var::breakOnImpact), Value(1));
    EXPECT_EQ(V(glass, var::hp), Value(5));
    // A refused row leaves a line in the log but raises no error, which is why LastError() must
    // still be empty.
    EXPECT_NE(drassel::Log().find("set_custom_stats: no custom variant in row -1"), std::string::npos);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_level_model
