// The achievement cache file and the achievement and cloud built-ins.
#include <cstring>
#include <string>

#include "io/service_fixture.h"
#include "runtime/io/achievement.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/service_builtins.h"

namespace test_service_achievements {

namespace {

std::string Record(int32_t kind, const std::string& name, uint32_t value) {
    std::string r(reinterpret_cast<const char*>(&kind), 4);
    r += name;
    r += '\0';
    r.append(reinterpret_cast<const char*>(&value), 4);
    return r;
}

class AchievementTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        Achievement_ClearCache();
    }
    void TearDown() override {
        Achievement_ClearCache();
        ServiceTest::TearDown();
    }
};

}  // namespace

TEST_F(AchievementTest, CacheFileRoundTrip) {
    const std::string file = Record(1, "first_win", 1) + Record(2, "score", 0x42C80000u) + Record(7, "", 9);
    WriteFile(ACHIEVEMENT_CACHE_FILE, file);
    Achievement_LoadCache();
    ASSERT_EQ(Achievement_CacheCount(), 3);
    const AchievementCacheEntry* e = Achievement_CacheHead();
    EXPECT_EQ(e->kind, 1);
    EXPECT_STREQ(e->name, "first_win");
    EXPECT_EQ(e->next->value, 0x42C80000u);
    EXPECT_EQ(e->next->next->kind, 7);
    EXPECT_EQ(e->next->next->next, nullptr);
    EXPECT_EQ(e->next->previous, e);
    // A second load into a list that holds entries adds nothing.
    Achievement_LoadCache();
    EXPECT_EQ(Achievement_CacheCount(), 3);
    std::filesystem::remove(SaveFile(ACHIEVEMENT_CACHE_FILE));
    VumoFunctions_Shutdown();
    EXPECT_EQ(ReadFile(ACHIEVEMENT_CACHE_FILE), file);
    EXPECT_FALSE(Achievement_CacheChanged());
}

TEST_F(AchievementTest, CutOffRecordsAreIgnored) {
    const std::string whole = Record(1, "kept", 5);
    const std::string cuts[] = {
        whole + Record(1, "cut", 6).substr(0, 10),  // value cut short
        whole + Record(1, "cut", 6).substr(0, 6),   // name without its 0
        whole + std::string("\x01\x00", 2),         // kind cut short
    };
    for (const std::string& file : cuts) {
        Achievement_ClearCache();
        WriteFile(ACHIEVEMENT_CACHE_FILE, file);
        Achievement_LoadCache();
        ASSERT_EQ(Achievement_CacheCount(), 1) << file.size();
        EXPECT_STREQ(Achievement_CacheHead()->name, "kept");
    }
}

TEST_F(AchievementTest, AnEmptyListLeavesAnEarlierFile) {
    WriteFile(ACHIEVEMENT_CACHE_FILE, "earlier");
    Achievement_SaveCache();
    EXPECT_EQ(ReadFile(ACHIEVEMENT_CACHE_FILE), "earlier");
}

TEST_F(AchievementTest, AddWritesTheFileAndRemoveUnlinks) {
    ASSERT_TRUE(Achievement_AddToCache(1, "a", 1));
    ASSERT_TRUE(Achievement_AddToCache(2, "bb", 2));
    ASSERT_TRUE(Achievement_AddToCache(3, "ccc", 3));
    EXPECT_EQ(ReadFile(ACHIEVEMENT_CACHE_FILE), Record(1, "a", 1) + Record(2, "bb", 2) + Record(3, "ccc", 3));
    AchievementCacheEntry* middle = Achievement_CacheHead()->next;
    Achievement_RemoveFromCache(middle);
    EXPECT_EQ(Achievement_CacheCount(), 2);
    EXPECT_TRUE(Achievement_CacheChanged());
    EXPECT_STREQ(Achievement_CacheHead()->next->name, "ccc");
    EXPECT_EQ(Achievement_CacheHead()->next->previous, Achievement_CacheHead());
    Achievement_RemoveFromCache(Achievement_CacheHead()->next);
    Achievement_RemoveFromCache(Achievement_CacheHead());
    EXPECT_EQ(Achievement_CacheHead(), nullptr);
    EXPECT_EQ(Achievement_CacheCount(), 0);
}

TEST_F(AchievementTest, TheListRefusesEntriesPastItsLimit) {
    for (int i = 0; i <= ACHIEVEMENT_CACHE_LIMIT; ++i) ASSERT_TRUE(Achievement_AddToCache(1, "x", i)) << i;
    EXPECT_EQ(Achievement_CacheCount(), ACHIEVEMENT_CACHE_LIMIT + 1);
    EXPECT_FALSE(Achievement_AddToCache(1, "x", 0));
    EXPECT_EQ(Achievement_CacheCount(), ACHIEVEMENT_CACHE_LIMIT + 1);
}

TEST_F(AchievementTest, PostsAreDroppedWhileLoggedOut) {
    InitVumoFunctions();
    EXPECT_EQ(Number("achievement_post", {std::string("win"), 50.0}), 0.0);
    EXPECT_EQ(Number("achievement_post_score", {std::string("board"), 7.0}), 0.0);
    EXPECT_EQ(Achievement_CacheCount(), 0);
    EXPECT_EQ(Number("achievement_available"), 0.0);
    EXPECT_EQ(Number("Vumo_OF_IsOnline"), 0.0);
    EXPECT_EQ(Number("achievement_load_leaderboard", {std::string("b"), 1.0, 10.0, 0.0}), 0.0);
    EXPECT_EQ(Text("openfeint_accept_challenge"), "");
    EXPECT_EQ(Number("achievement_event", {std::string("e")}), 0.0);
    EXPECT_EQ(outputText, "Calling F_Vumo_AchievementEvent\n");
}

TEST_F(AchievementTest, CloudCallsAnswerTheNextRequestId) {
    InitVumoFunctions();
    AsyncRequestCounter = 7;
    EXPECT_EQ(Number("cloud_synchronise"), 7.0);
    EXPECT_EQ(Number("cloud_synchronise"), 7.0);
    EXPECT_EQ(Number("cloud_string_save", {std::string("data"), 1.0}), 7.0);
    EXPECT_EQ(Number("cloud_string_save", {1.0, std::string("desc")}), 7.0);
    EXPECT_EQ(Number("cloud_string_save", {1.0, 2.0}), 0.0);
    EXPECT_EQ(Number("cloud_string_save", {std::string("only")}), 0.0);

    EXPECT_EQ(Number("cloud_file_save", {std::string("missing.txt"), std::string("d")}), 0.0);
    EXPECT_EQ(debugText, "ERROR!!! :: Failed to open file: missing.txt\n");
    WriteFile("present.txt", "contents");
    EXPECT_EQ(Number("cloud_file_save", {std::string("present.txt"), std::string("d")}), 7.0);
}

}  // namespace test_service_achievements
