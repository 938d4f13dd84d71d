// The editor's object model: the registry of placed objects and their
// numbers, the property limits, and the trigger and cause links.
#include <set>
#include <vector>

#include "editor_model_fixture.h"

namespace test_editor_model {

namespace {

using namespace modeltest;

// Each case writes the table by hand, makes one more object current and has it added. A number is
// taken only by rows of the same object, and a variant's rows count apart from the ordinary ones.
TEST_F(ModelTest, AddEditorObjectTakesTheSmallestNumberNoObjectOfItsKindHolds) {
    struct Row {
        int object;
        double custom, number;
        // The instance is destroyed after its row is written, so the row holds an id that no
        // longer exists.
        bool gone;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        int object;
        double custom;
        bool variant;
        double expected;
    };
    const int B = obj::obj_block, H = obj::obj_blockHit;
    // With numbers 1 then 0, a single pass from candidate 0 passes the 1, meets the 0 and stops at
    // 1, which is taken. The search has to start over after each hit until a whole pass finds
    // none, here at 2. The duplicates 0, 0, 1 also give 2, where counting the rows would give 3.
    const Case cases[] = {
        {"empty table", {}, B, -1, false, 0},
        {"rows 1 then 0 need three passes", {{B, -1, 1, false}, {B, -1, 0, false}}, B, -1, false, 2},
        {"a gap is reused", {{B, -1, 0, false}, {B, -1, 2, false}}, B, -1, false, 1},
        {"loaded duplicates", {{B, -1, 0, false}, {B, -1, 0, false}, {B, -1, 1, false}}, B, -1, false, 2},
        {"ordinary and variant are apart", {{H, -1, 0, false}}, H, 0, true, 0},
        {"variant beside ordinary", {{H, 0, 0, false}}, H, -1, false, 0},
        {"same variant counts", {{H, 0, 0, false}}, H, 0, true, 1},
        {"other variant is apart", {{H, 0, 0, false}}, H, 1, true, 0},
        {"other object is apart", {{B, -1, 0, false}}, H, -1, false, 0},
        {"a row whose instance is gone is skipped", {{B, -1, 0, true}}, B, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            InGame g;
            // Given an object index, this destroys its instances and those of its child objects,
            // so nothing placed by the previous case is left.
            bi::instance_destroy(obj::obj_parentGame);
        }
        // The plain number 0 is the empty table, the same form that removing the last row leaves.
        SetEd(var::objectInfo, 0);
        int r = 0;
        for (const Row& row : c.rows) {
            const Value i = Place(row.object, 32 * r, 0);
            InGame g;
            kit::of(i)[var::custom] = row.custom;
            kit::of(editor)[var::objectInfo](r, 0) = i;
            kit::of(editor)[var::objectInfo](r, 1) = row.number;
            if (row.gone) bi::instance_destroy(i);
            ++r;
        }
        // This instance has no row yet. The call below gets only the variant flag and finds the
        // object through var::current.
        const Value cur = Place(c.object, 400, 400);
        {
            InGame g;
            kit::of(cur)[var::custom] = c.custom;
        }
        SetEd(var::current, cur);
        Value got;
        AsEditor([&] { got = game::add_editor_object(c.variant); });
        EXPECT_EQ(got, Value(c.expected));
        // The new row goes to the end, at index r, even when an earlier row belongs to an instance
        // that is gone.
        EXPECT_EQ(Rows(var::objectInfo), Value(r + 1));
        EXPECT_EQ(Cell(var::objectInfo, r, 0), cur);
        EXPECT_EQ(Cell(var::objectInfo, r, 1), Value(c.expected));
    }
}

TEST_F(ModelTest, PlacedObjectsAreNumberedAndDeletedNumbersReused) {
    const Value a = PlaceAt(0, 0, 40, 40), b = PlaceAt(0, 0, 80, 40), c = PlaceAt(0, 0, 120, 40);
    EXPECT_EQ(V(a, var::editorID), Value(0));
    EXPECT_EQ(V(b, var::editorID), Value(1));
    EXPECT_EQ(V(c, var::editorID), Value(2));
    // Leaves numbers 0 and 2 in the table. The next object fills the gap with 1, and the one after
    // it gets 3 because 0, 1 and 2 are then held.
    Delete(b);
    EXPECT_EQ(Rows(var::objectInfo), Value(2));
    const Value d = PlaceAt(0, 0, 160, 40), e = PlaceAt(0, 0, 200, 40);
    EXPECT_EQ(V(d, var::editorID), Value(1));
    EXPECT_EQ(V(e, var::editorID), Value(3));
    // New rows go after all others, also after a removal.
    EXPECT_EQ(Cell(var::objectInfo, 2, 0), d);
    EXPECT_EQ(Cell(var::objectInfo, 3, 0), e);
}

TEST_F(ModelTest, ObjectInfoAnswersNumberCategoryAndPart) {
    const Value moving = Place(obj::obj_movingDestroy, 0, 0);
    const Value weight = Place(obj::obj_triggerWeight, 40, 0);
    const Value door = Place(obj::obj_decoDoor, 80, 0);
    const Value unregistered = Place(obj::obj_block, 120, 0);
    {
        InGame g;
        // Only the moving block and the door get rows. Their numbers, 5 and 7, differ from their
        // row indexes, so an answer that gave the index would fail.
        kit::of(editor)[var::objectInfo](0, 0) = moving;
        kit::of(editor)[var::objectInfo](0, 1) = 5;
        kit::of(editor)[var::objectInfo](1, 0) = door;
        kit::of(editor)[var::objectInfo](1, 1) = 7;
    }
    struct Case {
        Value inst;
        double question, expected;
    };
    // Question 0 asks for the number, 1 for the category and 2 for the part. Anything else gives
    // 0: 0.5 is not cut down to question 0, which would answer 5, while a value a hair above 1
    // still counts as 1. The id -4 stands for no instance and gives 0 too.
    const Case cases[] = {
        {moving, 0, 5},  {moving, 1, 2},       {moving, 2, 4}, {door, 0, 7},       {door, 1, 17},
        {door, 2, 4},    {weight, 1, 0},       {weight, 2, 0}, {unregistered, 0, 0}, {unregistered, 1, 0},
        {moving, 3, 0},  {moving, 0.5, 0},     {Value(-4), 1, 0}, {moving, 1.0000000000001, 2},
    };
    for (const Case& c : cases) {
        InGame g;
        EXPECT_EQ(game::get_object_info(c.inst, c.question), Value(c.expected)) << c.inst.real() << " q" << c.question;
    }
    // From another instance the editor's tables are read all the same.
    As(door, [&] { EXPECT_EQ(game::get_object_info(moving, 1), Value(2)); });
}

TEST_F(ModelTest, RemoveEditorObjectTakesOutTheFirstMatchingRowOnly) {
    const Value a = Place(obj::obj_block, 0, 0), b = Place(obj::obj_block, 40, 0);
    {
        InGame g;
        // Instance a has two rows, so the test can tell removing the first match from removing
        // every match.
        const Value rows[][2] = {{a, 0}, {b, 1}, {a, 2}};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 2; ++k) kit::of(editor)[var::objectInfo](r, k) = rows[r][k];
    }
    Value got;
    AsEditor([&] { got = game::remove_editor_object(a); });
    EXPECT_EQ(got, Value(1));
    EXPECT_EQ(Rows(var::objectInfo), Value(2));
    EXPECT_EQ(Cell(var::objectInfo, 0, 0), b);
    // The rows left are b with 1 and a with 2, moved up by one in their old order. The 2 shows
    // that the second row of a survived.
    EXPECT_EQ(Cell(var::objectInfo, 1, 1), Value(2));
    // An instance without a row gives 0 and leaves the table as it is; a removal gives 1.
    AsEditor([&] { got = game::remove_editor_object(Place(obj::obj_block, 80, 0)); });
    EXPECT_EQ(got, Value(0));
    EXPECT_EQ(Rows(var::objectInfo), Value(2));
    AsEditor([&] {
        game::remove_editor_object(b);
        got = game::remove_editor_object(a);
    });
    EXPECT_EQ(got, Value(1));
    // The last row leaves the empty table, the plain number 0.
    EXPECT_EQ(Ed(var::objectInfo), Value(0));
    EXPECT_FALSE(Ed(var::objectInfo).is_array());
}

TEST_F(ModelTest, MaxValueFollowsTheChainWithFallThrough) {
    struct Case {
        double category, number, limit;
    };
    // Pairs without a limit give 0, as do the categories 0, 12, 18 and -1. Fractions are dropped:
    // 1.9 and 0.5 answer like category 1, number 0, with 200, where rounding 1.9 up to 2 would
    // give 99.
    const Case cases[] = {
        {1, 0, 200},  {1, 3, 4},      {1, 4, 100},   {1, -1, 0},     {2, 0, 99},   {2, 1, 20},
        {2, 2, 3},    {3, 0, 200},    {3, 1, 300},   {4, 1, 300},    {10, 0, 20},  {10, 1, 18000},
        {11, 0, 99},  {11, 7, 10},    {14, 6, 0.1},  {14, 19, 200},  {14, 26, 0},  {14, 44, 0},
        {14, 82, 9},  {14, 83, 0},    {15, 0, 3},    {15, 1, 18000}, {15, 6, 3600}, {17, 0, 0},
        {0, 0, 0},    {12, 0, 0},     {1.9, 0.5, 200}, {-1, 0, 0},   {18, 0, 0},
    };
    InGame g;
    for (const Case& c : cases)
        EXPECT_EQ(game::max_value(c.category, c.number).real(), c.limit) << c.category << "," << c.number;
}

TEST_F(ModelTest, TriggerableKindsByRole) {
    // The two roles overlap without being equal. Moving blocks, chains and hubs are in both sets,
    // a button can only be a cause, and a door can only be triggered.
    const std::set<int> causes = {
        obj::obj_movingPoint, obj::obj_movingBlock, obj::obj_movingHit,    obj::obj_movingHitOmni,
        obj::obj_movingDestroy, obj::obj_movingVanish, obj::obj_movingPlatform, obj::obj_blockDestroy,
        obj::obj_spring,       obj::obj_blockVanish,  obj::obj_cpuSpawn,   obj::obj_triggerButton,
        obj::obj_triggerZone,  obj::obj_triggerChain, obj::obj_triggerHub, obj::obj_enePunch0,
        obj::obj_enePunch1,    obj::obj_eneBag,       obj::obj_eneSword,   obj::obj_eneShield,
        obj::obj_eneShuriken,  obj::obj_eneBallShoot0, obj::obj_enePistol, obj::obj_eneShotgun,
        obj::obj_eneRifle,     obj::obj_eneBoss0,
    };
    const std::set<int> triggered = {
        obj::obj_movingPoint, obj::obj_movingBlock, obj::obj_movingHit,    obj::obj_movingHitOmni,
        obj::obj_movingDestroy, obj::obj_movingVanish, obj::obj_movingPlatform, obj::obj_blockHide,
        obj::obj_blockVanish,  obj::obj_door,         obj::obj_triggerChain, obj::obj_triggerHub,
        obj::obj_spawnItem,    obj::obj_cpuSpawn,
    };
    // Each kind from either set is asked for both roles, so a kind that wrongly gains the other
    // role fails as well. The objects added below belong to neither set.
    std::set<int> kinds(causes.begin(), causes.end());
    kinds.insert(triggered.begin(), triggered.end());
    for (int o : {obj::obj_blockGlass, obj::obj_cpuPlayer, obj::obj_triggerWeight, obj::obj_block, obj::obj_goal,
                  obj::obj_spawn, obj::obj_decoDoor, obj::obj_itemPistol})
        kinds.insert(o);
    InGame g;
    for (int o : kinds) {
        EXPECT_EQ(game::is_triggerable_object(o, true), Value(causes.count(o) ? 1 : 0)) << "cause " << o;
        EXPECT_EQ(game::is_triggerable_object(o, false), Value(triggered.count(o) ? 1 : 0)) << "triggered " << o;
    }
    // A fraction on the object index is dropped, so this is still the door.
    EXPECT_EQ(game::is_triggerable_object(obj::obj_door + 0.7, false), Value(1));
}

// Links made as the trigger panel's choosing mode makes them.
class LinkTest : public ModelTest {
protected:
    // An inputLock of 2 chooses a triggered object and 3 a cause. clickedMap is set as for a click
    // on the map; a pick clears it whether it is taken or refused, but only a taken pick sets
    // inputLock back to 0.
    void Link(const Value& trigger, const Value& pick, int mode) {
        SetEd(var::current, trigger);
        SetEd(var::inputLock, mode);
        SetEd(var::clickedMap, 1);
        AsEditor([&] {
            if (mode == 2)
                game::select_trigger_object(pick);
            else
                game::select_cause_object(pick);
        });
    }
    Value Triggered(const Value& t) { return V(t, var::triggeredObjects); }
    Value Causes(const Value& t) { return V(t, var::causeObjects); }
    // A list that was never written to has height 0, so objects without links need no special
    // case.
    static Value Height(const Value& list) {
        InGame g;
        return bi::array_height_2d(list);
    }
};

TEST_F(LinkTest, RecordedLinksAreKeptAtBothEndsAndEndTheChoosingMode) {
    const Value button = Place(obj::obj_triggerButton, 0, 0);
    const Value chain = Place(obj::obj_triggerChain, 40, 0);
    const Value hub = Place(obj::obj_triggerHub, 80, 0);
    const Value door = Place(obj::obj_door, 120, 0);
    const Value spring = Place(obj::obj_spring, 160, 0);
    {
        InGame g;
        // The door has no part in the first link, yet its alpha must be back at 1 after it: ending
        // the choosing mode restores the other objects too.
        kit::of(door)[var::image_alpha] = 0.4;
    }
    Link(button, chain, 2);
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    EXPECT_EQ(Ed(var::clickedMap), Value(0));
    EXPECT_EQ(Triggered(button).at(0, 0), chain);
    EXPECT_EQ(Triggered(button).at(0, 1), Value(0));
    // A chain keeps its one cause in causeObject and causeType, where a hub has a list with a row
    // for each cause.
    EXPECT_EQ(V(chain, var::causeObject), button);
    EXPECT_EQ(V(chain, var::causeType), Value(0));
    EXPECT_EQ(V(door, var::image_alpha), Value(1));

    Link(hub, button, 3);  // a trigger as cause: rows at both ends
    EXPECT_EQ(Causes(hub).at(0, 0), button);
    EXPECT_EQ(Causes(hub).at(0, 2), Value(0));
    // The button's row 0 holds the chain, so the hub is added as row 1.
    EXPECT_EQ(Triggered(button).at(1, 0), hub);
    Link(hub, spring, 3);  // a spring: the hub's row only
    EXPECT_EQ(Causes(hub).at(1, 0), spring);
    // A spring is no trigger and keeps no list of its own, so nothing is written at its end.
    EXPECT_EQ(Height(Triggered(spring)), Value(0));
    Link(chain, door, 2);
    EXPECT_EQ(Triggered(chain).at(0, 0), door);
}

TEST_F(LinkTest, RefusedPicksChangeNothingAndKeepTheChoosingMode) {
    const Value button = Place(obj::obj_triggerButton, 0, 0);
    const Value chain = Place(obj::obj_triggerChain, 40, 0);
    const Value hub = Place(obj::obj_triggerHub, 80, 0);
    const Value hub2 = Place(obj::obj_triggerHub, 120, 0);
    const Value hub3 = Place(obj::obj_triggerHub, 160, 0);
    const Value door = Place(obj::obj_door, 200, 0);
    const Value block = Place(obj::obj_block, 240, 0);
    // These links are what the refusals depend on: the chain's single cause is filled, and hub,
    // hub2 and hub3 form a line that a link from hub3 back to hub would close into a loop.
    Link(button, chain, 2);  // chain's cause: button
    Link(hub, door, 2);      // hub triggers door
    Link(hub, hub2, 2);      // hub sets off hub2, hub2 sets off hub3
    Link(hub2, hub3, 2);
    struct Case {
        const char* name;
        Value current, pick;
        int mode;
    };
    // The loop is tried from both ends: hub3 triggering hub, and hub taking hub3 as its cause.
    // Either way the link would run from hub3 to hub.
    const Case cases[] = {
        {"empty area", hub, Value(-4), 2},
        {"empty area, cause", hub, Value(-4), 3},
        {"a block cannot be triggered", hub, block, 2},
        {"a block cannot be a cause", hub, block, 3},
        {"a chain that has its cause", hub, chain, 2},
        {"the trigger's own cause", chain, button, 2},
        {"already triggered", hub, door, 2},
        {"a cause it already triggers", hub, door, 3},
        {"the hub's cause as triggered", hub2, hub, 2},
        {"itself, triggered", hub, hub, 2},
        {"itself, cause", hub, hub, 3},
        {"a cycle through another hub", hub3, hub, 2},
        {"a cycle as cause", hub, hub3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the pick, for the trigger in use and also for hub, hub3 and the chain,
        // because a link is written at both ends and a refused one must leave neither behind.
        const Value before[] = {Triggered(c.current), Causes(hub), Triggered(hub3), V(chain, var::causeObject)};
        Link(c.current, c.pick, c.mode);
        // The lock keeps its mode, so the next click is again taken as a pick.
        EXPECT_EQ(Ed(var::inputLock), Value(c.mode));
        EXPECT_EQ(Ed(var::clickedMap), Value(0));
        EXPECT_EQ(Height(Triggered(c.current)), Height(before[0]));
        EXPECT_EQ(Height(Causes(hub)), Height(before[1]));
        EXPECT_EQ(Height(Triggered(hub3)), Height(before[2]));
        EXPECT_EQ(V(chain, var::causeObject), before[3]);
    }
}

TEST_F(LinkTest, AWaypointStandsForItsBlockAndListsStopAtTheLinkLimit) {
    const Value block = MovingBlock(1, 200, 200, {{300, 200}});
    const Value button = Place(obj::obj_triggerButton, 0, 0);
    const Value hub = Place(obj::obj_triggerHub, 40, 0);
    Link(button, Point(block, 1), 2);
    // The pick was waypoint 1, but the list holds the moving block itself. That is why picking
    // waypoint 0 further down counts as the same object and adds no second row.
    EXPECT_EQ(Triggered(button).at(0, 0), block);
    Link(hub, Point(block, 0), 3);
    EXPECT_EQ(Causes(hub).at(0, 0), block);
    Link(button, Point(block, 0), 2);  // the block again
    EXPECT_EQ(Height(Triggered(button)), Value(1));

    // A hub as triggered object takes a 99th cause row, not a 100th.
    const Value full = Place(obj::obj_triggerHub, 80, 0);
    {
        InGame g;
        // Fills rows 0 to 97 with made-up ids, which leaves room for exactly one more cause.
        for (int r = 0; r < 98; ++r) {
            kit::of(full)[var::causeObjects](r, 0) = 100000 + r;
            kit::of(full)[var::causeObjects](r, 1) = 0;
            kit::of(full)[var::causeObjects](r, 2) = 0;
        }
    }
    const Value other = Place(obj::obj_triggerButton, 120, 0);
    Link(other, full, 2);
    EXPECT_EQ(Height(Causes(full)), Value(99));
    EXPECT_EQ(Causes(full).at(98, 0), other);
    const Value third = Place(obj::obj_triggerButton, 160, 0);
    Link(third, full, 2);
    // The list is full at 99, so this pick is refused like the others: the height stays and the
    // lock remains at 2.
    EXPECT_EQ(Height(Causes(full)), Value(99));
    EXPECT_EQ(Ed(var::inputLock), Value(2));
    // A trigger with 99 triggered objects cannot be a cause.
    {
        InGame g;
        // The refused pick above left this button without links, so these rows fill its list
        // exactly to the limit.
        for (int r = 0; r < 99; ++r) kit::of(third)[var::triggeredObjects](r, 0) = 200000 + r;
    }
    // A trigger taken as a cause also needs a row in its own triggered list, and that list is
    // full. The hub keeps just the moving block it took as a cause earlier.
    Link(hub, third, 3);
    EXPECT_EQ(Height(Causes(hub)), Value(1));
}

}  // namespace

}  // namespace test_editor_model
