// Cartridge ids and writing a cartridge's folder.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/kit/picture_file.h"
#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/save_folders.h"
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

// The header key of the mark of a pending item creation.
constexpr const char* kCreationMark = "wsPending";

// The open store's mark, as an untrusted file may hold anything there.
bool CreationMarkOpen() {
    const Value mark = safe_ini_read_string("header", kCreationMark, "");
    if (mark != "" && mark != "1" && mark != "0") sdm(Value("Not taking the creation mark ") + mark);
    return mark == "1";
}

// Writes a sprite's first frame as a PNG through a surface, so sprites of
// the archive (which keep no bitmap of their own) are written too. The file
// is replaced in one step: a failed write is seen and leaves an earlier
// picture as it was.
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
    const bool written = kit::surface_save_written(surface, folder + "/cart.png");
    bi::surface_free(surface);
    return written;
}

// The popup of a save that did not keep everything, with the line that names
// the cause the disk gave; an upload that it stopped says so in its title, so
// that the text keeps to the four lines the popup holds.
void TellSave(const std::string& text, int cause, bool uploading) {
    const size_t title = std::min(text.find('#'), text.size());
    const std::string told = uploading ? text.substr(0, title) + ", Not Uploaded" + text.substr(title) : text;
    create_popup(Value(told) + SaveCauseLines(cause), "Press any button");
}

