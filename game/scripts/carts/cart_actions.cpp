// The Workshop browser's entries and the cartridge assembler's buttons, as
// the menu action handler hands them over when an item is chosen.
#include "game/resources.h"
#include "game/scripts/carts/cart_pictures.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

void HideMenuItems() {
    for (CInstance* i : with(obj::obj_modMenuSection)) {
        (void)i;
        self[page] = -2;
    }
}

void SubscribeEntry() {
    if (truthy(self[isSubscribed])) return;
    const Value request = bi::steam_ugc_subscribe_item(self[wid]);
    if (!(request.is_number() && request >= 0)) {
        sdm(Value("Workshop: subscribing to ") + bi::string(self[wid]) + " failed");
        return;
    }
    self[isSubscribed] = 1;
    global[dFile] = self[wid];
    global[dTimer] = 130;
}

void SetImage() {
    const Value name = bi::get_open_filename("PNG Image|*.png", "");
    if (name == "") return;
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        const Value loaded = picture_load(name, kChosenPictureLimit);
        if (!truthy(bi::sprite_exists(loaded))) {
            sdm(Value("Set Cartridge Image: ") + name + " could not be loaded");
            create_popup("Invalid Image", "Press any button");
            continue;
        }
        const Value surface = bi::surface_create(64, 64);
        bi::surface_set_target(surface);
        bi::draw_clear_alpha(0, 1);
        bi::draw_set_colour_write_enable(1, 1, 1, 0);
        bi::draw_sprite_stretched(loaded, 0, 0, 0, 64, 64);
        if (truthy(bi::sprite_exists(self[cartSpr]))) bi::sprite_delete(self[cartSpr]);
        self[cartSpr] = bi::sprite_create_from_surface(surface, 0, 0, 64, 64, 0, 0, 0, 0);
        bi::sprite_delete(loaded);
        bi::surface_reset_target();
        bi::surface_free(surface);
        bi::draw_set_colour_write_enable(1, 1, 1, 1);
    }
}

void SaveCartridge() {
    save_cart();
    HideMenuItems();
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        self[alarm][0] = 120;
    }
}

void SetKind() {
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        if (other[text] == "Battle") self[cartType] = 1;
        bi::event_user(0);
    }
}

// A slot whose level is refused (past the budget, or a file the store cannot
// read) is not opened: the assembler stays as it was, with load_level's
// popup, and the editor holds nothing tied to the slot's file.
void OpenSlot() {
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        const Value wasInEditor = global[inEditor], wasGameMode = global[gameMode];
        const Value wasSelected = self[selectedLevel];
        const Value wasViewX = global[view_xview][0], wasViewY = global[view_yview][0];
        global[inEditor] = 1;
        global[gameMode] = self[cartType];
        self[selectedLevel] = other[lev];
        const Value slot = self[selectedLevel];
        const Value wasPath = self[levels][slot];
        const Value folder = Value("carts/") + self[cartID];
        safe_ini_open(folder + "/cart.de", CartKey());
        Value name = safe_ini_read_string("level", Value("level") + bi::string(slot), "");
        safe_ini_end_reading();
        if (name != "" && !CartEntryAllowed((Value("/levels/") + name).text())) {
            sdm(Value("Not a level file name: ") + name);
            name = "";
        }
        new_level();
        if (name != "" || truthy(self[levelChanged][slot])) {
            const Value file = folder + "/levels/" + name;
            if (name != "" && truthy(bi::file_exists(file))) self[levels][slot] = file;
            const Value path = self[levels][slot];
            bool refused = false;
            for (CInstance* e : with(obj::obj_editor)) {
                (void)e;
                refused = load_level(path, 1) < 0;
                // Cut short by the memory ceiling, or with records of its file
                // left out, the editor holds only a part of it.
                if (refused)
                    editor_guard_slot(slot, SlotGuard::kEmptied);
                else if (kit::ceiling_refused())
                    editor_guard_slot(slot, SlotGuard::kCutAtOpening);
                else if (level_load_left_out())
                    editor_guard_slot(slot, SlotGuard::kLeftOutAtOpening);
                else
                    editor_clear_guard();
                if (!refused) self[editorReady] = 1;
            }
            if (refused) {
                sdm(Value("Level slot ") + bi::string(slot) + " not opened: " + bi::string(path) +
                    " did not load; it is left as it is");
                self[levels][slot] = wasPath;
                self[selectedLevel] = wasSelected;
                global[inEditor] = wasInEditor;
                global[gameMode] = wasGameMode;
                global[view_xview][0] = wasViewX;
                global[view_yview][0] = wasViewY;
                continue;
            }
        } else {
            const Value ready = global[gameMode] == 0 ? 0 : 1;
            for (CInstance* e : with(obj::obj_editor)) {
                (void)e;
                self[editorReady] = ready;
                editor_clear_guard();
            }
        }
        self[assemblerActive] = 0;
        HideMenuItems();
        reset_view_size();
    }
}

