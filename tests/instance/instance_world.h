// A small world for the instance tests: real objects in the object map, real
// instances in a room list that stands for the current room's, event code as
// compiled functions that run test actions, and capture of runtime errors and
// console text.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_lists.h"
#include "runtime/run/error_report.h"
#include "runtime/run/run_state.h"

namespace instworld {

// One run of event code, as the code saw the dispatch state.
struct EventRun {
    std::string label;
    int selfId;
    int otherId;
    int eventObject;
    int eventType;
    int eventNumber;
};

using EventAction = std::function<void(CInstance* self, CInstance* other)>;

class World;
World*& CurrentWorld();

constexpr int kEventSlots = 128;
void RunSlot(int slot, CInstance* self, CInstance* other);

template <int N>
void SlotFunction(CInstance* self, CInstance* other) {
    RunSlot(N, self, other);
}

template <int... N>
constexpr std::array<EventFunction, sizeof...(N)> MakeSlotTable(std::integer_sequence<int, N...>) {
    return {&SlotFunction<N>...};
}

inline const std::array<EventFunction, kEventSlots>& SlotFunctions() {
    static const auto table = MakeSlotTable(std::make_integer_sequence<int, kEventSlots>{});
    return table;
}

class World {
public:
    World() {
        CurrentWorld() = this;
        previousServices = InstanceServices_Install(&Services());
        previousHook = Runtime_SetExitHook(&OnExit);
        TConsole_SetCapture(&OnText, this);
        Error_ResetState();
        PendingRoom = ROOM_NONE;
        Exits() = 0;
        savedVariableCount = InstanceVariableCount;
        InstanceVariableCount = 4;
    }

    ~World() {
        for (CInstance* i : instances) {
            InstanceIdMap_Delete(i->id);
            delete i;
        }
        InstanceIdMap.Destroy(HASH_KEEP_VALUE);
        ObjectMap.Destroy(HASH_DELETE_VALUE);
        ObjectCount = 0;
        InstanceQueue_Free(&ObjectChangeQueue);
        InstanceQueue_Free(&ActivationQueue);
        MEM_FREE(DepthChangedQueue.items);
        DepthChangedQueue = {0, 0, nullptr};
        DestroyedCount = 0;
        ObjectLists_FreeAll();
        CurrentEventObject = -1;
        CurrentEventType = 0;
        CurrentEventNumber = 0;
        EventNestingDepth = 0;
        CollisionTreeMode = false;
        RunState.passCounter = 0;
        InstanceVariableCount = savedVariableCount;
        Error_ResetState();
        PendingRoom = ROOM_NONE;
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook);
        InstanceServices_Install(previousServices);
        CurrentWorld() = nullptr;
    }

    // An object in the map; its parent (given first) is linked.
    CObjectZD* AddObject(int index, const char* name, int parent = -1) {
        CObjectZD* o = new CObjectZD(index);
        o->SetName(name);
        o->parent = parent;
        o->parentObject = parent >= 0 ? ObjectMap_Find(parent) : nullptr;
        ObjectMap_Insert(o);
        if (index + 1 > ObjectCount) ObjectCount = index + 1;
        return o;
    }

    // Event code on an object's table that logs its run and does the action.
    void AddEvent(int objectIndex, int type, int subtype, const std::string& label, EventAction action = nullptr) {
        int slot = static_cast<int>(slots.size());
        EXPECT_LT(slot, kEventSlots);
        slots.push_back({label, std::move(action)});
        entries.push_back({label.c_str(), {}});
        entries.back().name = slots.back().label.c_str();
        entries.back().function.event = SlotFunctions()[static_cast<size_t>(slot)];
        CCode* code = new CCode(-1);
        code->compiledEntry = &entries.back();
        CEvent* event = new CEvent();
        event->SetCode(code);
        ObjectMap_Find(objectIndex)->SetEvent(type, subtype, event);
    }

    // An instance as a room makes one: constructed joining its object's lists,
    // inserted into the room list by depth and into the id map.
    CInstance* Make(int objectIndex, float x = 0.0f, float y = 0.0f) {
        CInstance* i = new CInstance(x, y, nextId++, objectIndex, true);
        InstanceList_InsertByDepth(&room, i);
        InstanceIdMap_Insert(i);
        instances.push_back(i);
        return i;
    }

    // Make, then pre-create and create, as the creation commands do.
    CInstance* Create(int objectIndex, float x = 0.0f, float y = 0.0f) {
        CInstance* i = Make(objectIndex, x, y);
        Instance_RunCreateEvents(i);
        return i;
    }

    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (const EventRun& r : runs) out.push_back(r.label);
        return out;
    }

    std::string LastError() const {
        const char* t = Error_LastText();
        return t != nullptr ? t : "";
    }
    static int& Exits() {
        static int count = 0;
        return count;
    }

    struct Slot {
        std::string label;
        EventAction action;
    };
    std::deque<Slot> slots;
    std::deque<ScriptTableEntry> entries;
    std::vector<EventRun> runs;
    std::vector<CInstance*> instances;
    CInstanceList room = {nullptr, nullptr, 0};
    std::string debugText;
    int nextId = INSTANCE_ID_BASE;

private:
    static void OnExit(int) { ++Exits(); }
    static void OnText(const TConsole* console, const char* text, void* user) {
        if (console->isDebug) static_cast<World*>(user)->debugText += text;
    }
    // The instance subsystem's entry points with the room list standing for
    // the current room's.
    static const InstanceServices& Services() {
        static InstanceServices services = [] {
            InstanceServices s = *InstanceServices_Install(nullptr);
            InstanceServices_Install(nullptr);
            s.roomFirst = []() -> CInstance* { return CurrentWorld()->room.first; };
            s.roomLast = []() -> CInstance* { return CurrentWorld()->room.last; };
            return s;
        }();
        return services;
    }

    const InstanceServices* previousServices = nullptr;
    ExitHook previousHook = nullptr;
    int savedVariableCount = 0;
};

inline World*& CurrentWorld() {
    static World* world = nullptr;
    return world;
}

inline void RunSlot(int slot, CInstance* self, CInstance* other) {
    World* w = CurrentWorld();
    if (w == nullptr) return;
    World::Slot& s = w->slots[static_cast<size_t>(slot)];
    w->runs.push_back({s.label, self != nullptr ? self->id : -1, other != nullptr ? other->id : -1, CurrentEventObject,
                       CurrentEventType, CurrentEventNumber});
    if (s.action) s.action(self, other);
}

// The world as a fixture.
class InstanceTest : public ::testing::Test {
protected:
    World world;
};

}  // namespace instworld
