// The cartridges shipped beside the program become the player's own at the
// first start: while the save area has no "carts" folder, the cartridge
// folders of "shipped_carts" (found beside the program) are copied into it.
// From then on they are listed, started, saved, copied and deleted like any
// other cartridge, and a deleted one stays deleted.
//
// The first start notes every shipped folder as pending before it copies
// any. Each is copied whole into the staging folder and only then moved into
// "carts" in one step; one that cannot be copied stays pending, and the next
// start copies the pending ones. While a cartridge is pending, a folder of
// its name that lacks a file of the shipped one (a copy cut short) is
// replaced; without the note a folder in "carts" is the player's and is
// never touched. A start that cannot write the note makes no "carts" folder,
// so the next start is a first start.
#include <vector>

#include "game/scripts/carts/carts.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Cartridge folders hold their files, "levels/" and "images/": nothing
// deeper is copied.
constexpr int kDepth = 3;

constexpr const char* kPending = "shipped_pending.ini";
constexpr const char* kSection = "pending";

// The names of a folder's entries (from the file search, which passes over
// links).
std::vector<Value> entries(const Value& folder) {
    std::vector<Value> names;
    for (Value name = bi::file_find_first(folder + "/*", 16); name != ""; name = bi::file_find_next())
        names.push_back(name);
    bi::file_find_close();
    return names;
}

// Copies the folder's files and subfolders into `to` in the save area; false
// when a folder or a file could not be written.
bool copy_folder(const Value& from, const Value& to, int depth) {
    bi::directory_create(to);
    if (!truthy(bi::directory_exists(to))) return false;
    for (const Value& name : entries(from)) {
        const Value source = from + "/" + name;
        if (truthy(bi::directory_exists(source))) {
            if (depth > 1 && !copy_folder(source, to + "/" + name, depth - 1)) return false;
        } else if (bi::file_copy(source, to + "/" + name) < 0) {
            return false;
        }
    }
    return true;
}

// The files below a folder (to `depth` levels), as paths relative to it.
void files_below(const Value& folder, const Value& prefix, int depth, std::vector<Value>& out) {
    for (const Value& name : entries(folder)) {
        const Value path = folder + "/" + name;
        if (!truthy(bi::directory_exists(path)))
            out.push_back(prefix + name);
        else if (depth > 1)
            files_below(path, prefix + name + "/", depth - 1, out);
    }
}

// Whether the folder of the save area holds every file of the shipped one.
bool holds_every_file(const Value& shipped, const Value& to) {
    std::vector<Value> files;
    files_below(shipped, "", kDepth, files);
    for (const Value& file : files)
        if (!SaveAreaFileExists(to + "/" + file)) return false;
    return true;
}

// The shipped folder copied whole beside "carts", then moved to `to` in one
// step (in the place of a folder there that lacks files).
bool copy_in(const Value& from, const Value& to, const Value& name) {
    const Value staged = StagingFolder(name);
    if (staged == "") return false;
    const bool whole = copy_folder(from, staged, kDepth);
    const bool placed = whole && (truthy(bi::directory_exists(to)) ? ReplaceFolder(staged, to) : MoveFolderIn(staged, to));
    DropStaged(staged);
    return placed;
}

// The shipped cartridge folders.
std::vector<Value> shipped_folders() {
    std::vector<Value> out;
    for (const Value& name : entries(kShippedCarts))
        if (name != "." && name != ".." && truthy(bi::directory_exists(Value(kShippedCarts) + "/" + name)))
            out.push_back(name);
    return out;
}

}  // namespace

void copy_shipped_carts() {
    if (!truthy(bi::directory_exists(kShippedCarts))) return;
    const std::vector<Value> shipped = shipped_folders();
    std::vector<Value> pending;
    if (!truthy(bi::directory_exists("carts"))) {
        if (!shipped.empty()) {
            bi::ini_open(kPending);
            for (const Value& name : shipped) bi::ini_write_real(kSection, name, 1);
            bi::ini_close();
            if (!truthy(bi::file_exists(kPending))) {
                sdm(Value("The shipped cartridges are copied at the next start: ") + kPending +
                    " could not be written");
                NoteShippedCartsUncopied();
                return;
            }
        }
        bi::directory_create("carts");
        pending = shipped;
    } else if (truthy(bi::file_exists(kPending))) {
        bi::ini_open(kPending);
        for (const Value& name : shipped)
            if (bi::ini_read_real(kSection, name, 0) == 1) pending.push_back(name);
        bi::ini_close();
    }
    if (pending.empty()) return;
    sdm(Value("Copying the shipped cartridges into carts"));
    std::vector<Value> copied;
    bool left = false;
    for (const Value& name : pending) {
        const Value from = Value(kShippedCarts) + "/" + name;
        const Value to = Value("carts/") + name;
        const bool there = truthy(bi::directory_exists(to));
        if (there && holds_every_file(from, to)) {
            copied.push_back(name);
            continue;
        }
        if (there) sdm(Value("The shipped cartridge in ") + to + " lacks some of its files: it is copied again");
        if (!copy_in(from, to, name)) {
            sdm(Value("The shipped cartridge ") + name + " could not be copied; it is copied at the next start");
            left = true;
            continue;
        }
        copied.push_back(name);
    }
    if (!left) {
        bi::file_delete(kPending);
        return;
    }
    NoteShippedCartsUncopied();
    bi::ini_open(kPending);
    for (const Value& name : copied) bi::ini_write_real(kSection, name, 0);
    bi::ini_close();
}

}  // namespace game
