/*
 * Walks script objects with JSPropertyIterator and compares the yielded names with exact lists,
 * covering order, filtering, prototype chains and changes made during a walk. Objects are filled
 * with Put, or by writing straight to array slots, and Names then collects a whole walk into
 * strings. Tests that alter the object half way call JS_PropertyIterator_Init and
 * JS_PropertyIterator_Next themselves and free each yielded name before asking for the next. Table
 * order depends on a CRC32 hash, so lists are sorted where order is not under test, and
 * FindBucketNames supplies names of known position where it is.
 */
#include <algorithm>
#include <string>

#include "objs_fixture.h"
#include "runtime/core/crc32.h"

namespace test_iterate {

namespace {

using Strings = std::vector<std::string>;

// Keeps the low six bits of the CRC, so the result is 0 to 63 and can index the 64 entries of
// byBucket. The order tests hold only while the property table picks its buckets in the same way.
int Bucket(const std::string& name) { return static_cast<int>(CRC32_String(name.c_str()) & 63u); }

// Two names of different buckets (early before late) and two of one bucket.
struct BucketNames {
    std::string late, early, sameA, sameB;
};
// Tries k0, k1 and so on, remembering the first name of each bucket, and stops at the first
// collision, which supplies the pair. The remaining names found on the way supply early and late.
BucketNames FindBucketNames() {
    BucketNames n;
    std::vector<std::string> byBucket(64);
    // Ends after 65 names at the latest, because 64 buckets cannot take a 65th name without a
    // collision.
    for (int i = 0; n.sameB.empty(); ++i) {
        std::string name = "k" + std::to_string(i);
        int b = Bucket(name);
        if (!byBucket[b].empty()) {
            n.sameA = byBucket[b];
            n.sameB = name;
        } else {
            byBucket[b] = name;
        }
    }
    const int same = Bucket(n.sameA);
    // The upward scan sets early once and overwrites late on each hit, so they end as the lowest
    // and highest occupied buckets. With buckets 5, 20 and 41 filled and the pair in 20, early
    // comes from 5 and late from 41. Skipping the pair's bucket keeps it apart from both. One
    // other bucket would make early and late equal, which the order test rules out with its
    // ASSERT_LT.
    for (int b = 0; b < 64; ++b) {
        if (byBucket[b].empty() || b == same) continue;
        if (n.early.empty()) n.early = byBucket[b];
        n.late = byBucket[b];
    }
    return n;
}

class IterateTest : public ObjectModelTest {};

TEST_F(IterateTest, InternalNamesOnlyOnRequest) {
    TKObjectBase* obj = NewPlain();
    // A new plain object already has two internal entries; the ordinary walk hides them even with
    // JS_ITER_ALL, and the extra argument brings them out.
    EXPECT_TRUE(Names(obj, JS_ITER_ALL).empty());
    Strings internal = Names(obj, JS_ITER_ALL, true);
    std::sort(internal.begin(), internal.end());
    EXPECT_EQ(internal, (Strings{"[[DefineOwnProperty]]", "[[Delete]]"}));
}

TEST_F(IterateTest, BucketOrderThenNewestFirstWithinABucket) {
    BucketNames n = FindBucketNames();
    ASSERT_FALSE(n.late.empty());
    ASSERT_LT(Bucket(n.early), Bucket(n.late));
    TKObjectBase* obj = NewPlain();
    // The late name goes in first, so a walk in insertion order would give the reverse of the
    // expected list.
    Put(obj, n.late.c_str(), Num(1), 7);
    Put(obj, n.early.c_str(), Num(2), 7);
    EXPECT_EQ(Names(obj, JS_ITER_ENUMERABLE), (Strings{n.early, n.late}));

    TKObjectBase* same = NewPlain();
    Put(same, n.sameA.c_str(), Num(1), 7);
    Put(same, n.sameB.c_str(), Num(2), 7);
    EXPECT_EQ(Names(same, JS_ITER_ENUMERABLE), (Strings{n.sameB, n.sameA}));
}

TEST_F(IterateTest, FiltersByEnumerableBitAndSkipsUnsetValues) {
    TKObjectBase* obj = NewPlain();
    // Attribute bits are 1 for enumerable, 2 for configurable and 4 for writable. The 6 used for
    // "hidden" therefore sets everything except enumerable.
    Put(obj, "shown", Num(1), 1);
    Put(obj, "hidden", Num(2), 6);
    RValue unset;
    RValue_SetUnset(&unset);
    // All three attributes are set here, so only the unset value can keep this entry out of both
    // lists.
    Put(obj, "nothing", unset, 7);
    EXPECT_EQ(Names(obj, JS_ITER_ENUMERABLE), (Strings{"shown"}));
    Strings all = Names(obj, JS_ITER_ALL);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Strings{"hidden", "shown"}));
}

