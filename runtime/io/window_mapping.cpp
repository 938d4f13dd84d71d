// Window positions to room positions (and back) through the views drawn last
// frame: the application rectangle, one view, the views under a point.
#include <cmath>
#include <cstdint>

#include "runtime/core/game_header.h"
#include "runtime/core/pi.h"
#include "runtime/core/run_state.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"
#include "runtime/render/device.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"

namespace {

// Truncation toward zero; what no integer can hold gives 0.
int Trunc(double v) {
    // The lower limit is one below the smallest int because -2147483648.9 still truncates to a
    // value that fits.
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return 0;
    return static_cast<int>(v);
}

// The nearest integer, ties to even.
int Round(double v) {
    // 2147483647.5 is a tie that would round up to 2147483648, one too many for an int. Under the
    // default rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(v) || v >= 2147483647.5 || v <= -2147483648.5) return 0;
    return static_cast<int>(std::nearbyint(v));
}

// Window_MapToView divides by the port size, so a slot recorded with an empty port is turned away
// as well.
bool Usable(int slot) {
    if (slot < 0 || slot >= VIEW_MAPPING_SLOTS) return false;
    const ViewMappingRecord& r = ViewMapping[slot];
    return r.recorded && r.portWidth != 0.0f && r.portHeight != 0.0f;
}

// Width of the client area without the letterbox bars.
float ContentWidth(int clientWidth, int left) { return static_cast<float>(clientWidth - 2 * left); }

// Only visible views that do not draw to a surface of their own count. The caller passes a room
// that is not null and a slot of 0 or more.
bool IsCandidate(const CRoom* room, int slot) {
    if (slot >= ROOM_VIEW_COUNT || !ViewMapping[slot].recorded) return false;
    const CRoomView* v = room->views[slot];
    return v != nullptr && v->visible && v->surface == -1;
}

// Whether the mapping through a slot takes the point.
bool Accepts(int slot, int wx, int wy, int rx, int ry) {
    const ViewMappingRecord& r = ViewMapping[slot];
    // Without layers the mapped room point is tested against the view's unrotated rectangle; with
    // layers the window point is tested against the port, and rx and ry play no part. Both tests
    // include the left and top edges and exclude the right and bottom ones.
    if (!ArchiveHasLayers) {
        return static_cast<float>(rx) >= r.viewX && static_cast<float>(rx) < r.viewX + r.viewWidth &&
               static_cast<float>(ry) >= r.viewY && static_cast<float>(ry) < r.viewY + r.viewHeight;
    }
    int left = 0, top = 0, w = 0, h = 0;
    Window_GetApplicationRect(&left, &top, &w, &h);
    int cw = 0, ch = 0;
    Window_GetMappingClientSize(&cw, &ch);
    const float sx = static_cast<float>(ApplicationSurfaceWidth) / ContentWidth(cw, left) / PortScaleX;
    const float sy = static_cast<float>(ApplicationSurfaceHeight) / ContentWidth(ch, top) / PortScaleY;
    const int px = Trunc(sx * static_cast<float>(wx));
    const int py = Trunc(sy * static_cast<float>(wy));
    return static_cast<float>(px) >= r.portX && static_cast<float>(px) < r.portX + r.portWidth &&
           static_cast<float>(py) >= r.portY && static_cast<float>(py) < r.portY + r.portHeight;
}

// The views of the current room under the point, from slot 7 down: the slot
// accepted (or -1) and the mapping through it, else through the last candidate.
int Search(int wx, int wy, int* rx, int* ry, bool* anyCandidate) {
    *anyCandidate = false;
    const CRoom* room = CurrentRoom;
    if (room == nullptr) return -1;
    // Going downward lets the highest slot win where views overlap.
    for (int slot = ROOM_VIEW_COUNT - 1; slot >= 0; --slot) {
        if (!IsCandidate(room, slot)) continue;
        *anyCandidate = true;
        // Each usable candidate overwrites the previous result; one with an empty port leaves rx
        // and ry as they were.
        Window_MapToView(slot, wx, wy, rx, ry);
        if (Accepts(slot, wx, wy, *rx, *ry)) return slot;
    }
    return -1;
}

}  // namespace

void Window_SetViewMapping(int slot, float portX, float portY, float portWidth, float portHeight, float viewX,
                           float viewY, float viewWidth, float viewHeight, float angle, int surface, int camera) {
    if (slot < 0 || slot >= VIEW_MAPPING_SLOTS) return;
    ViewMappingRecord& r = ViewMapping[slot];
    // Sizes are stored unchecked; the mapping functions test for zero before they divide.
    r.recorded = true;
    r.portX = portX;
    r.portY = portY;
    r.portWidth = portWidth;
    r.portHeight = portHeight;
    r.viewX = viewX;
    r.viewY = viewY;
    r.viewWidth = viewWidth;
    r.viewHeight = viewHeight;
    r.angle = angle;
    r.surface = surface;
    r.cameraId = camera;
}

