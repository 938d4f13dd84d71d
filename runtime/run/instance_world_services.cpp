// The instance world: rooms, layers, sprites, skeletons, physics bodies and
// the script-object accessors, each entry the owner's own function.
#include "runtime/instance/instance_world.h"

#include "runtime/core/owned_table.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/physics/physics_entry.h"
#include "runtime/graphics/room_instances.h"
#include "runtime/scriptobj/js_global.h"

namespace {

// Binds the instance code's calls to the room, layer, sprite, skeleton, physics and script-object
// functions through one constant table. The entries are matched to the fields of
// InstanceWorldServices by position, so a function added, removed or moved there needs the same
// change here. Two neighbours with the same signature could be swapped and still compile.
// InstanceWorld points at the table in use, and the install function below can exchange it.
const InstanceWorldServices RuntimeInstanceWorld = {
    CRoom_GetActiveList,
    CRoom_GetDeactivatedList,
    CRoom_IsPersistent,
    CRoom_GetPhysicsWorld,
    CRoom_CreateInstance,
    CRoom_CreateInstanceAtDepth,
    CRoom_CreateInstanceOnLayer,
    Layer_FindById,
    Layer_FindByName,
    Layer_ReorderInstance,
    Sprite_Exists,
    Sprite_Get,
    CSprite_GetFrameCount,
    CSprite_IsSkeleton,
    CSprite_GetBBox,
    CSprite_IsPrecise,
    CSprite_AllMasksEmpty,
    Sprite_CollisionVersion,
    CSprite_GetWidth,
    CSprite_GetHeight,
    CSprite_GetXOrigin,
    CSprite_GetYOrigin,
    CSprite_PointCollision,
    CSprite_RectangleCollision,
    CSprite_EllipseCollision,
    CSprite_LineCollision,
    CSprite_CollisionSprite,
    CSkeletonInstance_Create,
    CSkeletonInstance_Copy,
    CSkeletonInstance_Free,
    CSkeletonInstance_GetFrameCount,
    CSkeletonInstance_GetBoundingBox,
    CSkeletonInstance_PointCollision,
    CSkeletonInstance_RectangleCollision,
    CSkeletonInstance_EllipseCollision,
    CSkeletonInstance_LineCollision,
    CSkeletonInstance_SkeletonCollision,
    CSkeletonInstance_MaskCollision,
    PhysicsFixture_Create,
    PhysicsFixture_Delete,
    CPhysicsFixture_SetCircleShape,
    CPhysicsFixture_AddPoint,
    CPhysicsFixture_SetFields,
    CPhysicsWorld_GetPixelToMetreScale,
    CPhysicsWorld_BindFixture,
    CPhysicsWorld_DestroyBody,
    CPhysicsObject_Delete,
    CInstance_AddBuiltinAccessors,
};

}  // namespace

// Initialised with a constant address, so it is set before any dynamic initialiser in the program
// runs.
const InstanceWorldServices* InstanceWorld = &RuntimeInstanceWorld;

// The last argument is this file's own table, the default beside the caller's one.
const InstanceWorldServices* InstanceWorldServices_Install(const InstanceWorldServices* services) {
    return OwnedTable_Install(InstanceWorld, services, RuntimeInstanceWorld);
}
