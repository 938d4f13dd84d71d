// Staging, moving folders in, leftovers and the save area's write check.
#include "game/scripts/store/save_folders.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "game/scripts/utilities/utilities.h"
#include "runtime/data/load_save.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// Written and removed again by the check at start.
constexpr const char* kCheckFile = ".save_check";

// The four flags below hold the outcome of the start's check. CheckSaveArea sets or clears each of
// them except that g_shippedUncopied is only raised by NoteShippedCartsUncopied, so a note made
// before the check is lost.
bool g_writable = true;
int g_writeError = 0;
bool g_shippedUncopied = false;
bool g_noticeGiven = false;

std::string StringOf(const Value& v) { return bi::string(v).text(); }

// The buffer starts as an empty text, so a name for which the call fills in no path gives "",
// which the callers here take as no path.
std::string SavePathOf(const std::string& name) {
    char path[4096];
    path[0] = '\0';
    LoadSave_GetSaveFileName(path, sizeof path, name.c_str());
    return path;
}

// The save area's own folder.
std::string SaveAreaPath() {
    // Derived from the path of a file in it: a check file at "/a/b/.save_check" gives "/a/b".
    const std::string check = SavePathOf(kCheckFile);
    return check.empty() ? std::string() : fs::path(check).parent_path().string();
}

// A look that fails for another reason than the path not being there is
// noted, so that the failure a save reports is that look's.
bool PlainFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    // The link itself is looked at, not its target, so a link to a folder answers false and the
    // removals guarded by this look don't start from a link.
    const bool folder = fs::symlink_status(path, error).type() == fs::file_type::directory;
    if (error) DiskErrors_NoteLook(error.value());
    return folder;
}

// The names of the plain files (`folders` false) or plain folders in a
// folder of the save area ("": the save area itself).
std::vector<std::string> FolderEntries(const std::string& folder, bool folders) {
    // The names are gathered in full before the caller gets them, so it may delete the entries
    // while it goes through the list.
    std::vector<std::string> names;
    const std::string path = folder.empty() ? SaveAreaPath() : SavePathOf(folder);
    if (!PlainFolder(path)) return names;
    const fs::file_type wanted = folders ? fs::file_type::directory : fs::file_type::regular;
    std::error_code error;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        // Each entry has its own error code: a failed look skips that entry, while an error in
        // `error` ends the walk with the names found so far.
        std::error_code type;
        if (it->symlink_status(type).type() == wanted) names.push_back(it->path().filename().string());
    }
    return names;
}

void RemoveIn(const std::string& folder, LeftoverFolder kind) {
    for (const std::string& name : FolderEntries(folder, false)) {
        if (!SaveLeftover(name, kind)) continue;
        const std::string relative = folder.empty() ? name : folder + "/" + name;
        if (LoadSave_DeleteFile(relative.c_str()))
            sdm(Value("Removed ") + relative + ", left by a save that was cut short");
    }
}

}  // namespace

Value StagingFolder(const Value& name) {
    const Value folder = Value(kStagingFolder) + "/" + name;
    if (PlainFolder(SavePathOf(StringOf(folder)))) bi::directory_destroy(folder);
    bi::directory_create(folder);
    // Success is judged by looking at the disk afterwards, since the create call's result is not
    // used.
    return PlainFolder(SavePathOf(StringOf(folder))) ? folder : Value("");
}

void DropStaged(const Value& staged) {
    // "" stands for nothing staged; MoveFolderIn passes it to have only the empty staging folder
    // removed.
    if (staged != "" && PlainFolder(SavePathOf(StringOf(staged)))) bi::directory_destroy(staged);
    // Only an empty folder is removed.
    const std::string staging = SavePathOf(kStagingFolder);
    std::error_code error;
    // While another staged folder is still inside, the removal fails and its error is ignored.
    if (PlainFolder(staging)) fs::remove(staging, error);
}

