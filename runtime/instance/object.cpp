/*
 * Keeps the objects by index, loads their records from the archive, answers which event an object
 * responds to, and lists each object's instances. A parent is held in two forms: event searches
 * follow the parent index through the map, while instance lists follow the parentObject pointer.
 * Answers about events and families are cached and stamped with a shared generation; a change to a
 * table, a parent or the map raises it, and stale answers are worked out again on the next
 * question. An instance is listed under one object and in the inherited list of that object and
 * its ancestors, so it has to leave those lists before the parent links change.
 */
#include "runtime/instance/object.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/core/archive_view.h"
#include "runtime/core/error.h"
#include "runtime/core/game_header.h"
#include "runtime/core/strings.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"

CHash<CObjectZD*> ObjectMap;
int ObjectCount = 0;
// Set by LoadFromArchive when a record's sprite word carries the marker bit; nothing here clears
// it again.
bool ObjectMarkerSeen = false;
// Starts at 1 so that caches stamped 0 are stale from the beginning.
uint32_t ObjectEventsGeneration = 1;

// Makes every cached answer stale at once without visiting the caches, which compare their stamp
// when they are next asked. After 0xFFFFFFFF the count wraps to 0 and is moved on to 1.
void Object_EventsChanged() {
    // Zero is the generation of a table never resolved.
    if (++ObjectEventsGeneration == 0) ObjectEventsGeneration = 1;
}

namespace {

constexpr int kObjectMapBuckets = 512;
constexpr int kMaxTypeLists = EVENT_TYPE_COUNT;
// Largest event table a record may ask for (a subtype is a key code, an
// object index or an event number; this bounds the allocation).
constexpr int32_t kMaxEventSubtype = 0xFFFFFF;
// Words of the fixed part, of the physics part, and before the points.
constexpr uint32_t kFixedWords = 8;
// The old layout takes words 8 to 16 of the record, ending with the point count.
constexpr uint32_t kPhysicsWordsOld = 9;
// The new layout adds friction, awake and kinematic after the point count, as words 17 to 19, so
// the points begin at word 20 instead of 17.
constexpr uint32_t kPhysicsWordsNew = 12;

// No acyclic parent chain is longer than the number of objects; a chain that
// is (a parent cycle in the data) stops there.
int ChainLimit() { return ObjectMap.count + 16; }

// Reports a runtime error for a bad type or a negative subtype. A large subtype passes: GetEvent
// takes it as absent, while EventEntry grows the table to hold it.
bool ValidEventArgument(int type, int subtype) {
    if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) {
        Error_Runtime("Invalid event argument");
        return false;
    }
    return true;
}

// The event on obj's table or its ancestors' (by parent index); owner gets
// the object whose table has it.
CEvent* FindOnChain(const CObjectZD* obj, int type, int subtype, int* owner) {
    // With 10 objects the walk ends after 26 steps at the latest, so a parent cycle gives a miss
    // and not a hang.
    int steps = ChainLimit();
    while (obj != nullptr && steps-- > 0) {
        // An entry whose event is not loaded counts as absent here, so it does not hide an
        // ancestor's event.
        CEvent* event = obj->GetEvent(type, subtype);
        if (event != nullptr) {
            if (owner != nullptr) *owner = obj->index;
            return event;
        }
        if (obj->parent < 0) break;
        obj = ObjectMap_Find(obj->parent);
    }
    return nullptr;
}

// The dispatch search from obj (see Object_FindEvent).
CEvent* FindFrom(const CObjectZD* obj, int objectIndex, int type, int subtype, int* owner) {
    // Set before the search because FindOnChain leaves owner alone on a miss; a failed search then
    // names the object that was asked.
    if (owner != nullptr) *owner = objectIndex;
    CEvent* event = FindOnChain(obj, type, subtype, owner);
    // For a collision the subtype is the other object's index, so a miss goes on to that object's
    // ancestors. The whole own chain is tried for one target before the next: object 5 (parent 2)
    // against 8 (parent 7) tries 5 with 8, 2 with 8, 5 with 7, then 2 with 7. An inherited event
    // for the exact target therefore wins over an own event for the target's parent.
    if (event != nullptr || type != EV_COLLISION) return event;
    CObjectZD* other = ObjectMap_Find(subtype);
    if (other == nullptr) return nullptr;
    int steps = ChainLimit();
    for (int a = other->parent; a >= 0 && steps-- > 0;) {
        CObjectZD* ancestor = ObjectMap_Find(a);
        if (ancestor == nullptr) break;
        if (owner != nullptr) *owner = objectIndex;
        event = FindOnChain(obj, type, a, owner);
        if (event != nullptr) return event;
        a = ancestor->parent;
    }
    return nullptr;
}

