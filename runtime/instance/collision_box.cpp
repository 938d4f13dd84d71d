// The bounding box of an instance and the five instance-level collision tests:
// a box test first, then, when precision is asked for and the mask is
// precise, the sprite's (or the skeleton's) per-pixel test.
#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/core/pi.h"
#include "runtime/core/work_count.h"
#include "runtime/core/option_values.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/seams.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_seams.h"

namespace {

// The single-precision pi carried in double precision.

CollisionBox BoxOf(const CInstance* i) { return {i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom}; }

// The index is not wrapped to the frame count here; the sprite functions receive it as it stands.
int Frame(const CInstance* i) { return Collision_Trunc(static_cast<double>(i->image_index)); }

// The sides are inclusive pixels, so 1 is added to get the open far edge. Boxes 0 to 9 and 10 to
// 19 do not overlap, since 10 < 10 fails; 0 to 9 and 9 to 19 do. The sum is 64-bit because a side
// at the largest int32 would overflow.
bool BoxesOverlap(const CInstance* self, const CInstance* other) {
    return other->bbox_left < static_cast<int64_t>(self->bbox_right) + 1 &&
           static_cast<int64_t>(other->bbox_right) + 1 > self->bbox_left &&
           other->bbox_top < static_cast<int64_t>(self->bbox_bottom) + 1 &&
           static_cast<int64_t>(other->bbox_bottom) + 1 > self->bbox_top;
}

// The rejection shared by the rectangle, ellipse and line tests.
bool OutsideBox(const CInstance* i, float x1, float y1, float x2, float y2) {
    // The corners may come in any order. Doubles hold every int32 side plus 1 exactly.
    const double minX = std::fmin(x1, x2), maxX = std::fmax(x1, x2);
    const double minY = std::fmin(y1, y2), maxY = std::fmax(y1, y2);
    // A box from 10 to 19 covers 10 up to but not including 20: a shape starting at 19.5 still
    // touches it, one starting at 20 does not. Marked instances are turned away here as well, so
    // the callers need no check of their own.
    return minX >= static_cast<double>(i->bbox_right) + 1.0 || static_cast<double>(i->bbox_left) > maxX ||
           minY >= static_cast<double>(i->bbox_bottom) + 1.0 || static_cast<double>(i->bbox_top) > maxY ||
           i->marked != 0;
}

// The point lies in the ellipse of the integer rectangle e.
bool Ellipse_ContainsPoint(const CollisionBox& e, int px, int py) {
    // Centre and radii use integer division. For a rectangle from 0 to 9 both are 4, so x = 8 on
    // the centre row gives exactly 1 and counts as inside, while x = 9 gives 1.25 and does not. A
    // side of 0 or 1 makes the radius 0; the quotient is then infinite or NaN and the comparison
    // fails.
    const int64_t cx = (static_cast<int64_t>(e.left) + e.right) / 2;
    const int64_t cy = (static_cast<int64_t>(e.top) + e.bottom) / 2;
    const int64_t rx = (static_cast<int64_t>(e.right) - e.left) / 2;
    const int64_t ry = (static_cast<int64_t>(e.bottom) - e.top) / 2;
    const double dx = static_cast<double>(px - cx) / static_cast<double>(rx);
    const double dy = static_cast<double>(py - cy) / static_cast<double>(ry);
    return dx * dx + dy * dy <= 1.0;
}

// v - 1 with the 32-bit wrap (a side far outside the integer range).
int32_t Less1(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) - 1u); }

// The flag is read once, on entry, so that push and pop stay paired even if profiling is switched
// on or off inside the section.
struct ProfilerSection {
    bool active;
    ProfilerSection(int kind, int id) : active(ProfilerActive) {
        if (active) CoreHost->profilerPush(kind, id);
    }
    ~ProfilerSection() {
        if (active) CoreHost->profilerPop();
    }
};

}  // namespace

int32_t Collision_Round(double v) { return Real_TruncToInt32(std::nearbyint(v)); }

int32_t Collision_Trunc(double v) { return Real_TruncToInt32(v); }

// Box sides are truncated only in tree mode with box rounding off; 2.7 then gives 2, otherwise 3.
int32_t Collision_RoundBox(double v) {
    return CollisionTreeMode && !CollisionRoundBoxes ? Collision_Trunc(v) : Collision_Round(v);
}

