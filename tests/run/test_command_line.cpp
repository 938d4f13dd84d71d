// The command line, "options.ini" and the ".tkdebug" file.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_test_support.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/net/net_socket.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/data/options_ini.h"

namespace test_command_line {

namespace {

std::vector<std::string> Arguments() {
    std::vector<std::string> out;
    for (int i = 0; i < ProgramArgumentCount; ++i) out.emplace_back(Program_GetArgument(i));
    return out;
}

// Building a std::string from null is undefined, and the marker keeps an unset path distinct from
// an empty one.
std::string Str(const char* s) { return s != nullptr ? s : "<null>"; }

class CommandLineTest : public RunWorldTest {};

}  // namespace

// Bytes such as tab and 0x01 separate tokens just as a blank does, and quotes join to the text
// around them, so a"b c"d becomes one token. Blanks left at the end produce one more, empty token.
TEST_F(CommandLineTest, TokensKeepQuotedBlanksAndEndWithAnEmptyToken) {
    const struct {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"prog -game \"/tmp/my game/data.win\" -debug", {"prog", "-game", "/tmp/my game/data.win", "-debug"}},
        {"a  ", {"a", ""}},
        {"\t-x\x01y", {"-x", "y"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"-game", {"-game", ""}},
        {"\"\"", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ParseCommandLine(c.line);
        EXPECT_EQ(Arguments(), c.tokens);
    }
}

TEST_F(CommandLineTest, TheTokenizerAnswersThePositionThatStoppedIt) {
    // CommandLine_NextToken also stores each token as a program argument, so the list has to start
    // empty for the count of 2 below.
    ProgramArguments_Clear();
    char token[COMMAND_LINE_TOKEN_SIZE];
    const char* text = "  one two";
    const char* p = CommandLine_NextToken(text, token);
    EXPECT_STREQ(token, "one");
    // Two blanks and three letters make 5: the answer is the blank that ended the token, not the
    // start of the next one.
    EXPECT_EQ(p, text + 5);
    p = CommandLine_NextToken(p, token);
    EXPECT_STREQ(token, "two");
    EXPECT_EQ(*p, '\0');
    EXPECT_EQ(ProgramArgumentCount, 2);
    // An index outside the list gives an empty string rather than null, on either side of the
    // range.
    EXPECT_STREQ(Program_GetArgument(5), "");
    EXPECT_STREQ(Program_GetArgument(-1), "");

    // An overlong token is cut at the buffer; more than 100 tokens are not kept.
    std::string longLine(5000, 'x');
    ParseCommandLine(longLine.c_str());
    ASSERT_EQ(ProgramArgumentCount, 1);
    // One byte of the buffer is kept for the terminating zero.
    EXPECT_EQ(std::strlen(Program_GetArgument(0)), static_cast<size_t>(COMMAND_LINE_TOKEN_SIZE - 1));
    std::string many;
    for (int i = 0; i < 150; ++i) many += "t" + std::to_string(i) + " ";
    // The switch is token 151, well past the last one that is stored, so it can only act if
    // parsing does not depend on storing.
    ParseCommandLine((many + "-noaudio").c_str());
    EXPECT_EQ(ProgramArgumentCount, PROGRAM_ARGUMENTS_MAX);
    EXPECT_TRUE(AudioDisabled) << "switches beyond the kept tokens still act";
}

// One line carries the switches together, so each one that takes an argument must consume exactly
// its own, or the switches after it would be misread.
TEST_F(CommandLineTest, EverySwitchSetsItsSetting) {
    ParseCommandLine(
        "prog -trace -ext -noerrors -oldexec -noaudio -inawindow -game g.win -exit back.win -dir here -record rec.bin "
        "-steam -software -intel -audiodebug -networkdebug -vanillaGFX -playback play.bin -headless -profiledump prof.txt 7 "
        "radizoru://level/5/ -sleepmargin 3 -multivb -compresstextures -manualvsync -nodirectinput -unknown");
    EXPECT_TRUE(TraceBytecode);
    EXPECT_TRUE(SkipExternalCalls);
    EXPECT_EQ(ErrorDialogFlag, 0);
    EXPECT_FALSE(CodeExecutionEnabled);
    EXPECT_TRUE(AudioDisabled);
    EXPECT_TRUE(InAWindowSwitch);
    EXPECT_EQ(Str(GameFilePath), "g.win");
    EXPECT_EQ(Str(ExitGamePath), "back.win");
    EXPECT_EQ(Str(DirSwitchPath), "here");
    EXPECT_EQ(Str(RecordFilePath), "rec.bin");
    EXPECT_TRUE(ExternalCallsDisabled);
    EXPECT_TRUE(SoftwareVertexProcessing);
    EXPECT_TRUE(IntelMode);
    // Only the bit of -audiodebug is set; -debug would add 2.
    EXPECT_EQ(DebugOverlayMask, 16);
    EXPECT_TRUE(NetDebugging) << "the sockets' flag";
    EXPECT_TRUE(VanillaGFX);
    EXPECT_EQ(Str(PlaybackFilePath), "play.bin");
    EXPECT_TRUE(HeadlessMode);
    EXPECT_EQ(Str(ProfileDumpPath), "prof.txt");
    // -profiledump takes two arguments, the path and then the interval.
    EXPECT_EQ(ProfileDumpInterval, 7);
    EXPECT_EQ(Str(LaunchArguments), "level/5");
    EXPECT_EQ(SleepMarginMs, 3);
    EXPECT_TRUE(SleepMarginSwitch);
    EXPECT_EQ(VertexBufferMethod, 1);
    EXPECT_TRUE(CompressTextures);
    EXPECT_TRUE(ManualVSync);
    EXPECT_TRUE(NoDirectInput);
    EXPECT_FALSE(DebugMode) << "-debug was not given";

    // The resets of the next parse; "-novb" after "-multivb" wins.
    ParseCommandLine("-novb radizoru:plain");
    EXPECT_FALSE(SkipExternalCalls);
    EXPECT_TRUE(CodeExecutionEnabled);
    EXPECT_FALSE(AudioDisabled);
    EXPECT_FALSE(InAWindowSwitch);
    EXPECT_EQ(RecordFilePath, nullptr);
    EXPECT_EQ(PlaybackFilePath, nullptr);
    EXPECT_EQ(DebugOverlayMask, 0);
    EXPECT_EQ(VertexBufferMethod, 2);
    EXPECT_EQ(Str(LaunchArguments), "plain");
    EXPECT_EQ(Str(GameFilePath), "g.win") << "the game file keeps its value";
    EXPECT_TRUE(TraceBytecode) << "-trace is not reset";
}

TEST_F(CommandLineTest, DebugActsOnlyWhileNoGameFileIsKnown) {
    ParseCommandLine("prog -debug");
    EXPECT_TRUE(DebugMode);
    EXPECT_EQ(DebugOverlayMask, 2);
    EXPECT_TRUE(world.Logged("Physics_SetAssertHandler"));

    // The order on the line matters: -game has already set the path when -debug is reached.
    // DebugMode was true after the first parse, so this also shows that each parse resets it.
    ParseCommandLine("prog -game x.win -debug");
    EXPECT_FALSE(DebugMode);

    CommandLine_SetPath(&GameFilePath, nullptr);
    // A path set from outside the command line blocks -debug in the same way as -game does.
    CommandLine_SetPath(&GameFilePath, "/beside/data.win");
    ParseCommandLine("prog -debug -audiodebug");
    EXPECT_FALSE(DebugMode);
    // The mask is 16 and not 18, so -debug left its overlay bit out as well, while -audiodebug
    // does not depend on the game file.
    EXPECT_EQ(DebugOverlayMask, 16);
}

TEST_F(CommandLineTest, ASwitchAtTheEndGetsAnEmptyArgument) {
    ParseCommandLine("prog -sleepmargin");
    // The missing argument is read as an empty token, which converts to 0.
    EXPECT_EQ(SleepMarginMs, 0);
    ParseCommandLine("prog -game");
    // The path is now empty but not null, a difference that Str makes visible.
    EXPECT_EQ(Str(GameFilePath), "");
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"prog", "-game", ""}));
}

