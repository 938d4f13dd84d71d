// The physics entry points of rooms and the run loop: room worlds, the frame
// step, the debug-mode assertion handler and the built-in registration.
#pragma once

#include "runtime/instance/instance_world.h"

class CInstance;
class CPhysicsObject;
class CPhysicsWorld;

CPhysicsWorld* CPhysicsWorld_Create(float pixelsToMetres, int updateRate);
void CPhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y);
// A new world made from another (its scale, rate and gravity).
CPhysicsWorld* CPhysicsWorld_Copy(const CPhysicsWorld* source);
void CPhysicsWorld_Delete(CPhysicsWorld* world);
void CPhysicsWorld_Update(CPhysicsWorld* world, double frameRate, bool anyPath);
void Physics_SetAssertHandler();
void Function_Physics_Init();

// Bodies of instances: fixtures, their shapes and fields, the world's scale,
// binding a fixture (the instance's body is made when it has none), and the
// body's removal.
CPhysicsFixture* PhysicsFixture_Create();
void PhysicsFixture_Delete(CPhysicsFixture* fixture);
void CPhysicsFixture_SetCircleShape(CPhysicsFixture* fixture, float radius);
void CPhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y);
void CPhysicsFixture_SetFields(CPhysicsFixture* fixture, const PhysicsFixtureFields* fields);
float CPhysicsWorld_GetPixelToMetreScale(CPhysicsWorld* world);
int CPhysicsWorld_BindFixture(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float offsetX,
                              float offsetY);
void CPhysicsWorld_DestroyBody(CPhysicsWorld* world, CPhysicsObject* body);
// CPhysicsObject::~CPhysicsObject and the memory.
void CPhysicsObject_Delete(CPhysicsObject* body);

// What the phy_* variables read of an instance's body: angles in radians,
// lengths in metres, the body type 2 dynamic, 1 kinematic, 0 static; inertia
// about the body's origin (the rotational inertia plus mass times the squared
// distance of the local centre of mass).
struct PhysicsBodyState {
    float angle;
    float angularVelocity;
    float x, y;
    float vx, vy;
    float angularDamping;
    float linearDamping;
    bool bullet;
    bool fixedRotation;
    bool active;
    bool awake;
    int type;
    float mass;
    float inertia;
    float worldCentreX, worldCentreY;
    float previousX, previousY;
};
void CPhysicsObject_GetState(CPhysicsObject* body, PhysicsBodyState* out);
void CPhysicsObject_SetPosition(CPhysicsObject* body, float x, float y);
void CPhysicsObject_SetRotation(CPhysicsObject* body, float degrees);
void CPhysicsObject_SetLinearVelocity(CPhysicsObject* body, float x, float y);
void CPhysicsObject_SetAngularVelocity(CPhysicsObject* body, float degreesPerSecond);
void CPhysicsObject_SetAngularDamping(CPhysicsObject* body, float damping);
void CPhysicsObject_SetLinearDamping(CPhysicsObject* body, float damping);
void CPhysicsObject_SetBullet(CPhysicsObject* body, bool on);
void CPhysicsObject_SetFixedRotation(CPhysicsObject* body, bool on);
void CPhysicsObject_SetActive(CPhysicsObject* body, bool on);
int CPhysicsWorld_GetCollisionPointCount(CPhysicsWorld* world, CInstance* instance);
bool CPhysicsWorld_GetCollisionPoint(CPhysicsWorld* world, CInstance* instance, int i, float* x, float* y);
bool CPhysicsWorld_GetCollisionNormal(CPhysicsWorld* world, CInstance* instance, int i, float* x, float* y);
