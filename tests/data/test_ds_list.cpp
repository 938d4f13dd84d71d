// ds_list: growth, positions, search with the precision, the stable sort,
// shuffle draws, marks that own nested containers, and the list built-ins.
#include <algorithm>

#include "ds_test_support.h"
#include "runtime/core/random.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"

namespace test_ds_list {

namespace {

using DsListTest = DsTest;

// Reads val without looking at the kind, so it is meant for lists that hold only plain numbers.
std::vector<double> Numbers(CDS_List& l) {
    std::vector<double> out;
    for (int i = 0; i < l.Size(); ++i) out.push_back(l.GetValue(i)->val);
    return out;
}

TEST_F(DsListTest, GrowthByAnEighthAtLeastSixteen) {
    // Each row gives the capacity after that many adds. A full list of 16 grows by the minimum of
    // 16, so the 17th add gives 32. At 128 an eighth is also 16, so the 129th gives 144.
    const struct {
        int adds, capacity;
    } cases[] = {{1, 16}, {16, 16}, {17, 32}, {128, 128}, {129, 144}};
    for (const auto& c : cases) {
        CDS_List l;
        const Val v(1.0);
        for (int i = 0; i < c.adds; ++i) l.Add(&v.v);
        EXPECT_EQ(l.capacity, c.capacity) << c.adds;
    }
}

TEST_F(DsListTest, InsertDeleteAndSetPositions) {
    CDS_List l;
    const Val a(1.5), b(2.5), x(9.0);
    l.Add(&a.v);
    l.Add(&b.v);
    l.Insert(-1, &x.v);
    l.Insert(3, &x.v);
    EXPECT_EQ(l.Size(), 2) << "insert outside 0..count changes nothing";
    // Position 2 equals the count and is still allowed: it appends.
    l.Insert(2, &x.v);
    EXPECT_EQ(Numbers(l), (std::vector<double>{1.5, 2.5, 9}));
    // Removes 9, then the first element, leaving 2.5 alone; deleting position 5 does nothing.
    l.Delete(2);
    l.Delete(0);
    l.Delete(5);
    EXPECT_EQ(Numbers(l), (std::vector<double>{2.5}));
    // Setting position 2 of a list with one element extends it to three, and position 1 becomes
    // part of the list without being given a value.
    l.Set(2, &x.v, nullptr);
    EXPECT_EQ(Numbers(l), (std::vector<double>{2.5, 0, 9})) << "the vacated slot was cleared to 0";
    EXPECT_EQ(l.GetValue(1)->kind, KIND_NUMBER);
    EXPECT_EQ(l.Set(-1, &x.v, nullptr), nullptr);
    EXPECT_EQ(l.GetValue(3), nullptr);
    EXPECT_EQ(l.GetValue(-1), nullptr);
}

TEST_F(DsListTest, SetPastTheEndAfterClearGivesUndefinedSlots) {
    CDS_List fresh, cleared;
    const Val v(3.0);
    for (int i = 0; i < 5; ++i) cleared.Add(&v.v);
    // Clearing leaves undefined in the used slots, while slots never used read as the number 0.
    // The same Set past the end therefore shows different gaps in the two lists.
    cleared.Clear();
    fresh.Set(5, &v.v, nullptr);
    cleared.Set(5, &v.v, nullptr);
    ASSERT_EQ(fresh.Size(), 6);
    ASSERT_EQ(cleared.Size(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fresh.GetValue(i)->kind, KIND_NUMBER);
        EXPECT_EQ(fresh.GetValue(i)->val, 0.0);
        EXPECT_EQ(cleared.GetValue(i)->kind, KIND_UNDEFINED);
    }
}

TEST_F(DsListTest, FindIndexUsesThePrecision) {
    CDS_List l;
    for (double d : {0.5, 1.000000001, 1.0}) {
        const Val v(d);
        l.Add(&v.v);
    }
    const Val one(1.0), text("1");
    // 1.000000001 is within the default precision of 1, so the search stops there before reaching
    // the exact 1.0 at position 2. With the precision at 0 only the exact match is left.
    EXPECT_EQ(l.FindIndex(&one.v), 1);
    EXPECT_EQ(l.FindIndex(&text.v), -1) << "a string never equals a number";
    const Val i32 = Val::Int32(1);
    // Kinds need not match: an int32 finds the same element as the number 1.
    EXPECT_EQ(l.FindIndex(&i32.v), 1);
    DsPrecision = 0;
    EXPECT_EQ(l.FindIndex(&one.v), 2);
}

TEST_F(DsListTest, SortIsStableAscendingAndReversesTiesDescending) {
    // Equal numbers told apart by their flags word.
    CDS_List l;
    Val two(2.0), a(1.0), b(1.0);
    // The flags let the test follow two elements that compare equal.
    a.v.flags = 1;
    b.v.flags = 2;
    l.Add(&two.v);
    l.Add(&a.v);
    l.Add(&b.v);
    l.Sort(true);
    EXPECT_EQ(l.GetValue(0)->flags, 1u);
    EXPECT_EQ(l.GetValue(1)->flags, 2u);
    EXPECT_EQ(l.GetValue(2)->val, 2.0);
    // Starts from the ascending result 1 (flags 1), 1 (flags 2), 2 and must give its exact
    // reverse, so the two equal elements swap places.
    l.Sort(false);
    EXPECT_EQ(l.GetValue(0)->val, 2.0);
    EXPECT_EQ(l.GetValue(1)->flags, 2u);
    EXPECT_EQ(l.GetValue(2)->flags, 1u);
}

TEST_F(DsListTest, ShuffleDrawsSixteenNumbersPerElement) {
    CDS_List l;
    for (int i = 0; i < 3; ++i) {
        const Val v(i);
        l.Add(&v.v);
    }
    Random_SetSeed(1234);
    l.Shuffle();
    // Three elements at 16 draws each use 48 numbers. From the same seed, the number drawn after
    // the shuffle must therefore be the 49th, which the loop below reaches by hand. Another draw
    // count would shift all later random results.
    const uint32_t next = Random_Next();
    Random_SetSeed(1234);
    for (int i = 0; i < 48; ++i) Random_Next();
    EXPECT_EQ(Random_Next(), next);
    std::vector<double> n = Numbers(l);
    // Sorted so that the check asks only that no element was lost or doubled, whatever order the
    // shuffle gave.
    std::sort(n.begin(), n.end());
    EXPECT_EQ(n, (std::vector<double>{0, 1, 2}));
}

TEST_F(DsListTest, ClearDestroysMarkedMapsOnceAndSkipsNonNumbers) {
    const Val map = Call(F_DsMapCreate, {});
    const Val a = Call(F_DsListCreate, {});
    const Val b = Call(F_DsListCreate, {});
    // Both lists hold the id of the same map and mark it, so each of them will try to destroy it.
    Call(F_DsListAdd, {a, map});
    Call(F_DsListAdd, {b, map});
    Call(F_DsListMarkAsMap, {a, 0});
    Call(F_DsListMarkAsMap, {b, 0});
    // An int32 with a map mark is not nested.
    const Val other = Call(F_DsMapCreate, {});
    Val marked = Val::Int32(static_cast<int32_t>(other.Num()));
    // The mark is added to the int32 kind, so the kind is not that of a marked number, and
    // clearing must leave map 1 alone.
    marked.v.kind |= DS_MARK_MAP;
    DsListTable.Get(0)->Add(&marked.v);

    Call(F_DsListClear, {a});
    EXPECT_EQ(DsMapTable.Get(0), nullptr);
    EXPECT_NE(DsMapTable.Get(1), nullptr);
    // The mark in b still names map 0, which went away when a was cleared. The empty entry must be
    // passed over without an error.
    Call(F_DsListDestroy, {b});
    EXPECT_EQ(Errors(), 0) << "the second owner skips the empty entry";
}

TEST_F(DsListTest, CopyFromCopiesMarksSoBothOwn) {
    const Val inner = Call(F_DsListCreate, {});
    const Val a = Call(F_DsListCreate, {});
    const Val b = Call(F_DsListCreate, {});
    Call(F_DsListAdd, {a, inner, "x"});
    Call(F_DsListMarkAsList, {a, 0});
    Call(F_DsListCopy, {b, a});
    // The copy takes over the id and its mark, not a second nested list, so a and b now both refer
    // to list 0.
    EXPECT_EQ(DsListTable.Get(2)->GetValue(0)->kind, DS_MARK_LIST);
    EXPECT_EQ(Call(F_DsListFindValue, {b, 1}).Str(), "x");
    // Destroying the copy takes the nested list with it, and a is left with a marked id whose
    // entry is empty.
    Call(F_DsListDestroy, {b});
    EXPECT_EQ(DsListTable.Get(0), nullptr);
}

TEST_F(DsListTest, AListMarkedAsHoldingItselfClearsWithoutEnd) {
    const Val l = Call(F_DsListCreate, {});
    // Appends the list's own id to itself; with the mark set, clearing would come back to the same
    // list.
    Call(F_DsListAdd, {l, l});
    Call(F_DsListMarkAsList, {l, 0});
    Call(F_DsListClear, {l});
    EXPECT_EQ(Call(F_DsListSize, {l}).Num(), 0);
    // The clear removed the marked element, so it is added and marked again to test destroying as
    // well.
    Call(F_DsListAdd, {l, l});
    Call(F_DsListMarkAsList, {l, 0});
    Call(F_DsListDestroy, {l});
    EXPECT_EQ(DsListTable.Get(0), nullptr);
}

TEST_F(DsListTest, ClearingAContainerInANestingCycleEnds) {
    // list a owns map b, which owns list a again
    const Val a = Call(F_DsListCreate, {});
    const Val b = Call(F_DsMapCreate, {});
    Call(F_DsListAdd, {a, b});
    Call(F_DsListMarkAsMap, {a, 0});
    Call(F_DsMapAddList, {b, "back", a});
    // Clearing a destroys map b, whose mark leads back to a. That step must skip a, which is still
    // being cleared, and so a ends up empty but alive.
    Call(F_DsListClear, {a});
    EXPECT_EQ(DsMapTable.Get(0), nullptr);
    ASSERT_NE(DsListTable.Get(0), nullptr) << "the list being cleared is not destroyed from inside";
    EXPECT_EQ(Call(F_DsListSize, {a}).Num(), 0);

    // Gets map id 0 again, since b's entry is free. The cycle is now entered from the map's side,
    // so this time the list is destroyed and the map survives.
    const Val c = Call(F_DsMapCreate, {});
    Call(F_DsListAdd, {a, c});
    Call(F_DsListMarkAsMap, {a, 0});
    Call(F_DsMapAddList, {c, "back", a});
    Call(F_DsMapClear, {c});
    EXPECT_EQ(DsListTable.Get(0), nullptr);
    ASSERT_NE(DsMapTable.Get(0), nullptr);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DsListTest, AddNeedsAValueAndAppendsInOrder) {
    const Val l = Call(F_DsListCreate, {});
    // With an id but no value the call reports the same message as for a missing list, although
    // the list exists.
    Call(F_DsListAdd, {l});
    EXPECT_EQ(LastError(), "Data structure with index does not exist.");
    // One call appends all its values in argument order, and undefined counts as an element like
    // the others.
    Call(F_DsListAdd, {l, "a", 2, Val()});
    EXPECT_EQ(Call(F_DsListSize, {l}).Num(), 3);
    EXPECT_EQ(Call(F_DsListFindValue, {l, 0}).Str(), "a");
    EXPECT_EQ(Call(F_DsListFindValue, {l, 1}).Num(), 2);
    EXPECT_TRUE(Call(F_DsListFindValue, {l, 2}).IsUndefined());
    errors.clear();
    // The preset 5 shows that the call itself writes undefined; no error is reported.
    EXPECT_TRUE(Call(F_DsListFindValue, {l, 3}, Val(5)).IsUndefined()) << "outside: undefined";
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DsListTest, MarkingReturnsThePlainIdAndKeepsTheMark) {
    const Val l = Call(F_DsListCreate, {});
    Call(F_DsMapCreate, {});
    // Together with the map above this makes ids 0 to 5, so the 5 stored in the list names a live
    // map.
    for (int i = 0; i < 5; ++i) Call(F_DsMapCreate, {});
    Call(F_DsListAdd, {l, 5});
    const Val r = Call(F_DsListMarkAsMap, {l, 0});
    EXPECT_EQ(r.v.kind, KIND_NUMBER);
    EXPECT_EQ(r.Num(), 5);
    EXPECT_EQ(Call(F_DsListFindValue, {l, 0}).v.kind, KIND_NUMBER);
    // The mark is visible only in the stored value; both the marking call and the find return the
    // id as a plain number.
    EXPECT_EQ(DsListTable.Get(0)->GetValue(0)->kind, DS_MARK_MAP);
    // Position 4 is outside the list, so the preset 1 is replaced by undefined.
    EXPECT_TRUE(Call(F_DsListMarkAsList, {l, 4}, Val(1)).IsUndefined());
    Call(F_DsListMarkAsList, {l, 0});
    EXPECT_EQ(DsListTable.Get(0)->GetValue(0)->kind, DS_MARK_MAP | DS_MARK_LIST) << "marks add up";
    Call(F_DsListDestroy, {l});
    EXPECT_EQ(DsMapTable.Get(5), nullptr) << "both marks count as a map";
}

TEST_F(DsListTest, SetFormsAndTheirResults) {
    const Val l = Call(F_DsListCreate, {});
    Call(F_DsListAdd, {l, 4});
    EXPECT_EQ(Call(F_DsListSetPost, {l, 0, 9}).Num(), 4);
    EXPECT_EQ(Call(F_DsListSetPre, {l, 0, 7}).Num(), 7);
    // At position -1 nothing is stored. The post form has no old value and leaves the preset "p",
    // while the pre form still returns the 9 it was given.
    EXPECT_EQ(Call(F_DsListSetPost, {l, -1, 9}, Val("p")).Str(), "p");
    EXPECT_EQ(Call(F_DsListSetPre, {l, -1, 9}).Num(), 9);
    Call(F_DsListSet, {l, -1, 9});
    EXPECT_EQ(Call(F_DsListSize, {l}).Num(), 1);
    // Unlike -1, a position past the end is valid and extends the list to 6 elements.
    Call(F_DsListSet, {l, 5, 1});
    EXPECT_EQ(Call(F_DsListSize, {l}).Num(), 6);
    EXPECT_EQ(Call(F_DsListFindValue, {l, 0}).Num(), 7);
}

TEST_F(DsListTest, ReplaceInsertDeleteSortBuiltins) {
    const Val l = Call(F_DsListCreate, {});
    Call(F_DsListAdd, {l, 3, 1, 2});
    Call(F_DsListReplace, {l, 0, 5});
    // Position 3 equals the count and is ignored: replacing never extends the list, unlike
    // ds_list_set.
    Call(F_DsListReplace, {l, 3, 8});
    // The list goes from 5, 1, 2 to 5, 4, 1, 2; the delete then removes the 1 at position 2, and
    // sorting 5, 4, 2 gives 2, 4, 5.
    Call(F_DsListInsert, {l, 1, 4});
    Call(F_DsListDelete, {l, 2});
    Call(F_DsListSort, {l, 1});
    EXPECT_EQ(Numbers(*DsListTable.Get(0)), (std::vector<double>{2, 4, 5}));
    Call(F_DsListSort, {l, 0});
    // After the descending sort the order is 5, 4, 2, so the value 2 is found at position 2.
    EXPECT_EQ(Call(F_DsListFindIndex, {l, 2}).Num(), 2);
    EXPECT_EQ(Call(F_DsListFindIndex, {l, 9}).Num(), -1);
    EXPECT_EQ(Call(F_DsListEmpty, {l}).Num(), 0);
    Call(F_DsListClear, {l});
    EXPECT_EQ(Call(F_DsListEmpty, {l}).Num(), 1);
    EXPECT_EQ(Errors(), 0);
}

}  // namespace

}  // namespace test_ds_list
