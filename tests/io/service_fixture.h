// A fixture for the service built-ins: an empty built-in table, a temporary
// save area, the debug console's text captured, errors recorded.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "instance/builtin_call.h"
#include "io/service_doubles.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/run/error_report.h"
#include "runtime/run/runner.h"

// A derived fixture must run this SetUp before its own, because it empties the function table, and
// this TearDown after its own clean-up.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Free();
        ResetServiceDoubles();
        Error_ResetState();
        previousHook = Runtime_SetExitHook(&OnExit);
        // The capture holds a pointer to this fixture, so TearDown has to take it off before the
        // object is destroyed.
        TConsole_SetCapture(&OnText, this);
        std::random_device rd;
        // The random number keeps the folders of test runs going on at the same time apart.
        folder = std::filesystem::temp_directory_path() / ("zindral_service_" + std::to_string(rd()));
        std::filesystem::create_directories(folder);
        Runner_SetSavePrePend((folder.string() + "/").c_str());
    }
    void TearDown() override {
        Runner_SetSavePrePend(nullptr);
        // With an error code the removal reports failure instead of throwing, so the hooks below
        // are still restored when a file cannot be deleted.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook);
        Error_ResetState();
        Function_Free();
    }
    static std::string LastError() { return Error_LastText() != nullptr ? Error_LastText() : ""; }
    std::string SaveFile(const char* name) const { return (folder / name).string(); }
    void WriteFile(const char* name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before the test goes on.
        std::ofstream(SaveFile(name), std::ios::binary) << bytes;
    }
    std::string ReadFile(const char* name) const {
        std::ifstream in(SaveFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static double Number(const char* name, const std::vector<builtincall::Arg>& args = {}) {
        return builtincall::Number(name, nullptr, nullptr, args);
    }
    static std::string Text(const char* name, const std::vector<builtincall::Arg>& args = {}) {
        // The text is copied before the value is freed. A result of another kind comes back as a
        // marker, so it cannot be mistaken for an empty string.
        RValue r = builtincall::Call(name, nullptr, nullptr, args);
        const char* t = r.Kind() == KIND_STRING ? RValue_GetCString(&r) : nullptr;
        std::string text = t != nullptr ? t : "<not a string>";
        RValue_Free(&r);
        return text;
    }

    std::filesystem::path folder;
    std::string debugText;
    std::string outputText;

private:
    static void OnExit(int) {}
    // Static, since the capture takes a plain function; the user pointer brings the fixture back.
    // Text is appended, so a test that cares about one step clears the string first.
    static void OnText(const TConsole* console, const char* text, void* user) {
        auto* self = static_cast<ServiceTest*>(user);
        (console->isDebug ? self->debugText : self->outputText) += text;
    }
    ExitHook previousHook = nullptr;
};
