// Deleting placed objects: refusals, the moving-block table, waypoint
// numbers named by trigger actions and cause types, the player spawners and
// the trigger links.
#include <vector>

#include "editor_model_fixture.h"

namespace {

using namespace modeltest;

// A list variable of an instance written whole from rows.
void SetList(const Value& inst, kit::OwnVar list, const std::vector<std::vector<Value>>& rows) {
    InGame g;
    kit::of(inst)[list] = 0;
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r)
        for (int k = static_cast<int>(rows[r].size()) - 1; k >= 0; --k) kit::of(inst)[list](r, k) = rows[r][k];
}
Value Height(const Value& list) {
    InGame g;
    return bi::array_height_2d(list);
}

TEST_F(ModelTest, RefusedDeletionsChangeNothing) {
    const Value block = MovingBlock(1, 200, 200, {{300, 200}});
    const Value p1 = Point(block, 1);
    SetEd(var::levelSaved, 1);
    Delete(p1);  // a block keeps at least two waypoints
    EXPECT_TRUE(Exists(p1));
    EXPECT_EQ(Cell(var::movingPoints, 0, 1), Value(2));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));

    // While a new block waits for its second waypoint only it can go; the
    // refused object keeps its links.
    const Value door = Place(obj::obj_door, 40, 40);
    const Value button = Place(obj::obj_triggerButton, 80, 40);
    SetList(button, var::triggeredObjects, {{door, 0}});
    PlaceAt(2, 1, 200, 300);
    ASSERT_EQ(Ed(var::inputLock), Value(1));
    for (const Value& other : {door, block, p1}) {
        Delete(other);
        EXPECT_TRUE(Exists(other));
    }
    EXPECT_EQ(V(button, var::triggeredObjects).at(0, 0), door);
    EXPECT_EQ(Ed(var::inputLock), Value(1));
    EXPECT_EQ(Rows(var::movingPoints), Value(2));
}

TEST_F(ModelTest, WaitingBlockGoesWithItsOnlyWaypoint) {
    MovingBlock(1, 200, 200, {{300, 200}});
    const Value point = PlaceAt(2, 2, 200, 300);
    const Value block = Cell(var::movingPoints, 1, 0);
    Delete(point);
    EXPECT_FALSE(Exists(point));
    EXPECT_FALSE(Exists(block));
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    EXPECT_EQ(Ed(var::current), Value(-4));
    EXPECT_EQ(Ed(var::place), Value(1));
    EXPECT_EQ(Ed(var::blockPart), Value(2));
    EXPECT_EQ(Rows(var::movingPoints), Value(1));
    EXPECT_EQ(Rows(var::objectInfo), Value(3));
}

TEST_F(ModelTest, DeletingAWaypointRenumbersEveryRowThatNamesAPointOfItsBlock) {
    struct Case {
        const char* name;
        int part, removed;
        std::vector<double> actions, actionsAfter, causes, causesAfter;
    };
    // Actions: 3 + k sends a block to point k (5 + k for a vanishing one);
    // cause types: k reports point k (1 + k for a vanishing one).
    const Case cases[] = {
        {"first point of a block", 1, 0, {0, 3, 4, 5}, {0, 3, 3, 4}, {0, 1, 2}, {0, 0, 1}},
        {"middle point of a vanishing block", 5, 1, {0, 2, 5, 6, 7}, {0, 2, 5, 5, 6}, {0, 1, 2, 3}, {0, 1, 1, 2}},
        {"last point of a breakable block", 4, 2, {3, 4, 5}, {3, 4, 4}, {0, 1, 2, 3}, {0, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            InGame g;
            bi::instance_destroy(obj::obj_parentGame);
        }
        SetEd(var::movingPoints, 0);
        const Value block = MovingBlock(c.part, 200, 200, {{300, 200}, {400, 200}});
        const std::vector<Value> points = {Point(block, 0), Point(block, 1), Point(block, 2)};
        {
            InGame g;
            kit::of(block)[var::startingPoint] = 2;
        }
        const Value button = Place(obj::obj_triggerButton, 40, 40);
        const Value hub = Place(obj::obj_triggerHub, 80, 40);
        const Value chain = Place(obj::obj_triggerChain, 120, 40);
        std::vector<std::vector<Value>> actionRows, causeRows;
        for (double a : c.actions) actionRows.push_back({block, a});
        for (double t : c.causes) causeRows.push_back({block, t, 0});
        SetList(button, var::triggeredObjects, actionRows);
        SetList(hub, var::causeObjects, causeRows);
        {
            InGame g;
            kit::of(chain)[var::causeObject] = block;
            kit::of(chain)[var::causeType] = c.causes.back();
        }
        Delete(points[c.removed]);
        EXPECT_FALSE(Exists(points[c.removed]));
        for (size_t r = 0; r < c.actionsAfter.size(); ++r)
            EXPECT_EQ(V(button, var::triggeredObjects).at(r, 1), Value(c.actionsAfter[r])) << "action row " << r;
        for (size_t r = 0; r < c.causesAfter.size(); ++r)
            EXPECT_EQ(V(hub, var::causeObjects).at(r, 1), Value(c.causesAfter[r])) << "cause row " << r;
        EXPECT_EQ(V(chain, var::causeType), Value(c.causesAfter.back()));
        // The table and the places close up; the start point stays a point.
        EXPECT_EQ(Cell(var::movingPoints, 0, 1), Value(2));
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            if (i == c.removed) continue;
            EXPECT_EQ(Cell(var::movingPoints, 0, k + 2), points[i]);
            EXPECT_EQ(V(points[i], var::pos), Value(k));
            ++k;
        }
        EXPECT_EQ(V(block, var::startingPoint), Value(1));
        EXPECT_EQ(V(block, var::active), Value(0));
        if (c.removed == 0) {
            EXPECT_EQ(V(block, var::x), V(points[1], var::x));
            EXPECT_EQ(V(block, var::initialX), V(points[1], var::x));
        }
    }
}

