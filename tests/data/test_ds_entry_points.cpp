// Typed entry points that native code uses to build event maps and lists.
#include "ds_test_support.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"

namespace test_ds_entry_points {

namespace {

using DsEntryPointsTest = DsTest;

TEST_F(DsEntryPointsTest, MapAddsOfEveryValueKind) {
    const int32_t m = DsMap_Create();
    DsMapAddInt(m, "i", 3);
    DsMapAddReal(m, "r", 0.5);
    // 2^53 + 1 has no exact double, so a detour through one would return 2^53. The kind and the
    // 64-bit field are checked for that reason.
    DsMapAddInt64(m, "big", (1LL << 53) + 1);
    DsMapAddString(m, "s", "text");
    // Adding an existing key does not replace its value: "i" stays 3.
    DsMapAddInt(m, "i", 4);
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "i"}).Num(), 3);
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "r"}).Num(), 0.5);
    const Val big = Call(F_DsMapFindValue, {m, "big"});
    EXPECT_EQ(big.v.kind, KIND_INT64);
    EXPECT_EQ(big.v.v64, (1LL << 53) + 1);
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "s"}).Str(), "text");
    DsMap_Clear(m);
    // Clearing empties the map but keeps its id alive, so asking for the size still works.
    EXPECT_EQ(Call(F_DsMapSize, {m}).Num(), 0);
    DsMapAddInt(m + 1, "i", 3);
    EXPECT_EQ(LastError(), "Data structure with index does not exist.");
}

TEST_F(DsEntryPointsTest, AListOfMapsOwnsItsMaps) {
    const int32_t m = DsMap_Create();
    const int32_t l = DsList_Create();
    const int32_t item = DsMap_Create();
    DsList_Add(l, 5);
    DsList_AddMap(l, item);
    // Marks the entry as an owned list, as DsList_AddMap does for the map inside the list.
    // Destroying the outer map then takes the list with it, and the list takes its own map.
    DsMapAddList(m, "items", l);
    EXPECT_EQ(DsListTable.Get(l)->GetValue(1)->kind, DS_MARK_MAP);
    EXPECT_EQ(DsListTable.Get(l)->GetValue(0)->kind, KIND_INT64);
    Call(F_DsMapDestroy, {m});
    EXPECT_EQ(DsListTable.Get(l), nullptr);
    EXPECT_EQ(DsMapTable.Get(item), nullptr);
    EXPECT_EQ(Errors(), 0);
    // The list went with the map above, so its id is dead by now.
    DsList_AddMap(l, 0);
    EXPECT_EQ(Errors(), 1) << "a dead list id is reported once";
    // Here the map is alive and the value is the dead list, which has a message of its own.
    DsMapAddList(DsMap_Create(), "l", l);
    EXPECT_EQ(LastError(), "Invalid list index for value");
}

TEST_F(DsEntryPointsTest, ListClearAndLockedAdds) {
    const int32_t l = DsList_Create();
    DsList_Add(l, 1);
    DsList_Clear(l);
    EXPECT_EQ(DsListTable.Get(l)->Size(), 0);
    DsList_Clear(l + 3);
    EXPECT_EQ(Errors(), 1);
    const int32_t m = DsMap_Create();
    EXPECT_TRUE(DsMapAddDoubleLocked(m, "d", 1.5));
    // The locked add answers whether it stored the value. The key is taken, so it returns false
    // and 1.5 stays.
    EXPECT_FALSE(DsMapAddDoubleLocked(m, "d", 2.5));
    EXPECT_TRUE(DsMapAddStringLocked(m, "s", "v"));
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "d"}).Num(), 1.5);
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "s"}).Str(), "v");
    EXPECT_FALSE(DsMapAddDoubleLocked(m + 5, "d", 1)) << "a dead id adds nothing";
}

}  // namespace

}  // namespace test_ds_entry_points
