/*
 * Checks how script objects get their slots and table entries, and which of them CollectGarbage
 * frees. An object survives when GlobalObject or a registered ds_list reaches it, directly or
 * through other objects. Collection works only while ScriptObjectMode is on, so the tests that
 * expect objects to be freed turn it on first. They also note each tableSlot before collecting,
 * since a freed object can't be read, and then look into ScriptObjectTable through Live. The
 * fixture frees whatever a test leaves behind.
 */
#include <gtest/gtest.h>

#include <set>

#include "runtime/core/code.h"
#include "runtime/core/collector.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_tables.h"

namespace test_collector {

namespace {

// Compares addresses without reading through the pointer, so it can be asked about an object that
// has already been freed. A slot outside the table counts as not live.
bool Live(const TKObjectBase* object, int slot) {
    return slot >= 0 && slot < ScriptObjectTable.length && ScriptObjectTable.items[slot] == object;
}

class CollectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMode = ScriptObjectMode;
        savedGlobal = GlobalObject;
        savedVariables = InstanceVariableCount;
        GlobalObject = nullptr;
        // RValue_NewObject sizes objects by this count, so they have exactly one slot, slots[0],
        // unless a test changes it.
        InstanceVariableCount = 1;
        // Remembers the objects that existed earlier, so that TearDown frees just those the test
        // added.
        for (int i = 0; i < ScriptObjectTable.length; ++i)
            if (ScriptObjectTable.items[i] != nullptr) before.insert(ScriptObjectTable.items[i]);
    }
    void TearDown() override {
        ScriptObjectMode = false;
        for (int i = 0; i < ScriptObjectTable.length; ++i)
            if (ScriptObjectTable.items[i] != nullptr && before.count(ScriptObjectTable.items[i]) == 0)
                TKObjectBase::Free(ScriptObjectTable.items[i]);
        ScriptObjectMode = savedMode;
        // GlobalObject may still point at an object the loop has just freed, so the saved pointer
        // has to go back before anything collects again.
        GlobalObject = savedGlobal;
        InstanceVariableCount = savedVariables;
    }
    bool savedMode = false;
    TKObjectBase* savedGlobal = nullptr;
    int32_t savedVariables = 0;
    std::set<TKObjectBase*> before;
};

TEST_F(CollectorTest, CreatedObjectHasUnsetSlotsAndATableSlot) {
    TKObjectBase* object = TKObject_Create(3);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(Live(object, object->tableSlot));
    EXPECT_EQ(object->slotCount, 3);
    ASSERT_NE(object->slots, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(object->slots[i].Kind(), static_cast<uint32_t>(KIND_UNSET));
    EXPECT_EQ(object->prototype, nullptr);
}

TEST_F(CollectorTest, NewObjectValueHasOneSlotPerInstanceVariable) {
    InstanceVariableCount = 5;
    RValue v;
    v.kind = KIND_STRING;  // overwritten without a release
    v.ptr = nullptr;
    TKObjectBase* object = RValue_NewObject(&v);
    EXPECT_EQ(v.Kind(), static_cast<uint32_t>(KIND_OBJECT));
    EXPECT_EQ(v.obj, object);
    EXPECT_EQ(object->slotCount, 5);
}

TEST_F(CollectorTest, ModeOffAllocatesAndFreesNothing) {
    ScriptObjectMode = false;
    TKObjectBase* object = TKObject_Create(1);
    const int slot = object->tableSlot;
    // This local hides the fixture's set of the same name.
    const uint32_t before = GarbageCollectionNumber;
    MemoryPoolStats stats[MEMORY_POOL_COUNT];
    // The snapshot is taken after the object was created, so a changed free block count could come
    // only from CollectGarbage.
    for (int i = 0; i < MEMORY_POOL_COUNT; ++i) stats[i] = MemoryManager_PoolStats(i);
    CollectGarbage();
    EXPECT_EQ(GarbageCollectionNumber, before);
    EXPECT_TRUE(Live(object, slot));
    for (int i = 0; i < MEMORY_POOL_COUNT; ++i) EXPECT_EQ(MemoryManager_PoolStats(i).freeBlocks, stats[i].freeBlocks);
}

TEST_F(CollectorTest, FreesWhatNothingReachesAndKeepsTheGlobalObjectsGraph) {
    ScriptObjectMode = true;
    GlobalObject = TKObject_Create(2);
    TKObjectBase* held = RValue_NewObject(&GlobalObject->slots[0]);
    // Reached in two steps, from the global object through held, so it survives only if marking
    // follows the slots of marked objects.
    TKObjectBase* chained = RValue_NewObject(&held->slots[0]);
    TKObjectBase* lost = TKObject_Create(1);
    // A cycle that nothing else reaches.
    TKObjectBase* a = TKObject_Create(1);
    TKObjectBase* b = TKObject_Create(1);
    // Linked by hand, because RValue_NewObject would create a third object. The two refer to each
    // other, so being referenced is not enough to survive; a path from a root is needed.
    a->slots[0].kind = KIND_OBJECT;
    a->slots[0].obj = b;
    b->slots[0].kind = KIND_OBJECT;
    b->slots[0].obj = a;
    const int heldSlot = held->tableSlot, chainedSlot = chained->tableSlot, lostSlot = lost->tableSlot;
    const int aSlot = a->tableSlot, bSlot = b->tableSlot, globalSlot = GlobalObject->tableSlot;

    const uint32_t before = GarbageCollectionNumber;
    CollectGarbage();
    EXPECT_EQ(GarbageCollectionNumber, before + 1);
    EXPECT_TRUE(Live(GlobalObject, globalSlot));
    EXPECT_TRUE(Live(held, heldSlot));
    EXPECT_TRUE(Live(chained, chainedSlot));
    EXPECT_FALSE(Live(lost, lostSlot));
    // The table slot itself must be empty, which is stricter than Live returning false.
    EXPECT_EQ(ScriptObjectTable.items[aSlot], nullptr);
    EXPECT_EQ(ScriptObjectTable.items[bSlot], nullptr);
}

TEST_F(CollectorTest, ObjectHeldOnlyByADsListLivesUntilTheListIsDestroyed) {
    ScriptObjectMode = true;
    RValue v;
    // This local value is no root: it still holds the pointer at the end of the test, yet the
    // object is freed once the list is gone.
    TKObjectBase* object = RValue_NewObject(&v);
    const int slot = object->tableSlot;
    const int32_t id = AllocDsListIndex();
    auto* list = new CDS_List();
    DsListTable.entries[id] = list;
    list->Add(&v);

    CollectGarbage();
    EXPECT_TRUE(Live(object, slot));

    // Cleared before the delete, so the next collection does not find a destroyed list in the
    // table.
    DsListTable.entries[id] = nullptr;
    delete list;
    CollectGarbage();
    EXPECT_FALSE(Live(object, slot));
}

TEST_F(CollectorTest, MarkWordsCarryTheMarkArrayAcrossTheDsContainers) {
    // The array can stay empty, because the test compares its address and does not mark anything.
    GCMarkArray marks{nullptr, 0};
    uint32_t w0 = 0, w1 = 0;
    GC_MarkWords(&marks, &w0, &w1);
    // The address is split over two 32-bit words and must come back unchanged, upper half
    // included.
    EXPECT_EQ(GC_MarkArrayFromWords(w0, w1), &marks);
}

}  // namespace

}  // namespace test_collector
