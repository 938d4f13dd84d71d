// Putting one frame of a sprite on the screen: culling by the bounding circle,
// then the renderer's quad drawers for the frame's page entry or texture.
#include <algorithm>
#include <cmath>

#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/pi.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/core/seams.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/camera.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"

namespace {

// The profiler's engine sections of the two common draws.
constexpr int kProfilerEngine = 6;
// Opened by DrawExt; the simple section below belongs to Draw, and the other draws open none.
constexpr int kSectionSpriteDraw = 15;
constexpr int kSectionSpriteDrawSimple = 16;

// Opens a profiler section for the scope when the profiler runs.
class ProfilerSection {
public:
    // The flag is taken once, so the destructor pops exactly when this constructor pushed, even if
    // the profiler is switched in between.
    explicit ProfilerSection(int id) : open_(ProfilerActive) {
        if (open_) CoreHost->profilerPush(kProfilerEngine, id);
    }
    ~ProfilerSection() {
        if (open_) CoreHost->profilerPop();
    }
    // A copy would pop the same section twice.
    ProfilerSection(const ProfilerSection&) = delete;
    ProfilerSection& operator=(const ProfilerSection&) = delete;

private:
    bool open_;
};

// The page-entry and texture drawers get radians from this; the skeleton and vector drawers are
// handed the angle in degrees as it came.
float Radians(float degrees) { return degrees * kPiF / 180.0f; }

// The circle of radius r around (x, y) touches the cull rectangle.
bool InView(float r, float x, float y) {
    // The rectangle has to be brought up to date before it is read below.
    GR_UpdateCullRect();
    const CullRectRec& c = WorldCullRect;
    // The four tests compare one edge each, so a circle near a corner can pass without touching
    // the rectangle; that costs a needless draw but never loses a visible sprite. With the right
    // edge at 640 and r = 10, x = 650 still passes and 651 does not.
    return r >= static_cast<float>(c.top) - y && r >= y - static_cast<float>(c.bottom) &&
           r >= static_cast<float>(c.left) - x && r >= x - static_cast<float>(c.right);
}

// Out of view, but a rotating or perspective camera of the layer layout may
// still show it.
bool DrawnAnyway() {
    // Without layers the camera is not asked for, and the cull result stands; it stands as well
    // when there is no active camera.
    if (!ArchiveHasLayers) return false;
    CCamera* camera = CCameraManager_GetActiveCamera();
    return camera != nullptr && !CCamera_IsOrtho2D(camera);
}

void ReportFailure(const CSprite* sprite) {
    // Passing a null name to %s is undefined, so an empty string takes its place.
    DebugConsole->Output("Error attempting to draw sprite %s\n", sprite->name != nullptr ? sprite->name : "");
}

}  // namespace

void CSprite::Draw(int frame, float x, float y) {
    const ProfilerSection section(kSectionSpriteDrawSimple);
    if (frameCount <= 0) return;
    if (kind == SPRITE_KIND_SKELETON) {
        // The skeleton gets the frame number as the caller gave it, since this branch comes before
        // FrameIndex. One with no skeleton loaded draws nothing and reports nothing.
        if (skeleton != nullptr) skeleton->DrawForInstance(frame, x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 1.0f);
        return;
    }
    const int f = FrameIndex(frame);
    // The circle is centred on the drawing position, which is where the origin lies, and uses the
    // unscaled radius because Draw has no scale. DrawnAnyway comes last, so the camera is looked
    // up just for sprites that failed the view test.
    if (!SkipSpriteCulling && !InView(static_cast<float>(radius), x, y) && !DrawnAnyway()) return;
    if (kind == SPRITE_KIND_VECTOR) {
        VectorSprite_Draw(this, f, static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y, 1.0f, 1.0f, 0.0f,
                          0xFFFFFFFFu, 1.0f);
        return;
    }
    bool ok;
    // Page entries are preferred; the frame's own texture is used if there are none. These drawers
    // take the top left corner, so the origin is subtracted: x = 100 with an origin of 16 draws at
    // 84. A missing table or a frame past textureCount leaves ok false and is reported like a
    // failed draw.
    if (pageEntries != nullptr)
        ok = GR_TPE_Draw(pageEntries[f], x - static_cast<float>(xOrigin), y - static_cast<float>(yOrigin));
    else
        ok = textures != nullptr && f < textureCount &&
             GR_Texture_Draw(textures[f], x - static_cast<float>(xOrigin), y - static_cast<float>(yOrigin));
    if (!ok) ReportFailure(this);
}

