// Weak stand-ins for the room, layer, sprite, collision, path, physics,
// timeline and script-object code that instances call: each reports that it
// is not available in this build. The subsystem's own definitions replace them.
#include "runtime/instance/instance_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"

// Skeletons.
ZINDRAL_WEAK CSkeletonInstance* CSkeletonInstance_Create(CSprite*) {
    Seam_NotAvailable("CSkeletonInstance::CSkeletonInstance");
    // Null stands for no skeleton state, so whoever asks for one has to cope with getting none.
    return nullptr;
}
ZINDRAL_WEAK CSkeletonInstance* CSkeletonInstance_Copy(const CSkeletonInstance*) {
    Seam_NotAvailable("CSkeletonInstance copy");
    return nullptr;
}
// Only reports: the pointer is neither read nor released.
ZINDRAL_WEAK void CSkeletonInstance_Free(CSkeletonInstance*) { Seam_NotAvailable("CSkeletonInstance::Free"); }
ZINDRAL_WEAK int CSkeletonInstance_GetFrameCount(CSkeletonInstance*) {
    Seam_NotAvailable("CSkeletonInstance frame count");
    // Zero frames, not one: a caller that wraps or divides by the count has to deal with 0 first.
    return 0;
}

// Skeleton collision.
ZINDRAL_WEAK bool CSkeletonInstance_GetBoundingBox(CSkeletonInstance*, CInstance*, CollisionBox*) {
    // The box is not written to. A caller may use its contents only after a true result, and false
    // reads as a skeleton with no box.
    Seam_NotAvailable("CSkeletonInstance::GetBoundingBox");
    return false;
}
ZINDRAL_WEAK bool CSkeletonInstance_PointCollision(CSkeletonInstance*, CInstance*, float, float) {
    // False is the same answer as a miss, so the report is the only sign that no test took place.
    // The rectangle, ellipse and line tests below answer in the same way.
    Seam_NotAvailable("CSkeletonInstance::PointCollision");
    return false;
}
ZINDRAL_WEAK bool CSkeletonInstance_RectangleCollision(CSkeletonInstance*, CInstance*, float, float, float, float) {
    Seam_NotAvailable("CSkeletonInstance::RectangleCollision");
    return false;
}
ZINDRAL_WEAK bool CSkeletonInstance_EllipseCollision(CSkeletonInstance*, CInstance*, int, int, const CollisionBox&) {
    Seam_NotAvailable("CSkeletonInstance::EllipseCollision");
    return false;
}
ZINDRAL_WEAK bool CSkeletonInstance_LineCollision(CSkeletonInstance*, CInstance*, float, float, float, float) {
    Seam_NotAvailable("CSkeletonInstance::LineCollision");
    return false;
}
ZINDRAL_WEAK bool CSkeletonInstance_SkeletonCollision(CSkeletonInstance*, CInstance*, CSkeletonInstance*, CInstance*) {
    // Neither skeleton is looked at, so two that overlap also come out as not touching.
    Seam_NotAvailable("CSkeletonInstance::SkeletonCollision");
    return false;
}
ZINDRAL_WEAK bool CSkeletonInstance_MaskCollision(CSkeletonInstance*, CInstance*, CSprite*, int, const CollisionBox&,
                                                  float, float, float, float, float) {
    // The mask sprite, its frame and its placement are all ignored, and the answer is again no
    // hit.
    Seam_NotAvailable("CSkeletonInstance::MaskCollision");
    return false;
}