// A mask index of 0 or more wins over the sprite index. If it names no existing sprite the result
// is null; there is no fallback to the instance's own sprite.
CSprite* Collision_MaskSprite(const CInstance* i) {
    const int index = i->mask_index >= 0 ? i->mask_index : i->sprite_index.value();
    if (index < 0 || !Sprite_Exists(index)) return nullptr;
    return Sprite_Get(index);
}

bool Collision_BoxesMeet(const CInstance* a, const CInstance* b) { return BoxesOverlap(a, b); }

bool Collision_MaskHasFrames(CSprite* mask) { return mask != nullptr && CSprite_GetFrameCount(mask) > 0; }

// A skeleton is asked for its box on each call, dirty or not. When it supplies one, the box is
// stored without a tree update here and the instance counts as precise. When it does not, the
// instance is treated like any other and recomputed only if dirty.
void Collision_FreshenBox(CInstance* i) {
    if (i->skeleton != nullptr) {
        CollisionBox box;
        if (CSkeletonInstance_GetBoundingBox(i->skeleton, i, &box)) {
            i->bbox_left = box.left;
            i->bbox_top = box.top;
            i->bbox_right = box.right;
            i->bbox_bottom = box.bottom;
            i->boxDirty = 0;
            i->precise = 1;
        }
    }
    if (i->boxDirty) i->ComputeBoundingBox(true);
}

bool Collision_BoxNow(const CInstance* instance, int min[2], int max[2]) {
    // Returns before min and max are written, so the caller must not read them after false.
    if (instance->skeleton != nullptr) return false;
    if (instance->boxDirty) {
        // Computed in place and put back, the tree untouched.
        auto* i = const_cast<CInstance*>(instance);
        const int32_t left = i->bbox_left, top = i->bbox_top, right = i->bbox_right, bottom = i->bbox_bottom;
        const uint8_t precise = i->precise;
        i->ComputeBoundingBox(false);
        Collision_NormalisedBox(i, min, max);
        i->bbox_left = left;
        i->bbox_top = top;
        i->bbox_right = right;
        i->bbox_bottom = bottom;
        i->precise = precise;
        // ComputeBoundingBox has cleared the flag. It must be set again, or Collision_FreshenBox
        // would take the restored old box as current and skip the recomputation that updates the
        // tree.
        i->boxDirty = 1;
        return true;
    }
    Collision_NormalisedBox(instance, min, max);
    return true;
}

