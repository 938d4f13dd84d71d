/*
 * Builds a small game in memory for tests, with rooms, objects and events whose code is supplied
 * as C++ callbacks. The World constructor resets the runtime's globals and installs a table of
 * stub functions; Code and AddEvent then tie a callback to a slot number. When the runtime runs
 * that slot, the stub passes its number to RunSlot, which logs the run and calls the callback.
 * Exit requests and debug text are collected in Seams. All of this is global state, so only one
 * World may exist at a time, and its destructor takes the state down again.
 */
#include "room_world.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "runtime/graphics/sprite_table.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/object_base.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_world.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_lists.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/run/game_save.h"
#include "runtime/graphics/room.h"
#include "runtime/data/room_save_items.h"
#include "runtime/run/room_seams.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/room_setup.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace roomworld {

namespace {

constexpr int kSlots = 256;
World* g_world = nullptr;

// Slots without a registered callback are ignored, since the runtime sees all 256 as valid code.
void RunSlot(int slot, CInstance* self) {
    if (g_world == nullptr || slot >= static_cast<int>(g_world->slots.size())) return;
    World::Slot& s = g_world->slots[static_cast<size_t>(slot)];
    // Logged before the action runs, so an outer event comes ahead of those it triggers; a missing
    // self is recorded as -1.
    g_world->runs.push_back({s.label, self != nullptr ? self->id : -1});
    if (s.action) s.action(self);
}

// The runtime passes no slot number to a compiled function, so each slot needs its own
// instantiation with N built in.
template <int N>
void SlotFunction(CInstance* self, CInstance*) {
    RunSlot(N, self);
}

template <int... N>
std::array<ScriptTableEntry, sizeof...(N)> MakeTable(std::integer_sequence<int, N...>) {
    return {ScriptTableEntry{"test_code", {.event = &SlotFunction<N>}}...};
}

// Built once and kept for the whole program, so the pointer stored in CompiledFunctionTable stays
// valid.
const std::array<ScriptTableEntry, kSlots>& Table() {
    static const auto table = MakeTable(std::make_integer_sequence<int, kSlots>{});
    return table;
}

// Only records the request and returns, so the test goes on and can check the code and the count.
void OnExit(int code) {
    Seams().exitCode = code;
    ++Seams().exits;
}

void OnText(const TConsole* console, const char* text, void*) {
    if (console->isDebug) Seams().debugText += text;
}

}  // namespace

int LiveBuffers() {
    int live = 0;
    for (int i = 0; i < BufferTableCount; ++i)
        if (BufferTable[i] != nullptr) ++live;
    return live;
}

// Cleared when a World is constructed but not when it is destroyed, so a test can still read it
// afterwards.
SeamLog& Seams() {
    static SeamLog log;
    return log;
}

World::World() {
    g_world = this;
    Seams() = SeamLog();
    Sprite_Reset();
    BufferManager_FreeAll();
    Runtime_SetExitHook(OnExit);
    TConsole_SetCapture(OnText, nullptr);
    Error_ResetState();
    RunState_Reset();
    GameSave_Reset();
    CompiledCodeFlag = true;
    CompiledFunctionTable = Table().data();
    CompiledFunctionCount = kSlots;
    CodeEntryCount = kSlots;
    // These counts are shared with other tests, so the destructor puts the saved values back.
    savedInstanceVariables = InstanceVariableCount;
    savedGlobalVariables = GlobalVariableCount;
    InstanceVariableCount = 2;
    GlobalVariableCount = 2;
    GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
    Room_Init();
    // Fixed starting points keep instance and tile ids repeatable from one test to the next.
    Room_SetLastInstanceID(100000);
    Room_SetLastTileID(10000000);
    ArchiveHasLayers = false;
    HeadlessMode = false;
    CollisionTreeMode = false;
    Score = 0;
    Lives = -1;
    Health = 100.0;
    CursorSprite = -1;
}

World::~World() {
    RoomArray_SetLength(0);
    Run_SetCurrentRoom(nullptr);
    Run_FreePersistentList();
    RoomTable_Free();
    GameSave_Reset();
    // The id map does not own its instances, so the values are kept, whereas ObjectMap below
    // deletes its objects.
    InstanceIdMap.Destroy(HASH_KEEP_VALUE);
    ObjectLists_FreeAll();
    ObjectMap.Destroy(HASH_DELETE_VALUE);
    ObjectCount = 0;
    InstanceQueue_Free(&ObjectChangeQueue);
    InstanceQueue_Free(&ActivationQueue);
    MEM_FREE(DepthChangedQueue.items);
    // Zeroed after the free so that the next World does not reuse the released array.
    DepthChangedQueue = {0, 0, nullptr};
    DestroyedCount = 0;
    Code_FreeTable();
    if (GlobalObject != nullptr) TKObjectBase::Free(GlobalObject);
    GlobalObject = nullptr;
    TKObjectBase::FreePool();
    InstanceVariableCount = savedInstanceVariables;
    GlobalVariableCount = savedGlobalVariables;
    CompiledCodeFlag = false;
    CompiledFunctionTable = nullptr;
    CompiledFunctionCount = 0;
    CodeEntryCount = 0;
    CurrentEventObject = -1;
    EventNestingDepth = 0;
    HeadlessMode = false;
    CollisionTreeMode = false;
    RunState_Reset();
    Error_ResetState();
    BufferManager_FreeAll();
    // The hooks come off late, so text or exits raised during the teardown still reach Seams.
    TConsole_SetCapture(nullptr, nullptr);
    Runtime_SetExitHook(nullptr);
    g_world = nullptr;
}

