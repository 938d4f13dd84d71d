/*
 * Ties the runtime to one test world through globals, because the hooks and service tables take
 * plain functions that cannot carry a fixture pointer. SetUp points the globals at the running
 * test and installs the hooks and tables; TearDown resets the runtime state, removes them and
 * clears the globals. In between, the doubles read and write the TestInstance behind each
 * CInstance pointer, append to the world's log and events, and call the test's callbacks. Many of
 * them check for a missing world first and then answer a neutral value.
 */
#include "run_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "runtime/core/callstack.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/run/archive.h"
#include "runtime/run/archive_seams.h"
#include "runtime/run/command_line.h"
#include "runtime/core/debug_markers.h"
#include "runtime/run/error_report.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"

// Points at the fixture's own member and owns nothing; null whenever no test is running.
TestWorld* g_world = nullptr;
// Declared early because a lambda in kWorldServices calls it well before its definition.
CInstance* Double_CObjectZD_NextInstance(CObjectZD* object, void** cursor);
std::string* g_capturedOutput = nullptr;
int* g_exitCalls = nullptr;
int* g_exitCode = nullptr;

namespace {
RunWorldTest* g_test = nullptr;
ExitHook g_previousHook = nullptr;
// Results set by name. SetUp empties the map, so a result set in one test does not reach the next.
std::map<std::string, bool> g_results;
int g_nextDsMap = 1;
// Only the address is used, as a room pointer that is not null. There is no CRoom behind it, so it
// must never be dereferenced.
char g_roomMarker;

void Capture(const TConsole*, const char* text, void*) {
    // Both consoles' standard-output text, in order.
    if (g_test != nullptr && g_capturedOutput != nullptr) *g_capturedOutput += text;
}

// Counts the exits and keeps just the latest code. The hook returns normally, so the test process
// lives on and can check both values.
void RecordExit(int code) {
    if (g_test == nullptr) return;
    ++*g_exitCalls;
    *g_exitCode = code;
}

// Finds destroyed and deactivated instances too; their state is reported by separate services. The
// world keeps ownership of the result.
TestInstance* FindInstance(int id) {
    if (g_world == nullptr) return nullptr;
    for (auto& t : g_world->instances)
        if (t->id == id) return t.get();
    return nullptr;
}

int IndexOf(CInstance* instance) {
    if (g_world == nullptr) return -1;
    for (size_t i = 0; i < g_world->instances.size(); ++i)
        if (AsInstance(g_world->instances[i].get()) == instance) return static_cast<int>(i);
    return -1;
}

// The range check is what ends a walk. With three instances, the step after index 2 asks for 3 and
// the step before index 0 asks for -1, and both get null. Without a room a walk is empty even if
// the world holds instances.
CInstance* InstanceAt(int index) {
    if (g_world == nullptr || !g_world->hasRoom || index < 0 || index >= static_cast<int>(g_world->instances.size()))
        return nullptr;
    return AsInstance(g_world->instances[static_cast<size_t>(index)].get());
}

// Packs an object index into a pointer value, shifted by one so that index 0 becomes 1 and does
// not look like null. Such a pointer is a mere token: ObjectIndexOf turns 6 back into 5, and
// nothing may read through it.
CObjectZD* ObjectPointer(int index) { return reinterpret_cast<CObjectZD*>(static_cast<intptr_t>(index) + 1); }
int ObjectIndexOf(CObjectZD* object) { return static_cast<int>(reinterpret_cast<intptr_t>(object) - 1); }

// The initialisers are matched by position, so their order must follow the members of
// InstanceServices. The lambdas capture nothing, which is what lets them convert to function
// pointers. Parents are null and the queues are empty.
const InstanceServices kWorldServices = {
    [](int id) -> CInstance* { return AsInstance(FindInstance(id)); },
    [](CInstance*) -> TKObjectBase* { return nullptr; },
    [](CInstance* i) -> int { return FromInstance(i)->objectIndex; },
    [](CInstance* i) -> bool { return FromInstance(i)->destroyed; },
    [](CInstance* i) -> bool { return FromInstance(i)->deactivated; },
    [](CInstance* i) -> WithCollectNode* { return &FromInstance(i)->node; },
    []() -> CInstance* { return InstanceAt(0); },
    []() -> CInstance* { return g_world != nullptr ? InstanceAt(static_cast<int>(g_world->instances.size()) - 1) : nullptr; },
    [](CInstance* i) -> CInstance* { return InstanceAt(IndexOf(i) + 1); },
    [](CInstance* i) -> CInstance* { return InstanceAt(IndexOf(i) - 1); },
    [](int index) -> CObjectZD* {
        return g_world != nullptr && g_world->objects.count(index) != 0 ? ObjectPointer(index) : nullptr;
    },
    [](int index) -> const char* {
        if (g_world == nullptr) return "<undefined>";
        auto it = g_world->objects.find(index);
        // The pointer goes into the string held by the map, so it lasts only as long as that entry
        // stays unchanged.
        return it != g_world->objects.end() ? it->second.c_str() : "<undefined>";
    },
    [](CObjectZD*) -> CObjectZD* { return nullptr; },
    [](CObjectZD* o) -> int { return ObjectIndexOf(o); },
    [](CObjectZD* o, void** cursor) -> CInstance* { return Double_CObjectZD_NextInstance(o, cursor); },
    []() -> InstanceQueueView { return {0, nullptr}; },
    []() -> InstanceQueueView { return {0, nullptr}; },
    [](int, int, bool) -> QueuedEntries { return {nullptr, nullptr, 0}; },
};

// Records the event before calling the test's callback, so events raised inside the callback come
// after it in the list. The callback may add instances: t stays valid because the vector holds
// pointers, not the instances themselves.
void Perform(CInstance* self, int type, int subtype) {
    if (g_world == nullptr) return;
    TestInstance* t = FromInstance(self);
    g_world->events.push_back({t->id, type, subtype});
    if (g_world->onEvent) g_world->onEvent(t, type, subtype);
}
}  // namespace

