// Precise sprite tests against a pixel-by-pixel reference: every room pixel of
// a wide area mapped into the frame, with no fast paths and no clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/graphics/sprite.h"

namespace test_sprite_collision {

namespace {

constexpr float kPi = 3.1415927f;

// A sprite with given byte masks (one per frame) and no textures.
struct MaskSprite {
    // One byte a pixel, row by row: pixel (x, y) is byte y * width + x and nonzero is solid. The
    // masks passed in have to hold at least w * h bytes, since that many are copied whatever their
    // size.
    CSprite sprite;
    MaskSprite(int w, int h, int ox, int oy, const std::vector<std::vector<uint8_t>>& masks) {
        sprite.width = w;
        sprite.height = h;
        sprite.xOrigin = ox;
        sprite.yOrigin = oy;
        sprite.frameCount = static_cast<int>(masks.size());
        sprite.maskCount = static_cast<int>(masks.size());
        sprite.masks = static_cast<SpriteMask*>(MEM_ALLOC_CLEAR(uint32_t(sizeof(SpriteMask) * masks.size())));
        for (size_t i = 0; i < masks.size(); ++i) {
            sprite.masks[i].size = w * h;
            sprite.masks[i].bytes = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(w * h)));
            std::memcpy(sprite.masks[i].bytes, masks[i].data(), size_t(w) * h);
        }
        // Without this flag a point test takes the box as solid and the mask bytes play no part.
        sprite.masksBuilt = true;
    }
};

std::vector<uint8_t> RandomMask(std::mt19937& rng, int w, int h) {
    std::vector<uint8_t> m(size_t(w) * h);
    std::bernoulli_distribution solid(0.35);
    for (auto& b : m) b = solid(rng) ? 1 : 0;
    return m;
}

// A sprite's origin in the room, its scales, of which a negative one mirrors, and its angle in
// degrees.
struct Place {
    int x, y;
    float xs, ys, angle;
};

// The frame pixel of a room pixel (floor form of the single-sprite tests).
bool RefSolid(const MaskSprite& s, int frame, const Place& p, float dx, float dy) {
    // Maps backwards, from the room to the frame: the offset from the origin is rotated back,
    // divided by the scale and moved by the origin. At 90 degrees and scale 1, sn is -1 and cs
    // near 0, so a pixel 3 above the origin (dy = -3) gives a column 3 right of it.
    const float a = -p.angle * kPi / 180.0f;
    const float sn = std::sin(a), cs = std::cos(a);
    // Floor takes -0.5 to -1, which the range check rejects; a cast would give 0 and count a point
    // just outside as column 0.
    const int mx = static_cast<int>(std::floor((dy * sn + dx * cs) / p.xs + float(s.sprite.xOrigin)));
    const int my = static_cast<int>(std::floor((dy * cs - dx * sn) / p.ys + float(s.sprite.yOrigin)));
    if (mx < 0 || my < 0 || mx >= s.sprite.width || my >= s.sprite.height) return false;
    const auto& mask = s.sprite.masks[frame % s.sprite.maskCount];
    return mask.bytes[size_t(my) * s.sprite.width + mx] != 0;
}

// The frame pixel of a room pixel (truncating form of the pair test).
bool RefSolidPair(const CSprite& s, int frame, const Place& p, int px, int py) {
    const float dx = float(px - p.x), dy = float(py - p.y);
    int mx, my;
    if (p.angle == 0.0f) {
        // The cast turns values between -1 and 0 into 0, so unlike RefSolid this accepts a strip
        // just before the frame's first column and row. Multiplying by the reciprocal is part of
        // the form too: it can round differently from a division, which changes the pixel at a
        // border.
        mx = static_cast<int>(dx * (1.0f / p.xs) + float(s.xOrigin));
        my = static_cast<int>(dy * (1.0f / p.ys) + float(s.yOrigin));
    } else {
        const float a = -p.angle * kPi / 180.0f;
        const float sn = std::sin(a), cs = std::cos(a);
        mx = static_cast<int>((dy * sn + dx * cs) * (1.0f / p.xs) + float(s.xOrigin));
        my = static_cast<int>((dy * cs - dx * sn) * (1.0f / p.ys) + float(s.yOrigin));
    }
    if (mx < 0 || my < 0 || mx >= s.width || my >= s.height) return false;
    return s.masks[frame % s.maskCount].bytes[size_t(my) * s.width + mx] != 0;
}

