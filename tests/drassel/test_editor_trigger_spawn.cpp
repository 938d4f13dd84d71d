// The spawner panel: its switches, number buttons, sliders and choosers,
// the player-number swap, and its drawing of damaged values.
#include "tests/drassel/editor_trigger_fixture.h"

namespace test_editor_trigger_spawn {

namespace {

using namespace paneltest;

class SpawnPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        SetEd(var::blockType, 15);
        SetEd(var::blockPart, 0);
        SetEd(var::clickedSlider, 0);
    }
    Value Select(int kind) {
        const Value s = Place(kind, 200, 200);
        SetEd(var::current, s);
        return s;
    }
    void Step(int mode) {
        Run([&] { game::spawn_options_step(mode); });
    }
    void PressAt(double dx, int row) {
        Mouse(PanelX() + dx, RowY(row) + 3);
        Step(0);
    }
    std::vector<Value> Spawns(std::initializer_list<double> numbers) {
        std::vector<Value> out;
        for (double n : numbers) {
            out.push_back(Place(obj::obj_spawn, 50 + 10 * out.size(), 50));
            Set(out.back(), var::spawn, n);
        }
        return out;
    }
};

// The selected spawn point trades its player number with its neighbour, up
// to player 4 and the number of spawn points placed.
TEST_F(SpawnPanel, PlayerNumbersSwap) {
    const std::vector<Value> s = Spawns({0, 1, 2});
    SetEd(var::current, s[1]);
    PressAt(149, 0);
    EXPECT_EQ(V(s[1], var::spawn), Value(2));
    EXPECT_EQ(V(s[2], var::spawn), Value(1));
    EXPECT_EQ(Ed(var::levelSaved), Value(0));
    SetEd(var::levelSaved, 1);
    PressAt(143, 0);
    EXPECT_EQ(V(s[1], var::spawn), Value(2));
    SetEd(var::current, s[0]);
    PressAt(95, 0);
    EXPECT_EQ(V(s[0], var::spawn), Value(0));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));
    PressAt(101, 0);
    EXPECT_EQ(V(s[0], var::spawn), Value(0));
    // Two more points: player 4 is the last.
    const std::vector<Value> more = Spawns({3, 3});
    SetEd(var::current, more[0]);
    PressAt(149, 0);
    EXPECT_EQ(V(more[0], var::spawn), Value(3));
    // Both holders of the selected number move on a swap.
    SetEd(var::current, s[1]);
    PressAt(149, 0);
    EXPECT_EQ(V(s[1], var::spawn), Value(3));
    EXPECT_EQ(V(more[0], var::spawn), Value(2));
    EXPECT_EQ(V(more[1], var::spawn), Value(2));
}

// Each switch row flips its flag (either arrow); a press on an arrow of a
// row without a switch ends the switch pass, and the number pass takes it.
TEST_F(SpawnPanel, SwitchesFlipTheirFlags) {
    struct Case {
        int kind, row;
        kit::OwnVar v;
        double from, to;
    };
    const Case cases[] = {
        {obj::obj_spawn, 1, var::invisible, 0, 1},         {obj::obj_cpuSpawn, 0, var::spawning, 1, 0},
        {obj::obj_cpuSpawn, 7, var::facing, 1, -1},        {obj::obj_cpuSpawn, 7, var::facing, -1, 1},
        {obj::obj_cpuSpawn, 10, var::invisible, 0.4, 1},   {obj::obj_spawnItem, 0, var::initialSpawn, 1, 0},
        {obj::obj_spawnItem, 1, var::justOnce, 0, 1},      {obj::obj_spawnItem, 6, var::invisible, 1, 0},
    };
    for (const Case& c : cases) {
        for (double dx : {95.0, 149.0}) {
            const Value s = Select(c.kind);
            Set(s, c.v, c.from);
            SetEd(var::levelSaved, 1);
            PressAt(dx, c.row);
            EXPECT_EQ(V(s, c.v), Value(c.to)) << c.kind << " " << c.row << " " << dx;
            EXPECT_EQ(Ed(var::levelSaved), Value(0)) << c.kind << " " << c.row;
        }
    }
    // The "SPAWN TOTAL:" bar row: its left arrow place is a bar press.
    const Value s = Select(obj::obj_cpuSpawn);
    PressAt(95, 2);
    EXPECT_EQ(V(s, var::tSpnMax), Value(63));
    EXPECT_EQ(Ed(var::clickedSlider), Value(1));
}

