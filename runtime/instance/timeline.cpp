/*
 * Loads timelines from the archive's TMLN chunk, lets them be edited at run time and keeps them in
 * one global table addressed by index. A timeline is a pair of parallel arrays, steps and actions,
 * where an action holds either an event loaded from the archive or a script index. TimeLine_Load
 * checks the chunk, frees the old table, sizes the new one and has each CTimeLine read its own
 * record, which in turn loads one CEvent per moment. The searches by time rely on the steps being
 * in ascending order. Changes to the table's entries also move a version number that is handed to
 * the name lookup.
 */
#include "runtime/instance/timeline.h"

#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/core/name_index.h"
#include "runtime/core/resource_table.h"

TimeLineTableType TimeLineTable = {0, nullptr, nullptr, nullptr};

namespace {

// Counted in 32-bit words: a record spans 9 * 4 = 36 bytes and its code index starts at byte 8 * 4
// = 32, the last word.
constexpr uint32_t kActionRecordWords = 9;
constexpr uint32_t kActionCodeWord = 8;
constexpr uint32_t kMomentBytes = 8;
constexpr uint32_t kTimelineHeaderBytes = 8;

// The empty action: no event and no script. Out-of-range lookups return it, and FreeAction leaves
// it behind.
constexpr TimeLineAction kNoAction = {nullptr, -1};

}  // namespace

// ---- CEvent's archive form (shared with the objects' event tables) ----

bool CEvent::Load(const uint8_t* actionList, const uint8_t*) {
    const uint32_t at = Archive_OffsetOf(actionList);
    if (!Archive_RangeOk(at, 4)) {
        Archive_ReportDamage("Action list at offset %u lies outside the archive", at);
        return false;
    }
    const uint32_t actions = Archive_U32(actionList);
    // An empty action list is valid: the event loads successfully and gets no code.
    if (actions == 0) return true;
    // The sum is widened to 64 bits so that an offset near the top of the 32-bit range cannot wrap
    // round and pass the check.
    if (!Archive_RangeOk(uint64_t(at) + 4, 4)) {
        Archive_ReportDamage("Action list at offset %u: its first action lies outside the archive", at);
        return false;
    }
    // Only the first action's record is read, whatever the count says.
    const uint32_t record = Archive_U32(actionList + 4);
    if (!Archive_RangeOk(record, kActionRecordWords * 4)) {
        Archive_ReportDamage("Action record at offset %u lies outside the archive", record);
        return false;
    }
    const int32_t codeIndex = Archive_I32(ArchiveBase + record + kActionCodeWord * 4);
    SetCode(new CCode(codeIndex));
    return true;
}

// ---- CTimeLine ----

CTimeLine::~CTimeLine() {
    Clear();
    MEM_FREE(actions);
    MEM_FREE(steps);
}

// Deletes the event the action owns; for a script action the pointer is null and delete does
// nothing. Resetting the slot keeps a later Clear from deleting the same event twice.
void CTimeLine::FreeAction(TimeLineAction* action) {
    delete action->event;
    *action = kNoAction;
}

void CTimeLine::Clear() {
    for (int i = 0; i < count; ++i) FreeAction(&actions[i]);
    MEM_FREE(actions);
    MEM_FREE(steps);
    actions = nullptr;
    steps = nullptr;
    count = 0;
    capacity = 0;
}

// Grows both arrays together and never shrinks them. New slots are left uninitialised, so nothing
// may read past count until they have been written.
void CTimeLine::Reserve(int n) {
    if (n <= capacity) return;
    actions = static_cast<TimeLineAction*>(MEM_REALLOC(actions, static_cast<uint32_t>(n) * sizeof(TimeLineAction)));
    steps = static_cast<int*>(MEM_REALLOC(steps, static_cast<uint32_t>(n) * sizeof(int)));
    capacity = n;
}

// Replaces the current contents. On failure it returns false and keeps the moments read so far,
// which the destructor frees; TimeLine_Load deletes such a timeline.
bool CTimeLine::LoadFromArchive(const uint8_t* record) {
    Clear();
    const uint32_t at = Archive_OffsetOf(record);
    if (!Archive_RangeOk(at, kTimelineHeaderBytes)) {
        Archive_ReportDamage("TMLN record at offset %u lies outside the archive", at);
        return false;
    }
    const uint32_t moments = Archive_U32(record + 4);
    // The product is taken in 64 bits: 0x20000000 moments of 8 bytes would come to 0 in 32 bits
    // and pass. The check also comes before Reserve, so a damaged count cannot ask for a huge
    // allocation.
    if (!Archive_RangeOk(uint64_t(at) + kTimelineHeaderBytes, uint64_t(moments) * kMomentBytes)) {
        Archive_ReportDamage("TMLN record at offset %u: %u moments run past the archive", at, moments);
        return false;
    }
    Reserve(static_cast<int>(moments));
    const uint8_t* p = record + kTimelineHeaderBytes;
    for (uint32_t i = 0; i < moments; ++i, p += kMomentBytes) {
        const int32_t step = Archive_I32(p);
        // Steps must rise strictly: 0, 10, 30 loads, while 0, 10, 10 is rejected at moment 2.
        if (i > 0 && step <= steps[i - 1]) {
            Archive_ReportDamage("TMLN record at offset %u: moment %u at step %d does not follow step %d", at, i, step,
                                 steps[i - 1]);
            return false;
        }
        const uint32_t list = Archive_U32(p + 4);
        if (!Archive_RangeOk(list, 4)) {
            Archive_ReportDamage("TMLN record at offset %u: action list at offset %u lies outside the archive", at, list);
            return false;
        }
        CEvent* event = new CEvent();
        if (!event->Load(ArchiveBase + list, ArchiveBase)) {
            delete event;
            return false;
        }
        steps[i] = step;
        actions[i] = {event, -1};
        // count advances only once both slots are filled, so cleaning up after a later failure
        // touches just the finished moments.
        count = static_cast<int>(i) + 1;
    }
    return true;
}

