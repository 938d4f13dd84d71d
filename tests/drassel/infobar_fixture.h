// The info bar in the main menu: the room entered, the bar, the menu and the
// carousel at hand, the bar's events run one by one, and its draw-end event
// drawn into a surface to compare with the texts it should show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/menus/menus.h"
#include "instance_access.h"
#include "runtime/core/functions.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/render/device.h"

namespace drassel::infobar {

namespace var = kit::var;
using access::Num;
using access::Set;
using access::Text;

// Waits for the boot to reach the main menu.
inline bool EnterMainMenu() {
    return FramesUntil(60, [] { return RoomIndex() == rm::rm_mainMenu; });
}

inline CInstance* Bar() { return FindInstance(obj::obj_infobar); }
inline CInstance* Menu() { return FindInstance(obj::obj_mainmenu); }
inline CInstance* Carousel() { return FindInstance(obj::obj_cartMenu); }

// Runs one event of the bar as the engine would.
inline void Perform(int type, int subtype) {
    InGame g(Bar());
    bi::event_perform(type, subtype);
}
inline void Step() { Perform(3, 0); }

// The carousel's state as its own events would leave it.
struct Context {
    int page;       // the menu's switchToCartMenu
    int selection;  // selectionActive
    int prompt;     // promptActive
    int deleteType;
};
inline void SetContext(const Context& c) {
    Set(Menu(), var::switchToCartMenu, c.page);
    Set(Carousel(), var::selectionActive, c.selection);
    Set(Carousel(), var::promptActive, c.prompt);
    Set(Bar(), var::deleteType, c.deleteType);
}

// The pixels of the bar's box (x 211 to 630, y 325 to 352) of a 640 x 360
// surface drawn by draw, in room coordinates; the surface starts black.
inline std::vector<int64_t> Drawn(const std::function<void()>& draw) {
    InGame g(Bar());
    GR_D3D_StartFrame();
    const kit::Value s = bi::surface_create(640, 360);
    bi::surface_set_target(s);
    bi::draw_clear_alpha(0, 1);
    bi::draw_set_alpha(1);
    bi::draw_set_colour(0xFFFFFF);
    draw();
    bi::surface_reset_target();
    GR_D3D_EndFrame(false);
    const std::vector<int64_t> pixels = ReadSurfaceColours(s.int32(), 211, 325, 630 - 211 + 1, 352 - 325 + 1);
    if (pixels.empty()) ADD_FAILURE() << "the bar's box could not be read";
    bi::surface_free(s);
    bi::draw_set_alpha(1);
    return pixels;
}

// The bar's draw-end event.
inline std::vector<int64_t> BarDrawn() {
    return Drawn([] { bi::event_perform(8, 73); });
}

// What the bar should draw: its strip, then a counter label (when not empty)
// and a centred line, each fully opaque.
inline std::vector<int64_t> Expected(const std::string& counter, const std::string& line) {
    return Drawn([&] {
        bi::draw_set_alpha(0.9);
        bi::draw_sprite(spr::spr_infobar, 0, 211, 330);
        bi::draw_set_alpha(1);
        bi::draw_set_font(fnt::fnt_menuSmall);
        bi::draw_set_valign(1);
        bi::draw_set_halign(0);
        if (!counter.empty()) bi::draw_text(216, 339, counter);
        bi::draw_set_halign(1);
        game::draw_text_button(421, 333, line, 1);
    });
}

// The stand-in installs a subscribed item at once; real Steam reports it as
// downloading for a while. This keeps the stand-in's byte counts and reports
// the item as still downloading.
inline BuiltinFunction g_updateInfo = nullptr;
inline void StillDownloading(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    g_updateInfo(result, self, other, argc, args);
    if (result.val != 1) return;
    const kit::Value map(static_cast<double>(args[1].val));
    const double done = bi::ds_map_find_value(map, "bytes_downloaded").real();
    const double total = bi::ds_map_find_value(map, "bytes_total").real();
    DsMap_Clear(map.int32());
    DsMapAddReal(map.int32(), "is_downloading", 1);
    DsMapAddReal(map.int32(), "bytes_downloaded", done);
    DsMapAddReal(map.int32(), "bytes_total", total);
}
inline void ReportStillDownloading(bool on) {
    int index = -1;
    if (!Function_Find("steam_ugc_get_item_update_info", &index)) {
        ADD_FAILURE() << "steam_ugc_get_item_update_info is not a built-in";
        return;
    }
    if (g_updateInfo == nullptr) Function_GetInfo(index, nullptr, &g_updateInfo, nullptr);
    Function_Replace("steam_ugc_get_item_update_info", on ? &StillDownloading : g_updateInfo);
}

}  // namespace drassel::infobar
