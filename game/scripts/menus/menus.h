// The menu scripts: page items and the option pages, the menu action
// handler, the notification popup, the level-list helpers and the text
// drawing helpers.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(menu_create_label)
ZDL_DECLARE_SCRIPT(menu_create_button)
ZDL_DECLARE_SCRIPT(menu_create_ws_item)
ZDL_DECLARE_SCRIPT(menu_mod_create)
ZDL_DECLARE_SCRIPT(menu_callback)
ZDL_DECLARE_SCRIPT(menu_set)
ZDL_DECLARE_SCRIPT(menu_swap)
ZDL_DECLARE_SCRIPT(menu_execute)
ZDL_DECLARE_SCRIPT(create_popup)
ZDL_DECLARE_SCRIPT(draw_text_shadow)
ZDL_DECLARE_SCRIPT(draw_text_button)
ZDL_DECLARE_SCRIPT(draw_rectangle_s)

// The three outside addresses of the credits page.
inline constexpr const char* kLinkWebsite = "https://harrowdel.com/";
inline constexpr const char* kLinkTwitter = "https://twitter.com/harrowdel";
inline constexpr const char* kLinkDiscord = "https://discord.gg/harrowdel";

}  // namespace game
