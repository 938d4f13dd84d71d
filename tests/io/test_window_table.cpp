// The window table the display and draw code call: its default entries are the
// input side's own functions, the live mouse entries read what the input last
// saw, and installing NULL restores the default.
#include <gtest/gtest.h>

#include "runtime/graphics/window_service_table.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"

namespace test_window_table {

namespace {

int Fixed() { return 7; }

TEST(WindowTable, TheDefaultEntriesAreTheInputSidesFunctions) {
    EXPECT_EQ(WindowService->Window_GetColour, &Window_GetColour);
    EXPECT_EQ(WindowService->Window_SetViewMapping, &Window_SetViewMapping);
    EXPECT_EQ(WindowService->GetMouseRoomX, &GetMouseRoomX);
    EXPECT_EQ(WindowService->Window_MapFromView, &Window_MapFromView);
}

TEST(WindowTable, TheLiveMouseIsTheInputsAndAnInstalledTableReplacesIt) {
    const auto saved = IOLive;
    IOLive.mouseWindowX = 37;
    IOLive.mouseWindowY = -5;
    EXPECT_EQ(WindowService->Window_GetLiveMouseX(), 37);
    EXPECT_EQ(WindowService->Window_GetLiveMouseY(), -5);

    WindowServices table = *WindowService;
    table.Window_GetLiveMouseX = Fixed;
    const WindowServices* previous = WindowServices_Install(&table);
    EXPECT_EQ(WindowService->Window_GetLiveMouseX(), 7);
    EXPECT_EQ(WindowServices_Install(nullptr), &table);
    EXPECT_EQ(WindowService, previous);
    EXPECT_EQ(WindowService->Window_GetLiveMouseX(), 37);
    IOLive = saved;
}

}  // namespace

}  // namespace test_window_table
