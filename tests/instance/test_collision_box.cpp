// Bounding boxes in both rounding modes, and the instance-level point,
// rectangle, ellipse, line and pair tests with their box and per-pixel steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision_world.h"

namespace instworld {
namespace test_collision_box {
namespace {


struct BoxOf {
    int left, top, right, bottom;
    bool operator==(const BoxOf&) const = default;
};
BoxOf Box(const CInstance* i) { return {i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom}; }
std::ostream& operator<<(std::ostream& os, const BoxOf& b) {
    return os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}

enum Mode { kTruncate, kRound, kTreeRound };
void SetMode(Mode m) {
    CollisionTreeMode = m != kRound;
    CollisionRoundBoxes = m == kTreeRound;
}

class BoxTest : public CollisionTest {};

TEST_F(BoxTest, BoxesFollowTheRoundingOfTheMode) {
    Mask(0);
    Object(0, 0);
    struct Case {
        Mode mode;
        float x, xscale, angle;
        BoxOf box;
    };
    const Case cases[] = {
        // A 16 x 16 mask at x = 10.5: truncation and ties-to-even rounding agree.
        {kTruncate, 10.5f, 1.0f, 0.0f, {10, 10, 25, 25}},
        {kRound, 10.5f, 1.0f, 0.0f, {10, 10, 25, 25}},
        // At 11.5 they differ; tree mode with rounded boxes rounds.
        {kTruncate, 11.5f, 1.0f, 0.0f, {11, 10, 26, 25}},
        {kRound, 11.5f, 1.0f, 0.0f, {12, 10, 27, 25}},
        {kTreeRound, 11.5f, 1.0f, 0.0f, {12, 10, 27, 25}},
        // A negative scale mirrors: the sides are swapped before right loses 1.
        {kTruncate, 10.0f, -1.0f, 0.0f, {-6, 10, 9, 25}},
        {kRound, 10.0f, -2.0f, 0.0f, {-22, 10, 9, 25}},
        // At 90 degrees the single-precision cosine is a tiny negative number:
        // truncation drops the left side that lands on 10 to 9.
        {kTruncate, 10.0f, 1.0f, 90.0f, {9, -6, 25, 9}},
        {kRound, 10.0f, 1.0f, 90.0f, {10, -6, 25, 9}},
        // 180 degrees: the box of the turned mask lies left of and above the origin.
        {kRound, 10.0f, 1.0f, 180.0f, {-6, -6, 9, 9}},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        CInstance* i = world.Make(0, c.x, 10.0f);
        i->image_xscale = c.xscale;
        i->image_angle = c.angle;
        i->ComputeBoundingBox(false);
        EXPECT_EQ(Box(i), c.box) << "mode " << c.mode << " x " << c.x << " scale " << c.xscale << " angle " << c.angle;
        EXPECT_EQ(i->boxDirty, 0);
    }
}

TEST_F(BoxTest, OriginAndMaskBoxPlaceTheBox) {
    Mask(0, {2, 3, 9, 12}, true, 1, 4, 6);
    Object(0, 0);
    CInstance* i = world.Make(0, 100.0f, 50.0f);
    i->ComputeBoundingBox(false);
    EXPECT_EQ(Box(i), (BoxOf{98, 47, 105, 56}));
    EXPECT_EQ(i->precise, 1);
    // mask_index takes over from the sprite.
    Mask(1, {0, 0, 3, 3});
    i->SetMaskIndex(1);
    i->ComputeBoundingBox(false);
    EXPECT_EQ(Box(i), (BoxOf{100, 50, 103, 53}));
    EXPECT_EQ(i->precise, 0);
}

TEST_F(BoxTest, WithoutAMaskTheBoxIsTheTruncatedPosition) {
    world.AddObject(0, "obj_nosprite");
    CInstance* i = world.Make(0, -3.7f, 8.9f);
    i->precise = 1;
    i->ComputeBoundingBox(false);
    EXPECT_EQ(Box(i), (BoxOf{-3, 8, -3, 8}));
    EXPECT_EQ(i->precise, 0);
    // No mask: the point test needs one; the box-only rectangle test does not.
    EXPECT_FALSE(i->CollisionPoint(-3.0f, 8.0f, false));
    EXPECT_TRUE(i->CollisionRectangle(-10.0f, 0.0f, 0.0f, 10.0f, false));
    EXPECT_FALSE(i->CollisionRectangle(-2.0f, 0.0f, 0.0f, 10.0f, false)) << "-3 is left of -2";
}

TEST_F(BoxTest, PointsOnTheFarEdgeAreOutside) {
    Mask(0);
    Object(0, 0);
    CInstance* i = world.Make(0, 0.0f, 0.0f);  // box 0..15
    struct Case {
        float x, y;
        bool inside;
    };
    for (const Case& c : {Case{15.999f, 0.0f, true}, Case{16.0f, 0.0f, false}, Case{0.0f, 15.999f, true},
                          Case{0.0f, 16.0f, false}, Case{-0.001f, 5.0f, false}, Case{0.0f, 0.0f, true}})
        EXPECT_EQ(i->CollisionPoint(c.x, c.y, false), c.inside) << c.x << "," << c.y;
}

TEST_F(BoxTest, BoxesThatShareOnlyAnEdgeDoNotCollide) {
    Mask(0);
    Object(0, 0);
    CInstance* a = world.Make(0, 0.0f, 0.0f);   // 0..15
    CInstance* b = world.Make(0, 16.0f, 0.0f);  // 16..31: a.right + 1 == b.left
    CInstance* c = world.Make(0, 0.0f, 16.0f);  // below, sharing the edge y = 16
    CInstance* d = world.Make(0, 15.0f, 15.0f); // overlapping by one pixel
    EXPECT_FALSE(a->CollidesWith(b, true));
    EXPECT_FALSE(b->CollidesWith(a, true));
    EXPECT_FALSE(a->CollidesWith(c, true));
    EXPECT_TRUE(a->CollidesWith(d, true));
    EXPECT_TRUE(d->CollidesWith(a, false));
}

TEST_F(BoxTest, DestroyedInstancesAndSelfNeverCollide) {
    Mask(0);
    Object(0, 0);
    CInstance* a = world.Make(0, 0.0f, 0.0f);
    CInstance* b = world.Make(0, 4.0f, 4.0f);
    EXPECT_FALSE(a->CollidesWith(a, false));
    EXPECT_TRUE(a->CollidesWith(b, false));
    b->marked = 1;
    EXPECT_FALSE(a->CollidesWith(b, false));
    EXPECT_FALSE(b->CollidesWith(a, false));
    EXPECT_FALSE(b->CollisionPoint(5.0f, 5.0f, false));
    EXPECT_FALSE(b->CollisionRectangle(0.0f, 0.0f, 30.0f, 30.0f, false));
    EXPECT_FALSE(b->CollisionEllipse(0.0f, 0.0f, 30.0f, 30.0f, false));
    EXPECT_FALSE(b->CollisionLine(0.0f, 0.0f, 30.0f, 30.0f, false));
}

TEST_F(BoxTest, MasksWithoutFramesNeverCollide) {
    Mask(0, {0, 0, 15, 15}, false, 0);
    Object(0, 0);
    CInstance* a = world.Make(0, 0.0f, 0.0f);
    Mask(1);
    Object(1, 1);
    CInstance* b = world.Make(1, 0.0f, 0.0f);
    EXPECT_FALSE(a->CollisionPoint(5.0f, 5.0f, false));
    EXPECT_FALSE(a->CollidesWith(b, false));
    EXPECT_FALSE(b->CollidesWith(a, false));
    EXPECT_TRUE(a->CollisionRectangle(5.0f, 5.0f, 6.0f, 6.0f, false)) << "the box-only test needs no frames";
}

TEST_F(BoxTest, TheLineTestClipsToTheBox) {
    Mask(0);
    Object(0, 0);
    CInstance* i = world.Make(0, 0.0f, 0.0f);  // 0..15
    struct Case {
        float x1, y1, x2, y2;
        bool hit;
    };
    for (const Case& c : {Case{-10, 5, 30, 5, true},     // straight through
                          Case{30, 5, -10, 5, true},     // the same, reversed
                          Case{-10, -5, 30, -1, false},  // above the box
                          Case{10, -10, 30, 10, false},  // crosses the box's x range above it
                          Case{-5, 10, 5, 20, true},     // clipped at x = 0 to y = 15, inside
                          Case{-5, 12, 5, 22, false},    // clipped at x = 0 to y = 17, below
                          Case{20, 0, 40, 10, false}}) {
        EXPECT_EQ(i->CollisionLine(c.x1, c.y1, c.x2, c.y2, false), c.hit)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(BoxTest, TheEllipseTestUsesTheCornersAndTheCentre) {
    Mask(0);
    Object(0, 0);
    CInstance* i = world.Make(0, 0.0f, 0.0f);  // 0..15
    struct Case {
        float x1, y1, x2, y2;
        bool hit;
    };
    for (const Case& c : {Case{14, 14, 34, 34, false},   // the rectangles overlap, the curve misses the corner
                          Case{10, 10, 30, 30, true},    // corner (15, 15) inside
                          Case{5, 14, 11, 40, true},     // centre x within the box's columns
                          Case{20, 20, 40, 40, false}})
        EXPECT_EQ(i->CollisionEllipse(c.x1, c.y1, c.x2, c.y2, false), c.hit)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST_F(BoxTest, PreciseTestsAskTheSpriteWithRoundedValues) {
    // Frame f is solid at the one pixel (f, f) of its 16 x 16 box.
    Mask(0, {0, 0, 15, 15}, true, 3, 0, 0, [](int f, int x, int y) { return x == f && y == f; });
    Object(0, 0);
    CInstance* i = world.Make(0, 10.5f, 20.5f);
    i->image_index = 2.9f;
    i->image_xscale = 1.0f;
    // Frame 2 (the index truncated) placed at (10, 20) (10.5 and 20.5 round to
    // the even integer): its pixel is (12, 22) of the room.
    EXPECT_TRUE(i->CollisionPoint(12.5f, 22.5f, true)) << "12.5, 22.5 round to 12, 22";
    EXPECT_TRUE(i->CollisionPoint(11.5f, 21.5f, true)) << "11.5, 21.5 round to 12, 22";
    EXPECT_FALSE(i->CollisionPoint(13.0f, 23.0f, true));
    EXPECT_FALSE(i->CollisionPoint(11.0f, 21.0f, true)) << "frame 1's pixel: not the frame shown";
    EXPECT_FALSE(i->CollisionPoint(10.0f, 20.0f, true)) << "frame 0's pixel";

    // The rectangle's corners rounded and put in order: {12, 22, 21, 30} holds the pixel.
    EXPECT_TRUE(i->CollisionRectangle(20.6f, 30.4f, 11.5f, 21.5f, true));
    EXPECT_FALSE(i->CollisionRectangle(20.6f, 30.4f, 12.6f, 22.6f, true)) << "{13, 23, 21, 30} misses it";

    // Without precision the sprite is not asked: the box decides.
    EXPECT_FALSE(i->CollisionPoint(13.0f, 23.0f, true));
    EXPECT_TRUE(i->CollisionPoint(13.0f, 23.0f, false));
}

TEST_F(BoxTest, ADegenerateEllipseIsTestedAsARectangle) {
    // Solid only at (2, 2) and (5, 2): corners of the rectangles below.
    Mask(0, {0, 0, 15, 15}, true, 1, 0, 0, [](int, int x, int y) { return y == 2 && (x == 2 || x == 5); });
    Object(0, 0);
    CInstance* i = world.Make(0, 0.0f, 0.0f);
    i->ComputeBoundingBox(false);
    EXPECT_TRUE(i->CollisionEllipse(5.0f, 3.0f, 5.2f, 12.0f, false));
    EXPECT_FALSE(i->CollisionEllipse(5.0f, 3.0f, 5.2f, 12.0f, true)) << "no solid pixel in 5..5 x 3..12";
    EXPECT_TRUE(i->CollisionEllipse(5.0f, 2.0f, 5.2f, 12.0f, true)) << "as a rectangle it holds (5, 2)";
    // A proper ellipse misses its bounding rectangle's corner.
    EXPECT_TRUE(i->CollisionRectangle(2.0f, 2.0f, 12.0f, 12.0f, true));
    EXPECT_FALSE(i->CollisionEllipse(2.0f, 2.0f, 12.0f, 12.0f, true));
}

TEST_F(BoxTest, PairPositionsAreTruncatedInTreeModeAndRoundedOtherwise) {
    // Sprite 0 is solid at its pixel (2, 2) only; sprite 1 is a plain 16 x 16 box.
    Mask(0, {0, 0, 15, 15}, true, 1, 0, 0, [](int, int x, int y) { return x == 2 && y == 2; });
    Mask(1);
    Object(0, 0);
    Object(1, 1);
    for (bool tree : {true, false}) {
        CollisionTreeMode = tree;
        CollisionRoundBoxes = true;  // boxes alike in both modes; only the positions differ
        // a at (11, 3) truncated or (12, 4) rounded: its pixel at (13, 5) or (14, 6);
        // b's box starts at (14, 6).
        CInstance* a = world.Make(0, 11.5f, 3.5f);
        CInstance* b = world.Make(1, 14.0f, 6.0f);
        EXPECT_EQ(a->CollidesWith(b, true), !tree) << (tree ? "tree" : "classic");
        EXPECT_EQ(b->CollidesWith(a, true), !tree) << (tree ? "tree" : "classic");
        // Neither mask precise: the boxes decide.
        EXPECT_TRUE(b->CollidesWith(world.Make(1, 14.0f, 6.0f), true));
    }
}

TEST_F(BoxTest, AStaleBoxIsRecomputedOnceBeforeATest) {
    Mask(0);
    Object(0, 0);
    CInstance* i = world.Make(0, 0.0f, 0.0f);
    i->SetPosition(100.0f, 0.0f);
    i->SetPosition(200.0f, 0.0f);
    EXPECT_EQ(i->boxDirty, 1);
    EXPECT_TRUE(i->CollisionPoint(205.0f, 5.0f, false));
    EXPECT_EQ(i->boxDirty, 0);
    EXPECT_EQ(i->bbox_left, 200);
}

}  // namespace
}  // namespace test_collision_box
}  // namespace instworld
