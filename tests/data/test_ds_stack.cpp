// The stack and queue containers.
#include <gtest/gtest.h>

#include <vector>

#include "data/ds_test_util.h"
#include "runtime/data/ds_queue.h"
#include "runtime/data/ds_stack.h"

namespace test_ds_stack {

using namespace dstest;

namespace {

// Drives the stack and queue directly and inspects their slots, capacities and reference counts.
// Pop and Dequeue return a pointer into the storage and leave the value's reference in its slot;
// Clear, or the destructor, releases it later. Storage grows in steps of 16, and the queue also
// moves its live values to the front once enough have left.
TEST(DsStack, PushPopTopAndGrowth) {
    CDS_Stack s;
    EXPECT_EQ(s.Pop(), nullptr);
    EXPECT_EQ(s.Top(), nullptr);
    // The seventeenth push no longer fits in 16 slots and takes the capacity to 32.
    for (int i = 0; i < 17; ++i) {
        RValue n = Num(i);
        s.Push(&n);
    }
    EXPECT_EQ(s.capacity, 32);
    EXPECT_EQ(s.Size(), 17);
    EXPECT_EQ(s.Top()->val, 16.0);
    EXPECT_EQ(s.Pop()->val, 16.0);
    EXPECT_EQ(s.Top()->val, 15.0);
    s.Clear();
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.items, nullptr);
    EXPECT_TRUE(s.Empty());
}

TEST(DsStack, PoppedStringsAreReleasedByClear) {
    Held text(Str("popped"));
    {
        CDS_Stack s;
        s.Push(text.p());
        s.Push(text.p());
        // One reference is the test's own and two belong to the slots.
        EXPECT_EQ(text.v.str->refCount, 3);
        s.Pop();
        s.Pop();
        s.Clear();
        EXPECT_EQ(text.v.str->refCount, 1);
        s.Push(text.p());
    }
    EXPECT_EQ(text.v.str->refCount, 1) << "the destructor releases what is left";
}

TEST(DsStack, CopyFromCopiesEverySlot) {
    CDS_Stack a, b;
    Held t(Str("t"));
    RValue one = Num(1);
    a.Push(&one);
    a.Push(t.p());
    // Gives the target a capacity of 32, so the check for 16 below shows that the copy takes over
    // the source's capacity.
    for (int i = 0; i < 20; ++i) b.Push(&one);
    b.CopyFrom(&a);
    EXPECT_EQ(b.Size(), 2);
    EXPECT_EQ(b.capacity, 16);
    EXPECT_EQ(b.Top()->str, t.v.str);
    // Copying from null empties the target and drops its reference to the string; the test and the
    // first stack keep theirs.
    b.CopyFrom(nullptr);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(t.v.str->refCount, 2);
}

TEST(DsQueue, FifoAndEmptyEnds) {
    CDS_Queue q;
    EXPECT_EQ(q.Head(), nullptr);
    EXPECT_EQ(q.Tail(), nullptr);
    EXPECT_EQ(q.Dequeue(), nullptr);
    for (int i = 1; i <= 3; ++i) {
        RValue n = Num(i);
        q.Enqueue(&n);
    }
    EXPECT_EQ(q.Head()->val, 1.0);
    EXPECT_EQ(q.Tail()->val, 3.0);
    EXPECT_EQ(q.Dequeue()->val, 1.0);
    EXPECT_EQ(q.Size(), 2);
}

TEST(DsQueue, CompactsOnlyPastHalfAndSeventeen) {
    CDS_Queue q;
    for (int i = 0; i < 40; ++i) {
        RValue n = Num(i);
        q.Enqueue(&n);
    }
    ASSERT_EQ(q.tail, 40);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(q.Dequeue()->val, i);
    EXPECT_EQ(q.head, 20) << "no compaction during the first 20 dequeues";
    // This dequeue puts the head at 21, past half of 40, so the 19 live values, 21 to 39, move to
    // index 0.
    const RValue* removed = q.Dequeue();
    EXPECT_EQ(removed->val, 20.0) << "the removed value survives the compaction";
    EXPECT_EQ(q.head, 0);
    EXPECT_EQ(q.tail, 19);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(q.items[i].val, 21.0 + i);
}

TEST(DsQueue, EmptyingPastSeventeenResets) {
    // Seventeen removals reach the limit and reset both indices; after sixteen the queue is just
    // as empty, but head and tail stay at 16.
    const struct { int n; int head, tail; } cases[] = {{17, 0, 0}, {16, 16, 16}};
    for (const auto& c : cases) {
        CDS_Queue q;
        for (int i = 0; i < c.n; ++i) {
            RValue n = Num(i);
            q.Enqueue(&n);
        }
        for (int i = 0; i < c.n; ++i) q.Dequeue();
        EXPECT_EQ(q.head, c.head) << c.n;
        EXPECT_EQ(q.tail, c.tail) << c.n;
        EXPECT_TRUE(q.Empty());
    }
}

TEST(DsQueue, CopyOfAFullQueueKeepsTheLastValue) {
    CDS_Queue a, b;
    for (int i = 0; i < 16; ++i) {
        RValue n = Num(i);
        a.Enqueue(&n);
    }
    // The tail equals the capacity here, so the last value sits in the very last slot, the one a
    // copy that stops too early would lose.
    a.Dequeue();
    ASSERT_EQ(a.tail, a.capacity);
    b.CopyFrom(&a);
    EXPECT_EQ(b.head, 1);
    EXPECT_EQ(b.tail, 16);
    EXPECT_EQ(b.Tail()->val, 15.0);
    // The copy keeps slot positions and includes the slot that was already dequeued.
    EXPECT_EQ(b.items[0].val, 0.0);
}

TEST(DsQueue, ClearReleasesEverySlot) {
    Held t(Str("q"));
    CDS_Queue q;
    q.Enqueue(t.p());
    q.Enqueue(t.p());
    // The dequeued slot still holds its reference, so Clear has to release slots before the head
    // as well as live ones.
    q.Dequeue();
    q.Clear();
    EXPECT_EQ(t.v.str->refCount, 1);
    EXPECT_EQ(q.capacity, 0);
    // After Clear the capacity is 0, and the queue must be able to allocate again.
    q.Enqueue(t.p());
    EXPECT_EQ(q.Head()->str, t.v.str);
}

}  // namespace

}  // namespace test_ds_stack
