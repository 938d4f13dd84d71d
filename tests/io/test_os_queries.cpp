// The operating-system queries: language and region tables, URL checks and
// opening, machine facts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/service_doubles.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_map.h"
#include "runtime/run/run_seams.h"
#include "runtime/io/os_queries.h"
#include "runtime/render/device.h"
#include "runtime/run/error_report.h"

namespace test_os_queries {

namespace {

std::vector<std::string> g_opened;
bool g_launchResult = true;
bool RecordLaunch(const char* url) {
    g_opened.emplace_back(url);
    return g_launchResult;
}

class OSQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_opened.clear();
        g_launchResult = true;
        previous = OS_SetURLLauncher(RecordLaunch);
        Error_ResetState();
        ResetServiceDoubles();
    }
    void TearDown() override {
        OS_SetURLLauncher(previous);
        Error_ResetState();
    }
    static std::string LastError() { return Error_LastText() != nullptr ? Error_LastText() : ""; }
    URLLauncher previous = nullptr;
};

}  // namespace

TEST_F(OSQueriesTest, LanguageFromPrimaryIdTakesTheFirstMatch) {
    const std::pair<int, const char*> cases[] = {
        {0x06, "da"}, {0x2e, "dsb"}, {0x03, "ca"}, {0x09, "en"}, {0x36, "af"}, {0x6a, "yo"},
        {0x14, "no"}, {0x00, "--"}, {0x99, "--"}, {0x3ff, "--"},
    };
    for (const auto& [id, code] : cases) EXPECT_STREQ(OS_LanguageFromPrimary(id), code) << id;
}

TEST_F(OSQueriesTest, LanguageFromLocaleGoesThroughThePrimaryId) {
    const std::pair<const char*, const char*> cases[] = {
        {"da_DK.UTF-8", "da"}, {"de", "de"}, {"en_US@euro", "en"}, {"FR_fr", "fr"},
        // Upper Sorbian shares Lower Sorbian's id, whose row comes first.
        {"hsb_DE.UTF-8", "dsb"}, {"nb_NO.UTF-8", "no"}, {"nn_NO", "no"}, {"km_KH", "kh"},
        {"C", "--"}, {"POSIX", "--"}, {"C.UTF-8", "--"}, {"", "--"}, {"xx_YY", "--"},
    };
    for (const auto& [locale, code] : cases) EXPECT_STREQ(OS_LanguageFromLocale(locale), code) << locale;
    EXPECT_STREQ(OS_LanguageFromLocale(nullptr), "--");
}

TEST_F(OSQueriesTest, RegionIsTheLocalesTerritory) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "DE"}, {"en_gb", "GB"}, {"sr_RS@latin", "RS"}, {"C", ""}, {"de", ""}, {"", ""},
    };
    for (const auto& [locale, region] : cases) {
        char out[16] = "junk";
        OS_RegionFromLocale(locale, out, sizeof(out));
        EXPECT_STREQ(out, region) << locale;
    }
    char small[3];
    OS_RegionFromLocale("pt_BRA", small, sizeof(small));
    EXPECT_STREQ(small, "BR");
}

TEST_F(OSQueriesTest, UrlSlashesAreNormalised) {
    const std::pair<const char*, const char*> cases[] = {
        {"http:\\\\example.com//a//b", "http://example.com/a/b"},
        {"https://example.com/x", "https://example.com/x"},
        {"//start", "/start"},
        {"a\\b\\\\c", "a/b/c"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"http:///three", "http://three"},
    };
    for (const auto& [in, out] : cases) {
        char buffer[256];
        OS_NormaliseURL(in, buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, out) << in;
    }
}

TEST_F(OSQueriesTest, OnlyWebAndMailUrlsAreOpenable) {
    const std::pair<const char*, bool> cases[] = {
        {"http://a", true},   {"HTTPS://a", true}, {"mailto:x@y", true}, {"http://", false},
        {"file:/etc/passwd", false}, {"ftp://a", false}, {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},   {"-e", false},     {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(OS_IsOpenableURL(url), ok) << url;
}

TEST_F(OSQueriesTest, OpenUrlHandsTheNormalisedUrlToTheLauncher) {
    EXPECT_EQ(OS_OpenURL("http:\\\\example.com//page"), 0.0);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], "http://example.com/page");
    EXPECT_EQ(Error_LastText(), nullptr);
}