// Number buttons step within their bounds; "MAX ACTIVE:" follows "SPAWN
// TOTAL:" down and stops at the smaller of it and 30.
TEST_F(SpawnPanel, NumberButtons) {
    struct Case {
        int kind, row;
        bool plus;
        kit::OwnVar v;
        double from, to;
    };
    const Case cases[] = {
        {obj::obj_cpuSpawn, 2, true, var::tSpnMax, 99, 100},     {obj::obj_cpuSpawn, 2, true, var::tSpnMax, 100, 100},
        {obj::obj_cpuSpawn, 2, false, var::tSpnMax, 1, 1},       {obj::obj_cpuSpawn, 4, false, var::aSpnMax, 1, 1},
        {obj::obj_cpuSpawn, 6, true, var::spnSpeed, 3540, 3600}, {obj::obj_cpuSpawn, 6, true, var::spnSpeed, 3600, 3600},
        {obj::obj_cpuSpawn, 6, false, var::spnSpeed, 120, 60},   {obj::obj_cpuSpawn, 6, false, var::spnSpeed, 60, 60},
        {obj::obj_spawnItem, 3, true, var::spawnDelay, 300, 600}, {obj::obj_spawnItem, 3, false, var::spawnDelay, 300, 300},
        {obj::obj_spawnItem, 3, true, var::spawnDelay, 18000, 18000},
    };
    for (const Case& c : cases) {
        const Value s = Select(c.kind);
        Set(s, c.v, c.from);
        SetEd(var::levelSaved, 1);
        PressAt(c.plus ? 143 : 10, c.row);
        EXPECT_EQ(V(s, c.v), Value(c.to)) << c.row << " " << c.from;
        EXPECT_EQ(Ed(var::levelSaved), Value(c.from == c.to ? 1 : 0)) << c.row << " " << c.from;
    }
    const Value s = Select(obj::obj_cpuSpawn);
    Set(s, var::tSpnMax, 5);
    Set(s, var::aSpnMax, 5);
    PressAt(16, 2);
    EXPECT_EQ(V(s, var::tSpnMax), Value(4));
    EXPECT_EQ(V(s, var::aSpnMax), Value(4));
    PressAt(143, 4);
    EXPECT_EQ(V(s, var::aSpnMax), Value(4));
    Set(s, var::tSpnMax, 50);
    Set(s, var::aSpnMax, 29);
    PressAt(143, 4);
    PressAt(143, 4);
    EXPECT_EQ(V(s, var::aSpnMax), Value(30));
}

// A bar press sets the value from where it lands (halves to even); holding
// drags it, pinned at the ends; a press reaches the maximum only at the
// bar's last pixels.
TEST_F(SpawnPanel, SlidersPressAndDrag) {
    struct Case {
        int kind, row;
        kit::OwnVar v;
        double dx, want, slider;
    };
    const Case cases[] = {
        {obj::obj_cpuSpawn, 2, var::tSpnMax, 80, 51, 1},        {obj::obj_cpuSpawn, 2, var::tSpnMax, 22, 1, 1},
        {obj::obj_cpuSpawn, 2, var::tSpnMax, 137, 99, 1},       {obj::obj_cpuSpawn, 6, var::spnSpeed, 80, 1860, 3},
        {obj::obj_cpuSpawn, 6, var::spnSpeed, 137, 3540, 3},    {obj::obj_spawnItem, 3, var::spawnDelay, 80, 9300, 1},
    };
    for (const Case& c : cases) {
        const Value s = Select(c.kind);
        SetEd(var::levelSaved, 1);
        PressAt(c.dx, c.row);
        EXPECT_EQ(V(s, c.v), Value(c.want)) << c.row << " " << c.dx;
        EXPECT_EQ(Ed(var::clickedSlider), Value(c.slider));
        EXPECT_EQ(Ed(var::levelSaved), Value(0));
    }
    // "MAX ACTIVE:" ranges up to the total; the total pulls it down.
    const Value s = Select(obj::obj_cpuSpawn);
    Set(s, var::tSpnMax, 50);
    Set(s, var::aSpnMax, 20);
    PressAt(80, 4);
    EXPECT_EQ(V(s, var::aSpnMax), Value(15));
    EXPECT_EQ(Ed(var::clickedSlider), Value(2));
    SetEd(var::clickedSlider, 1);
    SetEd(var::levelSaved, 1);
    Mouse(guiW_ - 1, 0);
    Step(1);
    EXPECT_EQ(V(s, var::tSpnMax), Value(100));
    Mouse(0, 0);
    Step(1);
    EXPECT_EQ(V(s, var::tSpnMax), Value(1));
    EXPECT_EQ(V(s, var::aSpnMax), Value(1));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));
    // A slider number that belongs to the other kind drags nothing.
    const Value item = Select(obj::obj_spawnItem);
    Set(item, var::spawnDelay, 600);
    SetEd(var::clickedSlider, 2);
    Mouse(PanelX() + 138, 0);
    Step(1);
    EXPECT_EQ(V(item, var::spawnDelay), Value(600));
    SetEd(var::clickedSlider, 1);
    Step(1);
    EXPECT_EQ(V(item, var::spawnDelay), Value(18000));
}