// The subtypes that any loaded collision event of any object names, by index
// (true when some table has it), for one generation.
struct CollisionTargets {
    uint32_t generation = 0;
    int32_t count = 0;
    // Holds count entries, or is null when count is 0; readers have to check an index against
    // count first.
    bool* named = nullptr;
};
CollisionTargets g_collisionTargets;

// Goes through the map twice: first for the longest collision table, which sizes the array, then
// to mark each subtype that has a loaded event. The array is shared and replaced when the
// generation moves on, so callers should not keep it across a change of events.
const CollisionTargets& NamedCollisionTargets() {
    CollisionTargets& t = g_collisionTargets;
    if (t.generation == ObjectEventsGeneration) return t;
    int32_t count = 0;
    CHashIterator<CObjectZD*> it;
    // The map has no buckets until the first insert, and is not iterated before that.
    if (ObjectMap.buckets != nullptr)
        for (CObjectZD* o = it.Begin(&ObjectMap); it.Current() != nullptr; o = it.Next())
            if (o != nullptr && o->events[EV_COLLISION].count > count) count = o->events[EV_COLLISION].count;
    MEM_FREE(t.named);
    t.named = count > 0 ? static_cast<bool*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(count))) : nullptr;
    t.count = count;
    if (ObjectMap.buckets != nullptr)
        for (CObjectZD* o = it.Begin(&ObjectMap); it.Current() != nullptr; o = it.Next()) {
            if (o == nullptr) continue;
            const CObjectEventList& list = o->events[EV_COLLISION];
            for (int s = 0; s < list.count; ++s)
                if (list.items[s] != nullptr && list.items[s]->IsLoaded()) t.named[s] = true;
        }
    t.generation = ObjectEventsGeneration;
    return t;
}

// Frees the two arrays but not the events, which belong to the objects' own event lists.
void FreeTable(CObjectResolvedEvents& table) {
    MEM_FREE(table.items);
    MEM_FREE(table.owners);
    table = {};
}

// Fills the table with the answers of search for subtypes 0 to count - 1.
template <class Search>
void ResolveTable(CObjectResolvedEvents& table, int32_t count, Search&& search) {
    // The old answers go first, since their event pointers may refer to events deleted since they
    // were resolved.
    FreeTable(table);
    if (count > 0) {
        table.items = static_cast<CEvent**>(MEM_ALLOC(static_cast<uint32_t>(sizeof(CEvent*)) * static_cast<uint32_t>(count)));
        table.owners = static_cast<int32_t*>(MEM_ALLOC(static_cast<uint32_t>(sizeof(int32_t)) * static_cast<uint32_t>(count)));
        for (int32_t s = 0; s < count; ++s) {
            // Stays -1 when the search finds nothing and writes no owner, as FindOnChain does on a
            // miss.
            int owner = -1;
            table.items[s] = search(s, &owner);
            table.owners[s] = owner;
        }
    }
    table.count = count;
    // Stamped even when count is 0, so a type without events on the chain is not resolved again
    // for each question.
    table.generation = ObjectEventsGeneration;
}

// The largest table of the type along obj's chain, walked as FindOnChain does.
int32_t ChainTableSize(const CObjectZD* obj, int type) {
    // A subtype at or past the result has no event anywhere on the chain, so the resolved table
    // can stop there: tables of 3 and 10 entries on the chain give 10.
    int32_t count = 0;
    int steps = ChainLimit();
    while (obj != nullptr && steps-- > 0) {
        if (obj->events[type].count > count) count = obj->events[type].count;
        if (obj->parent < 0) break;
        obj = ObjectMap_Find(obj->parent);
    }
    return count;
}

// Takes the word count in 64 bits, so a count of up to 32 bits read from the data cannot wrap when
// turned into bytes.
bool ReadRange(uint64_t offset, uint64_t words, const char* what) {
    if (Archive_RangeOk(offset, words * 4)) return true;
    Archive_ReportDamage("%s at 0x%llx does not lie inside the archive", what, static_cast<unsigned long long>(offset));
    return false;
}

}  // namespace