// A box around everything the placement can cover.
CollisionBox BoxOf(const CSprite& s, const Place& p) {
    // The frame's diagonal times the larger scale, plus 4: a 3 x 4 sprite at scale 2 gives 5 * 2 +
    // 4 = 14 room pixels to each side of the position.
    const float r = std::sqrt(float(s.width * s.width + s.height * s.height)) *
                        std::max(std::fabs(p.xs), std::fabs(p.ys)) +
                    4.0f;
    const int ri = static_cast<int>(std::ceil(r));
    return CollisionBox{p.x - ri, p.y - ri, p.x + ri, p.y + ri};
}

// Both edges belong to the box, so left 10 and right 13 cover four columns.
bool InBox(const CollisionBox& b, int x, int y) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; }

Place RandomPlace(std::mt19937& rng, int kind) {
    std::uniform_int_distribution<int> pos(20, 60);
    std::uniform_real_distribution<float> scale(0.4f, 2.6f);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::bernoulli_distribution flip(0.3);
    // Values in braces are drawn from left to right, so a seed gives x first, then y. The scales
    // stay at 0.4 or more in size, which keeps the divisions by them away from zero.
    Place p{pos(rng), pos(rng), 1.0f, 1.0f, 0.0f};
    if (kind >= 1) {  // scaled
        p.xs = scale(rng) * (flip(rng) ? -1.0f : 1.0f);
        p.ys = scale(rng) * (flip(rng) ? -1.0f : 1.0f);
    }
    if (kind >= 2) p.angle = angle(rng);  // scaled and rotated
    return p;
}

class SpriteCollision : public ::testing::TestWithParam<int> {};

TEST_P(SpriteCollision, SingleSpriteTestsAgreeWithTheReference) {
    // A fixed seed for each placement kind repeats the cases, so a round named in a failure can be
    // run again.
    std::mt19937 rng(1234u + GetParam());
    const int kind = GetParam();
    int hits = 0, misses = 0;
    for (int round = 0; round < 60; ++round) {
        std::uniform_int_distribution<int> side(3, 14);
        const int w = side(rng), h = side(rng);
        std::uniform_int_distribution<int> ox(-2, w + 2), oy(-2, h + 2);
        MaskSprite s(w, h, ox(rng), oy(rng), {RandomMask(rng, w, h), RandomMask(rng, w, h)});
        const Place p = RandomPlace(rng, kind);
        const CollisionBox box = BoxOf(s.sprite, p);
        const int frame = round % 3 - 1;  // -1, 0, 1: the mask index wraps
        // The remainder keeps the sign in C++, so -1 is shifted first: (-1 + 2) % 2 = 1, the
        // second mask. The reference indexes the masks directly and needs a frame that is not
        // negative.
        const int maskFrame = ((frame % 2) + 2) % 2;
        std::uniform_int_distribution<int> cx0(p.x - 16, p.x + 16), cy0(p.y - 16, p.y + 16);
        auto coordX = [&] { return cx0(rng); };
        auto coordY = [&] { return cy0(rng); };
        std::uniform_int_distribution<int> span(0, 12);

        // Point.
        const int px = coordX(), py = coordY();
        const bool point = RefSolid(s, maskFrame, p, float(px - p.x), float(py - p.y));
        EXPECT_EQ(s.sprite.PointCollision(frame, box, p.x, p.y, p.xs, p.ys, p.angle, px, py), point)
            << "point round " << round;

        // Rectangle and ellipse.
        const CollisionBox rect{coordX(), coordY(), 0, 0};
        const CollisionBox r{rect.left, rect.top, rect.left + span(rng), rect.top + span(rng)};
        // Halved as integers before the conversion: columns 12 to 17 give centre 14 and radius 2,
        // so column 16 can lie inside and column 17, at 1.5 radii, cannot.
        const float cx = float((r.left + r.right) / 2), cy = float((r.top + r.bottom) / 2);
        const float rx = float((r.right - r.left) / 2), ry = float((r.bottom - r.top) / 2);
        bool rectRef = false, ellipseRef = false;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) {
                if (!InBox(box, x, y) || !RefSolid(s, maskFrame, p, float(x - p.x), float(y - p.y))) continue;
                rectRef = true;
                // A radius of 0 cannot be divided by. The centre line gets 0 and other pixels 2,
                // whose square of 4 is over the limit of 1.
                const float ex = rx == 0.0f ? (float(x) == cx ? 0.0f : 2.0f) : (float(x) - cx) / rx;
                const float ey = ry == 0.0f ? (float(y) == cy ? 0.0f : 2.0f) : (float(y) - cy) / ry;
                if (ex * ex + ey * ey <= 1.0f) ellipseRef = true;
            }
        EXPECT_EQ(s.sprite.RectangleCollision(frame, box, p.x, p.y, p.xs, p.ys, p.angle, r), rectRef)
            << "rectangle round " << round;
        EXPECT_EQ(s.sprite.EllipseCollision(frame, box, p.x, p.y, p.xs, p.ys, p.angle, r), ellipseRef)
            << "ellipse round " << round;

        // Line: the points the walk visits, each tested with the floor transform.
        int x1 = coordX(), y1 = coordY(), x2 = coordX(), y2 = coordY();
        bool lineRef = false;
        if (x1 == x2 || y1 == y2) {
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                    if (InBox(box, x, y) && RefSolid(s, maskFrame, p, float(x - p.x), float(y - p.y))) lineRef = true;
        } else if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
            // Steep lines step through y from the upper end, and x stays fractional until the
            // floor: from (10, 0) to (13, 6) the slope is 0.5, and row 3 is tested at x = 11.5.
            // Ordering the ends gives the same walk for both directions.
            const int ax = y1 < y2 ? x1 : x2, ay = std::min(y1, y2), by = std::max(y1, y2);
            const int bx = y1 < y2 ? x2 : x1;
            const float slope = float(bx - ax) / float(by - ay);
            // Only the stepped coordinate is compared with the box; the fractional one is not.
            for (int y = ay; y <= by; ++y)
                if (y >= box.top && y <= box.bottom &&
                    RefSolid(s, maskFrame, p, float(y - ay) * slope + float(ax) - float(p.x), float(y - p.y)))
                    lineRef = true;
        } else {
            // Lines of equal width and height come here as well, stepping through x from the left
            // end.
            const int ax = std::min(x1, x2), bx = std::max(x1, x2);
            const int ay = x1 < x2 ? y1 : y2, by = x1 < x2 ? y2 : y1;
            const float slope = float(by - ay) / float(bx - ax);
            for (int x = ax; x <= bx; ++x)
                if (x >= box.left && x <= box.right &&
                    RefSolid(s, maskFrame, p, float(x - p.x), float(x - ax) * slope + float(ay) - float(p.y)))
                    lineRef = true;
        }
        EXPECT_EQ(s.sprite.LineCollision(frame, box, p.x, p.y, p.xs, p.ys, p.angle, x1, y1, x2, y2), lineRef)
            << "line round " << round;
        // The same line given from its other end.
        EXPECT_EQ(s.sprite.LineCollision(frame, box, p.x, p.y, p.xs, p.ys, p.angle, x2, y2, x1, y1), lineRef);
        (rectRef ? hits : misses) += 1;
    }
    // The cases exercise both answers.
    EXPECT_GT(hits, 5);
    EXPECT_GT(misses, 5);
}

