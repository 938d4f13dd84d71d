// The trigger panel's input: scrolling, the cause and triggered rows (delete,
// event and action arrows), the ADD rows with the picking modes they start,
// and CANCEL.
#include "tests/drassel/editor_trigger_fixture.h"

namespace test_editor_trigger {

namespace {

using namespace paneltest;

class TriggerPanelInput : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        SetEd(var::blockType, 11);
        SetEd(var::scrollPos2, 0);
        SetEd(var::scrollAmount, 1);
        SetEd(var::clickedScroll2, 0);
    }
    Value Select(int object, double x = 300, double y = 200) {
        const Value t = Place(object, x, y);
        SetEd(var::current, t);
        return t;
    }
    void Step(int event) {
        Run([&] { game::trigger_options_step(event); });
    }
    // Presses at a point of the GUI.
    void PressAt(double gx, double gy) {
        Mouse(gx, gy);
        Step(0);
    }
    // Boxes of a row whose top is `top` pixels below the list's top.
    void PressDelete(double top) { PressAt(PanelX() + 133, ListTop() + top); }
    void PressLeft(double top) { PressAt(PanelX() + 20, ListTop() + top + 12); }
    void PressRight(double top) { PressAt(PanelX() + 129, ListTop() + top + 18); }
    void PressArrow(bool left, double top) {
        if (left)
            PressLeft(top);
        else
            PressRight(top);
    }

    // An arrow pressed on a row whose linked object (with `points` waypoints
    // when it moves) holds `from`; `to` after the press.
    struct ArrowCase {
        int object, points;
        double from;
        bool left;
        double to;
    };
    // The alpha a level object shows while a picking mode lasts.
    struct Alpha {
        Value inst;
        double alpha;
    };
    static void ExpectAlphas(const std::vector<Alpha>& cases) {
        for (const Alpha& c : cases) EXPECT_FLOAT_EQ(V(c.inst, var::image_alpha).real(), c.alpha) << c.inst.real();
    }
};

// A press on the bar puts the thumb's middle under the mouse; holding drags
// it anywhere; the wheel scrolls from the list's top down, at any x.
TEST_F(TriggerPanelInput, ScrollBarAndWheelMoveTheList) {
    Select(obj::obj_triggerButton);
    struct Case {
        double dy, pos;
    };
    for (const Case& c : {Case{0, 0}, Case{7, 0}, Case{65.5 + 0.5, 100 * 58.5 / 116}, Case{124, 100}, Case{130, 100}}) {
        SetEd(var::clickedScroll2, 0);
        PressAt(guiW_ - 10, ListTop() + c.dy);
        EXPECT_DOUBLE_EQ(Ed(var::scrollPos2).real(), c.pos) << c.dy;
        EXPECT_EQ(Ed(var::clickedScroll2), Value(1));
    }
    // Held: follows the mouse wherever it is while the drag lasts.
    Mouse(10, ListTop() + 7.5 + 29 + 0.5);
    Step(1);
    EXPECT_DOUBLE_EQ(Ed(var::scrollPos2).real(), 100 * 29.5 / 116);
    SetEd(var::clickedScroll2, 0);
    Mouse(10, ListTop() + 100);
    Step(1);
    EXPECT_DOUBLE_EQ(Ed(var::scrollPos2).real(), 100 * 29.5 / 116);

    SetEd(var::scrollPos2, 50);
    Mouse(0, ListTop());
    Step(3);
    EXPECT_EQ(Ed(var::scrollPos2), Value(51));
    EXPECT_EQ(Ed(var::scrollAmount), Value(10));
    Step(3);
    Step(3);
    Step(3);
    Step(3);
    Step(3);
    EXPECT_EQ(Ed(var::scrollPos2), Value(100));
    Step(2);
    EXPECT_EQ(Ed(var::scrollPos2), Value(90));
    // Above the list nothing moves, the notch size included.
    SetEd(var::scrollAmount, 3);
    Mouse(PanelX() + 20, ListTop() - 1);
    Step(2);
    Step(3);
    EXPECT_EQ(Ed(var::scrollPos2), Value(90));
    EXPECT_EQ(Ed(var::scrollAmount), Value(3));
}

// A press in the list that hits no box changes nothing and starts no drag;
// a set clickedObjects or a selection that is no trigger ignores presses.
TEST_F(TriggerPanelInput, PressesThatHitNothingChangeNothing) {
    const Value t = Select(obj::obj_triggerButton);
    const Value door = Place(obj::obj_door, 40, 40);
    Set(t, var::triggeredObjects, Table({{door, 0}}));
    PressAt(PanelX() + 60, ListTop() + 5);
    EXPECT_EQ(Ed(var::clickedScroll2), Value(0));
    EXPECT_EQ(Ed(var::inputLock), Value(0));

    SetEd(var::clickedObjects, 1);
    PressAt(guiW_ - 5, ListTop() + 60);
    EXPECT_EQ(Ed(var::clickedScroll2), Value(0));
    SetEd(var::clickedObjects, 0);
    SetEd(var::current, door);
    PressAt(guiW_ - 5, ListTop() + 60);
    EXPECT_EQ(Ed(var::clickedScroll2), Value(0));
    EXPECT_EQ(Ed(var::scrollPos2), Value(0));
}

