/*
 * Keeps the list and map tests apart by emptying both global tables before and after each one.
 * While a test runs, RecordError stands in as the error presenter and stores each report in the
 * static errors list, which SetUp clears. Call passes a built-in borrowed arguments and returns
 * its result as an owned Val.
 */
#include "ds_test_support.h"

#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/run/error_report.h"

std::vector<std::string> DsTest::errors;

namespace {

// The report's message without its rule lines.
bool RecordError(const char* text, bool fatal) {
    std::string message, line;
    auto flush = [&] {
        // A rule is a line of one repeated '#' or '-': "####" is dropped, "#1" is kept.
        const bool rule = !line.empty() && line.find_first_not_of(line[0]) == std::string::npos &&
                          (line[0] == '#' || line[0] == '-');
        if (!line.empty() && !rule) message += message.empty() ? line : "\n" + line;
        line.clear();
    };
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n' || *p == '\r') flush();
        else line += *p;
    }
    // Text after the last line break is still pending here.
    flush();
    DsTest::errors.push_back(message);
    return fatal;
}

template <class T>
void EmptyTable(DsIdTable<T>& table) {
    for (int32_t i = 0; i < table.count; ++i) {
        T* c = table.entries[i];
        // The slot is cleared first, so the table never points at a container being deleted.
        table.entries[i] = nullptr;
        delete c;
    }
    MEM_FREE(table.entries);
    table.entries = nullptr;
    table.capacity = 0;
    table.count = 0;
}

}  // namespace

void ResetListsAndMaps() {
    EmptyTable(DsMapTable);
    EmptyTable(DsListTable);
    DsPrecision = 1e-8;
}

void DsTest::SetUp() {
    ResetListsAndMaps();
    errors.clear();
    Error_ResetState();
    Error_SetPresenter(&RecordError);
}

void DsTest::TearDown() {
    ResetListsAndMaps();
    Error_SetPresenter(nullptr);
    Error_ResetState();
}

Val DsTest::Call(BuiltinFunction fn, std::initializer_list<Val> args, Val preset) {
    std::vector<RValue> a;
    for (const Val& x : args) a.push_back(x.v);  // borrowed: the Vals keep the references
    Val result = preset;
    fn(result.v, nullptr, nullptr, static_cast<int>(a.size()), a.data());
    return result;
}
