// Every steam_* built-in called by name through the built-in table while the
// client library is absent: each answers its default, reads no argument and
// raises no error, whatever it is given.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "net_support.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/net/steam.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"

namespace test_steam_builtins {

namespace {

// The answer a built-in gives while the library is absent. Zero and MinusOne are ordinary numbers,
// Int64MinusOne is a 64-bit integer, Empty is an empty string, and None means the built-in sets no
// result at all.
enum class Default { MinusOne, Zero, Int64MinusOne, Empty, None };

// One built-in and what is expected of it. The args string must have at least argc characters,
// because Arguments reads one for each argument. The position in the table matters too: row i is
// compared with the built-in registered at index i.
struct Row {
    const char* name;
    int argc;
    const char* args;  // per argument: n number, s string, l 64-bit integer, a array
    Default answer;
};

// In registration order.
const Row kRows[] = {
    {"steam_ugc_create_item", 2, "nn", Default::MinusOne},
    {"steam_ugc_start_item_update", 2, "nl", Default::None},
    {"steam_ugc_set_item_title", 2, "ls", Default::MinusOne},
    {"steam_ugc_set_item_description", 2, "ls", Default::MinusOne},
    {"steam_ugc_set_item_visibility", 2, "ln", Default::MinusOne},
    {"steam_ugc_set_item_tags", 2, "la", Default::MinusOne},
    {"steam_ugc_set_item_content", 2, "ls", Default::MinusOne},
    {"steam_ugc_set_item_preview", 2, "ls", Default::MinusOne},
    {"steam_ugc_submit_item_update", 2, "ls", Default::MinusOne},
    {"steam_ugc_get_item_update_progress", 2, "ln", Default::MinusOne},
    {"steam_ugc_subscribe_item", 1, "l", Default::MinusOne},
    {"steam_ugc_unsubscribe_item", 1, "l", Default::MinusOne},
    {"steam_ugc_num_subscribed_items", 0, "", Default::MinusOne},
    {"steam_ugc_get_subscribed_items", 1, "n", Default::MinusOne},
    {"steam_ugc_get_item_install_info", 2, "ln", Default::MinusOne},
    {"steam_ugc_get_item_update_info", 2, "ln", Default::MinusOne},
    {"steam_ugc_download", 2, "ls", Default::MinusOne},
    {"steam_ugc_create_query_user", 4, "nnnn", Default::Int64MinusOne},
    {"steam_ugc_create_query_user_ex", 7, "nnnnnnn", Default::Int64MinusOne},
    {"steam_ugc_create_query_all", 3, "nnn", Default::Int64MinusOne},
    {"steam_ugc_create_query_all_ex", 5, "nnnnn", Default::Int64MinusOne},
    {"steam_ugc_query_set_cloud_filename_filter", 2, "ls", Default::MinusOne},
    {"steam_ugc_query_set_match_any_tag", 2, "ln", Default::MinusOne},
    {"steam_ugc_query_set_search_text", 2, "ls", Default::MinusOne},
    {"steam_ugc_query_set_ranked_by_trend_days", 2, "ln", Default::MinusOne},
    {"steam_ugc_query_add_required_tag", 2, "ls", Default::MinusOne},
    {"steam_ugc_query_add_excluded_tag", 2, "ls", Default::MinusOne},
    {"steam_ugc_query_set_return_long_description", 2, "ln", Default::MinusOne},
    {"steam_ugc_query_set_return_total_only", 2, "ln", Default::MinusOne},
    {"steam_ugc_query_set_allow_cached_response", 2, "ln", Default::MinusOne},
    {"steam_ugc_send_query", 1, "l", Default::MinusOne},
    {"steam_ugc_request_item_details", 2, "ln", Default::MinusOne},
    {"steam_stats_ready", 0, "", Default::MinusOne},
    {"steam_set_achievement", 1, "s", Default::MinusOne},
    {"steam_get_achievement", 1, "s", Default::MinusOne},
    {"steam_clear_achievement", 1, "s", Default::MinusOne},
    {"steam_set_stat_int", 2, "sn", Default::MinusOne},
    {"steam_set_stat_float", 2, "sn", Default::MinusOne},
    {"steam_set_stat_avg_rate", 3, "snn", Default::MinusOne},
    {"steam_get_stat_int", 1, "s", Default::MinusOne},
    {"steam_get_stat_float", 1, "s", Default::MinusOne},
    {"steam_get_stat_avg_rate", 1, "s", Default::MinusOne},
    {"steam_reset_all_stats", 0, "", Default::None},
    {"steam_reset_all_stats_achievements", 0, "", Default::None},
    {"steam_create_leaderboard", 3, "snn", Default::MinusOne},
    {"steam_upload_score", 2, "sn", Default::MinusOne},
    {"steam_upload_score_ext", 3, "snn", Default::MinusOne},
    {"steam_upload_score_buffer", 3, "snn", Default::MinusOne},
    {"steam_upload_score_buffer_ext", 4, "snnn", Default::MinusOne},
    {"steam_download_scores", 3, "snn", Default::MinusOne},
    {"steam_download_scores_around_user", 3, "snn", Default::MinusOne},
    {"steam_download_friends_scores", 1, "s", Default::MinusOne},
    {"steam_is_user_logged_on", 0, "", Default::MinusOne},
    {"steam_get_user_steam_id", 0, "", Default::Int64MinusOne},
    {"steam_get_user_account_id", 0, "", Default::MinusOne},
    {"steam_get_app_id", 0, "", Default::MinusOne},
    {"steam_current_game_language", 1, "n", Default::Empty},
    {"steam_available_languages", 1, "n", Default::Empty},
    {"steam_get_persona_name", 0, "", Default::Empty},
    {"steam_get_user_persona_name", 1, "l", Default::Zero},
    {"steam_is_overlay_enabled", 0, "", Default::MinusOne},
    {"steam_is_overlay_activated", 0, "", Default::MinusOne},
    {"steam_activate_overlay", 1, "n", Default::MinusOne},
    {"steam_activate_overlay_browser", 1, "s", Default::Zero},
    {"steam_activate_overlay_user", 2, "sl", Default::Zero},
    {"steam_activate_overlay_store", 1, "n", Default::Zero},
    {"steam_is_cloud_enabled_for_app", 0, "", Default::MinusOne},
    {"steam_is_cloud_enabled_for_account", 0, "", Default::MinusOne},
    {"steam_get_quota_total", 0, "", Default::MinusOne},
    {"steam_get_quota_free", 0, "", Default::MinusOne},
    {"steam_file_write", 3, "ssn", Default::MinusOne},
    {"steam_file_write_file", 2, "ss", Default::MinusOne},
    {"steam_file_read", 1, "s", Default::Empty},
    {"steam_file_exists", 1, "s", Default::MinusOne},
    {"steam_file_persisted", 1, "s", Default::MinusOne},
    {"steam_file_size", 1, "s", Default::MinusOne},
    {"steam_file_delete", 1, "s", Default::MinusOne},
    {"steam_file_share", 1, "s", Default::MinusOne},
    {"steam_publish_workshop_file", 4, "ssss", Default::MinusOne},
    {"steam_is_screenshot_requested", 0, "", Default::MinusOne},
    {"steam_send_screenshot", 3, "snn", Default::MinusOne},
    {"steam_initialised", 0, "", Default::Zero},
};

// Number of times the runtime asked to exit since SetUp. An error raised by a built-in would be
// noticed here, so the tests expect it to stay 0.
int g_exits = 0;
void CountExit(int) { ++g_exits; }

// Runs with a table holding only the Steam built-ins and with app id 0, so no start-up is
// attempted. The globals it changes are saved in SetUp and restored in TearDown.
class SteamBuiltinTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable = FunctionTable;
        savedCount = FunctionTableCount;
        savedCapacity = FunctionTableCapacity;
        // The table must be empty before InitSteamFunctions runs, so that the first built-in gets
        // index 0 and the indices line up with the rows.
        FunctionTable = nullptr;
        FunctionTableCount = FunctionTableCapacity = 0;
        savedHeader = ArchiveHeader;
        savedRead = ArchiveHeaderRead;
        ArchiveHeaderRead = true;
        ArchiveHeader.steamAppId = 0;
        // Drops any state an earlier Steam_Init left behind, so each test begins with Steam not
        // initialised.
        Steam_ResetForRestart();
        previousHook = Runtime_SetExitHook(CountExit);
        Error_ResetState();
        g_exits = 0;
        InitSteamFunctions();
    }
    void TearDown() override {
        // Frees the table built for this test. After the next three lines the global pointer
        // refers to the saved table, which must not be freed here.
        Function_Free();
        FunctionTable = savedTable;
        FunctionTableCount = savedCount;
        FunctionTableCapacity = savedCapacity;
        ArchiveHeader = savedHeader;
        ArchiveHeaderRead = savedRead;
        Runtime_SetExitHook(previousHook);
        Error_ResetState();
        Steam_ResetForRestart();
    }