TEST_F(CommandLineTest, AnEmptyCommandLineChangesOnlyTheResets) {
    ParseCommandLine("prog -game keep.win -noaudio");
    ParseCommandLine("");
    EXPECT_FALSE(AudioDisabled);
    // An empty line stores no tokens and does not clear the old ones either, so the arguments of
    // the previous parse remain readable.
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"prog", "-game", "keep.win", "-noaudio"}));
    ParseCommandLine(nullptr);
    EXPECT_EQ(Str(GameFilePath), "keep.win");
}

// The text packs one case into nearly every line: a byte order mark, a key before the first
// section, comments, quotes, a key on the same line as its section header, and repeated keys and
// sections.
TEST(OptionsIni, ParsesByTheIniRules) {
    const std::string text =
        "\xEF\xBB\xBFignored = yes\n"
        "[a]\n"
        "k = \" x \" ; c\n"
        "j = y ; c\n"
        "dropped =\n"
        "next = 1\n"
        "quoted='q'  rest\n"
        "# comment line\n"
        "tabbed = v\t \n"
        "[b] after = 2\n"
        "k = first\n"
        "k = second\n"
        "[a]\n"
        "late = 3\n"
        "empty =";
    const OptionsIni ini = OptionsIni::FromText(text);
    EXPECT_EQ(ini.FindKey("a", "ignored"), nullptr);
    // Lookup by name uses only the last [a] section and does not fall back to the first, which is
    // why "late" is found and "k" is not.
    EXPECT_EQ(ini.FindKey("a", "k"), nullptr) << "the later section of a name hides the earlier";
    EXPECT_STREQ(ini.FindKey("a", "late"), "3");
    EXPECT_STREQ(ini.FindKey("b", "after"), "2");
    // A key repeated within a section yields its last value.
    EXPECT_STREQ(ini.FindKey("b", "k"), "second");
    // The two [a] sections are not merged: they stay separate entries beside [b], so the first can
    // still be inspected by position.
    ASSERT_EQ(ini.Sections().size(), 3u);
    const auto& first = ini.Sections()[0];
    ASSERT_GE(first.keys.size(), 5u);
    EXPECT_EQ(first.keys[0].name, "k");
    // Quotes preserve the blanks inside them, whereas an unquoted value is trimmed and ends before
    // the comment.
    EXPECT_EQ(first.keys[0].value, " x ");
    EXPECT_EQ(first.keys[1].name, "j");
    EXPECT_EQ(first.keys[1].value, "y");
    EXPECT_EQ(first.keys[2].name, "next") << "a key with nothing after \"=\" on its line is dropped";
    EXPECT_EQ(first.keys[3].name, "quoted");
    EXPECT_EQ(first.keys[3].value, "q");
    EXPECT_EQ(first.keys[4].name, "tabbed");
    EXPECT_EQ(first.keys[4].value, "v");
    EXPECT_EQ(ini.ReadInt("a", "late", 9), 3);
    EXPECT_EQ(ini.ReadInt("a", "missing", 9), 9);
    EXPECT_EQ(ini.ReadString("a", "missing", "d"), "d");
    // At the very end of the text a key with no value is kept as an empty string, unlike "dropped
    // =", which a line break follows.
    EXPECT_STREQ(ini.FindKey("a", "empty"), "");

    // With no section header in the text there is nowhere to put the key, so nothing is stored.
    EXPECT_TRUE(OptionsIni::FromText("no sections = 1\n").Sections().empty());
}

