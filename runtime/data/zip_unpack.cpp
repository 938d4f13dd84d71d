/*
 * Opens a zip archive, reads its entries one at a time into memory and writes each usable one
 * through LoadSave_WriteFile, which applies the save area's own path rules and makes the folders.
 * F_ZipUnzip turns script names into full paths and hands them to Command_Unzip. An entry that is
 * refused, empty or unreadable is passed over, and the walk goes on with the next one.
 */
#include "runtime/data/zip_unpack.h"

#include <zip.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/file_results.h"
#include "runtime/data/load_save.h"

namespace {

// An entry name that stays inside the folder: no absolute path, no drive,
// no ".." part.
bool StaysInside(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\') return false;
    // Reading name[1] is in range because name[0] is known not to be the end of the text.
    if (name[1] == ':') return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            // Only a part of exactly two dots is refused: "a/../b" fails at its second separator,
            // while "..a" and "a..b" pass. The end of the text closes the last part too, so "a/.."
            // is caught.
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') return true;
            part = p + 1;
        }
    }
}

// The entry's bytes, or NULL when it is empty, does not open or fails to read.
uint8_t* ReadEntry(zip_t* archive, const char* name, int* size) {
    zip_file_t* entry = zip_fopen(archive, name, ZIP_FL_NOCASE);
    if (entry == nullptr) return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The same name and flags as in zip_fopen are used, so the size belongs to the entry that was
    // opened. The upper limit keeps the length within the int handed back through size.
    if (zip_stat(archive, name, ZIP_FL_NOCASE, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 || stat.size == 0 ||
        stat.size > static_cast<zip_uint64_t>(INT_MAX - 1)) {
        zip_fclose(entry);
        return nullptr;
    }
    const auto length = static_cast<zip_int64_t>(stat.size);
    auto* bytes = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(length)));
    zip_int64_t have = 0;
    bool failed = false;
    // zip_fread may give fewer bytes than asked, so reading goes on from have until the length is
    // reached. A negative answer drops the block; a zero ends the loop, and size then tells the
    // bytes really read.
    while (have < length) {
        const zip_int64_t got = zip_fread(entry, bytes + have, static_cast<zip_uint64_t>(length - have));
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) break;
        if (got < length - have) std::printf("read underflow detected");
        have += got;
    }
    zip_fclose(entry);
    if (failed) {
        MEM_FREE(bytes);
        return nullptr;
    }
    *size = static_cast<int>(have);
    return bytes;
}

}  // namespace

int Command_Unzip(const char* archivePath, const char* folder, int nameCount, int nameStride, char* names) {
    int error = 0;
    zip_t* archive = archivePath != nullptr && archivePath[0] != '\0' ? zip_open(archivePath, 0, &error) : nullptr;
    if (archive == nullptr) {
        DebugConsole->Output("Unable to open %s for decompression\n", archivePath != nullptr ? archivePath : "");
        return 0;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    const int entries = count > INT_MAX ? INT_MAX : static_cast<int>(count < 0 ? 0 : count);
    char path[1024];
    for (int i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_UNCHANGED);
        if (name == nullptr) continue;
        // Names are stored before the entry is checked, so slot i belongs to entry i even when
        // that entry is skipped. With a stride of 256, entry 2 starts at byte 512, and a longer
        // name is cut to 255 characters and its end mark.
        if (i < nameCount && names != nullptr && nameStride > 0)
            std::snprintf(names + static_cast<size_t>(i) * static_cast<size_t>(nameStride),
                          static_cast<size_t>(nameStride), "%s/%s", folder, name);
        if (!StaysInside(name)) continue;
        int size = 0;
        uint8_t* bytes = ReadEntry(archive, name, &size);
        if (bytes == nullptr) continue;
        const int written = std::snprintf(path, sizeof(path), "%s/%s", folder, name);
        // snprintf answers the full length it needed, so a result of 1024 or more means a cut
        // path, which must not be written under the wrong name.
        if (written < 0 || written >= static_cast<int>(sizeof(path)) || !LoadSave_WriteFile(path, bytes, size))
            DebugConsole->Output("UNZIP: Failed to write compressed file entry :o");
        MEM_FREE(bytes);
    }
    zip_close(archive);
    // The answer counts skipped and failed entries as well as written ones.
    return entries;
}

void F_ZipUnzip(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    const char* folder = TKGetString(args, 1);
    File_SetResultReal(result, 0.0);
    char archivePath[1024];
    char destination[1024];
    // A file in the save area wins over one of the same name in the game folder. When neither
    // exists the save path is taken, the archive does not open and the result is 0.
    if (!LoadSave_SaveFileExists(name) && LoadSave_ReadFileExists(name))
        LoadSave_GetReadFileName(archivePath, sizeof(archivePath), name);
    else
        LoadSave_GetSaveFileName(archivePath, sizeof(archivePath), name);
    LoadSave_GetSaveFileName(destination, sizeof(destination), folder);
    File_SetResultReal(result, Command_Unzip(archivePath, destination, 0, 0, nullptr));
}
