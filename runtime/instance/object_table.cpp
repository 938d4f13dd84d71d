/*
 * Fills and edits the map of objects by index, and answers lookups by name. Object_Load creates
 * the objects from archive records and links parents at the end; Object_Add and Object_Delete
 * change the map at run time. ObjectCount is the next index to give out rather than the number of
 * live objects, so loops up to it must expect gaps. Changes to links or contents are announced
 * through Object_EventsChanged, whose generation also tells the name lookup when to renew its
 * cached order.
 */
#include "runtime/instance/object_table.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/archive_view.h"
#include "runtime/core/hashmap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/name_index.h"
#include "runtime/core/strings.h"
#include "runtime/instance/object.h"

namespace {

// Parent indices above this are not object indices (instance ids start at 100000).
constexpr uint32_t kMaxParentIndex = 99999;
// Words of the fixed part of a record (its name word among them).
constexpr uint32_t kRecordWords = 8;

}  // namespace

bool Object_Load(uint8_t* data, uint32_t length, uint8_t*) {
    uint32_t count = 0;
    const uint8_t* offsets = nullptr;
    if (!Archive_ChunkTable(data, length, "OBJT", &count, &offsets)) return false;
    if (count > 0x7FFFFFFFu) {
        Archive_ReportDamage("OBJT: count %u is not an object count", count);
        return false;
    }
    ObjectCount = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Archive_U32(offsets + 4 * i);
        // A zero offset leaves a gap: the index stays counted but has no object.
        if (offset == 0) continue;
        const uint8_t* record = Archive_Record(offset, kRecordWords * 4, "OBJT record");
        if (record == nullptr) return false;
        const char* name = nullptr;
        if (!Archive_Text(Archive_U32(record), &name, "OBJT record name")) return false;
        CObjectZD* object = new CObjectZD(static_cast<int>(i));
        // Until it is inserted, the object belongs to this function and must be deleted on
        // failure. Objects inserted earlier stay in the map.
        if (!object->LoadFromArchive(record)) {
            delete object;
            return false;
        }
        object->SetName(name);
        ObjectMap_Insert(object);
    }
    // Linking waits for the whole table because a parent may have a higher index than its child.
    Object_LinkParents();
    return true;
}

void Object_LinkParents() {
    if (ObjectMap.buckets == nullptr) return;
    CHashIterator<CObjectZD*> it;
    for (CObjectZD* object = it.Begin(&ObjectMap); it.Current() != nullptr; object = it.Next()) {
        // The unsigned cast turns -1 into 4294967295, so one comparison rejects negative indices
        // and those above the limit.
        if (object == nullptr || static_cast<uint32_t>(object->parent) > kMaxParentIndex) continue;
        CObjectZD* parent = ObjectMap_Find(object->parent);
        // Only the pointer is set here; instance lists are not moved between ancestors as
        // SetParent does.
        if (parent != nullptr) object->parentObject = parent;
    }
    Object_EventsChanged();
}

int Object_Add() {
    const int index = ObjectCount;
    char text[32];
    std::snprintf(text, sizeof(text), "__newobject%d", index);
    CObjectZD* object = new CObjectZD(index);
    // TakeName needs a text it can own, so the stack buffer is copied first. The name is set
    // before insertion, as the name lookup expects.
    object->TakeName(String_Copy(text));
    ObjectMap_Insert(object);
    ObjectCount = index + 1;
    return index;
}

bool Object_Delete(int index) {
    // ObjectCount is not lowered, so the next Object_Add gets a fresh index. After deleting 7 of
    // 10 objects, it still returns 10.
    if (ObjectMap.buckets != nullptr) ObjectMap.Delete(index, HASH_DELETE_VALUE);
    Object_EventsChanged();
    return true;
}

int Object_FindByName(const char* name) {
    if (name == nullptr || ObjectMap.buckets == nullptr) return -1;
    // The map's walk order, with a name index over it, made again whenever
    // the map gains or loses an object (names are given before an object
    // enters the map).
    static std::vector<const CObjectZD*> order;
    static uint32_t orderGeneration = 0;
    static int orderCount = -1;
    static NameIndex index;
    static uint64_t indexVersion = 0;
    // The count starts at -1, so the first call always builds the order.
    if (orderGeneration != ObjectEventsGeneration || orderCount != ObjectMap.count) {
        order.clear();
        CHashIterator<CObjectZD*> it;
        for (CObjectZD* object = it.Begin(&ObjectMap); it.Current() != nullptr; object = it.Next())
            if (object != nullptr) order.push_back(object);
        orderGeneration = ObjectEventsGeneration;
        orderCount = ObjectMap.count;
        ++indexVersion;
    }
    const int found = index.Find(name, indexVersion, static_cast<int>(order.size()), false, [](int) { return true; },
                                 [](int i) { return static_cast<const char*>(order[static_cast<size_t>(i)]->name); });
    // The name index returns a position in the walk order, which must be turned into the object's
    // own index.
    return found >= 0 ? order[static_cast<size_t>(found)]->index : -1;
}

int Object_Count() { return ObjectCount; }

void Object_ClearInstanceLists() {
    if (ObjectMap.buckets == nullptr) return;
    CHashIterator<CObjectZD*> it;
    for (CObjectZD* object = it.Begin(&ObjectMap); it.Current() != nullptr; object = it.Next())
        if (object != nullptr) object->ClearInstanceLists();
}

void ObjectEventClear_Stub() {}
