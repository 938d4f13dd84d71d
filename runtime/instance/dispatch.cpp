/*
 * Runs event code for instances under three controls: the room-change filter, the nesting limit
 * and the frame guard. PerformEvent_Filtered decides whether an event may run, PerformEvent finds
 * its code and owner, and Execute runs it with the current event record set. That record is global
 * state, saved and restored around each event, and Event_Inherited and the error reports read it.
 * The outermost PerformEvent is where a frame cut, thrown as an exception, comes to rest.
 */
#include "runtime/instance/dispatch.h"

#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/run_state.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/object.h"
#include "runtime/instance/timeline.h"
#include "runtime/render/surface.h"

namespace {

// The step subtype that the guard's controller object may still run while the frame is being
// stopped.
constexpr int kStepEnd = 2;

// One event's nesting and the current event, put back on every way out.
class RunningEvent {
public:
    // The initialisers save the old record before the body overwrites it. The nesting depth is not
    // raised here: PerformEvent has done that before calling Execute.
    RunningEvent(int owner, int type, int subtype)
        : object_(CurrentEventObject), type_(CurrentEventType), number_(CurrentEventNumber) {
        CurrentEventObject = owner;
        CurrentEventType = type;
        CurrentEventNumber = subtype;
    }
    ~RunningEvent() {
        // Pairs with the increment in PerformEvent. As a destructor it also runs when a frame cut
        // unwinds through the event.
        --EventNestingDepth;
        CurrentEventObject = object_;
        CurrentEventType = type_;
        CurrentEventNumber = number_;
    }
    RunningEvent(const RunningEvent&) = delete;
    RunningEvent& operator=(const RunningEvent&) = delete;

private:
    int object_, type_, number_;
};

// A persistent instance's event is never cut: what it holds outlives the level.
class Uncut {
public:
    // A counter rather than a flag, so nested persistent events each add one and take their own
    // one back.
    explicit Uncut(bool uncut) : uncut_(uncut) {
        if (uncut_) ++FrameGuardUncut;
    }
    ~Uncut() {
        if (uncut_) --FrameGuardUncut;
    }
    Uncut(const Uncut&) = delete;
    Uncut& operator=(const Uncut&) = delete;

private:
    bool uncut_;
};

void Execute(CEvent* event, CInstance* self, CInstance* other, int owner, int type, int subtype) {
    RunningEvent running(owner, type, subtype);
    const Uncut uncut(self != nullptr && self->persistent != 0);
    event->Execute(self, other);
}

}  // namespace

