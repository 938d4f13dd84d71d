// The physics entry points of rooms and the run loop: room worlds, the frame
// step, the debug-mode assertion handler and the built-in registration.
#pragma once

class CPhysicsWorld;

CPhysicsWorld* CPhysicsWorld_Create(float pixelsToMetres, int updateRate);
void CPhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y);
// A new world made from another (its scale, rate and gravity).
CPhysicsWorld* CPhysicsWorld_Copy(const CPhysicsWorld* source);
void CPhysicsWorld_Delete(CPhysicsWorld* world);
void CPhysicsWorld_Update(CPhysicsWorld* world, double frameRate, bool anyPath);
void Physics_SetAssertHandler();
void Function_Physics_Init();
