// The built-ins of other platforms' services and their fixed answers.
#include "io/service_fixture.h"
#include "runtime/io/platform_services.h"

namespace test_service_platforms {

namespace {

// SetUp registers two families beyond what ServiceTest prepares. The push family is left to the
// tests that call it, because InitPushFunctions writes "InitPushFunctions..." to debugText, and
// that would spoil the whole-text comparisons in the other tests.
class PlatformServicesTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        PlatformServices_AddVumoFunctions();
        InitWin8Functions();
    }
    // Calls with the result preset to a number, as an interpreted call would.
    static double WithPreset(const char* name, double preset, const std::vector<builtincall::Arg>& args) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        RValue result;
        RValue_SetNumber(&result, preset);
        std::vector<RValue> values(args.size());
        // std::get throws when an Arg holds a string, so this helper takes numeric arguments
        // alone.
        for (size_t i = 0; i < args.size(); ++i) RValue_SetNumber(&values[i], std::get<double>(args[i]));
        FunctionTable[index].fn(result, nullptr, nullptr, static_cast<int>(values.size()), values.data());
        // Checked before val is read, since val is meaningful here only if the result is still a
        // number.
        EXPECT_EQ(result.Kind(), static_cast<uint32_t>(KIND_NUMBER)) << name;
        return result.val;
    }
};

}  // namespace

TEST_F(PlatformServicesTest, ConsoleAndVideoCallsAnswerMinusOne) {
    // The size of a row's argument list doubles as the expected declared count, so
    // uwp_check_privilege with three numbers must also report ArgCount 3.
    const std::pair<const char*, std::vector<builtincall::Arg>> cases[] = {
        {"psn_tick", {}},
        {"video_open", {std::string("movie.mp4")}},
        {"xboxone_chat_set_muted", {1.0}},
        {"xboxlive_chat_set_muted", {1.0, 0.0}},
        {"matchmaking_join_invite", {1.0}},
        {"uwp_check_privilege", {1.0, 2.0, 3.0}},
        {"ps4_share_video_enable", {1.0}},
        {"push_get_first_local_notification", {0.0}},
    };
    // Must run before the loop: the last row calls a push function, and SetUp does not register
    // that family.
    InitPushFunctions();
    for (const auto& [name, args] : cases) {
        EXPECT_EQ(builtincall::ArgCount(name), static_cast<int>(args.size())) << name;
        EXPECT_EQ(Number(name, args), -1.0) << name;
    }
    EXPECT_EQ(builtincall::ArgCount("xboxone_fire_event"), -1);
}

TEST_F(PlatformServicesTest, FixedAnswersOfTheSocialAndAdvertFamilies) {
    EXPECT_EQ(Text("facebook_status"), "IDLE");
    EXPECT_EQ(Text("facebook_user_id"), "");
    EXPECT_EQ(Text("facebook_accesstoken"), "");
    EXPECT_EQ(Number("facebook_login", {1.0, 2.0}), 0.0);
    EXPECT_EQ(Number("ads_interstitial_available"), 0.0);
    // The preset of 99 tells a written 0 from an untouched result. Indices 0 and 4 write 0, while
    // 5 and -1, just beyond them, write nothing.
    EXPECT_EQ(WithPreset("ads_get_display_width", 99.0, {4.0}), 0.0);
    EXPECT_EQ(WithPreset("ads_get_display_height", 99.0, {0.0}), 0.0);
    EXPECT_EQ(WithPreset("ads_get_display_width", 99.0, {5.0}), 99.0) << "other indices keep the preset number";
    EXPECT_EQ(WithPreset("ads_get_display_width", 99.0, {-1.0}), 99.0);
    EXPECT_EQ(WithPreset("facebook_check_permission", 12.0, {0.0}), 12.0);
    // Uses Call and inspects the kind, because there is no number to compare; the result is then
    // released by hand.
    RValue r = builtincall::Call("clickable_add", nullptr, nullptr, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_UNDEFINED)) << "no result";
    RValue_Free(&r);
    EXPECT_EQ(debugText, "");
}

