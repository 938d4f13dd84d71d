#include "runtime/data/fs_functions.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_replace.h"
#include "runtime/core/argget.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/file_results.h"
#include "runtime/data/load_save.h"

namespace fs = std::filesystem;

namespace {

constexpr int ATTRIBUTE_READ_ONLY = 1;
constexpr int ATTRIBUTE_HIDDEN = 2;
constexpr int ATTRIBUTE_FOLDER = 16;
constexpr int ATTRIBUTE_MASK = 0x37;

std::string SavePathOf(const char* name) {
    char out[2048];
    LoadSave_GetSaveFileName(out, sizeof(out), name);
    return out;
}

std::string ReadPathOf(const char* name) {
    char out[2048];
    LoadSave_GetReadFileName(out, sizeof(out), name);
    return out;
}

// The save path when the file is in the save area, else the read path when it
// is in the game folder, else "".
std::string ExistingPathOf(const char* name) {
    if (LoadSave_SaveFileExists(name)) return SavePathOf(name);
    if (LoadSave_ReadFileExists(name)) return ReadPathOf(name);
    return std::string();
}

// ---- the search list ----
struct FileFindList {
    int next = 0;
    std::vector<char*> names;
};
FileFindList g_find;
bool g_findActive = false;

// Windows wildcards: "*" any run, "?" one character; letters without case.
bool WildcardMatch(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

// Attribute bits of an entry; -1 for a link or anything else that is neither
// a file nor a folder.
int AttributesOf(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error) {
        DiskErrors_NoteLook(error.value());
        return -1;
    }
    int bits = 0;
    if (status.type() == fs::file_type::directory)
        bits |= ATTRIBUTE_FOLDER;
    else if (status.type() != fs::file_type::regular)
        return -1;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) bits |= ATTRIBUTE_READ_ONLY;
    const std::string name = path.filename().string();
    if (!name.empty() && name[0] == '.') bits |= ATTRIBUTE_HIDDEN;
    return bits & ATTRIBUTE_MASK;
}

// Calls visit(name, attributes) for each entry the mask matches, in listing order.
template <typename Visit>
void ListMask(const char* mask, Visit visit) {
    if (mask == nullptr || mask[0] == '\0') return;
    const fs::path path(mask);
    const std::string pattern = path.filename().string();
    const fs::path folder = path.parent_path();
    if (pattern.empty()) return;
    if (pattern.find_first_of("*?") == std::string::npos) {
        const int bits = AttributesOf(path);
        if (bits >= 0) visit(pattern, bits);
        return;
    }
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        DiskErrors_NoteLook(error.value());
        return;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!WildcardMatch(pattern.c_str(), name.c_str())) continue;
        const int bits = AttributesOf(it->path());
        if (bits >= 0 && !visit(name, bits)) return;
    }
}

// ---- the legacy text file ----
struct LegacyFile {
    char* name = nullptr;
    std::FILE* stream = nullptr;
    int state = 0;  // 0 closed, 1 reading, 2 writing
};
LegacyFile g_legacy;

// A character as a text-mode stream reads it: a carriage return before a
// line feed is dropped.
int LegacyGetChar() {
    int c = std::fgetc(g_legacy.stream);
    if (c == '\r') {
        const int after = std::fgetc(g_legacy.stream);
        if (after == '\n') return '\n';
        if (after != EOF) std::ungetc(after, g_legacy.stream);
    }
    return c;
}

// Writes as a text-mode stream: every line feed becomes a carriage return and
// a line feed.
void LegacyPutText(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') std::fputc('\r', g_legacy.stream);
        std::fputc(*p, g_legacy.stream);
    }
}

bool LegacyReadable(const char* message) {
    if (g_legacy.state == 1) return true;
    Error_ReportRuntime(message, false);
    return false;
}

bool LegacyWritable() {
    if (g_legacy.state == 2) return true;
    Error_ReportRuntime("File not opened for writing.", false);
    return false;
}

// The legacy file's name, resolved by the save-area rules: reads look in the
// save area, then the game folder; writes go to the save area.
void LegacyOpen(const std::string& path, const char* name, const char* mode, int state) {
    LegacyFile_Close();
    if (path.empty()) return;
    g_legacy.stream = std::fopen(path.c_str(), mode);
    if (g_legacy.stream == nullptr) return;
    g_legacy.name = String_Copy(name);
    g_legacy.state = state;
}

