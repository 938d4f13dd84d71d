// The mouse on the options of a selected door, concealing block and
// decoration, and on the EDIT and DELETE buttons of a chosen custom variant.
#include "editor_inputs_fixture.h"
#include "game/scripts/variants/variants.h"

namespace test_editor_inputs_options {

namespace {

using inputs::PanelTest;
using kit::Value;
namespace var = kit::var;

class ToggleRows : public PanelTest {
protected:
    Value Select(int object) {
        const Value i = Place(object, 64, 64);
        SetEd(var::current, i);
        SetEd(var::clickedObjects, 0);
        SetEd(var::levelSaved, 1);
        return i;
    }
    void Click(double x, double y, int code = 0) {
        Mouse(x, y);
        AsEditor([&] {
            game::door_options_step(code);
            game::conceal_options_step(code);
            game::decoration_options_step(code);
        });
    }
    // Row 0's top with the 640 x 360 GUI; the panel's left edge is 480.
    static constexpr double kTop = 191, kX = 480;
};

TEST_F(ToggleRows, DoorLockedRow) {
    const Value door = Select(obj::obj_door);
    ASSERT_EQ(leveltest::V(door, var::unlocked).real(), 1);
    struct Case {
        double x, y;
        int code;
        double unlocked;
    };
    const Case cases[] = {
        {kX + 95, kTop, 0, 0},       // left arrow: locked
        {kX + 149, kTop + 6, 0, 1},  // right arrow: unlocked again
        {kX + 102, kTop, 0, 1},      // one past the left box
        {kX + 95, kTop + 7, 0, 1},   // one below it
        {kX + 142, kTop, 0, 1},
        {kX + 95, kTop, 1, 1},       // a held button does not repeat
    };
    for (const Case& c : cases) {
        SetEd(var::levelSaved, 1);
        Click(c.x, c.y, c.code);
        EXPECT_EQ(leveltest::V(door, var::unlocked).real(), c.unlocked) << c.x << "," << c.y;
        const bool changed = (c.x == kX + 95 && c.y == kTop && c.code == 0) || c.x == kX + 149;
        EXPECT_EQ(Ed(var::levelSaved).real(), changed ? 0 : 1) << c.x << "," << c.y;
    }
    // While the panel shows a list choice, the row takes no click.
    SetEd(var::clickedObjects, 1);
    Click(kX + 95, kTop);
    EXPECT_EQ(leveltest::V(door, var::unlocked).real(), 1);
}

TEST_F(ToggleRows, ConcealingBlockRowsChangeOneVariableEach) {
    const Value hide = Select(obj::obj_blockHide);
    Click(kX + 143, kTop);
    EXPECT_EQ(leveltest::V(hide, var::reveal).real(), 1);
    EXPECT_EQ(leveltest::V(hide, var::justOnce).real(), 0);
    Click(kX + 95, kTop + 12);
    EXPECT_EQ(leveltest::V(hide, var::reveal).real(), 1);
    EXPECT_EQ(leveltest::V(hide, var::justOnce).real(), 1);
    EXPECT_EQ(Ed(var::levelSaved).real(), 0);
    // A string value is toggled by its number.
    leveltest::As(hide, [] { kit::self[var::reveal] = "1"; });
    Click(kX + 95, kTop);
    EXPECT_EQ(leveltest::V(hide, var::reveal).real(), 0);
}

TEST_F(ToggleRows, OnlyChildrenOfTheDecorationParentHaveALayerRow) {
    // A door is no decoration, and obj_decoration itself does not qualify.
    const Value base = Select(obj::obj_decoration);
    leveltest::As(base, [] { kit::self[var::layer] = 1; });
    Click(kX + 95, kTop);
    EXPECT_EQ(leveltest::V(base, var::layer).real(), 1);
    EXPECT_EQ(Ed(var::levelSaved).real(), 1);
}

TEST_F(ToggleRows, DecorationLayerCyclesWithItsDepth) {
    const Value deco = Select(obj::obj_decoBrick);
    SetEd(var::blockType, 17);
    leveltest::As(deco, [] { kit::self[var::layer] = 2; });
    struct Case {
        double x, layer, depth;
    };
    for (const Case c : {Case{kX + 95, 1, 20}, Case{kX + 95, 0, 30}, Case{kX + 95, 2, -90}, Case{kX + 143, 0, 30}}) {
        SetEd(var::levelSaved, 1);
        Click(c.x, kTop);
        EXPECT_EQ(leveltest::V(deco, var::layer).real(), c.layer);
        EXPECT_EQ(leveltest::V(deco, var::depth).real(), c.depth);
        EXPECT_EQ(Ed(var::levelSaved).real(), 0);
    }
}

// The layer bound is the decorations' own: another category in blockType
// (the enemies' limit 0 is 10) does not widen it.
TEST_F(ToggleRows, DecorationLayerStaysWithinTheThreeLayers) {
    const Value deco = Select(obj::obj_decoConcrete);
    SetEd(var::blockType, 14);
    leveltest::As(deco, [] { kit::self[var::layer] = 2; });
    Click(kX + 143, kTop);
    EXPECT_EQ(leveltest::V(deco, var::layer).real(), 0);
    Click(kX + 95, kTop);
    EXPECT_EQ(leveltest::V(deco, var::layer).real(), 2);
    EXPECT_EQ(leveltest::V(deco, var::depth).real(), -90);
}

class VariantButtons : public PanelTest {
protected:
    // n new variants of the current category's first part.
    void Variants(int type, int n) {
        SetEd(var::blockType, type);
        SetEd(var::blockPart, 0);
        for (int i = 0; i < n; ++i) AsEditor([] { game::new_custom_object(); });
        SetEd(var::inputLock, 0);
        SetEd(var::newCustom, 1);
        SetEd(var::clickedObjects, 1);
    }
    void Choose(int entry) {
        SetEd(var::blockPart, entry);
        AsEditor([] { kit::self[var::currentCustom] = game::get_custom_index(); });
    }
    void Click(double x, double y) {
        Mouse(x, y);
        AsEditor([] { game::object_options_step(); });
    }
    // EDIT's top-left corner and DELETE's (GUI 640 x 360).
    static constexpr double kEditX = 490, kDeleteX = 585, kTop = 174;
};

TEST_F(VariantButtons, EditOpensTheDialogOnACopyOfTheRow) {
    struct Case {
        int type;
        double lock, width;
    };
    for (const Case c : {Case{14, 5, 4 + 83}, Case{1, 4, 4 + 5}, Case{10, 4, 4 + 1}}) {
        Variants(c.type, 2);
        Choose(EdAt(var::objectParts, 0, c.type).int32() + 1);
        Click(kEditX, kTop);
        EXPECT_EQ(Ed(var::inputLock).real(), c.lock) << c.type;
        EXPECT_EQ(Ed(var::newCustom).real(), 0) << c.type;
        leveltest::InGame g;
        const Value temp = Ed(var::customTemp);
        EXPECT_EQ(bi::array_length_2d(temp, 0).real(), c.width) << c.type;
        EXPECT_EQ(temp[3].text(), EdAt(var::customObjects, Ed(var::currentCustom).int32(), 3).text());
        SetEd(var::customObjects, 0);
    }
}

TEST_F(VariantButtons, ButtonsActOnlyForAVariantShownFromTheList) {
    Variants(1, 1);
    Choose(3);
    const Value block = Place(obj::obj_block, 64, 64);
    SetEd(var::current, block);
    struct Case {
        double clicked, x, y, lock;
    };
    const Case cases[] = {
        {0, kEditX, kTop, 0},            // the selected object's options are on show
        {1, kEditX + 45, kTop, 0},       // x = X + 55 misses EDIT
        {1, kEditX, kTop + 11, 0},       // y = G - 175 misses it
        {1, kEditX + 44, kTop + 10, 4},  // its last pixel
    };
    for (const Case& c : cases) {
        SetEd(var::inputLock, 0);
        SetEd(var::clickedObjects, c.clicked);
        Click(c.x, c.y);
        EXPECT_EQ(Ed(var::inputLock).real(), c.lock) << c.x << "," << c.y;
    }
    // A built-in part chosen: nothing.
    SetEd(var::inputLock, 0);
    Choose(2);
    Click(kEditX, kTop);
    EXPECT_EQ(Ed(var::inputLock).real(), 0);
    // x = W - 10 misses DELETE.
    Choose(3);
    Click(630, kTop);
    EXPECT_EQ(bi::array_height_2d(Ed(var::customObjects)).real(), 1);
}

TEST_F(VariantButtons, DeletingAVariantMovesTheChoiceUp) {
    Variants(3, 3);  // breakable: P = 2, rows 0 to 2
    leveltest::InGame g;
    Choose(4);
    SetEd(var::levelSaved, 1);
    Click(kDeleteX, kTop);
    EXPECT_EQ(Ed(var::levelSaved).real(), 0);
    EXPECT_EQ(bi::array_height_2d(Ed(var::customObjects)).real(), 2);
    EXPECT_EQ(Ed(var::blockPart).real(), 3);
    EXPECT_EQ(Ed(var::currentCustom).real(), 1);
    EXPECT_EQ(EdAt(var::customObjects, 1, 2).real(), 1);
    Choose(2);  // the first variant
    Click(kDeleteX, kTop);
    EXPECT_EQ(Ed(var::blockPart).real(), 1);
    EXPECT_EQ(Ed(var::currentCustom).real(), -1);
    EXPECT_EQ(EdAt(var::customObjects, 0, 2).real(), 1);
    EXPECT_EQ(Ed(var::clickedObjects).real(), 1);
}

// Spawners name enemies by list entry: the deleted one's spawners go back
// to the first built-in enemy, later custom ones move up a place.
TEST_F(VariantButtons, DeletingACustomEnemyResetsAndRenumbersTheSpawners) {
    Variants(14, 3);  // P = 5: entries 5, 6, 7
    struct Spawner {
        double type;
        Value id;
    };
    Spawner spawners[] = {{6, 0}, {7, 0}, {5, 0}, {2, 0}};
    for (Spawner& s : spawners) {
        s.id = Place(obj::obj_cpuSpawn, 64, 64);
        const double t = s.type;
        leveltest::As(s.id, [t] {
            kit::self[var::spawnType] = t;
            kit::self[var::spawnStats][4] = 999;
            kit::self[var::spawnStats][20] = 999;
        });
    }
    Choose(6);
    Click(kDeleteX, kTop);
    leveltest::InGame g;
    const Value deflt4 = game::default_stats(obj::obj_enePunch0, 0);
    const Value deflt20 = game::default_stats(obj::obj_enePunch0, 16);
    const double types[] = {0, 6, 5, 2};
    for (int i = 0; i < 4; ++i) {
        const Value stats = leveltest::V(spawners[i].id, var::spawnStats);
        EXPECT_EQ(leveltest::V(spawners[i].id, var::spawnType).real(), types[i]) << i;
        EXPECT_EQ(stats[4].real(), i == 0 ? deflt4.real() : 999) << i;
        EXPECT_EQ(stats[20].real(), i == 0 ? deflt20.real() : 999) << i;
    }
    EXPECT_EQ(Ed(var::blockPart).real(), 5);
    EXPECT_EQ(Ed(var::currentCustom).real(), 0);
}

TEST_F(VariantButtons, DeletingABlockVariantResetsTheMovingBlocksThatCarryIt) {
    Variants(1, 1);  // damaging single, number 0
    const Value carrier = Place(obj::obj_movingHit, 64, 64);
    const Value omni = Place(obj::obj_movingHitOmni, 96, 64);
    for (const Value& m : {carrier, omni})
        leveltest::As(m, [] {
            kit::self[var::custom] = 0;
            kit::self[var::damage] = 77;
        });
    SetEd(var::levelSaved, 1);
    Choose(3);
    Click(kDeleteX, kTop);
    EXPECT_EQ(leveltest::V(carrier, var::custom).real(), -1);
    EXPECT_EQ(leveltest::V(carrier, var::damage).real(), 10);
    EXPECT_EQ(leveltest::V(omni, var::custom).real(), 0);
    EXPECT_EQ(leveltest::V(omni, var::damage).real(), 77);
    EXPECT_EQ(Ed(var::levelSaved).real(), 0);
}

TEST_F(VariantButtons, DeletingAVariantRemovesOnlyInstancesOfItsBaseObject) {
    Variants(1, 3);  // numbers 0, 1, 2 of obj_blockHit
    const Value doomed = Place(obj::obj_blockHit, 0, 0);
    const Value other = Place(obj::obj_blockHit, 32, 0);
    const Value omni = Place(obj::obj_blockHitOmni, 64, 0);
    leveltest::As(doomed, [] { kit::self[var::custom] = 2; });
    leveltest::As(other, [] { kit::self[var::custom] = 1; });
    leveltest::As(omni, [] { kit::self[var::custom] = 2; });
    Choose(5);
    Click(kDeleteX, kTop);
    leveltest::InGame g;
    EXPECT_FALSE(kit::truthy(bi::instance_exists(doomed)));
    EXPECT_TRUE(kit::truthy(bi::instance_exists(other)));
    EXPECT_TRUE(kit::truthy(bi::instance_exists(omni)));
    EXPECT_EQ(bi::array_height_2d(Ed(var::customObjects)).real(), 2);
}

}  // namespace

}  // namespace test_editor_inputs_options
