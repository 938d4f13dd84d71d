// A small world of instances, objects and one room that installs itself into
// the instance entry points of the variable access and `with`, plus a fixture
// that captures runtime errors and console text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/object_base.h"
#include "runtime/run/error_report.h"
#include "runtime/run/run_state.h"

namespace vardouble {

// Runs a hand-built world of objects and instances behind the runtime's instance services, and
// records runtime errors for tests to read. Building a FakeWorld swaps in a table of lambdas,
// which find the world's lists through the static Current() pointer, so it serves one world at a
// time. Objects must be added before their instances, because an instance is entered into the
// lists of its object and that object's ancestors. ErrorCapture works separately: it hooks the
// exit call and the console, turning a report into a count and text. Both put back the services or
// exit hook they replaced when destroyed.
struct FakeObject {
    int index;
    std::string name;
    FakeObject* parent = nullptr;
    std::vector<CInstance*> inherited;
};

struct FakeInstance {
    int id = 0;
    int objectIndex = -1;
    bool destroyed = false;
    bool deactivated = false;
    WithCollectNode node;
    TKObjectBase* store = nullptr;
};

// A CInstance* handed out by this world is really the address of a FakeInstance, so it may be cast
// back here but never dereferenced as a CInstance.
inline FakeInstance* AsFake(CInstance* i) { return reinterpret_cast<FakeInstance*>(i); }
inline CInstance* AsInstance(FakeInstance* i) { return reinterpret_cast<CInstance*>(i); }

class FakeWorld {
public:
    // Returns a reference, so the constructor and destructor can assign through it. The service
    // lambdas capture nothing and have no other way to the world.
    static FakeWorld*& Current() {
        static FakeWorld* world = nullptr;
        return world;
    }

    FakeWorld() {
        Current() = this;
        previous = InstanceServices_Install(&Services());
    }
    ~FakeWorld() {
        // The earlier services go back before Current() is cleared, so no installed service is
        // left looking through a null world.
        InstanceServices_Install(previous);
        Current() = nullptr;
        // The stores are raw pointers that the instances' unique_ptrs do not release. They are
        // freed one by one first, and the pool after them.
        for (auto& i : instances) TKObjectBase::Free(i->store);
        TKObjectBase::FreePool();
    }

    FakeObject* AddObject(int index, const char* name, int parent = -1) {
        auto o = std::make_unique<FakeObject>();
        o->index = index;
        o->name = name;
        // A parent must already have been added: at() throws for an unknown index. Any negative
        // parent means a root object.
        o->parent = parent >= 0 ? objects.at(parent).get() : nullptr;
        FakeObject* raw = o.get();
        objects[index] = std::move(o);
        return raw;
    }

    // An instance of the object (or of none for -1), added to the room and to
    // the inherited lists of its object and its ancestors.
    CInstance* AddInstance(int objectIndex, int slotCount = 8, bool inRoom = true) {
        auto i = std::make_unique<FakeInstance>();
        // Ids count up from 100000 and are not reused, so the first two instances get 100000 and
        // 100001.
        i->id = nextId++;
        i->objectIndex = objectIndex;
        WithCollectNode_Init(&i->node);
        i->store = TKObjectBase::Alloc(slotCount, KIND_UNSET, 1);
        CInstance* raw = AsInstance(i.get());
        // Walks up the parent chain. With object 2 a child of object 1, an instance of 2 is listed
        // under 2 and then under 1.
        for (FakeObject* o = objectIndex >= 0 ? objects.at(objectIndex).get() : nullptr; o != nullptr; o = o->parent)
            o->inherited.push_back(raw);
        // With inRoom false the instance can still be found by id and through its object's list,
        // but not by walking the room.
        if (inRoom) room.push_back(raw);
        instances.push_back(std::move(i));
        return raw;
    }