// Follows the same steps as Draw, with scale, angle, colour and alpha passed along and the cull
// test in ExtCulled.
void CSprite::DrawExt(int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                      float alpha) {
    const ProfilerSection section(kSectionSpriteDraw);
    if (frameCount <= 0) return;
    if (kind == SPRITE_KIND_SKELETON) {
        if (skeleton != nullptr) skeleton->DrawForInstance(frame, x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    const int f = FrameIndex(frame);
    if (ExtCulled(x, y, xscale, yscale)) return;
    if (kind == SPRITE_KIND_VECTOR) {
        VectorSprite_Draw(this, f, static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y, xscale, yscale,
                          angle, colour, alpha);
        return;
    }
    // The origin is handed over separately and not subtracted first as in Draw, because its offset
    // on the screen depends on the scale and the angle.
    const float ox = static_cast<float>(xOrigin), oy = static_cast<float>(yOrigin);
    bool ok;
    if (pageEntries != nullptr)
        ok = GR_TPE_DrawExt(pageEntries[f], ox, oy, x, y, xscale, yscale, Radians(angle), colour, alpha);
    else
        ok = textures != nullptr && f < textureCount &&
             GR_Texture_DrawExt(textures[f], ox, oy, x, y, xscale, yscale, Radians(angle), colour, alpha);
    if (!ok) ReportFailure(this);
}

// True means the draw can be skipped. Skeletons, switched-off culling and 3D mode are never culled
// here.
bool CSprite::ExtCulled(float x, float y, float xscale, float yscale) const {
    if (kind == SPRITE_KIND_SKELETON || SkipSpriteCulling || Mode3DEnabled) return false;
    // The larger absolute scale keeps the circle around the sprite whatever its angle, and a
    // mirrored sprite still gets a positive radius: radius 20 with scales -3 and 1 gives 60.
    const float r =
        std::max(std::fabs(static_cast<float>(radius) * xscale), std::fabs(static_cast<float>(radius) * yscale));
    return !InView(r, x, y) && !DrawnAnyway();
}

// The size is turned into scales and the origin is passed as zero, so (x, y) is the top left
// corner of the result. No cull test is made.
void CSprite::DrawStretched(int frame, float x, float y, float w, float h, uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind == SPRITE_KIND_SKELETON) return;
    // Besides skipping empty targets, this keeps a zero sprite size out of the divisions below; 64
    // wide from a 32 pixel sprite gives a scale of 2.
    if (w <= 0.0f || h <= 0.0f || width <= 0 || height <= 0) return;
    const int f = FrameIndex(frame);
    const float xs = w / static_cast<float>(width), ys = h / static_cast<float>(height);
    if (kind == SPRITE_KIND_VECTOR) {
        VectorSprite_Draw(this, f, 0.0f, 0.0f, x, y, xs, ys, 0.0f, colour, alpha);
        return;
    }
    bool ok;
    if (pageEntries != nullptr)
        ok = GR_TPE_DrawExt(pageEntries[f], 0.0f, 0.0f, x, y, xs, ys, 0.0f, colour, alpha);
    else
        ok = textures != nullptr && f < textureCount &&
             GR_Texture_DrawExt(textures[f], 0.0f, 0.0f, x, y, xs, ys, 0.0f, colour, alpha);
    if (!ok) ReportFailure(this);
}

void CSprite::DrawPart(int frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) {
    // A part is measured in frame pixels, so vector and skeleton sprites are left out and draw
    // nothing.
    if (frameCount <= 0 || kind != SPRITE_KIND_BITMAP) return;
    const int f = FrameIndex(frame);
    bool ok;
    if (pageEntries != nullptr)
        ok = GR_TPE_DrawPart(pageEntries[f], left, top, w, h, x, y, xscale, yscale, 0.0f, colour, alpha);
    else
        ok = textures != nullptr && f < textureCount &&
             GR_Texture_DrawPart(textures[f], left, top, w, h, x, y, xscale, yscale, 0.0f, colour, alpha);
    if (!ok) ReportFailure(this);
}

void CSprite::DrawGeneral(int frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) {
    if (frameCount <= 0 || kind != SPRITE_KIND_BITMAP) return;
    const int f = FrameIndex(frame);
    // Needed by the drawers as well as the cull test, hence computed outside the block.
    const float rad = Radians(angle);
    if (!SkipSpriteCulling) {
        const float c = std::cos(rad), s = std::sin(rad);
        // One factor, the larger scale, stands for both axes in the circle.
        const float m = std::max(xscale, yscale);
        // The circle sits on the middle of the part, not on (x, y), which is its corner.
        // Unrotated, a 40 by 20 part at scale 2 has its centre at x + 40, y + 20 and a radius of
        // about 44.7, half the scaled diagonal. At 90 degrees the centre moves up from y by half
        // the scaled width.
        const float cx = x + (c * w * 0.5f + s * h * 0.5f) * m;
        const float cy = y - (s * w * 0.5f - c * h * 0.5f) * m;
        const float r = std::sqrt(w * w + h * h) * 0.5f * std::fabs(m);
        if (!InView(r, cx, cy) && !DrawnAnyway()) return;
    }
    bool ok;
    if (pageEntries != nullptr)
        ok = GR_TPE_DrawGeneral(pageEntries[f], left, top, w, h, x, y, xscale, yscale, rad, c1, c2, c3, c4, alpha);
    else
        ok = textures != nullptr && f < textureCount &&
             GR_Texture_DrawGeneral(textures[f], left, top, w, h, x, y, xscale, yscale, rad, c1, c2, c3, c4, alpha);
    if (!ok) ReportFailure(this);
}

void CSprite::DrawPos(int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) {
    // There is no texture fallback here: a sprite without page entries draws nothing and reports
    // nothing.
    if (frameCount <= 0 || pageEntries == nullptr || kind == SPRITE_KIND_SKELETON) return;
    const int f = FrameIndex(frame);
    if (!GR_TPE_DrawPos(pageEntries[f], x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha)) ReportFailure(this);
}

void CSprite::DrawTiled(int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                        float left, float top, float w, float h, uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind == SPRITE_KIND_SKELETON) return;
    const int f = FrameIndex(frame);
    const float ox = static_cast<float>(xOrigin), oy = static_cast<float>(yOrigin);
    if (kind == SPRITE_KIND_VECTOR) {
        // A zero scale gives tiles of no size, which could never fill the area and would be
        // divided by in the helper below.
        if (xscale == 0.0f || yscale == 0.0f) return;
        const float tw = std::fabs(xscale) * static_cast<float>(width);
        const float th = std::fabs(yscale) * static_cast<float>(height);
        if (tw <= 0.0f || th <= 0.0f) return;
        // First tile position and count along one axis.
        auto axis = [](float pos, float origin, float scale, float tile, bool tiled, float edge, float extent,
                       float* first, int* count) {
            // This is the distance from a tile's left or top edge to its drawing position. A
            // negative scale draws the tile back from that position, so a full tile is added:
            // origin 0 at scale -1 and tile 32 gives 32.
            float o = origin * scale;
            if (scale < 0.0f) o += tile;
            const float e = tiled ? edge : 0.0f;
            // Folds the position to a start at or before the edge. With position 100, tile 32 and
            // edge and origin 0, the remainder is 4 and the start is -28; an extent of 320 then
            // takes 10 + 1 tiles, which reach to 324.
            float s = std::fmod(pos - e - o, tile);
            // The remainder has the sign of its dividend, so a negative one is first moved into
            // the range from 0 to the tile size, and the next step moves it back to zero or below.
            if (s < 0.0f) s += tile;
            if (s > 0.0f) s -= tile;
            *first = o + e + s;
            *count = tiled ? static_cast<int>(std::ceil(extent / tile)) + 1 : 1;
        };
        float x0, y0;
        int nx, ny;
        axis(x, ox, xscale, tw, htiled, left, w, &x0, &nx);
        axis(y, oy, yscale, th, vtiled, top, h, &y0, &ny);
        // The helper has folded the position into one tile even on an axis that does not repeat,
        // so the caller's value is put back; the count there is 1.
        if (!htiled) x0 = x;
        if (!vtiled) y0 = y;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                VectorSprite_Draw(this, f, ox, oy, x0 + static_cast<float>(i) * tw, y0 + static_cast<float>(j) * th,
                                  xscale, yscale, 0.0f, colour, alpha);
        return;
    }
    // For bitmaps the renderer does the tiling itself, from the same arguments.
    bool ok;
    if (pageEntries != nullptr)
        ok = GR_TPE_DrawTiled(pageEntries[f], ox, oy, x, y, xscale, yscale, htiled, vtiled, left, top, w, h, colour,
                              alpha);
    else
        ok = textures != nullptr && f < textureCount &&
             GR_Texture_DrawTiled(textures[f], ox, oy, x, y, xscale, yscale, htiled, vtiled, left, top, w, h, colour,
                                  alpha);
    if (!ok) ReportFailure(this);
}
