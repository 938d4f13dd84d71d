// A temporary save area and game folder for the file family's tests, and
// calls of built-ins with plain arguments.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/run/error_report.h"
#include "runtime/run/runner.h"

class FileAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the folder's name, so test processes running side
        // by side do not share files.
        root = std::filesystem::temp_directory_path() /
               ("drassel_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same name goes first, so each test starts with
        // empty save and game folders.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "save");
        std::filesystem::create_directories(root / "game");
        // The closing slash matters, since tests build paths by plain joining, as in save +
        // "h.bin".
        save = (root / "save").string() + "/";
        game = (root / "game").string() + "/";
        Runner_SetSavePrePend(save.c_str());
        Runner_SetGameDirectory(game.c_str());
        Error_ResetState();
    }
    void TearDown() override {
        // The runner's folders are unset before the files go, so later tests in the process do not
        // resolve names in a deleted place.
        Runner_SetSavePrePend(nullptr);
        Runner_SetGameDirectory(nullptr);
        std::filesystem::remove_all(root);
        Error_ResetState();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        // Parent folders are made as needed, so a test can put a file in a subfolder directly. An
        // existing file is overwritten.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& path) {
        // Binary mode keeps CR LF as it is on disk. A missing file reads as empty text, the same
        // as an empty file, so tests of absence use fs::exists.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string LastError() {
        const char* text = Error_LastText();
        return text != nullptr ? text : "";
    }
    std::filesystem::path root;
    std::string save, game;
};

// One argument of a built-in call.
struct Arg {
    Arg(const char* text) : isText(true), text(text) {}
    Arg(double number) : number(number) {}
    // The constructors are implicit so that a call can mix ids and texts in braces. Without this
    // one a literal 0 would be ambiguous, as it converts equally well to a null pointer and to a
    // double.
    Arg(int number) : number(number) {}
    bool isText = false;
    std::string text;
    double number = 0;
};

// Calls a built-in; the result is a number or a text.
struct CallResult {
    bool isText = false;
    std::string text;
    double number = 0;
    bool undefined = false;
};

inline CallResult CallBuiltin(BuiltinFunction fn, std::initializer_list<Arg> args) {
    // One value more than the arguments, so a call with none, such as F_IniClose, still passes a
    // pointer to a real, undefined value. The count passed to the built-in leaves it out.
    std::vector<RValue> values(args.size() + 1);
    for (RValue& value : values) RValue_SetUndefined(&value);
    size_t i = 0;
    for (const Arg& arg : args) {
        if (arg.isText)
            RValue_SetNewString(&values[i], arg.text.c_str());
        else
            RValue_SetNumber(&values[i], arg.number);
        ++i;
    }
    RValue result;
    RValue_SetUndefined(&result);
    // Both instance arguments are null, so this helper suits built-ins that work without an
    // instance.
    fn(result, nullptr, nullptr, static_cast<int>(args.size()), values.data());
    CallResult out;
    if (result.Kind() == KIND_STRING) {
        out.isText = true;
        const char* text = RValue_GetCString(&result);
        out.text = text != nullptr ? text : "";
    } else if (result.Kind() == KIND_UNDEFINED) {
        // number stays 0 for an undefined or a text result, so a check against 0 alone does not
        // show that a number came back.
        out.undefined = true;
    } else {
        out.number = RValue_ToReal(&result);
    }
    // out already holds its own copy of the text, so the result can be freed here.
    RValue_Free(&result);
    for (RValue& value : values) RValue_Free(&value);
    return out;
}

// Calls the built-in registered under the name.
inline CallResult CallBuiltin(const char* name, std::initializer_list<Arg> args) {
    int index = -1;
    // The name must have been registered before the call. EXPECT is used because ASSERT needs a
    // function that returns void.
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    const char* found = nullptr;
    BuiltinFunction fn = nullptr;
    int count = 0;
    Function_GetInfo(index, &found, &fn, &count);
    return CallBuiltin(fn, args);
}
