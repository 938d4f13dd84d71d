// The common, list and map families register their built-ins in order with
// their argument counts.
#include <gtest/gtest.h>

#include "runtime/core/functions.h"
#include "runtime/data/ds_registrars.h"

namespace test_ds_registrar {

namespace {

// Looks up each common, list and map built-in by name and checks its argument count, its function
// and its place in the registration order. The lookup gives an index into the function table, and
// that index leads to the details.
TEST(DsRegistrarTest, CommonListAndMapFamiliesInOrder) {
    // The rows are in registration order. A count of -1 marks a built-in that takes a varying
    // number of arguments, such as ds_list_add.
    const struct {
        const char* name;
        int args;
    } rows[] = {
        {"ds_set_precision", 1}, {"ds_exists", 2},
        {"ds_list_create", 0}, {"ds_list_destroy", 1}, {"ds_list_clear", 1}, {"ds_list_copy", 2},
        {"ds_list_size", 1}, {"ds_list_empty", 1}, {"ds_list_add", -1}, {"ds_list_insert", 3},
        {"ds_list_replace", 3}, {"ds_list_delete", 2}, {"ds_list_find_index", 2}, {"ds_list_find_value", 2},
        {"ds_list_mark_as_list", 2}, {"ds_list_mark_as_map", 2}, {"ds_list_sort", 2}, {"ds_list_shuffle", 1},
        {"ds_list_write", 1}, {"ds_list_read", 2}, {"ds_list_set", 3}, {"ds_list_set_post", 3},
        {"ds_list_set_pre", 3},
        {"ds_map_create", 0}, {"ds_map_destroy", 1}, {"ds_map_clear", 1}, {"ds_map_copy", 2}, {"ds_map_size", 1},
        {"ds_map_empty", 1}, {"ds_map_add", 3}, {"ds_map_set", 3}, {"ds_map_set_pre", 3}, {"ds_map_set_post", 3},
        {"ds_map_add_list", 3}, {"ds_map_add_map", 3}, {"ds_map_replace", 3}, {"ds_map_replace_list", 3},
        {"ds_map_replace_map", 3}, {"ds_map_delete", 2}, {"ds_map_exists", 2}, {"ds_map_find_value", 2},
        {"ds_map_find_previous", 2}, {"ds_map_find_next", 2}, {"ds_map_find_first", 1}, {"ds_map_find_last", 1},
        {"ds_map_write", 1}, {"ds_map_read", 2}, {"ds_map_secure_save", 2}, {"ds_map_secure_load", 1},
        {"ds_map_secure_load_buffer", 1}, {"ds_map_secure_save_buffer", 2},
    };
    // The table outlives a single test, so the families are added only if a known name cannot be
    // found yet.
    int probe = -1;
    if (!Function_Find("ds_exists", &probe)) {
        DsFunctions_AddCommon();
        DsFunctions_AddList();
        DsFunctions_AddMap();
    }
    // Starting at -1 lets index 0 pass the first comparison.
    int previous = -1;
    for (const auto& row : rows) {
        int index = -1;
        // A failed lookup ends the test, since the index would not name an entry to ask about.
        ASSERT_TRUE(Function_Find(row.name, &index)) << row.name;
        const char* name = nullptr;
        BuiltinFunction fn = nullptr;
        int args = 0;
        Function_GetInfo(index, &name, &fn, &args);
        EXPECT_EQ(args, row.args) << row.name;
        EXPECT_NE(fn, nullptr) << row.name;
        // Indices must rise but need not be adjacent, so other functions may stand between these.
        EXPECT_GT(index, previous) << row.name << " follows the row before it";
        previous = index;
    }
}

}  // namespace

}  // namespace test_ds_registrar
