// The calls the run loop's passes over instances make, as two sets with the
// same names: through the installed tables, or, while the runtime's own
// tables are the ones installed, made directly so that they inline.
#pragma once

#include "runtime/core/instance_seam.h"
#include "runtime/core/run_state.h"
#include "runtime/graphics/room.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/run_link_direct.h"
#include "runtime/run/event_passes.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_services.h"

namespace runcalls {

struct TableCalls {
    static CInstance* NextOfObject(CObjectZD* o, void** cursor) { return RUN(CObjectZD_NextInstance)(o, cursor); }
    static CInstance* First() { return Room_FirstInstance(); }
    static CInstance* Next(CInstance* i) { return Room_NextInstance(i); }
    static bool IsActive(CInstance* i) { return Instance_IsActive(i); }
    static float GetFloat(CInstance* i, InstanceFloat f) { return RUN(CInstance_GetFloat)(i, f); }
    static void SetFloat(CInstance* i, InstanceFloat f, float v) { RUN(CInstance_SetFloat)(i, f, v); }
    static int GetInt(CInstance* i, InstanceInt f) { return RUN(CInstance_GetInt)(i, f); }
    static bool GetFlag(CInstance* i, InstanceFlag f) { return RUN(CInstance_GetFlag)(i, f); }
    static uint64_t GetCreationStamp(CInstance* i) { return RUN(CInstance_GetCreationStamp)(i); }
    static void ApplyFrictionGravity(CInstance* i) { RUN(CInstance_ApplyFrictionGravity)(i); }
    static bool FollowPath(CInstance* i) { return RUN(CInstance_FollowPath)(i); }
    static void SetPosition(CInstance* i, float x, float y) { RUN(CInstance_SetPosition)(i, x, y); }
    static void Animate(CInstance* i) { RUN(Run_AnimateInstance)(i); }
    static void PathEnded(CInstance* i) {
        RUN(PerformEvent_Instance)(i, i, EVENT_OTHER, EVENT_OTHER_END_OF_PATH);
    }
    template <class Visit>
    static bool VisitUnsettled(Visit&&) { return false; }
    // Nothing is known of what the installed tables' calls would change.
    static void SettleIfAtRest(CInstance*) {}
    // The installed tables' instances may be anything: nothing is read ahead.
    static void ReadAhead(CInstance*, void*) {}
    template <class Visit>
    static bool VisitActive(Visit&&) { return false; }
};

struct DirectCalls : RunLinkDirect {
    static void Animate(CInstance* i) { Run_AnimateInstance(i); }
    static void PathEnded(CInstance* i) { PerformEvent_Instance(i, i, EVENT_OTHER, EVENT_OTHER_END_OF_PATH); }
    // Walks the current room's active list with the help of the array kept.
    template <class Visit>
    static bool VisitActive(Visit&& visit) {
        const CRoom* room = CurrentRoom;
        if (room == nullptr) return false;
        room->activeOrder.VisitAll<true>(&room->active, visit);
        return true;
    }
    // The same, passing by the instances settled at rest.
    template <class Visit>
    static bool VisitUnsettled(Visit&& visit) {
        const CRoom* room = CurrentRoom;
        if (room == nullptr) return false;
        room->activeOrder.VisitUnsettled(&room->active, visit);
        return true;
    }
    // After the motion pass: an instance the walks would leave as it is is
    // passed by until one of the fields they read is written.
    static void SettleIfAtRest(CInstance* i) {
        if (Run_InstanceAtRest(i)) i->Settle();
    }
};

// Visits the current room's active instances from first to last, each time
// taking the next one before the visit: from the kept array while no visit
// changes a list, then on by the links from where the walk would be.
template <class Calls, class Visit>
void ForEachActive(Visit&& visit) {
    if (Calls::VisitActive(visit)) return;
    for (CInstance* instance = Calls::First(); instance != nullptr;) {
        CInstance* next = Calls::Next(instance);
        visit(instance);
        instance = next;
    }
}

// The same walk, over the instances that may have work in the per-step walks
// (all of them through the installed tables).
template <class Calls, class Visit>
void ForEachUnsettled(Visit&& visit) {
    if (Calls::VisitUnsettled(visit)) return;
    ForEachActive<Calls>(visit);
}

inline bool OwnTablesInstalled() { return RunServices == &RunServicesDefault && InstanceServices_AreDefault(); }

}  // namespace runcalls