void CInstance::ComputeBoundingBox(bool updateTree) {
    ProfilerSection section(6, 2);
    // Counted only: a box is recomputed in the middle of changes to the instance.
    FrameGuard_Count(1);
    // The tree update at the end needs the previous box as well, so it is copied before any side
    // changes.
    const CollisionBox old = BoxOf(this);
    CSprite* mask = Collision_MaskSprite(this);
    if (mask == nullptr) {
        // Without a mask the box is the single pixel at the truncated position, whichever rounding
        // the box settings select.
        bbox_left = bbox_right = Collision_Trunc(static_cast<double>(x));
        bbox_top = bbox_bottom = Collision_Trunc(static_cast<double>(y));
        precise = 0;
    } else {
        const SpriteMaskBox b = CSprite_GetBBox(mask);
        const int xo = CSprite_GetXOrigin(mask);
        const int yo = CSprite_GetYOrigin(mask);
        // Unrotated boxes take their own path, which keeps their size independent of the fraction
        // in the position.
        if (image_angle == 0.0f) {
            // Each side: R(offset * scale + position), the far side from the near one.
            auto axis = [](int lo, int hi, int origin, float scale, float pos, int32_t* outLo, int32_t* outHi) {
                const int64_t size = static_cast<int64_t>(hi) - lo + 1;
                int32_t a = Collision_RoundBox(static_cast<double>(static_cast<float>(static_cast<int64_t>(lo) - origin)) * scale +
                                               static_cast<double>(pos));
                // The far side is measured from the already rounded near side. A mask from 0 to 15
                // with origin 8, at 100.4 and scale 1, gives a = 92 and c = 92 + 16 = 108, stored
                // as 92 to 107. Moving by a fraction can shift the box but not change its 16
                // pixels.
                int32_t c = Collision_RoundBox(static_cast<double>(static_cast<float>(size)) * scale +
                                               static_cast<double>(static_cast<float>(a)));
                // A negative scale puts the far side first. In a mirrored box at position 100
                // (mask 0 to 15, origin 8, scale -1), a = 108 and c = 92, which swap to give 92 to
                // 107 again.
                if (a > c) {
                    const int32_t t = a;
                    a = c;
                    c = t;
                }
                *outLo = a;
                *outHi = Less1(c);
            };
            axis(b.left, b.right, xo, image_xscale, x, &bbox_left, &bbox_right);
            axis(b.top, b.bottom, yo, image_yscale, y, &bbox_top, &bbox_bottom);
        } else {
            const double l = std::min(b.left, b.right), r = std::max(b.left, b.right);
            const double t = std::min(b.top, b.bottom), bt = std::max(b.top, b.bottom);
            const float x1 = static_cast<float>((l - xo) * static_cast<double>(image_xscale));
            // The 1 added before scaling turns the last inclusive pixel into its outer edge; Less1
            // takes it off again once the side is rounded.
            const float x2 = static_cast<float>((r - xo + 1.0) * static_cast<double>(image_xscale));
            const float y1 = static_cast<float>((t - yo) * static_cast<double>(image_yscale));
            const float y2 = static_cast<float>((bt - yo + 1.0) * static_cast<double>(image_yscale));
            // The angle is in degrees and is narrowed to float before the cosine and sine, so
            // wider arithmetic here could move a side that lies close to a rounding boundary.
            const float a = static_cast<float>(static_cast<double>(image_angle) * kPi / 180.0);
            const float c = static_cast<float>(std::cos(static_cast<double>(a)));
            const float s = static_cast<float>(std::sin(static_cast<double>(a)));
            const float cx1 = c * x1, cx2 = c * x2, cy1 = c * y1, cy2 = c * y2;
            const float sx1 = s * x1, sx2 = s * x2, sy1 = s * y1, sy2 = s * y2;
            const double px = x, py = y;
            // A corner turns to (c x + s y, c y - s x). Its x and y parts vary independently, so
            // the extremes are sums of the separate extremes and the four corners need not be
            // built. With rounding, a 16 by 8 mask with origin 0 at (100, 100), turned 90 degrees,
            // gives 100 to 107 across and 84 to 99 down.
            bbox_left = Collision_RoundBox(px + std::min(cx1, cx2) + std::min(sy1, sy2));
            bbox_right = Less1(Collision_RoundBox(px + std::max(cx1, cx2) + std::max(sy1, sy2)));
            bbox_top = Collision_RoundBox(py + std::min(cy1, cy2) - std::max(sx1, sx2));
            bbox_bottom = Less1(Collision_RoundBox(py + std::max(cy1, cy2) - std::min(sx1, sx2)));
        }
        // The rectangle, ellipse and line tests read this stored flag instead of asking the mask
        // again.
        precise = CSprite_IsPrecise(mask) ? 1 : 0;
    }
    boxDirty = 0;
    if (updateTree) Collision_UpdateInTree(this, old);
}

bool CInstance::CollisionPoint(float px, float py, bool precisely) {
    FrameGuard_Work(1);
    Collision_FreshenBox(this);
    const double dx = px, dy = py;
    if (dx >= static_cast<double>(bbox_right) + 1.0 || static_cast<double>(bbox_left) > dx ||
        dy >= static_cast<double>(bbox_bottom) + 1.0 || static_cast<double>(bbox_top) > dy || marked)
        return false;
    CSprite* mask = Collision_MaskSprite(this);
    // A maskless instance has a one-pixel box, but a point on that pixel still misses because
    // there are no frames.
    if (!Collision_MaskHasFrames(mask)) return false;
    // This goes by the mask's own flag, not the instance's stored one. A skeleton whose mask
    // sprite is not precise is therefore settled by its box.
    if (!precisely || !CSprite_IsPrecise(mask)) return true;
    if (skeleton != nullptr) return CSkeletonInstance_PointCollision(skeleton, this, px, py);
    return CSprite_PointCollision(mask, Frame(this), BoxOf(this), Collision_Round(x), Collision_Round(y), image_xscale,
                                  image_yscale, image_angle, Collision_Round(px), Collision_Round(py));
}

