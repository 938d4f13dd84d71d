// The timeline table's reset, preparation and shutdown; running moments and
// the moment queries the timeline pass makes.
#include "runtime/core/rvalue.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/core/run_state.h"
#include "runtime/core/script_table.h"
#include "runtime/instance/timeline.h"

void TimeLine_PerformMoment(CInstance* self, CInstance* other, int timeline, int moment) {
    // A moment is dropped, not deferred, when a room change is waiting: nothing here queues it for
    // later.
    if (PendingRoom != ROOM_NONE) return;
    const CTimeLine* line = TimeLine_Get(timeline);
    if (line == nullptr) return;
    const TimeLineAction action = line->GetMomentEvent(moment);
    // The previous event record goes back in place at the end, so a moment run from inside another
    // event does not leave that event with the timeline's numbers.
    const int savedObject = CurrentEventObject;
    const int savedType = CurrentEventType;
    const int savedNumber = CurrentEventNumber;
    CurrentEventObject = timeline;
    CurrentEventType = TIMELINE_EVENT_TYPE;
    CurrentEventNumber = line->GetMomentTime(moment);
    // Index 0 is a real script, hence >= 0; -1 means none. A moment with no action takes neither
    // branch and only restores the record.
    if (action.script >= 0) {
        RValue result;
        RValue_SetUndefined(&result);
        Script_Run(action.script, self, other, 0, &result, nullptr);
        // The script's return value is unused, but it may own memory, such as a string, so it has
        // to be freed.
        RValue_Free(&result);
    } else if (action.event != nullptr) {
        action.event->Execute(self, other);
    }
    CurrentEventObject = savedObject;
    CurrentEventType = savedType;
    CurrentEventNumber = savedNumber;
}

int TimeLine_GetMomentCount(int timeline) {
    const CTimeLine* line = TimeLine_Get(timeline);
    return line != nullptr ? line->GetMomentCount() : 0;
}

int TimeLine_GetMomentTime(int timeline, int moment) {
    const CTimeLine* line = TimeLine_Get(timeline);
    return line != nullptr ? line->GetMomentTime(moment) : 0;
}

int TimeLine_FindFirstAtOrAfter(int timeline, double t) {
    const CTimeLine* line = TimeLine_Get(timeline);
    return line != nullptr ? line->FindFirstAtOrAfter(t) : 0;
}

int TimeLine_FindLastAtOrBefore(int timeline, double t) {
    const CTimeLine* line = TimeLine_Get(timeline);
    return line != nullptr ? line->FindLastAtOrBefore(t) : -1;
}

void TimeLine_Reset() { TimeLine_FreeTable(); }

void TimeLine_Free() { TimeLine_FreeTable(); }

bool TimeLine_Prepare() {
    for (int i = 0; i < TimeLineTable.count; ++i) {
        CTimeLine* timeline = TimeLineTable.items[i];
        // Deleting a timeline leaves an empty slot inside the count, so null entries are skipped.
        if (timeline == nullptr) continue;
        CurrentEventObject = i;
        // The first failure ends the pass, leaving later timelines uncompiled.
        if (!timeline->Compile()) return false;
    }
    return true;
}