TEST_F(PlatformServicesTest, AnalyticsParametersComeInPairs) {
    // After the event name come key and number pairs: "score" with 10 is complete, "extra" has no
    // partner.
    RValue r = builtincall::Call("analytics_event_ext", nullptr, nullptr,
                                 {std::string("level"), std::string("score"), 10.0, std::string("extra")});
    RValue_Free(&r);
    EXPECT_EQ(LastError(), "") << "a trailing key without its number is ignored";
    // Here 3.0 stands where a key string is required.
    r = builtincall::Call("analytics_event_ext", nullptr, nullptr, {std::string("level"), 3.0, 10.0});
    RValue_Free(&r);
    EXPECT_NE(LastError().find("malformed analytics parameter must be string, number pair"), std::string::npos);
    // Without this reset the message of the previous call could satisfy the next check.
    Error_ResetState();
    // Now the key is a string but its value is not a number, the other half of the pair rule.
    r = builtincall::Call("analytics_event_ext", nullptr, nullptr,
                          {std::string("level"), std::string("k"), std::string("not a number")});
    RValue_Free(&r);
    EXPECT_NE(LastError().find("malformed analytics parameter"), std::string::npos);
}

TEST_F(PlatformServicesTest, PhoneTilesLogTheirLines) {
    // A number in place of the text logs the usage line and still answers 0; LastError is checked
    // further down to show that this raises no error.
    EXPECT_EQ(Number("winphone_tile_title", {7.0}), 0.0);
    EXPECT_EQ(debugText, "incorrect arguments to winphone_tile_title( title )\n");
    debugText.clear();
    EXPECT_EQ(Number("winphone_tile_small_background_image", {7.0}), 0.0);
    EXPECT_EQ(debugText, "incorrect arguments to winphone_tile_small_background_image( filename )\n");
    debugText.clear();
    EXPECT_EQ(Number("winphone_tile_back_content", {std::string("text")}), 0.0);
    EXPECT_EQ(debugText, "Windows Phone functionality not supported on this platform\n");
    debugText.clear();
    EXPECT_EQ(Number("winphone_tile_cycle_images", {std::string("a"), std::string("b")}), 0.0);
    EXPECT_EQ(debugText, "Windows Phone functionality not supported on this platform\n");
    EXPECT_EQ(LastError(), "");
    debugText.clear();
    // An empty list both logs the usage line and raises an error, unlike a wrongly typed argument.
    EXPECT_EQ(Number("winphone_tile_cycle_images", {}), 0.0);
    EXPECT_EQ(debugText,
              "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos);
    Error_ResetState();
    // Ten is one more than the nine file names the usage line allows.
    std::vector<builtincall::Arg> ten(10, std::string("f"));
    EXPECT_EQ(Number("winphone_tile_cycle_images", ten), 0.0);
    EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos);
}

TEST_F(PlatformServicesTest, Win8AndPushLogAndAnswerZero) {
    EXPECT_EQ(Number("win8_livetile_tile_clear"), 0.0);
    // Each of the two calls logs one line, so the text below holds the same line twice.
    EXPECT_EQ(Number("win8_secondarytile_pin", std::vector<builtincall::Arg>(8, 0.0)), 0.0);
    EXPECT_EQ(debugText, "Windows8 functionality not supported\nWindows8 functionality not supported\n");
    debugText.clear();
    InitPushFunctions();
    EXPECT_EQ(debugText, "InitPushFunctions...");
    debugText.clear();
    EXPECT_EQ(Number("push_local_notification", {0.0, 1.0, std::string("t"), std::string("m")}), 0.0);
    EXPECT_EQ(debugText, "Push notification functionality not supported on this platform\n");
}

}  // namespace test_service_platforms