// The fallback counts only when the name was never set, so a stored false is not mistaken for a
// missing entry.
bool TestResult(const char* name, bool fallback) {
    auto it = g_results.find(name);
    return it != g_results.end() ? it->second : fallback;
}

void SetTestResult(const char* name, bool value) { g_results[name] = value; }

void RunLog(const std::string& name) {
    if (g_world != nullptr) g_world->log.push_back(name);
}

TestInstance* TestWorld::Add(int objectIndex, float x, float y) {
    auto t = std::make_unique<TestInstance>();
    // Ids follow the number of instances present: the first gets 100001, and one added to two
    // others gets 100003.
    t->id = 100001 + static_cast<int>(instances.size());
    t->objectIndex = objectIndex;
    t->x = x;
    t->y = y;
    // Stamped with the current pass, so an instance added during a pass can be told from one added
    // in an earlier pass.
    t->stamp = RunState.passCounter;
    // The node is handed out by the services table, so it has to be initialised before the
    // instance joins the world.
    WithCollectNode_Init(&t->node);
    // Registers a name such as obj_7 for object 7 only if there is none, so a name chosen by the
    // test is kept.
    if (objects.count(objectIndex) == 0) objects[objectIndex] = "obj_" + std::to_string(objectIndex);
    instances.push_back(std::move(t));
    return instances.back().get();
}

bool TestWorld::Logged(const std::string& name) const { return LogIndex(name) >= 0; }

// Gives the first match only. To check an order, compare two indices, and mind that a repeated
// name reports its earliest place.
int TestWorld::LogIndex(const std::string& name) const {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == name) return static_cast<int>(i);
    return -1;
}

// Compares whole entries, so calls logged with an argument need it in the name: "StartRoom 3" is
// not counted under "StartRoom".
int TestWorld::CountLogged(const std::string& name) const {
    int n = 0;
    for (const auto& entry : log) n += entry == name ? 1 : 0;
    return n;
}

