// OPTN written by the builder and read back: the options applied to the
// runtime, the constants kept, both layouts, and damaged chunks refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/variable_list.h"
#include "runtime/instance/instance.h"
#include "runtime/io/window_state.h"
#include "runtime/render/draw_state.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/run/options.h"
#include "tables_test_support.h"

namespace test_options_roundtrip {

using namespace archive;

namespace {

// The flags of this game's archive: bits 2, 4, 11 to 14, 18, 19, 22, 23 and 26.
constexpr uint32_t kGameFlags = (1u << 2) | (1u << 4) | (0xFu << 11) | (1u << 18) | (1u << 19) | (1u << 22) |
                                (1u << 23) | (1u << 26);

// Loaded options land in global variables, so a test would otherwise see what the one before it
// left. The fixture puts them back to known values on both sides of each test; the tests build a
// chunk, read it and compare the globals.
class OptionsRoundTrip : public TablesArchiveTest {
protected:
    // Option_Reset leaves the new audio and collision settings as they are, as
    // ResetGivesTheDefaults shows, so these are set by hand. A setting that Option_Reset does not
    // cover has to be added here and in TearDown.
    void SetUp() override {
        TablesArchiveTest::SetUp();
        Option_Reset();
        OptionUseNewAudio = false;
        CollisionTreeMode = false;
        CollisionRoundBoxes = false;
        SleepMarginMs = 10;
        InAWindowSwitch = false;
    }
    // Repeats the clean-up after the test, so that tests of other fixtures in the same program do
    // not run with options from an archive.
    void TearDown() override {
        Option_Reset();
        OptionUseNewAudio = false;
        CollisionTreeMode = false;
        CollisionRoundBoxes = false;
        SleepMarginMs = 10;
        InAWindowSwitch = false;
        TablesArchiveTest::TearDown();
    }
};

}  // namespace

TEST_F(OptionsRoundTrip, TheGamesOptionsAreApplied) {
    ArchiveContent c = Content();
    OptionsContent o;
    o.flags = kGameFlags;
    o.windowColour = 0x123456;
    // Both constants carry a setting of the runtime: they are applied on reading and left out of
    // the kept list, whose count is therefore 0 below.
    o.constants = {{"@@SleepMargin", "1"}, {"@@DrawColour", "4294967295"}};
    c.tables.options = o;
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();

    EXPECT_TRUE(OptionShowCursor);
    EXPECT_FALSE(OptionFullScreen);
    EXPECT_TRUE(OptionUseNewAudio);
    EXPECT_TRUE(UninitialisedVariableIsError);
    EXPECT_TRUE(CollisionTreeMode);
    EXPECT_FALSE(CollisionRoundBoxes);
    EXPECT_FALSE(OptionErrorsAreFatal);
    EXPECT_FALSE(OptionFreezeWhenInactive);
    EXPECT_FALSE(OptionAltEnterFullscreen);
    EXPECT_EQ(SleepMarginMs, 1);
    // The text is 2^32 - 1, which a signed conversion such as Option_Atoi would stop at
    // 2147483647, so it has to be read as unsigned.
    EXPECT_EQ(OptionDrawColour, 0xFFFFFFFFu);
    EXPECT_EQ(DrawState.colour, 0xFFFFFFFFu);
    // The getter gives the colour without the alpha byte that the variable below holds.
    EXPECT_EQ(Window_GetColour(), 0x123456);
    EXPECT_EQ(WindowColour, 0xFF123456u) << "kept with full alpha";
    EXPECT_EQ(OptionConstants.count, 0);
    // Stored bits 11 to 14, 18 and 23 are kept; 19 is not read.
    EXPECT_EQ(OptionStoredFlags & OPTION_STORED_BITS, (0xFu << 11) | (1u << 18) | (1u << 23));
}

// The numbers differ from what Option_Reset gives, such as -1 against a scale of 100 and 77
// against 0 for word 9, so a word that was skipped or read from the wrong place shows up.
TEST_F(OptionsRoundTrip, EveryWordOfTheNewerLayout) {
    ArchiveContent c = Content();
    OptionsContent o;
    o.flags = OPTION_BIT_FULLSCREEN | OPTION_BIT_CHANGE_DISPLAY | OPTION_BIT_ALT_ENTER | OPTION_BIT_FREEZE |
              OPTION_BIT_ERRORS_FATAL | OPTION_BIT_COLLISION_TREE | OPTION_BIT_ROUND_BOXES | (1u << 1) | (1u << 24);
    // Negative, as is word 10 below, to show that the words are read as signed.
    o.scale = -1;
    o.windowColour = 0xABCDEF;
    o.colourDepth = 2;
    o.resolution = 4;
    o.frequency = 5;
    o.word9 = 77;
    o.word10 = -9;
    o.word14 = 0;
    // The two version constants set the game's version and still stay in the list. "14x" gives 14
    // because the conversion stops at the first character that is no digit, and an empty value
    // must come back as an empty string.
    o.constants = {{"VersionMajor", "3"}, {"first", "1.5"}, {"VersionMinor", "14x"}, {"last", ""}};
    c.tables.options = o;
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();

    EXPECT_TRUE(OptionFullScreen);
    EXPECT_FALSE(OptionShowCursor);
    EXPECT_FALSE(OptionUseNewAudio);
    EXPECT_TRUE(OptionChangeDisplayMode);
    EXPECT_TRUE(OptionAltEnterFullscreen);
    EXPECT_TRUE(OptionFreezeWhenInactive);
    EXPECT_TRUE(OptionErrorsAreFatal);
    EXPECT_FALSE(UninitialisedVariableIsError);
    EXPECT_TRUE(CollisionTreeMode);
    EXPECT_TRUE(CollisionRoundBoxes);
    EXPECT_EQ(OptionScale, -1);
    EXPECT_EQ(OptionWindowColour, 0xABCDEF);
    EXPECT_EQ(OptionColourDepth, 2);
    EXPECT_EQ(OptionResolution, 4);
    EXPECT_EQ(OptionFrequency, 5);
    EXPECT_EQ(OptionStoredWord9, 77);
    EXPECT_EQ(OptionStoredWord10, -9);
    EXPECT_FALSE(OptionStoredWord14);
    EXPECT_EQ(OptionStoredPointer, nullptr);
    EXPECT_NE(OptionStoredFlags & (1u << 1), 0u);
    EXPECT_NE(OptionStoredFlags & (1u << 24), 0u);
    // The mask covers bits 10 to 14.
    EXPECT_EQ(OptionStoredFlags & (0x1Fu << 10), 0u) << "stored bits the chunk clears";

    // The constants other than the two "@@" ones, in chunk order, as copies.
    ASSERT_EQ(OptionConstants.count, 4);
    const char* names[] = {"VersionMajor", "first", "VersionMinor", "last"};
    const char* values[] = {"3", "1.5", "14x", ""};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(OptionConstants.names[i], names[i]);
        EXPECT_STREQ(OptionConstants.values[i], values[i]);
    }
    EXPECT_EQ(GameVersionMajor, 3);
    EXPECT_EQ(GameVersionMinor, 14);
    EXPECT_EQ(DrawState.colour, 0u);  // not written
}

