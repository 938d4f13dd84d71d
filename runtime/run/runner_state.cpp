// The small pieces of the runner that the error reports use too: the message
// pump (the runner's RunnerServices table), the quit request and the message box.
#include "platform/events.h"
#include "platform/window.h"
#include "runtime/run/archive.h"
#include "runtime/core/owned_table.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"

namespace {

void PumpMessages() {
    // Before the main window exists there is nothing to pump.
    if (!Runner_MainWindowCreated) return;
    Events_Pump();
    WindowEvent event;
    while (Events_Poll(&event)) {
        if (event.type == WindowEventType::Quit) {
            RunState.running = 0;
            return;
        }
        RUN(Window_DispatchEvent)(&event);
    }
}

const RunnerServices RuntimeRunnerServices = {
    PumpMessages,
};

}  // namespace

const RunnerServices* RunnerLink = &RuntimeRunnerServices;

const RunnerServices* RunnerServices_Install(const RunnerServices* services) {
    return OwnedTable_Install(RunnerLink, services, RuntimeRunnerServices);
}

void Runner_PostQuit() {
    if (Runner_MainWindowCreated) Events_PostQuit();
}

void Runner_ShowMessageBox(const char* text) {
    const MessageBoxButton ok = {1, "OK"};
    const char* caption = GameDisplayName != nullptr ? GameDisplayName : "";
    MessageBox_Show(text, caption, &ok, 1, 1, 1, MessageBoxIcon::Information, nullptr);
}

