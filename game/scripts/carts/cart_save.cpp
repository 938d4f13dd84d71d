// Cartridge ids and writing a cartridge's folder.
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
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

Value CartFileSize(const Value& path) {
    if (!truthy(bi::file_exists(path))) return 0;
    const Value f = bi::file_bin_open(path, 2);
    if (f < 0) return 0;
    const Value size = bi::file_bin_size(f);
    bi::file_bin_close(f);
    return size;
}

namespace {

void SaveOne() {
    self[saved] = 1;
    Value fc = 2;
    const Value folder = Value("carts/") + self[cartID];
    if (!truthy(bi::directory_exists(folder))) bi::directory_create(folder);
    const Value file = folder + "/cart.de";
    safe_ini_open(file, CartKey());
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
    for (Value i = 0; i < self[levelCount]; i += 1) {
        const Value path = self[levels][i];
        if (!(truthy(bi::is_string(path)) && path != "" && truthy(self[levelChanged][i]))) continue;
        const Value name = bi::filename_name(path);
        const Value dest = folder + "/levels/" + name;
        if (path != dest) {
            sdm(Value("Copying level from ") + path + " to " + "/carts/" + self[cartID] + "/levels/" + name);
            safe_ini_write_string("level", Value("level") + bi::string(i), name);
            bi::file_copy(path, dest);
            self[levels][i] = dest;
        }
        safe_ini_write_string("filelist", bi::string(fc), Value("/levels/") + name);
        fc += 1;
        const Value preview = Value("Temp/Level") + bi::string(i) + ".png";
        if (self[cartType].get().is_number() && self[cartType] == 1 && truthy(bi::file_exists(preview))) {
            const Value stage = Value("/images/stage") + bi::string(i) + ".png";
            bi::file_copy(preview, folder + stage);
            safe_ini_write_string("filelist", bi::string(fc), stage);
            fc += 1;
        }
    }
    safe_ini_write_real("filelist", "count", fc);
    safe_ini_close();
    if (truthy(bi::sprite_exists(self[cartSpr]))) bi::sprite_save(self[cartSpr], 0, folder + "/cart.png");
    const Value total = CartFileSize(file) + CartFileSize(folder + "/cart.png");
    safe_ini_open(file, CartKey());
    safe_ini_write_real("header", "filesize", total);
    safe_ini_close();
    self[levelChanged] = 0;
    for (int i = 0; i < 10; ++i) self[levelChanged][i] = 0;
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