TEST_F(OptionsRoundTrip, InAWindowKeepsFullScreenOff) {
    ArchiveContent c = Content();
    OptionsContent o;
    o.flags = OPTION_BIT_FULLSCREEN;
    c.tables.options = o;
    // Must be set before the reading, because the full-screen flag is weighed against it while the
    // chunk is loaded. The flag alone would turn full screen on.
    InAWindowSwitch = true;
    ASSERT_TRUE(BuildAndRead(c));
    EXPECT_FALSE(OptionFullScreen);
}

// In this layout an option has a word of its own instead of a bit in a shared flags word. The
// words are given by number, so the test also fixes which word feeds which option.
TEST_F(OptionsRoundTrip, TheOlderLayout) {
    ArchiveContent c = Content();
    OptionsContent o;
    // The braces set all 35 words to 0. The zeros written out below are the ones being tested:
    // cursor, Alt+Enter and word 14 are true after a reset, so a 0 has to turn them off.
    std::array<uint32_t, 35> w{};
    w[0] = 1;            // full screen
    w[2] = 1;            // new audio
    w[4] = 0;            // no cursor
    w[5] = 50;           // scale
    w[8] = 0x00FF00;     // window colour
    w[9] = 1;            // change display mode
    w[10] = 1;
    w[11] = 3;
    w[12] = 2;
    w[13] = 1;           // bit 8
    w[14] = 42;          // word 9
    w[15] = 0;           // Alt+Enter
    w[16] = 0;           // bit 10 cleared
    w[21] = 7;           // word 10
    w[22] = 1;           // freeze
    w[28] = 0;           // word 14
    w[32] = 1;           // errors are fatal
    w[33] = 1;           // unset variables are errors
    w[34] = 1;           // bit 23
    // Supplying these words makes the builder write the older layout.
    o.oldLayoutWords = w;
    o.constants = {{"@@SleepMargin", "25"}, {"k", "v"}};
    c.tables.options = o;
    // Set to true, the opposite of what SetUp leaves, so that a loader writing false here would be
    // caught.
    CollisionTreeMode = true;  // the older layout leaves the collision options as they are
    CollisionRoundBoxes = true;
    // Option_Reset keeps bits 23 to 25 as they were, so 24 and 25 are set by hand; otherwise the
    // check that they get cleared could pass without any clearing.
    OptionStoredFlags |= (1u << 24) | (1u << 25);
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();

    EXPECT_TRUE(OptionFullScreen);
    EXPECT_TRUE(OptionUseNewAudio);
    EXPECT_FALSE(OptionShowCursor);
    EXPECT_EQ(OptionScale, 50);
    EXPECT_EQ(OptionWindowColour, 0x00FF00);
    EXPECT_TRUE(OptionChangeDisplayMode);
    EXPECT_EQ(OptionColourDepth, 1);
    EXPECT_EQ(OptionResolution, 3);
    EXPECT_EQ(OptionFrequency, 2);
    EXPECT_EQ(OptionStoredWord9, 42);
    EXPECT_FALSE(OptionAltEnterFullscreen);
    EXPECT_EQ(OptionStoredWord10, 7);
    EXPECT_TRUE(OptionFreezeWhenInactive);
    EXPECT_FALSE(OptionStoredWord14);
    EXPECT_TRUE(OptionErrorsAreFatal);
    EXPECT_TRUE(UninitialisedVariableIsError);
    EXPECT_TRUE(CollisionTreeMode);
    EXPECT_TRUE(CollisionRoundBoxes);
    // Words 13, 16 and 34 each drive a single stored bit: 1 sets bit 8, 0 clears bit 10 and 1 sets
    // bit 23.
    EXPECT_NE(OptionStoredFlags & (1u << 8), 0u);
    EXPECT_EQ(OptionStoredFlags & (1u << 10), 0u);
    EXPECT_NE(OptionStoredFlags & (1u << 23), 0u);
    EXPECT_EQ(OptionStoredFlags & ((1u << 24) | (1u << 25)), 0u) << "freeze's word clears bits 24 and 25";
    EXPECT_EQ(SleepMarginMs, 25);
    // Two constants went in; the sleep margin was applied and dropped, so "k" moves up to place 0.
    ASSERT_EQ(OptionConstants.count, 1);
    EXPECT_STREQ(OptionConstants.names[0], "k");
}