bool CInstance::CollisionRectangle(float x1, float y1, float x2, float y2, bool precisely) {
    FrameGuard_Work(1);
    Collision_FreshenBox(this);
    if (OutsideBox(this, x1, y1, x2, y2)) return false;
    // The box settles an imprecise test before the mask is looked at, so an instance without a
    // mask can be hit here, unlike in CollisionPoint.
    if (!precisely || !precise) return true;
    CSprite* mask = Collision_MaskSprite(this);
    if (!Collision_MaskHasFrames(mask)) return false;
    if (skeleton != nullptr) return CSkeletonInstance_RectangleCollision(skeleton, this, x1, y1, x2, y2);
    // The corners are ordered before rounding, so the sprite test receives left <= right and top
    // <= bottom.
    const CollisionBox rect = {Collision_Round(std::fmin(x1, x2)), Collision_Round(std::fmin(y1, y2)),
                               Collision_Round(std::fmax(x1, x2)), Collision_Round(std::fmax(y1, y2))};
    return CSprite_RectangleCollision(mask, Frame(this), BoxOf(this), Collision_Round(x), Collision_Round(y),
                                      image_xscale, image_yscale, image_angle, rect);
}

bool CInstance::CollisionEllipse(float x1, float y1, float x2, float y2, bool precisely) {
    FrameGuard_Work(1);
    Collision_FreshenBox(this);
    if (OutsideBox(this, x1, y1, x2, y2)) return false;
    // Sides that round to the same pixel leave no radius to divide by, so x from 10.2 to 10.4 is
    // tested as a rectangle instead.
    if (Collision_Round(x1) == Collision_Round(x2) || Collision_Round(y1) == Collision_Round(y2))
        return CollisionRectangle(x1, y1, x2, y2, precisely);
    const CollisionBox e = {Collision_Round(std::fmin(x1, x2)), Collision_Round(std::fmin(y1, y2)),
                            Collision_Round(std::fmax(x1, x2)), Collision_Round(std::fmax(y1, y2))};
    const double centreX = (static_cast<double>(x1) + x2) / 2.0;
    const double centreY = (static_cast<double>(y1) + y2) / 2.0;
    // The rectangles are known to overlap, so a box spanning the centre's column or row reaches
    // the ellipse. Otherwise a corner must lie inside. For an ellipse from 0 to 100 and a box from
    // 90 to 99 on both axes, the nearest corner gives 0.64 + 0.64 = 1.28, a miss.
    const bool meets = (centreX >= bbox_left && centreX <= bbox_right) ||
                       (centreY >= bbox_top && centreY <= bbox_bottom) ||
                       Ellipse_ContainsPoint(e, bbox_left, bbox_top) || Ellipse_ContainsPoint(e, bbox_left, bbox_bottom) ||
                       Ellipse_ContainsPoint(e, bbox_right, bbox_top) || Ellipse_ContainsPoint(e, bbox_right, bbox_bottom);
    if (!meets) return false;
    if (!precisely || !precise) return true;
    // The skeleton answers before the mask is checked, so here it needs no mask frames.
    if (skeleton != nullptr)
        return CSkeletonInstance_EllipseCollision(skeleton, this, Collision_Round(x), Collision_Round(y), e);
    CSprite* mask = Collision_MaskSprite(this);
    if (!Collision_MaskHasFrames(mask)) return false;
    return CSprite_EllipseCollision(mask, Frame(this), BoxOf(this), Collision_Round(x), Collision_Round(y),
                                    image_xscale, image_yscale, image_angle, e);
}

bool CInstance::CollisionLine(float x1, float y1, float x2, float y2, bool precisely) {
    FrameGuard_Work(1);
    Collision_FreshenBox(this);
    if (OutsideBox(this, x1, y1, x2, y2)) return false;
    // Both clips below rely on x1 being the left end; y is swapped along with x to keep the same
    // line.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float left = static_cast<float>(bbox_left);
    const float rightEdge = static_cast<float>(static_cast<double>(bbox_right) + 1.0);
    // Cuts the line at the box's left side. From (0, 0) to (20, 10) with left = 10, the start
    // becomes (10, 5). A vertical line cannot reach this division, or the next, with a zero width:
    // OutsideBox has already rejected one to either side of the box.
    if (left > x1) {
        y1 = (left - x1) * (y2 - y1) / (x2 - x1) + y1;
        x1 = left;
    }
    if (x2 > rightEdge) {
        // The clipped start lies on the same line, so the slope still holds. Continuing with a
        // right edge of 15: y2 = -5 * 5 / 10 + 10 = 7.5.
        y2 = (rightEdge - x2) * (y2 - y1) / (x2 - x1) + y2;
        x2 = rightEdge;
    }
    const float top = static_cast<float>(bbox_top);
    const float bottomEdge = static_cast<float>(static_cast<double>(bbox_bottom) + 1.0);
    // The full line's rectangle may overlap the box while the line passes by a corner. After
    // clipping, both ends above the top or both at or below the bottom edge mean a miss.
    if ((top > y1 && top > y2) || (y1 >= bottomEdge && y2 >= bottomEdge)) return false;
    if (!precisely || !precise) return true;
    CSprite* mask = Collision_MaskSprite(this);
    if (!Collision_MaskHasFrames(mask)) return false;
    if (skeleton != nullptr) return CSkeletonInstance_LineCollision(skeleton, this, x1, y1, x2, y2);
    // The precise tests receive the clipped end points, not the ones the caller passed.
    return CSprite_LineCollision(mask, Frame(this), BoxOf(this), Collision_Round(x), Collision_Round(y), image_xscale,
                                 image_yscale, image_angle, Collision_Round(x1), Collision_Round(y1),
                                 Collision_Round(x2), Collision_Round(y2));
}

