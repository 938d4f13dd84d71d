// obj_cartAssembler, the cartridge assembler beside the level editor: the kind
// question of a new cartridge, the page of cartridge and level buttons, the
// name and description answers, and the Workshop upload with its wait text.
#include <map>
#include <string>
#include <vector>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/cart_pictures.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

constexpr int kUgcVisibilityPublic = 0;

// Sets `page` on every page item.
void SetItemsPage(int value) {
    for (CInstance* i : with(obj::obj_modMenuSection)) {
        (void)i;
        self[page] = value;
    }
}

// The content folders handed to the Workshop, by the request id of their
// submit: each a copy of the cartridge's own entries made beside "carts", so
// no leftover or stray file of the cartridge folder is uploaded. One goes
// when its submit is answered (the rest at the next start).
std::map<double, std::string> g_uploads;
int g_uploadCount = 0;

// The staged content of the cartridge folder; "" when it cannot be made.
Value StageUpload(const Value& folder) {
    std::vector<Value> entries;
    if (!CartOwnEntries(folder, entries)) return "";
    g_uploadCount += 1;
    const Value staged = StagingFolder(Value("upload") + bi::string(g_uploadCount));
    if (staged == "") return "";
    for (const Value& entry : entries) {
        const Value from = folder + "/" + entry;
        if (!truthy(bi::file_exists(from))) continue;
        if (bi::file_copy(from, staged + "/" + entry) < 0) {
            DropStaged(staged);
            return "";
        }
    }
    return staged;
}

// A copy of the default cartridge picture, owned by the assembler.
Value DefaultPicture() { return bi::sprite_duplicate(spr::spr_cartDefault); }

// Frees the picture the assembler owns; the archive's default picture stays.
void FreePicture() {
    const Value picture = self[cartSpr];
    if (picture.is_number() && picture != spr::spr_cartDefault && truthy(bi::sprite_exists(picture)))
        bi::sprite_delete(picture);
    self[cartSpr] = -1;
}

// Reads an existing cartridge's file and picture; the file is left as it was.
void LoadCartridge() {
    self[saved] = true;
    const Value folder = global[activeCartPath];
    safe_ini_open(folder + "/cart.de", CartKey());
    self[cartID] = safe_ini_read_string("header", "uID", "");
    self[cartName] = safe_ini_read_string("header", "name", "Drassel Game");
    self[cartDesc] = safe_ini_read_string("header", "desc", "");
    const Value author = safe_ini_read_string("header", "authorID", "");
    // The authorship test only logs: the cartridge stays editable.
    if (bi::string(bi::steam_get_user_steam_id()) != bi::string(author)) sdm("AUTHCHECK FAILED!");
    self[workshopID] = safe_ini_read_string("header", "wsID", "");
    self[cartVersion] = safe_ini_read_real("header", "cartVersion", 1);
    self[cartType] = safe_ini_read_real("header", "cartType", 0);
    for (int i = 0; i < 10; ++i) {
        const Value name = safe_ini_read_string("level", Value("level") + bi::string(i), "");
        if (name == "") {
            self[levels][i] = "";
        } else if (!CartEntryAllowed((Value("/levels/") + name).text())) {
            sdm(Value("Not a level file name: ") + name);
            self[levels][i] = "";
        } else {
            self[levels][i] = folder + "/levels/" + name;
        }
    }
    safe_ini_end_reading();

    const Value picture = folder + "/cart.png";
    Value sprite = picture_load(picture, kCartPictureLimit);
    if (!(sprite.is_number() && truthy(bi::sprite_exists(sprite)))) {
        sdm(Value("No cartridge picture in ") + picture);
        sprite = DefaultPicture();
    }
    self[cartSpr] = sprite;
    bi::event_user(0);
}

}  // namespace

