// File names from scripts resolved inside the save area (writes) or the game
// folder (reads), and whole files at resolved paths.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "runtime/data/load_save.h"

#include "platform/file_replace.h"

#include "runtime/core/memory_manager.h"
#include "runtime/core/console.h"
#include "runtime/core/strings.h"
#include "runtime/core/utf8.h"
#include "runtime/core/runner_state.h"

uint8_t* LoadSave_ReadWholeFile(const char* path, int* size) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // Only plain files: a folder or a device never reads as a file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        DiskErrors_NoteLook(error.value());
        return nullptr;
    }
    // An open or a read that fails is noted as a failed look is, so that a
    // caller told only "not read" learns why.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        DiskErrors_NoteLook(errno);
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IOFBF, 32768);
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    const bool sought = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (!sought) DiskErrors_NoteLook(errno);
    // A size the block cannot hold is not read.
    if (!sought || length > INT_MAX - 1) {
        std::fclose(file);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(length > 0 ? length : 1)));
    errno = 0;
    const size_t read = length > 0 ? std::fread(block, 1, static_cast<size_t>(length), file) : 0;
    const int readError = std::ferror(file) != 0 ? errno : 0;
    std::fclose(file);
    if (read != static_cast<size_t>(length)) {
        if (readError != 0) DiskErrors_NoteLook(readError);
        MEM_FREE(block);
        return nullptr;
    }
    if (size != nullptr) *size = static_cast<int>(length);
    return block;
}

// ---- names from scripts, resolved inside the save area or the game folder ----

namespace {

// The name as a safe relative path: "\\" read as "/", "./" parts dropped.
// Refused (false): an empty name, an absolute path, a drive name ("C:..."),
// and any ".." part.
bool SafeRelative(const char* name, std::string& out) {
    out.clear();
    if (name == nullptr || name[0] == '\0') return false;
    std::string text(name);
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text[0] == '/') return false;
    if (text.size() >= 2 && text[1] == ':') return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return !out.empty();
}

// base + relative when no part below base is a symbolic link, else "".
std::string Under(const char* base, const std::string& relative) {
    if (base == nullptr || base[0] == '\0' || relative.empty()) return std::string();
    std::string path(base);
    if (path.back() != '/') path += '/';
    size_t start = 0;
    std::string walked = path;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        walked += relative.substr(start, end - start);
        std::error_code error;
        if (std::filesystem::symlink_status(walked, error).type() == std::filesystem::file_type::symlink)
            return std::string();
        walked += '/';
        start = end + 1;
    }
    return path + relative;
}

void Store(char* out, int size, const std::string& path) {
    if (out == nullptr || size <= 0) return;
    // A path that does not fit is not allowed: the buffer gets "".
    if (path.size() + 1 > static_cast<size_t>(size)) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
}

bool OpensForReading(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        DiskErrors_NoteLook(error.value());
        return false;
    }
    // A file there that does not open is noted, as a failed look is.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        DiskErrors_NoteLook(errno);
        return false;
    }
    std::fclose(file);
    return true;
}

// A full path that already lies in `base` is taken as the part after it.
const char* InsideBase(const char* name, const char* base) {
    if (name == nullptr || base == nullptr || base[0] != '/') return name;
    size_t length = std::strlen(base);
    while (length > 1 && base[length - 1] == '/') --length;
    if (std::strncmp(name, base, length) == 0 && (name[length] == '/' || name[length] == '\\'))
        return name + length + 1;
    return name;
}

// An absolute name in its plain form ("\\" read as "/", "." and ".." parts
// folded); "" for a relative name.
std::string FullPath(const char* name) {
    if (name == nullptr) return std::string();
    std::string text(name);
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] != '/') return std::string();
    return std::filesystem::path(text).lexically_normal().string();
}

// Code points compared, letters A to Z without case.
bool SameFolded(const char* a, const char* b) {
    for (;;) {
        int ca = UTF8_DecodeAndAdvance(&a);
        int cb = UTF8_DecodeAndAdvance(&b);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// The path lies in the folder of a prefix node: the node's characters match
// and the path goes on with a separator there (or the node ends with one).
bool InsidePrefix(const char* node, const char* path) {
    const int count = UTF8_Length(node);
    const char* a = node;
    const char* b = path;
    for (int i = 0; i < count; ++i) {
        const int ca = UTF8_DecodeAndAdvance(&a);
        const int cb = UTF8_DecodeAndAdvance(&b);
        if (ca != cb || cb == 0) return false;
    }
    return *b == '\0' || *b == '/' || (a > node && a[-1] == '/');
}

// The node of the list that lets the path through, NULL when none does.
const PathListNode* FindNode(const PathListNode* head, const char* path, bool prefixOnly) {
    if (path == nullptr) return nullptr;
    for (const PathListNode* node = head; node != nullptr; node = node->next) {
        if (node->path == nullptr) continue;
        if (node->prefix != 0) {
            if (InsidePrefix(node->path, path)) return node;
        } else if (!prefixOnly && SameFolded(node->path, path)) {
            return node;
        }
    }
    return nullptr;
}

// The full path when a list lets it through: an exact node as picked, a
// prefix node only with no link below the folder.
std::string Listed(const PathListNode* head, const std::string& full) {
    if (full.empty()) return std::string();
    const PathListNode* node = FindNode(head, full.c_str(), false);
    if (node == nullptr) return std::string();
    if (node->prefix == 0) return full;
    std::string folder(node->path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (full.size() <= folder.size()) return full;
    return Under(folder.c_str(), full.substr(folder.size() + 1));
}

std::string ReadPath(const char* name) {
    std::string relative;
    const char* base = GetGameDirectory();
    if (SafeRelative(InsideBase(name, base), relative)) return Under(base, relative);
    return Listed(ReadPathList, FullPath(name));
}

std::string SavePath(const char* name, bool log) {
    std::string relative;
    std::string path;
    const char* base = GetSavePrePend();
    const std::string full = FullPath(name);
    const bool listed = !full.empty() && FindNode(SavePathList, full.c_str(), false) != nullptr;
    if (SafeRelative(InsideBase(name, base), relative)) path = Under(base, relative);
    if (!path.empty()) {
        if (listed && log) DebugConsole->Output("Warning! Save location - redirected to: '%s'\n", path.c_str());
        return path;
    }
    if (listed) return Listed(SavePathList, full);
    if (log && name != nullptr) DebugConsole->Output("Error! not allowing save with filename '%s'\n", name);
    return path;
}

}  // namespace

void LoadSave_GetReadFileName(char* out, int size, const char* name) { Store(out, size, ReadPath(name)); }

void LoadSave_GetSaveFileName(char* out, int size, const char* name) { Store(out, size, SavePath(name, true)); }

bool LoadSave_ReadFileExists(const char* name) { return OpensForReading(ReadPath(name)); }

bool LoadSave_SaveFileExists(const char* name) { return OpensForReading(SavePath(name, false)); }

int LoadSave_SaveFileOpenError(const char* name) {
    const std::string path = SavePath(name, false);
    if (path.empty()) return EPERM;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode)) return EINVAL;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return errno;
    std::fclose(file);
    return 0;
}