TEST_P(SpriteCollision, SpritePairsAgreeWithTheReference) {
    std::mt19937 rng(777u + GetParam());
    const int kind = GetParam();
    int hits = 0, misses = 0;
    for (int round = 0; round < 80; ++round) {
        std::uniform_int_distribution<int> side(2, 12);
        const int wa = side(rng), ha = side(rng), wb = side(rng), hb = side(rng);
        MaskSprite a(wa, ha, wa / 2, ha / 3, {RandomMask(rng, wa, ha)});
        MaskSprite b(wb, hb, 1, hb - 1, {RandomMask(rng, wb, hb), RandomMask(rng, wb, hb)});
        const Place pa = RandomPlace(rng, kind);
        Place pb = RandomPlace(rng, kind);
        // Kept within 10 pixels of the first sprite, so that overlaps are frequent enough for the
        // hit count below.
        pb.x = pa.x + std::uniform_int_distribution<int>(-10, 10)(rng);
        pb.y = pa.y + std::uniform_int_distribution<int>(-10, 10)(rng);
        const CollisionBox boxA = BoxOf(a.sprite, pa), boxB = BoxOf(b.sprite, pb);
        bool ref = false;
        for (int y = 0; y < 120 && !ref; ++y)
            for (int x = 0; x < 120; ++x)
                if (InBox(boxA, x, y) && InBox(boxB, x, y) && RefSolidPair(a.sprite, 0, pa, x, y) &&
                    RefSolidPair(b.sprite, 1, pb, x, y)) {
                    ref = true;
                    break;
                }
        EXPECT_EQ(a.sprite.CollisionSprite(0, boxA, pa.x, pa.y, pa.xs, pa.ys, pa.angle, &b.sprite, 1, boxB, pb.x, pb.y,
                                           pb.xs, pb.ys, pb.angle),
                  ref)
            << "round " << round;
        (ref ? hits : misses) += 1;
    }
    EXPECT_GT(hits, 5);
    EXPECT_GT(misses, 5);
}