TEST_F(IterateTest, WithoutPrototypeTheWalkEndsAfterOwnProperties) {
    TKObjectBase* obj = NewPlain();
    obj->prototype = nullptr;
    Put(obj, "a", Num(1), 7);
    EXPECT_EQ(Names(obj, JS_ITER_ENUMERABLE, false, true), (Strings{"a"}));
}

TEST_F(IterateTest, ShadowedPrototypePropertiesFollowTheNearerValue) {
    struct Case {
        RValue ownValue;
        uint32_t ownFlags;
        Strings expected;
    } cases[] = {
        {Num(2), 7, {"p"}},        // another value: yielded once
        {Num(1), 7, {"p", "p"}},   // the same value: yielded again from the prototype
        {Num(2), 6, {}},           // a non-enumerable own property hides it
    };
    for (const Case& c : cases) {
        TKObjectBase* proto = NewPlain();
        // Cutting the chain here keeps names of the standard object prototype out of the expected
        // lists.
        proto->prototype = nullptr;
        Put(proto, "p", Num(1), 7);
        TKObjectBase* obj = NewPlain();
        obj->prototype = proto;
        Put(obj, "p", c.ownValue, c.ownFlags);
        EXPECT_EQ(Names(obj, JS_ITER_ENUMERABLE, false, true), c.expected);
    }
}

TEST_F(IterateTest, DeletingEachYieldedPropertyVisitsEveryOneOnce) {
    TKObjectBase* obj = NewPlain();
    Strings expected;
    // Forty names over 64 buckets make shared buckets very likely, so deletion is tried inside
    // chains as well as on lone entries.
    for (int i = 0; i < 40; ++i) {
        std::string name = "n" + std::to_string(i);
        Put(obj, name.c_str(), Num(i), 7);
        expected.push_back(name);
    }
    JSPropertyIterator it;
    JS_PropertyIterator_Init(&it, obj, JS_ITER_ENUMERABLE);
    Strings seen;
    RValue name = Undef();
    while (JS_PropertyIterator_Next(&it, &name)) {
        seen.push_back(Text(name));
        RValue deleted = Undef();
        // The iterator has just yielded this entry and has to continue after it is gone. The name
        // is passed from the copy in seen, which does not depend on the entry or on the RValue
        // freed next.
        JS_DefaultDelete(obj, &deleted, seen.back().c_str(), false);
        RValue_Free(&name);
    }
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    // Comparing whole sorted lists catches both faults at once: a skipped name shortens seen and a
    // repeated one lengthens it.
    EXPECT_EQ(seen, expected);
}

TEST_F(IterateTest, RemovingTheEntryAheadOfTheCursorIsSafe) {
    BucketNames n = FindBucketNames();
    TKObjectBase* obj = NewPlain();
    Put(obj, n.sameA.c_str(), Num(1), 7);
    Put(obj, n.sameB.c_str(), Num(2), 7);  // yielded first; the cursor then holds sameA
    Put(obj, n.late.c_str(), Num(3), 7);
    JSPropertyIterator it;
    JS_PropertyIterator_Init(&it, obj, JS_ITER_ENUMERABLE);
    RValue name = Undef();
    Strings seen;
    while (JS_PropertyIterator_Next(&it, &name)) {
        seen.push_back(Text(name));
        // sameB is newer and so comes first in its bucket, which makes sameA the very next entry
        // when it is deleted.
        if (seen.back() == n.sameB) {
            RValue deleted = Undef();
            JS_DefaultDelete(obj, &deleted, n.sameA.c_str(), false);
        }
        RValue_Free(&name);
    }
    // The count of late is not checked, since its bucket may lie before or after that of the pair.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), n.sameA), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), n.sameB), 1);
}

TEST_F(IterateTest, AnExhaustedWalkStaysExhausted) {
    TKObjectBase* proto = NewPlain();
    proto->prototype = nullptr;
    Put(proto, "p", Num(1), 7);
    TKObjectBase* obj = NewPlain();
    obj->prototype = proto;
    JSPropertyIterator it;
    JS_PropertyIterator_Init(&it, obj, JS_ITER_ENUMERABLE);
    // The prototype walk is switched on by a field rather than through Init, so it is set before
    // the first Next.
    it.walkPrototypes = 1;
    EXPECT_EQ(Names(&it), (Strings{"p"}));
    RValue name = Undef();
    // Asked twice, because the first false could leave behind state that the second call would act
    // on.
    EXPECT_FALSE(JS_PropertyIterator_Next(&it, &name));
    EXPECT_FALSE(JS_PropertyIterator_Next(&it, &name));
}