// The owner starts as the given object and becomes the ancestor whose table held the event.
// Recording the owner rather than self's object lets Event_Inherited climb one level at a time.
void PerformEvent(CInstance* self, CInstance* other, int objectIndex, int type, int subtype) {
    int owner = objectIndex;
    CEvent* event = Object_FindEvent(objectIndex, type, subtype, &owner);
    if (event == nullptr) return;
    // The 33rd nested event is refused. No RunningEvent exists on that path, so the depth is
    // lowered by hand.
    if (++EventNestingDepth > EVENT_NESTING_LIMIT) {
        Error_Runtime("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        --EventNestingDepth;
        return;
    }
    // A nested event installs no handler: a cut thrown inside it passes through to the outermost
    // event and ends the whole chain.
    if (FrameGuardCatching > 0) {
        Execute(event, self, other, owner, type, subtype);
        return;
    }
    // The outermost event: a frame cut inside ends it here, and the surface
    // targets it set go back.
    const int surfaces = SurfaceStackTop;
    ++FrameGuardCatching;
    try {
        Execute(event, self, other, owner, type, subtype);
    } catch (const FrameGuardCut&) {
        // Pops only the targets pushed since this event began; a failed reset also ends the loop,
        // so it cannot spin.
        while (SurfaceStackTop > surfaces && GR_Surface_ResetTarget()) {
        }
    }
    --FrameGuardCatching;
}

bool PerformEvent_RunsAcrossRoomChange(int type) {
    return type == EV_CREATE || type == EV_PRE_CREATE || type == EV_DESTROY || type == EV_ALARM || type == EV_OTHER;
}

bool PerformEvent_Allowed(int type, bool instancePersistent, bool roomPersistent) {
    // Clean-up is decided first, so a pending room change never holds it back; only a raised
    // runtime error does.
    if (type == EV_CLEAN_UP) return !RuntimeErrorRaised;
    if (PendingRoom == ROOM_NONE) return true;
    // With a room change pending, a persistent instance still runs its alarm event but not its
    // step event.
    if (!instancePersistent && !roomPersistent) return false;
    return PerformEvent_RunsAcrossRoomChange(type);
}

void PerformEvent_Filtered(CInstance* self, CInstance* other, int objectIndex, int type, int subtype) {
    bool instancePersistent = self != nullptr && self->persistent != 0;
    // The room is asked only when its answer can matter: not for clean-up, and not without a
    // pending change.
    bool roomPersistent = type != EV_CLEAN_UP && PendingRoom != ROOM_NONE && Room_CurrentIsPersistent();
    if (!PerformEvent_Allowed(type, instancePersistent, roomPersistent)) return;
    // The work is counted before the stop test, so refused events count too.
    FrameGuard_Work(1);
    if (FrameGuard_Stopping() && !FrameGuard_Allows(self, type, subtype)) return;
    PerformEvent(self, other, objectIndex, type, subtype);
}

void PerformEvent_Instance(CInstance* self, CInstance* other, int type, int subtype) {
    if (self == nullptr) return;
    PerformEvent_Filtered(self, other, self->object_index, type, subtype);
}

void PerformEvent_All(int type, int subtype) {
    if (PendingRoom != ROOM_NONE) return;
    for (CInstance* instance = Room_FirstInstance(); instance != nullptr;) {
        // Read before the event runs, since the event may change this instance's links. A room
        // change requested during the walk is caught by the filter for each remaining instance.
        CInstance* next = instance->next;
        if (!instance->marked && !instance->deactivated)
            PerformEvent_Filtered(instance, instance, instance->object_index, type, subtype);
        instance = next;
    }
}

void Event_Inherited(CInstance* self, CInstance* other) {
    CObjectZD* current = ObjectMap_Find(CurrentEventObject);
    if (current == nullptr) return;
    if (ObjectMap_Find(current->parent) == nullptr) return;
    // The search starts at the parent of the object that owned the running event. If C inherits
    // from B and B from A, an event found in B continues in A, even for an instance of C.
    PerformEvent_Filtered(self, other, current->parent, CurrentEventType, CurrentEventNumber);
}

bool FrameGuard_Allows(const CInstance* self, int type, int subtype) {
    if (self == nullptr) return false;
    if (type == EV_CLEAN_UP) return true;
    // The controller's end step stays allowed while other objects' step events are refused.
    if (self->object_index == FrameGuard_Controller() && type == EV_STEP && subtype == kStepEnd) return true;
    // The draw's events run to their end, so what each sets for the draw is
    // put back by its own code; the draw built-ins draw nothing more.
    if (type == EV_DRAW) return true;
    // What a room change lets persistent instances run.
    return self->persistent != 0 && PerformEvent_RunsAcrossRoomChange(type);
}

bool Dispatch_ErrorEventSource(ErrorEventRecord* record) {
    // Tested before the depth, so a timeline moment is recognised at any nesting. It reports a
    // name; an object event reports an index instead.
    if (CurrentEventType == TIMELINE_EVENT_TYPE) {
        record->eventType = TIMELINE_EVENT_TYPE;
        record->eventNumber = CurrentEventNumber;
        record->ownerName = TimeLine_Name(CurrentEventObject);
        return true;
    }
    if (EventNestingDepth <= 0) return false;
    record->eventType = CurrentEventType;
    record->eventNumber = CurrentEventNumber;
    record->objectIndex = CurrentEventObject;
    return true;
}
