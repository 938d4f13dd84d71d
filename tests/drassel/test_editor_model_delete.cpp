// Deleting placed objects: refusals, the moving-block table, waypoint
// numbers named by trigger actions and cause types, the player spawners and
// the trigger links.
#include <string>
#include <utility>
#include <vector>

#include "editor_model_fixture.h"

namespace test_editor_model_delete {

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

// One row of movingPoints: its number, the block's kind and place, and its
// waypoints' places in order.
struct Route {
    double row, kind, x, y;
    std::vector<std::pair<double, double>> points;
    bool operator==(const Route&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Route& r) {
    o << "row " << r.row << " kind " << r.kind << " at " << r.x << "," << r.y << ":";
    for (const auto& [x, y] : r.points) o << " " << x << "," << y;
    return o;
}

// The editor's routes, each block's and waypoint's numbers checked against
// their cells; rows that hold no block are left out.
std::vector<Route> RoutesOf(const Value& editor) {
    InGame g;
    std::vector<Route> out;
    const Value table = kit::of(editor)[var::movingPoints].get();
    size_t points = 0;
    for (double r = 0; r < bi::array_height_2d(table).real(); r += 1) {
        const double length = bi::array_length_2d(table, r).real();
        if (length < 1) continue;
        const Value b = table.at(r, 0);
        if (!kit::truthy(bi::instance_exists(b))) {
            ADD_FAILURE() << "row " << r << " names no block";
            continue;
        }
        EXPECT_EQ(V(b, var::num), Value(r));
        Route route{r, V(b, var::object_index).real(), V(b, var::x).real(), V(b, var::y).real(), {}};
        const double count = length < 2 ? 0 : table.at(r, 1).real();
        EXPECT_EQ(length, count + 2) << "row " << r;
        for (double k = 0; k < count && k + 2 < length; k += 1) {
            const Value p = table.at(r, k + 2);
            EXPECT_EQ(V(p, var::num), Value(r));
            EXPECT_EQ(V(p, var::pos), Value(k));
            route.points.emplace_back(V(p, var::x).real(), V(p, var::y).real());
            ++points;
        }
        out.push_back(route);
    }
    EXPECT_EQ(points, Exactly(obj::obj_movingPoint).size()) << "a waypoint outside every row";
    return out;
}

// An empty level in the editor.
void Clear(const Value& editor) {
    {
        InGame g;
        bi::instance_destroy(obj::obj_parentGame);
    }
    As(editor, [] { game::new_level(); });
}

// Saves the editor's level, empties the room and loads the file back; the
// file needs no repair.
void SaveAndLoad(const Value& editor, const std::string& path) {
    As(editor, [&] { game::save_level(path); });
    Clear(editor);
    drassel::ClearLog();
    As(editor, [&] { game::load_level(path, 1); });
    EXPECT_EQ(drassel::Log().find("load_level"), std::string::npos) << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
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

// "PLACE WAYPOINT" lets a placed block wait for one more waypoint, whatever
// its row and count. A right click on one of its waypoints or on the block
// then acts on that block's own row: the mode and the selection end, later
// rows keep their numbers whole, and the level saves and loads as it stands.
TEST_F(ModelTest, DeletingFromAPlacedBlockThatWaitsForAWaypoint) {
    for (bool onBlock : {false, true}) {
        SCOPED_TRACE(onBlock ? "the block" : "its middle waypoint");
        Clear(editor);
        MovingBlock(1, 100, 100, {{100, 160}});
        const Value b = MovingBlock(2, 200, 100, {{200, 160}, {200, 220}});
        MovingBlock(3, 300, 100, {{300, 160}});
        const std::vector<Value> bPoints = {Point(b, 0), Point(b, 1), Point(b, 2)};
        std::vector<Route> expected = RoutesOf(editor);
        ASSERT_EQ(expected.size(), 3u);
        // What the button does with the block's middle waypoint selected.
        Select(bPoints[1], 200, 160);
        SetEd(var::inputLock, 1);
        SetEd(var::blockPart, 0);
        SetEd(var::currentMoving, 1);
        Delete(onBlock ? b : bPoints[1]);
        EXPECT_EQ(drassel::LastError(), "");
        EXPECT_EQ(Ed(var::inputLock), Value(0));
        EXPECT_EQ(Ed(var::current), Value(-4));
        EXPECT_EQ(Ed(var::place), Value(1));
        EXPECT_EQ(Ed(var::blockPart), Value(2));
        EXPECT_EQ(Exists(b), !onBlock);
        EXPECT_FALSE(Exists(bPoints[1]));
        if (onBlock) {
            for (const Value& p : bPoints) EXPECT_FALSE(Exists(p));
            expected.erase(expected.begin() + 1);
            expected[1].row = 1;
        } else {
            expected[1].points.erase(expected[1].points.begin() + 1);
        }
        EXPECT_EQ(RoutesOf(editor), expected);
        SaveAndLoad(editor, "waiting.dlv");
        EXPECT_EQ(RoutesOf(editor), expected);
    }
}

// A level file whose routes are whole keeps its row numbers, so movingPoints
// can have rows that hold no block. Selecting, deleting, placing a new block
// and saving all work around them.
TEST_F(ModelTest, TheEditorWorksAroundEmptyWaypointRows) {
    const std::string b = "obj_movingBlock", p = "obj_movingPoint";
    WriteFile("gaps.dlv", {{b, "total", "2"},
                           {b, "0", "0,-1,32,32,0,1,1,3,2,1,0,1,4,2"},
                           {b, "1", "1,-1,200,32,0,1,1,1,1,0,0,0,2,1"},
                           {p, "total", "6"},
                           {p, "0", "0,-1,32,32,0,1,1,3,0"},
                           {p, "1", "1,-1,64,32,0,1,1,3,1"},
                           {p, "2", "2,-1,96,32,0,1,1,3,2"},
                           {p, "3", "3,-1,128,32,0,1,1,3,3"},
                           {p, "4", "4,-1,200,32,0,1,1,1,0"},
                           {p, "5", "5,-1,200,96,0,1,1,1,1"}});
    drassel::ClearLog();
    AsEditor([] { game::load_level("gaps.dlv", 1); });
    EXPECT_EQ(drassel::Log().find("load_level"), std::string::npos) << drassel::Log();
    const double block = obj::obj_movingBlock;
    std::vector<Route> expected = {{1, block, 200, 32, {{200, 32}, {200, 96}}},
                                   {3, block, 32, 32, {{32, 32}, {64, 32}, {96, 32}, {128, 32}}}};
    ASSERT_EQ(RoutesOf(editor), expected);
    EXPECT_EQ(Rows(var::movingPoints), Value(4));
    const Value four = Cell(var::movingPoints, 3, 0), two = Cell(var::movingPoints, 1, 0);
    EXPECT_EQ(V(four, var::startingPoint), Value(2));

    // Selecting a waypoint of row 3 and then the block of row 1.
    const Value point = Point(four, 1);
    Select(point, 64, 32);
    EXPECT_EQ(Ed(var::current), point);
    Select(two, 200, 32);
    EXPECT_EQ(Ed(var::current), two);
    EXPECT_EQ(drassel::LastError(), "");

    // A new block takes the row after the last.
    const Value added = MovingBlock(1, 300, 200, {{300, 260}});
    EXPECT_EQ(V(added, var::num), Value(4));
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    std::vector<Route> now = RoutesOf(editor);
    ASSERT_EQ(now.size(), 3u);
    expected.push_back(now[2]);

    // Deleting a waypoint, then the block of row 1: the rows after it move
    // up one, the empty ones with them.
    Delete(Point(four, 0));
    expected[1].x = 64;
    expected[1].points.erase(expected[1].points.begin());
    Delete(two);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_FALSE(Exists(two));
    expected.erase(expected.begin());
    expected[0].row = 2;
    expected[1].row = 3;
    EXPECT_EQ(RoutesOf(editor), expected);
    EXPECT_EQ(Rows(var::movingPoints), Value(4));

    SaveAndLoad(editor, "gaps2.dlv");
    EXPECT_EQ(RoutesOf(editor), expected);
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

}  // namespace test_editor_model_delete