    // Arguments of the kinds the row names (valid), or values of the wrong kind.
    static std::vector<RValue> Arguments(const Row& row, bool valid) {
        std::vector<RValue> args(row.argc);
        for (int i = 0; i < row.argc; ++i) {
            RValue& a = args[static_cast<size_t>(i)];
            // Every value starts as undefined, so one that no branch below assigns is still well
            // defined when it is passed and freed.
            RValue_SetUndefined(&a);
            const char kind = row.args[i];
            // Strings and arrays are replaced by numbers. A number or 64-bit integer becomes a
            // string at an even position and stays undefined at an odd one. For "ln" that gives a
            // string and an undefined; for "la" it gives a string and the number 3.
            if (!valid) {
                // Strings where numbers go, numbers where strings go, an undefined in place of arrays.
                if (kind == 's') RValue_SetNumber(&a, 7);
                else if (kind == 'a') RValue_SetNumber(&a, 3);
                else if (i % 2 == 0) RValue_AssignString(&a, "not a number");
                continue;
            }
            switch (kind) {
                case 's': RValue_AssignString(&a, "name"); break;
                case 'l':
                    // Larger than any 32-bit integer can hold (the signed limit is 2147483647), so
                    // this is a true 64-bit argument. The value, flags and kind are set by hand,
                    // and the kind is what marks it as an integer and not a double.
                    a.v64 = 1234567890123LL;
                    a.flags = 0;
                    a.kind = KIND_INT64;
                    break;
                // Builds an array with a single string element by storing into the undefined value
                // at index 0. The local string is then released, and the array is freed by the
                // caller along with the other arguments.
                case 'a': {
                    RValue tag;
                    RValue_SetUndefined(&tag);
                    RValue_AssignString(&tag, "tag");
                    RValue_SetElement(&a, &tag, 0);
                    RValue_Free(&tag);
                    break;
                }
                default: RValue_SetNumber(&a, 2); break;
            }
        }
        // The caller owns these values and has to free each one after the call.
        return args;
    }

