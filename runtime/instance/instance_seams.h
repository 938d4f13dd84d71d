// What instances, objects and events call in the room, sprite, layer and
// physics code: same-named wrappers of the entries of the instance world's
// table (runtime/instance/instance_world.h). Only the instance code includes
// this header; the code above it declares the functions themselves.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/instance/instance_world.h"
#include "runtime/instance/room_calls.h"

// Room layers.
static inline CRoomLayer* Layer_FindById(CRoom* room, int layerId) { return InstanceWorld->Layer_FindById(room, layerId); }
static inline CRoomLayer* Layer_FindByName(CRoom* room, const char* name) {
    return InstanceWorld->Layer_FindByName(room, name);
}
// Moves the instance's layer element to its layer's tail when it is
// deactivated, else to the head.
static inline void Layer_ReorderInstance(CRoom* room, CInstance* instance) {
    InstanceWorld->Layer_ReorderInstance(room, instance);
}

// Sprites and skeleton animation.
static inline bool Sprite_Exists(int index) { return InstanceWorld->Sprite_Exists(index); }
static inline CSprite* Sprite_Get(int index) { return InstanceWorld->Sprite_Get(index); }
static inline int CSprite_GetFrameCount(CSprite* sprite) { return InstanceWorld->CSprite_GetFrameCount(sprite); }
static inline bool CSprite_IsSkeleton(CSprite* sprite) { return InstanceWorld->CSprite_IsSkeleton(sprite); }
// What the bounding box reads of a mask sprite (SpriteMaskBox).
static inline SpriteMaskBox CSprite_GetBBox(CSprite* sprite) { return InstanceWorld->CSprite_GetBBox(sprite); }
static inline bool CSprite_IsPrecise(CSprite* sprite) { return InstanceWorld->CSprite_IsPrecise(sprite); }
// The masks are built and none has a solid pixel.
static inline bool CSprite_AllMasksEmpty(CSprite* sprite) { return InstanceWorld->CSprite_AllMasksEmpty(sprite); }
// Moves on at every change of a sprite's masks, precision or frames, and of the table.
static inline uint64_t Sprite_CollisionVersion() { return InstanceWorld->Sprite_CollisionVersion(); }
// Size and origin of a sprite.
static inline int CSprite_GetWidth(CSprite* sprite) { return InstanceWorld->CSprite_GetWidth(sprite); }
static inline int CSprite_GetHeight(CSprite* sprite) { return InstanceWorld->CSprite_GetHeight(sprite); }
static inline int CSprite_GetXOrigin(CSprite* sprite) { return InstanceWorld->CSprite_GetXOrigin(sprite); }
static inline int CSprite_GetYOrigin(CSprite* sprite) { return InstanceWorld->CSprite_GetYOrigin(sprite); }
// Per-pixel tests of one frame of a sprite (CSprite::PointCollision and the
// others). box is the instance's bounding box {left, top, right, bottom};
// (x, y) the instance position as integers; rectangles {left, top, right,
// bottom} with integer corners.
static inline bool CSprite_PointCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y,
                                          float xscale, float yscale, float angle, int px, int py) {
    return InstanceWorld->CSprite_PointCollision(sprite, frame, box, x, y, xscale, yscale, angle, px, py);
}
static inline bool CSprite_RectangleCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y,
                                              float xscale, float yscale, float angle, const CollisionBox& rect) {
    return InstanceWorld->CSprite_RectangleCollision(sprite, frame, box, x, y, xscale, yscale, angle, rect);
}
static inline bool CSprite_EllipseCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y,
                                            float xscale, float yscale, float angle,
                                            const CollisionBox& ellipseRect) {
    return InstanceWorld->CSprite_EllipseCollision(sprite, frame, box, x, y, xscale, yscale, angle, ellipseRect);
}
static inline bool CSprite_LineCollision(CSprite* sprite, int frame, const CollisionBox& box, int x, int y,
                                         float xscale, float yscale, float angle, int x1, int y1, int x2, int y2) {
    return InstanceWorld->CSprite_LineCollision(sprite, frame, box, x, y, xscale, yscale, angle, x1, y1, x2, y2);
}
static inline bool CSprite_CollisionSprite(CSprite* sprite, int frame, const CollisionBox& box, int x, int y,
                                           float xscale, float yscale, float angle, CSprite* other, int otherFrame,
                                           const CollisionBox& otherBox, int otherX, int otherY, float otherXScale,
                                           float otherYScale, float otherAngle) {
    return InstanceWorld->CSprite_CollisionSprite(sprite, frame, box, x, y, xscale, yscale, angle, other, otherFrame,
                                                  otherBox, otherX, otherY, otherXScale, otherYScale, otherAngle);
}
// CSkeletonInstance::CSkeletonInstance from a skeleton sprite's data, the
// copy constructor, CSkeletonInstance::Free, and the frame count of the
// state's current animation. A state made for an owner is released with the
// sprite's skeleton data, which sets the owner's skeleton pointer to null.
static inline CSkeletonInstance* CSkeletonInstance_Create(CSprite* sprite, CInstance* owner) {
    return InstanceWorld->CSkeletonInstance_Create(sprite, owner);
}
static inline CSkeletonInstance* CSkeletonInstance_Copy(const CSkeletonInstance* source, CInstance* owner = nullptr) {
    return InstanceWorld->CSkeletonInstance_Copy(source, owner);
}
static inline void CSkeletonInstance_Free(CSkeletonInstance* skeleton) { InstanceWorld->CSkeletonInstance_Free(skeleton); }
static inline int CSkeletonInstance_GetFrameCount(CSkeletonInstance* skeleton) {
    return InstanceWorld->CSkeletonInstance_GetFrameCount(skeleton);
}

