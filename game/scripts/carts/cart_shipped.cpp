// The cartridges shipped beside the program become the player's own at the
// first start: while the save area has no "carts" folder, the cartridge
// folders of "shipped_carts" (found beside the program) are copied into it.
// From then on they are listed, started, saved, copied and deleted like any
// other cartridge, and a deleted one stays deleted.
#include <vector>

#include "game/scripts/carts/carts.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Cartridge folders hold their files, "levels/" and "images/": nothing
// deeper is copied.
constexpr int kDepth = 3;

// Copies the folder's files and subfolders (names from the file search, which
// passes over links) into `to` in the save area.
void copy_folder(const Value& from, const Value& to, int depth) {
    std::vector<Value> names;
    for (Value name = bi::file_find_first(from + "/*", 16); name != ""; name = bi::file_find_next())
        names.push_back(name);
    bi::file_find_close();
    bi::directory_create(to);
    for (const Value& name : names) {
        const Value source = from + "/" + name;
        if (truthy(bi::directory_exists(source))) {
            if (depth > 1) copy_folder(source, to + "/" + name, depth - 1);
        } else {
            bi::file_copy(source, to + "/" + name);
        }
    }
}

}  // namespace

void copy_shipped_carts() {
    if (truthy(bi::directory_exists("carts")) || !truthy(bi::directory_exists(kShippedCarts))) return;
    sdm(Value("Copying the shipped cartridges into carts"));
    copy_folder(kShippedCarts, "carts", kDepth);
}

}  // namespace game