void Window_ClearViewMapping(int slot) {
    if (slot < 0 || slot >= VIEW_MAPPING_SLOTS) return;
    // Only the flag is dropped. The old numbers stay, so readers must check recorded first.
    ViewMapping[slot].recorded = false;
}

void Window_GetApplicationRect(int* x, int* y, int* width, int* height) {
    const int W = BackBufferWidth, H = BackBufferHeight;
    const float sw = static_cast<float>(ApplicationSurfaceWidth);
    const float sh = static_cast<float>(ApplicationSurfaceHeight);
    // Without aspect keeping, or without an application surface in use and of positive size, the
    // rectangle is the whole back buffer.
    if (KeepAspect && ApplicationSurfaceInUse && sw > 0.0f && sh > 0.0f) {
        const float a = sw / sh;
        const float fw = static_cast<float>(W), fh = static_cast<float>(H);
        int left, top, right, bottom;
        // The back buffer is taller than the surface's shape, so bars go above and below. A
        // 1280x720 surface in a 1280x1024 buffer gives h 720 and top 152, so the result is (0,
        // 152, 1280, 720).
        if (fh > fw / a) {
            const float h = sh / sw * fw;
            top = Trunc((fh - h) * 0.5f);
            left = 0;
            right = W;
            bottom = Trunc(static_cast<float>(top) + h);
        } else {
            // Bars go left and right here. A 640x320 surface in a 1000x400 buffer gives w 800 and
            // left 100, so the result is (100, 0, 800, 400).
            const float w = fh * a;
            left = Trunc((fw - w) * 0.5f);
            top = 0;
            right = Trunc(static_cast<float>(left) + w);
            bottom = H;
        }
        *x = left;
        *y = top;
        *width = right - left;
        *height = bottom - top;
        return;
    }
    *x = 0;
    *y = 0;
    *width = W;
    *height = H;
}

bool Window_MapToView(int slot, int wx, int wy, int* roomX, int* roomY) {
    // On false the outputs are untouched; Window_ViewMouseX and Window_ViewMouseY rely on that for
    // their fallback.
    if (!Usable(slot)) return false;
    const ViewMappingRecord& r = ViewMapping[slot];
    int left = 0, top = 0, aw = 0, ah = 0;
    Window_GetApplicationRect(&left, &top, &aw, &ah);
    int cw = 0, ch = 0;
    Window_GetMappingClientSize(&cw, &ch);
    // Scales client pixels to port units. With a surface 640 wide, a client 1000 wide, left 100
    // and PortScaleX 1, sx is 0.8, and wx 500 becomes (500 - 100) * 0.8 = 320 before the port's
    // own offset comes off.
    const float sx = static_cast<float>(ApplicationSurfaceWidth) / ContentWidth(cw, left) / PortScaleX;
    const float sy = static_cast<float>(ApplicationSurfaceHeight) / ContentWidth(ch, top) / PortScaleY;
    const int px = Trunc(sx * static_cast<float>(wx - left)) - Trunc(r.portX);
    const int py = Trunc(sy * static_cast<float>(wy - top)) - Trunc(r.portY);
    *roomX = px;
    *roomY = py;
    if (ArchiveHasLayers) {
        float m[16];
        // With no inverse matrix for the camera, the port-relative position stands as the result.
        if (!Camera_GetInvViewProjMat(r.cameraId, m)) return true;
        // Brings the port to the range -1 to 1: in a port 640 wide, px 0 gives -1 and px 320 gives
        // 0. The matrix is then applied with z 0 and no division by w.
        const float nx = static_cast<float>(px) / r.portWidth * 2.0f - 1.0f;
        const float ny = static_cast<float>(py) / r.portHeight * 2.0f - 1.0f;
        *roomX = Trunc(m[4] * ny + m[0] * nx + m[12]);
        *roomY = Trunc(m[5] * ny + m[1] * nx + m[13]);
        return true;
    }
    // A view 320 wide in a port 640 wide turns px 320 into fx 160.
    const float fx = static_cast<float>(px) * r.viewWidth / r.portWidth;
    const float fy = static_cast<float>(py) * r.viewHeight / r.portHeight;
    if (std::fabs(r.angle) < 0.0001f) {
        *roomX = Round(r.viewX + fx);
        *roomY = Round(r.viewY + fy);
        return true;
    }
    // The negated angle undoes the rotation in Window_MapFromView, about the view's centre. For a
    // 200x200 view at the origin turned by 90, the point (150, 100) has dx 50 and dy 0 and maps to
    // (100, 150).
    const float a = -r.angle * kPiF / 180.0f;
    const float dx = fx - r.viewWidth / 2.0f;
    const float dy = fy - r.viewHeight / 2.0f;
    *roomX = Round(r.viewX + r.viewWidth / 2.0f + std::cos(a) * dx + std::sin(a) * dy);
    *roomY = Round(r.viewY + r.viewHeight / 2.0f - std::sin(a) * dx + std::cos(a) * dy);
    return true;
}