// The cartridge file is written last, once the levels and pictures it names
// are in the folder; a save whose cartridge file cannot be written leaves the
// folder's cartridge file as it was last saved, and the slots keep their
// files and changed marks. A new cartridge is made whole beside "carts" and
// moved in at once: one that cannot be made leaves no folder. A file the
// folder's sync failed once it was in place counts as saved (it is what the
// next start reads), and the popup says so. Every popup names the cause.
bool SaveOne(bool uploading, bool creating) {
    const DiskErrorWatch disk;
    Value fc = 2;
    const Value place = Value("carts/") + self[cartID];
    // One look decides: a folder that could not be looked at may hold the
    // cartridge, so it is never taken for a new one.
    int unlooked = 0;
    const SaveLook look = LookAtFolder(place, &unlooked);
    if (look == SaveLook::kUnlooked) {
        sdm(Value("The cartridge ") + place + " could not be saved: its folder could not be looked at" +
            SaveCauseNote(unlooked));
        TellSave("Cart Not Saved#Its folder could not be read", unlooked, uploading);
        return false;
    }
    const bool isNew = look == SaveLook::kNone;
    // Where the files are written: the cartridge folder, or for a new one
    // its staging folder.
    const DiskErrorWatch making;
    const Value folder = isNew ? StagingFolder(self[cartID]) : place;
    if (folder == "") {
        const int cause = making.Cause();
        sdm(Value("The cartridge ") + place + " could not be saved: no folder could be made for it" +
            SaveCauseNote(cause));
        TellSave("Cart Not Saved#Its folder could not be made", cause, uploading);
        return false;
    }
    const Value file = folder + "/cart.de";

    // The level names of the file on disk, kept for the slots not saved now,
    // and its mark of a pending item creation.
    std::vector<Value> kept(10, Value(""));
    bool marked = false;
    if (!isNew) {
        safe_ini_open(file, CartKey());
        const bool readable = safe_ini_read_string("header", "uID", "") != "";
        for (int i = 0; i < 10 && readable; ++i)
            kept[i] = safe_ini_read_string("level", Value("level") + bi::string(i), "");
        marked = readable && CreationMarkOpen();
        safe_ini_end_reading();
    }

    safe_ini_open_empty(file, CartKey());
    safe_ini_write_string("header", "name", self[cartName]);
    safe_ini_write_string("header", "author", bi::steam_get_persona_name());
    safe_ini_write_string("header", "desc", self[cartDesc]);
    safe_ini_write_string("header", "gameVersion", global[version]);
    safe_ini_write_string("header", "uID", self[cartID]);
    safe_ini_write_string("header", "authorID", bi::string(bi::steam_get_user_steam_id()));
    safe_ini_write_string("header", "wsID", bi::string(self[workshopID]));
    // Until the item's id is in the file, the file says an item was asked for.
    if (self[workshopID] == "" && (creating || marked)) safe_ini_write_real("header", kCreationMark, 1);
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
    // The slots' new paths, taken only once the cartridge is in its place.
    std::vector<std::pair<Value, Value>> moved;
    // Each popup names the cause of the failure it reports, not another's:
    // that of the first copy that failed.
    int copyCause = 0;
    auto copied = [&copyCause](const Value& from, const Value& to) {
        const DiskErrorWatch copying;
        if (bi::file_copy(from, to) >= 0) return true;
        if (copyCause == 0) copyCause = copying.Cause();
        return false;
    };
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
        const Value dest = place + "/levels/" + name;
        if (path != dest) {
            sdm(Value("Copying level from ") + path + " to " + "/carts/" + self[cartID] + "/levels/" + name);
            if (!copied(path, folder + "/levels/" + name)) {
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
            if (!copied(preview, folder + stage)) {
                sdm(Value("The stage picture ") + place + stage + " could not be written");
                if (slot < 10) failed[slot] = true;
                continue;
            }
            safe_ini_write_string("filelist", bi::string(fc), stage);
            fc += 1;
        }
    }
    safe_ini_write_real("filelist", "count", fc);
    const DiskErrorWatch closing;
    if (!safe_ini_close_written()) {
        const int cause = closing.Cause();
        sdm(Value("The cartridge ") + place + " could not be saved" + SaveCauseNote(cause));
        if (isNew) {
            DropStaged(folder);
            TellSave("Cart Not Saved#The cartridge file could not be written", cause, uploading);
        } else {
            TellSave("Cart Not Saved#The cartridge file could not be written#It stays as it was last saved", cause,
                     uploading);
        }
        return false;
    }
    const DiskErrorWatch picturing;
    const bool pictured = !truthy(bi::sprite_exists(self[cartSpr])) || SavePicture(self[cartSpr], folder);
    const int pictureCause = picturing.Cause();
    // The size goes into the written file; a file that cannot take it stays
    // whole without it.
    const Value total = CartFileSize(file) + CartFileSize(folder + "/cart.png");
    if (safe_ini_open(file, CartKey()) == 1) {
        safe_ini_write_real("header", "filesize", total);
        if (!safe_ini_close_written()) sdm(Value("The size of ") + place + " could not be written");
    } else {
        safe_ini_end_reading();
        sdm(Value("The cartridge file ") + file + " did not read back");
    }
    int moveCause = 0;
    if (isNew && !MoveFolderIn(folder, place, &moveCause)) {
        sdm(Value("The cartridge ") + place + " could not be saved: its folder could not be moved into carts" +
            SaveCauseNote(moveCause));
        // A move that may not have reached the disk is taken back: the staged
        // folder gone (a look that says so) means it is in its place.
        int staged = 0;
        if (LookAtFolder(folder, &staged) == SaveLook::kNone && CartFolderDeletable(place.text()))
            bi::directory_destroy(place);
        DropStaged(folder);
        TellSave("Cart Not Saved#Its folder could not be finished", moveCause, uploading);
        return false;
    }
    for (const auto& [i, dest] : moved) self[levels][i] = dest;
    self[saved] = 1;
    bool anyFailed = false;
    for (bool f : failed) anyFailed = anyFailed || f;
    if (!pictured) sdm(Value("The picture ") + place + "/cart.png could not be written");
    if (!pictured && anyFailed)
        TellSave("Cart Partly Saved#Its picture and a level were not saved#Its cartridge file was saved",
                 copyCause != 0 ? copyCause : pictureCause, uploading);
    else if (!pictured)
        TellSave("Cart Partly Saved#Its picture could not be written#Its file and levels were saved",
                 pictureCause, uploading);
    else if (anyFailed)
        TellSave("Cart Partly Saved#A level or stage picture was not copied#Its file and picture were saved",
                 copyCause, uploading);
    else if (disk.Reported())
        create_popup(Value("Cart Saved") + SaveCauseLines(disk.UnsyncedCause()) + "#Keep a copy", "Press any button");
    self[levelChanged] = 0;
    for (int i = 0; i < 10; ++i) self[levelChanged][i] = failed[i] ? 1 : 0;
    return pictured && !anyFailed;
}

}  // namespace

bool CartSaveSelf(bool uploading, bool creating) { return SaveOne(uploading, creating); }

bool CartCreationMarked() {
    const DiskErrorWatch reading;
    safe_ini_open(Value("carts/") + self[cartID] + "/cart.de", CartKey());
    const bool readable = safe_ini_read_string("header", "uID", "") != "";
    const bool marked = readable && CreationMarkOpen();
    safe_ini_end_reading();
    // A file the disk would not read may hold the mark: the empty item is
    // looked for all the same.
    return marked || (!readable && reading.Cause() != 0);
}

void CartDropCreationMark() { safe_ini_key_delete("header", kCreationMark); }

ZDL_SCRIPT(save_cart) {
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        SaveOne(false, false);
    }
    return 0;
}

}  // namespace game
