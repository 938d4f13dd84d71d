#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/ibuffer.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_queue.h"
#include "runtime/data/ds_tables.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/vm_debug_state.h"
#include "runtime/vm/vm_exec.h"

namespace test_debug_state {

namespace {

// A reply buffer read back from its start.
struct Reply {
    Buffer_Standard buffer{1024, buffer_grow, 1};
    size_t at = 0;
    uint32_t U32() {
        uint32_t v = 0;
        std::memcpy(&v, buffer.data + at, 4);
        at += 4;
        return v;
    }
    double F64() {
        double v = 0;
        std::memcpy(&v, buffer.data + at, 8);
        at += 8;
        return v;
    }
    size_t Written() const { return static_cast<size_t>(buffer.position); }
    // Numbers written one after another (kind word, then f64 or int64).
    std::vector<double> Numbers(uint32_t n) {
        std::vector<double> out;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t kind = U32();
            EXPECT_TRUE(kind == 0u || kind == 10u) << kind;
            if (kind == 10u) {
                int64_t v = 0;
                std::memcpy(&v, buffer.data + at, 8);
                at += 8;
                out.push_back(static_cast<double>(v));
            } else {
                out.push_back(F64());
            }
        }
        return out;
    }
};

int NewList(int size) {
    const int id = DsList_Create();
    for (int i = 0; i < size; ++i) DsList_Add(id, i);
    return id;
}

void FreeList(int id) {
    delete DsListTable.entries[id];
    DsListTable.entries[id] = nullptr;
}

}  // namespace

TEST(DebugState, ListWindowsFollowTheStartRow) {
    struct Case {
        int size, start;
        uint32_t n;
        double first;
    } cases[] = {{120, 100, 20, 100}, {120, 10, 50, 10}, {120, -1, 0, 0}, {30, -1, 30, 0}, {5, 9, static_cast<uint32_t>(-4), 0}};
    for (const Case& c : cases) {
        const int id = NewList(c.size);
        Reply r;
        Debug_WriteDsList(&r.buffer, id, c.start);
        EXPECT_EQ(r.U32(), static_cast<uint32_t>(c.size));
        const uint32_t n = r.U32();
        EXPECT_EQ(n, c.n) << "size " << c.size << " from " << c.start;
        if (static_cast<int32_t>(n) > 0) {
            const std::vector<double> values = r.Numbers(n);
            EXPECT_EQ(values.front(), c.first);
            EXPECT_EQ(values.back(), c.first + n - 1);
        }
        EXPECT_EQ(r.at, r.Written()) << "a window past the end sends no elements";
        FreeList(id);
    }
    Reply missing;
    Debug_WriteDsList(&missing.buffer, 1 << 20, 0);
    EXPECT_EQ(missing.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(missing.Written(), 4u);
}

TEST(DebugState, GridWindowsSendWholeColumns) {
    const int small = DsGrid_Create(10, 10);
    const int large = DsGrid_Create(30, 20);
    RValue v;
    RValue_SetNumber(&v, 5.5);
    ASSERT_TRUE(Debug_SetDsGridValue(large, 5, 19, &v));
    EXPECT_FALSE(Debug_SetDsGridValue(large, 30, 0, &v)) << "outside the grid";
    struct Case {
        int id, start;
        uint32_t n, cells;
    } cases[] = {{small, -1, 10, 100}, {large, -1, 0, 0}, {large, 5, 1, 20}, {large, 30, 0, 0}};
    for (const Case& c : cases) {
        Reply r;
        const int32_t next = Debug_WriteDsGrid(&r.buffer, c.id, c.start);
        r.U32();
        r.U32();
        EXPECT_EQ(r.U32(), c.n) << "start " << c.start;
        const std::vector<double> cells = r.Numbers(c.cells);
        EXPECT_EQ(r.at, r.Written());
        if (c.id == large && c.start == 5) {
            EXPECT_EQ(cells.back(), 5.5) << "column 5, top to bottom";
            EXPECT_EQ(next, 6);
        }
    }
    DsGrid_Destroy(small);
    DsGrid_Destroy(large);
}

TEST(DebugState, QueueEditsStayInsideTheQueue) {
    auto* queue = new CDS_Queue();
    const int id = DsQueueTable.Alloc();
    DsQueueTable.entries[id] = queue;
    RValue v;
    for (int i = 0; i < 3; ++i) {
        RValue_SetNumber(&v, i);
        queue->Enqueue(&v);
    }
    RValue_SetNewString(&v, "abc");
    EXPECT_TRUE(Debug_SetDsQueueValue(id, 2, &v));
    EXPECT_FALSE(Debug_SetDsQueueValue(id, 3, &v)) << "element 3 of a queue of 3";
    EXPECT_FALSE(Debug_SetDsQueueValue(id, -1, &v));
    Reply r;
    Debug_WriteDsQueue(&r.buffer, id, 2);
    EXPECT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 1u) << "a string value: kind 1";
    EXPECT_EQ(r.U32(), 4u) << "its length with the zero";
    EXPECT_EQ(std::memcmp(r.buffer.data + r.at, "abc", 4), 0);
    RValue_Free(&v);
    delete queue;
    DsQueueTable.entries[id] = nullptr;
}