TEST_F(OSQueriesTest, OpenUrlFailuresAreReportedAndGiveOne) {
    EXPECT_EQ(OS_OpenURL("file:/home/user/save.txt"), 1.0);
    EXPECT_TRUE(g_opened.empty()) << "a refused scheme never reaches the launcher";
    EXPECT_NE(LastError().find("Could not launch openUrl"), std::string::npos);

    Error_ResetState();
    g_launchResult = false;
    EXPECT_EQ(OS_OpenURL("https://example.com"), 1.0);
    EXPECT_EQ(g_opened.size(), 1u);
    EXPECT_NE(LastError().find("Could not launch openUrl"), std::string::npos);
}

TEST_F(OSQueriesTest, MachineFacts) {
    EXPECT_EQ(OS_GetType(), 0.0);
    const double version = OS_GetVersion();
    EXPECT_GE(version, 65536.0) << "a kernel of version 1 or later";

    char* guid = nullptr;
    OS_GetMachineGuid(&guid);
    ASSERT_NE(guid, nullptr);
    const std::string id = guid;
    MEM_FREE(guid);
    if (id != "NOT SUPPORTED") {
        ASSERT_EQ(id.size(), 36u) << id;
        for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[i], '-') << id;
    }

    int cores = -1, logical = -1;
    OS_GetProcessorCounts(&cores, &logical);
    EXPECT_GE(cores, 1);
    EXPECT_GE(logical, cores);

    const double dpi = Display_GetDpiX();
    EXPECT_GT(dpi, 0.0);
}

TEST_F(OSQueriesTest, HardwareTextListsTheDisplaysLastFirst) {
    DisplayModeList lists[2] = {};
    std::strcpy(lists[0].description, "first");
    std::strcpy(lists[1].description, "second");
    lists[0].desktopWidth = 800;
    lists[0].desktopHeight = 600;
    lists[0].desktopRefresh = 60;
    lists[0].desktopBits = 32;
    lists[1].desktopWidth = 1024;
    lists[1].desktopHeight = 768;
    lists[1].desktopRefresh = 75;
    lists[1].desktopBits = 16;
    DisplayModeList* savedLists = DisplayModeLists;
    const int savedCount = DisplayModeListCount;
    DisplayModeLists = lists;
    DisplayModeListCount = 2;
    char* text = OS_GetHardwareInfo();
    DisplayModeLists = savedLists;
    DisplayModeListCount = savedCount;
    const std::string info = text;
    MEM_FREE(text);
    EXPECT_EQ(info.rfind("\"cpu\" : \"", 0), 0u) << info;
    EXPECT_NE(info.find("\"w64\" : \"64\","), std::string::npos) << info;
    EXPECT_NE(info.find("\"phyM\" : \"0x"), std::string::npos) << info;
    EXPECT_NE(info.find("\"mon\" : \"2,(1024,768,75,16,'second',0x00000000,)(800,600,60,32,'first',0x00000000,)\","),
              std::string::npos)
        << info;
}

TEST_F(OSQueriesTest, VideoAdapterMapHasFiveKeysPerAdapter) {
    DisplayModeList lists[4] = {};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(lists[i].description, sizeof(lists[i].description), "adapter %d", i);
        std::snprintf(lists[i].deviceName, sizeof(lists[i].deviceName), "display%d", i);
    }
    DisplayModeList* savedLists = DisplayModeLists;
    const int savedCount = DisplayModeListCount;
    DisplayModeLists = lists;
    DisplayModeListCount = 4;
    const int map = OS_GetVideoAdapterInfo();
    DisplayModeLists = savedLists;
    DisplayModeListCount = savedCount;
    CDS_Map* keys = GetDsMap(map);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->Size(), 20);
    // The value of a key as text (numbers in their shortest exact form).
    auto text = [&](const char* key) {
        RValue k;
        RValue_SetNewString(&k, key);
        const DsMapPair* pair = keys->Find(&k);
        RValue_Free(&k);
        if (pair == nullptr) return std::string("(missing)");
        if (pair->value.Kind() == KIND_STRING) return std::string(RValue_GetCString(&pair->value));
        char number[64];
        std::snprintf(number, sizeof(number), "%.17g", pair->value.val);
        return std::string(number);
    };
    EXPECT_EQ(text("video_adapter_3_name"), "adapter 3");
    EXPECT_EQ(text("video_adapter_2_device_name"), "display2");
    EXPECT_EQ(text("video_adapter_0_driver_version_high"), "0");
    EXPECT_EQ(text("video_adapter_1_device_identifier"), "{00000000-0000-0000-0000-000000000000}");
    DsMap_Delete(map);
}

}  // namespace test_os_queries