bool LoadSave_WriteFile(const char* name, const void* data, int length, int* error) {
    int failed = 0;
    if (error == nullptr) error = &failed;
    *error = EINVAL;
    const std::string path = SavePath(name, true);
    if (path.empty() || length < 0 || (data == nullptr && length > 0)) return false;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    int folderError = 0;
    const FolderMakeResult made =
        folder.empty() ? FolderMakeResult::kMade : FileReplace_MakeFolders(folder, &folderError);
    if (made == FolderMakeResult::kNotMade) {
        *error = folderError;
        return false;
    }
    if (made == FolderMakeResult::kMadeUnsynced) LoadSave_TellFolderUnsynced(folder.c_str(), folderError);
    const FileReplaceResult result = FileReplace_Write(path, data, static_cast<size_t>(length), error);
    const bool written = LoadSave_InPlace(result, path.c_str(), *error);
    // Written: a folder's sync that failed is the error to tell.
    if (written && *error == 0) *error = folderError;
    return written;
}

bool LoadSave_InPlace(FileReplaceResult result, const char* path, int error) {
    if (result == FileReplaceResult::kReplacedUnsynced)
        DebugConsole->Output("Warning! the folder sync after '%s' was written failed (%s): it is in place, but a crash "
                             "may still undo it\n",
                             path != nullptr ? path : "", DiskCauseText(error).c_str());
    return result != FileReplaceResult::kNotReplaced;
}

void LoadSave_TellFolderUnsynced(const char* folder, int error) {
    DebugConsole->Output("Warning! the folder sync after the folder '%s' was made failed (%s): it is there, but a "
                         "crash may still undo it\n",
                         folder != nullptr ? folder : "", DiskCauseText(error).c_str());
}

uint64_t LoadSave_UnsyncedWrites() { return FileReplace_UnsyncedCount(); }

uint8_t* LoadSave_ReadFile(const char* name, int* size) {
    const std::string path = ReadPath(name);
    return path.empty() ? nullptr : LoadSave_ReadWholeFile(path.c_str(), size);
}

uint8_t* LoadSave_ReadSaveFile(const char* name, int* size) {
    const std::string path = SavePath(name, false);
    return path.empty() ? nullptr : LoadSave_ReadWholeFile(path.c_str(), size);
}

bool LoadSave_CanOpen(const char* path) { return path != nullptr && OpensForReading(path); }

bool LoadSave_DeleteFile(const char* name) {
    const std::string path = SavePath(name, true);
    if (path.empty()) return false;
    // Only a plain file (or a link itself, never its target) is deleted here.
    std::error_code error;
    const auto type = std::filesystem::symlink_status(path, error).type();
    if (type == std::filesystem::file_type::directory) return false;
    return std::remove(path.c_str()) == 0;
}

FolderMoveResult LoadSave_RenameFolder(const char* from, const char* to) {
    const std::string source = SavePath(from, true);
    const std::string target = SavePath(to, true);
    if (source.empty() || target.empty()) return FolderMoveResult::kRefused;
    return Platform_RenameFolder(source, target);
}

FolderMoveResult LoadSave_ExchangeFolders(const char* a, const char* b) {
    const std::string first = SavePath(a, true);
    const std::string second = SavePath(b, true);
    if (first.empty() || second.empty()) return FolderMoveResult::kRefused;
    return Platform_ExchangeFolders(first, second);
}

std::FILE* LoadSave_fopen(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    return std::fopen(path, mode);
}

// ---- the lists of places the user opened up ----

PathListNode* ReadPathList = nullptr;
PathListNode* SavePathList = nullptr;

void PathList_Add(PathListNode*& head, const char* path, uint8_t prefix) {
    if (path == nullptr) return;
    auto* node = static_cast<PathListNode*>(MEM_ALLOC(sizeof(PathListNode)));
    node->path = String_Copy(path);
    node->prefix = prefix;
    node->next = head;
    head = node;
}

bool MatchesPathPrefixList(const PathListNode* head, const char* path) {
    return FindNode(head, path, false) != nullptr;
}

bool MatchesPathList(const PathListNode* head, const char* path) { return FindNode(head, path, true) != nullptr; }

void PathList_Clear(PathListNode*& head) {
    while (head != nullptr) {
        PathListNode* node = head;
        head = node->next;
        MEM_FREE(node->path);
        MEM_FREE(node);
    }
}