std::vector<PerformedEvent> TestWorld::EventsOf(int type, int subtype) const {
    std::vector<PerformedEvent> out;
    for (const auto& e : events)
        if (e.type == type && e.subtype == subtype) out.push_back(e);
    return out;
}

CRoom* TestRoomPointer() { return reinterpret_cast<CRoom*>(&g_roomMarker); }

void RunWorldTest::SetUp() {
    // The globals are set before the hooks and tables go in, so a call arriving during the rest of
    // the setup already finds the world.
    g_world = &world;
    g_test = this;
    g_capturedOutput = &output;
    g_exitCalls = &exitCalls;
    g_exitCode = &exitCode;
    g_results.clear();
    g_nextDsMap = 1;
    TConsole_SetCapture(&Capture, nullptr);
    // The earlier hook is kept so that TearDown can put it back.
    g_previousHook = Runtime_SetExitHook(&RecordExit);
    InstanceServices_Install(&kWorldServices);
    RunServices_Install(&TestRunServices);
    Error_ResetState();
    RunState_Reset();
    DebugStats_Reset();
    PlayerMode = false;
}

// State is reset while the hooks, tables and world are still in place, so text or exits caused by
// the cleanup still reach the fixture. The globals are cleared last, once nothing installed here
// refers to them.
void RunWorldTest::TearDown() {
    Run_SetCurrentRoom(nullptr);
    RunState_Reset();
    RoomArray_SetLength(0);
    PersistentList_SetLength(0);
    Runner_ResetProcessState();
    CompiledCodeFlag = false;
    // Drops the function table that a test may have supplied, so that the next test does not run
    // with a stale pointer.
    CompiledFunctionTable = nullptr;
    CompiledFunctionCount = 0;
    CodeEntryCount = 0;
    CallStack_SetHeadAddress(nullptr);
    CommandLine_ResetAll();
    Archive_Reset();
    Error_SetEventSource(nullptr);
    Error_SetCallStackWriter(nullptr);
    Error_SetPresenter(nullptr);
    ErrorForm_SetMessageBox(nullptr);
    Error_ResetState();
    InstanceServices_Install(nullptr);
    RunServices_Install(nullptr);
    Runtime_SetExitHook(g_previousHook);
    TConsole_SetCapture(nullptr, nullptr);
    PlayerMode = false;
    g_world = nullptr;
    g_test = nullptr;
    g_capturedOutput = nullptr;
    g_exitCalls = nullptr;
    g_exitCode = nullptr;
}

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string MakeTempFolder(const char* tag) {
    std::string pattern = std::string("/tmp/run_") + tag + "_XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer with a closing
    // zero. The result is empty on failure, and removing the folder is left to the caller.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    return made != nullptr ? std::string(made) : std::string();
}

// ---- the world's side of the instance, room and timeline seams ----

float Double_CInstance_GetFloat(CInstance* i, InstanceFloat field) {
    TestInstance* t = FromInstance(i);
    switch (field) {
    case InstanceFloat::X: return t->x;
    case InstanceFloat::Y: return t->y;
    case InstanceFloat::XPrevious: return t->xprevious;
    case InstanceFloat::YPrevious: return t->yprevious;
    case InstanceFloat::HSpeed: return t->hspeed;
    case InstanceFloat::VSpeed: return t->vspeed;
    case InstanceFloat::PathPosition: return t->pathPosition;
    case InstanceFloat::PathPositionPrevious: return t->pathPositionPrevious;
    case InstanceFloat::TimelinePosition: return t->timelinePosition;
    case InstanceFloat::TimelinePositionPrevious: return t->timelinePositionPrevious;
    case InstanceFloat::TimelineSpeed: return t->timelineSpeed;
    }
    return 0.0f;
}