// The skeleton's collision: the box of its attachments for the instance's
// current frame, position, scale and angle (false when it has none), and its
// per-attachment tests (CSkeletonInstance::GetBoundingBox and the others).
static inline bool CSkeletonInstance_GetBoundingBox(CSkeletonInstance* skeleton, CInstance* instance,
                                                    CollisionBox* box) {
    return InstanceWorld->CSkeletonInstance_GetBoundingBox(skeleton, instance, box);
}
static inline bool CSkeletonInstance_PointCollision(CSkeletonInstance* skeleton, CInstance* instance, float px,
                                                    float py) {
    return InstanceWorld->CSkeletonInstance_PointCollision(skeleton, instance, px, py);
}
static inline bool CSkeletonInstance_RectangleCollision(CSkeletonInstance* skeleton, CInstance* instance, float x1,
                                                        float y1, float x2, float y2) {
    return InstanceWorld->CSkeletonInstance_RectangleCollision(skeleton, instance, x1, y1, x2, y2);
}
static inline bool CSkeletonInstance_EllipseCollision(CSkeletonInstance* skeleton, CInstance* instance, int x, int y,
                                                      const CollisionBox& ellipseRect) {
    return InstanceWorld->CSkeletonInstance_EllipseCollision(skeleton, instance, x, y, ellipseRect);
}
static inline bool CSkeletonInstance_LineCollision(CSkeletonInstance* skeleton, CInstance* instance, float x1,
                                                   float y1, float x2, float y2) {
    return InstanceWorld->CSkeletonInstance_LineCollision(skeleton, instance, x1, y1, x2, y2);
}
static inline bool CSkeletonInstance_SkeletonCollision(CSkeletonInstance* skeleton, CInstance* instance,
                                                       CSkeletonInstance* other, CInstance* otherInstance) {
    return InstanceWorld->CSkeletonInstance_SkeletonCollision(skeleton, instance, other, otherInstance);
}
// The skeleton against another instance's mask sprite (its frame, box, float
// position, scales and angle).
static inline bool CSkeletonInstance_MaskCollision(CSkeletonInstance* skeleton, CInstance* instance, CSprite* mask,
                                                   int frame, const CollisionBox& box, float x, float y, float xscale,
                                                   float yscale, float angle) {
    return InstanceWorld->CSkeletonInstance_MaskCollision(skeleton, instance, mask, frame, box, x, y, xscale, yscale,
                                                          angle);
}

// Physics bodies.
static inline CPhysicsFixture* PhysicsFixture_Create() { return InstanceWorld->PhysicsFixture_Create(); }
static inline void PhysicsFixture_Delete(CPhysicsFixture* fixture) { InstanceWorld->PhysicsFixture_Delete(fixture); }
static inline void CPhysicsFixture_SetCircleShape(CPhysicsFixture* fixture, float radius) {
    InstanceWorld->CPhysicsFixture_SetCircleShape(fixture, radius);
}
static inline void CPhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y) {
    InstanceWorld->CPhysicsFixture_AddPoint(fixture, x, y);
}
// The fixture's fields (PhysicsFixtureFields).
static inline void CPhysicsFixture_SetFields(CPhysicsFixture* fixture, const PhysicsFixtureFields* fields) {
    InstanceWorld->CPhysicsFixture_SetFields(fixture, fields);
}
static inline float CPhysicsWorld_GetPixelToMetreScale(CPhysicsWorld* world) {
    return InstanceWorld->CPhysicsWorld_GetPixelToMetreScale(world);
}
// Makes the instance's body when it has none and adds the fixture.
static inline int CPhysicsWorld_BindFixture(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance,
                                            float offsetX, float offsetY) {
    return InstanceWorld->CPhysicsWorld_BindFixture(world, fixture, instance, offsetX, offsetY);
}
static inline void CPhysicsWorld_DestroyBody(CPhysicsWorld* world, CPhysicsObject* body) {
    InstanceWorld->CPhysicsWorld_DestroyBody(world, body);
}
// CPhysicsObject::~CPhysicsObject and the memory.
static inline void CPhysicsObject_Delete(CPhysicsObject* body) { InstanceWorld->CPhysicsObject_Delete(body); }

// Script-object mode: the instance's entry in the store object table, and the
// accessor properties for the built-in variables.
int StoreObjectTable_Add(TKObjectBase* object);
static inline void CInstance_AddBuiltinAccessors(CInstance* instance) {
    InstanceWorld->CInstance_AddBuiltinAccessors(instance);
}