INSTANTIATE_TEST_SUITE_P(Placements, SpriteCollision, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Becomes the last part of the test name, where googletest accepts
                             // only letters, digits and underscores.
                             return std::string(info.param == 0 ? "Unscaled" : info.param == 1 ? "Scaled" : "Rotated");
                         });

// A 4 x 4 sprite with one solid pixel at (3, 1), origin (0, 0), at (10, 10).
MaskSprite OnePixel() {
    std::vector<uint8_t> m(16, 0);
    m[1 * 4 + 3] = 1;
    return MaskSprite(4, 4, 0, 0, {m});
}

TEST(SpriteCollisionEdges, PointOnTheRightEdgeMisses) {
    std::vector<uint8_t> full(16, 1);
    MaskSprite s(4, 4, 0, 0, {full});
    const CollisionBox box{10, 10, 13, 13};
    EXPECT_TRUE(s.sprite.PointCollision(0, box, 10, 10, 1, 1, 0, 13, 10));
    EXPECT_FALSE(s.sprite.PointCollision(0, box, 10, 10, 1, 1, 0, 14, 10)) << "mx = width";
}

TEST(SpriteCollisionEdges, WithoutMasksTheBoxIsSolidAndWithoutFramesNothing) {
    CSprite s;
    s.width = 4;
    s.height = 4;
    s.frameCount = 1;
    EXPECT_FALSE(s.masksBuilt);
    // The point is far outside the box and still hits, so a caller has to compare the box
    // beforehand.
    EXPECT_TRUE(s.PointCollision(0, CollisionBox{0, 0, 3, 3}, 0, 0, 1, 1, 0, 100, 100));
    MaskSprite m = OnePixel();
    // A frame count of 0 wins over masks that are present: (13, 11) is the solid pixel.
    m.sprite.frameCount = 0;
    EXPECT_FALSE(m.sprite.PointCollision(0, CollisionBox{10, 10, 13, 13}, 10, 10, 1, 1, 0, 13, 11));
}

TEST(SpriteCollisionEdges, PairsTouchingByOnePixelAndTheScaledPath) {
    MaskSprite a = OnePixel();
    MaskSprite b = OnePixel();
    // b's solid pixel lands on a's at room (13, 11).
    const CollisionBox boxA{10, 10, 13, 13}, boxB{10, 10, 13, 13};
    EXPECT_TRUE(a.sprite.CollisionSprite(0, boxA, 10, 10, 1, 1, 0, &b.sprite, 0, boxB, 10, 10, 1, 1, 0));
    const CollisionBox boxB2{11, 10, 14, 13};
    // Moved one pixel right, b's solid pixel is at (14, 11) and the boxes still overlap, so only
    // the masks can tell the sprites apart.
    EXPECT_FALSE(a.sprite.CollisionSprite(0, boxA, 10, 10, 1, 1, 0, &b.sprite, 0, boxB2, 11, 10, 1, 1, 0));
    // Scaled by 1.0001 the truncating path is taken: 3 / 1.0001 truncates to 2, off a's pixel.
    EXPECT_FALSE(a.sprite.CollisionSprite(0, boxA, 10, 10, 1.0001f, 1, 0, &b.sprite, 0, boxB, 10, 10, 1, 1, 0));
    EXPECT_FALSE(a.sprite.CollisionSprite(0, boxA, 10, 10, 1, 1, 0, nullptr, 0, boxB, 10, 10, 1, 1, 0));
}

TEST(SpriteCollisionEdges, ThinEllipseTestsOnlyItsCentreColumn) {
    std::vector<uint8_t> full(16, 1);
    MaskSprite s(4, 4, 0, 0, {full});
    const CollisionBox box{10, 10, 13, 13};
    // Width 1: radius 0; the centre column is x = 12 ((12 + 13) / 2).
    EXPECT_TRUE(s.sprite.EllipseCollision(0, box, 10, 10, 1, 1, 0, CollisionBox{12, 0, 13, 20}));
    // Solid only at room column 13, one right of the centre column 12; rows 10 to 13 do lie within
    // the vertical radius of 10, so the column alone decides the miss.
    std::vector<uint8_t> rightColumnOnly(16, 0);
    for (int y = 0; y < 4; ++y) rightColumnOnly[y * 4 + 3] = 1;
    MaskSprite r(4, 4, 0, 0, {rightColumnOnly});
    EXPECT_FALSE(r.sprite.EllipseCollision(0, box, 10, 10, 1, 1, 0, CollisionBox{12, 0, 13, 20}))
        << "pixels off the centre line are excluded";
}

}  // namespace

}  // namespace test_sprite_collision
