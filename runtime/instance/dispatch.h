// Event dispatch: finds an instance's code for an event with parent
// fall-back, limits nesting, keeps the current event record, and filters
// events while a room change is pending.
#pragma once

#include "runtime/core/fwd.h"

// The running event: the object in whose table it was found (the timeline
// index while a timeline moment runs), its type and its subtype. Also set by
// object and timeline preparation.
extern int CurrentEventObject;
extern int CurrentEventType;
extern int CurrentEventNumber;
// PerformEvent calls currently running.
extern int EventNestingDepth;
constexpr int EVENT_NESTING_LIMIT = 32;

// The error reports' view of the current event record: an object's event
// while PerformEvent runs, or a timeline moment; false outside both.
struct ErrorEventRecord;
bool Dispatch_ErrorEventSource(ErrorEventRecord* record);

// Runs the event of that object's table (with fall-back) for self and other.
void PerformEvent(CInstance* self, CInstance* other, int objectIndex, int type, int subtype);
// PerformEvent behind the clean-up and pending-room filters.
void PerformEvent_Filtered(CInstance* self, CInstance* other, int objectIndex, int type, int subtype);
// PerformEvent_Filtered with self's object index; nothing for a NULL self.
void PerformEvent_Instance(CInstance* self, CInstance* other, int type, int subtype);
// The event for every active instance of the current room, in list order.
void PerformEvent_All(int type, int subtype);

// The filters' decision for an event of that type on an instance.
bool PerformEvent_Allowed(int type, bool instancePersistent, bool roomPersistent);
// The events a persistent instance (or any in a persistent room) runs while
// a room change waits; the frame guard lets persistent instances run the
// same while it stops.
bool PerformEvent_RunsAcrossRoomChange(int type);

// event_inherited: the running event of the parent of the current event
// object (or of its nearest ancestor that has it).
void Event_Inherited(CInstance* self, CInstance* other);
