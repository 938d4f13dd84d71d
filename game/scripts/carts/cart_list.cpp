// The cartridge list of the carousel: Workshop subscriptions, local
// cartridge folders and the "Create New Cart" entry, one pkg row each.
#include <set>
#include <string>
#include <vector>

#include "game/resources.h"
#include "game/scripts/carts/cart_pictures.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/data/load_save.h"

namespace game {

namespace {

struct Header {
    Value name, author, desc, cartType, players, uID, day, mon, year;
};

Header ReadHeader() {
    Header h;
    h.name = safe_ini_read_string("header", "name", "ERROR");
    h.author = safe_ini_read_string("header", "author", "ERROR");
    h.desc = safe_ini_read_string("header", "desc", "ERROR");
    h.cartType = safe_ini_read_real("header", "cartType", 0);
    h.players = safe_ini_read_real("header", "players", 1);
    h.uID = safe_ini_read_string("header", "uID", "");
    h.day = safe_ini_read_real("header", "dateDay", 1);
    h.mon = safe_ini_read_real("header", "dateMon", 1);
    h.year = safe_ini_read_real("header", "dateYear", 2000);
    return h;
}

// A header kept past the scan that read it.
struct KeptHeader {
    std::string name, author, desc, uID;
    double cartType = 0, players = 1, day = 1, mon = 1, year = 2000;