bool MoveFolderIn(const Value& from, const Value& to, int* cause) {
    // The mark comes before the move, so errors noted earlier are not taken for its cause.
    const uint64_t mark = DiskErrors_Mark();
    const bool moved = LoadSave_RenameFolder(StringOf(from).c_str(), StringOf(to).c_str()) == FolderMoveResult::kMoved;
    // Taken before the cleanup, whose own looks may fail too.
    if (cause != nullptr) {
        *cause = DiskErrors_LastSince(mark, DiskFailure::kFailed);
        // An errno of a failed call goes first; that of a failed sync counts only when there is
        // none, and 0 remains when neither was noted.
        if (*cause == 0) *cause = DiskErrors_LastSince(mark, DiskFailure::kUnsynced);
    }
    DropStaged("");
    return moved;
}

bool ReplaceFolder(const Value& staged, const Value& target) {
    const std::string from = StringOf(staged);
    const std::string to = StringOf(target);
    // After an exchange the staged name holds the old folder, so dropping `staged` removes the old
    // content and not the new. This also happens when the result is neither refused nor fully
    // moved, but then the answer is false.
    const FolderMoveResult swapped = LoadSave_ExchangeFolders(from.c_str(), to.c_str());
    if (swapped != FolderMoveResult::kRefused) {
        DropStaged(staged);
        return swapped == FolderMoveResult::kMoved;
    }
    // Two steps: the old folder aside, the new one in its place.
    const std::string aside = from + ".old";
    // The target's name has to be free before the new folder can take it. For ".staging/a" the old
    // folder waits at ".staging/a.old".
    const FolderMoveResult away = LoadSave_RenameFolder(to.c_str(), aside.c_str());
    if (away == FolderMoveResult::kRefused) return false;
    const FolderMoveResult in = LoadSave_RenameFolder(from.c_str(), to.c_str());
    if (in == FolderMoveResult::kRefused) {
        // The new folder did not go in, so the old one is moved back to its own name.
        LoadSave_RenameFolder(aside.c_str(), to.c_str());
        return false;
    }
    DropStaged(aside);
    // Both steps must be fully moved: if either may not have reached the disk the answer is false,
    // although the new folder is in place.
    return away == FolderMoveResult::kMoved && in == FolderMoveResult::kMoved;
}

namespace {

// Unlike PlainFolder, this look follows links. An entry of the wrong type in the save area, such
// as a file where a folder is wanted, does not settle the answer; the search goes on with the read
// path.
SaveLook LookAt(const Value& name, fs::file_type wanted, int* error) {
    *error = 0;
    const std::string path = SavePathOf(StringOf(name));
    if (!path.empty()) {
        std::error_code looked;
        const fs::file_type type = fs::status(path, looked).type();
        // DiskErrors_NoteLook decides whether the error counts; one it turns down falls through to
        // the read path.
        if (looked && DiskErrors_NoteLook(looked.value())) {
            *error = looked.value();
            return SaveLook::kUnlooked;
        }
        if (type == wanted) return SaveLook::kFound;
    }
    char read[4096];
    read[0] = '\0';
    LoadSave_GetReadFileName(read, sizeof read, StringOf(name).c_str());
    if (read[0] == '\0') return SaveLook::kNone;
    const bool found = wanted == fs::file_type::directory ? Directory_Exists(read) : File_Exists(read);
    return found ? SaveLook::kFound : SaveLook::kNone;
}

}  // namespace

SaveLook LookAtFolder(const Value& name, int* error) { return LookAt(name, fs::file_type::directory, error); }

SaveLook LookAtFile(const Value& name, int* error) { return LookAt(name, fs::file_type::regular, error); }

bool SaveAreaFileExists(const Value& name) { return LoadSave_SaveFileExists(StringOf(name).c_str()); }

bool SaveLeftover(const std::string& name, LeftoverFolder folder) {
    const std::string saving = ".saving";
    // At least one character must stand between the first dot and the ending: ".a.saving" matches,
    // ".saving" and "..saving" do not.
    if (name.size() > saving.size() + 1 && name[0] == '.' && name.ends_with(saving)) return true;
    switch (folder) {
    case LeftoverFolder::kLevels: {
        const std::string tmp = ".dlv.tmp";
        // The bare ending ".dlv.tmp" is no match, as a level name must come before it.
        return name.size() > tmp.size() && name.ends_with(tmp);
    }
    case LeftoverFolder::kCartridge: return name == "cart.de.tmp" || name == "cart.new.png";
    case LeftoverFolder::kPlain: break;
    }
    return false;
}

