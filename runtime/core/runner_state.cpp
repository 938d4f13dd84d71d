#include "runtime/core/runner_state.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/core/command_line_flags.h"

char* CommandLineText = nullptr;
bool FirstRun = true;
bool Runner_MainWindowCreated = false;
bool Runner_InputStarted = false;
bool DebuggerLinkStarted = false;

namespace {
namespace fs = std::filesystem;

std::string g_executablePath;
bool g_executablePathSet = false;
std::string g_gameDirectory;
bool g_gameDirectorySet = false;
}  // namespace

void Runner_SetExecutablePath(const char* path) {
    g_executablePath = path != nullptr ? path : "";
    g_executablePathSet = path != nullptr;
}

const char* GetExecutablePath() {
    if (!g_executablePathSet) {
        std::error_code error;
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        g_executablePath = error ? std::string() : self.string();
        g_executablePathSet = true;
    }
    return g_executablePath.c_str();
}

const char* GetGameDirectory() {
    if (!g_gameDirectorySet) {
        const char* path = GameFilePath != nullptr ? GameFilePath : "";
        const char* cut = std::strrchr(path, '/');
        if (cut == nullptr) cut = std::strrchr(path, '\\');
        // A path without a folder stays in the working folder, never the root.
        g_gameDirectory = cut != nullptr ? std::string(path, static_cast<size_t>(cut - path)) + "/" : "./";
        g_gameDirectorySet = true;
    }
    return g_gameDirectory.c_str();
}

void Runner_SetGameDirectory(const char* folder) {
    g_gameDirectory = folder != nullptr ? folder : "";
    g_gameDirectorySet = folder != nullptr;
}
