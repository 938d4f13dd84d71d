// File sizes from the file system, and the size check before a read.
#include "game/scripts/store/file_limits.h"

#include <sys/stat.h>

#include <string>

#include "game/scripts/utilities/utilities.h"
#include "runtime/data/load_save.h"

namespace game {

int64_t StoreFileLimit(const Value& name) {
    const std::string text = bi::string(name).text();
    // The separator is part of the match, so "saves/cart.de" gets the cart limit and "mycart.de"
    // the level limit.
    const bool isCart = text == "cart.de" || text.ends_with("/cart.de") || text.ends_with("\\cart.de");
    return isCart ? kCartFileMaxBytes : kLevelFileMaxBytes;
}

// A save file hides a readable file of the same name. The result is empty when neither exists.
std::string FileReadPath(const Value& name) {
    const std::string text = bi::string(name).text();
    char path[4096];
    path[0] = '\0';
    if (LoadSave_SaveFileExists(text.c_str()))
        LoadSave_GetSaveFileName(path, sizeof(path), text.c_str());
    else if (LoadSave_ReadFileExists(text.c_str()))
        LoadSave_GetReadFileName(path, sizeof(path), text.c_str());
    return path;
}

// Gives -1 for a missing file, a failed stat or anything but a regular file, such as a directory.
int64_t FileSizeOnDisk(const Value& name) {
    const std::string path = FileReadPath(name);
    if (path.empty()) return -1;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool FileWithinLimit(const Value& name, int64_t limit) {
    const int64_t size = FileSizeOnDisk(name);
    // A size equal to the limit passes, and so does -1, so a missing file is not refused here.
    if (size <= limit) return true;
    sdm(Value("File refused: ") + bi::string(name) + " holds " + Value(std::to_string(size)) +
        " bytes, more than the " + Value(std::to_string(limit)) + " allowed");
    return false;
}

// A refused file still leaves an ini open, built from a string instead of the disk, so the
// caller's later ini calls have one to work on.
void IniOpenWithin(const Value& name, int64_t limit) {
    if (FileWithinLimit(name, limit))
        bi::ini_open(name);
    else
        bi::ini_open_from_string("");
}

}  // namespace game
