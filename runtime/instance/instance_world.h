// What instances, objects and events call in the room, sprite, skeleton, layer,
// physics and script-object code above them, reached through one table. The
// default table is the runtime's own (runtime/run); the instance code calls it
// through the same-named wrappers of runtime/instance/instance_seams.h.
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

// What the bounding box reads of a mask sprite: its own box (inclusive) and
// its precise (per-pixel) flag.
struct SpriteMaskBox {
    int32_t left, top, right, bottom;
};
// An instance's bounding box or a rectangle {left, top, right, bottom} with
// integer corners.
struct CollisionBox {
    int32_t left, top, right, bottom;
};
// A physics fixture's fields: linear and angular damping, sensor, group (16
// bits), density, restitution, friction, awake and kinematic.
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

struct InstanceWorldServices {
    // Rooms.
    CInstanceList* (*CRoom_GetActiveList)(CRoom* room);
    CInstanceList* (*CRoom_GetDeactivatedList)(CRoom* room);
    bool (*CRoom_IsPersistent)(CRoom* room);
    CPhysicsWorld* (*CRoom_GetPhysicsWorld)(CRoom* room);
    CInstance* (*CRoom_CreateInstance)(CRoom* room, float x, float y, int objectIndex);
    CInstance* (*CRoom_CreateInstanceAtDepth)(CRoom* room, float x, float y, int depth, int objectIndex);
    CInstance* (*CRoom_CreateInstanceOnLayer)(CRoom* room, float x, float y, CRoomLayer* layer, int objectIndex);
    // Room layers.
    CRoomLayer* (*Layer_FindById)(CRoom* room, int layerId);
    CRoomLayer* (*Layer_FindByName)(CRoom* room, const char* name);
    void (*Layer_ReorderInstance)(CRoom* room, CInstance* instance);
    // Sprites.
    bool (*Sprite_Exists)(int index);
    CSprite* (*Sprite_Get)(int index);
    int (*CSprite_GetFrameCount)(CSprite* sprite);
    bool (*CSprite_IsSkeleton)(CSprite* sprite);
    SpriteMaskBox (*CSprite_GetBBox)(CSprite* sprite);
    bool (*CSprite_IsPrecise)(CSprite* sprite);
    bool (*CSprite_AllMasksEmpty)(CSprite* sprite);
    uint64_t (*Sprite_CollisionVersion)();
    int (*CSprite_GetWidth)(CSprite* sprite);
    int (*CSprite_GetHeight)(CSprite* sprite);
    int (*CSprite_GetXOrigin)(CSprite* sprite);
    int (*CSprite_GetYOrigin)(CSprite* sprite);
    bool (*CSprite_PointCollision)(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                                   float yscale, float angle, int px, int py);
    bool (*CSprite_RectangleCollision)(CSprite* sprite, int frame, const CollisionBox& box, int x, int y,
                                       float xscale, float yscale, float angle, const CollisionBox& rect);
    bool (*CSprite_EllipseCollision)(CSprite* sprite, int frame, const CollisionBox& box, int x, int y,
                                     float xscale, float yscale, float angle, const CollisionBox& ellipseRect);
    bool (*CSprite_LineCollision)(CSprite* sprite, int frame, const CollisionBox& box, int x, int y, float xscale,
                                  float yscale, float angle, int x1, int y1, int x2, int y2);
    bool (*CSprite_CollisionSprite)(CSprite* sprite, int frame, const CollisionBox& box, int x, int y,
                                    float xscale, float yscale, float angle, CSprite* other, int otherFrame,
                                    const CollisionBox& otherBox, int otherX, int otherY, float otherXScale,
                                    float otherYScale, float otherAngle);
    // Skeleton animation and its collision.
    CSkeletonInstance* (*CSkeletonInstance_Create)(CSprite* sprite, CInstance* owner);
    CSkeletonInstance* (*CSkeletonInstance_Copy)(const CSkeletonInstance* source, CInstance* owner);
    void (*CSkeletonInstance_Free)(CSkeletonInstance* skeleton);
    int (*CSkeletonInstance_GetFrameCount)(CSkeletonInstance* skeleton);
    bool (*CSkeletonInstance_GetBoundingBox)(CSkeletonInstance* skeleton, CInstance* instance, CollisionBox* box);
    bool (*CSkeletonInstance_PointCollision)(CSkeletonInstance* skeleton, CInstance* instance, float px, float py);
    bool (*CSkeletonInstance_RectangleCollision)(CSkeletonInstance* skeleton, CInstance* instance, float x1,
                                                 float y1, float x2, float y2);
    bool (*CSkeletonInstance_EllipseCollision)(CSkeletonInstance* skeleton, CInstance* instance, int x, int y,
                                               const CollisionBox& ellipseRect);
    bool (*CSkeletonInstance_LineCollision)(CSkeletonInstance* skeleton, CInstance* instance, float x1, float y1,
                                            float x2, float y2);
    bool (*CSkeletonInstance_SkeletonCollision)(CSkeletonInstance* skeleton, CInstance* instance,
                                                CSkeletonInstance* other, CInstance* otherInstance);
    bool (*CSkeletonInstance_MaskCollision)(CSkeletonInstance* skeleton, CInstance* instance, CSprite* mask,
                                            int frame, const CollisionBox& box, float x, float y, float xscale,
                                            float yscale, float angle);
    // Physics bodies.
    CPhysicsFixture* (*PhysicsFixture_Create)();
    void (*PhysicsFixture_Delete)(CPhysicsFixture* fixture);
    void (*CPhysicsFixture_SetCircleShape)(CPhysicsFixture* fixture, float radius);
    void (*CPhysicsFixture_AddPoint)(CPhysicsFixture* fixture, float x, float y);
    void (*CPhysicsFixture_SetFields)(CPhysicsFixture* fixture, const PhysicsFixtureFields* fields);
    float (*CPhysicsWorld_GetPixelToMetreScale)(CPhysicsWorld* world);
    int (*CPhysicsWorld_BindFixture)(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance,
                                     float offsetX, float offsetY);
    void (*CPhysicsWorld_DestroyBody)(CPhysicsWorld* world, CPhysicsObject* body);
    void (*CPhysicsObject_Delete)(CPhysicsObject* body);
    // Script-object mode.
    void (*CInstance_AddBuiltinAccessors)(CInstance* instance);
};

// The table in use; never NULL.
extern const InstanceWorldServices* InstanceWorld;
// Installs a table (NULL restores the default); returns the previous one.
const InstanceWorldServices* InstanceWorldServices_Install(const InstanceWorldServices* services);