    explicit KeptHeader(const Header& h)
        : name(bi::string(h.name).text()),
          author(bi::string(h.author).text()),
          desc(bi::string(h.desc).text()),
          uID(bi::string(h.uID).text()),
          cartType(bi::real(h.cartType).real()),
          players(bi::real(h.players).real()),
          day(bi::real(h.day).real()),
          mon(bi::real(h.mon).real()),
          year(bi::real(h.year).real()) {}
    Header Values() const {
        Header h;
        h.name = name;
        h.author = author;
        h.desc = desc;
        h.uID = uID;
        h.cartType = cartType;
        h.players = players;
        h.day = day;
        h.mon = mon;
        h.year = year;
        return h;
    }
};

// A local cartridge as a scan found it; `unread` is the errno of a
// cartridge file that could not be looked at or read (its header then is
// the one last read, or its folder's name).
struct LocalCart {
    std::string dir;  // "carts/<folder>"
    KeptHeader header;
    double size;  // in MB
    int unread = 0;
};

// The last listing of a scan, and the save area it was made in.
std::vector<LocalCart> g_keptCarts;
std::string g_keptArea;
// The cartridges whose unread file the player was told of; one goes once it
// reads again.
std::set<std::string> g_toldUnread;

std::string CartsFolderPath() {
    char path[4096];
    path[0] = '\0';
    LoadSave_GetSaveFileName(path, sizeof path, "carts");
    return path;
}

// The header of a cartridge whose file was never read: its folder's name.
Header UnreadHeader(const std::string& dir) {
    Header h;
    h.name = dir.substr(dir.find('/') + 1);
    h.author = "";
    h.desc = "";
    h.cartType = 0;
    h.players = 1;
    h.uID = "";
    h.day = 1;
    h.mon = 1;
    h.year = 2000;
    return h;
}

// The local cartridges, found and named inside the save area. An entry whose
// file could not be looked at or read (a disk error, not a missing file)
// stays as last listed (else it is listed by its folder's name), marked, and
// the player is told once; every other entry is as the disk holds it.
std::vector<LocalCart> LocalCarts() {
    const std::string area = CartsFolderPath();
    const bool kept = area == g_keptArea;
    auto last = [&](const std::string& dir) -> const LocalCart* {
        if (!kept) return nullptr;
        for (const LocalCart& cart : g_keptCarts)
            if (cart.dir == dir) return &cart;
        return nullptr;
    };
    std::vector<LocalCart> found;
    // The entries newly unread in this scan, and the first one's cause.
    int newlyUnread = 0, toldCause = 0;
    Value name = bi::file_find_first("carts/*", 16);
    sdm(name);
    bool first = true;
    while (name != "") {
        const Value dir = Value("carts/") + name;
        const std::string path = dir.text();
        int cause = 0;
        const SaveLook look = LookAtFile(dir + "/cart.de", &cause);
        bool listed = false;
        if (look == SaveLook::kFound) {
            const DiskErrorWatch reading;
            safe_ini_open(dir + "/cart.de", CartKey());
            const Header h = ReadHeader();
            if (h.uID == "") {
                safe_ini_end_reading();
                // A file that reads but is no cartridge's is passed over; one
                // the disk would not read is listed.
                cause = reading.Cause();
            } else {
                const Value size = safe_ini_read_real("header", "filesize", 1) / 1048576;
                safe_ini_end_reading();
                if (first) sdm(dir + "/");
                found.push_back(LocalCart{path, KeptHeader(h), bi::real(size).real()});
                g_toldUnread.erase(path);
                listed = true;
            }
        }
        if (!listed && cause != 0) {
            sdm(Value("The cartridge file ") + dir + "/cart.de could not be " +
                (look == SaveLook::kUnlooked ? "looked at" : "read") + SaveCauseNote(cause) +
                (last(path) != nullptr ? ": it stays as last listed" : ": it is listed by its folder's name"));
            const LocalCart* before = last(path);
            LocalCart cart = before != nullptr ? *before : LocalCart{path, KeptHeader(UnreadHeader(path)), 0};
            cart.unread = cause;
            found.push_back(cart);
            if (g_toldUnread.insert(path).second && newlyUnread++ == 0) toldCause = cause;
        }
        first = false;
        name = bi::file_find_next();
    }
    bi::file_find_close();
    g_keptCarts = found;
    g_keptArea = area;
    if (newlyUnread > 0)
        create_popup(Value(newlyUnread > 1 ? "Carts Not Read#Some cartridge files could not be read#They are marked"
                                           : "Cart Not Read#A cartridge file could not be read#It is marked") +
                         " in the list" + SaveCauseLines(toldCause),
                     "Press any button");
    return found;
}

Value DateText(const Header& h) {
    return get_month_shorthand(h.mon) + " " + get_ordinal_indicator(h.day) + ", " + bi::string(h.year);
}

// The play times of `stats.ini`, read once for the whole listing.
class PlayTimes {
public:
    PlayTimes() { IniOpenWithin("stats.ini", kStatsFileMaxBytes); }
    ~PlayTimes() { bi::ini_close(); }
    PlayTimes(const PlayTimes&) = delete;
    PlayTimes& operator=(const PlayTimes&) = delete;
    Value of(const Value& uID) const {
        return bi::ini_read_real(truthy(bi::is_string(uID)) ? uID : Value(""), "playtime", 0);
    }
};

Value TextOrEmpty(const Value& v) { return truthy(bi::is_string(v)) ? v : Value(""); }

// Fills `row` with the installed Workshop item; false when the item has no
// install to list.
bool SetWorkshopRow(const Value& row, const Value& item, const PlayTimes& times) {
    const Value map = bi::ds_map_create();
    bi::steam_ugc_get_item_install_info(item, map);
    const Value folder = TextOrEmpty(bi::ds_map_find_value(map, "folder"));
    sdm(folder);
    StoreAllowInstalledFolder(folder.text());
    Value size = bi::ds_map_find_value(map, "size_on_disk");
    bi::ds_map_destroy(map);
    if (truthy(bi::is_undefined(size))) return false;
    size = size / 1048576;
    safe_ini_open(folder + "/cart.de", CartKey());
    const Header h = ReadHeader();
    safe_ini_end_reading();
    // The picture is read when its box is first drawn.
    global[cartSprite][row] = -1;
    cartridge_set_info(row, h.name, h.author, h.desc, global[cartSprite][row], size, kCartWorkshop, item,
                       folder + "/", h.cartType, h.players, times.of(h.uID), DateText(h));
    self[pkg](row, kCartPictureFileColumn) = folder + "/cart.png";
    return true;
}

void SetCreateNewRow(const Value& row) {
    // No folder: the entry is neither started from a file, copied nor deleted.
    cartridge_set_info(row, "Create New Cart", "", "", spr::spr_cartridgeAdd, 0, kCartCreateNew, -1, "", 0, 1, 1, "");
    global[createNew] = row;
}

void FreeBox(const Value& row) {
    release_surface(self[pkg](row, 3), -4);
    const Value picture = self[pkg](row, 2);
    if (picture.is_number() && picture >= 0 && picture != spr::spr_cartDefault && picture != spr::spr_cartridgeAdd &&
        truthy(bi::sprite_exists(picture)))
        bi::sprite_delete(picture);
    self[pkg](row, 2) = -1;
}

}  // namespace

ZDL_SCRIPT(cartridge_load_info) {
    const PlayTimes times;
    Value row = 0;
    self[pklist] = bi::ds_list_create();
    bi::steam_ugc_get_subscribed_items(self[pklist]);
    const Value n = bi::ds_list_size(self[pklist]);
    for (Value i = 0; i < n; i += 1)
        if (SetWorkshopRow(row, bi::ds_list_find_value(self[pklist], i), times)) row += 1;
    bi::ds_list_destroy(self[pklist]);

    for (const LocalCart& cart : LocalCarts()) {
        const Header h = cart.header.Values();
        global[cartSprite][row] = -1;
        cartridge_set_info(row, h.name, h.author, h.desc, global[cartSprite][row], cart.size, kCartLocal, -1,
                           Value(cart.dir) + "/", h.cartType, h.players, times.of(h.uID), DateText(h));
        self[pkg](row, kCartPictureFileColumn) = Value(cart.dir) + "/cart.png";
        if (cart.unread != 0) {
            self[pkg](row, kCartUnreadColumn) = cart.unread;
            self[pkg](row, 8) = Value("Its cartridge file could not be read") + SaveCauseLines(cart.unread);
        }
        row += 1;
    }

    SetCreateNewRow(row);
    row += 1;
    self[packageTotal] = row;
    return 0;
}

void CartridgeItemInstalled(const Value& item) {
    // A list about to be built again lists it then.
    if (truthy(self[updating]) || !self[packageTotal].get().is_number() || self[packageTotal] < 1) return;
    const PlayTimes times;
    for (Value r = 0; r < self[packageTotal]; r += 1) {
        if (!(self[pkg](r, 19) == kCartWorkshop && self[pkg](r, 20) == item)) continue;
        // Its row again, its box where it is: the face is drawn again.
        const Value slot = self[list][r];
        const Value x = self[pkg](r, 13), y = self[pkg](r, 14);
        FreeBox(r);
        if (!SetWorkshopRow(r, item, times)) return;
        self[list][r] = slot;
        self[pkg](r, 13) = x;
        self[pkg](r, 14) = y;
        return;
    }
    // A new row in the slot of "Create New Cart", which moves to the next one.
    const Value row = global[createNew];
    if (!(row.is_number() && row == self[packageTotal] - 1)) return;
    const Value x = self[pkg](row, 13);
    FreeBox(row);
    if (!SetWorkshopRow(row, item, times)) {
        SetCreateNewRow(row);
        self[pkg](row, 13) = x;
        return;
    }
    self[pkg](row, 13) = x;
    const Value last = row + 1;
    SetCreateNewRow(last);
    self[pkg](last, 13) = x;
    self[packageTotal] = last + 1;
    self[actTotal] = self[packageTotal];
    Value total = self[packageTotal];
    while (mod(total, 5) != 0) {
        self[list][total] = -2;
        total += 1;
    }
    if (total > self[listTotal]) self[listTotal] = total;
    // The player's choice stays on "Create New Cart".
    if (self[packageSelected] == row) self[packageSelected] = last;
}

ZDL_SCRIPT(cartridge_set_info) {
    const Value row = args[0].int64();
    const Value kind = args[9].is_number() && args[9] == 1 ? Value("BATTLE") : Value("ADVENTURE");
    const Value players = args[10].is_number() && args[10] == 1 ? Value("1") : Value("1-") + bi::string(args[10]);
    const Value t = bi::real(args[11]);
    Value playtime;
    if (t - 60 > 1e-10) {
        const Value h = bi::floor(t / 60);
        playtime = bi::string(h) + (h == 1 ? " HOUR" : " HOURS");
    } else {
        const Value m = bi::floor(t);
        if (m == 0)
            playtime = "NOT PLAYED";
        else
            playtime = bi::string(m) + (m == 1 ? " MINUTE" : " MINUTES");
    }
    self[pkg](row, 0) = bi::string_upper(args[1]);
    self[pkg](row, 1) = args[2];
    self[pkg](row, 2) = args[4];
    self[pkg](row, kCartPictureFileColumn) = "";
    self[pkg](row, kCartShownColumn) = -1;
    self[pkg](row, kCartUnreadColumn) = 0;
    self[pkg](row, 3) = -4;
    self[pkg](row, 7) = playtime;
    self[pkg](row, 8) = args[3];
    self[pkg](row, 9) = kind;
    self[pkg](row, 10) = players;
    self[pkg](row, 11) = args[5];
    self[pkg](row, 12) = args[12];
    self[pkg](row, 13) = Value(272) + mod(row, 5) * 74;
    self[pkg](row, 14) = Value(218) + div(row, 5) * 74;
    self[pkg](row, 15) = args[0];
    self[pkg](row, 16) = number_format(self[pkg](row, 11), 2, ".", ",") + " MB";
    self[pkg](row, 17) = -1;
    self[pkg](row, 18) = -1;
    self[pkg](row, 19) = args[6];
    self[pkg](row, 20) = args[7];
    self[pkg](row, 21) = args[8];
    self[list][row] = args[0];
    return 0;
}

}  // namespace game
