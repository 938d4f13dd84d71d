// The cartridge assembler in the editor room: entering it for a new or an
// existing cartridge, its page items as records, activating an item as its
// click does, and reading cartridge files with the cartridge key.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/store.h"
#include "instance_access.h"
#include "platform/dialogs.h"
#include "runtime/core/memory_manager.h"
#include "runtime/io/dialogs.h"

namespace drassel::assembler {

namespace var = kit::var;
using kit::Value;

inline CInstance* Setup() { return drassel::FindInstance(obj::obj_setup); }
inline CInstance* Assembler() { return drassel::FindInstance(obj::obj_cartAssembler); }

// The editor room with an assembler for a new cartridge (folder empty) or for
// the cartridge in `folder` ("carts/<id>/").
inline bool EnterEditor(const std::string& folder = "") {
    if (!drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) return false;
    {
        drassel::InGame g(Setup());
        kit::global[var::cartEdit] = folder.empty() ? 0 : 1;
        kit::global[var::activeCartPath] = folder;
        bi::room_goto(rm::rm_editor);
    }
    drassel::Frames(1);
    return drassel::FramesUntil(5, [] { return drassel::RoomIndex() == rm::rm_editor && Assembler() != nullptr; });
}

// Leaves for the main menu and enters the editor again.
inline bool ReenterEditor(const std::string& folder) {
    {
        drassel::InGame g(Setup());
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::Frames(2);
    return EnterEditor(folder);
}

struct Item {
    int id = 0;
    int type = 0;
    std::string text;
    double x = 0, y = 0, width = 0, height = 0;
    int sID = -1, page = 0, lev = -1;
    bool operator==(const Item& o) const {
        return type == o.type && text == o.text && x == o.x && y == o.y && width == o.width &&
               height == o.height && sID == o.sID && page == o.page && lev == o.lev;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Item& i) {
    return out << "\"" << i.text << "\" at (" << i.x << ", " << i.y << ") " << i.width << "x" << i.height
               << " sID " << i.sID << " page " << i.page << " lev " << i.lev;
}

// The page items in instance order.
inline std::vector<Item> Items() {
    std::vector<Item> out;
    drassel::InGame g(Setup());
    for (CInstance* c : kit::with(obj::obj_modMenuSection)) {
        using drassel::access::Get;
        Item i;
        i.id = Get(c, var::id).int32();
        i.type = Get(c, var::type).int32();
        i.text = Get(c, var::text).text();
        i.x = Get(c, var::x).real();
        i.y = Get(c, var::y).real();
        i.width = Get(c, var::width).real();
        i.height = Get(c, var::height).real();
        i.sID = Get(c, var::sID).int32();
        i.page = Get(c, var::page).int32();
        const Value lev = Get(c, var::lev);
        if (lev.is_number()) i.lev = lev.int32();
        out.push_back(i);
    }
    return out;
}

// The level or stage button of slot `slot` pressed; false when the page has none.
inline bool PressSlotButton(int slot) {
    for (const Item& i : Items()) {
        if (i.sID != 606 || i.lev != slot) continue;
        drassel::InGame g(drassel::access::Of(i.id));
        game::menu_callback(606, 2);
        return true;
    }
    return false;
}

inline const Item* Find(const std::vector<Item>& items, const std::string& text) {
    for (const Item& i : items)
        if (i.text == text) return &i;
    return nullptr;
}

// Activates the first item with that text, as a completed click does.
inline bool Activate(const std::string& text) {
    const std::vector<Item> items = Items();
    const Item* item = Find(items, text);
    if (item == nullptr) return false;
    CInstance* c = drassel::access::Of(item->id);
    drassel::InGame g(c);
    game::menu_callback(item->sID, 2);
    return true;
}

inline Value Var(kit::OwnVar v) { return drassel::access::Get(Assembler(), v); }
inline void SetVar(kit::OwnVar v, const Value& value) { drassel::access::Set(Assembler(), v, value); }

// Runs an event of the assembler (type, subtype) as the engine does.
inline void Perform(int type, int subtype) {
    drassel::InGame g(Assembler());
    bi::event_perform(type, subtype);
}

// One value of a cartridge file read with the cartridge key ("" when none).
inline std::string CartText(const std::string& file, const std::string& section, const std::string& key) {
    drassel::InGame g(Setup());
    game::safe_ini_open(file, game::CartKey());
    const Value v = game::safe_ini_read_string(section, key, "");
    game::safe_ini_end_reading();
    return bi::string(v).text();
}

// A cartridge file written with the cartridge key: (section, key, value) rows.
struct Row {
    std::string section, key, value;
};
inline void WriteCart(const std::string& file, const std::vector<Row>& rows) {
    drassel::InGame g(Setup());
    std::filesystem::create_directories(std::filesystem::path(drassel::SaveArea() + file).parent_path());
    game::safe_ini_open_empty(file, game::CartKey());
    for (const Row& r : rows) game::safe_ini_write_string(r.section, r.key, r.value);
    game::safe_ini_close_written();
}

inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Width and height of a PNG file from its header (0 x 0 when it is none).
inline std::pair<int, int> PngSize(const std::string& path) {
    const std::string b = Bytes(path);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
               (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
    };
    return {static_cast<int>(word(16)), static_cast<int>(word(20))};
}

// The notification popup's text ("" when none), and closing it.
inline std::string PopupText() {
    CInstance* p = drassel::FindInstance(obj::obj_menuPopup);
    return p == nullptr ? "" : drassel::access::Text(p, var::text);
}
// Whether the popup's text fits its box as it is drawn (300 by 120 pixels,
// the text centred 30 above its middle, clear of the button below): "fits",
// else the line or the height that does not.
inline std::string PopupFits() {
    CInstance* p = drassel::FindInstance(obj::obj_menuPopup);
    if (p == nullptr) return "no popup";
    drassel::InGame g(p);
    bi::draw_set_font(fnt::fnt_pixel0);
    const kit::Value text = kit::self[var::text];
    std::string lines = text.text() + "#";
    for (size_t at = 0, end; (end = lines.find('#', at)) != std::string::npos; at = end + 1) {
        const std::string line = lines.substr(at, end - at);
        const double width = bi::string_width(kit::Value(line.c_str())).real();
        if (width > 290) return "\"" + line + "\" is " + std::to_string(static_cast<int>(width)) + " wide";
    }
    const double height = bi::string_height(text).real();
    return height <= 60 ? "fits" : "the text is " + std::to_string(static_cast<int>(height)) + " high";
}
inline void ClosePopups() {
    drassel::InGame g(Setup());
    for (CInstance* p : kit::with(obj::obj_menuPopup)) {
        (void)p;
        bi::instance_destroy();
    }
}

// The file the player picks in the next "PNG Image|*.png" open dialog (none:
// the dialog is cancelled); install with Dialog_SetFileDialogAnswer(&Pick).
inline std::string& PickedFile() {
    static std::string file;
    return file;
}
inline bool Pick(const FileDialogRequest& request, std::string* path) {
    if (request.filter != "PNG Image|*.png" || PickedFile().empty()) return false;
    *path = PickedFile();
    return true;
}

// Answers the dialog `id` (still waiting in the request list) as the player.
inline void Answer(const Value& id, int status, const char* text) {
    char* copy = static_cast<char*>(MemoryManager::Alloc(std::strlen(text) + 1, __FILE__, __LINE__, true));
    std::memcpy(copy, text, std::strlen(text) + 1);
    Dialog_Complete(id.int32(), status, copy);
    drassel::Frames(1);
}

}  // namespace drassel::assembler
