// The moving-block panel's input: where its rows lie below the carried
// kind's rows, the speed steps, the mode, invert and start-point choices,
// and adding and deleting waypoints.
#include "tests/drassel/editor_trigger_fixture.h"

namespace test_editor_trigger_moving {

namespace {

using namespace paneltest;

class MovingPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        SetEd(var::blockType, 2);
        SetEd(var::blockPart, 1);
    }
    void Step(const Value& event = 0) {
        Run([&] { game::moving_options_step(event); });
    }
    // Presses "<" or ">" of movement row i of a block carrying r0 rows.
    void Press(int r0, int i, bool left) {
        Mouse(PanelX() + (left ? 95 : 149), RowY(r0 + i) + (left ? 0 : 6));
        Step();
    }
    Moving Select(int kind, int points, bool point = false) {
        Moving m = PlaceMoving(kind, points);
        SetEd(var::current, point ? m.points.back() : m.block);
        return m;
    }
};

// The movement rows start below the carried kind's rows; a box is half-open.
TEST_F(MovingPanel, RowsFollowTheCarriedKind) {
    struct Case {
        int kind, r0;
    };
    for (const Case& c : {Case{obj::obj_movingBlock, 0}, Case{obj::obj_movingPlatform, 0}, Case{obj::obj_movingHit, 4},
                          Case{obj::obj_movingHitOmni, 4}, Case{obj::obj_movingDestroy, 2}, Case{obj::obj_movingVanish, 5}}) {
        const Moving m = Select(c.kind, 2);
        Set(m.block, var::movement, 0);
        SetEd(var::levelSaved, 1);
        // A press on a carried row does nothing here.
        if (c.r0 > 0) Press(0, 0, true);
        EXPECT_EQ(V(m.block, var::movement), Value(0)) << c.kind;
        EXPECT_EQ(Ed(var::levelSaved), Value(1)) << c.kind;
        Press(c.r0, 0, true);
        EXPECT_EQ(V(m.block, var::movement), Value(1)) << c.kind;
        Press(c.r0, 6, false);
        EXPECT_EQ(Ed(var::inputLock), Value(1)) << c.kind;
        SetEd(var::inputLock, 0);
    }
    // Just outside the "<" box of "MOVE AT START:" of a plain block.
    const Moving m = Select(obj::obj_movingBlock, 2);
    Set(m.block, var::movement, 0);
    SetEd(var::levelSaved, 1);
    Mouse(PanelX() + 102, RowY(0));
    Step();
    Mouse(PanelX() + 95, RowY(0) + 7);
    Step();
    Mouse(PanelX() + 94, RowY(0));
    Step();
    EXPECT_EQ(V(m.block, var::movement), Value(0));
    // Only a press (0) acts.
    Mouse(PanelX() + 95, RowY(0));
    Step(1);
    Step("0");
    EXPECT_EQ(V(m.block, var::movement), Value(0));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));
}

// Speed steps by 0.1 below 0.5, by 0.25 below 1, then by 1, within 0.1..20;
// a refused step leaves the level saved.
TEST_F(MovingPanel, SpeedSteps) {
    const Moving m = Select(obj::obj_movingBlock, 2, true);
    Set(m.block, var::spd, 0.1);
    const double up[] = {0.2, 0.3, 0.4, 0.5, 0.75, 1, 2, 3};
    for (double want : up) {
        Press(0, 1, false);
        EXPECT_NEAR(V(m.block, var::spd).real(), want, 1e-9);
    }
    Set(m.block, var::spd, 2);
    const double down[] = {1, 0.75, 0.5, 0.4, 0.3, 0.2, 0.1};
    for (double want : down) {
        Press(0, 1, true);
        EXPECT_NEAR(V(m.block, var::spd).real(), want, 1e-9);
    }
    SetEd(var::levelSaved, 1);
    Press(0, 1, true);
    EXPECT_NEAR(V(m.block, var::spd).real(), 0.1, 1e-9);
    Set(m.block, var::spd, 20);
    Press(0, 1, false);
    EXPECT_EQ(V(m.block, var::spd), Value(20));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));
    Set(m.block, var::spd, 19);
    Press(0, 1, false);
    EXPECT_EQ(V(m.block, var::spd), Value(20));
    EXPECT_EQ(Ed(var::levelSaved), Value(0));
}

