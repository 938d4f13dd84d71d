#include "runtime/data/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/folders.h"
#include "runtime/data/load_save.h"
#include "runtime/core/strings.h"

namespace {

std::string g_tempDirectory;  // returned by IO_GetTempDirectory
std::string g_ownFolder;      // removed at shutdown; "" when none was made

std::string EnvironmentTempFolder() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] == '/') return value;
    }
    return "/tmp";
}

}  // namespace

void IO_InitTempDirectory() {
    const std::string parent = EnvironmentTempFolder();
    std::string own = Platform_MakeUniqueFolder(parent, "drassel-");
    if (own.empty()) {
        // The environment's folder itself: used, never removed.
        g_ownFolder.clear();
        g_tempDirectory = parent;
    } else {
        g_ownFolder = own;
        g_tempDirectory = own;
    }
    if (g_tempDirectory.empty() || g_tempDirectory.back() != '/') g_tempDirectory += '/';
}

char* IO_GetTempDirectory() { return String_Copy(g_tempDirectory.c_str()); }

void DeleteTempDirectory() {
    if (!g_ownFolder.empty()) {
        // Links inside are removed themselves, never followed.
        IO_DirectoryDestroy(g_ownFolder.c_str());
    }
    g_ownFolder.clear();
    g_tempDirectory.clear();
}
