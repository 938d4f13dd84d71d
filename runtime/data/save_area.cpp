// File names from scripts resolved inside the save area (writes) or the game
// folder (reads), and whole files at resolved paths.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>
#include <system_error>

#include "runtime/core/memory_manager.h"
#include "runtime/core/console.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/runner.h"

uint8_t* LoadSave_ReadWholeFile(const char* path, int* size) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // Only plain files: a folder or a device never reads as a file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    std::setvbuf(file, nullptr, _IOFBF, 32768);
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    // A size the block cannot hold is not read.
    if (length < 0 || length > INT_MAX - 1 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(length > 0 ? length : 1)));
    const size_t read = length > 0 ? std::fread(block, 1, static_cast<size_t>(length), file) : 0;
    std::fclose(file);
    if (read != static_cast<size_t>(length)) {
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
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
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

std::string ReadPath(const char* name) {
    std::string relative;
    const char* base = GetGameDirectory();
    return SafeRelative(InsideBase(name, base), relative) ? Under(base, relative) : std::string();
}

std::string SavePath(const char* name, bool log) {
    std::string relative;
    std::string path;
    const char* base = GetSavePrePend();
    if (SafeRelative(InsideBase(name, base), relative)) path = Under(base, relative);
    if (path.empty() && log && name != nullptr)
        DebugConsole->Output("Error! not allowing save with filename '%s'\n", name);
    return path;
}

}  // namespace

void LoadSave_GetReadFileName(char* out, int size, const char* name) { Store(out, size, ReadPath(name)); }

void LoadSave_GetSaveFileName(char* out, int size, const char* name) { Store(out, size, SavePath(name, true)); }

bool LoadSave_ReadFileExists(const char* name) { return OpensForReading(ReadPath(name)); }

bool LoadSave_SaveFileExists(const char* name) { return OpensForReading(SavePath(name, false)); }

bool LoadSave_WriteFile(const char* name, const void* data, int length) {
    const std::string path = SavePath(name, true);
    if (path.empty() || length < 0 || (data == nullptr && length > 0)) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    if (length > 0) std::fwrite(data, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    return true;
}