// The current event type and number are set before each event compiles, the number being the
// moment's step. Script moments have no event and are passed over; the first failure stops the
// loop.
bool CTimeLine::Compile() {
    CurrentEventType = TIMELINE_EVENT_TYPE;
    for (int i = 0; i < count; ++i) {
        CurrentEventNumber = steps[i];
        if (actions[i].event != nullptr && !actions[i].event->Compile()) return false;
    }
    return true;
}

// Returns a copy, but the event in it still belongs to the timeline.
TimeLineAction CTimeLine::GetMomentEvent(int i) const { return i >= 0 && i < count ? actions[i] : kNoAction; }

// An index out of range gives 0, which a real moment at step 0 gives too, so check the index where
// the difference matters.
int CTimeLine::GetMomentTime(int i) const { return i >= 0 && i < count ? steps[i] : 0; }

int CTimeLine::FindMoment(int step) const {
    for (int i = 0; i < count; ++i)
        if (steps[i] == step) return i;
    return -1;
}

// With steps 0, 10, 30: t = 10 gives 1, t = 10.5 gives 2, and t = 31 gives 3, which is count and
// means no such moment.
int CTimeLine::FindFirstAtOrAfter(double t) const {
    for (int i = 0; i < count; ++i)
        if (double(steps[i]) >= t) return i;
    return count;
}

// The counterpart for looking back: with steps 0, 10, 30, t = 29.9 gives 1 and t = -1 gives -1.
// The loop stops at the first later step, so it needs ascending order.
int CTimeLine::FindLastAtOrBefore(double t) const {
    int last = -1;
    for (int i = 0; i < count && double(steps[i]) <= t; ++i) last = i;
    return last;
}

// Inserts in step order and leaves an existing moment at that step untouched; SetMomentScript is
// the one that replaces. Adding 20 to 0, 10, 30 finds before = 1, so the new moment goes to slot 2
// and 30 moves to slot 3.
void CTimeLine::AddMomentScript(int step, int script) {
    const int before = FindLastAtOrBefore(double(step));
    if (before >= 0 && steps[before] == step) return;
    const int at = before + 1;
    Reserve(count + 1);
    // Runs from the back so that each entry is copied before its slot is overwritten.
    for (int i = count; i > at; --i) {
        steps[i] = steps[i - 1];
        actions[i] = actions[i - 1];
    }
    steps[at] = step;
    actions[at] = {nullptr, script};
    ++count;
}

void CTimeLine::SetMomentScript(int step, int script) {
    const int i = FindMoment(step);
    if (i < 0) return;
    // The old event has to be deleted before the slot is overwritten, as the slot holds the
    // timeline's pointer to it.
    FreeAction(&actions[i]);
    actions[i] = {nullptr, script};
}

void CTimeLine::ClearMoment(int step) {
    if (count == 0) return;
    int i = FindFirstAtOrAfter(double(step));
    if (i >= count) i = count - 1;
    if (steps[i] != step) return;
    FreeAction(&actions[i]);
    for (int k = i; k < count - 1; ++k) {
        steps[k] = steps[k + 1];
        actions[k] = actions[k + 1];
    }
    actions[count - 1] = kNoAction;
}

// ---- the table ----

namespace {

// Moved whenever a timeline or its name comes or goes.
uint64_t TimeLineNamesVersion = 1;
NameIndex TimeLineNameIndex;

// Enlarges the three parallel arrays to n slots. The new slots start empty, with a null item,
// which the rest of the table code treats as no timeline.
void GrowTable(int n) {
    const uint32_t slots = static_cast<uint32_t>(n);
    TimeLineTable.items = static_cast<CTimeLine**>(MEM_REALLOC(TimeLineTable.items, slots * sizeof(CTimeLine*)));
    TimeLineTable.names = static_cast<const char**>(MEM_REALLOC(TimeLineTable.names, slots * sizeof(char*)));
    TimeLineTable.ownsName = static_cast<bool*>(MEM_REALLOC(TimeLineTable.ownsName, slots * sizeof(bool)));
    for (int i = TimeLineTable.count; i < n; ++i) {
        TimeLineTable.items[i] = nullptr;
        TimeLineTable.names[i] = nullptr;
        TimeLineTable.ownsName[i] = false;
    }
    TimeLineTable.count = n;
    ++TimeLineNamesVersion;
}

}  // namespace

