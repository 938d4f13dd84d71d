// Game objects: the template of their instances (default sprite, mask, depth,
// flags, parent, physics settings), the table of event code by type and
// subtype, and the two lists of the instances that take the object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/hashmap.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_manager.h"
#include "runtime/instance/linked_list.h"

class CEvent;

// Event types (the subtype meaning depends on the type).
constexpr int EVENT_TYPE_COUNT = 15;
constexpr int EV_CREATE = 0;
constexpr int EV_DESTROY = 1;
constexpr int EV_ALARM = 2;
constexpr int EV_STEP = 3;
constexpr int EV_COLLISION = 4;
constexpr int EV_KEYBOARD = 5;
constexpr int EV_MOUSE = 6;
constexpr int EV_OTHER = 7;
constexpr int EV_DRAW = 8;
constexpr int EV_KEYPRESS = 9;
constexpr int EV_KEYRELEASE = 10;
constexpr int EV_CLEAN_UP = 12;
constexpr int EV_GESTURE = 13;
constexpr int EV_PRE_CREATE = 14;

// Object flag bits beyond solid, visible and persistent (instance.h).
constexpr uint32_t OBJECT_FLAG_COLLISION_PAIR = 1u << 3;
constexpr uint32_t OBJECT_FLAG_COLLISIONS = 1u << 4;
constexpr uint32_t OBJECT_FLAGS_DEFAULT = 18;  // visible, collisions enabled

// Physics shapes.
constexpr int PHYSICS_SHAPE_CIRCLE = 0;
constexpr int PHYSICS_SHAPE_BOX = 1;
constexpr int PHYSICS_SHAPE_POLYGON = 2;

struct CObjectEventList {
    int32_t count;
    CEvent** items;   // count entries, NULL where the subtype has no event
};

// An object's events of one type as the search through its ancestors finds
// them, by subtype (the event and the object whose table holds it), valid
// while generation equals ObjectEventsGeneration.
struct CObjectResolvedEvents {
    uint32_t generation;
    int32_t count;
    CEvent** items;
    int32_t* owners;
};

// Changes whenever an object's events or parent change or objects come and
// go (Object_EventsChanged); the resolved events are made again on next use.
extern uint32_t ObjectEventsGeneration;
void Object_EventsChanged();

class CObjectZD {
public:
    explicit CObjectZD(int index);
    ~CObjectZD();
    CObjectZD(const CObjectZD&) = delete;
    CObjectZD& operator=(const CObjectZD&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    uint32_t flags = OBJECT_FLAGS_DEFAULT;
    int32_t sprite = -1;
    int32_t depth = 0;
    int32_t parent = -1;
    int32_t mask = -1;
    char* name = nullptr;
    int32_t index = 0;
    uint8_t usesPhysics = 0;
    uint8_t sensor = 0;
    int32_t shape = PHYSICS_SHAPE_CIRCLE;
    int32_t group = 0;
    float density = 0.0f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float friction = 0.0f;
    uint8_t awake = 0;
    uint8_t kinematic = 0;
    int32_t pointCount = 0;
    float* points = nullptr;   // pointCount (x, y) pairs
    CObjectZD* parentObject = nullptr;
    CObjectEventList events[EVENT_TYPE_COUNT] = {};
    SLinkedList<CInstance*> instances;           // own instances
    SLinkedList<CInstance*> instancesInherited;  // own and descendants' instances
    // Grows with every change that can alter what a `with` over this object
    // finds of its own instances, or the boxes they report: an instance
    // listed or unlisted, deactivated, activated, destroyed, moved, or given
    // another sprite, mask or scale.
    uint64_t instancesStamp = 0;
    // How many nodes of instancesInherited hold an instance that is neither
    // destroyed nor deactivated.
    int32_t activeInherited = 0;
    // Lookups answered from the parent chains (see the event searches below).
    mutable CObjectResolvedEvents resolved[EVENT_TYPE_COUNT] = {};
    mutable CObjectResolvedEvents resolvedCollisions = {};  // by the other object's index
    mutable uint32_t collidesGeneration = 0;
    mutable bool collidesWithNothing = false;

    // Default values, no name, no events, no parent link.
    void Reset();
    // Fills the object from its OBJT record inside the loaded archive (the
    // name word is the table's business). False, after a damage report, when
    // the record or one of its lists does not lie inside the archive.
    bool LoadFromArchive(const uint8_t* record);
    void SetName(const char* text);
    // Takes an owned (memory manager) text.
    void TakeName(char* text);
    bool Compile();

    // The own table's loaded event, NULL when none. An invalid type or
    // subtype is reported ("Invalid event argument") and gives NULL.
    CEvent* GetEvent(int type, int subtype) const;
    // GetEvent through the ancestors and, for collisions, the other object's ancestors.
    CEvent* FindEvent(int type, int subtype) const;
    // The object or an ancestor has the event (no collision fall-back).
    bool HasEvent(int type, int subtype) const;
    // No collision event applies between this object and any object: none on
    // its chain, and none on any object's table names it or an ancestor.
    bool CollidesWithNothing() const;
    bool HasAncestor(int objectIndex) const;
    // Makes the object of that index the parent (a negative index or one
    // without an object: none). The instances of this object and of its
    // descendants move from the old ancestors' inherited lists to the new ones.
    void SetParent(int parentIndex);

    // The table entry for (type, subtype), the type's array grown to hold it.
    // NULL for an invalid type or subtype.
    CEvent** EventEntry(int type, int subtype);
    // Replaces the entry's event (the old one is deleted); NULL clears it.
    void SetEvent(int type, int subtype, CEvent* event);

    // Instance lists: own list, then the inherited lists of this object and
    // every ancestor reached through parentObject.
    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    void ClearInstanceLists();

    // The event search through the parent chain (the collision search when
    // collision is set), answered from the resolved tables; owner receives
    // the object whose table holds the event.
    CEvent* FindResolved(int type, int subtype, int* owner, bool collision) const;

private:
    void FreeEvents();
    void FreePoints();
    void FreeResolved();
};

// The object records by index: 512 buckets, filled by the object table.
extern CHash<CObjectZD*> ObjectMap;
// Object indices given out (the highest index + 1 of the table).
extern int ObjectCount;
// Set when an OBJT record's sprite word carried the marker bit.
extern bool ObjectMarkerSeen;

// The object of an index (the first element of the map with it), NULL when
// none. Object_Find and Object_Name (instance_seam.h) answer through these.
CObjectZD* ObjectMap_Find(int index);
bool Object_Exists(int index);
// Its name, "<undefined>" when there is no object or it has none.
const char* ObjectMap_Name(int index);
// Inserts an object under its index, creating the map on first use.
void ObjectMap_Insert(CObjectZD* object);

// The instances stamp of one object; 0 when there is none.
uint64_t Object_InstancesStamp(int index);
// The sum of the stamps of `root` and its descendants, leaving out the
// objects in `except`: it grows whenever one of theirs does, and falls when
// an object leaves the family.
uint64_t Object_InheritedInstancesStamp(int root, const int* except, int exceptCount);
// Where the instance stands in the object's inherited list: true with the
// serial of its last node there (serials grow in list order), false when the
// list does not hold it.
bool Object_InheritedListing(const CObjectZD* object, const CInstance* instance, uint64_t* serial);

// The dispatch's object lookup: the event to run for the object's table with
// parent fall-back and, for collisions, the other object's ancestors; owner
// receives the object whose table holds it.
CEvent* Object_FindEvent(int objectIndex, int type, int subtype, int* owner);