TEST_F(IterateTest, LeavingEarlyInThePrototypeChainFreesTheChildren) {
    TKObjectBase* top = NewPlain();
    top->prototype = nullptr;
    Put(top, "t", Num(1), 7);
    TKObjectBase* mid = NewPlain();
    mid->prototype = top;
    Put(mid, "m", Num(2), 7);
    TKObjectBase* obj = NewPlain();
    obj->prototype = mid;
    // Allocated on the heap so that the test decides when the destructor runs, here while a child
    // iterator still exists.
    auto* it = new JSPropertyIterator();
    JS_PropertyIterator_Init(it, obj, JS_ITER_ENUMERABLE);
    it->walkPrototypes = 1;
    RValue name = Undef();
    // obj has no enumerable property of its own, so the first step already goes to mid and yields
    // "m", with top still to come.
    ASSERT_TRUE(JS_PropertyIterator_Next(it, &name));
    EXPECT_EQ(Text(name), "m");
    ASSERT_NE(it->child, nullptr);
    RValue_Free(&name);
    delete it;  // the sanitizer build sees no leaked child
}

// A program with three instance-variable names: numbered slots from 2 and the
// element phase exist.
class IterateSlotsTest : public ObjectModelTest {
protected:
    // The position in this list is the slot number, so gamma is slot 2, the first one that the
    // walk reports by name.
    std::vector<const char*> InstanceNames() const override { return {"alpha", "beta", "gamma"}; }
};

TEST_F(IterateSlotsTest, SlotsThenElementsThenTable) {
    TKObjectBase* array = NewArray(3);
    TKObjectBase* store = StoreOf(array);
    store->slots[0] = Num(10);
    // Flags are written after the value, because assigning the whole RValue brings along the flags
    // of the temporary.
    store->slots[0].flags = 7;
    store->slots[2] = Num(30);
    store->slots[2].flags = 7;  // slot 1 stays a hole
    RValue* gamma = TKObjectBase::GetSlot(array, 2);
    *gamma = Num(5);
    gamma->flags = 7;
    // The named slot comes first, then elements 0 and 2 without the hole at 1. The table entry
    // "length" follows only in the unfiltered walk, as it is not enumerable.
    EXPECT_EQ(Names(array, JS_ITER_ENUMERABLE), (Strings{"gamma", "0", "2"}));
    EXPECT_EQ(Names(array, JS_ITER_ALL), (Strings{"gamma", "0", "2", "length"}));
}

TEST_F(IterateSlotsTest, AnUndefinedElementIsYielded) {
    TKObjectBase* array = NewArray(2);
    TKObjectBase* store = StoreOf(array);
    // An element holding undefined counts as present, unlike slot 1, which was never filled and is
    // left out.
    store->slots[0] = Undef();
    store->slots[0].flags = 7;
    EXPECT_EQ(Names(array, JS_ITER_ENUMERABLE), (Strings{"0"}));
}

TEST_F(IterateSlotsTest, AppendedElementsAreVisited) {
    TKObjectBase* array = NewArray(2);
    TKObjectBase* store = StoreOf(array);
    for (int i = 0; i < 2; ++i) {
        store->slots[i] = Num(i);
        store->slots[i].flags = 7;
    }
    JSPropertyIterator it;
    JS_PropertyIterator_Init(&it, array, JS_ITER_ALL);
    RValue name = Undef();
    Strings seen;
    while (JS_PropertyIterator_Next(&it, &name)) {
        seen.push_back(Text(name));
        if (seen.back() == "0") {
            RValue v = Num(2);
            // Appends index 2 while the walk stands at 0. A walk that fixed its end at the two
            // original elements would miss "2".
            JS_ArrayStore_SetElement(store, 2, &v);
        }
        RValue_Free(&name);
    }
    EXPECT_EQ(seen, (Strings{"0", "1", "2", "length"}));
}

// Fewer than two instance-variable names: no element phase.
TEST_F(IterateTest, WithoutSlotsAnArrayYieldsOnlyItsNamedProperties) {
    TKObjectBase* array = NewArray(2);
    TKObjectBase* store = StoreOf(array);
    // The element is set and enumerable, so its absence from the list cannot come from a hole or
    // from the attribute filter.
    store->slots[0] = Num(1);
    store->slots[0].flags = 7;
    EXPECT_EQ(Names(array, JS_ITER_ALL), (Strings{"length"}));
}

}  // namespace

}  // namespace test_iterate
