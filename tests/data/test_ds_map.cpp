// ds_map: key hashes and equality, the walking order, marks that own
// nested containers, and the map built-ins.
#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ds_test_support.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/run/run_seams.h"

namespace test_ds_map {

namespace {

using DsMapTest = DsTest;


// A key's identity is its hash first, then its comparison. The hash covers the bits of the value
// as a double, so the kind of a number doesn't matter but its last bit does.
TEST_F(DsMapTest, KeyKindsThatShareOrSplitAKey) {
    CDS_Map m;
    const Val one(1.0), text("1"), v(10.0);
    m.Add(&one.v, &v.v);
    const Val i32 = Val::Int32(1), b = Val::Bool(true), i64 = Val::Int64(1);
    EXPECT_NE(m.Find(&i32.v), nullptr) << "int32 1 and number 1 are one key";
    EXPECT_NE(m.Find(&b.v), nullptr);
    EXPECT_NE(m.Find(&i64.v), nullptr);
    EXPECT_EQ(m.Find(&text.v), nullptr);
    // In doubles 0.1 + 0.2 is 0.30000000000000004, one bit pattern away from 0.3. Find looks only
    // among elements of the same hash, so the tolerant comparison never gets to see the stored
    // 0.3.
    const Val third(0.3), sum(0.1 + 0.2);
    m.Add(&third.v, &v.v);
    EXPECT_EQ(m.Find(&sum.v), nullptr) << "equal within the precision but another hash";
    // The two zeros compare equal, yet the sign bit differs between them, which gives their eight
    // bytes different CRCs.
    const Val zero(0.0), negZero(-0.0);
    m.Add(&zero.v, &v.v);
    EXPECT_EQ(m.Find(&negZero.v), nullptr);
}

TEST_F(DsMapTest, AddSetReplaceAndTheStoredKey) {
    CDS_Map m;
    const Val k(1.0), near(1.000000001), a(1.0), b(2.0), c(3.0);
    EXPECT_TRUE(m.Add(&k.v, &a.v));
    EXPECT_FALSE(m.Add(&k.v, &b.v));
    EXPECT_EQ(m.Find(&k.v)->value.val, 1.0);
    // Find would miss 1.000000001 because it hashes differently from 1.0. Set still recognises the
    // element as equal within the precision and overwrites it, so the size stays 1 instead of
    // growing to 2.
    m.Set(&near.v, &b.v, nullptr);
    EXPECT_EQ(m.Size(), 1);
    EXPECT_EQ(m.FindFirst()->key.val, 1.000000001) << "Set stores the given key";
    // Lookup by 1.0 goes through the hash the element was inserted under and then accepts
    // 1.000000001 as equal. Lookup by 1.000000001 itself goes to a hash that holds nothing.
    EXPECT_NE(m.Find(&k.v), nullptr) << "the element keeps the old key's hash";
    EXPECT_EQ(m.Find(&near.v), nullptr);
    EXPECT_TRUE(m.Replace(&k.v, &c.v));
    EXPECT_EQ(m.FindFirst()->key.val, 1.000000001) << "Replace keeps the stored key";
    const Val absent("new");
    // False means the key wasn't there, not that nothing happened: the pair is inserted all the
    // same, which takes the size from 1 to 2.
    EXPECT_FALSE(m.Replace(&absent.v, &c.v));
    EXPECT_EQ(m.Size(), 2);
}

TEST_F(DsMapTest, OneBucketWalksInInsertionOrder) {
    // With a single bucket every hash lands in the same chain, so the order below can be stated
    // outright without computing any CRC.
    CDS_Map m(1);
    const char* keys[] = {"c", "a", "b"};
    for (const char* k : keys) {
        const Val key(k), v(0.0);
        m.Add(&key.v, &v.v);
    }
    EXPECT_STREQ(RValue_GetCString(&m.FindFirst()->key), "c");
    EXPECT_STREQ(RValue_GetCString(&m.FindLast()->key), "b");
    const Val a("a"), b("b"), c("c"), missing("z");
    EXPECT_STREQ(RValue_GetCString(&m.FindNext(&c.v)->key), "a");
    EXPECT_STREQ(RValue_GetCString(&m.FindPrevious(&b.v)->key), "a");
    EXPECT_EQ(m.FindNext(&b.v), nullptr);
    EXPECT_EQ(m.FindPrevious(&c.v), nullptr);
    // An absent key and a step past either end give the same null, so a caller can't tell the two
    // apart from the result.
    EXPECT_EQ(m.FindNext(&missing.v), nullptr);
    EXPECT_EQ(m.FindPrevious(&missing.v), nullptr);
    m.Delete(&a.v);
    // Removing the middle element must join its neighbours: the chain c, a, b becomes c, b.
    EXPECT_STREQ(RValue_GetCString(&m.FindNext(&c.v)->key), "b");
    EXPECT_EQ(m.Size(), 2);
}

TEST_F(DsMapTest, WalkingOrderFollowsTheBuckets) {
    CDS_Map m;
    std::vector<std::pair<uint32_t, std::string>> expected;
    for (const char* k : {"alpha", "beta", "gamma", "delta", "epsilon"}) {
        const Val key(k), v(0.0);
        m.Add(&key.v, &v.v);
        // A map built without a count has 256 buckets, so the low eight bits of the hash choose
        // the bucket. The expected order depends on that default.
        expected.emplace_back(DsMap_KeyHash(&key.v) & 255, k);
    }
    // The sort has to be stable: keys that fall in the same bucket are walked in the order they
    // were added, and an unstable sort could swap them.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> walked;
    m.ForEach([&](DsMapPair* p) { walked.emplace_back(RValue_GetCString(&p->key)); });
    ASSERT_EQ(walked.size(), expected.size());
    for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(walked[i], expected[i].second);
}

// Stepping by key from either end visits every element once, in the order
// the buckets hold them, across buckets that several keys share, empty
// buckets, number keys among the strings and an empty text key.
TEST_F(DsMapTest, StepsByKeyVisitEveryElementInBucketOrder) {
    CDS_Map m;
    std::vector<Val> keys;
    // These 300 texts, three numbers and the empty text make 304 keys for 256 buckets, so at least
    // one bucket must hold several.
    for (int i = 0; i < 300; ++i) keys.emplace_back(("key" + std::to_string(i)).c_str());
    for (double d : {1.5, -7.0, 1e9}) keys.emplace_back(d);
    keys.emplace_back("");
    const Val v(0.0);
    for (const Val& k : keys) m.Add(&k.v, &v.v);
    std::vector<const DsMapPair*> order;
    m.ForEach([&](DsMapPair* p) { order.push_back(p); });
    ASSERT_EQ(order.size(), keys.size());

    // A correct walk collects 304 elements and then the null that ends it. The size limit in the
    // loops stops a walk that circles, so a broken chain fails the comparison instead of hanging
    // the test.
    std::vector<const DsMapPair*> forward{m.FindFirst()}, backward{m.FindLast()};
    while (forward.back() != nullptr && forward.size() <= order.size()) forward.push_back(m.FindNext(&forward.back()->key));
    while (backward.back() != nullptr && backward.size() <= order.size())
        backward.push_back(m.FindPrevious(&backward.back()->key));
    // Drops the closing null, which the order gathered by ForEach doesn't contain.
    forward.pop_back();
    backward.pop_back();
    EXPECT_EQ(forward, order);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, order);
    const Val missing("not a key");
    EXPECT_EQ(m.FindNext(&missing.v), nullptr);
    EXPECT_EQ(m.FindPrevious(&missing.v), nullptr);
}

TEST_F(DsMapTest, KeyHashIsTheCrcOfTextOrDouble) {
    const Val empty(""), undefined;
    // No bytes are fed in for an empty text, so the CRC stays at its initial value, and there is
    // no final inversion. An undefined key hashes to 0 instead.
    EXPECT_EQ(DsMap_KeyHash(&empty.v), 0xFFFFFFFFu);
    EXPECT_EQ(DsMap_KeyHash(&undefined.v), 0u);
    const Val seven(7.0), i7 = Val::Int32(7);
    EXPECT_EQ(DsMap_KeyHash(&seven.v), DsMap_KeyHash(&i7.v));
}

TEST_F(DsMapTest, ClearDestroysMarkedListsDeleteAndReplaceDoNot) {
    // Creates lists 0 to 4, so that the ids used as values below refer to real lists.
    for (int i = 0; i < 5; ++i) Call(F_DsListCreate, {});
    const Val m = Call(F_DsMapCreate, {});
    EXPECT_EQ(Call(F_DsMapAddList, {m, "l", 4}).Num(), 1);
    EXPECT_EQ(Call(F_DsMapAddList, {m, "k", 3}).Num(), 1);
    Call(F_DsMapDelete, {m, "k"});
    // The plain 0 takes the place of the marked 4. From here on the map no longer owns list 4, and
    // the Clear below can't reach it.
    EXPECT_EQ(Call(F_DsMapReplace, {m, "l", 0}).Num(), 1);
    EXPECT_NE(DsListTable.Get(3), nullptr);
    EXPECT_NE(DsListTable.Get(4), nullptr);
    // Marks the value again, this time for list 2, so Clear has exactly one list to destroy.
    Call(F_DsMapReplaceList, {m, "l", 2});
    Call(F_DsMapClear, {m});
    EXPECT_EQ(DsListTable.Get(2), nullptr);
    EXPECT_EQ(Call(F_DsMapSize, {m}).Num(), 0);
}

TEST_F(DsMapTest, CopyKeepsTheBucketCountAndDropsOldMarksAlive) {
    Call(F_DsListCreate, {});
    const Val dst = Call(F_DsMapCreate, {16});
    const Val src = Call(F_DsMapCreate, {});
    EXPECT_EQ(DsMapTable.Get(0)->BucketCount(), 16);
    EXPECT_EQ(DsMapTable.Get(1)->BucketCount(), 256);
    Call(F_DsMapAddList, {dst, "own", 0});
    Call(F_DsMapAdd, {src, "a", 1});
    Call(F_DsMapAdd, {src, "b", "two"});
    // Copy discards what the destination held, including "own", but doesn't destroy list 0 that it
    // was marked for. The pairs from 256 buckets are spread anew over the destination's 16.
    Call(F_DsMapCopy, {dst, src});
    EXPECT_EQ(DsMapTable.Get(0)->BucketCount(), 16);
    EXPECT_EQ(Call(F_DsMapSize, {dst}).Num(), 2);
    EXPECT_EQ(Call(F_DsMapFindValue, {dst, "b"}).Str(), "two");
    EXPECT_NE(DsListTable.Get(0), nullptr);
}

TEST_F(DsMapTest, BucketCounts) {
    // Zero, negative and very large requests such as 1 << 30 fall back to 256, while 100 is kept
    // as asked although it isn't a power of two.
    const struct {
        int32_t asked, buckets;
    } cases[] = {{1, 1}, {64, 64}, {100, 100}, {0, 256}, {-5, 256}, {1 << 30, 256}};
    for (const auto& c : cases) {
        CDS_Map m(c.asked);
        EXPECT_EQ(m.BucketCount(), c.buckets) << c.asked;
        // 300 keys exceed each of these bucket counts, so chains are shared in every case and the
        // walk must still reach all of them.
        for (int k = 0; k < 300; ++k) {
            const Val key(k), v(k);
            m.Add(&key.v, &v.v);
        }
        int walked = 0;
        m.ForEach([&](DsMapPair*) { ++walked; });
        EXPECT_EQ(walked, 300) << c.asked;
    }
    EXPECT_EQ(DsMapTable.Get(static_cast<int>(Call(F_DsMapCreate, {64}).Num()))->BucketCount(), 64);
    EXPECT_EQ(DsMapTable.Get(static_cast<int>(Call(F_DsMapCreate, {}).Num()))->BucketCount(), 256);
}

TEST_F(DsMapTest, AddAndReplaceResults) {
    const Val m = Call(F_DsMapCreate, {});
    EXPECT_EQ(Call(F_DsMapAdd, {m, "k", 1}).Num(), 1);
    EXPECT_EQ(Call(F_DsMapAdd, {m, "k", 2}).Num(), 0);
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "k"}).Num(), 1);
    Call(F_DsMapSet, {m, "k", 2});
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "k"}).Num(), 2);
    // The first call returns 0 because "new" was absent, but it stores 3. That is why the second
    // call finds the key and returns 1.
    EXPECT_EQ(Call(F_DsMapReplace, {m, "new", 3}).Num(), 0);
    EXPECT_EQ(Call(F_DsMapReplace, {m, "new", 4}).Num(), 1);
    // The post form returns the value from before the write, here 2. With no earlier value, as for
    // "fresh", it returns the new one.
    EXPECT_EQ(Call(F_DsMapSetPost, {m, "k", 5}).Num(), 2);
    EXPECT_EQ(Call(F_DsMapSetPost, {m, "fresh", 5}).Num(), 5);
    EXPECT_EQ(Call(F_DsMapSetPre, {m, "k", 6}).Num(), 6);
    EXPECT_EQ(Call(F_DsMapSetPre, {9, "k", 6}).Num(), 6) << "even for a bad id";
    EXPECT_EQ(Call(F_DsMapExists, {m, "k"}).Num(), 1);
    EXPECT_EQ(Call(F_DsMapExists, {m, "nope"}).Num(), 0);
    // The third argument of Call presets the result. Starting from 1 shows that a missing key
    // actively writes undefined.
    EXPECT_TRUE(Call(F_DsMapFindValue, {m, "nope"}, Val(1)).IsUndefined());
    // Earlier calls with the bad id may have logged errors, and the count below is to cover only
    // the loop, one for each of the six functions.
    errors.clear();
    const struct {
        BuiltinFunction fn;
    } zeroOnBadId[] = {{F_DsMapAdd}, {F_DsMapReplace}, {F_DsMapAddList}, {F_DsMapAddMap}, {F_DsMapReplaceList},
                       {F_DsMapReplaceMap}};
    for (const auto& c : zeroOnBadId) EXPECT_EQ(Call(c.fn, {9, "k", 0}, Val("x")).Num(), 0);
    EXPECT_EQ(Errors(), 6);
    // Unlike the six functions above, size leaves the preset result untouched on a bad id.
    EXPECT_EQ(Call(F_DsMapSize, {9}, Val("x")).Str(), "x");
}