// The cause rows of a hub and a chain: the delete box takes the link off
// both sides; the arrows step the event through what the cause offers and
// bring a stale event back into range.
TEST_F(TriggerPanelInput, CauseRowsDeleteAndStepEvents) {
    const Value hub = Select(obj::obj_triggerHub);
    const Value button = Place(obj::obj_triggerButton, 10, 10);
    const Value spring = Place(obj::obj_spring, 20, 10);
    const Value spawner = Place(obj::obj_cpuSpawn, 30, 10);
    const Value other = Place(obj::obj_door, 60, 10);
    Set(button, var::triggeredObjects, Table({{other, 1}, {hub, 0}, {hub, 0}}));
    Set(hub, var::causeObjects, Table({{spring, 0, 0}, {button, 0, 0}, {spawner, 1, 1}}));
    // Row i's top is 18 + 24 i below the list's top.
    PressDelete(18 + 24);
    Value causes = V(hub, var::causeObjects);
    ASSERT_EQ(Height(causes), 2);
    EXPECT_EQ(At(causes, 0, 0), spring);
    EXPECT_EQ(At(causes, 1, 0), spawner);
    EXPECT_EQ(At(causes, 1, 1), Value(1));
    EXPECT_EQ(At(causes, 1, 2), Value(1));
    const Value back = V(button, var::triggeredObjects);
    ASSERT_EQ(Height(back), 2);
    EXPECT_EQ(At(back, 0, 0), other);
    EXPECT_EQ(At(back, 1, 0), hub);

    // The spawner's events toggle; the spring offers no choice.
    PressRight(18 + 24);
    EXPECT_EQ(At(V(hub, var::causeObjects), 1, 1), Value(0));
    PressLeft(18 + 24);
    EXPECT_EQ(At(V(hub, var::causeObjects), 1, 1), Value(1));
    PressRight(18);
    EXPECT_EQ(At(V(hub, var::causeObjects), 0, 1), Value(0));

    // Moving causes: a plain block offers 0 .. P-1, a breaking or vanishing
    // one 0 .. P.
    const ArrowCase cases[] = {
        {obj::obj_movingBlock, 3, 0, false, 1},   {obj::obj_movingBlock, 3, 2, false, 0},
        {obj::obj_movingBlock, 3, 0, true, 2},    {obj::obj_movingBlock, 1, 0, true, 0},
        {obj::obj_movingBlock, 1, 0, false, 0},   {obj::obj_movingDestroy, 3, 3, false, 0},
        {obj::obj_movingDestroy, 3, 0, true, 3},  {obj::obj_movingVanish, 2, 1, false, 2},
        {obj::obj_movingBlock, 3, 7, false, 0},   {obj::obj_movingBlock, 3, 7, true, 2},
        {obj::obj_movingPlatform, 2, -3, false, 0},
    };
    for (const ArrowCase& c : cases) {
        const Moving m = PlaceMoving(c.object, c.points);
        const Value chain = Select(obj::obj_triggerChain);
        Set(chain, var::causeObject, m.block);
        Set(chain, var::causeType, c.from);
        PressArrow(c.left, 18);
        EXPECT_EQ(V(chain, var::causeType), Value(c.to)) << c.object << " " << c.from << " " << c.left;
    }

    // Deleting a chain's cause empties it and takes the back link away.
    const Value chain = Select(obj::obj_triggerChain);
    Set(chain, var::causeObject, button);
    Set(button, var::triggeredObjects, Table({{chain, 0}}));
    PressDelete(18);
    EXPECT_EQ(V(chain, var::causeObject), Value(kNoone));
    EXPECT_EQ(V(button, var::triggeredObjects), Value(0));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));
}

