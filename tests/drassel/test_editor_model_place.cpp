// The editor's object model at work in the world view: placing, picking,
// selecting, moving and stretching, and deleting placed objects.
#include <set>
#include <vector>

#include "editor_model_fixture.h"
#include "game/scripts/editor/model.h"

namespace test_editor_model_place {

namespace {

using namespace modeltest;

// The map is 704 x 448 with a 96-pixel border and a 4-pixel grid.
constexpr int kRight = 704 + 96, kBottom = 448 + 96;

// Snapping drops the fraction toward zero first and then goes down to a multiple of the cell. So
// -5.2 becomes -5 and then -8, while -0.5 becomes 0; rounding down in one step would put it at -4.
TEST_F(ModelTest, TheGridSnapsDownAwayFromZero) {
    struct Case {
        // The grid is a power of two, not a size in pixels: 0 means one pixel, 2 means 4 pixels
        // and 4 means 16. With 4, 100 goes to 96 and -1 to -16.
        double v, grid, snapped;
    };
    const Case cases[] = {{37.9, 2, 36}, {-5.2, 2, -8}, {-4, 2, -4}, {-0.5, 2, 0}, {5.9, 0, 5}, {-5.9, 0, -5},
                          {100, 4, 96},  {-1, 4, -16}};
    InGame g;
    for (const Case& c : cases)
        EXPECT_EQ(game::model::snap(c.v, c.grid), Value(c.snapped)) << c.v << " grid " << c.grid;
}

TEST_F(ModelTest, PlacingPutsEachKindAtItsOffsetInsideTheBorder) {
    // mx and my are the mouse; x and y are where the object's origin must land, after the kind's
    // offset, the snap and the border limit.
    struct Case {
        const char* name;
        int category, part, mx, my;
        double x, y;
    };
    // A 16 x 16 block is centred on the mouse: 37 - 8 = 29 snaps to 28, and -5 - 8 = -13 snaps to
    // -16. The limit comes last: 798 - 8 = 790 snaps to 788 and is pulled back to 784, the last x
    // where 16 pixels still fit before 800. At 792 the result is exactly 784 and needs no pulling.
    const Case cases[] = {
        {"block", 0, 0, 37, -5, 28, -16},
        {"past the right edge", 0, 0, 798, 100, kRight - 16, 92},
        {"last pixel on the right edge", 0, 0, 792, 100, 784, 92},
        {"past the left edge", 0, 0, -100, 100, -96, 92},
        {"past the bottom edge", 0, 0, 100, 542, 92, kBottom - 16},
        {"ledge R", 8, 1, 40, 40, 48, 32},
        {"ledge L", 8, 0, 40, 40, 32, 32},
        {"player spawn", 15, 0, 40, 40, 40, 56},
        {"door", 5, 0, 40, 40, 24, 16},
        {"trigger button", 11, 0, 40, 40, 36, 24},
        {"item", 12, 0, 40, 40, 40, 40},
        {"healing field", 13, 4, 40, 40, 32, 32},
        {"enemy", 14, 0, 40, 40, 40, 56},
        {"back door", 17, 4, 40, 40, 24, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value i = PlaceAt(c.category, c.part, c.mx, c.my);
        ASSERT_TRUE(Exists(i));
        EXPECT_EQ(V(i, var::x), Value(c.x));
        EXPECT_EQ(V(i, var::y), Value(c.y));
        InGame g;
        // Destroyed directly, not through the editor's Delete, so that the next case is placed
        // without this object in the room.
        bi::instance_destroy(i);
    }
}

TEST_F(ModelTest, APlacedBlockIsSelectedSizedNumberedAndInFront) {
    // These three start at values the placing must change, so that the checks for 0 below can fail
    // if a reset is lost.
    SetEd(var::levelSaved, 1);
    SetEd(var::tab, 2);
    SetEd(var::scrollPos2, 40);
    const Value b = PlaceAt(0, 0, 37, -5);
    EXPECT_EQ(Ed(var::current), b);
    EXPECT_EQ(V(b, var::object_index), Value(obj::obj_block));
    EXPECT_EQ(V(b, var::image_xscale), Value(16));
    EXPECT_EQ(V(b, var::image_yscale), Value(16));
    // A selected object is drawn in front at -85; the last check of this test finds it at -40 once
    // another object has been placed.
    EXPECT_EQ(V(b, var::depth), Value(-85));
    EXPECT_EQ(V(b, var::editorID), Value(0));
    EXPECT_EQ(Cell(var::objectInfo, 0, 0), b);
    EXPECT_EQ(Ed(var::levelSaved), Value(0));
    EXPECT_EQ(Ed(var::tab), Value(0));
    EXPECT_EQ(Ed(var::layer), Value(1));
    EXPECT_EQ(Ed(var::scrollPos2), Value(0));
    EXPECT_EQ(Ed(var::currentType), Value(0));
    // The click position is kept relative to the object's origin, 9 right and 11 down here.
    // Dragging subtracts it again, so an object does not jump to the mouse when it is grabbed.
    EXPECT_EQ(Ed(var::clickPosX), Value(37 - 28));
    EXPECT_EQ(Ed(var::clickPosY), Value(-5 + 16));
    // Rotation: rotatable kinds take placeAngle, enemies keep 0, waypoints
    // and doors are not turned.
    SetEd(var::placeAngle, 90);
    // Each of these placings also moves the selection on, which the depth check at the end relies
    // on.
    EXPECT_EQ(V(PlaceAt(0, 0, 200, 40), var::angle), Value(90));
    EXPECT_EQ(V(PlaceAt(14, 0, 240, 40), var::angle), Value(0));
    EXPECT_EQ(V(PlaceAt(5, 0, 280, 40), var::angle), Value(0));
    // The previous selection was deselected: back to its editor depth.
    EXPECT_EQ(V(b, var::depth), Value(-40));
}

TEST_F(ModelTest, AFifthPlayerSpawnIsRefused) {
    std::vector<Value> spawns;
    for (int i = 0; i < 4; ++i) spawns.push_back(PlaceAt(15, 0, 40 + 40 * i, 40));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(V(spawns[i], var::spawn), Value(i));
    // The block is placed after the four spawns so that it is the selected object when the fifth
    // is refused; the depth check below then shows that deselecting happens even when nothing gets
    // placed.
    const Value block = PlaceAt(0, 0, 40, 200);
    const Value fifth = PlaceAt(15, 0, 300, 40);
    // A refused placing gives -4, GameMaker's noone, instead of an instance.
    EXPECT_EQ(fifth, Value(-4));
    EXPECT_EQ(drassel::InstanceCount(obj::obj_spawn), 4);
    EXPECT_EQ(V(block, var::depth), Value(-40));  // deselected all the same
    // After one of them goes, the next new one is numbered by the count.
    Delete(spawns[1]);
    // Deleting number 1 closed the gap, turning 0, 2, 3 into 0, 1, 2. Numbering by the count, 3,
    // therefore gives a free number; without the closing up it would repeat the last spawn's 3.
    const Value again = PlaceAt(15, 0, 300, 40);
    EXPECT_EQ(V(again, var::spawn), Value(3));
    EXPECT_EQ(V(spawns[3], var::spawn), Value(2));
}

TEST_F(ModelTest, AMovingBlockTakesTwoClicks) {
    // The first click makes both the block and its first waypoint but returns the waypoint, so the
    // block has to be read from the table. A row of movingPoints holds the block in column 0, the
    // number of waypoints in column 1 and waypoint k in column k + 2.
    const Value point0 = PlaceAt(2, 1, 200, 200);
    const Value block = Cell(var::movingPoints, 0, 0);
    EXPECT_EQ(V(block, var::object_index), Value(obj::obj_movingBlock));
    EXPECT_EQ(V(point0, var::object_index), Value(obj::obj_movingPoint));
    EXPECT_EQ(V(block, var::x), Value(192));
    EXPECT_EQ(V(point0, var::x), Value(192));
    EXPECT_EQ(V(point0, var::y), Value(192));
    EXPECT_EQ(V(block, var::depth), Value(-85));
    EXPECT_EQ(V(point0, var::depth), Value(-85));
    EXPECT_EQ(V(block, var::active), Value(0));
    EXPECT_EQ(V(block, var::showPath), Value(1));
    EXPECT_EQ(Cell(var::movingPoints, 0, 1), Value(1));
    EXPECT_EQ(Cell(var::movingPoints, 0, 2), point0);
    // Lock 1 means the block still waits for its second waypoint. The part switches to 0, the
    // waypoint, so that the next click continues this block instead of starting another.
    EXPECT_EQ(Ed(var::inputLock), Value(1));
    EXPECT_EQ(Ed(var::blockPart), Value(0));
    EXPECT_EQ(Ed(var::currentPart), Value(0));
    // The block and the waypoint each take a row of objectInfo.
    EXPECT_EQ(Rows(var::objectInfo), Value(2));

    // The second waypoint ends the waiting: it is added to the same row, the lock opens and the
    // part returns to the 1 that the block was placed with, ready for another block of that kind.
    const Value point1 = PlaceAt(2, 0, 300, 200);
    EXPECT_EQ(V(point1, var::pos), Value(1));
    EXPECT_EQ(V(point1, var::num), Value(0));
    EXPECT_EQ(V(point1, var::x), Value(292));
    EXPECT_EQ(Cell(var::movingPoints, 0, 1), Value(2));
    EXPECT_EQ(Cell(var::movingPoints, 0, 3), point1);
    EXPECT_EQ(Ed(var::inputLock), Value(0));
    EXPECT_EQ(Ed(var::blockPart), Value(1));
    // A second block gets the next row.
    PlaceAt(2, 6, 200, 300);
    // currentMoving is the row of the block being built, and this is how a following waypoint
    // click finds its block.
    EXPECT_EQ(Ed(var::currentMoving), Value(1));
    EXPECT_EQ(V(Cell(var::movingPoints, 1, 0), var::object_index), Value(obj::obj_movingPlatform));
}

TEST_F(ModelTest, MovingVariantsBecomeTheirMovingKindOrAreRefused) {
    NewVariant(1, 0);                        // N1 = 1
    NewVariant(3, 0);                        // N3 = 1
    NewVariant(4, 0);                        // vanishing variant 0
    const Value vanish1 = NewVariant(4, 0);  // vanishing variant 1
    {
        InGame g;
        // Written before the placing, because the block must take its time from the variant's row
        // and not from the plain kind's default.
        kit::of(editor)[var::customObjects](vanish1, 4 + 2) = 99;  // its disappear time
    }
    // "Moving Blocks" lists 7 parts, then the variants of 1, 3 and 4.
    SetEd(var::currentCustom, vanish1);
    // The part is an index into one joined list: 7 plain parts, one variant of category 1, one of
    // category 3, then vanishing variant 1, which makes 10. A further variant of category 1 or 3
    // would shift this number.
    const Value point0 = PlaceAt(2, 7 + 1 + 1 + 1, 200, 200);
    const Value block = Cell(var::movingPoints, 0, 0);
    EXPECT_EQ(V(block, var::object_index), Value(obj::obj_movingVanish));
    // custom counts within the variants of one category, so it is 1 here, whereas currentCustom
    // holds the variant's row in customObjects.
    EXPECT_EQ(V(block, var::custom), Value(1));
    EXPECT_EQ(V(block, var::time), Value(99));
    // Block and waypoint both carry 0, so editorID is not a number unique to each object.
    EXPECT_EQ(V(block, var::editorID), Value(0));
    EXPECT_EQ(V(point0, var::editorID), Value(0));
    PlaceAt(2, 0, 300, 200);
    EXPECT_EQ(Ed(var::blockPart), Value(7 + 1 + 1 + 1));
    EXPECT_EQ(Ed(var::inputLock), Value(0));

    // As the second variant of category 1 it sits at index 7 + 1 of the joined list, which is the
    // part tried below.
    const Value spikes = NewVariant(1, 2);  // a variant of spikes: no moving kind
    SetEd(var::blockType, 2);
    // The count shows that a refusal leaves nothing half made, neither a block without a waypoint
    // nor a waypoint without a block.
    const int before = drassel::InstanceCount(obj::obj_parentGame);
    SetEd(var::currentCustom, spikes);
    EXPECT_EQ(PlaceAt(2, 7 + 1, 200, 300), Value(-4));
    EXPECT_EQ(drassel::InstanceCount(obj::obj_parentGame), before);
    // A waypoint with no block waiting for it is refused as well.
    SetEd(var::currentMoving, 5);
    EXPECT_EQ(PlaceAt(2, 0, 200, 300), Value(-4));
    EXPECT_EQ(drassel::InstanceCount(obj::obj_parentGame), before);
}

TEST_F(ModelTest, PickingPrefersWaypointsThenMovingBlocksAndFrontDecorations) {
    // Everything stands on (200, 200), 16 x 16 (a waypoint's own sprite is
    // that size); the mouse is on the waypoint's point.
    auto make = [&](int object, double layer) {
        // A negative layer leaves the object on the layer it was created with.
        const Value i = Place(object, 200, 200);
        InGame g;
        if (object != obj::obj_movingPoint) {
            kit::of(i)[var::image_xscale] = 16;
            kit::of(i)[var::image_yscale] = 16;
        }
        if (layer >= 0) kit::of(i)[var::layer] = layer;
        return i;
    };
    auto pick = [&] {
        MouseAt(207, 207);
        Value got;
        AsEditor([&] { got = game::get_click_priority(); });
        return got;
    };
    // Where kind does not decide, the result depends on the order in which instances are found.
    // The test asks for that order here instead of assuming that it follows creation.
    auto first_found = [&] {
        InGame g;
        return bi::instance_position(207, 207, obj::obj_parentGame);
    };
    auto clear = [] {
        InGame g;
        bi::instance_destroy(obj::obj_parentGame);
    };
    EXPECT_EQ(pick(), Value(-4));
    // Both orders of creation are tried, to show that the waypoint wins by its kind and not by
    // being found first. The plain block added next must not displace it, but a decoration on
    // layer 2 must.
    for (bool pointFirst : {true, false}) {
        clear();
        Value p, m;
        if (pointFirst) p = make(obj::obj_movingPoint, -1), m = make(obj::obj_movingBlock, -1);
        else m = make(obj::obj_movingBlock, -1), p = make(obj::obj_movingPoint, -1);
        EXPECT_EQ(pick(), p);
        make(obj::obj_block, -1);
        EXPECT_EQ(pick(), p);
        const Value front = make(obj::obj_decoBrick, 2);
        EXPECT_EQ(pick(), front);
        EXPECT_TRUE(Exists(p) && Exists(m) && Exists(front));  // all active again
    }
    // The hiding block beats the trigger zone in either order, so this too is settled by kind.
    for (bool zoneFirst : {true, false}) {
        clear();
        Value z, h;
        if (zoneFirst) z = make(obj::obj_triggerZone, -1), h = make(obj::obj_blockHide, -1);
        else h = make(obj::obj_blockHide, -1), z = make(obj::obj_triggerZone, -1);
        EXPECT_EQ(pick(), h);
    }
    // Two moving blocks: the one found last.
    clear();
    const Value m1 = make(obj::obj_movingBlock, -1), m2 = make(obj::obj_movingHit, -1);
    // A later moving block replaces an earlier one, so the expected object is whichever of the two
    // was not found first.
    EXPECT_EQ(pick(), first_found() == m1 ? m2 : m1);
    // A decoration and a block, a trigger zone and a block: the one found
    // first (a plain object never displaces a candidate).
    for (int object : {obj::obj_decoBrick, obj::obj_triggerZone}) {
        // The decoration is on layer 0 this time, so it has no precedence over the block as the
        // one on layer 2 had.
        clear();
        make(object, 0);
        make(obj::obj_block, -1);
        const Value first = first_found();
        EXPECT_EQ(pick(), first);
    }
}

TEST_F(ModelTest, SelectingShowsTheObjectsPartOrVariant) {
    NewVariant(1, 0);
    const Value second = NewVariant(1, 0);
    SetEd(var::currentCustom, second);
    // Category 1 has 3 plain parts before its variants, so 3 + 1 is the second variant.
    const Value hit = PlaceAt(1, 3 + 1, 40, 40);
    EXPECT_EQ(V(hit, var::custom), Value(1));
    const Value block = PlaceAt(0, 0, 100, 40);
    {
        InGame g;
        // Turned after placing, so the 180 checked below can only come from selecting the block,
        // which loads the object's angle into the angle for the next placing.
        kit::of(block)[var::angle] = 180;
    }
    SetEd(var::levelSaved, 1);
    SetEd(var::scrollPos, 30);
    Select(block, 101, 38);
    EXPECT_EQ(Ed(var::current), block);
    EXPECT_EQ(Ed(var::blockType), Value(0));
    EXPECT_EQ(Ed(var::blockPart), Value(0));
    EXPECT_EQ(Ed(var::currentCustom), Value(-1));
    EXPECT_EQ(Ed(var::placeAngle), Value(180));
    EXPECT_EQ(Ed(var::clickPosX), Value(101 - 92));
    EXPECT_EQ(Ed(var::clickPosY), Value(38 - 32));
    // Selecting alone marks the level as unsaved, even though nothing was moved.
    EXPECT_EQ(Ed(var::levelSaved), Value(0));
    EXPECT_EQ(Ed(var::scrollPos), Value(0));
    EXPECT_EQ(V(block, var::depth), Value(-85));
    EXPECT_EQ(V(hit, var::depth), Value(-40));
    Select(hit, 40, 40);
    EXPECT_EQ(Ed(var::blockType), Value(1));
    EXPECT_EQ(Ed(var::blockPart), Value(3 + 1));
    // Selecting works back from the object's custom index to the variant's row, the reverse of
    // what placing does; for the plain block above the result was -1.
    EXPECT_EQ(Ed(var::currentCustom), second);
    EXPECT_EQ(V(block, var::depth), Value(-40));
}

TEST_F(ModelTest, SelectingAWaypointPullsItsBlockOntoIt) {
    const Value block = MovingBlock(4, 200, 200, {{300, 200}});
    NewVariant(1, 0);
    NewVariant(4, 0);
    const Value vanish = NewVariant(4, 0);
    SetEd(var::currentCustom, vanish);
    // The index is built from the counts at this moment: 7 plain parts, one variant of category 1,
    // none of category 3, then the second vanishing variant, 9 in all.
    const Value custom = MovingBlock(7 + 1 + 0 + 1, 200, 300, {{300, 300}});
    Select(block, 200, 200);
    EXPECT_EQ(Ed(var::blockType), Value(2));
    EXPECT_EQ(Ed(var::blockPart), Value(4));
    EXPECT_EQ(V(block, var::x), Value(192));  // a block itself does not move
    Select(Point(block, 1), 300, 200);
    // For a waypoint the palette shows the part of the block it belongs to, not part 0.
    EXPECT_EQ(Ed(var::blockPart), Value(4));
    EXPECT_EQ(Ed(var::currentCustom), Value(-1));
    // The block is shown at the selected waypoint, 300 - 8 = 292. This is a preview: its start
    // stays at the first waypoint.
    EXPECT_EQ(V(block, var::x), Value(292));
    Select(Point(custom, 1), 300, 300);
    EXPECT_EQ(Ed(var::blockPart), Value(7 + 1 + 0 + 1));
    EXPECT_EQ(Ed(var::currentCustom), vanish);
    EXPECT_EQ(V(custom, var::x), Value(292));
    // The earlier block went back to its start when it was deselected.
    EXPECT_EQ(V(block, var::x), Value(192));
}

TEST_F(ModelTest, DraggingSnapsToTheGridAndStopsAtTheBorders) {
    const Value b = PlaceAt(0, 0, 100, 100);  // at (92, 92)
    Select(b, 95, 92);                        // grabbed 3 right of its origin
    struct Case {
        const char* name;
        int mx, my;
        bool control;
        double x, y;
    };
    // The grab offset comes off before the snap: 37 - 3 = 34 goes to 32. With Control, 40 - 3
    // stays 37. For the right edge, 788 - 3 = 785 is one past the last allowed 784.
    const Case cases[] = {
        {"on the grid", 37, 50, false, 32, 48},
        {"left past the border", -300, 50, false, -96, 48},
        {"right past the border", 900, 50, false, kRight - 16, 48},
        // With Control the grid is one pixel: a box whose last pixel is on
        // the right or the bottom edge is pushed in by one.
        {"one pixel", 40, 51, true, 37, 51},
        {"right edge", kRight - 16 + 3 + 1, 50, true, kRight - 16, 50},
        {"bottom edge", 50, kBottom - 16 + 1, true, 47, kBottom - 16},
        {"up past the border", 50, -200, false, 44, -96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseAt(c.mx, c.my);
        Hold(17, c.control);
        AsEditor([] { game::move_object(); });
        EXPECT_EQ(V(b, var::x), Value(c.x));
        EXPECT_EQ(V(b, var::y), Value(c.y));
        // Control changes the grid for the one move; the stored setting must be 2 again
        // afterwards, or later drags would stay on single pixels.
        EXPECT_EQ(Ed(var::gridSize), Value(2));
    }
}

TEST_F(ModelTest, DraggingAWaypointCarriesItsBlock) {
    const Value block = MovingBlock(1, 200, 200, {{300, 200}});
    const Value p0 = Point(block, 0), p1 = Point(block, 1);
    // Grabbed exactly at its origin, so the offset is 0 and the mouse positions below, multiples
    // of 4, are the expected places.
    Select(p0, 192, 192);
    MouseAt(100, 120);
    AsEditor([] { game::move_object(); });
    EXPECT_EQ(V(p0, var::x), Value(100));
    EXPECT_EQ(V(block, var::x), Value(100));
    EXPECT_EQ(V(block, var::y), Value(120));
    // Moving the first waypoint moves the block's start as well. Moving the second one below
    // changes where the block is shown but leaves the start at 100.
    EXPECT_EQ(V(block, var::initialX), Value(100));
    EXPECT_EQ(V(block, var::initialY), Value(120));
    Select(p1, 292, 192);
    MouseAt(400, 100);
    AsEditor([] { game::move_object(); });
    EXPECT_EQ(V(block, var::x), Value(400));
    EXPECT_EQ(V(block, var::initialX), Value(100));
    // A block wider than the waypoint stops at the right border, and the
    // waypoint takes its x.
    {
        InGame g;
        kit::of(block)[var::image_xscale] = 64;
    }
    MouseAt(790, 100);
    AsEditor([] { game::move_object(); });
    // The limit is that of the wider of the two: the 16-pixel waypoint alone could go to 784, but
    // the block has to stop at 800 - 64 = 736.
    EXPECT_EQ(V(block, var::x), Value(kRight - 64));
    EXPECT_EQ(V(p1, var::x), Value(kRight - 64));
}

TEST_F(ModelTest, StretchingFollowsTheEdgeOnTheGridWithinLimits) {
    struct Case {
        const char* name;
        int category, part, edge, mx, my;
        bool shift;
        double x, y, w, h;
    };
    // Each object starts at (100, 100), 16 x 16 (the block at x 760 for the
    // last case).
    const Case cases[] = {
        {"right, less than a cell", 0, 0, 0, 103, 0, false, 100, 100, 16, 16},
        {"right", 0, 0, 0, 150, 0, false, 100, 100, 48, 16},
        {"right, plain block past 512", 0, 0, 0, 700, 0, false, 100, 100, 600, 16},
        {"right, damaging block stops at 512", 1, 0, 0, 700, 0, false, 100, 100, 512, 16},
        {"right, to the room's edge", 0, 0, 0, 990, 0, false, 100, 100, kRight - 100, 16},
        {"top keeps the bottom edge", 0, 0, 1, 0, 50, false, 100, 52, 16, 64},
        {"top stops at the border", 0, 0, 1, 0, -300, false, 100, -96, 16, 212},
        {"left keeps the right edge", 0, 0, 2, 50, 0, false, 52, 100, 64, 16},
        {"bottom", 0, 0, 3, 0, 130, false, 100, 100, 16, 28},
        {"right with Shift squares it", 0, 0, 0, 164, 0, true, 100, 100, 64, 64},
        {"Shift on a platform does not", 6, 0, 0, 164, 0, true, 100, 100, 64, 1},
    };
    // Right and bottom measure from the fixed side: 150 - 100 = 50 snaps to 48, the new width. Top
    // and left add the snapped growth to the starting size: 100 - 50 = 50 snaps to 48, the height
    // becomes 16 + 48 = 64, and y = 116 - 64 = 52 keeps the bottom edge at 116.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value i = PlaceAt(c.category, c.part, 108, 108);
        {
            InGame g;
            // Set by hand so that every kind starts from the same place, whatever its placing
            // offset is.
            kit::of(i)[var::x] = 100;
            kit::of(i)[var::y] = 100;
        }
        // While stretching, the click position holds the object's place at the start, not the
        // mouse's offset inside it as after selecting. The starting scales go with it, since top
        // and left are worked out from them.
        SetEd(var::clickPosX, 100);
        SetEd(var::clickPosY, 100);
        SetEd(var::clickXScale, V(i, var::image_xscale));
        SetEd(var::clickYScale, V(i, var::image_yscale));
        SetEd(var::stretching, c.edge);
        MouseAt(c.mx, c.my);
        Hold(16, c.shift);
        AsEditor([] { game::stretch_object(); });
        EXPECT_EQ(V(i, var::x), Value(c.x));
        EXPECT_EQ(V(i, var::y), Value(c.y));
        EXPECT_EQ(V(i, var::image_xscale), Value(c.w));
        EXPECT_EQ(V(i, var::image_yscale), Value(c.h));
        InGame g;
        bi::instance_destroy(i);
    }
    // Shift on the top edge where the square would pass the room's right
    // side: both become the room-limited width; y stays.
    const Value b = PlaceAt(0, 0, 768, 108);
    SetEd(var::clickPosX, V(b, var::x));
    SetEd(var::clickPosY, V(b, var::y));
    SetEd(var::clickXScale, 16);
    SetEd(var::clickYScale, 16);
    SetEd(var::stretching, 1);
    MouseAt(0, -50);
    Hold(16, true);
    AsEditor([] { game::stretch_object(); });
    // The height alone would be 16 + 148 = 164, with y = 116 - 164 = -48. The width has room for
    // 800 - 760 = 40, so both sizes become 40, but y is not worked out again and the bottom edge
    // ends at -8 instead of 116.
    EXPECT_EQ(V(b, var::image_xscale), Value(kRight - 760));
    EXPECT_EQ(V(b, var::image_yscale), Value(kRight - 760));
    EXPECT_EQ(V(b, var::y), Value(-48));
}

}  // namespace

}  // namespace test_editor_model_place
