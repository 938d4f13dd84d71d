// Text forms of grids, stacks, queues and priority queues.
#include <gtest/gtest.h>

#include <string>

#include "data/ds_test_util.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_priority.h"
#include "runtime/data/ds_queue.h"
#include "runtime/data/ds_stack.h"

namespace test_ds_grid_text {

using namespace dstest;

namespace {

// WriteToString hands over an allocated text that the caller must release, so it is copied into a
// std::string before MEM_FREE.
template <class T>
std::string Write(const T& container) {
    char* text = nullptr;
    container.WriteToString(&text);
    std::string s = text != nullptr ? text : "";
    MEM_FREE(text);
    return s;
}

TEST(DsTextForms, KnownTexts) {
    CDS_Grid empty(0, 0);
    // Three 4-byte numbers, low byte first and two hex digits per byte: the marker, the width and
    // the height.
    EXPECT_EQ(Write(empty), "5A0200000000000000000000");
    CDS_Grid two(2, 1);
    RValue one = Num(1), second = Num(2);
    two.SetCell(0, 0, &one);
    two.SetCell(1, 0, &second);
    // After the sizes 2 and 1, each value takes 24 digits: a 4-byte kind, then the 8-byte double,
    // also low byte first.
    EXPECT_EQ(Write(two), "5A020000020000000100000000000000000000000000F03F000000000000000000000040");
    CDS_Stack stack;
    EXPECT_EQ(Write(stack), "6600000000000000");
}

TEST(DsTextForms, GridIsWrittenColumnByColumn) {
    CDS_Grid g(2, 2);
    // Fills the storage directly, so cells[2] is cell (0,1). The text order is therefore 0, 2, 1,
    // 3, and reading has to put the values back in row order.
    for (int i = 0; i < 4; ++i) RValue_SetNumber(&g.cells[i], i);  // row-major 0 1 / 2 3
    CDS_Grid back(1, 1);
    ASSERT_TRUE(back.ReadFromString(Write(g).c_str(), false));
    ASSERT_EQ(back.width, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.cells[i].val, i);
    const std::string text = Write(g);
    // After the marker and sizes, the second value written is cell (0, 1), the number 2.
    EXPECT_EQ(text.substr(24 + 24, 24), "000000000000000000000040");
}

TEST(DsTextForms, RoundTripsKeepKindsAndStaleQueueSlots) {
    CDS_Queue q;
    Held s(Str("ab"));
    RValue b = Bool(1), i = I32(-7);
    q.Enqueue(&b);
    q.Enqueue(s.p());
    q.Enqueue(&i);
    // Moves head to 1 but leaves the bool in slot 0, and that slot is written along with the live
    // ones.
    q.Dequeue();
    CDS_Queue back;
    ASSERT_TRUE(back.ReadFromString(Write(q).c_str(), false));
    EXPECT_EQ(back.head, 1);
    EXPECT_EQ(back.tail, 3);
    EXPECT_EQ(back.capacity, 16);
    EXPECT_EQ(back.items[0].kind, static_cast<uint32_t>(KIND_BOOL)) << "the taken-out slot travels too";
    EXPECT_EQ(S(back.Head()), "ab");
    EXPECT_EQ(back.Tail()->kind, static_cast<uint32_t>(KIND_INT32));
    EXPECT_EQ(back.Tail()->v32, -7);
    EXPECT_EQ(Write(back), Write(q));

    CDS_Priority p;
    RValue pr = Num(5);
    p.Add(s.p(), &pr);
    // A bool serves as priority here, to show that priorities keep their kind just as values do.
    p.Add(&i, &b);
    CDS_Priority pb;
    ASSERT_TRUE(pb.ReadFromString(Write(p).c_str(), false));
    EXPECT_EQ(pb.Size(), 2);
    EXPECT_EQ(pb.valueCapacity, 2) << "sized exactly";
    EXPECT_EQ(S(&pb.values[0]), "ab");
    EXPECT_EQ(pb.priorities[1].kind, static_cast<uint32_t>(KIND_BOOL));

    CDS_Stack st;
    st.Push(s.p());
    st.Push(&pr);
    CDS_Stack sb;
    ASSERT_TRUE(sb.ReadFromString(Write(st).c_str(), false));
    // Two values give a capacity of 2; popping them in reverse order shows that the top was
    // preserved.
    EXPECT_EQ(sb.capacity, 2);
    EXPECT_EQ(sb.Pop()->val, 5.0);
    EXPECT_EQ(S(sb.Pop()), "ab");
}

TEST(DsTextForms, WrongMarkersLeaveTheContainer) {
    CDS_Stack s;
    RValue n = Num(3);
    s.Push(&n);
    CDS_Grid g(2, 2);
    // The second text is a valid empty grid, so the loop swaps it for an empty stack when reading
    // into the grid. Each container thus meets the other's marker, and every refusal must leave
    // its old content in place.
    const char* texts[] = {"6700000000000000", "5A0200000000000000000000", "", "zz", nullptr};
    for (const char* t : texts) {
        EXPECT_FALSE(s.ReadFromString(t, false)) << (t ? t : "null");
        EXPECT_EQ(s.Size(), 1);
        EXPECT_FALSE(g.ReadFromString(t == texts[1] ? "6600000000000000" : t, false));
        EXPECT_EQ(g.width, 2);
    }
}

TEST(DsTextForms, OldMarkersAndDamagedSizes) {
    // Marker 101, one value of kind 7: read as an int32 0 with no payload.
    CDS_Stack s;
    // The marker and a count of 1 are followed by the kind alone, and the value still counts as
    // read.
    ASSERT_TRUE(s.ReadFromString("650000000100000007000000", false));
    ASSERT_EQ(s.Size(), 1);
    EXPECT_EQ(s.Top()->kind, static_cast<uint32_t>(KIND_INT32));
    // A count far beyond the text allocates nothing beyond it.
    ASSERT_TRUE(s.ReadFromString("66000000FFFFFF7F", false));
    // The text claims 2147483647 values but carries none. The read succeeds and replaces the
    // earlier value with an empty stack.
    EXPECT_EQ(s.Size(), 0);
    CDS_Grid g(1, 1);
    // The sizes claim 65535 by 65535 cells. Unlike the stack, the grid refuses such a text as a
    // whole and keeps its own size.
    EXPECT_FALSE(g.ReadFromString("5A020000FFFF0000FFFF0000", false)) << "a size the text cannot hold";
    EXPECT_EQ(g.width, 1);
    // A queue whose ends lie outside its slots is clipped to them.
    CDS_Queue q;
    ASSERT_TRUE(q.ReadFromString("CA00000009000000050000000100000005000000", false));
    EXPECT_EQ(q.capacity, 1);
    // The ends 9 and 5 both become 1, the number of slots, so no element lies between them.
    EXPECT_EQ(q.tail, 1);
    EXPECT_EQ(q.head, 1);
}

}  // namespace

}  // namespace test_ds_grid_text
