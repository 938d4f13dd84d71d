/*
 * Formats the machine id and opens URLs. OS_OpenURL normalises the URL, checks its scheme and
 * hands that same normalised text to g_launcher, so what was checked is what is opened.
 * OS_SetURLLauncher swaps the launcher for the whole program.
 */
#include "runtime/data/os_links.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/system_info.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/strings.h"

namespace {

bool DefaultLauncher(const char* url) {
    int pid = 0;
    // True means that the program was started; how it ends is not looked at.
    if (!System_Spawn({"xdg-open", url}, "", &pid)) return false;
    System_Release(pid);
    return true;
}

// Never null, because OS_SetURLLauncher puts the default in place of null, so OS_OpenURL calls it
// without a test.
URLLauncher g_launcher = DefaultLauncher;

}  // namespace

URLLauncher OS_SetURLLauncher(URLLauncher launcher) {
    URLLauncher previous = g_launcher;
    g_launcher = launcher != nullptr ? launcher : DefaultLauncher;
    return previous;
}

void OS_GetMachineGuid(char** out) {
    std::string id;
    if (!System_GetMachineId(&id)) {
        *out = String_Copy("NOT SUPPORTED");
        return;
    }
    // The GUID text form: 8-4-4-4-12 digits.
    const std::string guid = id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
                             id.substr(16, 4) + "-" + id.substr(20, 12);
    *out = String_Copy(guid.c_str());
}

void OS_NormaliseURL(const char* url, char* out, int size) {
    if (size <= 0) return;
    int n = 0;
    char previous = '\0';
    for (const char* p = url; *p != '\0' && n < size - 1; ++p) {
        const char c = *p == '\\' ? '/' : *p;
        // A second "/" is dropped unless the first followed a ":".
        if (c == '/' && previous == '/' && !(n >= 2 && out[n - 2] == ':')) continue;
        out[n++] = c;
        previous = c;
    }
    out[n] = '\0';
}

bool OS_IsOpenableURL(const char* url) {
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        const size_t len = std::strlen(scheme);
        size_t i = 0;
        while (i < len && url[i] != '\0' && std::tolower(static_cast<unsigned char>(url[i])) == scheme[i]) ++i;
        if (i == len && url[len] != '\0') return true;
    }
    return false;
}

double OS_OpenURL(const char* url) {
    char normalised[1024];
    OS_NormaliseURL(url != nullptr ? url : "", normalised, sizeof(normalised));
    bool opened = false;
    if (!OS_IsOpenableURL(normalised)) DebugConsole->Output("OpenURL: Only http, https and mailto URLs are opened.\n");
    else if (!g_launcher(normalised)) DebugConsole->Output("OpenURL: ShellExecute failed.\n");
    else opened = true;
    if (opened) return 0.0;
    Error_ReportRuntime("Could not launch openUrl", false);
    return 1.0;
}
