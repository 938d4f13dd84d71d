// What instances, objects and events call in the room, sprite, layer,
// collision-tree and physics code. Until that code is linked in, each entry
// reports "<name>: not available in this build" (weak definitions in
// instance_seams.cpp; the subsystem's own definition replaces them).
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class CRoom;
class CSprite;
class CSkeletonInstance;
class CPhysicsWorld;
class CPhysicsObject;
class CPhysicsFixture;
struct CRoomLayer;
struct CInstanceList;

// Rooms: the lists and flags of a runtime room, and its creation calls
// (CRoom::CreateInstance and the depth and layer variants). The creation calls
// take the next instance id, construct the instance joining its object's
// lists, make its physics body, insert it into the active list by depth and
// into InstanceIdMap, place it on its layer and enter it in the collision
// structures; they run no events.
CInstanceList* CRoom_GetActiveList(CRoom* room);
CInstanceList* CRoom_GetDeactivatedList(CRoom* room);
bool CRoom_IsPersistent(CRoom* room);
CPhysicsWorld* CRoom_GetPhysicsWorld(CRoom* room);
CInstance* CRoom_CreateInstance(CRoom* room, float x, float y, int objectIndex);
CInstance* CRoom_CreateInstanceAtDepth(CRoom* room, float x, float y, int depth, int objectIndex);
CInstance* CRoom_CreateInstanceOnLayer(CRoom* room, float x, float y, CRoomLayer* layer, int objectIndex);

// Room layers.
CRoomLayer* Layer_FindById(CRoom* room, int layerId);
CRoomLayer* Layer_FindByName(CRoom* room, const char* name);
// Moves the instance's layer element to its layer's tail when it is
// deactivated, else to the head.
void Layer_ReorderInstance(CRoom* room, CInstance* instance);

// Sprites and skeleton animation.
bool Sprite_Exists(int index);
CSprite* Sprite_Get(int index);
int CSprite_GetFrameCount(CSprite* sprite);
bool CSprite_IsSkeleton(CSprite* sprite);
int CSprite_GetWidth(CSprite* sprite);
int CSprite_GetHeight(CSprite* sprite);
int CSprite_GetXOrigin(CSprite* sprite);
int CSprite_GetYOrigin(CSprite* sprite);
// What the bounding box reads of a mask sprite: its own box (inclusive) and
// its precise (per-pixel) flag.
struct SpriteMaskBox {
    int32_t left, top, right, bottom;
};
SpriteMaskBox CSprite_GetBBox(CSprite* sprite);
bool CSprite_IsPrecise(CSprite* sprite);
// Per-pixel tests of one frame of a sprite (CSprite::PointCollision and the
// others). box is the instance's bounding box {left, top, right, bottom};
// (x, y) the instance position as integers; rectangles {left, top, right,
// bottom} with integer corners.
struct CollisionBox {
    int32_t left, top, right, bottom;
};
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

// The collision tree's upkeep (tree mode only; callers test CollisionTreeMode).
void Collision_MarkMoved(CInstance* instance);
void Collision_AddInstance(CInstance* instance);
void Collision_RemoveInstance(CInstance* instance);

// Physics bodies.
CPhysicsFixture* PhysicsFixture_Create();
void PhysicsFixture_Delete(CPhysicsFixture* fixture);
void CPhysicsFixture_SetCircleShape(CPhysicsFixture* fixture, float radius);
void CPhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y);
// The fixture's fields: linear and angular damping, sensor, group (16 bits),
// density, restitution, friction, awake and kinematic.
struct PhysicsFixtureFields {
    float linearDamping;
    float angularDamping;
    bool sensor;
    int16_t group;
    float density;
    float restitution;
    float friction;
    bool awake;
    bool kinematic;
};
void CPhysicsFixture_SetFields(CPhysicsFixture* fixture, const PhysicsFixtureFields* fields);
float CPhysicsWorld_GetPixelToMetreScale(CPhysicsWorld* world);
// Makes the instance's body when it has none and adds the fixture.
int CPhysicsWorld_BindFixture(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float offsetX,
                              float offsetY);
void CPhysicsWorld_DestroyBody(CPhysicsWorld* world, CPhysicsObject* body);
// CPhysicsObject::~CPhysicsObject and the memory.
void CPhysicsObject_Delete(CPhysicsObject* body);

// Script-object mode: the instance's entry in the store object table, and the
// accessor properties for the built-in variables.
int StoreObjectTable_Add(TKObjectBase* object);
void CInstance_AddBuiltinAccessors(CInstance* instance);