TEST_F(DsMapTest, NestedValueTests) {
    for (int i = 0; i < 3; ++i) Call(F_DsListCreate, {});
    const Val m = Call(F_DsMapCreate, {});
    EXPECT_EQ(Call(F_DsMapAddList, {m, "l", 2.7}).Num(), 1) << "the id truncates";
    EXPECT_EQ(DsMapTable.Get(0)->FindFirst()->value.kind, DS_MARK_LIST);
    // List 1 exists, so it is the int32 kind that is refused here, not the id.
    EXPECT_EQ(Call(F_DsMapAddList, {m, "i", Val::Int32(1)}).Num(), 0);
    EXPECT_EQ(LastError(), "Invalid list index for value");
    EXPECT_EQ(Call(F_DsMapAddMap, {m, "m", 5}).Num(), 0);
    EXPECT_EQ(LastError(), "Invalid map index for value");
    EXPECT_EQ(Call(F_DsMapReplaceMap, {m, "self", m}).Num(), 0);
    EXPECT_EQ(LastError(), "Unable to use same map for replace");
    EXPECT_EQ(Call(F_DsMapExists, {m, "self"}).Num(), 0);
    // replace_list accepts an int32 id; it keeps its kind and carries the mark.
    EXPECT_EQ(Call(F_DsMapReplaceList, {m, "r", Val::Int32(1)}).Num(), 0);
    const Val r("r");
    // The 0 returned above again means that "r" was new, not that the call was rejected.
    EXPECT_EQ(DsMapTable.Get(0)->Find(&r.v)->value.kind, DS_MARK_LIST | KIND_INT32);
    const Val inner = Call(F_DsMapCreate, {});
    EXPECT_EQ(Call(F_DsMapAddMap, {m, "m", inner}).Num(), 1);
    // The stored value carries the map mark, but the value handed to the caller has a plain number
    // kind.
    const Val found = Call(F_DsMapFindValue, {m, "m"});
    EXPECT_EQ(found.v.kind, KIND_NUMBER);
    EXPECT_EQ(found.Num(), inner.Num());
    // Destroying the map takes along map 1 under "m" and list 2 under "l", the two values whose
    // mark sits on a number.
    Call(F_DsMapDestroy, {m});
    EXPECT_EQ(DsMapTable.Get(1), nullptr);
    EXPECT_EQ(DsListTable.Get(2), nullptr);
    EXPECT_NE(DsListTable.Get(1), nullptr) << "a marked int32 is not nested";
}