// The player's own published items of this game, newest first.
constexpr int kUserListPublished = 0, kMatchItems = 0, kSortCreationOrderDesc = 0;

void Upload() {
    for (CInstance* a : with(obj::obj_cartAssembler)) {
        (void)a;
        int count = 0;
        bool gap = false, bad = false;
        for (Value i = 0; i < self[levelCount]; i += 1) {
            const Value path = self[levels][i];
            const bool used = path != "";
            if (used) {
                ++count;
                if (gap) bad = true;
            } else if (count > 0) {
                gap = true;
            }
        }
        if (count < 1 || bad) {
            create_popup("Invalid Cart#Cannot upload to Steam Workshop", "Press any button");
            continue;
        }
        if (!truthy(self[saved])) {
            create_popup("Cart Not Saved#Cannot upload to Steam Workshop", "Press any button");
            continue;
        }
        if (!truthy(global[steamAPI])) continue;
        if (self[workshopID] == "") {
            // One item creation at a time: the button waits for its answer.
            if (CartItemCreationPending()) {
                sdm("Workshop item creation already pending");
                continue;
            }
            sdm("NO WSID");
            // An earlier first upload that asked for an item and never wrote
            // its id may have left that item empty.
            const bool marked = CartCreationMarked();
            // The item is asked for only once the cartridge is saved, with
            // the mark of the creation: a save that fails leaves no empty
            // item behind (its popup says so), and a stop before the answer
            // is written leaves the mark for the next first upload.
            if (!CartSaveSelf(true, true)) {
                sdm("Upload stopped: the cartridge was not saved whole");
                continue;
            }
            const Value query = marked ? bi::steam_ugc_create_query_user(kUserListPublished, kMatchItems,
                                                                         kSortCreationOrderDesc, 1)
                                       : Value(-1);
            if (query.is_number() && query != -1) {
                sdm("An earlier item creation of this cartridge was never answered: looking for an empty item");
                self[new_item] = bi::steam_ugc_send_query(query);
            } else {
                self[new_item] = bi::steam_ugc_create_item(bi::steam_get_app_id(), 0);
            }
        } else {
            bi::event_user(1);
        }
    }
}

// The id of an item of the query's page that a creation left empty: this
// game's, with no title, no content and no preview; "" when none is.
Value EmptyItemOf(const Value& map) {
    const Value list = bi::ds_map_find_value(map, "results_list");
    if (!list.is_number() || !truthy(bi::ds_exists(list, 2))) return "";
    const Value n = bi::ds_list_size(list);
    for (Value i = 0; i < n; i += 1) {
        const Value item = bi::ds_list_find_value(list, i);
        if (!item.is_number() || !truthy(bi::ds_exists(item, 1))) continue;
        const Value title = bi::ds_map_find_value(item, "title");
        if (bi::ds_map_find_value(item, "consumer_app_id") == bi::steam_get_app_id() &&
            truthy(bi::is_string(title)) && title == "" && bi::ds_map_find_value(item, "file_size") == 0 &&
            bi::ds_map_find_value(item, "preview_file_size") == 0)
            return bi::string(bi::ds_map_find_value(item, "published_file_id"));
    }
    return "";
}