// Triggered rows: the delete box removes the row and the back link that
// names the trigger; the arrows step the action within the kind's range.
TEST_F(TriggerPanelInput, TriggeredRowsDeleteAndStepActions) {
    const ArrowCase cases[] = {
        {obj::obj_door, 0, 0, true, 1},          {obj::obj_door, 0, 1, false, 0},
        {obj::obj_blockVanish, 0, 0, false, 1},  {obj::obj_blockHide, 0, 1, true, 0},
        {obj::obj_movingBlock, 3, 5, false, 0},  {obj::obj_movingBlock, 3, 0, true, 5},
        {obj::obj_movingBlock, 3, 4, false, 5},  {obj::obj_movingVanish, 0, 4, false, 0},
        {obj::obj_movingVanish, 2, 0, true, 6},  {obj::obj_door, 0, 9, true, 1},
        {obj::obj_movingHit, 1, 8, true, 3},     {obj::obj_cpuSpawn, 0, 0, false, 0},
        {obj::obj_spawnItem, 0, 0, true, 0},     {obj::obj_triggerChain, 0, 0, true, 0},
    };
    for (const ArrowCase& c : cases) {
        const Value target =
            c.points > 0 || c.object == obj::obj_movingVanish ? PlaceMoving(c.object, c.points).block : Place(c.object, 50, 50);
        const Value t = Select(obj::obj_triggerZone);
        Set(t, var::triggeredObjects, Table({{target, c.from}}));
        PressArrow(c.left, 18);
        EXPECT_EQ(At(V(t, var::triggeredObjects), 0, 1), Value(c.to)) << c.object << " " << c.from << " " << c.left;
    }

    // Deleting: a chain caused by the trigger is freed, a hub loses only its
    // first row naming the trigger, a chain caused by another keeps it.
    const Value t = Select(obj::obj_triggerButton);
    const Value mine = Place(obj::obj_triggerChain, 10, 10);
    const Value theirs = Place(obj::obj_triggerChain, 20, 10);
    const Value hub = Place(obj::obj_triggerHub, 30, 10);
    const Value door = Place(obj::obj_door, 40, 10);
    Set(mine, var::causeObject, t);
    Set(mine, var::causeType, 1);
    Set(theirs, var::causeObject, door);
    Set(hub, var::causeObjects, Table({{door, 0, 0}, {t, 0, 0}, {t, 1, 0}}));
    Set(t, var::triggeredObjects, Table({{mine, 0}, {theirs, 0}, {hub, 0}, {door, 1}}));
    PressDelete(18);
    EXPECT_EQ(V(mine, var::causeObject), Value(kNoone));
    EXPECT_EQ(V(mine, var::causeType), Value(0));
    PressDelete(18);
    EXPECT_EQ(V(theirs, var::causeObject), door);
    PressDelete(18);
    const Value causes = V(hub, var::causeObjects);
    ASSERT_EQ(Height(causes), 2);
    EXPECT_EQ(At(causes, 1, 0), t);
    EXPECT_EQ(At(causes, 1, 1), Value(1));
    const Value left = V(t, var::triggeredObjects);
    ASSERT_EQ(Height(left), 1);
    EXPECT_EQ(At(left, 0, 0), door);
    PressDelete(18);
    EXPECT_EQ(V(t, var::triggeredObjects), Value(0));
    EXPECT_EQ(Ed(var::levelSaved), Value(1));
}

// Where the rows lie: a chain with a cause pushes the triggered list down
// by 47, an empty hub by 35 with its ADD box at 18; a scrolled list answers
// by its scrolled places, its ADD box too.
TEST_F(TriggerPanelInput, RowsLieWhereTheListPutsThem) {
    const Value door = Place(obj::obj_door, 10, 10);
    const Value spring = Place(obj::obj_spring, 20, 10);
    const Value chain = Select(obj::obj_triggerChain);
    Set(chain, var::causeObject, spring);
    Set(chain, var::triggeredObjects, Table({{door, 0}}));
    PressLeft(47 + 18);
    EXPECT_EQ(At(V(chain, var::triggeredObjects), 0, 1), Value(1));
    // Its cause gone, the chain shows the ADD row again and the list moves.
    Set(chain, var::causeObject, 123456);
    PressLeft(35 + 18);
    EXPECT_EQ(At(V(chain, var::triggeredObjects), 0, 1), Value(0));
    PressAt(PanelX() + 133, ListTop() + 18);
    EXPECT_EQ(Ed(var::inputLock), Value(3));
    SetEd(var::inputLock, 0);

    const Value hub = Select(obj::obj_triggerHub);
    Set(hub, var::triggeredObjects, Table({{door, 0}}));
    PressLeft(35 + 18);
    EXPECT_EQ(At(V(hub, var::triggeredObjects), 0, 1), Value(1));

    // 8 rows: content 18 + 24 * 8 - 5 + 12 = 217 px, 86 to scroll; at 50%
    // the list is 43 px up, and row 2 (at 66) shows at 23.
    const Value t = Select(obj::obj_triggerButton);
    std::vector<std::vector<Value>> rows;
    for (int j = 0; j < 8; ++j) rows.push_back({Place(obj::obj_door, 40 + j, 40), 0});
    Set(t, var::triggeredObjects, Table(rows));
    SetEd(var::scrollPos2, 50);
    PressLeft(66 - 43);
    EXPECT_EQ(At(V(t, var::triggeredObjects), 2, 1), Value(1));
    // Row 0 lies above the list box: its delete box does not answer.
    Mouse(PanelX() + 133, ListTop() - 25);
    Step(0);
    EXPECT_EQ(Height(V(t, var::triggeredObjects)), 8);

    // 98 rows scrolled to the bottom: content 18 + 24 * 98 + 7 = 2377 px,
    // 2246 up; the ADD box (at 2370) shows 7 px above the list's bottom.
    rows.clear();
    for (int j = 0; j < 98; ++j) rows.push_back({door, 0});
    const Value longList = Select(obj::obj_triggerButton);
    Set(longList, var::triggeredObjects, Table(rows));
    SetEd(var::scrollPos2, 100);
    PressAt(PanelX() + 133, ListTop() + 124);
    EXPECT_EQ(Ed(var::inputLock), Value(2));
}