std::string FilenameDirectory(const char* name, const char* nullMessage) {
    if (name == nullptr) {
        Error_ReportRuntime(nullMessage, true);
        return std::string();
    }
    char* part = GetDirectoryPart(name);
    std::string directory(part);
    MEM_FREE(part);
    if (directory.empty()) {
        const std::string path = ExistingPathOf(name);
        if (!path.empty()) {
            part = GetDirectoryPart(path.c_str());
            directory = part;
            MEM_FREE(part);
        }
    }
    return directory;
}

}  // namespace

// ---- files ----

void F_FileExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    File_SetResultReal(result, LoadSave_ReadFileExists(name) || LoadSave_SaveFileExists(name) ? 1.0 : 0.0);
}

void F_FileDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    if (!LoadSave_SaveFileExists(name)) return;
    File_SetResultReal(result, LoadSave_DeleteFile(name) ? 1.0 : 0.0);
}

void F_FileRename(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* oldName = TKGetString(args, 0);
    const char* newName = TKGetString(args, 1);
    if (!LoadSave_SaveFileExists(oldName)) return;
    const std::string from = SavePathOf(oldName);
    const std::string to = SavePathOf(newName);
    File_SetResultReal(result, !to.empty() && std::rename(from.c_str(), to.c_str()) == 0 ? 1.0 : 0.0);
}

void F_FileCopy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* source = TKGetString(args, 0);
    const char* destination = TKGetString(args, 1);
    File_SetResultReal(result, -1.0);
    const std::string from = ExistingPathOf(source);
    const std::string to = SavePathOf(destination);
    if (!to.empty()) CreateDirectoryForFile(to.c_str());
    // A copy onto itself (the same file under another spelling) is done
    // already; opening the destination would empty it.
    std::error_code same;
    if (!from.empty() && !to.empty() && fs::equivalent(from, to, same)) {
        File_SetResultReal(result, 0.0);
        return;
    }
    std::FILE* in = from.empty() ? nullptr : std::fopen(from.c_str(), "rb");
    uint8_t* whole = nullptr;
    int wholeSize = 0;
    if (in == nullptr) {
        whole = LoadSave_ReadFile(source, &wholeSize);
        if (whole == nullptr) {
            DebugConsole->Output("Unable to open source file %s\n", source != nullptr ? source : "");
            return;
        }
    }
    // The copy replaces the destination only once it is whole.
    FileReplace out(to);
    if (to.empty() || !out.IsOpen()) {
        DebugConsole->Output("Unable to open destination file %s (%s)\n", destination != nullptr ? destination : "",
                             to.empty() ? "not allowed" : DiskCauseText(out.Error()).c_str());
        if (in != nullptr) std::fclose(in);
        MEM_FREE(whole);
        return;
    }
    bool copied = true;
    if (in != nullptr) {
        char block[4096];
        size_t n;
        while (copied && (n = std::fread(block, 1, sizeof(block), in)) > 0) copied = out.Write(block, n);
        if (std::ferror(in) != 0) copied = false;
        std::fclose(in);
    } else {
        if (wholeSize > 0) copied = out.Write(whole, static_cast<size_t>(wholeSize));
        MEM_FREE(whole);
    }
    // What is not committed is removed with `out`. A copy in place is made,
    // also when its folder's sync failed (the console hears of that).
    const FileReplaceResult committed = copied ? out.Commit() : FileReplaceResult::kNotReplaced;
    if (!copied || !LoadSave_InPlace(committed, to.c_str(), out.Error())) {
        DebugConsole->Output("Unable to write destination file %s (%s)\n", destination != nullptr ? destination : "",
                             out.Error() != 0 ? DiskCauseText(out.Error()).c_str() : "the source could not be read");
        return;
    }
    File_SetResultReal(result, 0.0);
}

// ---- folders ----

void F_DirectoryExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    const bool found =
        Directory_Exists(SavePathOf(name).c_str()) || Directory_Exists(ReadPathOf(name).c_str());
    File_SetResultReal(result, found ? 1.0 : 0.0);
}

