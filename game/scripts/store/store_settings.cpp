/*
 * Supplies the store's settings and decides which file names it may touch. The settings are looked
 * up in the loaded options on each call, with built-in values as the fallback.
 * StoreFileNameAllowed judges a name by its text alone, while StoreReadNameAllowed also accepts
 * names below folders collected by StoreAllowInstalledFolder. Those folders sit in one set shared
 * by the whole process, so a folder has to be registered before a file in it can be read.
 */
#include <string>
#include <unordered_set>

#include "game/scripts/store/store.h"
#include "runtime/run/command_line.h"
#include "runtime/data/options_ini.h"

namespace game {

namespace {
// Defaults chosen once; files written under them must stay readable.
constexpr const char* kDefaultDeviceId = "Z";
// With another key or suffix safe_load's digest test fails (-2); with another device identifier it
// returns -1.
constexpr const char* kDefaultKey = "dR4sS3l-kIt-St0r";
constexpr const char* kDefaultKeySuffix = "q7Vx2";

// A value whose byte length differs from `length` counts as absent, as does every value while no
// options are loaded.
std::string Setting(const char* name, const char* fallback, size_t length) {
    if (RunnerOptions != nullptr) {
        const char* v = RunnerOptions->FindKey("Store", name);
        if (v != nullptr && std::string(v).size() == length) return v;
    }
    return fallback;
}
}  // namespace

std::string StoreDeviceId() { return Setting("DeviceId", kDefaultDeviceId, 1); }
std::string StoreKey() { return Setting("Key", kDefaultKey, 16); }
std::string StoreKeySuffix() { return Setting("KeySuffix", kDefaultKeySuffix, 5); }

bool StoreFileNameAllowed(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Only a part that is exactly two dots is refused: "a/../b" fails, "a..b/c" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

namespace {
std::unordered_set<std::string>& InstalledFolders() {
    static std::unordered_set<std::string> folders;
    return folders;
}

bool HasParentPart(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// The lookup in StoreReadNameAllowed cuts a name just before a separator, so a folder kept as
// "/w/12/" would never match.
std::string WithoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}
}  // namespace

void StoreAllowInstalledFolder(const std::string& folder) {
    const std::string f = WithoutTrailingSeparators(folder);
    if (f.empty() || (f[0] != '/' && f[0] != '\\') || HasParentPart(f)) return;
    InstalledFolders().insert(f);
}

bool StoreReadNameAllowed(const std::string& name) {
    if (StoreFileNameAllowed(name)) return true;
    if (HasParentPart(name)) return false;
    // The folders of the name, longest first, each looked up once.
    const std::unordered_set<std::string>& folders = InstalledFolders();
    if (folders.empty() || name.empty()) return false;
    // With "/w/12" registered, "/w/12/a/b" tries "/w/12/a", then matches "/w/12"; "/w/123/b" does
    // not match.
    for (size_t i = name.size() - 1; i > 0; --i)
        if ((name[i] == '/' || name[i] == '\\') && i + 1 < name.size() && folders.count(name.substr(0, i)) != 0)
            return true;
    return false;
}

}  // namespace game
