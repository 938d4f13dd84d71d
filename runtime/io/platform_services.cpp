/*
 * Registers script functions whose services have no implementation here, so that a game calling
 * them still gets an answer. Three entry points add the families to the function table, mostly
 * from rows of name and argument count that share one handler. A call then goes straight to its
 * handler, which writes a fixed result or leaves the result slot as it was, and in some cases
 * prints a line through DebugConsole. The handlers keep nothing between calls, so the order in
 * which a game calls them makes no difference.
 */
#include "runtime/io/platform_services.h"

#include <utility>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"

#include "runtime/io/service_common.h"

namespace {

// Shared by the phone handlers, which print it through a "%s" format so that the text itself is
// not read as a format.
constexpr const char* kPhoneLine = "Windows Phone functionality not supported on this platform\n";

void F_Idle(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_AssignString(&result, "IDLE"); }
// A real that keeps the number the caller preset.
void F_KeepNumber(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // Writes the type tag and the flags but not the value itself, so the caller must already have
    // put a number in the slot. A slot preset to 0.0 reads back as 0.
    result.kind = KIND_NUMBER;
    result.flags = 0;
}

// Indexes 0 to 4 answer 0. Anything outside, such as -1 or 5, falls through to the number the
// caller left in the result.
void F_AdsDisplaySize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const int index = TKGetInt32(args, 0);
    if (index >= 0 && index <= 4) Real(result, 0.0);
    else F_KeepNumber(result, self, other, argc, args);
}

// Accepts the four kinds a script number can arrive in, so an analytics value may be a real,
// either integer width or a bool. A string of digits does not count.
bool IsNumber(const RValue& v) {
    const uint32_t kind = v.Kind();
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL;
}

// Checks the parameters and does nothing else with them; the result slot is left untouched in both
// outcomes.
void F_AnalyticsEventExt(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    // Argument 0 is skipped, and the pairs start at 1. With five arguments the pairs are (1, 2)
    // and (3, 4). The test on i + 1 keeps the second half of a pair inside the argument list, so a
    // last argument without a partner is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (args[i].Kind() != KIND_STRING || !IsNumber(args[i + 1])) {
            // Stops at the first bad pair, so one call shows at most one message.
            Error_ShowMessage("malformed analytics parameter must be string, number pair", false);
            return;
        }
    }
}

// The tile built-ins taking one text, each with its own complaint.
constexpr const char* kTileComplaints[] = {
    "incorrect arguments to winphone_tile_title( title )\n",
    "incorrect arguments to winphone_tile_back_title( title )\n",
    "incorrect arguments to winphone_tile_back_content( content )\n",
    "incorrect arguments to winphone_tile_back_content_wide( content )\n",
    "incorrect arguments to winphone_tile_front_image( filename )\n",
    "incorrect arguments to winphone_tile_front_image_small( filename )\n",
    "incorrect arguments to winphone_tile_front_image_wide( filename )\n",
    "incorrect arguments to winphone_tile_back_image( filename )\n",
    "incorrect arguments to winphone_tile_back_image_wide( filename )\n",
    "incorrect arguments to winphone_tile_icon_image( filename )\n",
    "incorrect arguments to winphone_tile_small_icon_image( filename )\n",
    "incorrect arguments to winphone_tile_small_background_image( filename )\n",
};
// Runs parallel to kTileComplaints: the same index must name the same function in both. Index 4,
// for instance, is winphone_tile_front_image here and in its complaint. A new tile needs an entry
// at the same place in each list.
constexpr const char* kTileNames[] = {
    "winphone_tile_title",           "winphone_tile_back_title",         "winphone_tile_back_content",
    "winphone_tile_back_content_wide", "winphone_tile_front_image",      "winphone_tile_front_image_small",
    "winphone_tile_front_image_wide", "winphone_tile_back_image",        "winphone_tile_back_image_wide",
    "winphone_tile_icon_image",      "winphone_tile_small_icon_image",   "winphone_tile_small_background_image",
};
// Both arrays hold pointers, so equal sizes mean equal counts. A wrong order would still compile.
static_assert(sizeof(kTileComplaints) == sizeof(kTileNames));

