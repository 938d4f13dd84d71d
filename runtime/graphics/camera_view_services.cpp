// The cameras and the room draw pass's GUI view as the table the renderer calls.
#include "runtime/render/camera_view.h"

#include "runtime/core/owned_table.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/room_draw.h"

namespace {

const CameraViewServices GraphicsCameraViews = {
    &::CCameraManager_GetActiveCamera,
    &::CCamera_IsOrtho2D,
    &::Camera_SetupView,
    &::GR_SetupGUIView,
};

}  // namespace

const CameraViewServices* CameraViews = &GraphicsCameraViews;

const CameraViewServices* CameraViewServices_Install(const CameraViewServices* services) {
    return OwnedTable_Install(CameraViews, services, GraphicsCameraViews);
}