ZDL_EVENT(obj_cartAssembler, Create, 0) {
    self[assemblerActive] = true;
    self[selectedLevel] = 0;
    self[requestId] = -1;
    self[new_item] = -1;
    self[saved] = false;
    for (int i = 0; i <= 10; ++i) self[levelChanged][i] = false;
    self[playerCount] = 1;
    self[sect] = 0;
    self[cartType] = 0;
    self[cartTypes][0] = "Adventure";
    self[cartTypes][1] = "Battle";
    self[msg] = -1;
    self[msg2] = -1;
    for (int i = 0; i < 10; ++i) self[levels][i] = "";
    self[cartSpr] = -1;

    if (!truthy(global[cartEdit])) {
        menu_create_label("What kind of cart are you making?", 320, 100, -1);
        menu_create_button("Adventure", 220, 140, 200, 40, 605, -1);
        menu_create_button("Battle", 220, 190, 200, 40, 605, -1);
        self[cartVersion] = 1;
        self[cartName] = "Drassel Game";
        self[cartDesc] = "A Drassel Game";
        self[cartID] = uID_create();
        self[workshopID] = "";
        self[cartSpr] = DefaultPicture();
    } else {
        LoadCartridge();
    }
}

// The cartridge picture goes with the assembler.
ZDL_EVENT(obj_cartAssembler, Destroy, 0) { FreePicture(); }
ZDL_EVENT(obj_cartAssembler, Other, 5) { FreePicture(); }

ZDL_EVENT(obj_cartAssembler, Step, 0) {
    if (!truthy(self[assemblerActive]) || self[sect] != 1) return;
    if (truthy(bi::instance_exists(self[cartNameLabel]))) of(self[cartNameLabel])[text] = self[cartName];
}

ZDL_EVENT(obj_cartAssembler, Alarm, 0) { SetItemsPage(-1); }

// Builds the page from the current state.
ZDL_EVENT(obj_cartAssembler, Other, 10) {
    for (CInstance* i : with(obj::obj_modMenuSection)) {
        (void)i;
        bi::instance_destroy();
    }
    menu_create_button("Set Cartridge Image", 150, 50, 200, 35, 601, -1);
    menu_create_button("Set Cartridge Name", 150, 90, 200, 35, 607, -1);
    menu_create_button("Set Cartridge Description", 150, 130, 200, 35, 608, -1);
    menu_create_button("Upload to Steam Workshop", 150, 170, 200, 35, 610, -1);
    menu_create_button("Save Cartridge", 150, 210, 200, 35, 604, -1);
    menu_create_button("Return to Main Menu", 5, 320, 180, 35, 609, -1);

    self[cartTypeLabel] = menu_create_label(Value("Type: ") + self[cartTypes][self[cartType]], 92, 170, -1);
    self[cartNameLabel] = menu_create_label("Drassel Game", 92, 150, -1);

    const bool adventure = self[cartType] == 0;
    self[playerCount] = adventure ? 1 : 4;
    self[levelCount] = adventure ? 6 : 10;
    self[cartLevelLabel] =
        menu_create_label(adventure ? "Level Count: 6" : "Stage Count: 10", 500, 35, -1);
    const char* empty = adventure ? "CREATE NEW LEVEL" : "CREATE NEW STAGE";
    const char* made = adventure ? "LEVEL " : "STAGE ";
    for (Value i = 0; i < self[levelCount]; i += 1) {
        const Value caption = self[levels][i] == "" ? Value(empty) : Value(made) + bi::string(i + 1);
        const Value button = menu_create_button(caption, 400, Value(50) + 25 * i, 200, 22, 606, -1);
        if (button != kit::noone) of(button)[lev] = i;
    }
    menu_create_label(Value("Players: ") + bi::string(self[playerCount]), 92, 190, -1);
    self[sect] = 1;
}