bool TimeLine_Load(uint8_t* data, uint32_t length, uint8_t*) {
    uint32_t count = 0;
    const uint8_t* offsets = nullptr;
    // A chunk that fails this check leaves the existing table as it was; later failures come after
    // it has been freed and leave a partly filled new one.
    if (!Archive_ChunkTable(data, length, "TMLN", &count, &offsets)) return false;
    TimeLine_FreeTable();
    // The table counts in int, whose largest value this is.
    if (count > 0x7FFFFFFFu) {
        Archive_ReportDamage("TMLN: count %u is more than the table can hold", count);
        return false;
    }
    if (count > 0) GrowTable(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Archive_U32(offsets + 4 * i);
        // An offset of 0 leaves the slot empty instead of closing the gap, so later timelines keep
        // their indices.
        if (offset == 0) continue;
        const uint8_t* record = Archive_Record(offset, kTimelineHeaderBytes, "TMLN record");
        if (record == nullptr) return false;
        const char* name = nullptr;
        if (!Archive_Text(Archive_U32(record), &name, "TMLN record name")) return false;
        CTimeLine* timeline = new CTimeLine();
        if (!timeline->LoadFromArchive(record)) {
            delete timeline;
            return false;
        }
        TimeLineTable.items[i] = timeline;
        // ownsName stays false for loaded names, so the table never frees them; names made by
        // TimeLine_Add are owned and are freed.
        TimeLineTable.names[i] = name;
        ++TimeLineNamesVersion;
    }
    return true;
}

int TimeLine_Add() {
    const int index = TimeLineTable.count;
    GrowTable(index + 1);
    TimeLineTable.names[index] = Resource_NewName(RESOURCE_NAME_TIMELINE, index);
    TimeLineTable.ownsName[index] = true;
    TimeLineTable.items[index] = new CTimeLine();
    ++TimeLineNamesVersion;
    return index;
}

// Later timelines move down one slot, so indices above the deleted one now refer to different
// timelines.
bool TimeLine_Delete(int index) {
    if (!TimeLine_Exists(index)) return false;
    const int n = TimeLineTable.count;
    delete TimeLineTable.items[index];
    // Must come before the shift, which overwrites this slot's name and its ownership flag.
    if (TimeLineTable.ownsName[index]) MEM_FREE(const_cast<char*>(TimeLineTable.names[index]));
    for (int i = index; i < n - 1; ++i) {
        TimeLineTable.items[i] = TimeLineTable.items[i + 1];
        TimeLineTable.names[i] = TimeLineTable.names[i + 1];
        TimeLineTable.ownsName[i] = TimeLineTable.ownsName[i + 1];
    }
    TimeLineTable.items[n - 1] = nullptr;
    TimeLineTable.names[n - 1] = nullptr;
    TimeLineTable.ownsName[n - 1] = false;
    ++TimeLineNamesVersion;
    return true;
}

bool TimeLine_Exists(int index) {
    return index >= 0 && index < TimeLineTable.count && TimeLineTable.items[index] != nullptr;
}

const char* TimeLine_Name(int index) {
    if (!TimeLine_Exists(index) || TimeLineTable.names[index] == nullptr) return RESOURCE_UNDEFINED;
    return TimeLineTable.names[index];
}

CTimeLine* TimeLine_Get(int index) {
    return index >= 0 && index < TimeLineTable.count ? TimeLineTable.items[index] : nullptr;
}

// Empty slots are left out by the first callback. The version goes along with the call, so code
// that changes items or names must also move it.
int TimeLine_FindByName(const char* name) {
    return TimeLineNameIndex.Find(
        name, TimeLineNamesVersion, TimeLineTable.count, false, [](int i) { return TimeLineTable.items[i] != nullptr; },
        [](int i) { return TimeLineTable.names[i]; });
}

int TimeLine_Count() { return TimeLineTable.count; }

void TimeLine_FreeTable() {
    // Items and owned names go first, since they are reached through the arrays freed below. The
    // reset to zero and null lets a repeated call find nothing to delete.
    for (int i = 0; i < TimeLineTable.count; ++i) {
        delete TimeLineTable.items[i];
        if (TimeLineTable.ownsName[i]) MEM_FREE(const_cast<char*>(TimeLineTable.names[i]));
    }
    MEM_FREE(TimeLineTable.items);
    MEM_FREE(TimeLineTable.names);
    MEM_FREE(TimeLineTable.ownsName);
    TimeLineTable = {0, nullptr, nullptr, nullptr};
    ++TimeLineNamesVersion;
}
