// Skeleton sprites (sprite kind 2): CSkeletonSprite holds a sprite's shared
// skeleton data and atlas, CSkeletonInstance one instance's live skeleton and
// animation state. They turn image indices into animation time, raise the
// animation-update and animation events, answer bounds and collision
// queries, and draw the posed attachments as batched triangles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/fwd.h"
#include "runtime/graphics/skeleton/skel_kit.h"
#include "runtime/instance/instance_world.h"

class CSprite;

// Seed of the scramble of the JSON and atlas runs of a SPRT skeleton record.
constexpr uint32_t SKELETON_SCRAMBLE_SEED = 0x2F6B3D19u;
// Restores (or, with scramble true, makes) one scrambled run in place.
void Skeleton_Unscramble(uint8_t* bytes, uint32_t length);
void Skeleton_Scramble(uint8_t* bytes, uint32_t length);

// Frames per second of skeleton animation: the current room's speed (30
// without a room) in an old-layout archive, the game speed in a new one.
double Skeleton_FrameRate();

// The map id event_data reads while an animation event runs; -1 otherwise.
extern int SkeletonEventMapId;

class CSkeletonInstance;

class CSkeletonSprite {
public:
    // From a SPRT record: the scrambled runs are copied and restored.
    CSkeletonSprite(const uint8_t* data, uint32_t jsonLength, uint32_t atlasLength, uint32_t textureBytes, int width,
                    int height);
    CSkeletonSprite() = default;
    ~CSkeletonSprite();
    CSkeletonSprite(const CSkeletonSprite&) = delete;
    CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

    // The pair "<name>.atlas" and "<name>.json" beside the path.
    bool LoadFromFile(const char* path);
    void Free();
    bool IsValid() const { return atlas != nullptr && data != nullptr; }
    // The reader's or the record's error text of a failed load.
    const std::string& Error() const { return error; }

    void Draw(const char* animation, const char* skin, int frame, float x, float y, float xscale, float yscale,
              float angle, uint32_t colour, float alpha, CInstance* instance);
    void DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale, float yscale,
                  float angle, uint32_t colour, float alpha);
    void DrawInstance(CSkeletonInstance* state, const char* animation, const char* skin, int frame, float x, float y,
                      float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawCollision(const char* animation, int frame, float x, float y, float xscale, float yscale, float angle,
                       uint32_t colour);
    void DrawForInstance(int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                         float alpha);
    void ListAnimations(int list) const;
    void ListSkins(int list) const;
    void ListSlots(int list) const;

    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;

private:
    void Build(const char* json, uint32_t jsonLength, const char* atlasText, uint32_t atlasLength,
               const std::string& folder);
    void LoadPage(skel::AtlasPage& page, const std::string& path);
    // The instance's state, or a temporary one the caller frees.
    CSkeletonInstance* StateFor(CInstance* instance, bool* temporary);
    void DisposeAtlas();

    // The archive PNG of the atlas page while the atlas is built.
    const uint8_t* png = nullptr;
    uint32_t pngBytes = 0;
    int pngWidth = 0, pngHeight = 0;
    std::string error;
};

class CSkeletonInstance {
public:
    explicit CSkeletonInstance(skel::SkeletonData* data);
    CSkeletonInstance(const CSkeletonInstance& other);
    ~CSkeletonInstance();
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;
    void Free();

    // Poses at an image index; a given instance is sent the animation-update
    // event. False when the state is released, before or by the event code.
    bool Pose(int frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance);
    // Frames of the current animation (duration x frame rate + 0.5, truncated).
    int FrameCount() const;

