// Timelines: moments (a step and an action each, in ascending step order)
// that run as an instance's timeline position passes their steps. The table
// holds the archive's TMLN chunk and the timelines scripts add.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/memory_manager.h"

class CEvent;

// The current event type while a moment's code is prepared or run.
constexpr int TIMELINE_EVENT_TYPE = 100000;

// A moment's action: the event code the timeline owns, or a script run by
// its index, or nothing (a cleared trailing moment).
struct TimeLineAction {
    CEvent* event;  // owned; NULL for a script action or none
    int script;     // -1 unless a script action

    bool IsNone() const { return event == nullptr && script < 0; }
};

class CTimeLine {
public:
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    // Reads a TMLN record {name, count, count x {step, action list}}; the name
    // is the table's. False (after a damage report) when the record, an action
    // list or an action record does not lie inside the archive, or the steps
    // do not ascend.
    bool LoadFromArchive(const uint8_t* record);
    // Compiles every moment's event with the current event record set.
    bool Compile();

    int GetMomentCount() const { return count; }
    // The action of moment i; none when i is out of range.
    TimeLineAction GetMomentEvent(int i) const;
    // The step of moment i; 0 when i is out of range.
    int GetMomentTime(int i) const;
    // The first moment with exactly that step; -1 when none.
    int FindMoment(int step) const;
    // The first moment whose step is >= t (the count when all are smaller).
    int FindFirstAtOrAfter(double t) const;
    // The last moment whose step is <= t; -1 when none.
    int FindLastAtOrBefore(double t) const;

    // timeline_moment_add_script: a new moment running the script, unless a
    // moment at that step exists.
    void AddMomentScript(int step, int script);
    // The moment at that step runs the script instead of its action.
    void SetMomentScript(int step, int script);
    // timeline_moment_clear: removes the moment's action; later moments move
    // down one place and the last becomes an empty moment.
    void ClearMoment(int step);
    // timeline_clear: no moments.
    void Clear();

private:
    void Reserve(int n);
    static void FreeAction(TimeLineAction* action);

    int count = 0;
    int capacity = 0;
    TimeLineAction* actions = nullptr;
    int* steps = nullptr;
};

// The timeline table. Names of archive timelines point into the archive;
// those of run-time timelines are owned.
struct TimeLineTableType {
    int count;
    CTimeLine** items;
    const char** names;
    bool* ownsName;
};
extern TimeLineTableType TimeLineTable;

// The TMLN reader. False (after a damage report) for damage.
bool TimeLine_Load(uint8_t* data, uint32_t length, uint8_t* base);
// A new empty timeline named "__newtimeline<index>"; its index.
int TimeLine_Add();
// Deletes the timeline; the later ones move down one index and the last slot
// becomes empty (the count stays). False when it does not exist.
bool TimeLine_Delete(int index);

bool TimeLine_Exists(int index);
const char* TimeLine_Name(int index);
CTimeLine* TimeLine_Get(int index);
// The lowest index whose name equals the text; -1 when none.
int TimeLine_FindByName(const char* name);
int TimeLine_Count();

// Deletes every timeline and owned name and frees the arrays (count 0).
void TimeLine_FreeTable();
// Deletes every timeline and owned name and starts an empty table (before
// the chunk walk); TimeLine_Free does the same at shutdown.
void TimeLine_Reset();
void TimeLine_Free();
// Compiles every timeline with the current event object set to its index.
bool TimeLine_Prepare();

// Runs a moment for self and other unless a room change is pending, with the
// current event record set to (timeline, 100000, the moment's step).
void TimeLine_PerformMoment(CInstance* self, CInstance* other, int timeline, int moment);
// The moment queries of a timeline by index: 0, 0, 0 and -1 for an index
// that names no timeline.
int TimeLine_GetMomentCount(int timeline);
int TimeLine_GetMomentTime(int timeline, int moment);
int TimeLine_FindFirstAtOrAfter(int timeline, double t);
int TimeLine_FindLastAtOrBefore(int timeline, double t);