TEST_F(CommandLineTest, StartupOptionsReadTheDefaultAndWindowsSections) {
    const OptionsIni ini = OptionsIni::FromText(
        "[DEFAULT]\nOrientLandscape=True\nOrientPortrait=False\nOrientLandscapeFlipped=7\nDebug=1\nTrace=0\n"
        "[Windows]\nCreateTexturesOnDemand=2\nVertexBufferMethod=2\nAlternateSyncMethod=1\nSleepMargin=-4\n");
    // Set beforehand so that reading False is a visible change and not just the old value.
    OrientPortrait = true;
    Options_ReadStartup(&ini);
    EXPECT_TRUE(OrientLandscape);
    EXPECT_FALSE(OrientPortrait);
    // The file holds 7 here: numbers other than 0 count as true, next to the words True and False.
    EXPECT_TRUE(OrientLandscapeFlipped);
    EXPECT_FALSE(OrientPortraitFlipped) << "a missing key keeps its value";
    EXPECT_TRUE(DebugMode);
    EXPECT_EQ(DebugOverlayMask, 2);
    EXPECT_FALSE(TraceBytecode);
    EXPECT_TRUE(CreateTexturesOnDemand);
    EXPECT_EQ(VertexBufferMethod, 2);
    EXPECT_TRUE(ManualVSync);
    EXPECT_EQ(SleepMarginMs, 0) << "negative margins are taken as 0";

    // The switches win over the file; an unknown method changes nothing.
    CommandLine_ResetAll();
    ParseCommandLine("prog -sleepmargin 25 -multivb");
    ReadRunnerOptions(&ini);
    // The file's SleepMargin of -4 would have given 0, and its method 2, so 25 and 1 prove that
    // the switches were kept.
    EXPECT_EQ(SleepMarginMs, 25);
    EXPECT_EQ(VertexBufferMethod, 1);
    // Without this reset the -sleepmargin switch would still be in force and the 4 in the next
    // file would be ignored.
    CommandLine_ResetAll();
    const OptionsIni odd = OptionsIni::FromText("[Windows]\nVertexBufferMethod=5\nSleepMargin=4\n");
    ReadRunnerOptions(&odd);
    EXPECT_EQ(VertexBufferMethod, 0);
    EXPECT_EQ(SleepMarginMs, 4);
}