// The index is a template parameter because the handler signature has no room for extra data. Each
// instance is a separate function with its own complaint fixed at compile time.
template <int Index>
void F_PhoneTileText(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // The count is tested first, so args[0] is not read when there are no arguments. A correct
    // call gets the "not supported" line, any other the usage line, and both answer 0.
    if (argc == 1 && args[0].Kind() == KIND_STRING) DebugConsole->Output("%s", kPhoneLine);
    else DebugConsole->Output("%s", kTileComplaints[Index]);
    Real(result, 0.0);
}

// The fold over the comma operator expands to one Function_Add per index, in rising order. Each
// index picks a name and the handler instance with the matching complaint, so the two cannot drift
// apart here.
template <int... I>
void AddPhoneTileTexts(std::integer_sequence<int, I...>) {
    (Function_Add(kTileNames[I], F_PhoneTileText<I>, 1), ...);
}

// Differs from F_PhoneLine in writing 0 to the result; F_PhoneLine prints the same line and leaves
// the slot alone.
void F_PhoneLineZero(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DebugConsole->Output("%s", kPhoneLine);
    Real(result, 0.0);
}
void F_PhoneLine(RValue&, CInstance*, CInstance*, int, RValue*) { DebugConsole->Output("%s", kPhoneLine); }

void F_PhoneTileCycleImages(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Set before the checks so that the accepted and the rejected call both answer 0.
    Real(result, 0.0);
    // The limits are tested here because the function is registered with a count of -1. One to
    // nine arguments pass if the first is a string; the kinds of the others are not examined. No
    // argument or ten arguments lead to the usage line and a runtime error.
    if (argc >= 1 && argc <= 9 && args[0].Kind() == KIND_STRING) {
        DebugConsole->Output("%s", kPhoneLine);
        return;
    }
    DebugConsole->Output("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    Error_ReportRuntime("Illegal argument count", false);
}

// One body for the whole win8_* table. It prints on each call, so a game that polls one of these
// functions every frame fills the log.
void F_Win8(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DebugConsole->Output("Windows8 functionality not supported\n");
    Real(result, 0.0);
}

// Answers 0, unlike the other push_* functions, which answer -1.
void F_PushLocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DebugConsole->Output("Push notification functionality not supported on this platform\n");
    Real(result, 0.0);
}

// The argument count goes to Function_Add as it stands. A count of -1 marks a function whose
// number of arguments varies, such as xboxone_fire_event.
struct Row {
    const char* name;
    int argc;
};

// The name pointers are handed on as they are, so they should be string literals, as in the tables
// here, and not text from a temporary buffer.
void AddAll(const Row* rows, int count, BuiltinFunction fn) {
    for (int i = 0; i < count; ++i) Function_Add(rows[i].name, fn, rows[i].argc);
}
// Takes the length from the array type, so a named table or a braced list can be passed without a
// count. The list itself lasts for the call alone, while the literals it points to last for the
// whole run.
template <int N>
void AddAll(const Row (&rows)[N], BuiltinFunction fn) {
    // Three arguments select the pointer overload above, so this is not a recursive call.
    AddAll(rows, N, fn);
}

