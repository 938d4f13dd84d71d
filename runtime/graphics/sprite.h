// The sprite resource: equally sized frames with an origin, a bounding box,
// optional per-pixel collision masks, and the flags that say how it was made.
// Archive sprites draw from texture-page entries inside the archive; sprites
// made at run time own one CBitmap32 and one texture per frame, with page
// entries of their own.
#pragma once

#include <cstdint>

#include "runtime/instance/instance_world.h"

class CBitmap32;
class IBitmap;
class IBitmapLoader;
class CSkeletonSprite;
struct TexturePageEntry;

enum SpriteKind : int32_t {
    SPRITE_KIND_BITMAP = 0,
    SPRITE_KIND_VECTOR = 1,
    SPRITE_KIND_SKELETON = 2,
};
constexpr int32_t SPRITE_SKELETON_FRAMES = 0x7FFFFFFF;

// Counts the writes of the sprite fields an instance's animation step reads
// (frame count, kind, playback speed and its type), over every sprite.
extern uint64_t SpriteAnimationChanges;
// Counts the writes of the sprite fields a collision test reads of a mask
// (precision, whether and which masks are built), over every sprite.
extern uint64_t SpriteCollisionChanges;

// A sprite field whose writes are counted in *COUNTER; it reads as its value.
template <class T, uint64_t* COUNTER>
class CountedField {
public:
    CountedField(T value) : value_(value) {}
    CountedField(const CountedField&) = delete;
    CountedField& operator=(const CountedField& other) { return *this = other.value_; }
    CountedField& operator=(T value) {
        value_ = value;
        ++*COUNTER;
        return *this;
    }
    operator T() const { return value_; }

private:
    T value_;
};
template <class T>
using AnimationField = CountedField<T, &SpriteAnimationChanges>;
template <class T>
using CollisionField = CountedField<T, &SpriteCollisionChanges>;

// One byte mask: width * height bytes, 1 = solid.
struct SpriteMask {
    int32_t size;
    uint8_t* bytes;
    // Whether any byte is solid, found on first asking: 0 not yet, 1 none, 2 some.
    uint8_t solidness;
};

class CSprite {
public:
    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    void Clear();

    // The SPRT record at an archive offset; false (after a damage report) for a
    // record, frame list or mask block that does not lie inside the archive.
    bool LoadFromChunk(const uint8_t* record);