// ---- the map ----

CObjectZD* ObjectMap_Find(int index) {
    CObjectZD** found = ObjectMap.Find(index);
    return found != nullptr ? *found : nullptr;
}

bool Object_Exists(int index) { return ObjectMap_Find(index) != nullptr; }

// Raised by each addition to and removal from the object's own list; instances of descendants are
// not counted in. An unknown index gives 0.
uint64_t Object_InstancesStamp(int index) {
    CObjectZD* object = ObjectMap_Find(index);
    return object != nullptr ? object->instancesStamp : 0;
}

namespace {

// The objects of a family (root and its descendants, less the excepted ones)
// by index, as the parent chains stood at one generation of the objects.
struct StampFamily {
    int root;
    // Compared in the order given, so the same exceptions in another order make a separate entry.
    std::vector<int> except;
    uint32_t generation;
    std::vector<int> members;
};

constexpr size_t kStampFamilies = 16;

// The reference holds until the next call, which may refill, move or drop the entry.
const std::vector<int>& FamilyMembers(int root, const int* except, int exceptCount) {
    static std::vector<StampFamily> families;
    StampFamily* family = nullptr;
    for (StampFamily& f : families)
        if (f.root == root && std::equal(f.except.begin(), f.except.end(), except, except + exceptCount)) family = &f;
    if (family != nullptr && family->generation == ObjectEventsGeneration) return family->members;
    if (family == nullptr) {
        // Drops the family that was made earliest, even if it was asked for recently.
        if (families.size() == kStampFamilies) families.erase(families.begin());
        // Generation 0 never equals the current one, so the code below fills a new entry just as
        // it refreshes a stale one.
        family = &families.emplace_back(StampFamily{root, std::vector<int>(except, except + exceptCount), 0, {}});
    }
    family->generation = ObjectEventsGeneration;
    family->members.clear();
    for (int index = 0; index < ObjectCount; ++index) {
        CObjectZD* object = ObjectMap_Find(index);
        // An exception leaves out that one object and not its descendants: with root 2, exception
        // 4 and object 5 below 4, the members are 2 and 5.
        if (object == nullptr || std::find(except, except + exceptCount, index) != except + exceptCount) continue;
        // The chain as the instance lists follow it.
        bool inFamily = false;
        int steps = ChainLimit();
        // The walk starts at the object itself, which makes the root a member of its own family.
        for (CObjectZD* o = object; o != nullptr && steps-- > 0 && !inFamily; o = o->parentObject) inFamily = o->index == root;
        if (inFamily) family->members.push_back(index);
    }
    return family->members;
}

}  // namespace

uint64_t Object_InheritedInstancesStamp(int root, const int* except, int exceptCount) {
    // Parents, and the objects themselves, change only with the generation.
    uint64_t sum = 0;
    // Stamps only rise, so within one generation additions and removals cannot cancel out: stamps
    // of 3 and 4 sum to 7, and moving an instance from one object to the other raises both, giving
    // 9.
    for (int index : FamilyMembers(root, except, exceptCount))
        if (CObjectZD* object = ObjectMap_Find(index)) sum += object->instancesStamp;
    return sum;
}

const char* ObjectMap_Name(int index) {
    CObjectZD* object = ObjectMap_Find(index);
    return object != nullptr && object->name != nullptr ? object->name : "<undefined>";
}

void ObjectMap_Insert(CObjectZD* object) {
    if (ObjectMap.buckets == nullptr) ObjectMap.Init(kObjectMapBuckets);
    ObjectMap.Insert(object->index, object);
    // Cached searches may have ended at an index that was missing until now, so they have to be
    // made again.
    Object_EventsChanged();
}

CEvent* Object_FindEvent(int objectIndex, int type, int subtype, int* owner) {
    const CObjectZD* obj = ObjectMap_Find(objectIndex);
    // FindResolved names its own index as owner on a miss. When there is no object, or its index
    // differs from the key asked for, the plain search is used so that the index asked for is
    // reported.
    if (obj == nullptr || obj->index != objectIndex) return FindFrom(obj, objectIndex, type, subtype, owner);
    return obj->FindResolved(type, subtype, owner, true);
}