// The ADD box of the triggered list dims what the trigger cannot act on;
// CANCEL ends the mode and restores every level object, whatever the
// object list did meanwhile.
TEST_F(TriggerPanelInput, PickingTriggeredObjectsAndCancel) {
    const Value t = Select(obj::obj_triggerButton);
    const Value listed = Place(obj::obj_door, 10, 10);
    const Value door = Place(obj::obj_door, 20, 10);
    const Value spring = Place(obj::obj_spring, 30, 10);
    const Value caused = Place(obj::obj_triggerChain, 40, 10);
    const Value freeChain = Place(obj::obj_triggerChain, 50, 10);
    const Value fullHub = Place(obj::obj_triggerHub, 60, 10);
    const Moving eligible = PlaceMoving(obj::obj_movingBlock, 2);
    const Moving inList = PlaceMoving(obj::obj_movingHit, 2);
    Set(caused, var::causeObject, spring);
    Set(freeChain, var::causeObject, kNoone);
    std::vector<std::vector<Value>> causes;
    for (int k = 0; k < 99; ++k) causes.push_back({spring, 0, 0});
    Set(fullHub, var::causeObjects, Table(causes));
    Set(t, var::triggeredObjects, Table({{listed, 0}, {inList.block, 0}}));
    Set(door, var::image_alpha, 0.7);

    PressAt(PanelX() + 133, ListTop() + 18 + 48);
    EXPECT_EQ(Ed(var::inputLock), Value(2));
    const std::vector<Alpha> cases = {
        {t, 1},          {listed, 0.4},        {door, 0.7},         {spring, 0.4},
        {caused, 0.4},   {freeChain, 1},       {fullHub, 0.4},      {eligible.block, 1},
        {eligible.points[1], 1}, {inList.block, 0.4}, {inList.points[0], 0.4}, {inList.points[1], 0.4},
    };
    ExpectAlphas(cases);

    // Outside CANCEL nothing happens; on it, with the object list having
    // taken the focus meanwhile, the mode ends.
    SetEd(var::clickedObjects, 1);
    Mouse(PanelX() + 150, ListTop() + 5);
    Step(4);
    EXPECT_EQ(Ed(var::inputLock), Value(2));
    Mouse(PanelX() + 149, ListTop() + 18);
    Step(4);
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    for (const Alpha& c : cases) EXPECT_EQ(V(c.inst, var::image_alpha), Value(1)) << c.inst.real();
}

// The ADD box of a hub's causes dims what cannot cause it: kinds that
// report nothing, causes it has, and triggers whose own list is full.
TEST_F(TriggerPanelInput, PickingCauseObjects) {
    const Value hub = Select(obj::obj_triggerHub);
    const Value cause = Place(obj::obj_spring, 10, 10);
    const Value spring = Place(obj::obj_spring, 20, 10);
    const Value door = Place(obj::obj_door, 30, 10);
    const Value button = Place(obj::obj_triggerButton, 40, 10);
    const Value busy = Place(obj::obj_triggerZone, 50, 10);
    const Value enemy = Place(obj::obj_cpuSpawn, 60, 10);
    std::vector<std::vector<Value>> rows;
    for (int k = 0; k < 99; ++k) rows.push_back({door, 0});
    Set(busy, var::triggeredObjects, Table(rows));
    Set(hub, var::causeObjects, Table({{cause, 0, 0}}));
    PressAt(PanelX() + 139, ListTop() + 18 + 24 + 6);
    EXPECT_EQ(Ed(var::inputLock), Value(3));
    ExpectAlphas({{hub, 1}, {cause, 0.4}, {spring, 1}, {door, 0.4}, {button, 1}, {busy, 0.4}, {enemy, 1}});
    Mouse(PanelX() + 10, ListTop());
    Step(5);
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    EXPECT_EQ(V(door, var::image_alpha), Value(1));
}

}  // namespace

}  // namespace test_editor_trigger
