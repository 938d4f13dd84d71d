// The room's views once per drawn frame: following, the mouse mapping records
// and the port scale; the window size that the view ports ask for.
#include <algorithm>

#include "runtime/core/game_header.h"
#include "runtime/core/run_state.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/graphics/window_services.h"
#include "runtime/render/device.h"
#include "runtime/render/main_window.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"

// Prepares the room's visible views for a frame and sizes the window to fit their ports.
// Room_UpdateViews moves the views first, through their cameras in archives with layers and by
// following an instance otherwise. Only then does it record the mouse mapping, because the mapping
// takes the positions that following has just written. The same second pass gathers the rectangle
// around the ports, from which the port scale comes. Room_SetWindowSize reads the ports too, but
// changes no view.
void Room_UpdateViews() {
    CRoom* room = CurrentRoom;
    if (room == nullptr) return;
    if (!room->viewsEnabled) {
        for (int i = 0; i < ROOM_VIEW_COUNT; ++i) Window_ClearViewMapping(i);
        return;
    }
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
        CRoomView* v = room->views[i];
        if (v == nullptr || !v->visible) continue;
        if (ArchiveHasLayers) {
            if (v->cameraId != -1) {
                CCamera* camera = CameraManager.GetCamera(v->cameraId);
                if (camera != nullptr) camera->Update();
            }
        } else {
            CInstance* target = View_FindTarget(v->object);
            // With no instance to follow, the view keeps its position; the second loop still maps
            // it.
            if (target == nullptr) continue;
            float x = v->xview, y = v->yview;
            View_FollowInstance(target, &x, &y, v->wview, v->hview, static_cast<float>(v->hborder),
                                static_cast<float>(v->vborder), static_cast<float>(v->hspeed),
                                static_cast<float>(v->vspeed));
            v->xview = x;
            v->yview = y;
        }
    }
    // The start values lie beyond ordinary ports, so the first visible view replaces all four.
    int left = 999999, top = 999999, right = -999999, bottom = -999999;
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
        // Clearing comes before the visibility test, so a view that was hidden since the last
        // frame leaves no mapping behind.
        Window_ClearViewMapping(i);
        CRoomView* v = room->views[i];
        if (v == nullptr || !v->visible) continue;
        Window_SetViewMapping(i, static_cast<float>(v->xport), static_cast<float>(v->yport),
                              static_cast<float>(v->wport), static_cast<float>(v->hport), v->xview, v->yview,
                              v->wview, v->hview, v->angle, v->surface, v->cameraId);
        left = std::min(left, v->xport);
        top = std::min(top, v->yport);
        right = std::max(right, v->xport + v->wport);
        bottom = std::max(bottom, v->yport + v->hport);
    }
    // Ports spanning 0 to 640 on a 1280 wide application surface give a scale of 2.
    PortScaleX = static_cast<float>(ApplicationSurfaceWidth) / static_cast<float>(right - left);
    PortScaleY = static_cast<float>(ApplicationSurfaceHeight) / static_cast<float>(bottom - top);
}

void Room_SetWindowSize() {
    CRoom* room = CurrentRoom;
    if (room == nullptr) return;
    // The size never starts below 8 by 8 with views on, even when none is visible.
    int width = 8, height = 8;
    if (room->viewsEnabled) {
        for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
            const CRoomView* v = room->views[i];
            if (v == nullptr || !v->visible) continue;
            width = std::max(width, v->xport + v->wport);
            height = std::max(height, v->yport + v->hport);
        }
    } else {
        width = room->width;
        height = room->height;
    }
    // The display's size caps the window; a display that cannot be read caps nothing.
    const int displayWidth = GR_Display_GetWidth(), displayHeight = GR_Display_GetHeight();
    if (displayWidth > 0) width = std::min(width, displayWidth);
    if (displayHeight > 0) height = std::min(height, displayHeight);
    // An unchanged size makes no device call.
    if (width != WindowedWidth || height != WindowedHeight) GR_D3D_SetScreenSize(width, height);
}
