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
std::string g_ownFolder;      // removed at shutdown or at the process's end; "" when none was made

std::string EnvironmentTempFolder() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] == '/') return value;
    }
    return "/tmp";
}

}  // namespace

void IO_InitTempDirectory() {
    // A second start removes the first start's folder (a forked child's start leaves its parent's).
    DeleteTempDirectory();
    const std::string parent = EnvironmentTempFolder();
    std::string own = Platform_MakeUniqueFolder(parent, "drassel-");
    if (own.empty()) {
        // The environment's folder itself: used, never removed.
        g_ownFolder.clear();
        g_tempDirectory = parent;
    } else {
        g_ownFolder = own;
        g_tempDirectory = own;
        // Removed when the process ends without a shutdown too.
        Platform_SetEndFolder(own);
    }
    if (g_tempDirectory.empty() || g_tempDirectory.back() != '/') g_tempDirectory += '/';
}

char* IO_GetTempDirectory() { return String_Copy(g_tempDirectory.c_str()); }

void DeleteTempDirectory() {
    // Links inside are removed themselves, never followed; a folder made by the parent of
    // this forked process is left to it.
    if (!g_ownFolder.empty()) Platform_RemoveEndFolder();
    g_ownFolder.clear();
    g_tempDirectory.clear();
}
