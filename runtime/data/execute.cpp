#include "runtime/data/execute.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/system_info.h"
#include "platform/timing.h"
#include "runtime/core/runner_state.h"
#include "runtime/data/os_links.h"

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// "scheme:" of two or more letters (one letter is a drive).
bool HasScheme(const char* text) {
    int n = 0;
    while (std::isalpha(static_cast<unsigned char>(text[n])) || (n > 0 && (text[n] == '+' || text[n] == '-' ||
                                                                            text[n] == '.' ||
                                                                            std::isdigit(static_cast<unsigned char>(text[n])))))
        ++n;
    return n >= 2 && text[n] == ':';
}

bool IsExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return false;
    using std::filesystem::perms;
    return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

// A program named with a folder part (a relative one from the folder it will
// run in), or found on PATH.
bool IsProgram(const std::string& name, const char* folder) {
    if (name.find('/') != std::string::npos) {
        std::filesystem::path path(name);
        if (path.is_relative() && folder != nullptr && folder[0] != '\0') path = std::filesystem::path(folder) / path;
        return IsExecutableFile(path);
    }
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string list = path;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string dir = list.substr(start, end - start);
        if (!dir.empty() && IsExecutableFile(std::filesystem::path(dir) / name)) return true;
        start = end + 1;
    }
    return false;
}

bool Start(std::vector<std::string> argv, const char* folder, bool wait) {
    int pid = 0;
    if (!System_Spawn(argv, OrEmpty(folder), &pid)) return false;
    if (!wait) {
        System_Release(pid);
        return true;
    }
    while (System_IsRunning(pid)) {
        ProcessMessages();
        SleepMicros(50000);
    }
    return true;
}

}  // namespace

std::vector<std::string> IO_SplitArguments(const char* text) {
    std::vector<std::string> words;
    if (text == nullptr) return words;
    const char* p = text;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        std::string word;
        bool quoted = false;
        for (; *p != '\0' && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (p[0] == '\\' && p[1] == '"') {
                word += '"';
                ++p;
            } else if (*p == '"') {
                quoted = !quoted;
            } else {
                word += *p;
            }
        }
        words.push_back(word);
    }
    return words;
}

bool IO_ExecuteShell(const char* file, const char* parameters, const char* folder) {
    const std::string name = OrEmpty(file);
    if (name.empty()) return false;
    if (HasScheme(name.c_str())) {
        // URLs: only those the browser may open.
        if (!OS_IsOpenableURL(name.c_str())) return false;
        return Start({"xdg-open", name}, folder, false);
    }
    if (IsProgram(name, folder)) {
        std::vector<std::string> argv{name};
        for (std::string& a : IO_SplitArguments(parameters)) argv.push_back(std::move(a));
        return Start(argv, folder, false);
    }
    std::error_code error;
    std::filesystem::path target(name);
    if (target.is_relative() && folder != nullptr && folder[0] != '\0') target = std::filesystem::path(folder) / target;
    if (!std::filesystem::exists(target, error)) return false;
    // A document: the desktop's opener for its kind.
    return Start({"xdg-open", target.string()}, folder, false);
}

bool IO_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait) {
    if (program == nullptr || program[0] == '\0') return false;
    std::vector<std::string> argv{program};
    for (std::string& a : IO_SplitArguments(arguments)) argv.push_back(std::move(a));
    return Start(argv, folder, wait);
}