TEST(DebugState, FullStateWithoutARunStartsWithAllOnes) {
    ASSERT_EQ(CurrentVM, nullptr);
    Reply r;
    Debug_WriteFullState(&r.buffer, 0);
    EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.U32(), 0u) << "the globals list, not asked for";
}

TEST(DebugState, ConsoleCaptureTakesTextThatFitsWhole) {
    std::string fits(32766, 'x');
    Debug_ConsoleOutput(fits.c_str());
    Reply r;
    Debug_WriteConsoleOutput(&r.buffer);
    EXPECT_EQ(r.U32(), 32767u);
    std::string tooLong(32767, 'y');
    Debug_ConsoleOutput(tooLong.c_str());
    Reply empty;
    Debug_WriteConsoleOutput(&empty.buffer);
    EXPECT_EQ(empty.U32(), 1u) << "the text that does not fit is dropped whole";
}

TEST(DebugState, BufferPagesStayInsideTheBuffer) {
    struct Case {
        int size;
        uint32_t page, offset, count;
    } cases[] = {{3000, 5, 2048, 952}, {3000, 1, 1024, 1024}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        const int id = c.size > 0 ? BufferManager_Create(c.size, buffer_fixed, 1) : BufferManager_Add(new Buffer_Standard());
        int32_t words[3] = {1, id, static_cast<int32_t>(c.page)};
        Buffer_Standard request(words, sizeof(words), buffer_fixed, 1, false);
        Debug_ResetRequestState();
        Reply r;
        Debug_ReadBuffers(&request, &r.buffer);
        EXPECT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), static_cast<uint32_t>(id));
        EXPECT_EQ(r.U32(), static_cast<uint32_t>(c.size));
        r.U32();
        r.U32();
        r.U32();
        EXPECT_EQ(r.U32(), c.offset) << "size " << c.size << " page " << c.page;
        EXPECT_EQ(r.U32(), c.count);
        EXPECT_EQ(r.at + c.count, r.Written());
        BufferManager_Free(id);
    }
}

namespace {

// A request's data (after its head) in a buffer of its own.
struct Request {
    std::vector<uint8_t> bytes;
    template <class T>
    Request& Put(T v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
};

}  // namespace

TEST(DebugState, ArraysAndObjectsAreReadOnlyAtLiveAddresses) {
    TKObjectBase* savedGlobal = GlobalObject;
    const int32_t savedCount = GlobalVariableCount;
    GlobalVariableCount = 2;
    GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
    RValue* big = TKObjectBase::GetSlot(GlobalObject, 0);
    RValue* small = TKObjectBase::GetSlot(GlobalObject, 1);
    RValue_SetUndefined(big);
    RValue_SetUndefined(small);
    for (int row = 0; row < 25; ++row) RValue_SetNumber(RValue_GetArrayElementForWrite(big, row * ARRAY_INDEX_STRIDE), row);
    for (int row = 0; row < 7; ++row) RValue_SetNumber(RValue_GetArrayElementForWrite(small, row * ARRAY_INDEX_STRIDE), row);
    const auto address = [](const RValue* v) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v->arr)); };
    int stackVariable = 0;
    const uint64_t dead = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&stackVariable));

    struct Case {
        uint64_t array;
        int32_t start;
        uint32_t rows, first, count;
    } cases[] = {{address(big), 20, 25, 20, 5}, {address(big), 30, 25, 30, 0}, {address(big), -1, 25, 0, 0},
                 {address(small), -1, 7, 0, 7}, {dead, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        Request q;
        q.Put<uint32_t>(1).Put<uint64_t>(c.array).Put<int32_t>(c.start);
        Buffer_Standard request(q.bytes.data(), static_cast<int32_t>(q.bytes.size()), buffer_fixed, 1, false);
        Debug_ResetRequestState();
        Reply r;
        Debug_ReadArrays(&request, &r.buffer);
        EXPECT_EQ(r.U32(), 1u);
        r.at += 8;
        EXPECT_EQ(r.U32(), c.rows) << "start " << c.start;
        EXPECT_EQ(r.U32(), c.first);
        EXPECT_EQ(r.U32(), c.count);
        for (uint32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(r.U32(), 1u);
            EXPECT_EQ(r.Numbers(1).front(), c.first + i);
        }
        EXPECT_EQ(r.at, r.Written());
    }

    // A script object is read; an address that names none answers as a null one.
    TKObjectBase* object = TKObjectBase::Alloc(0, KIND_UNSET, 0);
    for (const uint64_t a : {static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)), dead}) {
        Request q;
        q.Put<uint32_t>(1).Put<uint64_t>(a);
        Buffer_Standard request(q.bytes.data(), static_cast<int32_t>(q.bytes.size()), buffer_fixed, 1, false);
        Debug_ResetRequestState();
        Reply r;
        Debug_ReadObjects(&request, &r.buffer);
        EXPECT_EQ(r.U32(), 1u);
        r.at += 8;
        EXPECT_EQ(r.U32(), a == dead ? 0u : 1u);
    }
    TKObjectBase::Free(object);
    TKObjectBase::Free(GlobalObject);
    GlobalObject = savedGlobal;
    GlobalVariableCount = savedCount;
}

}  // namespace test_debug_state