// Every row is registered with the handler that answers -1. The xboxone_* and xboxlive_* names run
// largely in parallel, but the counts belong to the single name: xboxone_chat_set_muted takes one
// argument and xboxlive_chat_set_muted two. The uwp_* names cover calls that have no xboxlive_*
// twin, such as uwp_suspend. A function that needs another answer has to leave this table.
constexpr Row kConsoleRows[] = {
    {"ps4_share_screenshot_enable", 1}, {"ps4_share_video_enable", 1},
    {"xboxone_get_user_count", 0}, {"xboxone_get_user", 1}, {"xboxone_get_activating_user", 1},
    {"xboxone_user_is_active", 1}, {"xboxone_user_is_guest", 1}, {"xboxone_user_is_signed_in", 1},
    {"xboxone_user_is_remote", 1}, {"xboxone_gamedisplayname_for_user", 1},
    {"xboxone_appdisplayname_for_user", 1}, {"xboxone_user_id_for_user", 1}, {"xboxone_agegroup_for_user", 1},
    {"xboxone_gamerscore_for_user", 1}, {"xboxone_reputation_for_user", 1}, {"xboxone_user_for_pad", 1},
    {"xboxone_pad_count_for_user", 1}, {"xboxone_pad_for_user", 2}, {"xboxone_sponsor_for_user", 2},
    {"xboxone_show_account_picker", 2}, {"xboxone_sprite_add_from_gamerpicture", 4},
    {"xboxone_show_profile_card_for_user", 2}, {"xboxone_generate_player_session_id", 0},
    {"xboxone_set_savedata_user", 1}, {"xboxone_get_savedata_user", 0}, {"xboxone_get_file_error", 0},
    {"xboxone_was_terminated", 0}, {"xboxone_is_suspending", 0}, {"xboxone_is_constrained", 0},
    {"xboxone_suspend", 0}, {"xboxone_show_help", 1}, {"xboxone_check_privilege", 3},
    {"xboxone_fire_event", -1}, {"xboxone_get_stats_for_user", -1}, {"xboxone_stats_setup", 2},
    {"xboxone_set_rich_presence", 3}, {"xboxone_matchmaking_create", 4}, {"xboxone_matchmaking_find", 3},
    {"xboxone_matchmaking_start", 1}, {"xboxone_matchmaking_stop", 1},
    {"xboxone_matchmaking_session_get_users", 1}, {"xboxone_matchmaking_session_leave", 1},
    {"xboxone_matchmaking_send_invites", 3}, {"xboxone_matchmaking_set_joinable_session", 2},
    {"xboxone_matchmaking_join_invite", 4}, {"xboxone_chat_add_user_to_channel", 2},
    {"xboxone_chat_remove_user_from_channel", 2}, {"xboxone_chat_set_muted", 1},
    {"xboxone_set_service_configuration_id", 1}, {"xboxone_read_player_leaderboard", 4},
    {"xboxlive_get_user_count", 0}, {"xboxlive_get_user", 1}, {"xboxlive_get_activating_user", 1},
    {"xboxlive_user_is_active", 1}, {"xboxlive_user_is_guest", 1}, {"xboxlive_user_is_signed_in", 1},
    {"xboxlive_user_is_remote", 1}, {"xboxlive_gamedisplayname_for_user", 1},
    {"xboxlive_appdisplayname_for_user", 1}, {"xboxlive_user_id_for_user", 1},
    {"xboxlive_agegroup_for_user", 1}, {"xboxlive_gamerscore_for_user", 1}, {"xboxlive_reputation_for_user", 1},
    {"xboxlive_user_for_pad", 1}, {"xboxlive_pad_count_for_user", 1}, {"xboxlive_pad_for_user", 2},
    {"xboxlive_sponsor_for_user", 2}, {"xboxlive_show_account_picker", 2},
    {"xboxlive_sprite_add_from_gamerpicture", 4}, {"xboxlive_show_profile_card_for_user", 2},
    {"xboxlive_generate_player_session_id", 0}, {"xboxlive_read_player_leaderboard", 4},
    {"xboxlive_set_savedata_user", 1}, {"xboxlive_get_savedata_user", 0}, {"xboxlive_get_file_error", 0},
    {"xboxlive_fire_event", -1}, {"xboxlive_get_stats_for_user", -1}, {"xboxlive_stats_setup", 2},
    {"xboxlive_set_rich_presence", 3}, {"xboxlive_matchmaking_create", 4}, {"xboxlive_matchmaking_find", 3},
    {"xboxlive_matchmaking_start", 1}, {"xboxlive_matchmaking_stop", 1},
    {"xboxlive_matchmaking_session_get_users", 1}, {"xboxlive_matchmaking_session_leave", 1},
    {"xboxlive_matchmaking_send_invites", 3}, {"xboxlive_matchmaking_set_joinable_session", 2},
    {"xboxlive_matchmaking_join_invite", 4}, {"xboxlive_chat_add_user_to_channel", 2},
    {"xboxlive_chat_remove_user_from_channel", 2}, {"xboxlive_chat_set_muted", 2},
    {"xboxlive_set_service_configuration_id", 1},
    {"uwp_was_terminated", 0}, {"uwp_is_suspending", 0}, {"uwp_is_constrained", 0}, {"uwp_suspend", 0},
    {"uwp_show_help", 1}, {"uwp_check_privilege", 3},
    {"psn_get_leaderboard_score_range", 4}, {"psn_default_user_name", 0}, {"psn_name_for_pad", 1},
    {"psn_unlock_trophy", 2}, {"psn_init_np_libs", 3}, {"psn_exit_np_libs", 0}, {"psn_get_leaderboard_score", 2},
    {"psn_post_leaderboard_score", 3}, {"psn_post_leaderboard_score_comment", 4},
    {"psn_check_np_availability", 2}, {"psn_tick_error_dialog", 0}, {"psn_get_friends_scores", 4},
    {"psn_name_for_user", 1}, {"psn_default_user", 0}, {"psn_user_for_pad", 1},
    {"psn_set_content_restriction", 1}, {"psn_load_modules", 0}, {"psn_get_avatar_url", 1},
    {"psn_get_tus_data", 2}, {"psn_set_tus_data", 4}, {"psn_get_tus_variable", 2}, {"psn_set_tus_variable", 3},
    {"psn_delete_tus_data", 2}, {"psn_content_restriction_add", 2}, {"psn_net_check", 1},
    {"psn_setup_trophies", 0}, {"psn_tick", 0}, {"psn_init_trophy", 1}, {"psn_np_status", 1},
    {"psn_show_error_dialog", 1}, {"psn_check_free_space", 2},
    {"matchmaking_reset_create_params", 0}, {"matchmaking_add_create_param", 2},
    {"matchmaking_session_create", 2}, {"matchmaking_session_get_users", 1},
    {"matchmaking_session_get_owner", 1}, {"matchmaking_session_set_closed", 1},
    {"matchmaking_session_set_open", 1}, {"matchmaking_reset_find_params", 0},
    {"matchmaking_add_find_param", 3}, {"matchmaking_session_find", 0}, {"matchmaking_session_join", 1},
    {"matchmaking_session_leave", 1}, {"matchmaking_session_update", 1}, {"matchmaking_start", 2},
    {"matchmaking_stop", 0}, {"matchmaking_send_invites", 3}, {"matchmaking_tick_invites", 0},
    {"matchmaking_join_invite", 1},
    {"video_open", 1}, {"video_close", 0}, {"video_draw", 0}, {"video_set_volume", 1},
};

