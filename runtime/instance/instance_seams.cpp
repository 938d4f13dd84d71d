// Weak stand-ins for the room, layer, sprite, collision, path, physics,
// timeline and script-object code that instances call: each reports that it
// is not available in this build. The subsystem's own definitions replace them.
#include "runtime/instance/instance_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"

// Rooms and layers.
ZINDRAL_WEAK CRoomLayer* Layer_FindById(CRoom*, int) {
    Seam_NotAvailable("Layer_FindById");
    return nullptr;
}
ZINDRAL_WEAK CRoomLayer* Layer_FindByName(CRoom*, const char*) {
    Seam_NotAvailable("Layer_FindByName");
    return nullptr;
}
ZINDRAL_WEAK void Layer_ReorderInstance(CRoom*, CInstance*) { Seam_NotAvailable("Layer_ReorderInstance"); }

// Skeletons.
ZINDRAL_WEAK CSkeletonInstance* CSkeletonInstance_Create(CSprite*) {
    Seam_NotAvailable("CSkeletonInstance::CSkeletonInstance");
    return nullptr;
}
ZINDRAL_WEAK CSkeletonInstance* CSkeletonInstance_Copy(const CSkeletonInstance*) {
    Seam_NotAvailable("CSkeletonInstance copy");
    return nullptr;
}
ZINDRAL_WEAK void CSkeletonInstance_Free(CSkeletonInstance*) { Seam_NotAvailable("CSkeletonInstance::Free"); }
ZINDRAL_WEAK int CSkeletonInstance_GetFrameCount(CSkeletonInstance*) {
    Seam_NotAvailable("CSkeletonInstance frame count");
    return 0;
}

// The collision tree.
ZINDRAL_WEAK void Collision_MarkMoved(CInstance*) { Seam_NotAvailable("Collision_MarkMoved"); }
ZINDRAL_WEAK void Collision_AddInstance(CInstance*) { Seam_NotAvailable("Collision_AddInstance"); }
ZINDRAL_WEAK void Collision_RemoveInstance(CInstance*) { Seam_NotAvailable("Collision_RemoveInstance"); }

// Boxes, collision tests and paths of an instance.
ZINDRAL_WEAK void CInstance::ComputeBoundingBox(bool) { Seam_NotAvailable("CInstance::ComputeBoundingBox"); }
ZINDRAL_WEAK bool CInstance::CollisionPoint(float, float, bool) {
    Seam_NotAvailable("CInstance::CollisionPoint");
    return false;
}
ZINDRAL_WEAK bool CInstance::CollisionRectangle(float, float, float, float, bool) {
    Seam_NotAvailable("CInstance::CollisionRectangle");
    return false;
}
ZINDRAL_WEAK bool CInstance::CollisionEllipse(float, float, float, float, bool) {
    Seam_NotAvailable("CInstance::CollisionEllipse");
    return false;
}
ZINDRAL_WEAK bool CInstance::CollisionLine(float, float, float, float, bool) {
    Seam_NotAvailable("CInstance::CollisionLine");
    return false;
}
ZINDRAL_WEAK bool CInstance::CollidesWith(CInstance*, bool) {
    Seam_NotAvailable("CInstance::CollidesWith");
    return false;
}
ZINDRAL_WEAK bool CInstance::CollisionSkeleton(CInstance*, bool) {
    Seam_NotAvailable("CInstance::CollisionSkeleton");
    return false;
}
ZINDRAL_WEAK void CInstance::StartPath(int, float, float, float, bool, int) { Seam_NotAvailable("CInstance::StartPath"); }
ZINDRAL_WEAK bool CInstance::FollowPath() {
    Seam_NotAvailable("CInstance::FollowPath");
    return false;
}

// Physics.
ZINDRAL_WEAK CPhysicsFixture* PhysicsFixture_Create() {
    Seam_NotAvailable("PhysicsFixture_Create");
    return nullptr;
}
ZINDRAL_WEAK void PhysicsFixture_Delete(CPhysicsFixture*) { Seam_NotAvailable("PhysicsFixture_Delete"); }
ZINDRAL_WEAK void CPhysicsFixture_SetCircleShape(CPhysicsFixture*, float) {
    Seam_NotAvailable("CPhysicsFixture::SetCircleShape");
}
ZINDRAL_WEAK void CPhysicsFixture_AddPoint(CPhysicsFixture*, float, float) { Seam_NotAvailable("CPhysicsFixture::AddPoint"); }
ZINDRAL_WEAK void CPhysicsFixture_SetFields(CPhysicsFixture*, const PhysicsFixtureFields*) {
    Seam_NotAvailable("CPhysicsFixture fields");
}
ZINDRAL_WEAK float CPhysicsWorld_GetPixelToMetreScale(CPhysicsWorld*) {
    Seam_NotAvailable("CPhysicsWorld pixel-to-metre scale");
    return 0.0f;
}
ZINDRAL_WEAK int CPhysicsWorld_BindFixture(CPhysicsWorld*, CPhysicsFixture*, CInstance*, float, float) {
    Seam_NotAvailable("CPhysicsWorld::BindFixture");
    return -1;
}
ZINDRAL_WEAK void CPhysicsWorld_DestroyBody(CPhysicsWorld*, CPhysicsObject*) { Seam_NotAvailable("CPhysicsWorld::DestroyBody"); }
ZINDRAL_WEAK void CPhysicsObject_Delete(CPhysicsObject*) { Seam_NotAvailable("CPhysicsObject::~CPhysicsObject"); }

// Script-object mode.
ZINDRAL_WEAK int StoreObjectTable_Add(TKObjectBase*) {
    Seam_NotAvailable("StoreObjectTable::Add");
    return -1;
}
ZINDRAL_WEAK void CInstance_AddBuiltinAccessors(CInstance*) { Seam_NotAvailable("CInstance built-in accessors"); }
