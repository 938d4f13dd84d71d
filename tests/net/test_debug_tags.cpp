// The debugger's tag list: formatted texts of a kind, at most 4,096 between two
// status answers, with one overflow warning.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/console.h"
#include "runtime/net/debug_tags.h"

namespace test_debug_tags {

namespace {

std::string g_console;
void Capture(const TConsole*, const char* text, void*) { g_console += text; }

class DebugTags : public ::testing::Test {
protected:
    void SetUp() override {
        Debug_ClearTags();
        g_console.clear();
        TConsole_SetCapture(&Capture, nullptr);
    }
    void TearDown() override {
        TConsole_SetCapture(nullptr, nullptr);
        Debug_ClearTags();
    }
};

TEST_F(DebugTags, TagsAreFormattedCopiesOfTheirKind) {
    Debug_AddTag(2, "Room switch from %s to %s", "rm_a", "rm_b");
    Debug_AddTag(4, "Create %ix%i surface (id %i)", 64, 32, 3);
    Debug_AddTag(1, "%s", "50% done %s");
    ASSERT_EQ(Debug_TagCount(), 3);
    EXPECT_EQ(Debug_GetTag(0)->kind, 2u);
    EXPECT_STREQ(Debug_GetTag(0)->text, "Room switch from rm_a to rm_b");
    EXPECT_STREQ(Debug_GetTag(1)->text, "Create 64x32 surface (id 3)");
    EXPECT_STREQ(Debug_GetTag(2)->text, "50% done %s") << "free text is an argument, not the format";
    EXPECT_EQ(Debug_GetTag(3), nullptr);
    EXPECT_EQ(Debug_GetTag(-1), nullptr);

    const std::string longText(600, 'x');
    Debug_AddTag(1, "%s", longText.c_str());
    EXPECT_EQ(std::string(Debug_GetTag(3)->text), std::string(511, 'x')) << "511 characters and the end";
}

TEST_F(DebugTags, BeyondTheLimitTagsAreDroppedWithOneWarningUntilEmptied) {
    for (int i = 0; i < DEBUG_TAG_MAX; ++i) Debug_AddTag(1, "tag %d", i);
    EXPECT_EQ(Debug_TagCount(), DEBUG_TAG_MAX);
    EXPECT_TRUE(g_console.empty());
    Debug_AddTag(1, "one more");
    Debug_AddTag(1, "and another");
    EXPECT_EQ(Debug_TagCount(), DEBUG_TAG_MAX);
    EXPECT_STREQ(Debug_GetTag(DEBUG_TAG_MAX - 1)->text, "tag 4095");
    const std::string warning =
        "Tag name array exceeds max length of 4096 per frame (reduce calls to debug_event)\n";
    EXPECT_EQ(g_console, warning) << "warned once";

    Debug_ClearTags();
    EXPECT_EQ(Debug_TagCount(), 0);
    Debug_AddTag(2, "Save game");
    EXPECT_STREQ(Debug_GetTag(0)->text, "Save game");
    for (int i = 1; i <= DEBUG_TAG_MAX; ++i) Debug_AddTag(1, "again");
    EXPECT_EQ(g_console, warning + warning) << "emptying re-arms the warning";
}

}  // namespace

}  // namespace test_debug_tags
