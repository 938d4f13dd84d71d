/*
 * Checks the usage report in stages: byte escaping, the report text, the address built from it,
 * and the conditions for sending. The text and address tests call the builders directly and
 * examine the strings they return. The sending test calls the real entry point and uses an empty
 * event queue as proof that no request was made. The gamepad table, the archive header and the
 * enable flag are globals shared with the runtime, so tests that change them also set them back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "runtime/data/async_requests.h"
#include "runtime/io/gamepad.h"
#include "runtime/net/usage_report.h"
#include "runtime/run/archive.h"

namespace test_usage_report {

namespace {

TEST(UsageReport, UrlEncodeKeepsUnreservedBytesOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"aZ09-_.~", "aZ09-_.~"},
        {"a+b/c=", "a%2Bb%2Fc%3D"},
        {"", ""},
        {" \xff", "%20%FF"},
    };
    // The case with byte 0xFF must give %FF, so the byte has to be treated as unsigned before it
    // is turned into hex.
    for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

TEST(UsageReport, TextEndsWithTheGamepadMemberAndItsMask) {
    const std::vector<CGamepad*> saved = GamepadTable;
    GamepadTable.clear();
    std::string text = UsageReport_BuildText();
    EXPECT_EQ(text.front(), '{');
    // The recorder count and the output device come from the sound engine.
    const std::string audio = "\"micN\" : \"" + std::to_string(Audio_GetRecorderCount()) + "\", \"aud\" : \"" +
                              Audio_GetDeviceName() + "\", ";
    EXPECT_NE(text.find(audio), std::string::npos) << text;
    const std::string empty = "\"gpad\" : \"0,0x00000000,\" }";
    EXPECT_EQ(text.substr(text.size() - empty.size()), empty) << text;
    // Index 0 holds the opening brace, so index 1 makes this the first member.
    EXPECT_EQ(text.find("\"mID\" : \""), 1u);

    CGamepad first(4, 2), second(10, 6), third(1, 1);
    first.connected = true;
    third.connected = true;
    // The count in the text is the table size, 3, while the coordinate pairs cover just the
    // connected pads, so (10,6) must be missing.
    GamepadTable = {&first, &second, &third};
    text = UsageReport_BuildText();
    // Slot 0 ends highest, bit 0 stays clear: 101 shifted once.
    const std::string three = "\"gpad\" : \"3,0x0000000a,(4,2),(1,1),\" }";
    EXPECT_EQ(text.substr(text.size() - three.size()), three) << text;
    // The table holds pointers to the local pads and must drop them before they go out of scope.
    GamepadTable = saved;
}

TEST(UsageReport, UrlCarriesEscapedDataAndAFourDigitValidation) {
    const std::string url = UsageReport_BuildUrl("{\"a\" : \"b\" }", 0);
    const std::string head = std::string("https://") + USAGE_REPORT_HOST + "/pingback?data=";
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test.
    ASSERT_EQ(url.rfind(head, 0), 0u);
    const size_t validate = url.find("&validate=");
    ASSERT_NE(validate, std::string::npos);
    const std::string data = url.substr(head.size(), validate - head.size());
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '%') {
            const std::string escape = data.substr(i, 3);
            EXPECT_TRUE(escape == "%2B" || escape == "%2F" || escape == "%3D") << escape;
            // Together with the loop's own increment this steps over the three characters of an
            // escape.
            i += 2;
        } else {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(data[i]))) << data;
        }
    }
    // 10 is the length of "&validate=".
    const std::string value = url.substr(validate + 10);
    EXPECT_EQ(value.size(), 4u);
    EXPECT_EQ(value.find_first_not_of("0123456789abcdef"), std::string::npos);
    bool differs = false;
    // One differing value among the eleven starts is enough. Reusing the offset relies on the data
    // part keeping its length whatever the start.
    for (int start = 1; start < 12; ++start)
        differs = differs || UsageReport_BuildUrl("{\"a\" : \"b\" }", start).substr(validate + 10) != value;
    EXPECT_TRUE(differs) << "the value depends on the start index";
}

TEST(UsageReport, NothingIsSentUnlessSwitchedOn) {
    Async_ClearQueue();
    const GameHeader saved = ArchiveHeader;
    static const uint8_t block[24] = {};
    ArchiveHeader.usageBlock = block;
    ArchiveHeader.usagePing = 1;
    UsageReportEnabled = false;
    UsagePing_Send();
    EXPECT_EQ(AsyncEventQueue, nullptr);
    // Our setting on but the archive's report flag off: nothing either.
    ArchiveHeader.usagePing = 0;
    UsageReportEnabled = true;
    UsagePing_Send();
    EXPECT_EQ(AsyncEventQueue, nullptr);
    // Both switches are on here, so the null block alone has to stop the send.
    ArchiveHeader.usageBlock = nullptr;
    ArchiveHeader.usagePing = 1;
    UsagePing_Send();
    EXPECT_EQ(AsyncEventQueue, nullptr) << "no extension block";
    UsageReportEnabled = false;
    ArchiveHeader = saved;
}

}  // namespace

}  // namespace test_usage_report