// ---- the record ----

CObjectZD::CObjectZD(int objectIndex) {
    Reset();
    index = objectIndex;
}

CObjectZD::~CObjectZD() {
    Reset();
    FreePoints();
    FreeResolved();
    NearestIndex_Cleared(this);
    for (auto* node = instances.first; node != nullptr; node = node->next)
        if (node->item->listedObject == this) node->item->listedObject = nullptr;
    instances.Clear();
    instancesInherited.Clear();
}

// Deletes the events this object owns. The generation moves first because the resolved tables of
// descendants hold plain pointers to these events.
void CObjectZD::FreeEvents() {
    Object_EventsChanged();
    for (CObjectEventList& list : events) {
        for (int i = 0; i < list.count; ++i) delete list.items[i];
        MEM_FREE(list.items);
        list.items = nullptr;
        list.count = 0;
    }
}

void CObjectZD::FreeResolved() {
    for (CObjectResolvedEvents& table : resolved) FreeTable(table);
    FreeTable(resolvedCollisions);
}

void CObjectZD::FreePoints() {
    MEM_FREE(points);
    points = nullptr;
    pointCount = 0;
}

// Leaves the index, physics settings, shape points, resolved tables and instance lists as they
// are; LoadFromArchive and the destructor deal with the points themselves.
void CObjectZD::Reset() {
    sprite = -1;
    parent = -1;
    mask = -1;
    flags = OBJECT_FLAGS_DEFAULT;
    depth = 0;
    parentObject = nullptr;
    MEM_FREE(name);
    name = nullptr;
    FreeEvents();
}

// Stores a copy; null and empty text both leave the object without a name. The text must not lie
// in the current name, which is freed before the copy is made.
void CObjectZD::SetName(const char* text) {
    MEM_FREE(name);
    name = text != nullptr && text[0] != '\0' ? String_Copy(text) : nullptr;
}

// Takes ownership of the text, which has to come from the allocator that MEM_FREE serves. An empty
// text is freed at once, so a name is either null or not empty.
void CObjectZD::TakeName(char* text) {
    MEM_FREE(name);
    name = text;
    if (name != nullptr && name[0] == '\0') {
        MEM_FREE(name);
        name = nullptr;
    }
}

