/*
 * Answers the sprite calls of the collision code from a table the test fills, without any real
 * sprite. A sprite pointer here is only an encoded index, which Of turns back into a table entry
 * for the property queries. The per-pixel tests do no geometry: each packs its arguments into a
 * PixelCall, and Record stores it and asks the test's answer function. Table, calls and answer
 * last for the whole process, so Reset is needed between tests.
 */
#include "mask_doubles.h"

#include <cstdint>

#include "runtime/core/builtin_vars_instance.h"

namespace maskdoubles {

std::map<int, MaskSprite>& Sprites() {
    static std::map<int, MaskSprite> sprites;
    return sprites;
}

std::vector<PixelCall>& Calls() {
    static std::vector<PixelCall> calls;
    return calls;
}

std::function<bool(const PixelCall&)>& Answer() {
    static std::function<bool(const PixelCall&)> answer;
    return answer;
}

void Reset() {
    Sprites().clear();
    Calls().clear();
    Answer() = nullptr;
}

}  // namespace maskdoubles

using maskdoubles::PixelCall;

namespace {

// The index plus one, so that sprite 0 does not become a null pointer: 0 gives 1 and 7 gives 8.
// The result must never be dereferenced.
CSprite* Handle(int index) { return reinterpret_cast<CSprite*>(static_cast<intptr_t>(index) + 1); }
const maskdoubles::MaskSprite& Of(CSprite* s) {
    // at() throws for an index that is not in the table, so a null or stale handle does not create
    // an entry.
    return maskdoubles::Sprites().at(static_cast<int>(reinterpret_cast<intptr_t>(s) - 1));
}

bool Record(const PixelCall& call) {
    // Stored before the answer is asked for, so the answer function finds its own call last in
    // Calls().
    maskdoubles::Calls().push_back(call);
    return maskdoubles::Answer() ? maskdoubles::Answer()(call) : false;
}

}  // namespace

bool Sprite_Exists(int index) { return maskdoubles::Sprites().count(index) != 0; }
CSprite* Sprite_Get(int index) { return Sprite_Exists(index) ? Handle(index) : nullptr; }
int CSprite_GetFrameCount(CSprite* s) { return Of(s).frames; }
bool CSprite_IsSkeleton(CSprite*) { return false; }
SpriteMaskBox CSprite_GetBBox(CSprite* s) { return Of(s).box; }
bool CSprite_IsPrecise(CSprite* s) { return Of(s).precise; }
int CSprite_GetXOrigin(CSprite* s) { return Of(s).xorigin; }
int CSprite_GetYOrigin(CSprite* s) { return Of(s).yorigin; }

bool CSprite_PointCollision(CSprite*, int frame, const CollisionBox& box, int x, int y, float xscale, float yscale,
                            float angle, int px, int py) {
    // The fields are filled by position, so a change to the order in PixelCall must be repeated in
    // every Record call.
    return Record({"point", frame, box, x, y, xscale, yscale, angle, px, py, 0, 0, 0, 0});
}
bool CSprite_RectangleCollision(CSprite*, int frame, const CollisionBox& box, int x, int y, float xscale, float yscale,
                                float angle, const CollisionBox& r) {
    return Record({"rectangle", frame, box, x, y, xscale, yscale, angle, r.left, r.top, r.right, r.bottom, 0, 0});
}
bool CSprite_EllipseCollision(CSprite*, int frame, const CollisionBox& box, int x, int y, float xscale, float yscale,
                              float angle, const CollisionBox& e) {
    return Record({"ellipse", frame, box, x, y, xscale, yscale, angle, e.left, e.top, e.right, e.bottom, 0, 0});
}
bool CSprite_LineCollision(CSprite*, int frame, const CollisionBox& box, int x, int y, float xscale, float yscale,
                           float angle, int x1, int y1, int x2, int y2) {
    return Record({"line", frame, box, x, y, xscale, yscale, angle, x1, y1, x2, y2, 0, 0});
}
bool CSprite_CollisionSprite(CSprite*, int frame, const CollisionBox& box, int x, int y, float xscale, float yscale,
                             float angle, CSprite*, int otherFrame, const CollisionBox&, int otherX, int otherY, float,
                             float, float) {
    // Here a holds the other sprite's frame; its box, scales and angle are not recorded.
    return Record({"sprite", frame, box, x, y, xscale, yscale, angle, otherFrame, 0, 0, 0, otherX, otherY});
}