// The rounded input is written first, so every early return below leaves it as the answer.
void Window_MapFromView(int slot, float rx, float ry, int* windowX, int* windowY) {
    *windowX = Round(rx);
    *windowY = Round(ry);
    if (slot < 0 || slot >= VIEW_MAPPING_SLOTS) return;
    const ViewMappingRecord& r = ViewMapping[slot];
    // This direction divides by the view size, so that is what must not be zero, unlike in Usable.
    if (!r.recorded || r.viewWidth == 0.0f || r.viewHeight == 0.0f) return;
    if (ArchiveHasLayers) {
        CCamera* camera = CameraManager.GetCamera(r.cameraId);
        if (camera == nullptr) return;
        float v[16];
        camera->GetViewProjMat(v);
        const float x = v[0] * rx + v[4] * ry + v[12];
        const float y = v[1] * rx + v[5] * ry + v[13];
        // The division by w gives -1 to 1 across the port, which is then moved to 0 to 1 and
        // scaled: x / w of 0 in a port 640 wide at 0 gives 320.
        const float w = v[3] * rx + v[7] * ry + v[15];
        *windowX = Trunc(r.portX + (x / w * 0.5f + 0.5f) * r.portWidth);
        *windowY = Trunc(r.portY + (y / w * 0.5f + 0.5f) * r.portHeight);
        return;
    }
    const float fx = (rx - r.viewX) * r.portWidth / r.viewWidth;
    const float fy = (ry - r.viewY) * r.portHeight / r.viewHeight;
    if (std::fabs(r.angle) < 0.01f) {
        *windowX = Round(r.portX + fx);
        *windowY = Round(r.portY + fy);
        return;
    }
    const float a = r.angle * kPiF / 180.0f;
    const float dx = fx - r.portWidth / 2.0f;
    const float dy = fy - r.portHeight / 2.0f;
    *windowX = Round(r.portX + r.portWidth / 2.0f + std::cos(a) * dx + std::sin(a) * dy);
    *windowY = Round(r.portY + r.portHeight / 2.0f - std::sin(a) * dx + std::cos(a) * dy);
}

void Window_MapToRoom(int wx, int wy, int* roomX, int* roomY) {
    int rx = 0, ry = 0;
    bool anyCandidate = false;
    // The returned slot is not needed: when no view accepts the point, the mapping through the
    // last candidate is still used, so a point outside the views gets a position too.
    Search(wx, wy, &rx, &ry, &anyCandidate);
    if (anyCandidate) {
        *roomX = rx;
        *roomY = ry;
        return;
    }
    int left = 0, top = 0, aw = 0, ah = 0;
    Window_GetApplicationRect(&left, &top, &aw, &ah);
    const CRoom* room = CurrentRoom;
    // With no room there is nothing to scale to, so only the bars are taken off.
    if (room == nullptr) {
        *roomX = wx - left;
        *roomY = wy - top;
        return;
    }
    // With no candidate view the whole room is stretched over the area between the bars. With left
    // 100, a client 1000 wide and a room 1600 wide, wx 500 gives 400 * 1600 / 800 = 800.
    int cw = 0, ch = 0;
    Window_GetMappingClientSize(&cw, &ch);
    *roomX = Trunc(static_cast<double>(wx - left) * room->width / static_cast<double>(cw - 2 * left));
    *roomY = Trunc(static_cast<double>(wy - top) * room->height / static_cast<double>(ch - 2 * top));
}

int Window_GetViewAtPoint(int wx, int wy) {
    int rx = 0, ry = 0;
    bool anyCandidate = false;
    // The result is -1 when there is no room or no view accepts the point, even if candidates
    // existed.
    return Search(wx, wy, &rx, &ry, &anyCandidate);
}

double GetMouseRoomX(int device) {
    // Keeps the index inside the device arrays; an unknown device reads as position 0.
    if (device < 0 || device >= IO_DEVICES) return 0.0;
    int rx = 0, ry = 0;
    Window_MapToRoom(IODeviceMouseX[device], IODeviceMouseY[device], &rx, &ry);
    return rx;
}

double GetMouseRoomY(int device) {
    if (device < 0 || device >= IO_DEVICES) return 0.0;
    int rx = 0, ry = 0;
    Window_MapToRoom(IODeviceMouseX[device], IODeviceMouseY[device], &rx, &ry);
    return ry;
}

float Window_ViewMouseX(int slot) {
    // Starts from the raw mouse position, which is returned unchanged when the slot has no usable
    // mapping.
    int rx = IODeviceMouseX[0], ry = IODeviceMouseY[0];
    Window_MapToView(slot, IODeviceMouseX[0], IODeviceMouseY[0], &rx, &ry);
    return static_cast<float>(rx);
}

float Window_ViewMouseY(int slot) {
    int rx = IODeviceMouseX[0], ry = IODeviceMouseY[0];
    Window_MapToView(slot, IODeviceMouseX[0], IODeviceMouseY[0], &rx, &ry);
    return static_cast<float>(ry);
}
