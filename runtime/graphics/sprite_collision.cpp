// Per-pixel collision tests: room pixels of the overlap mapped back into the
// frame through the instance's transform, tested against the byte mask.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/core/pi.h"
#include "runtime/core/work_count.h"
#include "runtime/core/seams.h"
#include "runtime/graphics/sprite.h"

namespace {

// Angles this close to zero, in degrees, count as unrotated in the single-sprite tests; the pair
// test compares with exact zero instead.
constexpr float kAngleEpsilon = 0.0001f;
// The profiler's engine section of the pair test.
constexpr int kCollisionProfilerEngine = 6;
constexpr int kSectionPreciseCollision = 3;

// The inverse transform of one sprite placement.
struct Placement {
    const CSprite* sprite;
    const uint8_t* mask;  // null: the whole frame is solid
    int x, y;
    float xscale, yscale;
    float s, c;
    bool fast;  // unscaled and unrotated

    // The sine and cosine are those of the negated angle, so the transform undoes the sprite's
    // rotation. At 90 degrees s is -1 and c is 0, and a room pixel ten above the position, offset
    // (0, -10), lands ten pixels to the right of the origin in the frame. A null mask from
    // FrameMask stays null and makes the frame solid.
    Placement(const CSprite* sp, int frame, int px, int py, float xs, float ys, float angle)
        : sprite(sp), mask(sp->masksBuilt ? sp->FrameMask(frame) : nullptr), x(px), y(py), xscale(xs), yscale(ys) {
        const float a = -angle * kPiF / 180.0f;
        s = std::sin(a);
        c = std::cos(a);
        // The scales must be exactly 1 for this path, as it leaves the division out altogether.
        fast = xs == 1.0f && ys == 1.0f && std::fabs(angle) < kAngleEpsilon;
    }

    // The bounds test has to come before the mask index, because the transforms give coordinates
    // outside the frame as a matter of course. The mask is row-major with one byte a pixel: at
    // width 16, pixel (3, 2) is byte 35.
    bool Solid(int mx, int my) const {
        if (mx < 0 || my < 0 || mx >= sprite->width || my >= sprite->height) return false;
        return mask == nullptr || mask[size_t(my) * sprite->width + mx] != 0;
    }
    // The general transform of a room offset.
    bool HitOffset(float dx, float dy) const {
        // The rotation is undone first, then the scale, and the origin is added last. Floor
        // matters at the left and top edges: -0.5 becomes -1 and misses, where a plain cast would
        // give 0 and hit the first column.
        const int mx = static_cast<int>(std::floor((dy * s + dx * c) / xscale + static_cast<float>(sprite->xOrigin)));
        const int my = static_cast<int>(std::floor((dy * c - dx * s) / yscale + static_cast<float>(sprite->yOrigin)));
        return Solid(mx, my);
    }
    bool HitPixel(int px, int py) const {
        // Whole-number arithmetic is enough here: with the sprite at x 100 and its origin at 8,
        // room pixel 103 is frame pixel 11.
        if (fast) return Solid(sprite->xOrigin - x + px, sprite->yOrigin - y + py);
        return HitOffset(static_cast<float>(px - x), static_cast<float>(py - y));
    }
};

// The pixels a single-sprite test reads, counted for the frame guard as it
// returns (its caller, an instance test, checks); `per` of them make a unit.
struct PixelsRead {
    explicit PixelsRead(int64_t perUnit) : per(perUnit) {}
    // Counting in the destructor covers the early return on a hit as well as the full walk.
    ~PixelsRead() { FrameGuard_Count(WorkUnits(pixels, per)); }
    // A copy would report the same pixels a second time when it is destroyed.
    PixelsRead(const PixelsRead&) = delete;
    PixelsRead& operator=(const PixelsRead&) = delete;
    int64_t pixels = 0;
    int64_t per;
};
// A pixel of the line's walk maps its offset through the general transform.
constexpr int64_t kLinePixels = WORK_PIXELS / 4;

// Common start of the single-sprite tests: -1 go on, else the answer.
int Precheck(CSprite* sprite) {
    // The unpack comes before masksBuilt is read here and before the caller's Placement asks for
    // the frame's mask.
    sprite->UnpackArchiveMasks();
    // Without masks the answer is a hit whatever the coordinates, so the test adds nothing to the
    // box test of its caller. This is checked ahead of the frame count, so a sprite with neither
    // masks nor frames also answers 1.
    if (!sprite->masksBuilt) return 1;
    if (sprite->frameCount <= 0) return 0;
    return -1;
}

// (d / r)^2 with a zero radius giving 0 on the centre line and beyond 1 off it.
float AxisTerm(float d, float r) {
    // The 2 is enough to push the sum of both axes over the limit of 1, and 0 / 0, which would
    // make the sum NaN, is never computed. With a normal radius, d = 3 and r = 5 give 0.36.
    if (r == 0.0f) return d == 0.0f ? 0.0f : 2.0f;
    const float t = d / r;
    return t * t;
}

}  // namespace

