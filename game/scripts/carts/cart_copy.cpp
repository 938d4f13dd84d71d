// Copying and deleting one cartridge of the carousel; both leave the carousel
// to rebuild its list 120 steps later.
#include <set>
#include <string>
#include <vector>

#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A file name with no folder part that names nothing above or beside it.
bool BareName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

void Rebuild() {
    self[selectionActive] = 0;
    if (truthy(bi::surface_exists(self[selSurf]))) bi::surface_free(self[selSurf]);
    self[updating] = 1;
    self[alarm][1] = 120;
}

}  // namespace

bool CartEntryAllowed(const std::string& entry) {
    if (entry == "cart.de" || entry == "cart.png") return true;
    const std::string levels = "/levels/";
    if (entry.rfind(levels, 0) == 0) {
        // Names the start's cleanup takes for a save's leftovers are never a level.
        const std::string name = entry.substr(levels.size());
        return BareName(name) && !SaveLeftover(name, LeftoverFolder::kLevels);
    }
    const std::string stage = "/images/stage";
    return entry.size() == stage.size() + 5 && entry.rfind(stage, 0) == 0 && IsDigit(entry[stage.size()]) &&
           entry.compare(stage.size() + 1, 4, ".png") == 0;
}

bool CartFolderDeletable(const std::string& folder) {
    std::string rest;
    if (folder.rfind("carts/", 0) == 0 || folder.rfind("carts\\", 0) == 0) rest = folder.substr(6);
    while (!rest.empty() && (rest.back() == '/' || rest.back() == '\\')) rest.pop_back();
    return BareName(rest);
}

bool CartOwnEntries(const Value& folder, std::vector<Value>& entries) {
    entries.clear();
    const Value file = folder + "/cart.de";
    safe_ini_open(file, CartKey());
    if (safe_ini_read_string("header", "uID", "") == "") {
        safe_ini_end_reading();
        return false;
    }
    // The file list's entries, every level the cartridge names and every
    // stage picture it holds, each once, and only names that stay inside the
    // cartridge folder. Every stored entry takes bytes of the file, so no
    // more entries than the file has bytes are read, whatever count it claims.
    const Value bytes = CartFileSize(file);
    std::set<std::string> taken;
    const Value listed = bi::min(bi::min(safe_ini_read_real("filelist", "count", 0), bytes), kCartFilesMost);
    auto add = [&](const Value& entry) {
        const std::string name = bi::string(entry).text();
        if (!CartEntryAllowed(name)) {
            if (entry != "") sdm(Value("Not taking the file list entry ") + entry);
            return;
        }
        if (taken.insert(name).second) entries.push_back(entry);
    };
    for (Value i = 0; i < listed; i += 1) add(safe_ini_read_string("filelist", bi::string(i), ""));
    const Value levelTotal = bi::min(bi::min(safe_ini_read_real("level", "levelcount", 0), bytes), kCartLevelsMost);
    for (Value i = 0; i < levelTotal; i += 1) {
        const Value name = safe_ini_read_string("level", Value("level") + bi::string(i), "");
        if (name != "") add(Value("/levels/") + name);
    }
    safe_ini_end_reading();
    for (int i = 0; i < kCartLevelsMost; ++i) {
        const Value stage = Value("/images/stage") + bi::string(i) + ".png";
        if (truthy(bi::file_exists(folder + stage))) add(stage);
    }
    return true;
}

