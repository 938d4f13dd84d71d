/*
 * Checks two hash containers, an iterator and a bounds-checked array getter against hand-worked
 * results and reference models. The string-keyed CHashMap holds its entries in one probed array
 * where a zero hash marks a free slot, so its tests read entries, mask and count directly as well
 * as through lookups. CHash keeps integer keys in doubly linked bucket chains, and its tests cover
 * duplicates, an optional index, value disposal and iteration. The randomised tests apply the same
 * changes of content to the map and to a model and then compare the two, so a change that reached
 * only one side would show as a mismatch.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/hashmap.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"

namespace test_hashmap {

namespace {
// Stable key texts: the map keeps the pointers.
std::vector<std::string> MakeNames(int n, const char* prefix) {
    // Callers take c_str() only once the vector is complete and then leave it alone: a short text
    // can live inside the string object itself, so moving the strings would change the pointers
    // held by the map.
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// A miss comes back as -1, so tests that use this helper must store only non-negative values.
int Lookup(const CHashMap& map, const char* key) {
    const int index = map.FindIndex(key);
    return index < 0 ? -1 : map.entries[index].value;
}
}  // namespace

TEST(CHashMap, InitAndGrowthAtTheThreshold) {
    CHashMap map;
    map.capacity = 128;
    map.Init();
    EXPECT_EQ(map.mask, 127);
    EXPECT_EQ(map.threshold, 102);
    EXPECT_EQ(map.count, 0);
    const auto names = MakeNames(200, "var_");
    // The check runs before the entry is added: the 103rd insert sees a count of 102, which is not
    // above the threshold, so 103 entries fit without growth.
    for (int i = 0; i < 103; ++i) map.Insert(names[i].c_str(), i);
    EXPECT_EQ(map.capacity, 128);
    map.Insert(names[103].c_str(), 103);  // the count check finds 103 > 102
    EXPECT_EQ(map.capacity, 256);
    EXPECT_EQ(map.mask, 255);
    EXPECT_EQ(map.threshold, 204);
    EXPECT_EQ(map.count, 104);
    // Growth changes the mask and with it the home slots, so every earlier key is looked up again
    // in the larger table.
    for (int i = 0; i < 104; ++i) EXPECT_EQ(Lookup(map, names[i].c_str()), i) << names[i];
    EXPECT_EQ(Lookup(map, "never_inserted"), -1);
}

TEST(CHashMap, SameKeyPointerReplacesButCounts) {
    CHashMap map(8);
    const char* key = "score";
    map.Insert(key, 1);
    map.Insert(key, 2);
    // Count rises on a replacement too, so it can exceed the number of occupied slots; the scan
    // below finds the true number.
    EXPECT_EQ(map.count, 2);
    EXPECT_EQ(Lookup(map, "score"), 2);
    int live = 0;
    for (int i = 0; i < map.capacity; ++i) live += map.entries[i].hash != 0;
    EXPECT_EQ(live, 1);
}

// Lookups compare hashes only: a name with the hash of an inserted one finds it.
TEST(CHashMap, EqualHashesAreTheSameKeyToALookup) {
    // Searches for a real collision instead of hard-coding one, so the test still holds if the
    // hash function changes. With evenly spread 32-bit hashes a pair turns up after roughly 80,000
    // names.
    std::unordered_map<uint32_t, std::string> seen;
    std::string first, second;
    // An empty second means no pair has been found yet; generated names start with "n", so a found
    // one is never empty.
    for (int i = 0; second.empty(); ++i) {
        std::string name = "n" + std::to_string(i);
        const uint32_t h = CHashMap::KeyHash(name.c_str());
        auto it = seen.find(h);
        if (it != seen.end()) {
            first = it->second;
            second = name;
        } else {
            seen.emplace(h, name);
        }
    }
    CHashMap map(16);
    map.Insert(first.c_str(), 7);
    EXPECT_EQ(Lookup(map, second.c_str()), 7) << first << " / " << second;
}

TEST(CHashMap, DeleteByBackwardShiftKeepsEveryOtherKey) {
    const auto names = MakeNames(600, "res");
    CHashMap map(8);
    std::map<std::string, int> model;
    // The fixed seed repeats the same sequence of operations on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        const int k = static_cast<int>(rng() % names.size());
        // About a third of the rounds delete. The key may be absent, and then Delete must return
        // false just as erase returns 0.
        if (rng() % 3 == 0) {
            EXPECT_EQ(map.Delete(names[k].c_str()), model.erase(names[k]) == 1);
        } else {
            // The same names element gives the same pointer each time, which is what makes a
            // repeated insert replace the value as the model's assignment does.
            map.Insert(names[k].c_str(), round);
            model[names[k]] = round;
        }
    }
    for (const auto& name : names) {
        auto it = model.find(name);
        EXPECT_EQ(Lookup(map, name.c_str()), it == model.end() ? -1 : it->second) << name;
    }
    // Every live entry sits within its probe run: no empty slot between home and entry.
    for (int i = 0; i < map.capacity; ++i) {
        const auto& e = map.entries[i];
        if (e.hash == 0) continue;
        // Walks from the home slot to the entry, wrapping at the end. With mask 7, an entry of
        // hash 14 has home 6; if it sits in slot 1, slots 6, 7 and 0 must be occupied, or a probe
        // that stops at an empty slot would miss it.
        for (int p = static_cast<int>(e.hash & static_cast<uint32_t>(map.mask)); p != i; p = (p + 1) & map.mask)
            ASSERT_NE(map.entries[p].hash, 0u) << "hole before slot " << i;
    }
}

TEST(CHashMap, GetNthWalksLiveSlotsInOrder) {
    const auto names = MakeNames(10, "k");
    CHashMap map(32);
    for (int i = 0; i < 10; ++i) map.Insert(names[i].c_str(), i * 10);
    // No key was inserted twice, so here count equals the number of live slots and can bound the
    // walk below.
    map.Delete(names[4].c_str());
    ASSERT_EQ(map.count, 9);
    std::vector<int> viaNth;
    for (int n = 0; n < 9; ++n) {
        const char* key = nullptr;
        int* value = map.GetNth(n, &key);
        ASSERT_NE(value, nullptr) << n;
        EXPECT_EQ(Lookup(map, key), *value);
        viaNth.push_back(*value);
    }
    // A direct scan of the slots gives the expected order without relying on GetNth.
    std::vector<int> inSlotOrder;
    for (int i = 0; i < map.capacity; ++i)
        if (map.entries[i].hash != 0) inSlotOrder.push_back(map.entries[i].value);
    EXPECT_EQ(viaNth, inSlotOrder);
    const char* key = "unchanged";
    // Nine entries are left, so 9 is the first index past the end. A failed call must leave the
    // caller's key pointer as it was.
    EXPECT_EQ(map.GetNth(9, &key), nullptr);
    EXPECT_EQ(map.GetNth(-1, &key), nullptr);
    EXPECT_STREQ(key, "unchanged");
}

namespace {
// Shared by all Counted objects, so a test that reads it has to reset it first.
int g_destroyed;
struct Counted {
    explicit Counted(int i) : id(i) {}
    int id;
    virtual ~Counted() { ++g_destroyed; }
};
}  // namespace

TEST(CHash, DuplicatesAppendAndLookupsTakeTheFirst) {
    CHash<int> map(16);
    map.Insert(5, 50);
    map.Insert(21, 210);  // same bucket as 5
    map.Insert(5, 51);
    EXPECT_EQ(map.count, 3);
    ASSERT_NE(map.Find(5), nullptr);
    EXPECT_EQ(*map.Find(5), 50);
    EXPECT_EQ(map.Find(6), nullptr);
    // Delete takes out one element, the oldest of its key, so the later 51 becomes the answer
    // while 21 in the same chain is untouched.
    EXPECT_TRUE(map.Delete(5));
    EXPECT_EQ(*map.Find(5), 51);
    EXPECT_EQ(*map.Find(21), 210);
    EXPECT_TRUE(map.Delete(5));
    EXPECT_FALSE(map.Delete(5));
    EXPECT_EQ(map.count, 1);
    // Negative keys land in the bucket of their low bits.
    map.Insert(-1, 99);
    // In two's complement -1 has all bits set, so masking with 15 gives bucket 15.
    EXPECT_EQ(map.BucketOf(-1), &map.buckets[15]);
    EXPECT_EQ(*map.Find(-1), 99);
}

// Indexed lookups answer as the bucket walk does: duplicates, deletions of
// the first, a middle or the last of a key, keys that share a bucket, a
// clear; the chains stay the same element for element.
TEST(CHash, IndexedLookupsAnswerAsTheWalk) {
    // Only one map keeps an index; the other is the reference. With mask 3, keys such as -3, 1, 5
    // and 17 all share bucket 1, so chains mix keys.
    CHash<int> plain(4), kept(4);
    kept.KeepIndex();
    ASSERT_TRUE(kept.Indexed());
    std::mt19937 rng(7);
    for (int round = 0; round < 4000; ++round) {
        const int key = std::uniform_int_distribution<int>(-3, 20)(rng);
        // One draw picks the operation: 0-29 insert, 30-44 delete, 45 clear, 46-55 delete by
        // value, 56 give back. The other draws only compare.
        const int what = std::uniform_int_distribution<int>(0, 99)(rng);
        if (what >= 46 && what < 56) {
            // An element of the key picked by position: the first, a middle one or the last.
            std::vector<int> values;
            for (auto* e = plain.BucketOf(key)->first; e != nullptr; e = e->next)
                if (e->key == key) values.push_back(e->value);
            if (!values.empty()) {
                // The draw doubles as a position: 51 gives offset 5, and with three values 5 % 3
                // picks the last. Values are round numbers, so each one names a single element.
                const int value = values[static_cast<size_t>(what - 46) % values.size()];
                ASSERT_TRUE(plain.DeleteValue(key, value));
                ASSERT_TRUE(kept.DeleteValue(key, value));
            }
            // No round is negative, so -1 is never stored and the call must refuse it, whether or
            // not the key exists.
            ASSERT_FALSE(kept.DeleteValue(key, -1));
        }
        for (CHash<int>* map : {&plain, &kept}) {
            if (what < 30) map->Insert(key, round);
            else if (what < 45) map->Delete(key);
            else if (what == 45) map->Clear();
        }
        // Shrinks the index of the one map that has it; contents do not change, so the comparisons
        // below must still agree.
        if (what == 56) kept.GiveBack();
        for (int k = -3; k <= 20; ++k) {
            const int* a = plain.Find(k);
            const int* b = kept.Find(k);
            ASSERT_EQ(a == nullptr, b == nullptr) << "round " << round << " key " << k;
            if (a != nullptr) {
                ASSERT_EQ(*a, *b) << "round " << round << " key " << k;
            }
        }
        ASSERT_EQ(plain.count, kept.count);
        // Compares whole chains, since Find shows only the first element of a key and would hide a
        // wrong order further along.
        for (int bucket = 0; bucket <= plain.mask; ++bucket) {
            std::vector<std::pair<int, int>> p, q;
            for (auto* e = plain.buckets[bucket].first; e != nullptr; e = e->next) p.emplace_back(e->key, e->value);
            for (auto* e = kept.buckets[bucket].first; e != nullptr; e = e->next) q.emplace_back(e->key, e->value);
            ASSERT_EQ(p, q) << "round " << round << " bucket " << bucket;
        }
    }
}

// A map that held many keys and holds few gives back its index's slots, and
// every key answers as before, before and after it grows again.
TEST(CHash, TheIndexGivesBackWhatFewKeysNeed) {
    constexpr int kMany = 40000, kKept = 10;
    CHash<int> map(512);
    map.KeepIndex();
    for (int k = 0; k < kMany; ++k) map.Insert(k, k);
    // Gives keys 0, 1000 up to 9000 a second element. Lookups must go on returning the first,
    // whose value is k.
    for (int k = 0; k < kKept; ++k) map.Insert(k * 1000, -k);
    for (int k = 0; k < kMany; ++k) {
        // Forty keys remain, the multiples of 1000 below 40,000, ten of them with two elements.
        if (k % 1000 != 0) {
            ASSERT_TRUE(map.Delete(k));
        }
    }
    // Measured after the deletions, so the difference below comes from GiveBack alone.
    const int64_t held = Memory_Held();
    map.GiveBack();
    ASSERT_TRUE(map.Indexed());
    // 65,536 slots of a pointer went; 16 came.
    EXPECT_LE(Memory_Held(), held - 60000 * static_cast<int64_t>(sizeof(void*)));
    const auto expectKept = [&] {
        for (int k = 0; k < kMany; ++k) {
            const int* v = map.Find(k);
            ASSERT_EQ(v != nullptr, k % 1000 == 0) << k;
            if (v != nullptr) {
                EXPECT_EQ(*v, k) << k;
            }
        }
    };
    expectKept();
    // Loads and empties the map once more, so the kept keys have to survive the index growing from
    // its reduced size.
    for (int k = kMany; k < 2 * kMany; ++k) map.Insert(k, k);
    for (int k = kMany; k < 2 * kMany; ++k) ASSERT_TRUE(map.Delete(k));
    expectKept();
    // Two deletions per key, because each of these ten has two elements; after them key 0 must be
    // gone.
    for (int k = 0; k < kKept; ++k) {
        ASSERT_TRUE(map.Delete(k * 1000));
        ASSERT_TRUE(map.Delete(k * 1000));
    }
    map.GiveBack();
    EXPECT_EQ(map.Find(0), nullptr);
    map.Insert(7, 70);
    EXPECT_EQ(*map.Find(7), 70);
}

TEST(CHash, DeleteRelinksNeighbours) {
    CHash<int> map(4);
    for (int k : {1, 5, 9, 13}) map.Insert(k, k);  // one bucket
    map.Delete(5);   // middle
    map.Delete(13);  // tail
    map.Delete(1);   // head
    // With 9 alone in the chain, both ends must point to it and both its links must be null.
    const auto* b = map.BucketOf(9);
    ASSERT_NE(b->first, nullptr);
    EXPECT_EQ(b->first, b->last);
    EXPECT_EQ(b->first->prev, nullptr);
    EXPECT_EQ(b->first->next, nullptr);
    // Appending goes through the last pointer, so this shows that deleting the tail had moved it
    // back to 9.
    map.Insert(17, 17);
    EXPECT_EQ(b->last->key, 17);
    EXPECT_EQ(b->last->prev->key, 9);
}

TEST(CHash, ClearAndDeleteDisposeValuesByMode) {
    g_destroyed = 0;
    CHash<Counted*> map(8);
    map.Insert(1, new Counted(1));
    map.Insert(2, new Counted(2));
    // Storage from MEM_ALLOC with an object built in place: it needs its destructor run and then
    // the block freed, which is the HASH_DESTROY_FREE case, not a plain delete.
    auto* pooled = static_cast<Counted*>(MEM_ALLOC(sizeof(Counted)));
    ::new (pooled) Counted(3);
    map.Insert(3, pooled);
    // Raw memory with no object in it, so it may only be freed; running the virtual destructor
    // here would be undefined.
    auto* block = static_cast<Counted*>(MEM_ALLOC(sizeof(Counted)));
    map.Insert(4, block);
    map.Insert(5, nullptr);

    EXPECT_TRUE(map.Delete(1, HASH_DELETE_VALUE));
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_TRUE(map.Delete(3, HASH_DESTROY_FREE));
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_TRUE(map.Delete(4, HASH_FREE_VALUE));
    EXPECT_EQ(g_destroyed, 2);
    // The pointer is fetched before the clear, because HASH_KEEP_VALUE leaves the object to the
    // caller and the map no longer leads to it.
    Counted* kept = *map.Find(2);
    map.Clear(HASH_KEEP_VALUE);
    EXPECT_EQ(map.count, 0);
    EXPECT_EQ(g_destroyed, 2);
    delete kept;

    // Keys 6 and 14 share bucket 6 of 8, so the clear must dispose of a whole chain. Three were
    // destroyed before it, the kept object included, and these two make five.
    map.Insert(6, new Counted(6));
    map.Insert(14, new Counted(14));
    map.Clear(HASH_DELETE_VALUE);
    EXPECT_EQ(g_destroyed, 5);
    EXPECT_EQ(map.Find(6), nullptr);
}

TEST(CHashIterator, WalksBucketsInOrderThenEnds) {
    CHash<const char*> map(8);
    map.Insert(9, "nine");    // bucket 1
    map.Insert(3, "three");   // bucket 3
    map.Insert(1, "one");     // bucket 1, after nine
    map.Insert(15, "fifteen");  // bucket 7
    CHashIterator<const char*> it;
    std::vector<std::string> seen;
    // A null value ends the loop, so this form of walk suits only maps that store no null
    // pointers.
    for (const char* v = it.Begin(&map); v != nullptr; v = it.Next()) seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<std::string>{"nine", "one", "three", "fifteen"}));
    EXPECT_EQ(it.bucket, -1);
    EXPECT_EQ(it.current, nullptr);
    // Calling Next after the end must stay at the end rather than start again.
    EXPECT_EQ(it.Next(), nullptr);

    CHash<const char*> empty(4);
    EXPECT_EQ(it.Begin(&empty), nullptr);
    EXPECT_EQ(it.bucket, -1);
}

TEST(PointerArray, GetIsBoundsChecked) {
    int a = 1, b = 2;
    int* items[] = {&a, &b};
    struct {
        int** items;
        int capacity;
        int count;
    } array{items, 2, 2};
    // Count is 2, so 0 and 1 are the valid indexes and 2 is the first one refused.
    EXPECT_EQ(PointerArray_Get(&array, 0), &a);
    EXPECT_EQ(PointerArray_Get(&array, 1), &b);
    EXPECT_EQ(PointerArray_Get(&array, 2), nullptr);
    EXPECT_EQ(PointerArray_Get(&array, -1), nullptr);
}

}  // namespace test_hashmap