// The enemy chooser runs through the built-in enemies and then the custom
// ones; the item chooser runs power-ups, random choices, items.
TEST_F(SpawnPanel, Choosers) {
    const Value s = Select(obj::obj_cpuSpawn);
    const int enemies = Ed(var::objectParts)[14].int32();
    struct Case {
        int customs;
        double from;
        bool forward;
        double to;
    };
    const Case cases[] = {
        {0, 0, false, enemies - 1.0},   {0, enemies - 1.0, true, 0}, {2, 0, false, enemies + 1.0},
        {2, enemies + 1.0, true, 0},    {2, enemies - 1.0, true, enemies + 0.0}, {0, 12, false, enemies - 1.0},
        {0, -3, true, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Value>> rows;
        for (int k = 0; k < c.customs; ++k) {
            rows.push_back({14, 0, k, "Custom enemy"});
            rows.push_back({1, 0, k, "Custom block"});
        }
        SetEd(var::customObjects, rows.empty() ? Value(0) : Table(rows));
        Set(s, var::spawnType, c.from);
        PressAt(c.forward ? 143 : 10, 9);
        EXPECT_EQ(V(s, var::spawnType), Value(c.to)) << c.customs << " " << c.from << " " << c.forward;
    }

    const Value item = Select(obj::obj_spawnItem);
    Set(item, var::item, 0);
    const double forward[] = {-1, -2, -3, 1, 2, 3, 4, 5, 6, 7, 0};
    for (double want : forward) {
        PressAt(143, 5);
        EXPECT_EQ(V(item, var::item), Value(want));
    }
    for (int k = 9; k >= 0; --k) {
        PressAt(10, 5);
        EXPECT_EQ(V(item, var::item), Value(forward[k]));
    }
    PressAt(10, 5);
    EXPECT_EQ(V(item, var::item), Value(0));
    // A stale code comes back into the cycle.
    Set(item, var::item, 40);
    PressAt(143, 5);
    EXPECT_EQ(V(item, var::item), Value(7));
}

// Drawing a spawner whose values a damaged level left out of every table
// draws without an error, in each of the panel's three cases.
TEST_F(SpawnPanel, DrawingDamagedValues) {
    const Value enemy = Select(obj::obj_cpuSpawn);
    const Value item = Place(obj::obj_spawnItem, 10, 10);
    SetEd(var::currentType, 15);
    SetEd(var::currentPart, 1);
    SetEd(var::customObjects, 0);
    for (const Value& type : {Value(12), Value(-2), Value(2.5), Value("x")}) {
        Set(enemy, var::spawnType, type);
        Set(enemy, var::custom, 5);
        Run([] { game::spawn_options_draw(); });
    }
    SetEd(var::current, item);
    SetEd(var::currentPart, 2);
    for (double code : {40.0, -20.0, 2.0}) {
        Set(item, var::item, code);
        Run([] { game::spawn_options_draw(); });
    }
    SetEd(var::clickedObjects, 1);
    for (double part : {0.0, 1.0, 2.0}) {
        SetEd(var::blockPart, part);
        Run([] { game::spawn_options_draw(); });
    }
}

}  // namespace

}  // namespace test_editor_trigger_spawn