TEST_F(DsMapTest, KeyWalkBuiltins) {
    const Val m = Call(F_DsMapCreate, {1});
    // The preset 1 must be overwritten with undefined, both on an empty map and when stepping off
    // either end. None of these counts as an error.
    EXPECT_TRUE(Call(F_DsMapFindFirst, {m}, Val(1)).IsUndefined());
    EXPECT_TRUE(Call(F_DsMapFindLast, {m}, Val(1)).IsUndefined());
    Call(F_DsMapAdd, {m, "a", 1});
    Call(F_DsMapAdd, {m, 2, 1});
    EXPECT_EQ(Call(F_DsMapFindFirst, {m}).Str(), "a");
    EXPECT_EQ(Call(F_DsMapFindNext, {m, "a"}).Num(), 2);
    EXPECT_TRUE(Call(F_DsMapFindNext, {m, 2}, Val(1)).IsUndefined());
    EXPECT_EQ(Call(F_DsMapFindPrevious, {m, 2}).Str(), "a");
    EXPECT_TRUE(Call(F_DsMapFindPrevious, {m, "a"}, Val(1)).IsUndefined());
    EXPECT_EQ(Call(F_DsMapFindLast, {m}).Num(), 2);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DsMapTest, EventMapEntryPoints) {
    // An entry with a text takes it as its value; one with a null text takes the number. The
    // repeated "a" is ignored, so three entries give two elements.
    const DsMapEntry entries[] = {{"a", 1, nullptr}, {"b", 0, "text"}, {"a", 2, nullptr}};
    const int id = CreateDsMap(3, entries);
    CDS_Map* map = GetDsMap(id);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 2);
    EXPECT_EQ(Call(F_DsMapFindValue, {id, "a"}).Num(), 1) << "the first value stays";
    EXPECT_EQ(Call(F_DsMapFindValue, {id, "b"}).Str(), "text");
    // True here doesn't mean that the value was stored: "a" exists already and keeps its 1. False
    // is left for a null key or an id without a map.
    EXPECT_TRUE(DsMap_AddPairs(id, "a", 5));
    EXPECT_EQ(Call(F_DsMapFindValue, {id, "a"}).Num(), 1);
    EXPECT_TRUE(DsMap_AddPairs(id, "c", 5));
    EXPECT_FALSE(DsMap_AddPairs(id, nullptr, 5));
    EXPECT_FALSE(DsMap_AddPairs(-1, "c", 5));
    DsMap_Delete(id);
    EXPECT_EQ(GetDsMap(id), nullptr);
    EXPECT_FALSE(DsMap_AddPairs(id, "c", 5));
    EXPECT_EQ(GetDsMap(1000), nullptr);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DsMapTest, WorkerThreadsBuildEventMapsWhileTheMainThreadUsesMaps) {
    constexpr int kWorkers = 4, kMaps = 200;
    // Sized before the threads start, so each worker appends only to its own inner vector and the
    // outer one never moves. No lock is needed for the ids.
    std::vector<std::vector<int>> ids(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([w, &ids] {
            for (int i = 0; i < kMaps; ++i) {
                const DsMapEntry entries[] = {{"worker", static_cast<double>(w), nullptr},
                                              {"i", static_cast<double>(i), nullptr}};
                ids[w].push_back(CreateDsMap(2, entries));
            }
        });
    }
    // Creating and destroying maps here frees ids for reuse while the workers are asking for new
    // ones, which is when a double handout would show.
    for (int i = 0; i < kMaps; ++i) {
        const Val m = Call(F_DsMapCreate, {});
        Call(F_DsMapAdd, {m, "main", i});
        Call(F_DsMapDestroy, {m});
    }
    // The id vectors may be read only after the join, once no worker can still be appending.
    for (std::thread& t : workers) t.join();
    std::set<int> seen;
    for (int w = 0; w < kWorkers; ++w) {
        for (int i = 0; i < kMaps; ++i) {
            const int id = ids[w][i];
            // No worker map is destroyed, so all 800 ids are in use at once and must differ.
            EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
            EXPECT_EQ(Call(F_DsMapFindValue, {id, "worker"}).Num(), w);
            EXPECT_EQ(Call(F_DsMapFindValue, {id, "i"}).Num(), i);
        }
    }
    EXPECT_EQ(Errors(), 0);
}

}  // namespace

}  // namespace test_ds_map
