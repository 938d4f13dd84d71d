// Calls of the surface stack into the room draw pass and the cameras, which
// are not in this build yet: weak definitions that report
// "<name>: not available in this build" until the real ones are linked in.
#include "runtime/core/error.h"
#include "runtime/render/surface.h"

__attribute__((weak)) void GR_SetupGUIView() { Error_Runtime("%s: not available in this build", "GR_SetupGUIView"); }

__attribute__((weak)) void Camera_SetupView(float, float, float, float, float) {
    Error_Runtime("%s: not available in this build", "Camera_SetupView");
}