// A plain store into one field: setting X neither changes the previous position nor marks the
// bounding box as stale.
void Double_CInstance_SetFloat(CInstance* i, InstanceFloat field, float value) {
    TestInstance* t = FromInstance(i);
    switch (field) {
    case InstanceFloat::X: t->x = value; break;
    case InstanceFloat::Y: t->y = value; break;
    case InstanceFloat::XPrevious: t->xprevious = value; break;
    case InstanceFloat::YPrevious: t->yprevious = value; break;
    case InstanceFloat::HSpeed: t->hspeed = value; break;
    case InstanceFloat::VSpeed: t->vspeed = value; break;
    case InstanceFloat::PathPosition: t->pathPosition = value; break;
    case InstanceFloat::PathPositionPrevious: t->pathPositionPrevious = value; break;
    case InstanceFloat::TimelinePosition: t->timelinePosition = value; break;
    case InstanceFloat::TimelinePositionPrevious: t->timelinePositionPrevious = value; break;
    case InstanceFloat::TimelineSpeed: t->timelineSpeed = value; break;
    }
}

int Double_CInstance_GetInt(CInstance* i, InstanceInt field) {
    TestInstance* t = FromInstance(i);
    switch (field) {
    case InstanceInt::PathIndex: return t->pathIndex;
    case InstanceInt::TimelineIndex: return t->timelineIndex;
    case InstanceInt::SpriteIndex: return t->sprite;
    case InstanceInt::MaskIndex: return t->mask;
    // The box is stored as left, top, right, bottom in elements 0 to 3.
    case InstanceInt::BBoxLeft: return t->bbox[0];
    case InstanceInt::BBoxTop: return t->bbox[1];
    case InstanceInt::BBoxRight: return t->bbox[2];
    case InstanceInt::BBoxBottom: return t->bbox[3];
    }
    return -1;
}

bool Double_CInstance_GetFlag(CInstance* i, InstanceFlag field) {
    TestInstance* t = FromInstance(i);
    switch (field) {
    case InstanceFlag::TimelineRunning: return t->timelineRunning;
    case InstanceFlag::TimelineLoop: return t->timelineLoop;
    case InstanceFlag::OutsideRoom: return t->outside;
    case InstanceFlag::BBoxStale: return t->bboxStale;
    case InstanceFlag::Persistent: return t->persistent;
    }
    return false;
}

void Double_CInstance_SetFlag(CInstance* i, InstanceFlag field, bool value) {
    TestInstance* t = FromInstance(i);
    switch (field) {
    case InstanceFlag::TimelineRunning: t->timelineRunning = value; break;
    case InstanceFlag::TimelineLoop: t->timelineLoop = value; break;
    case InstanceFlag::OutsideRoom: t->outside = value; break;
    case InstanceFlag::BBoxStale: t->bboxStale = value; break;
    case InstanceFlag::Persistent: t->persistent = value; break;
    }
}

uint64_t Double_CInstance_GetCreationStamp(CInstance* i) { return FromInstance(i)->stamp; }
// Alarms run from 0 to 11. Outside that range a read gives -1 and a write is ignored.
int Double_CInstance_GetAlarm(CInstance* i, int n) { return n >= 0 && n < 12 ? FromInstance(i)->alarm[n] : -1; }
void Double_CInstance_SetAlarm(CInstance* i, int n, int value) {
    if (n >= 0 && n < 12) FromInstance(i)->alarm[n] = value;
}
// Does not move the instance; it only answers what the test put in pathEnds.
bool Double_CInstance_FollowPath(CInstance* i) { return FromInstance(i)->pathEnds; }
void Double_CInstance_SetPosition(CInstance* i, float x, float y) {
    FromInstance(i)->x = x;
    FromInstance(i)->y = y;
}
// Clears the stale flag but leaves the four box values as the test set them.
void Double_CInstance_ComputeBoundingBox(CInstance* i, bool) {
    RunLog("ComputeBoundingBox");
    FromInstance(i)->bboxStale = false;
}

