// The message pump reached through the runner's table.
#include <gtest/gtest.h>

#include "runtime/core/runner_state.h"

namespace test_runner_services {

namespace {
int g_pumped = 0;
void CountPump() { ++g_pumped; }
const RunnerServices kCountingRunner = {CountPump};
}  // namespace

TEST(RunnerServicesTest, ProcessMessagesGoesThroughTheInstalledTable) {
    const RunnerServices* runner = RunnerServices_Install(&kCountingRunner);
    ASSERT_NE(runner, nullptr);
    g_pumped = 0;
    ProcessMessages();
    ProcessMessages();
    EXPECT_EQ(g_pumped, 2);
    // NULL puts the runner's own table back and answers the one replaced.
    EXPECT_EQ(RunnerServices_Install(nullptr), &kCountingRunner);
    EXPECT_EQ(RunnerLink, runner);
    EXPECT_NE(RunnerLink->processMessages, &CountPump);
}

}  // namespace test_runner_services