// The Workshop's results that name what its disk said or why it refused.
constexpr int kResultFileNotFound = 9, kResultAccessDenied = 15, kResultInsufficientPrivilege = 20,
              kResultLimitExceeded = 25, kResultIOFailure = 37, kResultDiskFull = 54;

// The line a failed creation's popup gains for a result that names what the
// Workshop's disk said (read-only: access denied, an I/O failure, full).
Value WorkshopCauseLines(const Value& result) {
    if (!result.is_number()) return "";
    if (result == kResultAccessDenied) return "#The Workshop folder is read-only";
    if (result == kResultIOFailure) return "#The Workshop's disk reported an error";
    if (result == kResultDiskFull) return "#The Workshop folder is full";
    return "";
}

}  // namespace

Value WorkshopUpdateCauseLines(const Value& result) {
    if (!result.is_number()) return "";
    // An item of another owner; access denied is a read-only folder, as for a new item.
    if (result == kResultInsufficientPrivilege) return "#The Workshop refused access to it";
    if (result == kResultFileNotFound) return "#The Workshop has no such item";
    if (result == kResultLimitExceeded) return "#It is larger than the Workshop takes";
    return WorkshopCauseLines(result);
}

bool CartItemCreationPending() {
    const Value pending = self[new_item];
    return pending.is_number() && pending >= 0;
}

void CartItemCreated(const Value& map) {
    if (!(bi::ds_map_find_value(map, "id") == self[new_item])) return;
    if (bi::ds_map_find_value(map, "event_type") == "ugc_query") {
        // The answer of the look for an empty item: it is filled, else a new
        // item is made.
        const Value found = bi::ds_map_find_value(map, "result") == 1 ? EmptyItemOf(map) : Value("");
        if (found != "") {
            sdm(Value("Filling the empty Workshop item ") + found);
            self[new_item] = -1;
            self[workshopID] = found;
            bi::event_user(1);
            return;
        }
        sdm(Value("No empty Workshop item to fill (result ") + bi::string(bi::ds_map_find_value(map, "result")) +
            "): making a new one");
        self[new_item] = bi::steam_ugc_create_item(bi::steam_get_app_id(), 0);
        return;
    }
    if (!(bi::ds_map_find_value(map, "event_type") == "ugc_create_item")) return;
    self[new_item] = -1;
    const Value result = bi::ds_map_find_value(map, "result");
    if (!(result.is_number() && result == 1)) {
        sdm(Value("Workshop item creation failed with result ") + bi::string(result));
        create_popup(Value("Upload Failed#The Workshop item could not be created") + WorkshopCauseLines(result),
                     "Press any button");
        self[workshopID] = "";
        return;
    }
    self[workshopID] = bi::string(bi::ds_map_find_value(map, "published_file_id"));
    bi::event_user(1);
}

void CartAssemblerAction(int sID) {
    if (sID > 500 && sID < 600) {
        SubscribeEntry();
        return;
    }
    switch (sID) {
    case 601: SetImage(); break;
    case 604: SaveCartridge(); break;
    case 605: SetKind(); break;
    case 606: OpenSlot(); break;
    case 607:
        for (CInstance* a : with(obj::obj_cartAssembler)) {
            (void)a;
            self[msg] = bi::get_string_async("Name your Cartridge", "Drassel Game");
        }
        break;
    case 608:
        for (CInstance* a : with(obj::obj_cartAssembler)) {
            (void)a;
            self[msg2] = bi::get_string_async("Enter Your Cart Description", "A Drassel Game");
        }
        break;
    case 609: transition_create(rm::rm_mainMenu); break;
    case 610: Upload(); break;
    default: break;
    }
}

}  // namespace game