// All of these share F_Win8, so a row needs just its name and count. The counts run from 0 to the
// 8 of win8_secondarytile_pin.
constexpr Row kWin8Rows[] = {
    {"win8_livetile_tile_notification", 4}, {"win8_livetile_tile_clear", 0},
    {"win8_livetile_badge_notification", 1}, {"win8_livetile_badge_clear", 0},
    {"win8_livetile_queue_enable", 1}, {"win8_appbar_enable", 1}, {"win8_appbar_add_element", 6},
    {"win8_appbar_remove_element", 1}, {"win8_share_image", 3}, {"win8_share_screenshot", 2},
    {"win8_share_file", 3}, {"win8_share_url", 3}, {"win8_share_text", 3},
    {"win8_settingscharm_add_entry", 2}, {"win8_settingscharm_add_html_entry", 3},
    {"win8_settingscharm_add_xaml_entry", 4}, {"win8_settingscharm_set_xaml_property", 4},
    {"win8_settingscharm_get_xaml_property", 3}, {"win8_settingscharm_remove_entry", 1},
    {"win8_search_enable", 1}, {"win8_search_disable", 0}, {"win8_search_add_suggestions", 1},
    {"win8_device_touchscreen_available", 0}, {"win8_secondarytile_pin", 8}, {"win8_secondarytile_delete", 1},
    {"win8_secondarytile_badge_notification", 2}, {"win8_livetile_notification_begin", 1},
    {"win8_livetile_notification_secondary_begin", 2}, {"win8_livetile_notification_expiry", 1},
    {"win8_livetile_notification_tag", 1}, {"win8_livetile_notification_text_add", 1},
    {"win8_livetile_notification_image_add", 1}, {"win8_livetile_notification_end", 0},
};

}  // namespace