    FunctionEntry* savedTable = nullptr;
    int savedCount = 0;
    int savedCapacity = 0;
    GameHeader savedHeader{};
    bool savedRead = false;
    ExitHook previousHook = nullptr;
};

TEST_F(SteamBuiltinTest, AllEightyTwoAreRegisteredInOrderWithTheirArgumentCounts) {
    ASSERT_EQ(FunctionTableCount, 82);
    // Both size checks are assertions that stop the test, because the loop below uses the same
    // index for the table and for the rows; a different count would read past the end of one of
    // them.
    ASSERT_EQ(sizeof(kRows) / sizeof(kRows[0]), 82u);
    std::set<std::string> names;
    for (int i = 0; i < FunctionTableCount; ++i) {
        const char* name = nullptr;
        BuiltinFunction fn = nullptr;
        // No row expects -2, so a count that was never filled in fails the comparison.
        int count = -2;
        Function_GetInfo(i, &name, &fn, &count);
        EXPECT_STREQ(name, kRows[i].name) << "position " << i;
        EXPECT_EQ(count, kRows[i].argc) << name;
        EXPECT_NE(fn, nullptr) << name;
        // A set drops repeats, so its final size falls below 82 if any name was registered twice.
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 82u) << "no name twice";
}

// Calls each row twice, once with arguments of the right kinds and once with wrong ones, and
// expects the same answer both times. Equal answers with no error show that the arguments don't
// affect the outcome: a built-in that tried to convert a wrong one first would raise an error.
TEST_F(SteamBuiltinTest, EveryBuiltInAnswersItsDefaultWithoutTheLibrary) {
    LogCapture log;
    for (const Row& row : kRows) {
        for (const bool valid : {true, false}) {
            // Adds the built-in's name and the pass to any failure message inside this block,
            // since the checks below are the same for all rows.
            SCOPED_TRACE(std::string(row.name) + (valid ? " valid" : " invalid"));
            int index = -1;
            ASSERT_TRUE(Function_Find(row.name, &index));
            std::vector<RValue> args = Arguments(row, valid);
            std::vector<RValue*> pointers;
            // The dispatcher takes an array of pointers to the arguments. They point into args, so
            // args must not grow or be destroyed before the call is over.
            for (RValue& a : args) pointers.push_back(&a);
            RValue result;
            // A preset that is no valid answer. A built-in that should set a result but doesn't
            // can't pass by chance, because neither 99 nor an undefined value matches any of the
            // other defaults.
            RValue_SetNumber(&result, 99);
            // Goes through the runtime's dispatcher rather than the function pointer, so the
            // handling of the result and the argument count around a built-in is covered as well.
            CallBuiltinByIndex(nullptr, nullptr, &result, row.argc, index, pointers.data());
            switch (row.answer) {
                case Default::MinusOne:
                    // The kind is asserted before the value is read, because val, v64 and the
                    // string each have meaning only for their own kind. The other cases follow the
                    // same order.
                    ASSERT_EQ(result.Kind(), static_cast<uint32_t>(KIND_NUMBER));
                    EXPECT_EQ(result.val, -1.0);
                    break;
                case Default::Zero:
                    ASSERT_EQ(result.Kind(), static_cast<uint32_t>(KIND_NUMBER));
                    EXPECT_EQ(result.val, 0.0);
                    break;
                case Default::Int64MinusOne:
                    ASSERT_EQ(result.Kind(), static_cast<uint32_t>(KIND_INT64));
                    EXPECT_EQ(result.v64, -1);
                    break;
                case Default::Empty:
                    ASSERT_EQ(result.Kind(), static_cast<uint32_t>(KIND_STRING));
                    EXPECT_STREQ(RValue_GetCString(&result), "");
                    break;
                case Default::None:
                    // The result went in as the number 99 and must come out undefined. The
                    // built-in sets nothing, so the dispatcher has to have reset the value before
                    // the call.
                    EXPECT_EQ(result.Kind(), static_cast<uint32_t>(KIND_UNDEFINED)) << "the caller's preset value";
                    break;
            }
            RValue_Free(&result);
            for (RValue& a : args) RValue_Free(&a);
            // The counter isn't cleared between rows, so after one failure the later rows report
            // it too; the first trace in the output names the culprit.
            EXPECT_EQ(g_exits, 0) << "no error: no argument is read";
            EXPECT_EQ(Error_LastText(), nullptr);
        }
    }
    // One capture spans all 82 rows in both passes, 164 calls, so a single line logged by any of
    // them fails here.
    EXPECT_EQ(log.Text(), "") << "nothing is logged";
}

}  // namespace

}  // namespace test_steam_builtins
