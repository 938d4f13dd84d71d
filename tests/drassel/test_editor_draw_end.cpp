// The editor's draw-end event: the entry test, the red cross over a
// misplaced selection, the waypoint path and the rubber bands, the ghosts of
// the placeable kinds at the snapped point, the enemy ghost's palette and
// the closing white.
#include "editor_draw_fixture.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/render/draw_state.h"

namespace test_editor_draw_end {

namespace {

using namespace editordraw;

// Colours are blue * 65536 + green * 256 + red. Yellow is 255 * 256 + 255, and 4235519 splits into
// blue 64, green 160 and red 255.
constexpr int64_t kRed = 255;
constexpr int64_t kYellow = 65535;
constexpr int64_t kOrange = 4235519;

TEST(EditorSnap, BringsACoordinateDownOntoTheGrid) {
    // Plain TEST without a fixture, so the game has to be started here before its functions are
    // called.
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // grid is an exponent: 2 means steps of 4, 3 steps of 8, 12 steps of 4096, and 0 leaves whole
    // numbers as they are. The fraction is cut off first, towards zero, and the rest goes down to
    // the step: 3.9 becomes 3 and then 0, -0.5 becomes 0 and stays there, but -3 goes down to -4.
    struct Case {
        double coordinate;
        int grid;
        int64_t snapped;
    } cases[] = {
        {-3, 2, -4}, {6, 2, 4}, {7, 2, 4},   {-4, 2, -4}, {-5, 2, -8}, {0, 2, 0},
        {3.9, 2, 0}, {-0.5, 2, 0}, {5, 0, 5}, {15, 3, 8},  {-1, 3, -8}, {4097, 12, 4096},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::editor_snap(c.coordinate, c.grid), c.snapped) << c.coordinate << " at grid " << c.grid;
}

class DrawEndTest : public EditorDraw {
protected:
    // Chooses a catalogue cell to place.
    void Choose(int type, int part) {
        // type and part are the two indexes of the editor's blockSprites table; parts past the
        // built-in ones lead to rows of customObjects.
        Set(var::blockType, type);
        Set(var::blockPart, part);
    }
    // Points at (x, y) and reports the snapped point.
    void Aim(int x, int y, int* sx, int* sy) {
        // The snapped point is worked out from the mouse position the game reports after the move,
        // with the grid of 4 that the ghosts use: a pointer at (203, 151) gives (200, 148).
        ASSERT_TRUE(PointAt(x, y));
        *sx = static_cast<int>(game::editor_snap(MouseX(), 2));
        *sy = static_cast<int>(game::editor_snap(MouseY(), 2));
    }
    // The pointer far from every drawing of a test (no ghost in the surface).
    void AimAway() { ASSERT_TRUE(PointAt(620, 340)); }
    // What the sprite draws at (x, y) on the test background, through the
    // terrain palette or not.
    Pixels Expected(int sprite, int x, int y, bool terrain, int scale = 1, int angle = 0) {
        // Draws on the same background and in the same size as DrawEnd's default picture, so the
        // two can be compared pixel by pixel. The palette must be reset inside the callback, or it
        // would colour what is drawn next.
        return DrawnAs(editor, 400, 300, [&] {
            if (terrain) game::pal_swap_set(kit::global[var::terrainPal], 1, true);
            bi::draw_sprite_ext(sprite, 0, x, y, scale, scale, angle, 0xFFFFFF, 1);
            game::pal_swap_reset();
        });
    }
};

TEST_F(DrawEndTest, DrawsNothingUnlessReadyAndInTheEditorAndEndsWhite) {
    // A ghost is chosen and the pointer is inside the picture, so an empty picture below can only
    // come from the two flags.
    Choose(8, 0);
    int sx, sy;
    Aim(200, 150, &sx, &sy);
    // The three pairs in which at least one flag is off; the pair with both on follows after the
    // loop.
    for (auto [ready, inEditor] : {std::pair{0, 1}, {1, 0}, {0, 0}}) {
        Set(var::editorReady, ready);
        SetGlobal(var::inEditor, inEditor);
        uint32_t after = 0;
        const Pixels p = DrawnAs(editor, 400, 300, [&] {
            // An unusual colour, neither white nor one the event draws with, so both a change and
            // the lack of one can be told.
            bi::draw_set_colour(0x123456);
            game::editor_draw_end();
            // Read inside the callback, right after the event, before anything else can set the
            // colour. The mask removes the bits above the 24 of the colour.
            after = GR_Draw_GetColour() & 0xFFFFFF;
        });
        EXPECT_EQ(p.CountColour(0, 0, 400, 300, kBack), 400 * 300) << ready << inEditor;
        EXPECT_EQ(after, 0x123456u) << "the colour is left alone";
    }
    // Both flags were left at 0 by the last pair of the loop.
    Set(var::editorReady, 1);
    SetGlobal(var::inEditor, 1);
    uint32_t after = 0;
    const Pixels p = DrawnAs(editor, 400, 300, [&] {
        bi::draw_set_colour(0x123456);
        game::editor_draw_end();
        after = GR_Draw_GetColour() & 0xFFFFFF;
    });
    // At least one pixel differs from the background; which sprite it is gets checked in the tests
    // of the ghosts.
    EXPECT_LT(p.CountColour(0, 0, 400, 300, kBack), 400 * 300) << "the ledge's ghost";
    EXPECT_EQ(after, 0xFFFFFFu);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(DrawEndTest, CrossesAMisplacedSelectionOverItsBoxOrTheGoalsFixedSquare) {
    AimAway();
    // A 40 x 20 block at (100, 60): the cross runs from one pixel above and
    // left of it over its scaled size.
    const Value block = Place(obj::obj_block, 100, 60);
    {
        InGame g;
        // The sprite of this block is one pixel in size, so its scale is its size in pixels.
        kit::of(block)[var::image_xscale] = 40;
        kit::of(block)[var::image_yscale] = 20;
    }
    Set(var::current, block);
    Set(var::place, 1);
    Pixels p = DrawEnd();
    // The same selection as in the next picture, so the cross depends on place alone.
    EXPECT_EQ(p.CountColour(0, 0, 400, 300, kRed), 0) << "a placeable selection has no cross";
    Set(var::place, 0);
    p = DrawEnd();
    // The cross starts at (99, 59). Its centre is (119, 69), and (103, 61) lies on the falling
    // diagonal, since 4 of 40 across equals 2 of 20 down; (135, 61) mirrors it on the rising one.
    // At (119, 61), between the upper arms, there must be nothing.
    EXPECT_TRUE(p.Near(99 + 20, 59 + 10, kRed));
    EXPECT_TRUE(p.Near(99 + 4, 59 + 2, kRed));
    EXPECT_TRUE(p.Near(99 + 36, 59 + 2, kRed)) << "the other diagonal";
    EXPECT_FALSE(p.Near(99 + 20, 59 + 2, kRed));
    // Bounds the cross on both sides with a margin of about two pixels: no red left of column 97
    // and none from column 142 on.
    EXPECT_EQ(p.CountColour(0, 0, 97, 300, kRed), 0);
    EXPECT_EQ(p.CountColour(142, 0, 258, 300, kRed), 0);

    // The goal: the same 32 x 32 cross at 16 .. 48 whatever its scale.
    const Value goal = Place(obj::obj_goal, 300, 200);
    {
        InGame g;
        // Triples the width, so a cross that followed the scale would reach far beyond the square
        // checked below.
        kit::of(goal)[var::image_xscale] = 3;
    }
    Set(var::current, goal);
    p = DrawEnd();
    int gx = 0, gy = 0;
    {
        InGame g;
        // The upper left corner of the drawn sprite, less one pixel. The sprite's offset has to be
        // taken off because x and y name its origin, not its corner.
        gx = static_cast<int>((kit::of(goal)[var::x] - kit::of(goal)[var::sprite_xoffset] - 1).real());
        gy = static_cast<int>((kit::of(goal)[var::y] - kit::of(goal)[var::sprite_yoffset] - 1).real());
    }
    // The centre of the span from 16 to 48 is 32; (20, 44) is four pixels in from the left and
    // four up from the bottom, so it lies on the rising diagonal. The two counts after it rule out
    // red outside that span.
    EXPECT_TRUE(p.Near(gx + 32, gy + 32, kRed));
    EXPECT_TRUE(p.Near(gx + 20, gy + 44, kRed));
    EXPECT_EQ(p.CountColour(0, 0, gx + 14, 300, kRed), 0);
    EXPECT_EQ(p.CountColour(gx + 51, 0, 400 - gx - 51, 300, kRed), 0);

    // A selection that is gone draws no overlay, but the ghost still shows.
    {
        InGame g;
        // current still holds the id of the destroyed goal and place is still 0, so only the
        // missing instance keeps the cross away.
        bi::instance_destroy(goal);
    }
    Choose(8, 0);
    int sx, sy;
    Aim(40, 200, &sx, &sy);
    p = DrawEnd();
    EXPECT_EQ(p.CountColour(0, 0, 400, 300, kRed), 0);
    // Looks at a box around the snapped point, where the ledge's ghost is expected, and asks only
    // that something is drawn in it.
    EXPECT_LT(p.CountColour(sx - 8, sy - 8, 16, 32, kBack), 16 * 32);
    EXPECT_EQ(drassel::LastError(), "");
}

class WaypointPath : public DrawEndTest {
protected:
    // A moving block at (20, 20) with waypoints at `points`, row 0.
    void Build(std::initializer_list<std::pair<int, int>> points) {
        // Sets up by hand what the path drawing reads: the block's num, showPath and mode, and one
        // table row made of the block, the count and the waypoints.
        block = Place(obj::obj_movingBlock, 20, 20);
        InGame g;
        kit::of(block)[var::num] = 0;
        kit::of(block)[var::showPath] = 1;
        kit::of(block)[var::mode] = 0;
        // Starts the table afresh, so the row holds nothing but what is written below.
        Set(var::movingPoints, 0);
        kit::of(editor)[var::movingPoints](0, 0) = block;
        kit::of(editor)[var::movingPoints](0, 1) = static_cast<int>(points.size());
        int i = 2;
        for (auto [px, py] : points) {
            const Value w = Place(obj::obj_movingPoint, px, py);
            kit::of(w)[var::num] = 0;
            // Waypoints fill the row from column 2 on, in the order given, which is the order in
            // which the path joins them.
            kit::of(editor)[var::movingPoints](0, i++) = w;
            waypoints.push_back(w);
        }
    }
    Value block;
    std::vector<Value> waypoints;
};

TEST_F(WaypointPath, JoinsTheWaypointsAndClosesTheLoopOnlyInMode0) {
    AimAway();
    // With the offset of 7 the path runs through (107, 107), (207, 107) and (207, 207). The points
    // tested are the middles of its sides: (157, 107), (207, 157) and, for the closing line, (157,
    // 157).
    Build({{100, 100}, {200, 100}, {200, 200}});
    Set(var::current, waypoints[1]);
    Pixels p = DrawEnd();
    // Points are the waypoints' (x + 7, y + 7).
    EXPECT_TRUE(p.Near(157, 107, kYellow));
    EXPECT_TRUE(p.Near(207, 157, kYellow));
    EXPECT_TRUE(p.Near(157, 157, kYellow)) << "closing line, last to first";
    // The selected waypoint shows subimage 1 of its sprite.
    {
        const Pixels one = DrawnAs(editor, 400, 300, [] { bi::draw_sprite(spr::spr_movingPoint, 1, 200, 100); });
        int same = 0;
        // Background pixels are left out, since they would match without any sprite being drawn.
        // Lines may cover part of the mark, so some equal pixels are enough.
        for (int j = 100; j < 116; ++j)
            for (int i = 200; i < 216; ++i)
                if (one.at(i, j) != kBack && one.at(i, j) == p.at(i, j)) ++same;
        EXPECT_GT(same, 0);
    }

    {
        InGame g;
        // Any lines left in the picture now belong to the open route from first to last waypoint.
        kit::of(block)[var::mode] = 1;
    }
    p = DrawEnd();
    EXPECT_TRUE(p.Near(157, 107, kYellow));
    EXPECT_FALSE(p.Near(157, 157, kYellow)) << "no closing line outside mode 0";

    // Placing waypoints: a band from the last waypoint to the snapped point
    // and, in mode 0, one from the first.
    {
        InGame g;
        kit::of(block)[var::mode] = 0;
    }
    Set(var::inputLock, 1);
    int sx, sy;
    // (301, 250) snaps to (300, 248). The bands from (207, 207) and (107, 107) to that point have
    // their middles at (253, 227) and (203, 177), both well away from the middle of the closing
    // line.
    Aim(301, 250, &sx, &sy);
    EXPECT_EQ(sx, 300);
    EXPECT_EQ(sy, 248);
    p = DrawEnd(400, 300);
    EXPECT_TRUE(p.Near((207 + 300) / 2, (207 + 248) / 2, kYellow));
    EXPECT_TRUE(p.Near((107 + 300) / 2, (107 + 248) / 2, kYellow));
    EXPECT_FALSE(p.Near(157, 157, kYellow)) << "no closing line while placing";

    // Hidden path: only the selected waypoint's mark.
    {
        InGame g;
        // inputLock is still 1, so this also shows that the two bands vanish together with the
        // path.
        kit::of(block)[var::showPath] = 0;
    }
    p = DrawEnd();
    EXPECT_EQ(p.CountColour(0, 0, 400, 300, kYellow), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(WaypointPath, ADamagedRowDrawsWhatItHoldsAndNeverReadsPastIt) {
    AimAway();
    Build({{100, 100}, {200, 100}});
    Set(var::current, waypoints[0]);
    // A count past the row's end, then a row number past the table.
    {
        InGame g;
        // The row has waypoints in columns 2 and 3 only, while the count now claims nine. The
        // segment between the two that exist must still be drawn, and the seven that do not must
        // cause no error.
        kit::of(editor)[var::movingPoints](0, 1) = 9;
    }
    Pixels p = DrawEnd();
    EXPECT_TRUE(p.Near(157, 107, kYellow));
    EXPECT_EQ(drassel::LastError(), "");
    // Past the table, negative, between two rows and not a number. None may be bent to the nearest
    // row: 0.5 taken as 0 would draw the path of row 0 and show up as yellow.
    for (const Value& stale : {Value(5), Value(-1), Value(0.5), Value("x")}) {
        InGame g;
        kit::of(waypoints[0])[var::num] = stale;
        p = DrawEnd();
        EXPECT_EQ(p.CountColour(0, 0, 400, 300, kYellow), 0);
        EXPECT_EQ(drassel::LastError(), "") << stale.text();
    }
    // A waypoint that is gone leaves out its segments only.
    {
        InGame g;
        // Puts a sound row number and count back, so the missing waypoint is the only damage left.
        kit::of(waypoints[0])[var::num] = 0;
        kit::of(editor)[var::movingPoints](0, 1) = 2;
        bi::instance_destroy(waypoints[1]);
    }
    p = DrawEnd();
    // With two waypoints, each segment has the destroyed one at one end, so nothing yellow
    // remains.
    EXPECT_EQ(p.CountColour(0, 0, 400, 300, kYellow), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(DrawEndTest, ATriggerBeingLinkedShowsARubberBandInItsLinksColour) {
    const Value button = Place(obj::obj_triggerButton, 50, 50);
    Set(var::current, button);
    int sx, sy;
    Aim(250, 201, &sx, &sy);
    EXPECT_EQ(sy, 200);
    Value cx, cy;
    {
        InGame g;
        // The band starts in the middle of the trigger's sprite and ends at the snapped point, so
        // its own middle is the average of the two.
        cx = kit::of(button)[var::x] + kit::of(button)[var::sprite_width] / 2;
        cy = kit::of(button)[var::y] + kit::of(button)[var::sprite_height] / 2;
    }
    const int mx = static_cast<int>((cx.real() + sx) / 2), my = static_cast<int>((cy.real() + sy) / 2);
    // The two link modes differ in inputLock and in the colour of the band. Each picture must show
    // its own colour and none of the other, so a swap of the two fails.
    for (auto [lock, colour] : {std::pair{2, kYellow}, {3, kOrange}}) {
        Set(var::inputLock, lock);
        // The last check on this picture counts a box that starts two rows below the snapped
        // point. The band comes from the upper left and ends at that point, so it stays out of the
        // box and only a ghost could fill it.
        const Pixels p = DrawEnd();
        EXPECT_TRUE(p.Near(mx, my, colour)) << lock;
        EXPECT_EQ(p.CountColour(0, 0, 400, 300, lock == 2 ? kOrange : kYellow), 0);
        // No ghost while a link target is chosen.
        EXPECT_EQ(p.Count(sx - 9, sy + 2, 18, 16, [](int64_t c) { return c != kBack; }), 0);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// ---- ghosts ----

struct GhostCase {
    // dx and dy lead from the snapped point to where the sprite is drawn. terrain says whether it
    // goes through the terrain palette, and scale applies to both directions.
    int type, part;
    int sprite;
    int dx, dy;
    bool terrain;
    int scale;
};

TEST_F(DrawEndTest, EachKindsGhostIsItsSpriteAtItsOffsetFromTheSnappedPoint) {
    const GhostCase cases[] = {
        {8, 0, spr::spr_ledgeLe, -8, -8, true, 1},           {8, 1, spr::spr_ledgeRe, 8, -8, true, 1},
        {9, 0, spr::spr_pushBlock, -16, -16, true, 1},       {5, 0, spr::spr_doorBoth, -16, -24, true, 1},
        {6, 0, spr::spr_platform, -8, -6, true, 1},          {2, 6, spr::spr_platform, -8, -6, true, 1},
        {11, 0, spr::spr_triggerButton, -4, -16, true, 1},   {16, 0, spr::spr_goal, 0, 0, true, 1},
        {17, 4, spr::spr_decoDoor, -16, -16, true, 1},       {12, 0, spr::spr_itemPistol, 0, 0, false, 1},
        {12, 1, spr::spr_shuriken, 0, 0, false, 1},          {13, 3, spr::spr_ppUp0, 0, 0, false, 1},
        {13, 7, spr::spr_turbo, 0, 0, false, 1},             {13, 4, spr::spr_healingField, -8, -8, false, 16},
        {10, 0, spr::spr_spring, -8, -8, true, 1},           {2, 0, spr::spr_movingPoint, -8, -8, true, 1},
    };
    int sx, sy;
    Aim(203, 151, &sx, &sy);
    // The pointer is put off the grid on purpose in both directions: a ghost drawn at the pointer
    // itself would be 3 pixels off and fail each comparison.
    ASSERT_EQ(sx, 200);
    ASSERT_EQ(sy, 148);
    for (const GhostCase& c : cases) {
        Choose(c.type, c.part);
        const Pixels got = DrawEnd();
        const Pixels want = Expected(c.sprite, sx + c.dx, sy + c.dy, c.terrain, c.scale);
        // Whole pictures are compared, so a sprite in the wrong place, a wrong palette and
        // anything drawn besides the ghost all count as differences.
        EXPECT_EQ(got.px, want.px) << "category " << c.type << " part " << c.part;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(DrawEndTest, AGhostDisappearsWhenItsTestRectangleTouchesAPlacedObject) {
    int sx, sy;
    Aim(203, 151, &sx, &sy);
    // A 1 x 1 block at a pixel of the test rectangle hides it; one pixel
    // outside does not.
    struct Case {
        int type, part;
        int bx, by;
        bool hidden;
    } cases[] = {
        {8, 0, 7, 23, true},     {8, 0, 8, 23, false},    {8, 0, -8, -9, false},
        {12, 1, 7, 7, true},     {12, 1, 8, 0, false},    {6, 0, 0, 3, true},
        {6, 0, 0, -1, false},    {16, 0, 15, 15, true},   {16, 0, 16, 0, false},
        {13, 8, -7, -10, true},  {13, 8, -8, 0, false},   {10, 0, -8, -8, true},
    };
    for (const Case& c : cases) {
        Choose(c.type, c.part);
        const Value b = Place(obj::obj_block, sx + c.bx, sy + c.by);
        const Pixels p = DrawEnd();
        {
            InGame g;
            // Removed before the next case, or it could hide that one's ghost as well.
            bi::instance_destroy(b);
        }
        // Only the draw-end event paints into the picture, not the placed block itself, so any
        // pixel that differs from the background belongs to the ghost.
        const bool drawn = p.CountColour(0, 0, 400, 300, kBack) < 400 * 300;
        EXPECT_EQ(drawn, !c.hidden) << "category " << c.type << " part " << c.part << " at " << c.bx << "," << c.by;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(DrawEndTest, TheGateHidesTheGhostWhileALinkOrADialogIsOpen) {
    Choose(10, 0);
    int sx, sy;
    Aim(203, 151, &sx, &sy);
    // Runs one step past both ends of the range that hides the ghost: 2 to 5 must hide it, while
    // 0, 1 and 6 must leave it.
    for (int lock : {0, 1, 2, 3, 4, 5, 6}) {
        Set(var::inputLock, lock);
        const Pixels p = DrawEnd();
        const bool drawn = p.CountColour(0, 0, 400, 300, kBack) < 400 * 300;
        EXPECT_EQ(drawn, lock < 2 || lock > 5) << lock;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(DrawEndTest, SpawnerGhostsNeedFewerThanFourPlayerSpawnersAndShowTheirGlow) {
    int sx, sy;
    Aim(203, 151, &sx, &sy);
    // The base sprite goes first and the glow over it, both 16 pixels below the snapped point and
    // both through the terrain palette. The other order would change the pixels where they
    // overlap.
    auto expected = [&](int glow) {
        return DrawnAs(editor, 400, 300, [&] {
            game::pal_swap_set(kit::global[var::terrainPal], 1, true);
            bi::draw_sprite_ext(spr::spr_spawn, 0, sx, sy + 16, 1, 1, 0, 0xFFFFFF, 1);
            bi::draw_sprite_ext(glow, 0, sx, sy + 16, 1, 1, 0, 0xFFFFFF, 1);
            game::pal_swap_reset();
        });
    };
    // Three spawners along the bottom, at x 20, 60 and 100, away from the ghost: the limit is not
    // reached yet and none of them blocks the spot.
    for (int k = 0; k < 3; ++k) Place(obj::obj_spawn, 20 + 40 * k, 260);
    Choose(15, 0);
    EXPECT_EQ(DrawEnd().px, expected(spr::spr_spawnGlow).px);
    Choose(15, 1);
    EXPECT_EQ(DrawEnd().px, expected(spr::spr_spawnGlowEnemy).px);
    // The fourth one reaches the limit. It hides the ghost of each spawner part, those of the
    // enemy kind included, although only player spawners are counted.
    Place(obj::obj_spawn, 140, 260);
    for (int part : {0, 1, 2}) {
        Choose(15, part);
        EXPECT_EQ(DrawEnd().CountColour(0, 0, 400, 300, kBack), 400 * 300) << part;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(DrawEndTest, RotatableKindsThatDoNotStretchDownShowTheirGhostTurned) {
    int sx, sy;
    Aim(203, 151, &sx, &sy);
    // dx and dy are the offset at which the sprite must appear, drawnAngle the rotation it must
    // have, which is 0 for kinds that ignore placeAngle.
    struct Case {
        int type, part, angle;
        int dx, dy, drawnAngle;
    } cases[] = {
        {0, 1, 0, -8, -8, 0},   {0, 1, 90, -8, 8, 90},  {0, 1, 180, 8, 8, 180}, {0, 1, 270, 8, -8, 270},
        {1, 2, 90, -8, 8, 90},  {0, 0, 90, -8, -8, 0},  {10, 0, 180, -8, -8, 0},
    };
    for (const Case& c : cases) {
        Choose(c.type, c.part);
        Set(var::placeAngle, c.angle);
        Value sprite;
        {
            InGame g;
            // Taken from the editor's own table, so the test checks position and rotation and does
            // not depend on which sprite the cell names.
            sprite = kit::of(editor)[var::blockSprites](c.type, c.part);
        }
        const Pixels want = Expected(sprite.int32(), sx + c.dx, sy + c.dy, true, 1, c.drawnAngle);
        EXPECT_EQ(DrawEnd().px, want.px) << c.type << "/" << c.part << " at " << c.angle;
    }
    Choose(0, 1);
    // The same cell that shows a ghost at all four right angles, so the empty picture is due to
    // the 45 alone.
    Set(var::placeAngle, 45);
    EXPECT_EQ(DrawEnd().CountColour(0, 0, 400, 300, kBack), 400 * 300) << "no other angle";
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(DrawEndTest, ACustomVariantShowsItsBasePartsGhost) {
    int sx, sy;
    Aim(203, 151, &sx, &sy);
    {
        InGame g;
        // A spikes variant: category 1, base part 2.
        kit::of(editor)[var::customObjects](0, 0) = 1;
        // The row is written cell by cell: category, base part, a value and the name. The ghost is
        // found through the first two.
        kit::of(editor)[var::customObjects](0, 1) = 2;
        kit::of(editor)[var::customObjects](0, 2) = 0;
        kit::of(editor)[var::customObjects](0, 3) = "Custom Spikes 1";
    }
    // Category 1, part 3 leads to row 0 of the table, and the ghost must equal that of base part 2
    // at the same point.
    Choose(1, 3);
    EXPECT_EQ(DrawEnd().px, Expected(spr::spr_spikes, sx - 8, sy - 8, true).px);
    // A variant that the table does not hold shows nothing.
    Choose(1, 4);
    EXPECT_EQ(DrawEnd().CountColour(0, 0, 400, 300, kBack), 400 * 300);
    EXPECT_EQ(drassel::LastError(), "");
}

class EnemyGhost : public DrawEndTest {
protected:
    // Reads one texel of the palette surface, cut down to its colour. Column 0 holds the colours
    // to be replaced and column 1 their replacements, one pair in each row.
    int64_t Pal(int x, int y) {
        InGame g;
        return bi::surface_getpixel(kit::of(editor)[var::enemyPalSurf].get(), x, y).int64() & 0xFFFFFF;
    }
};

TEST_F(EnemyGhost, PaintsThePaletteFromTheKindOrTheVariantAndEndsWhite) {
    int sx, sy;
    Aim(203, 151, &sx, &sy);
    // A terrain palette that turns white texels green: points painted
    // through it would not keep their colours.
    {
        InGame g;
        // Column 0 gets white and column 1 green, so this palette replaces white by green. White
        // is the colour to catch, because painting through an active palette would alter it and
        // leave wrong texels in the enemy palette.
        bi::surface_set_target(kit::global[var::terrainPal]);
        bi::draw_set_colour(0xFFFFFF);
        bi::draw_point(0, 0);
        bi::draw_set_colour(Rgb(0, 255, 0));
        bi::draw_point(1, 0);
        bi::surface_reset_target();
    }
    Choose(14, 0);
    uint32_t after = 0;
    const Pixels p = DrawnAs(editor, 400, 300, [&] {
        game::editor_draw_end();
        after = GR_Draw_GetColour() & 0xFFFFFF;
    });
    // Both rows of column 0 and column 1 for the first enemy kind; the checks further down change
    // only column 1.
    EXPECT_EQ(Pal(0, 0), Rgb(20, 0, 48));
    EXPECT_EQ(Pal(0, 1), Rgb(64, 0, 64));
    EXPECT_EQ(Pal(1, 0), Rgb(0, 94, 0));
    EXPECT_EQ(Pal(1, 1), Rgb(56, 139, 56));
    EXPECT_EQ(after, 0xFFFFFFu);
    // The idle figure stands on the snapped point: inside columns sx - 10 ..
    // sx + 10 and rows sy - 11 .. sy + 15.
    const int all = p.Count(0, 0, 400, 300, [](int64_t c) { return c != kBack; });
    EXPECT_GT(all, 20);
    // The box is 21 columns by 27 rows. As many drawn pixels inside it as in the whole picture
    // means that none lie outside.
    EXPECT_EQ(p.Count(sx - 10, sy - 11, 21, 27, [](int64_t c) { return c != kBack; }), all);

    // A custom enemy shows its own colours (columns 32 to 37).
    {
        InGame g;
        // Fills all 38 columns first, so the row is complete before its category and colours are
        // set.
        for (int c = 0; c < 38; ++c) kit::of(editor)[var::customObjects](0, c) = 0;
        kit::of(editor)[var::customObjects](0, 0) = 14;
        // Two colours of red, green and blue: the first three go to row 0 of column 1, the last
        // three to row 1.
        const int colours[] = {200, 10, 30, 250, 60, 90};
        for (int c = 0; c < 6; ++c) kit::of(editor)[var::customObjects](0, 32 + c) = colours[c];
    }
    Choose(14, 5);
    DrawEnd();
    EXPECT_EQ(Pal(1, 0), Rgb(200, 10, 30));
    EXPECT_EQ(Pal(1, 1), Rgb(250, 60, 90));

    // A lost surface comes back, painted, in the same frame.
    {
        InGame g;
        // Surfaces can be lost at any time while a game runs, so the drawing has to cope with one
        // that is gone.
        bi::surface_free(kit::of(editor)[var::enemyPalSurf].get());
    }
    // Another kind than before, whose colours appear nowhere above, so the texels read below must
    // have been painted after the loss.
    Choose(14, 1);
    DrawEnd();
    {
        InGame g;
        EXPECT_TRUE(kit::truthy(bi::surface_exists(kit::of(editor)[var::enemyPalSurf].get())));
    }
    EXPECT_EQ(Pal(1, 0), Rgb(207, 174, 0));
    EXPECT_EQ(Pal(1, 1), Rgb(240, 210, 56));
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(EnemyGhost, ABlockedSpotLeavesThePaletteAlone) {
    int sx, sy;
    Aim(203, 151, &sx, &sy);
    {
        InGame g;
        bi::surface_set_target(kit::of(editor)[var::enemyPalSurf].get());
        // Marks the whole surface with a colour that no enemy uses, so any texel painted
        // afterwards stands out.
        bi::draw_clear_alpha(Rgb(1, 2, 3), 1);
        bi::surface_reset_target();
    }
    Choose(14, 0);
    // (7, 15) is the last column and the last row of the tested box, so a single pixel of overlap
    // at its corner is enough to block the spot.
    const Value b = Place(obj::obj_block, sx + 7, sy + 15);
    const Pixels p = DrawEnd();
    EXPECT_EQ(p.CountColour(0, 0, 400, 300, kBack), 400 * 300);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(Pal(x, y), Rgb(1, 2, 3));
    {
        InGame g;
        bi::instance_destroy(b);
    }
    // One column further right the ghost appears again and the palette is painted, which also
    // shows that the marked surface was still in use.
    Place(obj::obj_block, sx + 8, sy + 15);
    DrawEnd();
    EXPECT_EQ(Pal(1, 0), Rgb(0, 94, 0)) << "one pixel outside the box";
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

namespace {

using namespace editordraw;

// The gate compares the pointer's GUI x with the window's width less the
// panel's: at or right of it no ghost is drawn.
TEST_F(DrawEndTest, NoGhostOverTheSidePanel) {
    Choose(10, 0);
    int width = 0, height = 0;
    drassel::WindowSize(&width, &height);
    int edge = -1;
    {
        // The GUI layer may be scaled against the window, so the first window column at or past
        // the limit is found by trying each one. The scope ends before DrawEnd is called.
        InGame g;
        IODeviceMouseY[0] = height / 2;
        const double limit = (bi::window_get_width() - 160).real();
        for (int wx = 0; wx < width && edge < 0; ++wx) {
            IODeviceMouseX[0] = wx;
            if (bi::device_mouse_x_to_gui(0).real() >= limit) edge = wx;
        }
    }
    // Fails when the search found nothing, where edge is still -1, and when it is 0, since the
    // test needs a column to the left of the edge.
    ASSERT_GE(edge, 1) << "the GUI layer does not reach the panel's edge in this window";
    // The picture is larger than in the other tests because the pointer, and with it the ghost, is
    // near the right side of the window. The vertical position stays at the middle set above.
    auto ghost = [&](int wx) {
        IODeviceMouseX[0] = wx;
        const Pixels p = DrawEnd(1000, 600);
        return p.CountColour(0, 0, 1000, 600, kBack) < 1000 * 600;
    };
    // The two pointer positions are one window column apart, so the ghost must vanish exactly at
    // the edge and not somewhere near it.
    EXPECT_TRUE(ghost(edge - 1));
    EXPECT_FALSE(ghost(edge));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_editor_draw_end