TEST_F(OptionsRoundTrip, ALayoutVersionOtherThanTwoIsRefused) {
    ArchiveContent c = Content();
    c.tables.options = OptionsContent();
    bytes = BuildArchive(c);
    // The layout version is the second word of the chunk: 8 bytes of tag and length, then 4 for
    // the first word.
    Archive_PutU32(&bytes[FindChunk("OPTN") + 8 + 4], 3);
    EXPECT_FALSE(Read());
    EXPECT_STREQ(Archive_DamageText(), "OPTN: layout version 3 is not 2");
}

TEST_F(OptionsRoundTrip, DamagedChunksAreRefused) {
    ArchiveContent c = Content();
    OptionsContent o;
    // One constant is enough to give words 16 and 17, its name and value offsets, which two of the
    // cases overwrite.
    o.constants = {{"name", "value"}};
    c.tables.options = o;
    const std::vector<uint8_t> good = BuildArchive(c);
    // FindChunk reads the fixture's bytes, so the lambda fills them first. The position stays
    // right for each case because overwriting a word moves nothing.
    const uint32_t optn = [&] {
        bytes = good;
        return FindChunk("OPTN") + 8;
    }();
    // The word is counted from the start of the chunk's data, four bytes each, and not from the
    // start of the archive.
    struct Case {
        const char* what;
        uint32_t word;
        uint32_t value;
    };
    // A constant takes two words, so the count near 2^32 gives a byte length that does not fit in
    // 32 bits. The offset cases give positions far beyond the archive's end.
    const Case cases[] = {
        {"constant count past the chunk", 15, 1000},
        {"constant count near 2^32", 15, 0xFFFFFFF0u},
        {"name offset outside the archive", 16, 0x7FFFFFF0u},
        {"value offset outside the archive", 17, 0xFFFFFFFFu},
        {"word 13 outside the archive", 13, 0x7FFFFFF0u},
    };
    for (const Case& k : cases) {
        bytes = good;
        Archive_PutU32(&bytes[optn + 4 * k.word], k.value);
        EXPECT_FALSE(Read()) << k.what;
        // The text must name the chunk, which shows that the options were refused and not some
        // other part of the archive.
        EXPECT_NE(std::string(Archive_DamageText()).find("OPTN"), std::string::npos) << k.what << ": " << Archive_DamageText();
    }
    // Chunks cut short of their words.
    bytes = good;
    ASSERT_TRUE(Read());
    // With one constant the chunk needs 18 words, or 72 bytes. 3 and 7 cut into the first and
    // second word, 40 ends among the fixed words, 60 ends right before the count in word 15, and
    // 71 is a single byte short.
    for (uint32_t length : {0u, 3u, 7u, 40u, 60u, 71u}) {
        // Without this, the damage noted for one length could satisfy the check for the next.
        Archive_ClearDamage();
        // The length alone is shortened and the bytes behind it are still there, so the refusal
        // must come from checking the length. The last argument is the archive's start, from which
        // offsets count.
        EXPECT_FALSE(Option_Load(&bytes[optn], length, bytes.data())) << length;
        EXPECT_TRUE(ArchiveDamaged) << length;
    }
}

