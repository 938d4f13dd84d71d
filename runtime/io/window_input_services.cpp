// The input code and the window state as the table the main window calls.
#include "runtime/render/window_input.h"

#include "runtime/core/owned_table.h"
#include "runtime/io/dinput.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"

namespace {

// The entries are matched to the members of WindowInputServices by position, so their order has to
// follow that struct.
const WindowInputServices IoWindowInput = {
    &::IO_OnKeyDown,
    &::IO_OnKeyUp,
    &::IO_OnCharMessage,
    &::IO_OnMouseDown,
    &::IO_OnMouseUp,
    &::IO_OnMouseWheelUp,
    &::IO_OnMouseWheelDown,
    &::IO_SetMousePosition,
    &::IO_Clear,
    &::Gamepad_InitXInputPads,
    &::DirectInput_Init,
    &::Window_GetFullscreen,
    &::Window_SetFullscreen,
    &::Window_SetCaption,
    &::Window_GetCaption,
};

}  // namespace

// Initialised with a constant address, so it already points at this table before any dynamic
// initialiser runs.
const WindowInputServices* WindowInput = &IoWindowInput;

// Calls made through WindowInput reach whichever table it points at.
const WindowInputServices* WindowInputServices_Install(const WindowInputServices* services) {
    return OwnedTable_Install(WindowInput, services, IoWindowInput);
}
