// The stack, queue and priority built-ins and the runtime's queue entry points.
#include <gtest/gtest.h>

#include <iterator>

#include "data/ds_builtins_fixture.h"
#include "runtime/data/ds_queue.h"

namespace test_ds_stack_builtins {

using namespace dstest;

namespace {

// Calls the stack, queue and priority built-ins by name, as a script would, and reads back results
// and error reports. Make creates a container and keeps its id together with its destroy function
// for the cleanup. CallPreset fills the result beforehand, which lets a test tell a value that was
// written from one that was left alone. The last tests use the queue's C++ entry points and
// compare the whole function table.
class SequenceBuiltins : public DsBuiltinsTest {};

TEST_F(SequenceBuiltins, StackPushPopTop) {
    const int s = Make("ds_stack_create", "ds_stack_destroy");
    // The first argument is the id and the rest are pushed from left to right, so 3 ends on top.
    Call("ds_stack_push", {Num(s), Num(1), Num(2), Num(3)});
    EXPECT_EQ(Number("ds_stack_pop", {Num(s)}), 3.0);
    EXPECT_EQ(Number("ds_stack_top", {Num(s)}), 2.0);
    EXPECT_EQ(Number("ds_stack_size", {Num(s)}), 2.0);
    EXPECT_EQ(Number("ds_stack_empty", {Num(s)}), 0.0);
    EXPECT_EQ(LastError(), "");
}

TEST_F(SequenceBuiltins, PoppedStringSurvivesLaterPushes) {
    const int s = Make("ds_stack_create", "ds_stack_destroy");
    Call("ds_stack_push", {Num(s), Str("kept")});
    RValue popped = Call("ds_stack_pop", {Num(s)});
    // This push reuses the slot that was just popped. The popped result must hold its own
    // reference to the string, or it would change or dangle here.
    Call("ds_stack_push", {Num(s), Str("other")});
    EXPECT_EQ(S(&popped), "kept");
    RValue_Free(&popped);
}

TEST_F(SequenceBuiltins, EmptyReadsGiveUndefinedWithoutAMessage) {
    const int s = Make("ds_stack_create", "ds_stack_destroy");
    const int q = Make("ds_queue_create", "ds_queue_destroy");
    const int p = Make("ds_priority_create", "ds_priority_destroy");
    const struct { const char* name; int id; } cases[] = {
        {"ds_stack_pop", s},  {"ds_stack_top", s},          {"ds_queue_dequeue", q},
        {"ds_queue_head", q}, {"ds_queue_tail", q},         {"ds_priority_find_min", p},
        {"ds_priority_find_max", p}};
    for (const auto& c : cases) {
        // The preset 42 proves that the built-in itself writes undefined rather than leaving the
        // result untouched.
        RValue r = CallPreset(c.name, {Num(c.id)}, Num(42));
        EXPECT_EQ(r.kind, static_cast<uint32_t>(KIND_UNDEFINED)) << c.name;
    }
    // The same rule holds for a value that is not in the container.
    RValue missing = CallPreset("ds_priority_find_priority", {Num(p), Num(1)}, Num(42));
    EXPECT_EQ(missing.kind, static_cast<uint32_t>(KIND_UNDEFINED));
    for (const char* name : {"ds_priority_delete_min", "ds_priority_delete_max"}) {
        // The preset is turned round here: these two answer an empty container with the number 0,
        // so they start from undefined.
        RValue r = CallPreset(name, {Num(p)}, Undef());
        EXPECT_EQ(r.kind, static_cast<uint32_t>(KIND_NUMBER)) << name;
        EXPECT_EQ(r.val, 0.0) << name;
    }
    EXPECT_EQ(LastError(), "");
}

TEST_F(SequenceBuiltins, InvalidIdsReportAndKeepThePreset) {
    const int s = Make("ds_stack_create", "ds_stack_destroy");
    // Covers ids next to a live one, negative ids, kinds with no container at all, and a copy
    // whose target exists but whose source does not. A push with a valid id but no values is
    // reported too.
    const struct { const char* name; std::vector<RValue> args; } cases[] = {
        {"ds_stack_pop", {Num(s + 1)}},
        {"ds_stack_size", {Num(-1)}},
        {"ds_queue_dequeue", {Num(0)}},
        {"ds_priority_delete_min", {Num(3)}},
        {"ds_stack_copy", {Num(s), Num(s + 5)}},
        {"ds_stack_push", {Num(s)}},
        {"ds_queue_enqueue", {Num(7)}},
    };
    for (const auto& c : cases) {
        // Clears the earlier report, so each case has to produce its own.
        ResetErrors();
        RValue r = CallPreset(c.name, c.args, Num(42));
        EXPECT_TRUE(ReportedNoSuchDs()) << c.name;
        EXPECT_EQ(r.kind, static_cast<uint32_t>(KIND_NUMBER)) << c.name;
        EXPECT_EQ(r.val, 42.0) << c.name;
    }
    EXPECT_EQ(g_exitCalls, 0) << "the reports are not fatal";
}

TEST_F(SequenceBuiltins, EnqueueWithTheIdAloneIsSilent) {
    const int q = Make("ds_queue_create", "ds_queue_destroy");
    // Unlike ds_stack_push, an enqueue without values is accepted and adds nothing.
    Call("ds_queue_enqueue", {Num(q)});
    EXPECT_EQ(LastError(), "");
    // Values enter from left to right, so the first becomes the head and the last the tail.
    Call("ds_queue_enqueue", {Num(q), Num(1), Num(2), Num(3)});
    EXPECT_EQ(Number("ds_queue_head", {Num(q)}), 1.0);
    EXPECT_EQ(Number("ds_queue_tail", {Num(q)}), 3.0);
    EXPECT_EQ(Number("ds_queue_dequeue", {Num(q)}), 1.0);
    EXPECT_EQ(Number("ds_queue_size", {Num(q)}), 2.0);
}

TEST_F(SequenceBuiltins, DestroyedIdsReportAndAreReused) {
    const struct { const char* create; const char* destroy; } kinds[] = {
        {"ds_stack_create", "ds_stack_destroy"},
        {"ds_queue_create", "ds_queue_destroy"},
        {"ds_priority_create", "ds_priority_destroy"}};
    for (const auto& k : kinds) {
        const int a = Make(k.create, k.destroy);
        Call(k.destroy, {Num(a)});
        // Takes the id off the cleanup list, because the container is already gone and a second
        // destroy would be reported.
        Forget(a, k.destroy);
        ResetErrors();
        // Destroying the same id again is an error for these three kinds.
        Call(k.destroy, {Num(a)});
        EXPECT_TRUE(ReportedNoSuchDs()) << k.destroy;
        EXPECT_EQ(Make(k.create, k.destroy), a) << "the freed id comes back first";
    }
}

TEST_F(SequenceBuiltins, PriorityFamily) {
    const int p = Make("ds_priority_create", "ds_priority_destroy");
    Call("ds_priority_add", {Num(p), Str("low"), Num(1)});
    Call("ds_priority_add", {Num(p), Str("high"), Num(9)});
    Call("ds_priority_add", {Num(p), Num(0.3), Num(5)});
    // The stored 0.3 is found although the sum differs from it in the last bits.
    EXPECT_EQ(Number("ds_priority_find_priority", {Num(p), Num(0.1 + 0.2)}), 5.0);
    // Raises "low" from 1 to 20, above "high" at 9, so it becomes the maximum and 0.3, at 5,
    // becomes the minimum.
    Call("ds_priority_change_priority", {Num(p), Str("low"), Num(20)});
    RValue top = Call("ds_priority_find_max", {Num(p)});
    EXPECT_EQ(S(&top), "low");
    // The result holds its own reference to the string, which the caller has to release.
    RValue_Free(&top);
    RValue removed = Call("ds_priority_delete_min", {Num(p)});
    EXPECT_EQ(removed.val, 0.3);
    // Of the three entries, the minimum and now "high" are gone, which leaves "low".
    Call("ds_priority_delete_value", {Num(p), Str("high")});
    EXPECT_EQ(Number("ds_priority_size", {Num(p)}), 1.0);
}

TEST_F(SequenceBuiltins, CopyForms) {
    const int a = Make("ds_queue_create", "ds_queue_destroy");
    const int b = Make("ds_queue_create", "ds_queue_destroy");
    Call("ds_queue_enqueue", {Num(a), Num(4), Num(5)});
    // The first id receives the content and the second supplies it. Taking a value from the copy
    // must not shorten the source.
    Call("ds_queue_copy", {Num(b), Num(a)});
    EXPECT_EQ(Number("ds_queue_dequeue", {Num(b)}), 4.0);
    EXPECT_EQ(Number("ds_queue_size", {Num(a)}), 2.0);
}

TEST_F(SequenceBuiltins, QueueEntryPoints) {
    const int q = DsQueue_Create();
    // The queue was not created through Make, so it is put on the cleanup list by hand.
    made.emplace_back(q, "ds_queue_destroy");
    int marker = 0;
    // An entry with a null pointer is queued as its number; one with a pointer is queued as that
    // pointer, and its number is not used.
    const DsQueueEntry entries[] = {{2.5, nullptr}, {0.0, &marker}};
    DsQueue_Enqueue(q, 2, entries);
    EXPECT_EQ(DsQueue_Size(q), 2);
    RValue out;
    // Gives the result a defined state before an entry point writes to it.
    RValue_SetUndefined(&out);
    DsQueue_Dequeue(q, &out);
    EXPECT_EQ(out.val, 2.5);
    DsQueue_Dequeue(q, &out);
    EXPECT_EQ(out.Kind(), static_cast<uint32_t>(KIND_PTR));
    EXPECT_EQ(out.ptr, &marker);
    // Puts one entry back, so that Clear has something to remove.
    DsQueue_Enqueue(q, 1, entries);
    DsQueue_Clear(q);
    EXPECT_EQ(DsQueue_Size(q), 0);
    EXPECT_EQ(DsQueue_Size(-1), 0);
    DsQueue_Enqueue(-1, 1, entries);
    EXPECT_EQ(LastError(), "") << "negative ids are skipped without a report";
}

TEST_F(SequenceBuiltins, FamiliesRegisterInOrderWithTheirCounts) {
    // The rows are the complete table in order: stack, queue, priority, then grid. The two counts
    // of -1 belong to push and enqueue, which take any number of values.
    const struct {
        const char* name;
        int args;
    } rows[] = {
        {"ds_stack_create", 0}, {"ds_stack_destroy", 1}, {"ds_stack_clear", 1}, {"ds_stack_copy", 2},
        {"ds_stack_size", 1}, {"ds_stack_empty", 1}, {"ds_stack_push", -1}, {"ds_stack_pop", 1},
        {"ds_stack_top", 1}, {"ds_stack_write", 1}, {"ds_stack_read", 2},
        {"ds_queue_create", 0}, {"ds_queue_destroy", 1}, {"ds_queue_clear", 1}, {"ds_queue_copy", 2},
        {"ds_queue_size", 1}, {"ds_queue_empty", 1}, {"ds_queue_enqueue", -1}, {"ds_queue_dequeue", 1},
        {"ds_queue_head", 1}, {"ds_queue_tail", 1}, {"ds_queue_write", 1}, {"ds_queue_read", 2},
        {"ds_priority_create", 0}, {"ds_priority_destroy", 1}, {"ds_priority_clear", 1}, {"ds_priority_copy", 2},
        {"ds_priority_size", 1}, {"ds_priority_empty", 1}, {"ds_priority_add", 3},
        {"ds_priority_change_priority", 3}, {"ds_priority_find_priority", 2}, {"ds_priority_delete_value", 2},
        {"ds_priority_delete_min", 1}, {"ds_priority_find_min", 1}, {"ds_priority_delete_max", 1},
        {"ds_priority_find_max", 1}, {"ds_priority_write", 1}, {"ds_priority_read", 2},
        {"ds_grid_create", 2}, {"ds_grid_destroy", 1}, {"ds_grid_copy", 2}, {"ds_grid_resize", 3},
        {"ds_grid_width", 1}, {"ds_grid_height", 1}, {"ds_grid_clear", 2}, {"ds_grid_set", 4},
        {"ds_grid_set_pre", 4}, {"ds_grid_set_post", 4}, {"ds_grid_get", 3}, {"ds_grid_add", 4},
        {"ds_grid_multiply", 4}, {"ds_grid_set_region", 6}, {"ds_grid_add_region", 6},
        {"ds_grid_multiply_region", 6}, {"ds_grid_set_disk", 5}, {"ds_grid_add_disk", 5},
        {"ds_grid_multiply_disk", 5}, {"ds_grid_set_grid_region", 8}, {"ds_grid_add_grid_region", 8},
        {"ds_grid_multiply_grid_region", 8}, {"ds_grid_get_sum", 5}, {"ds_grid_get_max", 5},
        {"ds_grid_get_min", 5}, {"ds_grid_get_mean", 5}, {"ds_grid_get_disk_sum", 4}, {"ds_grid_get_disk_max", 4},
        {"ds_grid_get_disk_min", 4}, {"ds_grid_get_disk_mean", 4}, {"ds_grid_value_exists", 6},
        {"ds_grid_value_x", 6}, {"ds_grid_value_y", 6}, {"ds_grid_value_disk_exists", 5},
        {"ds_grid_value_disk_x", 5}, {"ds_grid_value_disk_y", 5}, {"ds_grid_shuffle", 1}, {"ds_grid_write", 1},
        {"ds_grid_read", 2}, {"ds_grid_sort", 3},
    };
    // The sizes must match exactly. This also guards the loop, which uses the table's count to
    // index the rows.
    ASSERT_EQ(FunctionTableCount, static_cast<int>(std::size(rows)));
    for (int i = 0; i < FunctionTableCount; ++i) {
        // Comparing index by index catches a function that is missing, added or out of place,
        // which a lookup by name would not.
        EXPECT_STREQ(FunctionTable[i].name, rows[i].name) << i;
        EXPECT_EQ(FunctionTable[i].argCount, rows[i].args) << rows[i].name;
    }
}

}  // namespace

}  // namespace test_ds_stack_builtins