// Checks each range before reading it and returns false at the first damage. What was read up to
// then stays in the object, including events already loaded.
bool CObjectZD::LoadFromArchive(const uint8_t* record) {
    Reset();
    usesPhysics = 0;
    FreePoints();

    uint32_t at = Archive_OffsetOf(record);
    if (!ReadRange(at, kFixedWords, "Object record")) return false;
    // Neither reader checks bounds, so each word must lie in a range that ReadRange has already
    // accepted.
    auto word = [&](uint32_t n) { return Archive_U32(ArchiveBase + at + n * 4); };
    auto real = [&](uint32_t n) { return Archive_F32(ArchiveBase + at + n * 4); };

    uint32_t spriteWord = word(1);
    // The top bit is a marker only when the three bits below it are clear: 0x80000005 sets the
    // marker and gives sprite 5, while 0xFFFFFFFF is left whole and gives -1.
    if ((spriteWord & 0x70000000u) == 0) {
        if ((spriteWord & 0x80000000u) != 0) ObjectMarkerSeen = true;
        spriteWord &= 0x7FFFFFFFu;
    }
    sprite = static_cast<int32_t>(spriteWord);
    // Writes the bit both ways, since the default flags set by Reset may already have it on.
    auto setFlag = [&](uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
    setFlag(1u << 1, word(2) != 0);
    setFlag(1u << 0, word(3) != 0);
    depth = static_cast<int32_t>(word(4));
    setFlag(1u << 2, word(5) != 0);
    // Takes the index alone; parentObject stays null through the load, as the parent may not be in
    // the map yet.
    parent = static_cast<int32_t>(word(6));
    mask = static_cast<int32_t>(word(7));

    uint32_t next = kFixedWords;
    uint8_t version = ArchiveHeader.bytecodeVersion;
    if (version >= 6) {
        bool newLayout = version >= 9;
        uint32_t physicsWords = newLayout ? kPhysicsWordsNew : kPhysicsWordsOld;
        if (!ReadRange(at + next * 4, physicsWords, "Object physics settings")) return false;
        usesPhysics = word(8) != 0;
        sensor = word(9) != 0;
        shape = static_cast<int32_t>(word(10));
        density = real(11);
        restitution = real(12);
        group = static_cast<int32_t>(word(13));
        linearDamping = real(14);
        angularDamping = real(15);
        // The point count is word 16 in both layouts; the words after it differ.
        uint32_t n = word(16);
        if (newLayout) {
            friction = real(17);
            awake = word(18) != 0;
            kinematic = word(19) != 0;
        } else {
            // The old layout has no words for these three settings, so they get fixed values.
            friction = 0.2f;
            awake = 1;
            kinematic = 0;
        }
        next += physicsWords;
        // Checked before allocating, so a damaged count cannot ask for more than the archive
        // holds. It is widened before doubling: 0x80000000 points would otherwise wrap to 0 words
        // and pass.
        if (!ReadRange(at + next * 4, static_cast<uint64_t>(n) * 2, "Object shape points")) return false;
        if (n > 0) {
            points = static_cast<float*>(MEM_ALLOC(n * 2 * static_cast<uint32_t>(sizeof(float))));
            for (uint32_t i = 0; i < n * 2; ++i) points[i] = real(next + i);
            pointCount = static_cast<int32_t>(n);
        }
        next += n * 2;
    }

    // The event part: T type lists, each {count, event record offsets}.
    if (!ReadRange(at + next * 4, 1, "Object event lists")) return false;
    uint32_t typeCount = word(next);
    if (!ReadRange(at + (next + 1) * 4, typeCount, "Object event lists")) return false;
    // Lists of types beyond the known ones are skipped, though their offsets still have to lie
    // inside the archive.
    for (uint32_t t = 0; t < typeCount && t < static_cast<uint32_t>(kMaxTypeLists); ++t) {
        // List and event offsets count from the start of the archive, not from this record; 0
        // means there is none.
        uint32_t listOffset = word(next + 1 + t);
        if (listOffset == 0) continue;
        if (!ReadRange(listOffset, 1, "Object event list")) return false;
        uint32_t count = Archive_U32(ArchiveBase + listOffset);
        if (!ReadRange(listOffset + 4, count, "Object event list")) return false;
        for (uint32_t e = 0; e < count; ++e) {
            uint32_t eventOffset = Archive_U32(ArchiveBase + listOffset + 4 + e * 4);
            if (eventOffset == 0) continue;
            if (!ReadRange(eventOffset, 2, "Object event record")) return false;
            int32_t subtype = Archive_I32(ArchiveBase + eventOffset);
            // Tested before EventEntry, which allocates every entry up to the subtype: subtype
            // 1000 alone makes 1001 entries.
            if (subtype < 0 || subtype > kMaxEventSubtype) {
                Archive_ReportDamage("Object event record at 0x%x has the subtype %d", eventOffset, subtype);
                return false;
            }
            CEvent** entry = EventEntry(static_cast<int>(t), subtype);
            if (entry == nullptr) return false;
            // A second record with the same type and subtype loads into the event already there.
            if (*entry == nullptr) *entry = new CEvent();
            if (!(*entry)->Load(ArchiveBase + eventOffset + 4, ArchiveBase)) return false;
        }
    }
    return true;
}

bool CObjectZD::Compile() {
    for (int t = 0; t < EVENT_TYPE_COUNT; ++t) {
        for (int s = 0; s < events[t].count; ++s) {
            CEvent* event = events[t].items[s];
            if (event == nullptr) continue;
            // Set before each compile so that code running inside it can tell which event it is
            // working on. Both keep their last values afterwards.
            CurrentEventType = t;
            CurrentEventNumber = s;
            // The first failure ends the pass and leaves the later events uncompiled.
            if (!event->Compile()) return false;
        }
    }
    return true;
}

// ---- the event table ----

CEvent* CObjectZD::GetEvent(int type, int subtype) const {
    // Looks in this object's own table alone; ancestors are left to FindOnChain.
    if (!ValidEventArgument(type, subtype)) return nullptr;
    const CObjectEventList& list = events[type];
    if (subtype >= list.count) return nullptr;
    CEvent* event = list.items[subtype];
    return event != nullptr && event->IsLoaded() ? event : nullptr;
}

// Answers from a table resolved once per generation. With collision set it gives the dispatch
// search, which also tries the other object's ancestors and names this object as owner on a miss;
// without it, it gives the chain search, which leaves owner untouched on a miss.
CEvent* CObjectZD::FindResolved(int type, int subtype, int* owner, bool collision) const {
    // Invalid arguments take the plain search, which reports them.
    if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) {
        return collision ? FindFrom(this, index, type, subtype, owner) : FindOnChain(this, type, subtype, owner);
    }
    if (collision && type == EV_COLLISION) {
        CObjectResolvedEvents& table = resolvedCollisions;
        // This table has one entry for each possible other object, so a changed object count makes
        // it stale as well.
        if (table.generation != ObjectEventsGeneration || table.count != ObjectCount) {
            ResolveTable(table, ObjectCount,
                         [this](int s, int* found) { return FindFrom(this, index, EV_COLLISION, s, found); });
        }
        // Objects beyond the count (none made by the runtime) take the plain search.
        if (subtype >= table.count) return FindFrom(this, index, type, subtype, owner);
        if (owner != nullptr) *owner = table.owners[subtype];
        return table.items[subtype];
    }
    CObjectResolvedEvents& table = resolved[type];
    if (table.generation != ObjectEventsGeneration) {
        ResolveTable(table, ChainTableSize(this, type),
                     [this, type](int s, int* found) { return FindOnChain(this, type, s, found); });
    }
    // Gives a miss the same owner as FindFrom would; a hit overwrites it below.
    if (collision && owner != nullptr) *owner = index;
    if (subtype >= table.count) return nullptr;
    CEvent* event = table.items[subtype];
    if (event != nullptr && owner != nullptr) *owner = table.owners[subtype];
    return event;
}