// The box is not needed: a point outside the frame fails in Solid. A single pixel is read, so
// nothing is counted for the frame guard either.
bool CSprite::PointCollision(int frame, const CollisionBox&, int x, int y, float xscale, float yscale, float angle,
                             int px, int py) {
    const int pre = Precheck(this);
    if (pre >= 0) return pre != 0;
    const Placement p(this, frame, x, y, xscale, yscale, angle);
    const float dx = static_cast<float>(px - x);
    const float dy = static_cast<float>(py - y);
    // Scaled but unrotated: the division alone is left of the transform. An offset of 7 at scale 2
    // with the origin at 4 gives floor(3.5 + 4) = 7.
    if (std::fabs(angle) < kAngleEpsilon) {
        const int mx = static_cast<int>(std::floor(dx / xscale + static_cast<float>(xOrigin)));
        const int my = static_cast<int>(std::floor(dy / yscale + static_cast<float>(yOrigin)));
        return p.Solid(mx, my);
    }
    return p.HitOffset(dx, dy);
}

// Walks the overlap of the sprite's box and the rectangle column by column and stops at the first
// solid pixel. Both ends are inclusive: a box from 10 to 20 and a rectangle from 15 to 30 share
// the six columns 15 to 20.
bool CSprite::RectangleCollision(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale,
                                 float angle, const CollisionBox& rect) {
    const int pre = Precheck(this);
    if (pre >= 0) return pre != 0;
    const int left = std::max(box.left, rect.left);
    const int right = std::min(box.right, rect.right);
    const int top = std::max(box.top, rect.top);
    const int bottom = std::min(box.bottom, rect.bottom);
    // Equal edges are still an overlap one pixel wide, so only a crossed pair is rejected.
    if (left > right || top > bottom) return false;
    const Placement p(this, frame, x, y, xscale, yscale, angle);
    PixelsRead read(WORK_PIXELS);
    for (int px = left; px <= right; ++px) {
        // The whole column is counted before it is read, so a hit part of the way down still costs
        // the full column. The widening to 64 bits comes before the subtraction.
        read.pixels += int64_t{bottom} - top + 1;
        for (int py = top; py <= bottom; ++py)
            if (p.HitPixel(px, py)) return true;
    }
    return false;
}

// The ellipse is the one inscribed in rect, and the walk is that of RectangleCollision with the
// pixels outside the ellipse passed over.
bool CSprite::EllipseCollision(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale,
                               float angle, const CollisionBox& rect) {
    const int pre = Precheck(this);
    if (pre >= 0) return pre != 0;
    const float cx = static_cast<float>((rect.left + rect.right) / 2);
    const float cy = static_cast<float>((rect.top + rect.bottom) / 2);
    // The halves are whole-number divisions. For 10 to 20 the centre is 15 and the radius 5; for
    // 10 to 21 they are the same, so column 21 lies outside with 36 / 25.
    const float rx = static_cast<float>((rect.right - rect.left) / 2);
    const float ry = static_cast<float>((rect.bottom - rect.top) / 2);
    const int left = std::max(box.left, rect.left);
    const int right = std::min(box.right, rect.right);
    const int top = std::max(box.top, rect.top);
    const int bottom = std::min(box.bottom, rect.bottom);
    if (left > right || top > bottom) return false;
    const Placement p(this, frame, x, y, xscale, yscale, angle);
    PixelsRead read(WORK_PIXELS);
    for (int px = left; px <= right; ++px) {
        read.pixels += int64_t{bottom} - top + 1;
        for (int py = top; py <= bottom; ++py) {
            // A pixel exactly on the rim gives 1 and is kept. This test comes first because it
            // saves the mapping into the frame for pixels that cannot count.
            if (AxisTerm(static_cast<float>(px) - cx, rx) + AxisTerm(static_cast<float>(py) - cy, ry) > 1.0f)
                continue;
            if (p.HitPixel(px, py)) return true;
        }
    }
    return false;
}

