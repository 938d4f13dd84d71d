// Calls of the built-in variables and constants into subsystems that are not
// part of this build yet. Each reports "<name>: not available in this build";
// they are weak definitions, replaced by the subsystem's own when it is
// linked in.
#include <ctime>
#include "runtime/core/seam.h"

#include "runtime/core/builtin_vars_global.h"
#include "runtime/core/builtin_vars_instance.h"
#include "runtime/core/constants.h"
#include "runtime/core/error.h"

// Asset lookups by name.
SEAM_RESULT(int, Sound_Find, "Sound_Find", (const char*), -1)
SEAM_RESULT(int, Audio_Find, "Audio_Find", (const char*), -1)

// Sprites and layers.

// Physics bodies.
ZINDRAL_WEAK void CPhysicsObject_GetState(CPhysicsObject*, PhysicsBodyState* out) {
    *out = PhysicsBodyState{};
    Seam_NotAvailable("CPhysicsObject body state");
}
SEAM_VOID(CPhysicsObject_SetPosition, "CPhysicsObject::SetPosition", (CPhysicsObject*, float, float))
SEAM_VOID(CPhysicsObject_SetRotation, "CPhysicsObject::SetRotation", (CPhysicsObject*, float))
SEAM_VOID(CPhysicsObject_SetLinearVelocity, "CPhysicsObject::SetLinearVelocity", (CPhysicsObject*, float, float))
SEAM_VOID(CPhysicsObject_SetAngularVelocity, "CPhysicsObject::SetAngularVelocity", (CPhysicsObject*, float))
SEAM_VOID(CPhysicsObject_SetAngularDamping, "b2Body angular damping", (CPhysicsObject*, float))
SEAM_VOID(CPhysicsObject_SetLinearDamping, "b2Body linear damping", (CPhysicsObject*, float))
SEAM_VOID(CPhysicsObject_SetBullet, "b2Body bullet flag", (CPhysicsObject*, bool))
SEAM_VOID(CPhysicsObject_SetFixedRotation, "b2Body::SetFixedRotation", (CPhysicsObject*, bool))
SEAM_VOID(CPhysicsObject_SetActive, "b2Body::SetActive", (CPhysicsObject*, bool))
SEAM_RESULT(int, CPhysicsWorld_GetCollisionPointCount, "CPhysicsWorld::GetCollisionPointCount",
            (CPhysicsWorld*, CInstance*), 0)
SEAM_RESULT(bool, CPhysicsWorld_GetCollisionPoint, "CPhysicsWorld::GetCollisionPoint",
            (CPhysicsWorld*, CInstance*, int, float*, float*), false)
SEAM_RESULT(bool, CPhysicsWorld_GetCollisionNormal, "CPhysicsWorld::GetCollisionNormal",
            (CPhysicsWorld*, CInstance*, int, float*, float*), false)

