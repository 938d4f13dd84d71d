// The file family registers its 73 built-ins in one run with their argument counts.
#include <gtest/gtest.h>

#include "runtime/core/functions.h"
#include "runtime/run/run_seams.h"

namespace test_file_registrar {

namespace {

TEST(FileRegistrarTest, SeventyThreeBuiltInsInOrder) {
    // The rows are samples, but their offsets pin the whole run: from 0 for file_bin_open to 72
    // for load_csv makes 73 entries. An entry added or removed in the middle shifts the later
    // offsets, and the first row that fails shows about where.
    const struct {
        const char* name;
        int args;
        int offset;  // from file_bin_open
    } rows[] = {
        {"file_bin_open", 2, 0},          {"file_bin_write_byte", 2, 7},    {"file_text_open_from_string", 1, 8},
        {"file_text_writeln", 1, 20},     {"file_open_read", 1, 21},        {"file_close", 0, 24},
        {"file_writeln", 0, 31},          {"file_exists", 1, 32},           {"file_copy", 2, 35},
        {"directory_destroy", 1, 38},     {"file_find_first", 2, 39},       {"file_attributes", 2, 42},
        {"filename_change_ext", 2, 48},   {"execute_program", 3, 49},       {"environment_get_variable", 1, 53},
        {"ini_open_from_string", 1, 54},  {"ini_section_delete", 1, 64},    {"http_get", 1, 65},
        {"http_request", 4, 68},          {"json_encode", 1, 69},           {"json_decode", 1, 70},
        {"zip_unzip", 2, 71},             {"load_csv", 1, 72},
    };
    int first = -1;
    // The function table is shared by the whole process, so the family is registered here just
    // when no other test has done it.
    if (!Function_Find("file_bin_open", &first)) {
        Function_File_Init();
        ASSERT_TRUE(Function_Find("file_bin_open", &first));
    }
    for (const auto& row : rows) {
        int index = -1;
        ASSERT_TRUE(Function_Find(row.name, &index)) << row.name;
        const char* name = nullptr;
        BuiltinFunction fn = nullptr;
        int args = 0;
        Function_GetInfo(index, &name, &fn, &args);
        EXPECT_EQ(args, row.args) << row.name;
        EXPECT_NE(fn, nullptr) << row.name;
        // Offsets are taken from the first entry because its own index depends on what was
        // registered earlier.
        EXPECT_EQ(index - first, row.offset) << row.name;
    }
}

}  // namespace

}  // namespace test_file_registrar
