// Folders, the parts of a path, the current folder and the environment.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_replace.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/load_save.h"

namespace fs = std::filesystem;

namespace {

// A look that fails for another reason than the path not being there is noted.
fs::file_type TypeOf(const char* path) {
    // status follows links, so a link to a file counts as a file in File_Exists, and a link to a
    // folder as a folder in Directory_Exists.
    std::error_code error;
    const fs::file_type type = fs::status(path, error).type();
    if (error) DiskErrors_NoteLook(error.value());
    return type;
}

const char* LastSeparator(const char* path) {
    const char* last = nullptr;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') last = p;
    return last;
}

}  // namespace

// The result is a new terminated text, released with MEM_FREE. length leaves out the terminator;
// with 0 the text is not read.
char* LoadSave_CopyRange(const char* text, size_t length) {
    auto* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1)));
    if (length > 0) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

bool File_Exists(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    return TypeOf(path) == fs::file_type::regular;
}

bool Directory_Exists(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    return TypeOf(path) == fs::file_type::directory;
}

bool CreateDirectoryUTF8(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    int error = 0;
    const FolderMakeResult made = FileReplace_MakeNewFolder(path, &error);
    // The folder is there even when its sync failed, so that case is told and still answered with
    // true.
    if (made == FolderMakeResult::kMadeUnsynced) LoadSave_TellFolderUnsynced(path, error);
    return made != FolderMakeResult::kNotMade;
}

// Climbs until a folder exists, then makes the missing ones on the way back. With "/data" present,
// "/data/a1/b1" climbs to "/data", then makes "/data/a1" and "/data/a1/b1". A trailing separator
// is cut from path in place, so the text must be writable.
bool CreateDirectoryRecursive(char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    StripTrailingBackslash(path);
    if (std::strlen(path) < 3 || Directory_Exists(path)) return true;
    char* parent = GetDirectoryPart(path);
    bool result;
    if (std::strcmp(parent, path) == 0) {
        result = true;
    } else if (parent[0] == '\0' && path[0] == '/') {
        // A folder right below the root: the root exists.
        result = CreateDirectoryUTF8(path);
    } else {
        result = CreateDirectoryRecursive(parent) && CreateDirectoryUTF8(path);
    }
    MEM_FREE(parent);
    return result;
}

void CreateDirectoryForFile(const char* path) {
    if (path == nullptr) return;
    // The cut here and the strip in CreateDirectoryRecursive write into the text, so they work on
    // a copy.
    char* folder = String_Copy(path);
    char* cut = std::strrchr(folder, '\\');
    if (cut == nullptr) cut = std::strrchr(folder, '/');
    if (cut != nullptr) {
        *cut = '\0';
        CreateDirectoryRecursive(folder);
    }
    MEM_FREE(folder);
}

// Works depth first, because fs::remove takes a folder only when it is empty. The first failure
// ends the walk with false, and what was deleted before that stays deleted.
bool DeleteDirectoryTree(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    std::error_code error;
    // The folder itself must be a folder, not a link to one.
    if (fs::symlink_status(path, error).type() != fs::file_type::directory) return false;
    fs::directory_iterator it(path, error);
    if (error) return false;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::path entry = it->path();
        const fs::file_type type = fs::symlink_status(entry, error).type();
        if (type == fs::file_type::directory) {
            if (!DeleteDirectoryTree(entry.c_str())) return false;
            continue;
        }
        // fs::permissions follows links and would change the target's rights, so links are left
        // out; fs::remove then takes the link and not its target.
        if (type != fs::file_type::symlink) {
            const fs::perms perms = fs::symlink_status(entry, error).permissions();
            if ((perms & fs::perms::owner_write) == fs::perms::none)
                fs::permissions(entry, fs::perms::owner_write, fs::perm_options::add, error);
        }
        if (!fs::remove(entry, error) || error) return false;
    }
    // A failed increment makes the iterator equal to end, which looks like a finished walk; error
    // tells the two apart.
    if (error) return false;
    return fs::remove(path, error) && !error;
}

void IO_DirectoryDestroy(const char* path) { DeleteDirectoryTree(path); }

char* GetCurrentDirectoryUTF8() {
    std::error_code error;
    const std::string current = fs::current_path(error).string();
    return String_Copy(current.c_str());
}

char* GetDirectoryPart(const char* path) {
    if (path == nullptr) return String_Copy("");
    const char* last = LastSeparator(path);
    // "/a" gives an empty text and not "/"; CreateDirectoryRecursive recognises a folder right
    // below the root by that. "/a/b" gives "/a".
    if (last == nullptr || last == path) return String_Copy("");
    return LoadSave_CopyRange(path, static_cast<size_t>(last - path));
}

char* GetFileNamePart(const char* path) {
    if (path == nullptr) return String_Copy("");
    const char* last = LastSeparator(path);
    return String_Copy(last != nullptr ? last + 1 : path);
}

char* GetFileExtension(const char* path) {
    if (path == nullptr) return String_Copy("");
    const char* dot = std::strrchr(path, '.');
    return String_Copy(dot != nullptr ? dot : "");
}

char* GetDrivePart(const char* path) {
    if (path == nullptr || path[0] == '\0' || path[1] != ':') return String_Copy("");
    return LoadSave_CopyRange(path, 2);
}

void StripTrailingBackslash(char* text) {
    if (text == nullptr) return;
    const size_t length = std::strlen(text);
    // The length test keeps a lone "/" whole. One separator goes per call.
    if (length >= 2 && (text[length - 1] == '\\' || text[length - 1] == '/')) text[length - 1] = '\0';
}

char* GetEnvUTF8(const char* name) {
    if (name == nullptr) return nullptr;
    const char* value = std::getenv(name);
    // The text of getenv can change with the environment, hence the copy. Null means not set; a
    // variable set to nothing gives a copy of an empty text.
    return value != nullptr ? String_Copy(value) : nullptr;
}