CEvent* CObjectZD::FindEvent(int type, int subtype) const { return FindResolved(type, subtype, nullptr, true); }

// Leaves out events that are reached through the other object's ancestors: with an event against 7
// alone and 7 the parent of 8, FindEvent finds one for 8 but HasEvent says false.
bool CObjectZD::HasEvent(int type, int subtype) const { return FindResolved(type, subtype, nullptr, false) != nullptr; }

// True when no search finds a collision event from either side: none on this object's chain, and
// none in any table against this object or an ancestor. If object 9 has an event against 2, a
// child of 2 gets false.
bool CObjectZD::CollidesWithNothing() const {
    if (collidesGeneration == ObjectEventsGeneration) return collidesWithNothing;
    // None on the chain: no search from this object finds an event.
    FindResolved(EV_COLLISION, 0, nullptr, false);
    // The call above is made to bring this table up to date; its own answer is not used.
    const CObjectResolvedEvents& own = resolved[EV_COLLISION];
    bool nothing = true;
    for (int s = 0; s < own.count && nothing; ++s) nothing = own.items[s] == nullptr;
    if (nothing) {
        // The other side's search: this object, then its ancestors that exist.
        const CollisionTargets& targets = NamedCollisionTargets();
        auto named = [&](int i) { return i >= 0 && i < targets.count && targets.named[i]; };
        nothing = !named(index);
        int steps = ChainLimit();
        for (int a = parent; nothing && a >= 0 && steps-- > 0;) {
            const CObjectZD* ancestor = ObjectMap_Find(a);
            if (ancestor == nullptr) break;
            nothing = !named(a);
            a = ancestor->parent;
        }
    }
    collidesWithNothing = nothing;
    collidesGeneration = ObjectEventsGeneration;
    return nothing;
}

// Follows parent indices and compares before looking up, so a parent index that names no existing
// object still matches. The object itself does not count as its own ancestor.
bool CObjectZD::HasAncestor(int objectIndex) const {
    int steps = ChainLimit();
    for (int p = parent; p >= 0 && steps-- > 0;) {
        if (p == objectIndex) return true;
        CObjectZD* ancestor = ObjectMap_Find(p);
        if (ancestor == nullptr) return false;
        p = ancestor->parent;
    }
    return false;
}