// The object index and the other instance are dropped, so the recorded events do not show which of
// these two calls raised them.
void Double_PerformEvent(CInstance* self, CInstance*, int, int type, int subtype) { Perform(self, type, subtype); }
void Double_PerformEvent_Instance(CInstance* self, CInstance*, int type, int subtype) { Perform(self, type, subtype); }

void Double_ObjectLists_Get(int type, int subtype, int* count, const int** objects) {
    *count = 0;
    *objects = nullptr;
    // Both outputs are already cleared, so the early returns leave an empty list. A list that is
    // found stays owned by the world, and the pointer holds until the test changes that list.
    if (g_world == nullptr) return;
    auto it = g_world->objectLists.find({type, subtype});
    if (it == g_world->objectLists.end()) return;
    *count = static_cast<int>(it->second.size());
    *objects = it->second.data();
}

// The cursor holds the next position to look at, stored as a pointer value, so a null cursor
// starts at 0. With matches at positions 0 and 2 of three instances, the calls return 0 with
// cursor 1, then 2 with cursor 3, then null. Instances appended during the walk are reached too,
// since the size is read each time.
CInstance* Double_CObjectZD_NextInstance(CObjectZD* object, void** cursor) {
    if (g_world == nullptr) return nullptr;
    const int index = ObjectIndexOf(object);
    size_t at = static_cast<size_t>(reinterpret_cast<intptr_t>(*cursor));
    for (; at < g_world->instances.size(); ++at) {
        if (g_world->instances[at]->objectIndex == index) {
            *cursor = reinterpret_cast<void*>(static_cast<intptr_t>(at + 1));
            return AsInstance(g_world->instances[at].get());
        }
    }
    *cursor = reinterpret_cast<void*>(static_cast<intptr_t>(at));
    return nullptr;
}

int Double_CRoom_GetSpeed(CRoom*) { return g_world != nullptr ? g_world->roomSpeed : 30; }
void Double_CRoom_SetSpeed(CRoom*, int speed) {
    if (g_world != nullptr) g_world->roomSpeed = speed;
}
int Double_CRoom_GetWidth(CRoom*) { return g_world != nullptr ? g_world->roomWidth : 0; }
int Double_CRoom_GetHeight(CRoom*) { return g_world != nullptr ? g_world->roomHeight : 0; }
bool Double_CRoom_GetViewsEnabled(CRoom*) { return g_world != nullptr && g_world->viewsEnabled; }
void Double_CRoom_GetView(CRoom*, int n, RoomViewInfo* out) { *out = g_world != nullptr ? g_world->views[n] : RoomViewInfo{}; }
CPhysicsWorld* Double_CRoom_GetPhysicsWorld(CRoom*) { return nullptr; }

void Double_StartRoom(int room, bool gameStart) {
    RunLog("StartRoom " + std::to_string(room) + (gameStart ? " game start" : ""));
    // Cleared before the callback runs, so a room change that the callback requests is still
    // pending afterwards.
    PendingRoom = ROOM_NONE;
    if (g_world != nullptr && g_world->startRoomMakesRoom) {
        // Needed as well as the room pointer: InstanceAt returns no instances while hasRoom is
        // false.
        g_world->hasRoom = true;
        Run_SetCurrentRoom(TestRoomPointer());
    }
    if (g_world != nullptr && g_world->onStartRoom) g_world->onStartRoom(room, gameStart);
}
void Double_EndRoom(bool gameEnds) { RunLog(gameEnds ? "EndRoom game end" : "EndRoom"); }
// Clears the pending request but, unlike StartRoom, neither sets a current room nor calls back
// into the test.
void Double_SwitchRoom(int room) {
    RunLog("SwitchRoom " + std::to_string(room));
    PendingRoom = ROOM_NONE;
}
int Double_Room_First() { return 0; }
int Double_Room_Count() { return 1; }

namespace {
const std::vector<int>* Moments(int timeline) {
    if (g_world == nullptr) return nullptr;
    auto it = g_world->timelines.find(timeline);
    return it != g_world->timelines.end() ? &it->second : nullptr;
}
}  // namespace