TEST_F(CommandLineTest, OptionsFileBesideTheGame) {
    char* path = Options_PathFor("/games/drassel/data.win");
    EXPECT_STREQ(path, "/games/drassel/options.ini");
    // The returned path is a fresh allocation that the caller must release.
    MEM_FREE(path);
    // Without a folder in the game path the answer is null, not a bare "options.ini".
    EXPECT_EQ(Options_PathFor("data.win"), nullptr);
    char* debug = DebugChunks_PathFor("/games/drassel/data.win");
    EXPECT_STREQ(debug, "/games/drassel/data.tkdebug");
    MEM_FREE(debug);
    EXPECT_EQ(DebugChunks_PathFor("/games/v1.0/drassel"), nullptr) << "a dot in a folder is no extension";

    const std::string folder = MakeTempFolder("options");
    const std::string game = folder + "/data.win";
    // A missing file is only reported on the console; RunnerOptions stays null.
    Options_ReadFile(game.c_str());
    EXPECT_NE(output.find("!!!!No INI File " + folder + "/options.ini\n"), std::string::npos);
    EXPECT_EQ(RunnerOptions, nullptr);

    FILE* f = std::fopen((folder + "/options.ini").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("[Windows]\nSleepMargin=6\n", f);
    std::fclose(f);
    Options_ReadFile(game.c_str());
    ASSERT_NE(RunnerOptions, nullptr);
    EXPECT_EQ(SleepMarginMs, 6);
    EXPECT_TRUE(world.Logged("IO_InitVirtualButtons"));
    // The file has to go first, since rmdir removes only empty folders.
    std::remove((folder + "/options.ini").c_str());
    ::rmdir(folder.c_str());
}

namespace {
// Writes the lowest byte first: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// The length counts only the payload and not the 8 bytes of id and length, so three words give 12.
// The id must have at least four characters; its terminating zero is not written.
void PutChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint32_t>& words) {
    v.insert(v.end(), id, id + 4);
    PutU32(v, static_cast<uint32_t>(words.size() * 4));
    for (uint32_t w : words) PutU32(v, w);
}
}  // namespace

TEST_F(CommandLineTest, DebugChunksKeepTheirTables) {
    // The FORM length is left at 0 here and patched in once the chunks are appended and the size
    // is known.
    std::vector<uint8_t> file = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    PutChunk(file, "DBGI", {2, 40, 80});
    PutChunk(file, "SCPT", {9, 12});  // a count past the chunk keeps the rows that fit
    PutChunk(file, "EMPT", {});
    PutChunk(file, "INST", {3, 1, 2, 3});
    PutChunk(file, "ZZZZ", {1});
    // The FORM id and the length field itself, 8 bytes together, are not counted.
    const uint32_t length = static_cast<uint32_t>(file.size() - 8);
    std::memcpy(&file[4], &length, 4);
    auto* data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(file.size())));
    std::memcpy(data, file.data(), file.size());

    Console_EnableReleaseOutput(true);
    EXPECT_TRUE(DebugChunks_Process(data, static_cast<uint32_t>(file.size())));
    EXPECT_EQ(DebugLineTableCount, 2);
    ASSERT_NE(DebugLineTable, nullptr);
    EXPECT_EQ(DebugLineTable[1], 80u);
    // The chunk claims 9 rows but has room for a single word after its count, so the table count
    // is cut to 1.
    EXPECT_EQ(DebugSourceTableCount, 1);
    EXPECT_EQ(DebugSourceTable[0], 12u);
    EXPECT_EQ(DebugInstanceCount, 3u);
    EXPECT_NE(output.find("Process Chunk: DBGI   12\n"), std::string::npos);
    EXPECT_NE(output.find("Process Chunk: EMPT   0\n"), std::string::npos);
    EXPECT_NE(output.find("Process Chunk: ZZZZ   4\n"), std::string::npos);

    // A wrong FORM length is ignored.
    DebugLineTable = nullptr;
    DebugLineTableCount = 0;
    const uint32_t wrong = length + 4;
    std::memcpy(&data[4], &wrong, 4);
    // The answer is still true with the wrong length; only the unchanged null table shows that no
    // chunk was read.
    EXPECT_TRUE(DebugChunks_Process(data, static_cast<uint32_t>(file.size())));
    EXPECT_EQ(DebugLineTable, nullptr);
    // These globals outlive the test, so they are cleared before the buffer is freed and cannot
    // refer to released memory.
    DebugFileData = nullptr;
    DebugSourceTable = nullptr;
    DebugSourceTableCount = 0;
    DebugInstanceCount = 0;
    DebugInstanceRecords = nullptr;
    MEM_FREE(data);
}

}  // namespace test_command_line