TEST_F(OptionsRoundTrip, ResetGivesTheDefaults) {
    OptionFullScreen = true;
    OptionShowCursor = false;
    OptionScale = 5;
    OptionWindowColour = 1;
    OptionChangeDisplayMode = true;
    OptionColourDepth = OptionResolution = OptionFrequency = 3;
    OptionAltEnterFullscreen = false;
    OptionFreezeWhenInactive = true;
    OptionErrorsAreFatal = true;
    UninitialisedVariableIsError = true;
    // The bits that a reset must set start at 0 and the rest start at 1, so each bit in either
    // mask has to change, while bits 23 to 25 start set and have to stay set.
    OptionStoredFlags = 0xFFFFFFFFu & ~OPTION_RESET_TRUE_BITS;
    OptionStoredWord9 = OptionStoredWord10 = 4;
    OptionStoredWord14 = false;
    OptionUseNewAudio = true;
    CollisionTreeMode = true;
    CollisionRoundBoxes = true;
    // Starts at 0 because the reset is expected to make it 1.
    ErrorDialogFlag = 0;
    Option_Reset();
    EXPECT_FALSE(OptionFullScreen);
    EXPECT_TRUE(OptionShowCursor);
    EXPECT_EQ(OptionScale, 100);
    EXPECT_EQ(OptionWindowColour, 0xFFFFFF);
    EXPECT_FALSE(OptionChangeDisplayMode);
    EXPECT_EQ(OptionColourDepth, 0);
    EXPECT_EQ(OptionResolution, 0);
    EXPECT_EQ(OptionFrequency, 0);
    EXPECT_TRUE(OptionAltEnterFullscreen);
    EXPECT_FALSE(OptionFreezeWhenInactive);
    EXPECT_FALSE(OptionErrorsAreFatal);
    EXPECT_FALSE(UninitialisedVariableIsError);
    EXPECT_EQ(OptionStoredFlags & OPTION_RESET_FALSE_BITS, 0u);
    EXPECT_EQ(OptionStoredFlags & OPTION_RESET_TRUE_BITS, OPTION_RESET_TRUE_BITS);
    EXPECT_EQ(OptionStoredFlags & (7u << 23), 7u << 23) << "bits 23 to 25 keep their values";
    EXPECT_EQ(OptionStoredWord9, 0);
    EXPECT_EQ(OptionStoredWord10, 0);
    EXPECT_TRUE(OptionStoredWord14);
    EXPECT_EQ(ErrorDialogFlag, 1);
    // Not reset.
    EXPECT_TRUE(OptionUseNewAudio);
    EXPECT_TRUE(CollisionTreeMode);
    EXPECT_TRUE(CollisionRoundBoxes);
}