// Fills the Workshop item from the cartridge and submits it.
ZDL_EVENT(obj_cartAssembler, Other, 11) {
    // The folder is written before the submit that names it, so the item gets
    // this save (its Workshop id included), not the one before. A save that
    // did not keep everything is not uploaded; its popup says so.
    if (!CartSaveSelf(true)) {
        sdm("Upload stopped: the cartridge was not saved whole");
        return;
    }
    const Value folder = Value("carts/") + self[cartID];
    const DiskErrorWatch staging;
    const Value content = StageUpload(folder);
    if (content == "") {
        sdm(Value("Upload stopped: the content of ") + folder + " could not be prepared" +
            SaveCauseNote(staging.Cause()));
        create_popup(Value("Upload Failed#The cartridge could not be prepared") + SaveCauseLines(staging.Cause()),
                     "Press any button");
        return;
    }
    const Value handle = bi::steam_ugc_start_item_update(bi::steam_get_app_id(), self[workshopID]);
    if (!handle.is_number() || handle == -1) {
        // The Workshop answers a start only for an item of this game it holds.
        sdm(Value("Upload stopped: the Workshop item ") + bi::string(self[workshopID]) +
            " could not be updated: the Workshop has no such item of this game");
        DropStaged(content);
        create_popup("Upload Failed#The Workshop item could not be updated#The Workshop has no such item",
                     "Press any button");
        return;
    }
    bi::steam_ugc_set_item_title(handle, self[cartName]);
    bi::steam_ugc_set_item_description(handle, self[cartDesc]);
    bi::steam_ugc_set_item_visibility(handle, kUgcVisibilityPublic);
    Value tags;
    tags.set(0, self[cartType] == 0 ? "Adventure" : "Battle");
    tags.set(1, "Cartridge");
    bi::steam_ugc_set_item_tags(handle, tags);
    bi::steam_ugc_set_item_preview(handle, folder + "/cart.png");
    bi::steam_ugc_set_item_content(handle, content + "/");
    self[requestId] = bi::steam_ugc_submit_item_update(handle, Value("Version ") + bi::string(self[cartVersion]));
    if (self[requestId].get().is_number()) g_uploads[self[requestId].get().real()] = content.text();
    // The page is busy while the upload goes on.
    self[alarm][0] = 300;
    global[itemHandle] = handle;
    SetItemsPage(-2);
}

// Answers of the name and description dialogs.
ZDL_EVENT(obj_cartAssembler, Other, 63) {
    const Value map = self[async_load];
    const Value request = bi::ds_map_find_value(map, "id");
    const bool answered = truthy(bi::ds_map_find_value(map, "status"));
    const Value answer = bi::ds_map_find_value(map, "result");
    const bool filled = answered && truthy(bi::is_string(answer)) && answer != "";
    if (request == self[msg]) {
        if (filled) self[cartName] = answer;
    } else if (request == self[msg2]) {
        if (filled) self[cartDesc] = answer;
    }
}

// Workshop results: the item creation, then the submit.
ZDL_EVENT(obj_cartAssembler, Other, 69) {
    const Value map = self[async_load];
    const Value request = bi::ds_map_find_value(map, "id");
    if (request == self[new_item]) {
        CartItemCreated(map);
    } else if (request == self[requestId]) {
        if (bi::ds_map_find_value(map, "result") == 1) {
            sdm("UGC Success, Beginning Upload");
        } else {
            const Value result = bi::ds_map_find_value(map, "result");
            sdm(Value("UGC Unsuccessful: result ") + bi::string(result));
            create_popup(Value("Upload Failed#The Workshop did not take the cartridge") +
                             WorkshopUpdateCauseLines(result),
                         "Press any button");
        }
    }
    // An answered submit no longer needs its content.
    const auto upload = request.is_number() ? g_uploads.find(request.real()) : g_uploads.end();
    if (upload != g_uploads.end()) {
        DropStaged(Value(upload->second));
        g_uploads.erase(upload);
    }
}

ZDL_EVENT(obj_cartAssembler, Draw, 72) {
    if (!truthy(self[assemblerActive])) return;
    bi::draw_background_tiled(bg::bg_background, global[frameCount], global[frameCount]);
}

ZDL_EVENT(obj_cartAssembler, Draw, 0) {
    if (!truthy(self[assemblerActive])) return;
    for (CInstance* i : with(obj::obj_modMenuSection)) {
        (void)i;
        bi::event_perform(8, 0);
    }
    if (self[sect] == 1 && self[alarm][0] < 1) {
        bi::draw_sprite(spr::spr_cartridge, 0, 50, 50);
        const Value picture = self[cartSpr];
        if (picture.is_number() && truthy(bi::sprite_exists(picture))) bi::draw_sprite(picture, 0, 60, 60);
    }
}

// The wait text of a save or an upload.
ZDL_EVENT(obj_cartAssembler, Draw, 73) {
    if (!truthy(self[assemblerActive])) return;
    const Value handle = global[itemHandle];
    if (handle.is_number() && handle != -1) {
        bi::draw_set_halign(1);
        bi::draw_set_valign(1);
    }
    if (self[alarm][0] > 0) bi::draw_text(320, 180, "Please Wait...");
}

}  // namespace game