    std::map<int, std::unique_ptr<FakeObject>> objects;
    std::vector<std::unique_ptr<FakeInstance>> instances;
    std::vector<CInstance*> room;
    std::vector<CInstance*> changedQueue;
    std::vector<CInstance*> activationQueue;
    int nextId = 100000;

private:
    static FakeWorld& W() { return *Current(); }
    // Position in room order, or -1 for an instance that is not in the room; the next and previous
    // lookups rely on that -1.
    static int RoomPos(CInstance* i) {
        auto& r = W().room;
        for (size_t k = 0; k < r.size(); ++k)
            if (r[k] == i) return static_cast<int>(k);
        return -1;
    }
    static const InstanceServices& Services() {
        // The entries are matched to the InstanceServices fields by position, so their order here
        // must follow that struct.
        static const InstanceServices services = {
            [](int id) -> CInstance* {
                for (auto& i : W().instances)
                    if (i->id == id) return AsInstance(i.get());
                return nullptr;
            },
            [](CInstance* i) -> TKObjectBase* { return AsFake(i)->store; },
            [](CInstance* i) -> int { return AsFake(i)->objectIndex; },
            [](CInstance* i) -> bool { return AsFake(i)->destroyed; },
            [](CInstance* i) -> bool { return AsFake(i)->deactivated; },
            [](CInstance* i) -> WithCollectNode* { return &AsFake(i)->node; },
            []() -> CInstance* { return W().room.empty() ? nullptr : W().room.front(); },
            []() -> CInstance* { return W().room.empty() ? nullptr : W().room.back(); },
            [](CInstance* i) -> CInstance* {
                int k = RoomPos(i);
                // Both the last instance and one outside the room (k = -1) have no next.
                return k >= 0 && k + 1 < static_cast<int>(W().room.size()) ? W().room[k + 1] : nullptr;
            },
            [](CInstance* i) -> CInstance* {
                int k = RoomPos(i);
                // The test k > 0 rules out the first instance (0) and an absent one (-1) together.
                return k > 0 ? W().room[k - 1] : nullptr;
            },
            [](int index) -> CObjectZD* {
                auto it = W().objects.find(index);
                return it == W().objects.end() ? nullptr : reinterpret_cast<CObjectZD*>(it->second.get());
            },
            [](int index) -> const char* {
                auto it = W().objects.find(index);
                return it == W().objects.end() ? "<undefined>" : it->second->name.c_str();
            },
            [](CObjectZD* o) -> CObjectZD* { return reinterpret_cast<CObjectZD*>(reinterpret_cast<FakeObject*>(o)->parent); },
            [](CObjectZD* o) -> int { return reinterpret_cast<FakeObject*>(o)->index; },
            [](CObjectZD* o, void** cursor) -> CInstance* {
                auto& list = reinterpret_cast<FakeObject*>(o)->inherited;
                // The caller's cursor holds the next list position disguised as a pointer, so a
                // null cursor starts at entry 0. At the end it stays put and further calls keep
                // giving null.
                size_t k = reinterpret_cast<size_t>(*cursor);
                if (k >= list.size()) return nullptr;
                *cursor = reinterpret_cast<void*>(k + 1);
                return list[k];
            },
            []() -> InstanceQueueView { return {static_cast<int>(W().changedQueue.size()), W().changedQueue.data()}; },
            []() -> InstanceQueueView { return {static_cast<int>(W().activationQueue.size()), W().activationQueue.data()}; },
            [](int queue, int, bool) -> QueuedEntries {
                // Any queue other than QUEUE_ACTIVATION reads the changed queue; the other two
                // arguments are ignored.
                auto& items = queue == QUEUE_ACTIVATION ? W().activationQueue : W().changedQueue;
                return {items.data(), nullptr, static_cast<int>(items.size())};
            },
        };
        return services;
    }
    const InstanceServices* previous = nullptr;
};

// Records runtime errors instead of ending the process.
class ErrorCapture {
public:
    ErrorCapture() {
        previousHook = Runtime_SetExitHook(&OnExit);
        TConsole_SetCapture(&OnText, this);
        Reset();
    }
    ~ErrorCapture() {
        Runtime_SetExitHook(previousHook);
        TConsole_SetCapture(nullptr, nullptr);
        Error_ResetState();
        PendingRoom = ROOM_NONE;
    }
    void Reset() {
        Error_ResetState();
        PendingRoom = ROOM_NONE;
        ExitCount() = 0;
        debugText.clear();
    }
    int Exits() const { return ExitCount(); }
    std::string LastError() const {
        const char* t = Error_LastText();
        return t != nullptr ? t : "";
    }
    std::string debugText;

private:
    // The exit hook receives only a code and no user pointer, so the count has to be static. It is
    // shared by all captures, and Reset sets it back to zero.
    static int& ExitCount() {
        static int count = 0;
        return count;
    }
    static void OnExit(int) { ++ExitCount(); }
    static void OnText(const TConsole* console, const char* text, void* user) {
        // Text from consoles not marked as debug is dropped.
        if (console->isDebug) static_cast<ErrorCapture*>(user)->debugText += text;
    }
    ExitHook previousHook = nullptr;
};

}  // namespace vardouble
