// Destroying a room, and the clean-up events that go with it.
#include "runtime/core/code.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_state.h"

// Clean-up events come first, while the instances and the room's fields are still intact; Clear
// and the frees follow.
CRoom::~CRoom() {
    CRoom* previous = CurrentRoom;
    Run_SetCurrentRoom(this);
    if (ArchiveHasLayers) {
        for (CInstance* instance = active.first; instance != nullptr;) {
            // Read before the event runs, so the walk does not depend on this instance's link
            // afterwards.
            CInstance* next = instance->next;
            // Persistent instances are passed over here; CleanUpPersistent sends them the event.
            if (!instance->marked && !instance->deactivated && !instance->persistent)
                PerformEvent_Instance(instance, instance, EV_CLEAN_UP, 0);
            instance = next;
        }
    }
    Clear();
    for (CRoomBackground*& b : backgrounds) {
        MEM_FREE(b);
        b = nullptr;
    }
    for (CRoomView*& v : views) {
        MEM_FREE(v);
        v = nullptr;
    }
    if (physicsWorld != nullptr) {
        CPhysicsWorld_Delete(physicsWorld);
        physicsWorld = nullptr;
    }
    // Code the room does not own is only forgotten, not deleted.
    if (ownsCreationCode) delete creationCode;
    creationCode = nullptr;
    MEM_FREE(name);
    name = nullptr;
    // A room destroyed while current leaves null behind, not a pointer to itself.
    Run_SetCurrentRoom(previous == this ? nullptr : previous);
}

void CRoom::CleanUpPersistent() {
    for (CInstance* instance = active.first; instance != nullptr;) {
        CInstance* next = instance->next;
        if (instance->persistent) PerformEvent_Instance(instance, instance, EV_CLEAN_UP, 0);
        instance = next;
    }
}