// The pointer returned holds until this type's list grows or is freed, since growing may move the
// array.
CEvent** CObjectZD::EventEntry(int type, int subtype) {
    if (!ValidEventArgument(type, subtype)) return nullptr;
    // The caller may store an event in the entry.
    Object_EventsChanged();
    CObjectEventList& list = events[type];
    if (subtype >= list.count) {
        uint32_t newCount = static_cast<uint32_t>(subtype) + 1;
        list.items = static_cast<CEvent**>(MEM_REALLOC(list.items, newCount * static_cast<uint32_t>(sizeof(CEvent*))));
        // The reallocated part is not cleared, and readers take null as no event: growing from 2
        // entries for subtype 5 nulls entries 2 to 5 and makes the count 6.
        for (uint32_t i = static_cast<uint32_t>(list.count); i < newCount; ++i) list.items[i] = nullptr;
        list.count = static_cast<int32_t>(newCount);
    }
    return &list.items[subtype];
}

// Takes ownership of the event, deleting it if the arguments are invalid. Null empties the entry.
void CObjectZD::SetEvent(int type, int subtype, CEvent* event) {
    CEvent** entry = EventEntry(type, subtype);
    if (entry == nullptr) {
        delete event;
        return;
    }
    // Storing the event that is already there must not delete it.
    if (*entry != event) delete *entry;
    *entry = event;
}

// ---- instance lists ----

namespace {

using InstanceList = SLinkedList<CInstance*>;

// Shifts the later slots down and does not move the last one into the gap, which keeps the slots
// in the order of appending; ListRemove takes the first match as the earliest.
void ForgetNode(CInstance* instance, int slot) {
    for (int i = slot + 1; i < instance->listNodeCount; ++i) instance->listNodes[i - 1] = instance->listNodes[i];
    --instance->listNodeCount;
}

void ListAppend(InstanceList& list, CInstance* instance) {
    list.Append(instance);
    // A node that finds no free slot is still in the list but not recorded; ListRemove then has to
    // walk the list for it.
    if (instance->listNodeCount < CInstance::LIST_NODE_SLOTS)
        instance->listNodes[instance->listNodeCount++] = {&list, list.last};
}

// Removes the earliest node of the list that holds the instance (the first
// one in list order, since nodes are only appended).
bool ListRemove(InstanceList& list, CInstance* instance) {
    for (int i = 0; i < instance->listNodeCount; ++i) {
        if (instance->listNodes[i].list != &list) continue;
        // Read before ForgetNode, which overwrites the slot.
        auto* node = static_cast<InstanceList::Node*>(instance->listNodes[i].node);
        ForgetNode(instance, i);
        list.Unlink(node);
        return true;
    }
    for (InstanceList::Node* node = list.first; node != nullptr; node = node->next) {
        if (node->item != instance) continue;
        list.Unlink(node);
        return true;
    }
    return false;
}

// Frees every node, dropping the instances' references to them.
void ListClear(InstanceList& list) {
    for (InstanceList::Node* node = list.first; node != nullptr; node = node->next) {
        CInstance* instance = node->item;
        for (int i = 0; i < instance->listNodeCount; ++i) {
            // Compares nodes and not lists, so the instance's records for its other lists stay.
            if (instance->listNodes[i].node == node) {
                ForgetNode(instance, i);
                break;
            }
        }
    }
    list.Clear();
}

}  // namespace

// Gives the highest serial among the instance's nodes in the inherited list, and leaves serial
// untouched when there is none. With all slots in use, a match in them is not enough, because a
// later node may be unrecorded.
bool Object_InheritedListing(const CObjectZD* object, const CInstance* instance, uint64_t* serial) {
    const InstanceList& list = object->instancesInherited;
    bool found = false;
    for (int i = 0; i < instance->listNodeCount; ++i) {
        if (instance->listNodes[i].list != &list) continue;
        const uint64_t s = static_cast<const InstanceList::Node*>(instance->listNodes[i].node)->serial;
        if (!found || s > *serial) *serial = s;
        found = true;
    }
    // Nodes past the instance's slots are only found in the list itself.
    if (instance->listNodeCount < CInstance::LIST_NODE_SLOTS) return found;
    for (const InstanceList::Node* node = list.last; node != nullptr; node = node->prev) {
        if (node->item != instance) continue;
        if (!found || node->serial > *serial) *serial = node->serial;
        return true;
    }
    return found;
}