void F_DirectoryCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::string path = SavePathOf(TKGetString(args, 0));
    bool made = false;
    if (!path.empty()) {
        CreateDirectoryRecursive(path.data());
        made = Directory_Exists(path.c_str());
    }
    File_SetResultReal(result, made ? 1.0 : 0.0);
}

void F_DirectoryDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    if (name == nullptr || name[0] == '\0') return;
    const std::string path = SavePathOf(name);
    if (!path.empty()) IO_DirectoryDestroy(path.c_str());
}

// ---- the file search ----

void FileFind_Clear() {
    for (char* name : g_find.names) MEM_FREE(name);
    g_find.names.clear();
    g_find.next = 0;
}

void FileFind_AddName(const char* name) {
    if (name == nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
    for (const char* known : g_find.names)
        if (std::strcmp(known, name) == 0) return;
    g_find.names.push_back(String_Copy(name));
}

void FileFind_Search(const char* mask, int attributes) {
    ListMask(mask, [attributes](const std::string& name, int bits) {
        bool take;
        if ((bits & ATTRIBUTE_FOLDER) != 0)
            take = (attributes & ATTRIBUTE_FOLDER) != 0;
        else
            take = (attributes & ~ATTRIBUTE_FOLDER) == 0 || (attributes & bits) != 0;
        if (take) FileFind_AddName(name.c_str());
        return true;
    });
}

int FileAttributesOf(const char* path) {
    int found = 0;
    ListMask(path, [&found](const std::string&, int bits) {
        found = bits;
        return false;
    });
    return found;
}

void F_FileFindFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* mask = TKGetString(args, 0);
    const int attributes = static_cast<int>(TKGetReal(args, 1));
    File_SetResultText(result, "");
    FileFind_Clear();
    g_findActive = false;
    char savePath[1024];
    char readPath[1024];
    LoadSave_GetSaveFileName(savePath, sizeof(savePath), mask);
    LoadSave_GetReadFileName(readPath, sizeof(readPath), mask);
    FileFind_Search(savePath, attributes);
    FileFind_Search(readPath, attributes);
    if (g_find.names.empty()) return;
    g_findActive = true;
    File_SetResultText(result, g_find.names[0]);
}

void F_FileFindNext(RValue& result, CInstance*, CInstance*, int, RValue*) {
    File_SetResultText(result, "");
    if (!g_findActive) return;
    ++g_find.next;
    if (g_find.next < static_cast<int>(g_find.names.size())) File_SetResultText(result, g_find.names[g_find.next]);
}

void F_FileFindClose(RValue&, CInstance*, CInstance*, int, RValue*) {
    if (!g_findActive) return;
    FileFind_Clear();
    g_findActive = false;
}

void F_FileAttributes(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string path = ExistingPathOf(TKGetString(args, 0));
    File_SetResultReal(result, path.empty() ? 0.0 : FileAttributesOf(path.c_str()));
}

// ---- file-name parts ----

void F_FilenameName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    File_SetResultOwned(result, GetFileNamePart(TKGetString(args, 0)));
}

void F_FilenameDrive(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    File_SetResultOwned(result, GetDrivePart(TKGetString(args, 0)));
}

void F_FilenameExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    File_SetResultOwned(result, GetFileExtension(TKGetString(args, 0)));
}

void F_FilenamePath(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    std::string directory = FilenameDirectory(name, "null string passed to filename_path");
    // The folder ends with this system's separator.
    if (!directory.empty()) directory += '/';
    File_SetResultText(result, directory.c_str());
}

void F_FilenameDir(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    std::string directory = FilenameDirectory(name, "null string passed to filename_dir");
    if (directory.size() >= 2 && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
    File_SetResultText(result, directory.c_str());
}

void F_FilenameChangeExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* path = TKGetString(args, 0);
    const char* extension = TKGetString(args, 1);
    const std::string text = path != nullptr ? path : "";
    const std::string ext = extension != nullptr ? extension : "";
    const size_t dot = text.rfind('.');
    std::string out;
    if (dot != std::string::npos)
        out = text.substr(0, dot) + ext;
    else if (!ext.empty() && ext[0] != '.')
        out = text + "." + ext;
    else
        out = text + ext;
    File_SetResultText(result, out.c_str());
}

// ---- the legacy text file ----

