/*
 * Stores entries in one flat array where a key's hash, masked, names its home slot and collisions
 * move on to the next slot. Insertion keeps each run ordered by distance from home, lookup relies
 * on that order to stop early, and deletion closes the gap to preserve it. Growing rehashes live
 * entries into a doubled array.
 */
#include "runtime/core/hashmap.h"

#include <cstdlib>
#include <utility>

#include "runtime/core/strings.h"

namespace {
constexpr uint32_t kDeletedBit = 0x80000000u;

// Steps from the hash's home slot to this one, across the wrap: capacity 8, home 6, slot 1 gives
// (8 - 6 + 1) & 7 = 3.
inline int ProbeDistance(const CHashMap& map, uint32_t hash, int slot) {
    return (map.capacity - static_cast<int>(hash & static_cast<uint32_t>(map.mask)) + slot) & map.mask;
}

inline bool Live(uint32_t hash) { return hash != 0 && (hash & kDeletedBit) == 0; }
}  // namespace

CHashMap::~CHashMap() { Free(); }

uint32_t CHashMap::KeyHash(const char* key) { return HashString(key) & 0x7FFFFFFFu; }

void CHashMap::Init() {
    // Adding the lowest set bit rounds up to a power of two: 10 becomes 12, then 16.
    if (capacity < 1) capacity = 8;
    // Probing wraps through the mask, so the capacity must be a power of two.
    while ((capacity & (capacity - 1)) != 0) capacity += capacity & -capacity;
    std::free(entries);
    entries = static_cast<Entry*>(std::calloc(static_cast<size_t>(capacity), sizeof(Entry)));
    mask = capacity - 1;
    count = 0;
    threshold = static_cast<int>(static_cast<float>(capacity) * 0.8f);
}

void CHashMap::Free() {
    std::free(entries);
    entries = nullptr;
    count = 0;
}

int CHashMap::FindIndex(const char* key) const {
    if (entries == nullptr) return -1;
    const uint32_t hash = KeyHash(key);
    int slot = static_cast<int>(hash & static_cast<uint32_t>(mask));
    for (int distance = 0; distance <= capacity; ++distance) {
        const Entry& e = entries[slot];
        if (e.hash == 0) return -1;
        // An insertion would have displaced an entry nearer its home than this probe, so the key
        // cannot lie further on.
        if (distance > ProbeDistance(*this, e.hash, slot)) return -1;
        if (e.hash == hash) return slot;
        slot = (slot + 1) & mask;
    }
    return -1;
}

void CHashMap::Insert(const char* key, int value) {
    if (entries == nullptr) Init();
    // Capacity 8 has threshold 6, so the eighth insertion grows the array first; an empty slot
    // always remains to end the probe.
    if (count > threshold) Grow();
    InsertNoGrow(key, value, KeyHash(key));
}

void CHashMap::InsertNoGrow(const char* key, int value, uint32_t hash) {
    ++count;
    Entry carried{key, value, hash};
    int slot = static_cast<int>(hash & static_cast<uint32_t>(mask));
    int distance = 0;
    for (;;) {
        Entry& e = entries[slot];
        if (e.hash == 0) {
            e = carried;
            return;
        }
        const int resident = ProbeDistance(*this, e.hash, slot);
        if (resident < distance) {
            // The entry further from home takes the slot, and the displaced one is carried on from
            // its own distance.
            std::swap(carried, e);
            distance = resident;
        } else if (resident == distance && e.hash == carried.hash && e.key == carried.key) {
            e = carried;
            return;
        }
        slot = (slot + 1) & mask;
        ++distance;
    }
}

void CHashMap::Grow() {
    Entry* old = entries;
    const int oldCapacity = capacity;
    // Cleared so that Init does not free the old array, which is still to be read; Init also
    // zeroes count, and the reinsertions rebuild it.
    entries = nullptr;
    capacity = oldCapacity * 2;
    Init();
    for (int i = 0; i < oldCapacity; ++i)
        if (Live(old[i].hash)) InsertNoGrow(old[i].key, old[i].value, old[i].hash);
    std::free(old);
    threshold = static_cast<int>(static_cast<float>(capacity) * 0.8f);
}

bool CHashMap::Delete(const char* key) {
    int slot = FindIndex(key);
    if (slot < 0) return false;
    // Pull the following entries of the run one slot back.
    for (;;) {
        const int next = (slot + 1) & mask;
        const Entry& e = entries[next];
        // An entry already at home must stay, since a slot further back would put it before its
        // probe start.
        if (e.hash == 0 || ProbeDistance(*this, e.hash, next) == 0) break;
        entries[slot] = e;
        slot = next;
    }
    entries[slot] = Entry{nullptr, 0, 0};
    --count;
    return true;
}

int* CHashMap::GetNth(int n, const char** keyOut) {
    if (n < 0 || n >= count || entries == nullptr) return nullptr;
    int seen = 0;
    for (int i = 0; i < capacity; ++i) {
        if (!Live(entries[i].hash)) continue;
        if (seen == n) {
            if (keyOut != nullptr) *keyOut = entries[i].key;
            return &entries[i].value;
        }
        ++seen;
    }
    // Reached when replacements have raised count above the number of live slots.
    return nullptr;
}