    bool GetBoundingBox(CollisionBox* box, int frame, float x, float y, float xscale, float yscale, float angle);
    bool PointCollision(int frame, float x, float y, float xscale, float yscale, float angle, float px, float py);
    bool RectangleCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                            float x2, float y2);
    bool LineCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                       float x2, float y2);
    bool EllipseCollision(int frame, float x, float y, float xscale, float yscale, float angle, float left, float top,
                          float right, float bottom);
    bool SkeletonCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                           CSkeletonInstance* other, int otherFrame, float otherX, float otherY, float otherXScale,
                           float otherYScale, float otherAngle);
    bool MaskCollision(int frame, float x, float y, float xscale, float yscale, float angle, CSprite* sprite,
                       int otherFrame, const CollisionBox& otherBox, float otherX, float otherY, float otherXScale,
                       float otherYScale, float otherAngle);

    // Back ends of the skeleton built-ins.
    bool SetAnimation(const char* name);
    bool SetAnimationExt(const char* name, int track);
    const char* GetAnimation(int track) const;
    void SetMix(const char* from, const char* to, float duration);
    void ClearTrack(int track);
    float GetDuration(const char* name) const;
    int GetFrames(const char* name) const;
    int GetFrame(int track) const;
    void SetFrame(int track, int frame);
    void SetSkin(const char* name);
    const char* GetSkin() const;
    skel::Attachment* FindAttachment(int slot, const char* name) const;
    bool CreateAttachment(const char* name, CSprite* sprite, int frame, float xorigin, float yorigin, float xscale,
                          float yscale, float angle);
    bool SetAttachment(const char* slot, const char* name, bool flag);
    const char* GetAttachment(const char* slot) const;
    bool GetBoneData(const char* bone, int map);
    bool SetBoneData(const char* bone, int map);
    bool GetBoneState(const char* bone, int map);
    bool SetBoneState(const char* bone, int map);
    bool GetMinMax(float* minX, float* minY, float* maxX, float* maxY);
    int GetNumBounds() const;
    bool GetBounds(int index, const char** name, int* count, std::vector<float>* points) const;
    void DrawSkeleton(uint32_t colour, float alpha) const;
    void DrawBounds(uint32_t colour, bool useDrawColour) const;

    // Fields.
    int32_t lastFrame = 0;
    bool drawCollision = false;
    bool dirty = false;
    float setupScaleX = 1, setupScaleY = 1;
    struct Created {
        std::unique_ptr<skel::Attachment> attachment;
        std::unique_ptr<skel::AtlasPage> page;
    };
    std::vector<Created> created;
    std::unique_ptr<skel::Skeleton> skeleton;
    std::unique_ptr<skel::Bounds> bounds;
    const skel::Animation* currentAnimation = nullptr;
    std::unique_ptr<skel::AnimationState> state;
    std::unique_ptr<skel::AnimationStateData> stateData;
    skel::SkeletonData* data;
    // The instance holding this state (null for a passing one); freeing the
    // skeleton data releases the state and clears the instance's pointer.
    CInstance* owner = nullptr;
    // Released while a pose held it: no longer posed, drawn or sent events,
    // and freed when the outermost pose returns.
    bool released = false;

private:
    void Init();
    void OnEvent(int track, skel::EventType type, const skel::Event* event);
};

// The CSkeletonSprite of a sprite of kind 2, or null.
CSkeletonSprite* Sprite_Skeleton(CSprite* sprite);
// Registers the skeleton members of the 'Graphic' family.
void RegisterSkeletonBuiltins();

// CSkeletonInstance::CSkeletonInstance from a skeleton sprite's data, the
// copy constructor, CSkeletonInstance::Free, and the frame count of the
// state's current animation. A state made for an owner is released with the
// sprite's skeleton data, which sets the owner's skeleton pointer to null.
CSkeletonInstance* CSkeletonInstance_Create(CSprite* sprite, CInstance* owner);
CSkeletonInstance* CSkeletonInstance_Copy(const CSkeletonInstance* source, CInstance* owner = nullptr);
void CSkeletonInstance_Free(CSkeletonInstance* skeleton);
int CSkeletonInstance_GetFrameCount(CSkeletonInstance* skeleton);

// The skeleton's collision: the box of its attachments for the instance's
// current frame, position, scale and angle (false when it has none), and its
// per-attachment tests (CSkeletonInstance::GetBoundingBox and the others).
bool CSkeletonInstance_GetBoundingBox(CSkeletonInstance* skeleton, CInstance* instance, CollisionBox* box);
bool CSkeletonInstance_PointCollision(CSkeletonInstance* skeleton, CInstance* instance, float px, float py);
bool CSkeletonInstance_RectangleCollision(CSkeletonInstance* skeleton, CInstance* instance, float x1, float y1,
                                          float x2, float y2);
bool CSkeletonInstance_EllipseCollision(CSkeletonInstance* skeleton, CInstance* instance, int x, int y,
                                        const CollisionBox& ellipseRect);
bool CSkeletonInstance_LineCollision(CSkeletonInstance* skeleton, CInstance* instance, float x1, float y1, float x2,
                                     float y2);
bool CSkeletonInstance_SkeletonCollision(CSkeletonInstance* skeleton, CInstance* instance, CSkeletonInstance* other,
                                         CInstance* otherInstance);
// The skeleton against another instance's mask sprite (its frame, box, float
// position, scales and angle).
bool CSkeletonInstance_MaskCollision(CSkeletonInstance* skeleton, CInstance* instance, CSprite* mask, int frame,
                                     const CollisionBox& box, float x, float y, float xscale, float yscale,
                                     float angle);