void RemoveSaveLeftovers() {
    // Named from the save area's folder: the save path of a link is refused.
    const std::string area = SaveAreaPath();
    // An empty area keeps the path empty; joined, it would be a relative ".staging" in the working
    // folder. The default status used then is neither a folder nor existing, so both branches
    // below are skipped.
    const std::string staging = area.empty() ? std::string() : (fs::path(area) / kStagingFolder).string();
    std::error_code error;
    const fs::file_status status = staging.empty() ? fs::file_status() : fs::symlink_status(staging, error);
    bool removed = false;
    if (status.type() == fs::file_type::directory) {
        bi::directory_destroy(kStagingFolder);
        removed = !PlainFolder(staging);
    } else if (fs::exists(status)) {
        // A file, a link or anything else of that name would block every
        // copy: the entry itself goes (a link is never followed).
        removed = fs::remove(staging, error);
    }
    if (removed) sdm(Value("Removed ") + kStagingFolder + ", left by a copy or save that was cut short");
    RemoveIn("", LeftoverFolder::kPlain);
    RemoveIn("Temp", LeftoverFolder::kLevels);
    RemoveIn("carts", LeftoverFolder::kPlain);
    // Links in "carts" are not listed, so a linked cartridge folder is not cleaned. A cartridge
    // without "levels" or "images" just yields no names.
    for (const std::string& cart : FolderEntries("carts", true)) {
        const std::string folder = "carts/" + cart;
        RemoveIn(folder, LeftoverFolder::kCartridge);
        RemoveIn(folder + "/levels", LeftoverFolder::kLevels);
        RemoveIn(folder + "/images", LeftoverFolder::kPlain);
    }
}

void CheckSaveArea() {
    g_shippedUncopied = false;
    g_noticeGiven = false;
    int error = 0;
    g_writable = LoadSave_WriteFile(kCheckFile, "1", 1, &error);
    // A write can succeed and still report a sync error. That error reaches the console only, so
    // g_writeError is 0 whenever the area is writable.
    g_writeError = g_writable ? 0 : error;
    LoadSave_DeleteFile(kCheckFile);
    if (!g_writable)
        sdm(Value("The save area ") + SaveAreaPath() + " cannot be written (" + DiskCauseText(error) +
            "): nothing is saved");
    else if (error != 0)
        sdm(Value("The save area ") + SaveAreaPath() + " takes files, but a sync failed (" + DiskCauseText(error) +
            "): a crash may still lose what is saved");
}

bool SaveAreaWritable() { return g_writable; }

std::string SaveCauseLine(int error) {
    switch (DiskCauseOf(error)) {
    case DiskCause::kDiskError: return "The save folder's disk reported an error";
    case DiskCause::kFull: return "The save folder is full";
    case DiskCause::kReadOnly: return "The save folder is read-only";
    case DiskCause::kUnknown: return "";
    case DiskCause::kOther: break;
    }
    std::string text = DiskCauseText(error);
    // The cause text also stands in brackets inside other lines, so its first letter is raised
    // only here. A first byte outside a to z stays as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Differs from SaveCauseLine for unknown and other causes: the notice needs a line even when the
// errno is 0, where SaveCauseLine gives "".
std::string SaveAreaUnwritableLine() {
    switch (DiskCauseOf(g_writeError)) {
    case DiskCause::kUnknown: return "The save folder is read-only or full";
    case DiskCause::kOther: return "The save folder cannot be written";
    default: return SaveCauseLine(g_writeError);
    }
}

std::string SaveCauseNote(int error) { return error == 0 ? std::string() : " (" + DiskCauseText(error) + ")"; }

Value SaveCauseLines(int error) {
    const std::string line = SaveCauseLine(error);
    return line.empty() ? Value("") : Value("#") + line;
}

void NoteShippedCartsUncopied() { g_shippedUncopied = true; }

bool ShippedCartsUncopied() { return g_shippedUncopied; }

// Asking uses the notice up, but only when the answer is true: after a false one, a later
// NoteShippedCartsUncopied can still make it due. CheckSaveArea arms it again.
bool SaveAreaNoticeDue() {
    if (g_noticeGiven || (g_writable && !g_shippedUncopied)) return false;
    g_noticeGiven = true;
    return true;
}

}  // namespace game
