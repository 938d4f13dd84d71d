// The "Code Error" dialog and the presentation of runtime errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window.h"
#include "run_test_support.h"
#include "runtime/core/callstack.h"
#include "runtime/core/error.h"
#include "runtime/core/rvalue.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"

namespace test_error_report {

namespace {

// One dialog as FakeBox received it. The texts are copied into strings, so they remain valid after
// the call returns.
struct Shown {
    std::string text;
    std::string caption;
    std::vector<std::string> buttons;
    int defaultId;
};
std::vector<Shown> g_shown;
std::vector<int> g_answers;  // the buttons the user presses, in order

// Stands in for the message box: it records the dialog and answers with the next queued button id.
// With the queue empty it presses the default button, so a dialog that reopens after Copy or Clear
// still comes to an end.
int FakeBox(const char* text, const char* caption, const MessageBoxButton* buttons, int count, int defaultId, int,
            MessageBoxIcon, PlatformWindow*) {
    Shown s{text, caption, {}, defaultId};
    for (int i = 0; i < count; ++i) s.buttons.emplace_back(buttons[i].label);
    g_shown.push_back(s);
    if (g_answers.empty()) return defaultId;
    const int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

class ErrorDialogTest : public RunWorldTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so nothing it installs can replace the message box and
        // presenter set below.
        RunWorldTest::SetUp();
        g_shown.clear();
        g_answers.clear();
        ErrorForm_SetMessageBox(&FakeBox);
        MessageBox_SetHeadless(true);
        Error_SetPresenter(&Error_DefaultPresenter);
    }
};

// The ruled line that opens each dialog text: 43 underscores between two line breaks, 47
// characters in all.
const std::string kRule = "\r\n" + std::string(43, '_') + "\r\n";

}  // namespace

// A single blank line disappears, but of two in a row one remains. A tab becomes seven spaces, and
// text without a final line break gets one, except when it is empty.
TEST(ErrorDialogText, LinesEndInCrLfBlankLinesGoAndTabsWiden) {
    const struct {
        const char* text;
        std::string shown;
    } cases[] = {
        {"one\ntwo", kRule + "one\r\ntwo\r\n"},
        {"a\n\nb", kRule + "a\r\nb\r\n"},
        {"a\r\nb\n", kRule + "a\r\nb\r\n"},
        {"a\n\n\nb", kRule + "a\r\n\r\nb\r\n"},
        {"\tx", kRule + "       x\r\n"},
        {"", kRule},
    };
    for (const auto& c : cases) EXPECT_EQ(Error_BuildDialogText(c.text), c.shown) << c.text;
    const std::string tabs(5000, '\t');
    // 5,000 tabs of seven spaces make 35,000 characters, and the 2 are the closing line break.
    EXPECT_EQ(Error_BuildDialogText(tabs.c_str()).size(), kRule.size() + 35000 + 2) << "no fixed buffer to overrun";
}

TEST_F(ErrorDialogTest, IgnoreLetsANonFatalErrorPass) {
    // The ids used in these tests are 0 for Ignore, 1 for Abort, 2 for Copy and 3 for Clear. They
    // do not follow the order in which the buttons are shown.
    g_answers = {0};
    Error_ReportRuntime("bad argument", false);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].caption, "Code Error");
    EXPECT_EQ(g_shown[0].buttons, (std::vector<std::string>{"Abort", "Ignore", "Copy", "Clear"}));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the rule.
    EXPECT_EQ(g_shown[0].text.rfind(kRule, 0), 0u);
    EXPECT_NE(g_shown[0].text.find("bad argument\r\n"), std::string::npos);
    EXPECT_FALSE(FatalErrorShown);
    EXPECT_EQ(PendingRoom, ROOM_NONE);
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_NE(output.find("ERROR!!! :: "), std::string::npos);
}