int Double_TimeLine_GetMomentCount(int timeline) {
    const auto* m = Moments(timeline);
    return m != nullptr ? static_cast<int>(m->size()) : 0;
}
int Double_TimeLine_GetMomentTime(int timeline, int moment) {
    const auto* m = Moments(timeline);
    return m != nullptr && moment >= 0 && moment < static_cast<int>(m->size()) ? (*m)[static_cast<size_t>(moment)] : 0;
}
// With moments at 10, 20 and 30, time 20 gives index 1 and time 31 gives 3, the count, meaning
// none is left. The search relies on the times being in ascending order.
int Double_TimeLine_FindFirstAtOrAfter(int timeline, double t) {
    const auto* m = Moments(timeline);
    if (m == nullptr) return 0;
    for (size_t i = 0; i < m->size(); ++i)
        if ((*m)[i] >= t) return static_cast<int>(i);
    return static_cast<int>(m->size());
}
// With the same moments, time 15 gives index 0 and time 5 gives -1. Of several moments at one
// time, the last is chosen.
int Double_TimeLine_FindLastAtOrBefore(int timeline, double t) {
    const auto* m = Moments(timeline);
    if (m == nullptr) return -1;
    int last = -1;
    for (size_t i = 0; i < m->size(); ++i)
        if ((*m)[i] <= t) last = static_cast<int>(i);
    return last;
}
void Double_TimeLine_PerformMoment(CInstance* self, CInstance*, int, int moment) {
    if (g_world != nullptr) g_world->moments.emplace_back(FromInstance(self)->id, moment);
}

bool Double_Sprite_Exists(int index) {
    if (g_world == nullptr) return false;
    for (int s : g_world->sprites)
        if (s == index) return true;
    return false;
}

// Drives a test through the loop: the frame number goes up first, so onStep sees the number of the
// current call and can act or stop at a chosen frame.
void Double_IO_Update() {
    RunLog("IO_Update");
    if (g_world == nullptr) return;
    ++g_world->frame;
    if (g_world->onStep) g_world->onStep(g_world->frame);
}

// Logs the entry count, not the contents. Ids start at 1 in each test and rise by one.
int Double_CreateDsMap(int count, const DsMapEntry*) {
    RunLog("CreateDsMap " + std::to_string(count));
    return g_nextDsMap++;
}

void Double_GR_Window_GetSize(int* width, int* height) {
    *width = 640;
    *height = 360;
}


// ---- the archive walks' calls (weak: a subsystem's own definition, once
// linked in, takes their place) ----

__attribute__((weak)) void Sound_Free() { RunLog("Sound_Free"); }
__attribute__((weak)) void Path_Reset() { RunLog("Path_Reset"); }
__attribute__((weak)) void TimeLine_Reset() { RunLog("TimeLine_Reset"); }
__attribute__((weak)) void Object_Init() { RunLog("Object_Init"); }
__attribute__((weak)) void Room_Init() { RunLog("Room_Init"); }
// Besides logging, this sets the error dialog flag, so that state changes when the options are
// reset.
__attribute__((weak)) void Option_Reset() {
    RunLog("Option_Reset");
    ErrorDialogFlag = 1;
}
__attribute__((weak)) void Room_SetLastInstanceID(int32_t) { RunLog("Room_SetLastInstanceID"); }
__attribute__((weak)) void Room_SetLastTileID(int32_t) { RunLog("Room_SetLastTileID"); }
__attribute__((weak)) bool Room_LoadOrder(const uint8_t*) {
    RunLog("Room_LoadOrder");
    return true;
}
// Reached by calls to the plain name, not through the services table; it answers 1, while the
// table's double answers -1.
__attribute__((weak)) int GR_Texture_CreateFromImageFile(const uint8_t*, int, int, uint32_t) {
    RunLog("GR_Texture_CreateFromImageFile");
    return 1;
}
