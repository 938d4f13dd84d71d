// Cartridge ids and writing a cartridge's folder.
#include <utility>
#include <vector>

#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

Value CartKey() {
    const Value k = global[key];
    return (truthy(bi::is_string(k)) ? k : Value("")) + StoreKeySuffix();
}

ZDL_SCRIPT(uID_create) {
    const Value steamId = bi::steam_get_user_steam_id();
    const Value letter = bi::irandom_range(65, 90);
    const Value second = bi::date_get_second_of_year(bi::date_current_datetime());
    return bi::string(steamId) + "_" + bi::chr(letter) + bi::string(second);
}

// From the file system, so no file is read to learn its size.
Value CartFileSize(const Value& path) {
    const int64_t size = FileSizeOnDisk(path);
    return size < 0 ? 0 : static_cast<double>(size);
}

namespace {

// Writes a sprite's first frame as a PNG through a surface, so sprites of
// the archive (which keep no bitmap of their own) are written too. The
// picture is written beside the file and then put in its place, so a failed
// write is seen and leaves an earlier picture as it was.
bool SavePicture(const Value& sprite, const Value& folder) {
    const Value w = bi::sprite_get_width(sprite);
    const Value h = bi::sprite_get_height(sprite);
    if (w < 1 || h < 1) return false;
    const Value surface = bi::surface_create(w, h);
    if (!truthy(bi::surface_exists(surface))) return false;
    bi::surface_set_target(surface);
    bi::draw_clear_alpha(0, 0);
    bi::draw_sprite(sprite, 0, bi::sprite_get_xoffset(sprite), bi::sprite_get_yoffset(sprite));
    bi::surface_reset_target();
    const Value part = folder + "/cart.new.png";
    if (truthy(bi::file_exists(part))) bi::file_delete(part);
    bi::surface_save(surface, part);
    bi::surface_free(surface);
    if (CartFileSize(part) > 0 && truthy(bi::file_rename(part, folder + "/cart.png"))) return true;
    if (truthy(bi::file_exists(part))) bi::file_delete(part);
    return false;
}

// The cartridge file is written last, once the levels and pictures it names
// are in the folder; a save whose cartridge file cannot be written leaves the
// folder's cartridge file as it was last saved (a new cartridge's folder is
// removed again), and the slots keep their files and changed marks.
void SaveOne() {
    Value fc = 2;
    const Value folder = Value("carts/") + self[cartID];
    const bool isNew = !truthy(bi::directory_exists(folder));
    if (isNew) bi::directory_create(folder);
    const Value file = folder + "/cart.de";

    // The level names of the file on disk, kept for the slots not saved now.
    std::vector<Value> kept(10, Value(""));
    safe_ini_open(file, CartKey());
    const bool readable = safe_ini_read_string("header", "uID", "") != "";
    for (int i = 0; i < 10 && readable; ++i) kept[i] = safe_ini_read_string("level", Value("level") + bi::string(i), "");
    safe_ini_end_reading();

    safe_ini_open_empty(file, CartKey());
    safe_ini_write_string("header", "name", self[cartName]);
    safe_ini_write_string("header", "author", bi::steam_get_persona_name());
    safe_ini_write_string("header", "desc", self[cartDesc]);
    safe_ini_write_string("header", "gameVersion", global[version]);
    safe_ini_write_string("header", "uID", self[cartID]);
    safe_ini_write_string("header", "authorID", bi::string(bi::steam_get_user_steam_id()));
    safe_ini_write_string("header", "wsID", bi::string(self[workshopID]));
    safe_ini_write_real("header", "cartVersion", self[cartVersion]);
    safe_ini_write_real("header", "cartType", self[cartType]);
    safe_ini_write_real("header", "players", self[playerCount]);
    safe_ini_write_real("header", "dateDay", bi::date_get_day(bi::date_current_datetime()));
    safe_ini_write_real("header", "dateMon", bi::date_get_month(bi::date_current_datetime()));
    safe_ini_write_real("header", "dateYear", bi::date_get_year(bi::date_current_datetime()));
    safe_ini_write_string("filelist", "0", "cart.de");
    safe_ini_write_string("filelist", "1", "cart.png");
    safe_ini_write_real("level", "levelcount", self[levelCount]);
    // Slots whose changed level or stage picture could not be copied stay
    // marked as changed and keep the name the cartridge had for them.
    std::vector<bool> failed(10, false);
    // The slots' new paths, taken only once the cartridge file is written.
    std::vector<std::pair<Value, Value>> moved;
    for (Value i = 0; i < self[levelCount]; i += 1) {
        const Value path = self[levels][i];
        const int slot = i.int32();
        const Value levelKey = Value("level") + bi::string(i);
        if (slot < 10 && kept[slot] != "") safe_ini_write_string("level", levelKey, kept[slot]);
        const bool named = truthy(bi::is_string(path)) && path != "";
        if (!(named && truthy(self[levelChanged][i]))) {
            if (named) safe_ini_write_string("level", levelKey, bi::filename_name(path));
            continue;
        }
        const Value name = bi::filename_name(path);
        const Value dest = folder + "/levels/" + name;
        if (path != dest) {
            sdm(Value("Copying level from ") + path + " to " + "/carts/" + self[cartID] + "/levels/" + name);
            if (bi::file_copy(path, dest) < 0) {
                sdm(Value("The level ") + path + " could not be copied to " + dest);
                if (slot < 10) failed[slot] = true;
                continue;
            }
            moved.emplace_back(i, dest);
        }
        safe_ini_write_string("level", levelKey, name);
        safe_ini_write_string("filelist", bi::string(fc), Value("/levels/") + name);
        fc += 1;
        const Value preview = Value("Temp/Level") + bi::string(i) + ".png";
        if (self[cartType].get().is_number() && self[cartType] == 1 && truthy(bi::file_exists(preview))) {
            const Value stage = Value("/images/stage") + bi::string(i) + ".png";
            if (bi::file_copy(preview, folder + stage) < 0) {
                sdm(Value("The stage picture ") + folder + stage + " could not be written");
                if (slot < 10) failed[slot] = true;
                continue;
            }
            safe_ini_write_string("filelist", bi::string(fc), stage);
            fc += 1;
        }
    }
    safe_ini_write_real("filelist", "count", fc);
    if (!safe_ini_close_written()) {
        sdm(Value("The cartridge ") + folder + " could not be saved");
        if (isNew) {
            if (CartFolderDeletable(folder.text())) bi::directory_destroy(folder);
            create_popup("Cart Not Saved#The cartridge file could not be written", "Press any button");
        } else {
            create_popup("Cart Not Saved#The cartridge file could not be written#It stays as it was last saved",
                         "Press any button");
        }
        return;
    }
    for (const auto& [i, dest] : moved) self[levels][i] = dest;
    const bool pictured = !truthy(bi::sprite_exists(self[cartSpr])) || SavePicture(self[cartSpr], folder);
    // The size goes into the written file; a file that cannot take it stays
    // whole without it.
    const Value total = CartFileSize(file) + CartFileSize(folder + "/cart.png");
    if (safe_ini_open(file, CartKey()) == 1) {
        safe_ini_write_real("header", "filesize", total);
        if (!safe_ini_close_written()) sdm(Value("The size of ") + folder + " could not be written");
    } else {
        safe_ini_end_reading();
        sdm(Value("The cartridge file ") + file + " did not read back");
    }
    bool anyFailed = false;
    for (bool f : failed) anyFailed = anyFailed || f;
    if (!pictured) {
        sdm(Value("The picture ") + folder + "/cart.png could not be written");
        create_popup("Cart Not Saved#The cartridge picture could not be written", "Press any button");
    } else {
        self[saved] = 1;
        if (anyFailed) create_popup("Cart Not Saved#A level or its picture could not be copied", "Press any button");
    }
    self[levelChanged] = 0;
    for (int i = 0; i < 10; ++i) self[levelChanged][i] = failed[i] ? 1 : 0;
}

}  // namespace

ZDL_SCRIPT(save_cart) {
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        SaveOne();
    }
    return 0;
}

}  // namespace game