// The handler chosen for a group decides what a script sees. F_ServiceNothing leaves the result as
// the caller prepared it, F_ServiceZero writes 0, and F_KeepNumber marks the prepared value as a
// number. Moving a name between groups therefore changes the game's view of it, even though no
// service stands behind any of them.
void PlatformServices_AddVumoFunctions() {
    // Advertising.
    AddAll({{"Vumo_EnableAds", 5}, {"ads_enable", 3}, {"ads_setup", 2}, {"ads_set_reward_callback", 1},
            {"ads_event", 1}, {"ads_event_preload", 1}, {"ads_engagement_launch", 1}, {"ads_move", 3},
            {"ads_disable", 1}, {"Vumo_DisableAds", 0}},
           F_ServiceNothing);
    // The availability queries answer 0, which a script reads as false, so a game that asks first
    // will not try to show an advertisement.
    AddAll({{"ads_engagement_available", 1}, {"ads_engagement_active", 1}, {"ads_interstitial_available", 0},
            {"ads_interstitial_display", 0}},
           F_ServiceZero);
    // Width and height share one handler because the answer does not depend on which of them is
    // asked for.
    Function_Add("ads_get_display_width", F_AdsDisplaySize, 1);
    Function_Add("ads_get_display_height", F_AdsDisplaySize, 1);
    // Clickable web overlays and the shop rating.
    AddAll({{"clickable_add", 6}, {"clickable_add_ext", 8}, {"clickable_change", 4}, {"clickable_change_ext", 5},
            {"clickable_delete", 1}, {"clickable_exists", 1}, {"clickable_set_style", 2}, {"shop_leave_rating", 4},
            {"Vumo_LeaveRating", 4}},
           F_ServiceNothing);
    // The social network.
    AddAll({{"facebook_init", 0}, {"facebook_login", 2}, {"facebook_graph_request", 4}, {"facebook_dialog", 3},
            {"facebook_launch_offerwall", 1}, {"facebook_post_message", 7}, {"facebook_send_invite", 5},
            {"facebook_logout", 0}},
           F_ServiceZero);
    // The status is a fixed text, while the user id and the access token are empty strings.
    // Scripts thus get a string from all three and can compare or join it without a type error.
    Function_Add("facebook_status", F_Idle, 0);
    Function_Add("facebook_user_id", F_ServiceEmptyString, 0);
    Function_Add("facebook_accesstoken", F_ServiceEmptyString, 0);
    AddAll({{"facebook_check_permission", 1}, {"facebook_request_read_permissions", 1},
            {"facebook_request_publish_permissions", 1}},
           F_KeepNumber);
    // Analytics.
    Function_Add("analytics_event", F_ServiceNothing, 1);
    // Registered with -1 because the number of name and value pairs varies; the handler walks
    // whatever it is given.
    Function_Add("analytics_event_ext", F_AnalyticsEventExt, -1);
    // Phone tiles.
    AddPhoneTileTexts(std::make_integer_sequence<int, 12>());
    // Takes two arguments and answers 0. The three names after it print the same line but leave
    // the result unwritten, with both spellings of colour accepted.
    Function_Add("winphone_tile_wide_content", F_PhoneLineZero, 2);
    Function_Add("winphone_tile_count", F_PhoneLine, 1);
    Function_Add("winphone_tile_background_color", F_PhoneLine, 1);
    Function_Add("winphone_tile_background_colour", F_PhoneLine, 1);
    Function_Add("winphone_tile_cycle_images", F_PhoneTileCycleImages, -1);
    // Console services and video.
    AddAll(kConsoleRows, F_ServiceMinusOne);
}

// Kept apart from the other families so that the win8_* names can be registered on their own.
void InitWin8Functions() { AddAll(kWin8Rows, F_Win8); }

void InitPushFunctions() {
    // Prints during registration itself, so DebugConsole must be set up before this is called.
    DebugConsole->Output("InitPushFunctions...");
    Function_Add("push_local_notification", F_PushLocalNotification, 4);
    // The two queries and the cancel call answer -1 without printing, so just the attempt to post
    // a notification leaves a line in the log.
    Function_Add("push_get_first_local_notification", F_ServiceMinusOne, 1);
    Function_Add("push_get_next_local_notification", F_ServiceMinusOne, 1);
    Function_Add("push_cancel_local_notification", F_ServiceMinusOne, 1);
}