bool CSprite::LineCollision(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale, float angle,
                            int x1, int y1, int x2, int y2) {
    // A horizontal or vertical line, or a single point, is a rectangle one pixel thick. The
    // corners are sorted because RectangleCollision takes left and top as the smaller values. Past
    // this branch both differences are nonzero, so neither slope below divides by zero.
    if (x1 == x2 || y1 == y2)
        return RectangleCollision(frame, box, x, y, xscale, yscale, angle,
                                  CollisionBox{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    const int pre = Precheck(this);
    if (pre >= 0) return pre != 0;
    const Placement p(this, frame, x, y, xscale, yscale, angle);
    PixelsRead read(kLinePixels);
    // The walk follows the longer axis, so the other coordinate moves by at most one pixel a step
    // and the line has no gaps. From (0, 0) to (2, 10) it takes y, with a slope of 0.2; an exact
    // diagonal goes to the x walk below.
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        // Both coordinates are swapped together, which leaves the line the same but lets the loop
        // count upwards.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const float slope = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
        const int last = std::min(box.bottom, y2);
        // Only the walked axis is clipped to the box; the other one is left to the bounds test in
        // Solid.
        for (int py = std::max(box.top, y1); py <= last; ++py) {
            ++read.pixels;
            // The position is measured from the line's own start and not from the clipped one, so
            // clipping does not shift it: with y1 = 0, a slope of 0.2 and a box starting at 5, the
            // first x is x1 + 1.
            const float lx = static_cast<float>(py - y1) * slope + static_cast<float>(x1);
            // The x position has a fraction, so this goes to HitOffset even for an unscaled,
            // unrotated sprite.
            if (p.HitOffset(lx - static_cast<float>(x), static_cast<float>(py - y))) return true;
        }
        return false;
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // The same walk along x, with y as the computed coordinate.
    const float slope = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    const int last = std::min(box.right, x2);
    for (int px = std::max(box.left, x1); px <= last; ++px) {
        ++read.pixels;
        const float ly = static_cast<float>(px - x1) * slope + static_cast<float>(y1);
        if (p.HitOffset(static_cast<float>(px - x), ly - static_cast<float>(y))) return true;
    }
    return false;
}

namespace {

// One sprite of the pair test: the frame pixel of a room pixel, truncated.
struct PairSide {
    const CSprite* sprite;
    const uint8_t* mask;
    bool masked;  // masks built: the mask decides
    int x, y;
    float invX, invY;
    float s, c;

    // The inverse scales are taken once here, so that the pixel loop multiplies instead of
    // dividing. The masks must have been unpacked before this runs, as the mask pointer and the
    // built flag are both read here.
    PairSide(const CSprite* sp, int frame, int px, int py, float xs, float ys, float angle)
        : sprite(sp), mask(sp->FrameMask(frame)), masked(sp->masksBuilt), x(px), y(py), invX(1.0f / xs),
          invY(1.0f / ys) {
        const float a = -angle * kPiF / 180.0f;
        s = std::sin(a);
        c = std::cos(a);
    }
    bool Solid(int mx, int my) const {
        if (mx < 0 || my < 0 || mx >= sprite->width || my >= sprite->height) return false;
        // Without a mask the sprite is solid over its whole frame rectangle, but not outside it;
        // the single-sprite tests answer such a sprite in Precheck without looking at a pixel.
        if (!masked || mask == nullptr) return true;
        return mask[size_t(my) * sprite->width + mx] != 0;
    }
};

}  // namespace

bool CSprite::CollisionSprite(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale,
                              float angle, CSprite* other, int otherFrame, const CollisionBox& otherBox, int otherX,
                              int otherY, float otherXScale, float otherYScale, float otherAngle) {
    // These answers come before the profiler section opens, so they leave nothing to pop.
    if (other == nullptr || frameCount <= 0 || other->frameCount <= 0) return false;
    // Popped also when the frame guard cuts the test.
    struct Profiled {
        // The state is kept from the start, so a push is matched by a pop even if ProfilerActive
        // changes during the test.
        bool on = ProfilerActive;
        Profiled() {
            if (on) CoreHost->profilerPush(kCollisionProfilerEngine, kSectionPreciseCollision);
        }
        ~Profiled() {
            if (on) CoreHost->profilerPop();
        }
    } profiled;
    // Both sprites are unpacked before the empty test and the two PairSide constructors look at
    // their masks.
    UnpackArchiveMasks();
    other->UnpackArchiveMasks();
    // A mask with no solid pixel meets nothing, whatever the other's pixels.
    if (FrameMaskEmpty(frame) || other->FrameMaskEmpty(otherFrame)) return false;
    const PairSide a(this, frame, x, y, xscale, yscale, angle);
    const PairSide b(other, otherFrame, otherX, otherY, otherXScale, otherYScale, otherAngle);
    const int left = std::max(box.left, otherBox.left);
    const int right = std::min(box.right, otherBox.right);
    const int top = std::max(box.top, otherBox.top);
    const int bottom = std::min(box.bottom, otherBox.bottom);
    const bool unrotated = angle == 0.0f && otherAngle == 0.0f;
    const bool unscaled = unrotated && xscale == 1.0f && yscale == 1.0f && otherXScale == 1.0f && otherYScale == 1.0f;
    bool hit = false;
    // Each column of the overlap counts its pixels and checks.
    const int64_t columnUnits = WorkUnits(std::max(0, bottom - top) + int64_t{1}, WORK_PIXELS);
    // The break below leaves just the inner loop, so the outer condition has to look at hit as
    // well.
    for (int px = left; px <= right && !hit; ++px) {
        // Booked before the column is read, so a long test can be cut between columns.
        FrameGuard_Work(columnUnits);
        for (int py = top; py <= bottom; ++py) {
            int ax, ay, bx, by;
            if (unscaled) {
                // With no scale or rotation on either side the mapping is a whole-number shift.
                ax = xOrigin - x + px;
                ay = yOrigin - y + py;
                bx = other->xOrigin - otherX + px;
                by = other->yOrigin - otherY + py;
            } else if (unrotated) {
                // The cast truncates towards zero, unlike the floor of Placement: a result of -0.5
                // becomes column 0 here.
                ax = static_cast<int>(static_cast<float>(px - x) * a.invX + static_cast<float>(xOrigin));
                ay = static_cast<int>(static_cast<float>(py - y) * a.invY + static_cast<float>(yOrigin));
                bx = static_cast<int>(static_cast<float>(px - otherX) * b.invX + static_cast<float>(other->xOrigin));
                by = static_cast<int>(static_cast<float>(py - otherY) * b.invY + static_cast<float>(other->yOrigin));
            } else {
                // One rotated sprite sends both through the full transform; for the other one s is
                // 0 and c is 1.
                const float adx = static_cast<float>(px - x), ady = static_cast<float>(py - y);
                ax = static_cast<int>((ady * a.s + adx * a.c) * a.invX + static_cast<float>(xOrigin));
                ay = static_cast<int>((ady * a.c - adx * a.s) * a.invY + static_cast<float>(yOrigin));
                const float bdx = static_cast<float>(px - otherX), bdy = static_cast<float>(py - otherY);
                bx = static_cast<int>((bdy * b.s + bdx * b.c) * b.invX + static_cast<float>(other->xOrigin));
                by = static_cast<int>((bdy * b.c - bdx * b.s) * b.invY + static_cast<float>(other->yOrigin));
            }
            // The first sprite's miss skips the second lookup.
            if (!a.Solid(ax, ay)) continue;
            if (b.Solid(bx, by)) {
                hit = true;
                break;
            }
        }
    }
    return hit;
}

// The free-function forms the instance collision code calls.
bool CSprite_PointCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                            float yscale, float angle, int px, int py) {
    // A null sprite is answered as no hit before the method is entered; the other forms below do
    // the same.
    return sprite != nullptr && sprite->PointCollision(frame, box, x, y, xscale, yscale, angle, px, py);
}
bool CSprite_RectangleCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                                float yscale, float angle, const CollisionBox& rect) {
    return sprite != nullptr && sprite->RectangleCollision(frame, box, x, y, xscale, yscale, angle, rect);
}
bool CSprite_EllipseCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                              float yscale, float angle, const CollisionBox& ellipseRect) {
    return sprite != nullptr && sprite->EllipseCollision(frame, box, x, y, xscale, yscale, angle, ellipseRect);
}
bool CSprite_LineCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                           float yscale, float angle, int x1, int y1, int x2, int y2) {
    return sprite != nullptr && sprite->LineCollision(frame, box, x, y, xscale, yscale, angle, x1, y1, x2, y2);
}
bool CSprite_CollisionSprite(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                             float yscale, float angle, CSprite* other, int otherFrame, const CollisionBox& otherBox,
                             int otherX, int otherY, float otherXScale, float otherYScale, float otherAngle) {
    // A null other is not checked here, as the method does that itself.
    return sprite != nullptr && sprite->CollisionSprite(frame, box, x, y, xscale, yscale, angle, other, otherFrame,
                                                        otherBox, otherX, otherY, otherXScale, otherYScale, otherAngle);
}
