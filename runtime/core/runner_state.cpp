/*
 * Works out the runner's paths on first use and keeps them in file-local strings, each with a flag
 * telling whether it is set. The setters replace a path, or clear its flag so that the next getter
 * computes it again. The getters return pointers into these strings, so a later change of the same
 * path can invalidate them.
 */
#include "runtime/core/runner_state.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/game_header.h"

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
std::string g_savePrePend;
bool g_savePrePendSet = false;
}  // namespace

void Runner_SetExecutablePath(const char* path) {
    g_executablePath = path != nullptr ? path : "";
    g_executablePathSet = path != nullptr;
}

const char* GetExecutablePath() {
    if (!g_executablePathSet) {
        std::error_code error;
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        // A failed read of the link is kept as an empty path and not tried again.
        g_executablePath = error ? std::string() : self.string();
        g_executablePathSet = true;
    }
    return g_executablePath.c_str();
}

const char* GetGameDirectory() {
    if (!g_gameDirectorySet) {
        const char* path = GameFilePath != nullptr ? GameFilePath : "";
        const char* cut = std::strrchr(path, '/');
        // The backslash counts only when the path has no "/": "games/a.dat" gives "games/", and
        // "games\a.dat" gives "games/" too.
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

const char* GetSavePrePend() {
    // Nothing is kept while the game has no name, so a call made too early does not fix an empty
    // prefix.
    if (!g_savePrePendSet && GameProjectName != nullptr && GameProjectName[0] != '\0') {
        std::string folder;
        const char* data = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored and HOME is used instead.
        if (data != nullptr && data[0] == '/') {
            folder = data;
        } else {
            const char* home = std::getenv("HOME");
            if (home != nullptr && home[0] != '\0') folder = std::string(home) + "/.local/share";
        }
        if (!folder.empty()) {
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            g_savePrePend = folder + "/" + GameProjectName + "/";
            g_savePrePendSet = true;
            ReleaseConsole->Output("SavePrePend = %s\n", g_savePrePend.c_str());
        }
    }
    return g_savePrePend.c_str();
}

void Runner_SetSavePrePend(const char* prefix) {
    g_savePrePend = prefix != nullptr ? prefix : "";
    // An empty prefix counts as not set: the next GetSavePrePend computes it from the environment.
    g_savePrePendSet = prefix != nullptr && prefix[0] != '\0';
}