// The slot number is the position in slots, so 255 is the last one with a table entry; going past
// it fails the check.
int World::Code(const std::string& label, Action action) {
    slots.push_back({label, std::move(action)});
    const int slot = static_cast<int>(slots.size()) - 1;
    EXPECT_LT(slot, kSlots);
    return slot;
}

// The parent is looked up at once, so it must be added before its children; a negative parent
// means none.
CObjectZD* World::AddObject(int index, const char* name, int parent, bool persistent) {
    CObjectZD* o = new CObjectZD(index);
    o->SetName(name);
    o->parent = parent;
    o->parentObject = parent >= 0 ? ObjectMap_Find(parent) : nullptr;
    if (persistent) o->flags |= OBJECT_FLAG_PERSISTENT;
    ObjectMap_Insert(o);
    // Highest index plus one, not the number of objects: adding only index 5 gives 6.
    if (index + 1 > ObjectCount) ObjectCount = index + 1;
    return o;
}

// The object must already exist, as the lookup result is used directly.
void World::AddEvent(int object, int type, int subtype, const std::string& label, Action action) {
    const int slot = Code(label, std::move(action));
    CEvent* event = new CEvent();
    event->SetCode(new CCode(slot));
    ObjectMap_Find(object)->SetEvent(type, subtype, event);
}

int World::AddRoom(const RoomSpec& spec) {
    CRoom* room = new CRoom();
    room->SetName(spec.name.c_str());
    room->hasRecord = true;
    room->recordNamesTiles = true;
    room->persistent = spec.persistent ? 1 : 0;
    room->width = spec.width;
    room->height = spec.height;
    room->speed = spec.speed;
    room->creationCodeText = String_Copy("");
    if (spec.creationCode >= 0) {
        room->creationCode = new CCode(spec.creationCode);
        room->ownsCreationCode = true;
    }
    if (!spec.instances.empty()) {
        room->instanceRecords = RoomInstanceList_Create(static_cast<int32_t>(spec.instances.size()), true);
        for (size_t i = 0; i < spec.instances.size(); ++i) {
            const InstanceSpec& s = spec.instances[i];
            RoomInstanceRecord* r = room->instanceRecords->items[i];
            r->x = s.x;
            r->y = s.y;
            r->object = s.object;
            r->id = s.id;
            r->xscale = s.xscale;
            r->yscale = s.yscale;
            r->colour = s.colour;
            r->rotation = s.rotation;
            // Instance records hold an index from Code_Add, not the slot itself, while -1 stays as
            // no code.
            r->creationCode = s.creationCode >= 0 ? Code_Add(s.creationCode) : -1;
            r->preCreateCode = s.preCreateCode >= 0 ? Code_Add(s.preCreateCode) : -1;
        }
    }
    room->tileRecords = RoomTileList_Create(0, false);
    const int index = RoomTable.count;
    RoomTable_SetLength(index + 1);
    RoomTable.items[index] = room;
    RoomTable.names[index] = String_Copy(spec.name.c_str());
    // Rooms are appended to the order as they are added, so the first one added comes first.
    RoomOrder.items = static_cast<int32_t*>(MEM_REALLOC(RoomOrder.items, static_cast<uint32_t>(4 * (RoomOrder.count + 1))));
    RoomOrder.items[RoomOrder.count++] = index;
    return index;
}

std::vector<std::string> World::Labels() const {
    std::vector<std::string> out;
    for (const CodeRun& r : runs) out.push_back(r.label);
    return out;
}

// Searches only the active list of the current room; without a room or a match the result is null.
CInstance* Find(int id) {
    if (CurrentRoom == nullptr) return nullptr;
    for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next)
        if (i->id == id) return i;
    return nullptr;
}

std::vector<int> ActiveIds() {
    std::vector<int> ids;
    if (CurrentRoom == nullptr) return ids;
    for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) ids.push_back(i->id);
    return ids;
}

void AddTestSprite(int index, int frames) {
    // Grows the table but never shrinks it: index 3 in a table of 2 makes the length 4.
    if (SpriteTable().Count() <= index) SpriteTable().SetLength(index + 1);
    CSprite* sprite = new CSprite();
    sprite->frameCount = frames;
    SpriteTable().Set(index, sprite, nullptr);
}

}  // namespace roomworld

using roomworld::Seams;