TEST_F(ErrorDialogTest, AbortMakesTheErrorFatalAndCopyAndClearKeepTheDialogOpen) {
    g_answers = {2, 3, 1};  // Copy, Clear, Abort
    Error_ReportRuntime("broken", false);
    // Copy and Clear each bring the dialog up again, so three answers mean three dialogs.
    ASSERT_EQ(g_shown.size(), 3u);
    EXPECT_NE(g_shown[1].text.find("broken"), std::string::npos) << "Copy leaves the text";
    EXPECT_EQ(g_shown[2].text, "") << "Clear empties it";
    EXPECT_TRUE(FatalErrorShown);
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME);
    EXPECT_EQ(exitCalls, 0) << "a built-in's error ends the game, not the process";

    // Once a fatal error was shown, later ones are dropped without a dialog.
    Error_ReportRuntime("again", false);
    EXPECT_EQ(g_shown.size(), 3u);
}

TEST_F(ErrorDialogTest, AFatalErrorOffersNoIgnore) {
    // No answer is queued, so the box returns its default id 1, which is Abort. Unlike
    // Error_ReportRuntime above, this path goes on to exit the process with code 1.
    Error_Runtime("fatal %s", "thing");
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].buttons, (std::vector<std::string>{"Abort", "Copy", "Clear"}));
    EXPECT_EQ(g_shown[0].defaultId, 1);
    EXPECT_EQ(exitCode, 1);
}

TEST_F(ErrorDialogTest, NoDialogWithoutTheFlagOrHeadless) {
    ErrorDialogFlag = 0;
    Error_ReportRuntime("quiet", false);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_NE(output.find("quiet"), std::string::npos);
    // The report text is kept even when no dialog appears.
    ASSERT_NE(Error_LastText(), nullptr);

    // Forgets the first error, so that the checks below see only the effects of the second.
    Error_ResetState();
    ErrorDialogFlag = 1;
    HeadlessMode = true;
    Error_Runtime("headless");
    EXPECT_TRUE(g_shown.empty());
    EXPECT_TRUE(FatalErrorShown) << "a fatal error still ends the game";
    HeadlessMode = false;
}

TEST_F(ErrorDialogTest, TheOptionToAbortOnAllErrorsMakesEveryErrorFatal) {
    OptionErrorsAreFatal = true;
    // Ignore is queued although a fatal dialog does not offer it, and the error stays fatal
    // regardless of that answer.
    g_answers = {0};
    Error_ReportRuntime("minor", false);
    OptionErrorsAreFatal = false;
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].buttons.size(), 3u) << "shown as fatal";
    EXPECT_TRUE(FatalErrorShown);
}

TEST_F(ErrorDialogTest, ErrorsAfterInputStartedClearTheInputState) {
    // The input state is cleared only in connection with this flag, which is a global and
    // therefore put back at the end.
    Runner_InputStarted = true;
    g_answers = {0};
    Error_ReportRuntime("keys", false);
    EXPECT_TRUE(world.Logged("IO_Clear"));
    Runner_InputStarted = false;
}

// Event type 9 with number 65 reads as a key press of A, and the name comes from looking up object
// 5 in the world. The action number counts from 0, so 1 is reported as 2.
TEST_F(ErrorDialogTest, TheReportNamesTheObjectFromItsIndexAndWalksTheGamesCallStack) {
    world.objects[5] = "obj_hero";
    Error_SetEventSource([](ErrorEventRecord* r) {
        r->eventType = 9;
        r->eventNumber = 65;
        r->objectIndex = 5;
        r->actionNumber = 1;
        return true;
    });
    HeadlessMode = true;
    CallStackFrame outer("zdl_Object_obj_hero_KeyPress_65");
    // With -1 as its line, this frame is listed without a "(line ...)" part.
    outer.line = -1;
    {
        CallStackFrame inner("zdl_Script_jump");
        inner.line = 12;
        // Reported inside the inner scope because a frame leaves the call stack when it is
        // destroyed. The walk starts at the innermost frame, so the script is listed before the
        // event that called it.
        Error_ReportRuntime("nope", false);
    }
    HeadlessMode = false;
    const std::string text = Error_LastText();
    EXPECT_NE(text.find("ERROR in\naction number 2\nof Key Press Event for A-key Key\nfor object obj_hero:\n\n\nnope\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("called from - zdl_Script_jump (line 12)\ncalled from - zdl_Object_obj_hero_KeyPress_65\n"),
              std::string::npos)
        << text;
}

}  // namespace test_error_report