TEST(OptionConversions, AtoiAsTheGamesPlatformDoesIt) {
    struct Case {
        const char* text;
        int value;
    };
    // Values past either end stop at the limit: 2147483648 is one above INT_MAX and gives INT_MAX.
    // Leading blanks are skipped, but a blank after the sign ends the number, so "- 5" gives 0.
    const Case cases[] = {
        {"1", 1},           {"  42", 42},      {"-17", -17},      {"+8", 8},
        {"12abc", 12},      {"abc", 0},        {"", 0},           {"2147483647", INT_MAX},
        {"2147483648", INT_MAX}, {"99999999999999999999", INT_MAX}, {"-2147483648", INT_MIN}, {"-9999999999", INT_MIN},
        {"- 5", 0},         {"\t\n7", 7},
    };
    for (const Case& k : cases) EXPECT_EQ(Option_Atoi(k.text), k.value) << k.text;
}

TEST(OptionConversions, UnsignedInBaseZero) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    // The prefix picks the base: 0x is hexadecimal and a leading 0 octal, so "017" is 8 + 7 = 15.
    // Values above 32 bits stop at 0xFFFFFFFF, while a minus sign wraps around, so "-2" is 2^32 -
    // 2. A second sign leaves no digits and gives 0.
    const Case cases[] = {
        {"4294967295", 0xFFFFFFFFu}, {"0xFF00FF", 0xFF00FFu}, {"0X10", 16u},        {"017", 15u},
        {"0", 0u},                   {"12ab", 12u},           {"abc", 0u},          {"", 0u},
        {"4294967296", 0xFFFFFFFFu}, {"0x1FFFFFFFF", 0xFFFFFFFFu}, {"-1", 0xFFFFFFFFu}, {"-2", 0xFFFFFFFEu},
        {"  255", 255u},             {"+7", 7u},              {"--1", 0u},
    };
    for (const Case& k : cases) EXPECT_EQ(Option_StrToU32(k.text), k.value) << k.text;
}

}  // namespace test_options_roundtrip
