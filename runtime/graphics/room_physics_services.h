// What a room copy does with the room's physics world: the copy of the source
// world and the removal of the old one, reached through one table. The default
// table is the physics worlds' own (runtime/physics).
#pragma once

class CPhysicsWorld;

struct RoomPhysicsServices {
    // A new world made from another (its scale, rate and gravity).
    CPhysicsWorld* (*CPhysicsWorld_Copy)(const CPhysicsWorld* source);
    void (*CPhysicsWorld_Delete)(CPhysicsWorld* world);
};

// The table in use; never NULL.
extern const RoomPhysicsServices* RoomPhysics;
// Installs a table (NULL restores the default); returns the previous one.
const RoomPhysicsServices* RoomPhysicsServices_Install(const RoomPhysicsServices* services);