TEST_F(ModelTest, DeletingAMovingBlockRenumbersTheBlocksAfterIt) {
    const Value a = MovingBlock(1, 100, 100, {{100, 150}});
    const Value b = MovingBlock(2, 200, 100, {{200, 150}});
    const Value c = MovingBlock(3, 300, 100, {{300, 150}, {300, 200}});
    const Value bPoint = Point(b, 0);
    const Value cPoints[] = {Point(c, 0), Point(c, 1), Point(c, 2)};
    Delete(b);
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(Exists(bPoint));
    EXPECT_EQ(Rows(var::movingPoints), Value(2));
    EXPECT_EQ(Cell(var::movingPoints, 0, 0), a);
    EXPECT_EQ(Cell(var::movingPoints, 1, 0), c);
    EXPECT_EQ(V(a, var::num), Value(0));
    EXPECT_EQ(V(c, var::num), Value(1));
    for (const Value& p : cPoints) EXPECT_EQ(V(p, var::num), Value(1));
    EXPECT_EQ(Rows(var::objectInfo), Value(3 + 4));
}

TEST_F(ModelTest, DeletingUnlinksTriggersAndClosesPlayerNumbers) {
    std::vector<Value> spawns;
    for (int i = 0; i < 4; ++i) spawns.push_back(PlaceAt(15, 0, 40 + 40 * i, 300));
    Delete(spawns[1]);
    EXPECT_EQ(V(spawns[0], var::spawn), Value(0));
    EXPECT_EQ(V(spawns[2], var::spawn), Value(1));
    EXPECT_EQ(V(spawns[3], var::spawn), Value(2));

    const Value button = Place(obj::obj_triggerButton, 0, 0);
    const Value chain = Place(obj::obj_triggerChain, 40, 0);
    const Value hub = Place(obj::obj_triggerHub, 80, 0);
    const Value hub2 = Place(obj::obj_triggerHub, 120, 0);
    const Value door = Place(obj::obj_door, 160, 0);
    SetList(button, var::triggeredObjects, {{chain, 0}, {hub, 0}});
    {
        InGame g;
        kit::of(chain)[var::causeObject] = button;
    }
    SetList(hub, var::causeObjects, {{button, 0, 0}, {hub2, 0, 0}});
    SetList(hub2, var::triggeredObjects, {{door, 0}, {hub, 0}, {door, 1}});
    // An object linked twice loses only its first row.
    SetEd(var::levelSaved, 1);
    Delete(door);
    EXPECT_EQ(Height(V(hub2, var::triggeredObjects)), Value(2));
    EXPECT_EQ(V(hub2, var::triggeredObjects).at(1, 1), Value(1));
    EXPECT_EQ(Ed(var::levelSaved), Value(0));
    Delete(button);
    EXPECT_EQ(V(chain, var::causeObject), Value(-4));
    EXPECT_EQ(V(chain, var::causeType), Value(0));
    EXPECT_EQ(Height(V(hub, var::causeObjects)), Value(1));
    // A hub goes from the lists of the triggers that are its causes.
    Delete(hub);
    EXPECT_EQ(Height(V(hub2, var::triggeredObjects)), Value(1));
    EXPECT_NE(V(hub2, var::triggeredObjects).at(0, 0), hub);
}

TEST_F(ModelTest, DeletingTheTriggerBeingLinkedEndsTheChoosingMode) {
    const Value hub = PlaceAt(11, 3, 40, 40);
    const Value door = PlaceAt(5, 0, 100, 100);
    Select(hub, 40, 40);
    SetEd(var::inputLock, 2);
    SetEd(var::place, 0);
    SetEd(var::clickedObjects, 0);
    {
        InGame g;
        kit::of(door)[var::image_alpha] = 0.4;
    }
    Delete(hub);
    EXPECT_FALSE(Exists(hub));
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    EXPECT_EQ(V(door, var::image_alpha), Value(1));
    EXPECT_EQ(Ed(var::current), Value(-4));
    EXPECT_EQ(Ed(var::place), Value(1));
    EXPECT_EQ(Ed(var::clickedObjects), Value(1));
    EXPECT_EQ(Rows(var::objectInfo), Value(1));
}

}  // namespace