ZDL_SCRIPT(cartridge_copy) {
    const Value row = args[0];
    if (!row.is_number() || row < 0 || row >= self[packageTotal]) return 0;
    // Only a local cartridge with a folder is copied; for any other row
    // ("Create New Cart", a Workshop item) the list is only rebuilt.
    const Value kind = self[pkg](row, 19);
    const Value folder = self[pkg](row, 21);
    if (!(kind.is_number() && kind == kCartLocal) || !folder.is_string() || folder == "") {
        Rebuild();
        return 0;
    }
    const Value id = uID_create();
    std::vector<Value> entries;
    const DiskErrorWatch reading;
    if (!CartOwnEntries(folder, entries)) {
        const int cause = reading.Cause();
        sdm(Value("Not copying ") + folder + ": its cartridge file could not be read" + SaveCauseNote(cause));
        create_popup(Value("Cart Not Copied#Its cartridge file could not be read") + SaveCauseLines(cause),
                     "Press any button");
        Rebuild();
        return 0;
    }
    self[tempLocationArray] = 0;
    const Value count = static_cast<double>(entries.size());
    for (Value i = 0; i < count; i += 1) self[tempLocationArray][i] = entries[static_cast<size_t>(i.int32())];

    Value n = 0;
    while (truthy(bi::directory_exists(Value("carts/") + id + bi::string(n) + "/"))) n += 1;
    const Value newID = id + bi::string(n);
    const Value dir = Value("carts/") + newID;
    const Value target = dir + "/";
    // The copy is made whole beside "carts" and moved in at once, so a copy
    // cut short is never listed; one that cannot be made is removed again.
    // Every popup of a copy that failed names the cause the disk gave.
    Value staged = "";
    const DiskErrorWatch disk;
    auto give_up = [&](const Value& line, const Value& reason) {
        const int cause = disk.Cause();
        sdm(line + reason + SaveCauseNote(cause));
        DropStaged(staged);
        create_popup(Value("Cart Not Copied#") + reason + SaveCauseLines(cause), "Press any button");
        self[tempLocationArray] = 0;
        Rebuild();
        return 0;
    };
    const Value refused = Value("Not copying ") + folder + ": ";
    const Value unwritten = Value("The copy ") + target + " of " + folder + " could not be written: ";

    // Before anything is written: every file within its limit, and no more
    // level files than the assembler has slots, so a copy never writes more
    // than a cartridge made in the game holds.
    int levelFiles = 0;
    for (Value i = 0; i < count; i += 1) {
        const Value entry = self[tempLocationArray][i];
        const Value from = folder + "/" + entry;
        if (!truthy(bi::file_exists(from))) continue;
        int64_t limit = kPictureFileMaxBytes;
        if (entry == "cart.de") {
            limit = kCartFileMaxBytes;
        } else if (entry.text().rfind("/levels/", 0) == 0) {
            limit = kLevelFileMaxBytes;
            ++levelFiles;
        }
        if (!FileWithinLimit(from, limit)) return give_up(refused, "A file is too large to copy");
    }
    if (levelFiles > kCartLevelsMost) return give_up(refused, "It holds more levels than a cartridge has");

    staged = StagingFolder(newID);
    if (staged == "") return give_up(unwritten, "The folder could not be made");
    for (Value i = 0; i < count; i += 1) {
        const Value from = folder + "/" + self[tempLocationArray][i];
        // Names the file list keeps for files the cartridge does not hold are passed over.
        if (!truthy(bi::file_exists(from))) continue;
        if (bi::file_copy(from, staged + "/" + self[tempLocationArray][i]) < 0)
            return give_up(unwritten, "A file could not be written");
    }

    // The copy is a cartridge of its own before it is listed: its own id, no
    // Workshop item.
    if (safe_ini_open(staged + "/cart.de", CartKey()) != 1) {
        safe_ini_end_reading();
        return give_up(unwritten, "Its cartridge file could not be read back");
    }
    safe_ini_write_string("header", "uID", newID);
    safe_ini_write_string("header", "wsID", "");
    CartDropCreationMark();
    if (!safe_ini_close_written()) return give_up(unwritten, "Its cartridge file could not be written");
    if (!MoveFolderIn(staged, dir)) {
        // A move that may not have reached the disk is taken back.
        if (!truthy(bi::directory_exists(staged)) && CartFolderDeletable(dir.text())) bi::directory_destroy(dir);
        return give_up(unwritten, "The copy could not be finished");
    }
    IniOpenWithin("stats.ini", kStatsFileMaxBytes);
    bi::ini_write_real(newID, "playtime", 0);
    bi::ini_close();
    self[tempLocationArray] = 0;
    Rebuild();
    return 0;
}

ZDL_SCRIPT(cartridge_delete) {
    const Value slot = args[0];
    const Value row = self[list][slot];
    if (!row.is_number() || row < 0) {
        Rebuild();
        return 0;
    }
    const Value kind = self[pkg](row, 19);
    if (kind.is_number() && kind == kCartWorkshop) {
        const Value id = self[pkg](row, 20);
        bi::steam_ugc_unsubscribe_item(id);
        for (CInstance* m : with(obj::obj_mainmenu)) {
            (void)m;
            if (truthy(bi::ds_exists(self[wsList], 2))) {
                const Value at = bi::ds_list_find_index(self[wsList], id);
                if (at >= 0) bi::ds_list_delete(self[wsList], at);
            }
        }
    } else if (kind.is_number() && kind == kCartLocal) {
        const Value folder = self[pkg](row, 21);
        if (truthy(bi::is_string(folder)) && CartFolderDeletable(folder.text())) {
            bi::directory_destroy(folder);
            sdm(Value("deleted ") + folder);
        } else {
            sdm(Value("Not deleting ") + bi::string(folder) + ": not a cartridge folder");
        }
    }
    Rebuild();
    return 0;
}

ZDL_SCRIPT(cartridge_sort) {
    const Value column = args[0];
    const Value ascending = args[1];
    const Value n = self[listTotal];
    const Value keys = bi::ds_list_create();
    self[array] = 0;
    self[checklist] = 0;
    self[nlist] = 0;
    for (Value j = 0; j < n; j += 1) self[checklist][j] = 0;
    // Only slots that hold a row take part; filler slots (-2) keep their places.
    Value m = 0;
    for (Value i = 0; i < n; i += 1) {
        const Value r = self[list][i];
        if (!r.is_number() || r < 0) continue;
        bi::ds_list_add(keys, self[pkg](r, column));
        m += 1;
    }
    bi::ds_list_sort(keys, truthy(ascending) ? 1 : 0);
    for (Value i = 0; i < m; i += 1) self[array][i] = bi::ds_list_find_value(keys, i);
    bi::ds_list_destroy(keys);
    Value matched = 0;
    for (Value i = 0; i < m; i += 1) {
        for (Value j = 0; j < n; j += 1) {
            const Value r = self[list][j];
            if (!r.is_number() || r < 0) continue;
            if (self[checklist][j] > 0.5) continue;
            if (self[array][i] == self[pkg](r, column)) {
                self[nlist][i] = r;
                self[checklist][j] = 1;
                matched += 1;
                break;
            }
        }
    }
    // A key equal to nothing (not a number) leaves the order as it was.
    if (matched < m) {
        sdm("cartridge_sort: a key matched no slot; the order is left as it was");
        return 0;
    }
    // The sorted rows go back into the row slots, in slot order.
    Value k = 0;
    for (Value i = 0; i < n; i += 1) {
        const Value r = self[list][i];
        if (!r.is_number() || r < 0) continue;
        self[list][i] = self[nlist][k];
        k += 1;
    }
    return 0;
}

}  // namespace game
