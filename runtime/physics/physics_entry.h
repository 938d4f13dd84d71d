// The physics entry points of rooms and the run loop: room worlds, the frame
// step, the debug-mode assertion handler and the built-in registration.
#pragma once

#include "runtime/instance/instance_world.h"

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