void LegacyFile_Close() {
    if (g_legacy.stream != nullptr) std::fclose(g_legacy.stream);
    MEM_FREE(g_legacy.name);
    g_legacy = LegacyFile();
}

void F_FileOpenRead(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    LegacyFile_Close();
    const std::string path = ExistingPathOf(name);
    if (!path.empty() && File_Exists(path.c_str())) LegacyOpen(path, name, "rb", 1);
}

void F_FileOpenWrite(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    if (name == nullptr || name[0] == '\0') {
        Error_ReportRuntime("Error opening file for writing.", false);
        return;
    }
    LegacyOpen(SavePathOf(name), name, "wb+", 2);
}

void F_FileOpenAppend(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    if (name == nullptr || name[0] == '\0') {
        Error_ReportRuntime("Error opening file for appending.", false);
        return;
    }
    LegacyOpen(SavePathOf(name), name, "ab+", 2);
}

void F_FileClose(RValue&, CInstance*, CInstance*, int, RValue*) { LegacyFile_Close(); }

void F_FileEof(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!LegacyReadable("File is not opened for reading.")) return;
    File_SetResultReal(result, std::feof(g_legacy.stream) != 0 ? 1.0 : 0.0);
}

void F_FileReadString(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!LegacyReadable("File not opened for reading.")) return;
    std::string text;
    for (;;) {
        const int c = LegacyGetChar();
        if (c == EOF || c == '\n' || c == '\r') break;
        if (text.size() < 1023) text += static_cast<char>(c);
    }
    File_SetResultText(result, text.c_str());
}

void F_FileReadln(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!LegacyReadable("File not opened for reading.")) return;
    std::string text;
    for (;;) {
        const int c = LegacyGetChar();
        if (c == EOF) break;
        if (text.size() < 1023) text += static_cast<char>(c);
        if (c == '\n') break;
    }
    File_SetResultText(result, text.c_str());
}

void F_FileReadReal(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!LegacyReadable("File not opened for reading.")) return;
    double value = 0;
    if (std::fscanf(g_legacy.stream, "%lf", &value) != 1) value = 0;
    File_SetResultReal(result, value);
}

void F_FileWriteString(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* text = TKGetString(args, 0);
    if (!LegacyWritable()) return;
    if (text != nullptr) LegacyPutText(text);
}

void F_FileWriteReal(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const double value = TKGetReal(args, 0);
    if (!LegacyWritable()) return;
    char text[512];
    std::snprintf(text, sizeof(text), "%10.4f", value);
    LegacyPutText(text);
}

void F_FileWriteln(RValue&, CInstance*, CInstance*, int, RValue*) {
    if (LegacyWritable()) LegacyPutText("\n");
}

// ---- the command line, the environment and programs ----

void F_ParameterCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
    File_SetResultReal(result, ProgramArgumentCount);
}

void F_ParameterString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    File_SetResultText(result, Program_GetArgument(TKGetInt32(args, 0)));
}

void F_EnvironmentGetVariable(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* value = GetEnvUTF8(TKGetString(args, 0));
    if (value == nullptr)
        File_SetResultText(result, "");
    else
        File_SetResultOwned(result, value);
}

void F_ExecuteProgram(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* program = TKGetString(args, 0);
    const char* arguments = TKGetString(args, 1);
    const bool wait = TKGetBool(args, 2);
    File_SetResultReal(result, 0.0);
    char* folder = GetCurrentDirectoryUTF8();
    const bool started = IO_ExecuteProgram(program, arguments, folder, wait);
    MEM_FREE(folder);
    if (!started) {
        DebugConsole->Output("Cannot execute %s\n", program != nullptr ? program : "");
        File_SetResultReal(result, -1.0);
    }
}

void F_ExecuteShell(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* program = TKGetString(args, 0);
    const char* arguments = TKGetString(args, 1);
    File_SetResultReal(result, 0.0);
    if (program == nullptr || program[0] == '\0') return;
    char* folder = GetCurrentDirectoryUTF8();
    const bool started = IO_ExecuteShell(program, arguments, folder);
    MEM_FREE(folder);
    if (!started) {
        DebugConsole->Output("Cannot execute %s\n", program);
        File_SetResultReal(result, -1.0);
    }
}