bool CInstance::CollidesWith(CInstance* other, bool precisely) {
    ProfilerSection section(6, 1);
    FrameGuard_Work(1);
    // These cases are settled before any box is refreshed, since refreshing can pose a skeleton or
    // update the tree.
    if (other == this || other == nullptr || marked || other->marked) return false;
    if (skeleton != nullptr) return CollisionSkeleton(other, precisely);
    // The roles are exchanged so that CollisionSkeleton starts with the skeleton on its own side.
    if (other->skeleton != nullptr) return other->CollisionSkeleton(this, precisely);
    Collision_FreshenBox(other);
    Collision_FreshenBox(this);
    if (!BoxesOverlap(this, other)) return false;
    CSprite* mask = Collision_MaskSprite(this);
    CSprite* otherMask = Collision_MaskSprite(other);
    if (!Collision_MaskHasFrames(mask) || !Collision_MaskHasFrames(otherMask)) return false;
    // One precise mask is enough to require the pixel test; the box overlap decides only when
    // neither is precise.
    if (!precisely || (!CSprite_IsPrecise(mask) && !CSprite_IsPrecise(otherMask))) return true;
    auto position = [](float v) {
        // Tree mode alone selects truncation here, whatever CollisionRoundBoxes says: 10.7 becomes
        // 10 in tree mode and 11 outside it. The point, rectangle, ellipse and line tests round in
        // both modes.
        return CollisionTreeMode ? Collision_Trunc(static_cast<double>(v)) : Collision_Round(static_cast<double>(v));
    };
    return CSprite_CollisionSprite(mask, Frame(this), BoxOf(this), position(x), position(y), image_xscale, image_yscale,
                                   image_angle, otherMask, Frame(other), BoxOf(other), position(other->x),
                                   position(other->y), other->image_xscale, other->image_yscale, other->image_angle);
}

bool CInstance::CollisionSkeleton(CInstance* other, bool precisely) {
    Collision_FreshenBox(this);
    Collision_FreshenBox(other);
    // Posing for the boxes runs event code, which may have released this state.
    if (skeleton == nullptr) return CollidesWith(other, precisely);
    if (!BoxesOverlap(this, other)) return false;
    // Only the other instance must have a mask with frames; this side's shape comes from its
    // skeleton.
    CSprite* otherMask = Collision_MaskSprite(other);
    if (!Collision_MaskHasFrames(otherMask)) return false;
    // Precision on this side is taken from the instance's own sprite; mask_index plays no part.
    CSprite* sprite = sprite_index >= 0 && Sprite_Exists(sprite_index) ? Sprite_Get(sprite_index) : nullptr;
    const bool spritePrecise = sprite != nullptr && CSprite_IsPrecise(sprite);
    if (!precisely || (!spritePrecise && !CSprite_IsPrecise(otherMask))) return true;
    // The other skeleton is looked at after both boxes were refreshed, so the choice follows its
    // present state. Against a plain mask the position is passed on unrounded.
    if (other->skeleton == nullptr)
        return CSkeletonInstance_MaskCollision(skeleton, this, otherMask, Frame(other), BoxOf(other), other->x, other->y,
                                               other->image_xscale, other->image_yscale, other->image_angle);
    return CSkeletonInstance_SkeletonCollision(skeleton, this, other->skeleton, other);
}
