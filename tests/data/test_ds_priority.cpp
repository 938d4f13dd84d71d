// The priority container.
#include <gtest/gtest.h>

#include "data/ds_test_util.h"
#include "runtime/data/ds_priority.h"
#include "runtime/data/ds_tables.h"

namespace test_ds_priority {

using namespace dstest;

namespace {

// Fills priority containers, then removes, changes and copies entries while watching the parallel
// values and priorities arrays and the reference counts. Removal moves the last entry into the
// hole, so index order, which settles ties, changes as entries go. This helper releases its value
// after adding it, which works because the container holds its own reference.
void Add(CDS_Priority& p, RValue value, double priority) {
    RValue pr = Num(priority);
    p.Add(&value, &pr);
    RValue_Free(&value);
}

TEST(DsPriority, EqualPrioritiesComeOutByIndexAfterTheMove) {
    CDS_Priority p;
    Add(p, Str("three"), 3);
    Add(p, Str("first one"), 1);
    Add(p, Str("second one"), 1);
    Held r;
    p.DeleteMin(r.p());
    EXPECT_EQ(S(r.p()), "first one");
    EXPECT_EQ(S(&p.values[1]), "second one") << "the last entry moved into the hole";
    p.DeleteMin(r.p());
    EXPECT_EQ(S(r.p()), "second one");
    p.DeleteMax(r.p());
    EXPECT_EQ(S(r.p()), "three");
    p.DeleteMax(r.p());
    EXPECT_EQ(r.v.kind, static_cast<uint32_t>(KIND_NUMBER));
    EXPECT_EQ(r.v.val, 0.0) << "an empty queue gives the number 0";
    EXPECT_EQ(p.FindMin(), nullptr);
    EXPECT_EQ(p.FindMax(), nullptr);
}

TEST(DsPriority, FirstEqualValueOnly) {
    CDS_Priority p;
    Add(p, Num(7), 1);
    Add(p, Num(8), 2);
    Add(p, Num(7), 3);
    // The entries are 7, 8, 7 with priorities 1, 2, 3; a change or a deletion by value stops at
    // the first 7.
    RValue seven = Num(7), nine = Num(9), ten = Num(10);
    p.ChangePriority(&seven, &nine);
    EXPECT_EQ(p.priorities[0].val, 9.0);
    EXPECT_EQ(p.priorities[2].val, 3.0);
    // No entry holds 10, so this changes nothing.
    p.ChangePriority(&ten, &nine);
    p.DeleteValue(&seven);
    EXPECT_EQ(p.Size(), 2);
    EXPECT_EQ(p.FindPriority(&seven)->val, 3.0) << "the second 7 moved to index 0";
    EXPECT_EQ(p.FindPriority(&ten), nullptr);
    // 0.1 + 0.2 is not exactly 0.3 in a double, so the lookup has to compare with a tolerance.
    RValue sum = Num(0.1 + 0.2);
    Add(p, Num(0.3), 4);
    ASSERT_NE(p.FindPriority(&sum), nullptr);
    EXPECT_EQ(p.FindPriority(&sum)->val, 4.0);
}

TEST(DsPriority, ReferencesAreBalanced) {
    Held t(Str("v"));
    {
        CDS_Priority p;
        RValue one = Num(1);
        p.Add(t.p(), &one);
        // One string serves as value and priority at once, so this entry takes two references.
        p.Add(t.p(), t.p());
        p.Add(&one, t.p());
        p.DeleteValue(t.p());
        Held r;
        p.DeleteMax(r.p());
        CDS_Priority q;
        q.CopyFrom(&p);
        EXPECT_EQ(q.Size(), p.Size());
        EXPECT_EQ(q.valueCapacity, p.valueCapacity);
    }
    // The inner scope has destroyed both containers and the removed value, which leaves the test's
    // own reference.
    EXPECT_EQ(t.v.str->refCount, 1);
}

}  // namespace

}  // namespace test_ds_priority
