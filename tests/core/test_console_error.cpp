/*
 * Follows error text from the consoles through report building to its consequences: the captured
 * output, the last error string, the pending room and the exit code. TErrStreamConsole is tested
 * alone, as it collects its text in its own buffer. The other tests use ConsoleErrorTest, which
 * sends console text to g_captured and replaces process exit with RecordExit, so a test can go on
 * after a fatal error. Error state is global and a shown fatal error silences later ones, so
 * Error_ResetState is needed between independent errors. PlayerMode and DebuggerEvaluating change
 * what an error leads to and have to be set before it is raised.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/run/error_report.h"
#include "runtime/run/run_state.h"
#include "runtime/vm/vm_exec.h"

namespace test_console_error {

namespace {

struct Captured {
    std::string debug;
    std::string output;
};
// Points into the running fixture and is null between tests, in which case CaptureText drops the
// text.
Captured* g_captured;

void CaptureText(const TConsole* console, const char* text, void*) {
    // The conditional picks the string to append to, so debug text and normal output can be
    // checked separately.
    if (g_captured != nullptr) (console->isDebug ? g_captured->debug : g_captured->output) += text;
}

int g_exitCalls;
int g_exitCode;
// Returns to its caller, unlike a real exit, so code after the exit request keeps running in these
// tests.
void RecordExit(int code) {
    ++g_exitCalls;
    g_exitCode = code;
}

// The reports are compared character by character, so both lengths must match the rules that the
// error code prints.
const std::string kHashes(92, '#');
const std::string kDashes(92, '-');

// Captures the log consoles and the exit hook, and starts from a clean error state.
class ConsoleErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_captured = &captured;
        TConsole_SetCapture(&CaptureText, nullptr);
        previousHook = Runtime_SetExitHook(&RecordExit);
        g_exitCalls = 0;
        // None of the tests expects this value, so a hook that was not called can't pass for a
        // correct exit code.
        g_exitCode = 12345;
        // Without this, a fatal error from an earlier test would make the next report disappear.
        Error_ResetState();
        DebuggerEvaluating = false;
        PlayerMode = false;
        PendingRoom = ROOM_NONE;
    }
    void TearDown() override {
        Runtime_SetExitHook(previousHook);
        // The capture is removed before g_captured is cleared and the fixture's strings go away.
        TConsole_SetCapture(nullptr, nullptr);
        TConsole_SetQuiet(false);
        TConsole_SetLayerMode(false);
        Error_SetEventSource(nullptr);
        Error_SetCallStackWriter(nullptr);
        Error_SetPresenter(nullptr);
        Console_EnableReleaseOutput(false);
        Error_ResetState();
        DebuggerEvaluating = false;
        PlayerMode = false;
        PendingRoom = ROOM_NONE;
        g_captured = nullptr;
    }
    Captured captured;
    ExitHook previousHook = nullptr;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(TErrStreamConsole, CollectsLongTextInOrder) {
    TErrStreamConsole console;
    EXPECT_EQ(console.capacity, 102400);
    EXPECT_STREQ(console.Text(), "");
    EXPECT_TRUE(console.Check(0, 0));
    std::string expected;
    char line[101];
    for (int i = 0; i < 2000; ++i) {
        // Each line starts one letter after the previous one, so lines that were swapped or lost
        // would show in the comparison.
        for (int j = 0; j < 100; ++j) line[j] = static_cast<char>('A' + (i + j) % 26);
        line[100] = '\0';
        console.Output("%s", line);
        expected += line;
    }
    EXPECT_EQ(std::string(console.Text()), expected);
    // 2000 lines of 100 characters plus the terminator need 200001 bytes, so the buffer had to
    // grow past its initial 102400.
    EXPECT_GE(console.capacity, 200001);
}

TEST(TErrStreamConsole, GrowsByTheAddedTextAndCutsLongTexts) {
    TErrStreamConsole console;
    const std::string block(10000, 'x');
    for (int i = 0; i < 10; ++i) console.Output("%s", block.c_str());
    // The ten blocks make 100000 characters, and 100000 + 2397 + 2 = 102399 is still below the
    // capacity.
    console.Output("%s", std::string(2397, 'x').c_str());
    EXPECT_EQ(console.capacity, 102400) << "length + added + 2 below the capacity keeps it";
    console.Output("%s", "y");
    // With 102397 characters held, one more gives 102397 + 1 + 2 = 102400, which is no longer
    // below the capacity. The buffer grows by the added length plus 1024, to 103425.
    EXPECT_EQ(console.capacity, 102400 + 1 + 1024);

    TErrStreamConsole cut;
    const std::string huge(20000, 'z');
    cut.Output("%s", huge.c_str());
    // One Output call keeps at most 16383 characters; the rest is dropped without an error.
    EXPECT_EQ(std::string(cut.Text()), std::string(16383, 'z'));
}

TEST_F(ConsoleErrorTest, LogConsolesWriteWhereTheSwitchesSay) {
    DebugConsole->Output("debug %d\n", 1);
    OutputConsole->Output("out %s\n", "two");
    // A null format writes nothing, as the captured output below shows.
    OutputConsole->Output(nullptr);
    // Release output is off by default, so this first line is lost rather than held back until the
    // switch is turned on.
    ReleaseConsole->Output("progress\n");
    EXPECT_EQ(captured.debug, "debug 1\n");
    EXPECT_EQ(captured.output, "out two\n");

    Console_EnableReleaseOutput(true);
    ReleaseConsole->Output("progress\n");
    EXPECT_EQ(captured.output, "out two\nprogress\n");

    TConsole_SetQuiet(true);
    OutputConsole->Output("hidden\n");
    EXPECT_EQ(captured.output, "out two\nprogress\n");
    TConsole_SetQuiet(false);

    Spine_ErrorCallback("bad bone");
    EXPECT_EQ(captured.debug, "debug 1\nSpine Error:bad bone\n");
}

TEST_F(ConsoleErrorTest, OutputFilesTakeTheTextOfTheirConsole) {
    char outPath[] = "/tmp/console_out_XXXXXX";
    char dbgPath[] = "/tmp/console_dbg_XXXXXX";
    // mkstemp creates the file and fills in the name. Its descriptor is closed at once, because
    // the console takes the path.
    close(mkstemp(outPath));
    close(mkstemp(dbgPath));
    TConsole_SetOutputFile(false, outPath);
    TConsole_SetOutputFile(true, dbgPath);
    TConsole_SetQuiet(true);  // the files are written also when standard output is quiet
    OutputConsole->Output("line %d\n", 1);
    OutputConsole->Output("line %d\n", 2);
    DebugConsole->Output("dbg\n");
    // Text for the file is cut at 4095 characters per call, a lower limit than that of
    // TErrStreamConsole.
    const std::string longText(5000, 'q');
    DebugConsole->Output("%s", longText.c_str());
    // A null path ends writing to the file. It comes before the files are read back, and later
    // output no longer reaches them.
    TConsole_SetOutputFile(false, nullptr);
    TConsole_SetOutputFile(true, nullptr);
    OutputConsole->Output("not written\n");
    EXPECT_EQ(ReadFile(outPath), "line 1\nline 2\n");
    EXPECT_EQ(ReadFile(dbgPath), "dbg\n" + std::string(4095, 'q'));
    std::remove(outPath);
    std::remove(dbgPath);
}

TEST_F(ConsoleErrorTest, LayerModeWritesOneLineWithoutTheLastCharacter) {
    TConsole_SetLayerMode(true);
    // The last character is dropped whatever it is, line break pairs become one newline, and a
    // newline is added. "plain" becomes "plai\n". "a\n\rb\r\n" loses its last \n, the leftover \r
    // becomes a newline of its own, and the added one makes two.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"abc\n", "abc\n"}, {"x", "\n"}, {"a\r\nb\n", "a\nb\n"}, {"a\n\rb\r\n", "a\nb\n\n"}, {"plain", "plai\n"},
    };
    for (const auto& c : cases) {
        captured.output.clear();
        OutputConsole->Output("%s", c.text);
        EXPECT_EQ(captured.output, c.shown) << c.text;
    }
}

TEST_F(ConsoleErrorTest, RuntimeErrorReportsAndExitsWithCodeOne) {
    Error_Runtime("Division by %s", "zero");
    const std::string report = kHashes + "\nFATAL Division by zero\n" + kHashes + "\n" + kDashes + "\n";
    // The console line has a prefix and an extra newline that the stored last error text lacks.
    EXPECT_EQ(captured.output, "ERROR!!! :: " + report + "\n");
    EXPECT_EQ(g_exitCalls, 1);
    EXPECT_EQ(g_exitCode, 1);
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_EQ(std::string(Error_LastText()), report);
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_TRUE(FatalErrorShown);
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME);

    // Once a fatal error was shown, later ones are dropped.
    captured.output.clear();
    Error_Runtime("second");
    EXPECT_EQ(captured.output, "");
    EXPECT_EQ(std::string(Error_LastText()), report);
    // The second error prints nothing and keeps the first report, but it still asks for the exit.
    EXPECT_EQ(g_exitCalls, 2);
}

TEST_F(ConsoleErrorTest, PlayerModeEndsTheGameInsteadOfTheProcess) {
    PlayerMode = true;
    Error_Runtime("bad");
    EXPECT_EQ(g_exitCalls, 0);
    EXPECT_EQ(PendingRoom, ROOM_END_GAME);
    EXPECT_NE(captured.output.find("FATAL bad"), std::string::npos);

    Error_ResetState();
    // VM_Error follows the same rule as Error_Runtime in player mode, and in addition raises
    // RuntimeErrorRaised.
    VMExec vm;
    vm.pc = 8;
    vm.codeSize = 40;
    vm.callDepth = 2;
    VM_Error(&vm, "vm %d", 3);
    EXPECT_EQ(g_exitCalls, 0);
    EXPECT_EQ(PendingRoom, ROOM_END_GAME);
    EXPECT_TRUE(RuntimeErrorRaised);
    EXPECT_EQ(vm.pc, 8) << "outside an evaluation the run is left to the game end";
}

TEST_F(ConsoleErrorTest, DebuggerEvaluationOnlyRaisesTheFlag) {
    // While the debugger evaluates, an error leaves just the flag: no output, no stored text and
    // no exit.
    DebuggerEvaluating = true;
    Error_Runtime("ignored %s", "text");
    EXPECT_TRUE(RuntimeErrorRaised);
    EXPECT_EQ(captured.output, "");
    EXPECT_EQ(g_exitCalls, 0);
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_EQ(Error_LastText(), nullptr);

    RuntimeErrorRaised = false;
    VMExec vm;
    vm.pc = 12;
    vm.codeSize = 96;
    vm.callDepth = 3;
    VM_Error(&vm, "stop");
    EXPECT_TRUE(RuntimeErrorRaised);
    // The position jumps to codeSize and the call depth drops to 0, so that the evaluated code has
    // nothing left to run.
    EXPECT_EQ(vm.pc, 96);
    EXPECT_EQ(vm.callDepth, 0);
    EXPECT_EQ(captured.output, "");
    EXPECT_EQ(g_exitCalls, 0);
}

TEST_F(ConsoleErrorTest, VmErrorExitsWithMinusOne) {
    VMExec vm;
    VM_Error(&vm, "stack %s", "overflow");
    // VM errors exit with -1 and Error_Runtime with 1, so the two can be told apart by exit code.
    EXPECT_EQ(g_exitCode, -1);
    EXPECT_TRUE(RuntimeErrorRaised);
    EXPECT_NE(captured.output.find("FATAL stack overflow\n"), std::string::npos);
}

TEST_F(ConsoleErrorTest, MessageIsCutAt1023Characters) {
    const std::string longMessage(3000, 'm');
    Error_Runtime("%s", longMessage.c_str());
    // The cut applies to the formatted message before "FATAL " is put in front, so the prefix does
    // not use up any of the 1023 characters.
    const std::string expected = "FATAL " + std::string(1023, 'm') + "\n" + kHashes;
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::string(Error_LastText()).find(expected), std::string::npos);
}

namespace {
// Whatever EventSource hands out next; it has to be filled before the report is requested.
ErrorEventRecord g_event;
bool EventSource(ErrorEventRecord* record) {
    *record = g_event;
    return true;
}
void CallStack(tagIConsole* out) {
    // These frames appear after the dashed line that closes the report.
    out->Output("called from - %s (line %d)\n", "zdl_Script_move", 12);
    out->Output("called from - %s\n", "zdl_Object_obj_player_Step_0");
}
}  // namespace

TEST_F(ConsoleErrorTest, ReportNamesTheEventAndTheCallStack) {
    Error_SetEventSource(&EventSource);
    Error_SetCallStackWriter(&CallStack);
    const std::string frames = "called from - zdl_Script_move (line 12)\ncalled from - zdl_Object_obj_player_Step_0\n";
    // The third number counts actions from 0, so 2 is shown as action number 3. The 100000 row
    // takes the time line wording with 30 as its step. The rows with a shader name take the
    // compilation wording, and their last flag chooses Fragment or Vertex.
    const struct {
        ErrorEventRecord record;
        bool fatal;
        const char* text;
    } cases[] = {
        {{0, 0, 2, "Create Event", "obj_player"}, false, "ERROR in\naction number 3\nof Create Event\nfor object obj_player:\n\n\nmsg"},
        {{3, 0, 0, "Step Event", "obj_enemy"}, true, "FATAL ERROR in\naction number 1\nof Step Event\nfor object obj_enemy:\n\n\nmsg"},
        {{100000, 30, 0, nullptr, "tl_intro"}, false, "ERROR in\naction number 1\nat time step30\nof time line tl_intro:\n\n\nmsg"},
        {{-1, 0, 0, nullptr, nullptr, "sh_glow", true}, false,
         "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nmsg"},
        {{-1, 0, 0, nullptr, nullptr, "sh_glow", false}, false,
         "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nmsg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The second case is fatal, so without a reset the cases after it would be dropped.
        Error_ResetState();
        captured.output.clear();
        g_event = c.record;
        Error_ReportRuntime("msg", c.fatal);
        const std::string report = kHashes + "\n" + c.text + "\n" + kHashes + "\n" + kDashes + "\n" + frames;
        EXPECT_EQ(captured.output, "ERROR!!! :: " + report + "\n");
        // The flag follows the argument, not the wording: the shader reports say FATAL but do not
        // count as fatal.
        EXPECT_EQ(FatalErrorShown, c.fatal);
    }

    // A bytecode frame adds its position between the message and the closing line.
    Error_ResetState();
    // Clears the shader fields left by the last case, which would otherwise still be in the
    // record.
    g_event = ErrorEventRecord{};
    g_event.eventName = "Draw Event";
    g_event.ownerName = "obj_hud";
    g_event.bytecodeFrame = true;
    g_event.bytecodeHasCode = true;
    g_event.codeName = "gml_Object_obj_hud_Draw_0";
    g_event.codeLine = 7;
    g_event.sourceLine = "draw_text(x, y, s);";
    // A null message counts as empty text, so the position line comes right after the blank lines.
    Error_ReportRuntime(nullptr, false);
    EXPECT_NE(std::string(Error_LastText()).find("for object obj_hud:\n\n\n\n at gml_Object_obj_hud_Draw_0 (line 7) - draw_text(x, y, s);\n" + kHashes),
              std::string::npos);
}

namespace {
bool g_presented;
bool AbortPresenter(const char*, bool) {
    g_presented = true;
    return true;  // the user chose "Abort"
}
}  // namespace

TEST_F(ConsoleErrorTest, NonFatalErrorLeavesTheGameRunningUnlessAborted) {
    Error_ShowMessage("first", false);
    EXPECT_EQ(captured.output, "ERROR!!! :: first\n");
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_FALSE(FatalErrorShown);
    EXPECT_EQ(PendingRoom, ROOM_NONE);
    EXPECT_STREQ(Error_LastText(), "first");
    ASSERT_NE(ErrorLastString, nullptr);
    // A count of 1 means ErrorLastString holds the sole reference.
    EXPECT_EQ(ErrorLastString->refCount, 1);
    EXPECT_EQ(ErrorLastString->length, 5);

    // A reference shared out (error_last read into a variable) outlives the replacement.
    RefString* shared = ErrorLastString;
    // Takes a second reference by hand. Storing the next error drops the one held by
    // ErrorLastString, so the count goes from 2 to 1 and the old text stays readable until the
    // Release below.
    ++shared->refCount;
    Error_ShowMessage("second", false);
    EXPECT_STREQ(Error_LastText(), "second");
    EXPECT_STREQ(shared->text, "first");
    EXPECT_EQ(shared->refCount, 1);
    RefString::Release(shared);

    g_presented = false;
    // The presenter's answer overrides the false passed in: a non-fatal error then counts as fatal
    // and aborts the game.
    Error_SetPresenter(&AbortPresenter);
    Error_ShowMessage("third", false);
    EXPECT_TRUE(g_presented);
    EXPECT_TRUE(FatalErrorShown);
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME);
}

TEST_F(ConsoleErrorTest, ExitHookIsReplacedAndRestored) {
    // Setting a hook returns the one it replaces, here the one from SetUp. TearDown can still
    // restore the original, because previousHook was stored before this call.
    ExitHook mine = Runtime_SetExitHook(&RecordExit);
    EXPECT_EQ(mine, &RecordExit);
    Runtime_Exit(7);
    EXPECT_EQ(g_exitCode, 7);
}

}  // namespace test_console_error