    // Run-time images.
    bool LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload,
                      int xorigin, int yorigin, bool keepAlpha);
    bool LoadFromPNG(const uint8_t* data, int size, int frames, bool precise, bool transparent, bool smooth,
                     int xorigin, int yorigin, bool keepAlpha);
    bool LoadFromJPEG(const uint8_t* data, int size, int frames, bool precise, bool transparent, bool smooth,
                      int xorigin, int yorigin, bool keepAlpha);
    bool LoadFromGIF(const uint8_t* data, int size, int frames, bool precise, bool transparent, bool smooth,
                     int xorigin, int yorigin, bool keepAlpha);
    bool CreateFromImage(const uint32_t* pixels, int width, int height, int frames, bool precise, bool transparent,
                         bool smooth, int xorigin, int yorigin, bool keepAlpha);
    // False, the sprite left as it was, when the frames cannot be made.
    bool LoadStrip(IBitmapLoader* loader, bool transparent, bool smooth, int frames, bool keepAlpha);
    void LoadFrames(IBitmapLoader* loader, bool transparent, bool smooth);
    void CreateFromBitmap(IBitmap* image, bool precise, bool transparent, bool smooth, bool preload, int xorigin,
                          int yorigin, bool keepAlpha);
    void AddFrameFromBitmap(IBitmap* image, bool transparent, bool smooth, bool keepAlpha);
    void Assign(const CSprite* source);
    void Merge(const CSprite* source);
    void SetAlphaFromSprite(const CSprite* source);
    bool CreateBitmapsFromTextures();
    bool LoadVectorFromFile(const char* path, int xorigin, int yorigin);

    // Textures and page entries of run-time frames.
    void CreateTextures();
    void CreateTexturePageEntries();
    void FreeTextures();

    // Box and masks.
    void ComputeBBox();
    void SetBBoxMode(int mode);
    void SetBBox(int left, int top, int right, int bottom);
    void SetPrecise(bool precise);
    void BuildMasks();
    // Unpacks the archive's packed masks once (first precise test).
    void UnpackArchiveMasks();
    void CollisionMask(bool separate, int bboxMode, int left, int top, int right, int bottom, int kind,
                       int tolerance);

    // A texture id (run-time frames) or a page-entry handle (archive frames);
    // -1 for a vector sprite or one without frames.
    int32_t GetTexture(int frame) const;
    // The frame's image for saving (R, G, B, A bytes); null when there is none.
    IBitmap* GetFrameBitmap(int frame) const;
    // {left, top, right, bottom} of the frame's stored image; all 0 out of range.
    SpriteMaskBox GetFrameBBox(int frame) const;
    // The mask of a frame (frame modulo the mask count); null without masks.
    const uint8_t* FrameMask(int frame) const;
    // True when the masks are built and the frame's mask has no solid byte:
    // the frame meets nothing in a precise test.
    bool FrameMaskEmpty(int frame);
    // True when the masks are built and none has a solid byte (kept until a
    // write counted in SpriteCollisionChanges).
    bool AllMasksEmpty();
    // True when the frames are owned (run-time or duplicated), not archive entries.
    bool SharesArchiveEntries() const { return pageEntries != nullptr && !ownsPageEntries; }

    // Drawing (frame taken modulo the frame count).
    void Draw(int frame, float x, float y);
    void DrawExt(int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    // True when DrawExt with this place and these scales is skipped by the
    // view culling, so that it would put nothing on the current target.
    bool ExtCulled(float x, float y, float xscale, float yscale) const;
    void DrawStretched(int frame, float x, float y, float width, float height, uint32_t colour, float alpha);
    void DrawPart(int frame, float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha);
    void DrawGeneral(int frame, float left, float top, float width, float height, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    void DrawPos(int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha);
    void DrawTiled(int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left,
                   float top, float width, float height, uint32_t colour, float alpha);

    // Precise collision tests of one frame placed as an instance draws it.
    bool PointCollision(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale, float angle,
                        int px, int py);
    bool RectangleCollision(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale, float angle,
                            const CollisionBox& rect);
    bool EllipseCollision(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale, float angle,
                          const CollisionBox& rect);
    bool LineCollision(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale, float angle,
                       int x1, int y1, int x2, int y2);
    bool CollisionSprite(int frame, const CollisionBox& box, int x, int y, float xscale, float yscale, float angle,
                         CSprite* other, int otherFrame, const CollisionBox& otherBox, int otherX, int otherY,
                         float otherXScale, float otherYScale, float otherAngle);

    // Fields, in the order of the resource.
    int32_t bboxMode;
    int32_t bboxLeft, bboxTop, bboxRight, bboxBottom;
    AnimationField<int32_t> frameCount;
    int32_t width, height;
    int32_t xOrigin, yOrigin;
    int32_t radius;
    CollisionField<bool> precise;
    CollisionField<bool> masksBuilt;
    bool transparent;
    bool smooth;
    bool preload;
    bool oneMaskPerFrame;
    bool ownsPageEntries;
    int32_t ownPageEntryCount;
    CollisionField<int32_t> maskCount;
    CollisionField<SpriteMask*> masks;
    // AllMasksEmpty's answer and the count it was found at.
    bool allMasksEmpty = false;
    uint64_t allMasksEmptyAt = ~uint64_t{0};
    int32_t bitmapCount;
    CBitmap32** bitmaps;
    int32_t textureCount;
    int32_t* textures;
    TexturePageEntry** pageEntries;
    CSkeletonSprite* skeleton;
    const char* name;
    int32_t index;
    int32_t archiveMaskCount;
    const uint8_t* archiveMasks;
    AnimationField<float> playbackSpeed;
    AnimationField<int32_t> playbackSpeedType;
    AnimationField<int32_t> kind;
    void* vectorData;

private:
    void ComputeRadius();
    void FreeMasks();
    void FreeBitmaps();
    void FreeOwnPageEntries();
    int FrameIndex(int frame) const;
    // Appends a frame made from an image (the alpha or the convert form).
    void AddFrameBitmap(CBitmap32* bitmap);
    void RebuildAfterFrames();
};

// Frame index modulo a count, a negative remainder raised by the count.
inline int Sprite_WrapIndex(int index, int count) {
    int r = index % count;
    if (r < 0) r += count;
    return r;
}

// The box {left, top, right, bottom} of a frame image's pixels with alpha above 0
// (CBitmap32::GetBBox); {0, 0, 0, 0} for an invalid or empty image.
SpriteMaskBox Sprite_BitmapBBox(const CBitmap32* bitmap);

// Vector sprites (runtime/graphics/vector_sprite.cpp). VectorSprite_Read takes
// the kind-1 part of a SPRT record (from its version word on) and reports
// damage; VectorSprite_ReadFile takes a ".tks" file's bytes.
bool VectorSprite_Read(CSprite* sprite, const uint8_t* data, uint32_t available, int xorigin, int yorigin);
bool VectorSprite_ReadFile(CSprite* sprite, const uint8_t* data, uint32_t size, int xorigin, int yorigin);
void VectorSprite_Free(CSprite* sprite);
SpriteMaskBox VectorSprite_GetBounds(CSprite* sprite);
void VectorSprite_Draw(CSprite* sprite, int frame, float xorigin, float yorigin, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, float alpha);

// Per-pixel tests of one frame of a sprite (CSprite::PointCollision and the
// others). box is the instance's bounding box {left, top, right, bottom};
// (x, y) the instance position as integers; rectangles {left, top, right,
// bottom} with integer corners.
bool CSprite_PointCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                            float yscale, float angle, int px, int py);
bool CSprite_RectangleCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                                float yscale, float angle, const CollisionBox& rect);
bool CSprite_EllipseCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                              float yscale, float angle, const CollisionBox& ellipseRect);
bool CSprite_LineCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                           float yscale, float angle, int x1, int y1, int x2, int y2);
bool CSprite_CollisionSprite(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                             float yscale, float angle, CSprite* other, int otherFrame, const CollisionBox& otherBox,
                             int otherX, int otherY, float otherXScale, float otherYScale, float otherAngle);