void CObjectZD::AddInstance(CInstance* instance) {
    static uint64_t listings = 0;
    // An instance is listed under one object at a time, once.
    if (instance->listedObject == this) return;
    // Leaves the old object's whole chain first, so that no ancestor shared by both objects holds
    // the instance twice.
    if (instance->listedObject != nullptr) instance->listedObject->RemoveInstance(instance);
    ++instancesStamp;
    ++CollisionChanges;
    ListAppend(instances, instance);
    instance->listedObject = this;
    instance->listedOrder = ++listings;
    int steps = ChainLimit();
    // activeInherited counts listed instances that are neither marked nor deactivated. A change of
    // that state while listed has to go through Instance_ActiveChanged, or the removal below would
    // not match this addition.
    const bool active = !instance->marked && !instance->deactivated;
    // Starts at this object, so an instance of 5 whose parent is 2 enters the inherited lists of
    // both 5 and 2.
    for (CObjectZD* o = this; o != nullptr && steps-- > 0; o = o->parentObject) {
        ListAppend(o->instancesInherited, instance);
        if (active) ++o->activeInherited;
        NearestIndex_Listed(o, instance, instance->listedOrder);
    }
}

void CObjectZD::RemoveInstance(CInstance* instance) {
    // Not in this object's lists: nothing to search.
    if (instance->listedObject != this) return;
    ++instancesStamp;
    ++CollisionChanges;
    ListRemove(instances, instance);
    instance->listedObject = nullptr;
    const bool active = !instance->marked && !instance->deactivated;
    int steps = ChainLimit();
    // Follows the parent links as they are now, so they must be the ones the instance was added
    // under; otherwise a former ancestor keeps it.
    for (CObjectZD* o = this; o != nullptr && steps-- > 0; o = o->parentObject) {
        // An ancestor that does not hold the instance keeps its count and index unchanged.
        if (!ListRemove(o->instancesInherited, instance)) continue;
        if (active) --o->activeInherited;
        NearestIndex_Unlisted(o, instance);
    }
}

// To be called once per change, with the new state. An unlisted instance has no object and changes
// nothing.
void Instance_ActiveChanged(CInstance* instance, bool active) {
    int steps = ChainLimit();
    for (CObjectZD* o = instance->listedObject; o != nullptr && steps-- > 0; o = o->parentObject)
        o->activeInherited += active ? 1 : -1;
}

void CObjectZD::SetParent(int parentIndex) {
    // Every instance listed here belongs to this object or a descendant: each
    // leaves its own object's chain and joins it again once the parent is set.
    const int count = instancesInherited.count;
    // Copied out because RemoveInstance unlinks nodes from the very list being walked.
    auto* moved = static_cast<CInstance**>(MEM_ALLOC(static_cast<uint32_t>(sizeof(CInstance*) * (count > 0 ? count : 1))));
    int n = 0;
    for (InstanceList::Node* node = instancesInherited.first; node != nullptr && n < count; node = node->next)
        moved[n++] = node->item;
    // The object each is listed under (the old one while an object change waits).
    auto** owners = static_cast<CObjectZD**>(MEM_ALLOC(static_cast<uint32_t>(sizeof(CObjectZD*) * (n > 0 ? n : 1))));
    for (int i = 0; i < n; ++i) {
        owners[i] = moved[i]->listedObject;
        if (owners[i] != nullptr) owners[i]->RemoveInstance(moved[i]);
    }
    parent = parentIndex < 0 ? -1 : parentIndex;
    // An index that names no object is kept in parent while parentObject is null: event searches
    // look it up each time, but the instance lists stop at this object.
    parentObject = parent >= 0 ? ObjectMap_Find(parent) : nullptr;
    Object_EventsChanged();
    // Added back in the old list order, so they keep their order among themselves, but they go to
    // the end of the new ancestors' lists.
    for (int i = 0; i < n; ++i)
        if (owners[i] != nullptr) owners[i]->AddInstance(moved[i]);
    MEM_FREE(owners);
    MEM_FREE(moved);
}

// Empties this object's two lists alone; its ancestors' inherited lists still hold the instances.
void CObjectZD::ClearInstanceLists() {
    NearestIndex_Cleared(this);
    // Done before the nodes are freed. Descendants' instances are in the inherited list only and
    // stay listed under their own objects.
    for (InstanceList::Node* node = instances.first; node != nullptr; node = node->next)
        if (node->item->listedObject == this) node->item->listedObject = nullptr;
    ListClear(instances);
    ListClear(instancesInherited);
    activeInherited = 0;
}