// MODE cycles LOOP, BOUNCE, REPEAT; INVERT is refused while bouncing; START
// POINT wraps within the waypoints and brings a stale one back.
TEST_F(MovingPanel, ModeInvertAndStartPoint) {
    const Moving m = Select(obj::obj_movingBlock, 3);
    struct Case {
        kit::OwnVar v;
        int row;
        double from;
        bool left;
        double to;
        double saved;
    };
    const Case cases[] = {
        {var::mode, 2, 2, false, 0, 0},          {var::mode, 2, 0, true, 2, 0},
        {var::mode, 2, 1, false, 2, 0},          {var::startingPoint, 4, 2, false, 0, 0},
        {var::startingPoint, 4, 0, true, 2, 0},  {var::startingPoint, 4, 6, true, 2, 0},
        {var::active, 5, 1, true, 0, 0},         {var::active, 5, 0.4, false, 1, 0},
    };
    for (const Case& c : cases) {
        SetEd(var::levelSaved, 1);
        Set(m.block, c.v, c.from);
        Press(0, c.row, c.left);
        EXPECT_EQ(V(m.block, c.v), Value(c.to)) << c.row << " " << c.from;
        EXPECT_EQ(Ed(var::levelSaved), Value(c.saved)) << c.row << " " << c.from;
    }
    for (double mode : {1.0, 0.0}) {
        SetEd(var::levelSaved, 1);
        Set(m.block, var::mode, mode);
        Set(m.block, var::invert, 0);
        Press(0, 3, false);
        EXPECT_EQ(V(m.block, var::invert), Value(mode == 1 ? 0 : 1));
        EXPECT_EQ(Ed(var::levelSaved), Value(mode == 1 ? 1 : 0));
    }
    // One waypoint: the start point stays 0, and the press still counts.
    const Moving one = Select(obj::obj_movingBlock, 1);
    Set(one.block, var::startingPoint, 0);
    SetEd(var::levelSaved, 1);
    Press(0, 4, false);
    EXPECT_EQ(V(one.block, var::startingPoint), Value(0));
    EXPECT_EQ(Ed(var::levelSaved), Value(0));
}

// ">" of WAYPOINTS starts placing a waypoint below the limit; "<" deletes
// the selected waypoint when more than two remain, with the editor's own
// clean-up, and keeps the start point on a waypoint.
TEST_F(MovingPanel, AddingAndDeletingWaypoints) {
    const Moving full = Select(obj::obj_movingBlock, 99);
    Press(0, 6, false);
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    const Moving m = Select(obj::obj_movingBlock, 4);
    SetEd(var::blockPart, 3);
    Press(0, 6, false);
    EXPECT_EQ(Ed(var::inputLock), Value(1));
    EXPECT_EQ(Ed(var::blockPart), Value(0));
    EXPECT_EQ(Ed(var::currentMoving), V(m.block, var::num));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));
    SetEd(var::inputLock, 0);

    // The block itself selected, or a block with two waypoints: refused.
    Press(0, 6, true);
    const Moving two = Select(obj::obj_movingBlock, 2, true);
    Press(0, 6, true);
    EXPECT_EQ(Ed(var::current), two.points.back());
    EXPECT_EQ(Ed(var::levelSaved), Value(1));

    const int n = V(m.block, var::num).int32();
    Set(m.block, var::startingPoint, 3);
    Set(m.block, var::active, 1);
    SetEd(var::objectInfo, Table({{m.block, 0}, {m.points[1], 1}, {m.points[2], 2}}));
    SetEd(var::current, m.points[1]);
    SetEd(var::place, 0);
    Press(0, 6, true);
    const Value table = Ed(var::movingPoints);
    EXPECT_EQ(At(table, n, 1), Value(3));
    const Value kept[] = {m.points[0], m.points[2], m.points[3]};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(At(table, n, 2 + k), kept[k]);
        EXPECT_EQ(V(kept[k], var::pos), Value(k));
    }
    {
        InGame g;
        EXPECT_FALSE(kit::truthy(bi::instance_exists(m.points[1])));
    }
    EXPECT_EQ(V(m.block, var::active), Value(0));
    EXPECT_EQ(V(m.block, var::startingPoint), Value(2));
    EXPECT_EQ(Ed(var::current), Value(kNoone));
    EXPECT_EQ(Ed(var::place), Value(1));
    EXPECT_EQ(Ed(var::levelSaved), Value(0));
    const Value info = Ed(var::objectInfo);
    ASSERT_EQ(Height(info), 2);
    EXPECT_EQ(At(info, 1, 0), m.points[2]);
    (void)full;
}

// A waypoint whose row a damaged level lost, or whose row lost its block,
// takes no input.
TEST_F(MovingPanel, BrokenRowsTakeNoInput) {
    const Moving m = Select(obj::obj_movingBlock, 3, true);
    Set(m.block, var::movement, 0);
    for (double row : {7.0, -1.0}) {
        Set(m.points.back(), var::num, row);
        Press(0, 0, true);
    }
    Set(m.points.back(), var::num, V(m.block, var::num));
    As(editor, [&] { kit::self[var::movingPoints](V(m.block, var::num), 0) = 123456; });
    Press(0, 0, true);
    EXPECT_EQ(V(m.block, var::movement), Value(0));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));
}

}  // namespace

}  // namespace test_editor_trigger_moving
