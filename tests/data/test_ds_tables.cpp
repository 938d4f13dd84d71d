// Id tables: lowest-free-id reuse, growth by 16, the id check, ds_exists,
// ds_set_precision and the recursive DsMutex.
#include <atomic>
#include <thread>

#include "ds_test_support.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/run/run_seams.h"

namespace test_ds_tables {

namespace {

using DsTablesTest = DsTest;

// Calls the list, map and common built-ins and watches the id tables behind them. A create takes
// the lowest free id or, if none is free, the next new one, and the table grows by 16 when it is
// full. Checks on ids either report through the fixture's error list or stay silent, depending on
// the function. The last test covers the mutex that DsLock holds.
TEST_F(DsTablesTest, TableGrowsBySixteenAndReusesTheLowestFreeId) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Call(F_DsListCreate, {}).Num(), i);
    EXPECT_EQ(DsListTable.capacity, 16);
    // Ids 0 to 15 fill the table, so id 16 forces the growth to 32.
    EXPECT_EQ(Call(F_DsListCreate, {}).Num(), 16);
    EXPECT_EQ(DsListTable.capacity, 32);

    Call(F_DsListDestroy, {1});
    Call(F_DsListDestroy, {3});
    EXPECT_EQ(Call(F_DsListCreate, {}).Num(), 1);
    EXPECT_EQ(Call(F_DsListCreate, {}).Num(), 3);
    // The holes at 1 and 3 are filled again, so the next id is a new one.
    EXPECT_EQ(Call(F_DsListCreate, {}).Num(), 17);
    // The count is the highest id ever given out plus one, 17 + 1, not the number of live lists.
    EXPECT_EQ(DsListTable.count, 18) << "count never goes down";
}

TEST_F(DsTablesTest, IdsArePerKindAndAReusedIdNamesTheNewContainer) {
    const Val list = Call(F_DsListCreate, {});
    const Val map = Call(F_DsMapCreate, {});
    EXPECT_EQ(list.Num(), 0);
    // Each kind has its own table, so a list and a map can both have id 0.
    EXPECT_EQ(map.Num(), 0);
    Call(F_DsListAdd, {list, 7});
    Call(F_DsListDestroy, {list});
    EXPECT_EQ(Call(F_DsListCreate, {}).Num(), 0);
    EXPECT_EQ(Call(F_DsListSize, {list}).Num(), 0) << "the old id reaches the new, empty list";
}

TEST_F(DsTablesTest, BadIdsAreReportedAndLeaveTheResult) {
    Call(F_DsListCreate, {});
    // One list exists, with id 0: the cases lie just below it, just above it and further away.
    const struct {
        double id;
    } cases[] = {{-1}, {1}, {5}};
    for (const auto& c : cases) {
        errors.clear();
        const Val r = Call(F_DsListSize, {c.id}, Val("preset"));
        // A failed check leaves the result as the caller set it.
        EXPECT_EQ(r.Str(), "preset") << c.id;
        ASSERT_EQ(Errors(), 1) << c.id;
        EXPECT_EQ(LastError(), "Data structure with index does not exist.");
    }
    errors.clear();
    EXPECT_EQ(Call(F_DsListSize, {0.9}).Num(), 0) << "2.9 names 2: ids truncate";
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DsTablesTest, DestroyOfAnEmptyEntryIsSilentOutsideTheTableReported) {
    Call(F_DsListCreate, {});
    Call(F_DsMapCreate, {});
    Call(F_DsListDestroy, {0});
    Call(F_DsMapDestroy, {0});
    // Id 0 has been given out before, so its entry is merely empty and a second destroy says
    // nothing.
    Call(F_DsListDestroy, {0});
    Call(F_DsMapDestroy, {0});
    EXPECT_EQ(Errors(), 0);
    // Id 1 was never given out. It is reported although the table already has room for 16, so the
    // bound is the count, not the capacity.
    Call(F_DsListDestroy, {1});
    Call(F_DsMapDestroy, {-1});
    EXPECT_EQ(Errors(), 2);
}

TEST_F(DsTablesTest, ExistsChecksTheKindAndNeverReports) {
    Call(F_DsListCreate, {});
    const struct {
        double id, kind, expected;
    } cases[] = {
        {0, 2, 1}, {0, 1, 0}, {0, 7, 0}, {0, 0, 0}, {1, 2, 0}, {-1, 2, 0}, {0, 3, 0}, {0, 5, 0}, {0, 6, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(F_DsExists, {c.id, c.kind}).Num(), c.expected) << c.id << " kind " << c.kind;
    Call(F_DsMapCreate, {});
    EXPECT_EQ(Call(F_DsExists, {0, 1}).Num(), 1);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DsTablesTest, PrecisionIsStoredWithoutSign) {
    Call(F_DsSetPrecision, {-0.5});
    EXPECT_EQ(DsPrecision, 0.5);
    Call(F_DsSetPrecision, {0});
    EXPECT_EQ(DsPrecision, 0.0);
}

TEST_F(DsTablesTest, TheDsMutexIsRecursiveAndExcludesOtherThreads) {
    std::atomic<bool> got{false};
    // Declared outside the locked scope so that it can be joined after the outer lock is gone;
    // joining while holding the lock would deadlock.
    std::thread other;
    {
        DsLock outer;
        {
            // With a mutex that is not recursive, the test would hang here.
            DsLock inner;  // the holding thread takes it again
            other = std::thread([&] {
                DsLock lock;
                got = true;
            });
        }
        // The inner lock has been released by now. The pause gives the other thread time to reach
        // the mutex and wait on the outer hold.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(got) << "one hold is still kept";
    }
    other.join();
    EXPECT_TRUE(got);
}

}  // namespace

}  // namespace test_ds_tables
