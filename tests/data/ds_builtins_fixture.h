// A function table holding the stack, queue, priority and grid families,
// calls through the dispatcher and capture of reports and console lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/ds_test_util.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/run/error_report.h"

namespace dstest {

// Runs container built-ins by name against a private function table. SetUp sets the global table
// aside and registers four families into a new one; TearDown destroys the containers still listed,
// then puts the old table back. Calls go from Number or Make through Call to CallPreset, which
// looks up the name and frees the arguments. Exit requests are only counted here, and console text
// is dropped.
inline int g_exitCalls = 0;
inline void RecordExit(int) { ++g_exitCalls; }
inline void DropConsoleText(const TConsole*, const char*, void*) {}

class DsBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable = FunctionTable;
        savedCount = FunctionTableCount;
        savedCapacity = FunctionTableCapacity;
        // With the globals emptied, the registrars below start a table of their own and leave the
        // saved one as it was.
        FunctionTable = nullptr;
        FunctionTableCount = 0;
        FunctionTableCapacity = 0;
        DsFunctions_AddStack();
        DsFunctions_AddQueue();
        DsFunctions_AddPriority();
        DsFunctions_AddGrid();
        TConsole_SetCapture(&DropConsoleText, nullptr);
        previousHook = Runtime_SetExitHook(&RecordExit);
        ResetErrors();
    }
    void TearDown() override {
        // Destruction goes by name through the table, so it has to come before Function_Free.
        for (const auto& [id, destroy] : made) {
            RValue r = Call(destroy.c_str(), {Num(id)});
            RValue_Free(&r);
        }
        // Frees the test's own table; restoring the saved pointer first would hand the wrong table
        // to this call.
        Function_Free();
        FunctionTable = savedTable;
        FunctionTableCount = savedCount;
        FunctionTableCapacity = savedCapacity;
        Runtime_SetExitHook(previousHook);
        TConsole_SetCapture(nullptr, nullptr);
        Error_ResetState();
    }

    static void ResetErrors() {
        Error_ResetState();
        g_exitCalls = 0;
    }
    static std::string LastError() {
        const char* t = Error_LastText();
        return t != nullptr ? t : "";
    }
    static bool ReportedNoSuchDs() {
        return LastError().find("Data structure with index does not exist.") != std::string::npos;
    }

    static int IndexOf(const char* name) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        return id;
    }
    // Calls the built-in's body straight (compiled code's call, which keeps a
    // preset result) and frees the arguments afterwards.
    static RValue CallPreset(const char* name, std::vector<RValue> args, RValue preset) {
        RValue result = preset;
        const int index = IndexOf(name);
        // An unknown name has already failed the test in IndexOf and leaves -1; the call is
        // skipped, the arguments are still freed and the preset comes back.
        if (index >= 0)
            FunctionTable[index].fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    static RValue Call(const char* name, std::vector<RValue> args) { return CallPreset(name, std::move(args), Undef()); }
    static double Number(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_NUMBER)) << name;
        // A result of another kind fails the test and yields -999999, so its payload is not read
        // as a double.
        const double d = r.Kind() == KIND_NUMBER ? r.val : -999999.0;
        RValue_Free(&r);
        return d;
    }
    // Creates a container with the create built-in; the fixture destroys it.
    int Make(const char* create, const char* destroy, std::vector<RValue> args = {}) {
        const int id = static_cast<int>(Number(create, std::move(args)));
        made.emplace_back(id, destroy);
        return id;
    }
    // The test destroyed the container itself.
    void Forget(int id, const char* destroy) {
        // Compares the destroy name as well as the id, since containers of two families may share
        // a number: forgetting stack 0 must keep queue 0 listed.
        std::erase_if(made, [&](const auto& m) { return m.first == id && m.second == destroy; });
    }

    FunctionEntry* savedTable = nullptr;
    int savedCount = 0;
    int savedCapacity = 0;
    ExitHook previousHook = nullptr;
    std::vector<std::pair<int, std::string>> made;
};

}  // namespace dstest
