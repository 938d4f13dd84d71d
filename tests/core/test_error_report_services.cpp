// The error report's calls to the runtime above it, through its table.
#include <string>

#include <gtest/gtest.h>

#include "runtime/core/error_report.h"
#include "runtime/core/option_values.h"
#include "runtime/core/run_state.h"
#include "runtime/core/runner_state.h"
#include "runtime/instance/dispatch.h"

namespace test_error_report_services {

namespace {

// The installed table holds plain functions, so they count their calls in globals that SetUp
// zeroes.
int g_inputCleared = 0;
int g_quitsPosted = 0;

// The pair of type 3 and number 0 goes out here and has to come back into NameEvent, which answers
// "?" for anything else. "Step Event" in the report therefore shows that both values were passed
// on.
bool StepOfPlayer(ErrorEventRecord* record) {
    record->eventType = 3;
    record->eventNumber = 0;
    record->ownerName = "obj_player";
    return true;
}
const char* NameEvent(uint32_t type, int32_t subtype) { return type == 3 && subtype == 0 ? "Step Event" : "?"; }

const ErrorReportServices kRecording = {
    StepOfPlayer,
    NameEvent,
    [] { ++g_inputCleared; },
    [] { ++g_quitsPosted; },
};

class ErrorReportServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = ErrorReportServices_Install(&kRecording);
        // A fatal error makes later ones be dropped. The reset here and in TearDown keeps that
        // from reaching the next test.
        Error_ResetState();
        g_inputCleared = 0;
        g_quitsPosted = 0;
        PendingRoom = ROOM_NONE;
        // Input is cleared during a report when it has started, so the flag is on for the first
        // half of the report test and is switched off for the second.
        Runner_InputStarted = true;
        OptionErrorsAreFatal = false;
    }
    void TearDown() override {
        ErrorReportServices_Install(previous);
        Error_ResetState();
        PendingRoom = ROOM_NONE;
        Runner_InputStarted = false;
    }
    const ErrorReportServices* previous = nullptr;
};

}  // namespace

TEST_F(ErrorReportServicesTest, ReportTakesTheEventAndItsNameFromTheTable) {
    Error_ReportRuntime("boom", false);
    ASSERT_NE(Error_LastText(), nullptr);
    // The event name and the object name in this text come from the two functions of the recording
    // table.
    EXPECT_NE(std::string(Error_LastText()).find("ERROR in\naction number 1\nof Step Event\nfor object obj_player:\n\n\nboom"),
              std::string::npos);
    EXPECT_EQ(g_inputCleared, 1);
    EXPECT_EQ(g_quitsPosted, 0);
    EXPECT_EQ(PendingRoom, ROOM_NONE);

    Runner_InputStarted = false;
    // A fatal message posts a quit and requests ROOM_ABORT_GAME; the report above, which was not
    // fatal, did neither.
    Error_ShowMessage("fatal", true);
    EXPECT_EQ(g_inputCleared, 1) << "no input to clear before it starts";
    EXPECT_EQ(g_quitsPosted, 1);
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME);
    Error_ShowMessage("after", true);
    EXPECT_EQ(g_quitsPosted, 1) << "errors after a fatal one are dropped";
}

TEST_F(ErrorReportServicesTest, NullRestoresTheRuntimesTable) {
    // SetUp had installed the recording table, so that is what comes back here. TearDown then puts
    // back the one from before the test.
    EXPECT_EQ(ErrorReportServices_Install(nullptr), &kRecording);
    ASSERT_NE(ErrorReportLink, &kRecording);
    // The default table is recognised by the address of its event source.
    EXPECT_EQ(ErrorReportLink->eventSource, &Dispatch_ErrorEventSource);
}

}  // namespace test_error_report_services
