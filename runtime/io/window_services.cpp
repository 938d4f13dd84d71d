// The input side's window entries for the display, view, text and room draw code.
#include "runtime/graphics/window_service_table.h"

#include "runtime/core/owned_table.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"

namespace {

const WindowServices IoWindowServices = {
    Window_GetCursor,
    Window_SetColour,
    Window_GetColour,
    Window_SetMinWidth,
    Window_SetMaxWidth,
    Window_SetMinHeight,
    Window_SetMaxHeight,
    Window_SetPosition,
    Window_SetSize,
    Window_SetRectangle,
    Window_Center,
    Window_GetX,
    Window_GetY,
    Window_GetClientWidth,
    Window_GetClientHeight,
    Window_GetVisibleRects,
    Window_GetMouseX,
    Window_GetMouseY,
    Window_SetMousePosition,
    Window_ViewMouseX,
    Window_ViewMouseY,
    GetMouseRoomX,
    GetMouseRoomY,
    Window_SetViewMapping,
    Window_ClearViewMapping,
    Window_GetApplicationRect,
    Window_MapFromView,
    []() -> int { return IOLive.mouseWindowX; },
    []() -> int { return IOLive.mouseWindowY; },
};

}  // namespace

const WindowServices* WindowService = &IoWindowServices;

const WindowServices* WindowServices_Install(const WindowServices* services) {
    return OwnedTable_Install(WindowService, services, IoWindowServices);
}
