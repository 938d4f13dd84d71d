/*
 * Keeps the 2D view and the rectangles that drawing is culled against. GR_SetOrthoView stores the
 * view, derives ViewCullRect from it, sends view and projection matrices to the device and marks
 * the view dirty. GR_UpdateCullRect later turns ViewCullRect into WorldCullRect, but only while
 * ViewDirty is set, so code that changes the world matrix has to call GR_MarkViewDirty. The two
 * read-back functions copy pixels of the current target, and the grab clips its request to the
 * size of ViewCullRect.
 */
#include "runtime/render/view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/batch.h"
#include "runtime/render/bitmap_services.h"
#include "runtime/render/colour.h"
#include "runtime/render/device.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/pixel_transfer.h"

ViewportRectRec ViewportRect = {-1, -1, -1, -1};
ViewRectRec ViewRect = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
CullRectRec ViewCullRect = {0, 0, 0, 0};
CullRectRec WorldCullRect = {0, 0, 0, 0};
// Starts true so that the first GR_UpdateCullRect computes a rectangle instead of keeping the
// zeros.
bool ViewDirty = true;

namespace {

// Clamps before converting, because casting an out-of-range double to int32_t is undefined. 3e9
// becomes INT_MAX; the negated tests also catch NaN, which becomes INT_MIN.
int32_t TruncToInt(double v) {
    if (!(v > static_cast<double>(INT_MIN))) return INT_MIN;
    if (!(v < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int32_t>(v);
}

}  // namespace

void GR_SetViewport(int x, int y, int width, int height) {
    if (D3DDevice == nullptr) return;
    // Queued vertices belong to the old viewport, so they are drawn before it changes.
    GR_Batch_Flush();
    ViewportRect = ViewportRectRec{x, y, width, height};
    GR_D3D_SetViewport(x, y, width, height);
}

// Changes the device only: ViewportRect keeps its value and the batch isn't flushed, both of which
// GR_SetViewport does.
void GR_D3D_SetViewport(int x, int y, int width, int height) {
    if (D3DDevice == nullptr) return;
    GfxViewport vp{static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                   static_cast<uint32_t>(height), 0.0f, 1.0f};
    D3DDevice->SetViewport(&vp);
}

void GR_SetOrthoView(float x, float y, float width, float height, float angle) {
    ViewRect = ViewRectRec{x, y, width, height, angle};
    GR_SetViewCullRect(x, y, width, height, angle);
    const float cx = x + width / 2.0f;
    const float cy = y + height / 2.0f;
    // The view turns through its up vector. Angle 0 gives (0, 1, 0) and 90 gives about (-1, 0, 0).
    const float a = static_cast<float>(static_cast<double>(-angle) * DEGREES_TO_RADIANS);
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    const float target[3] = {cx, cy, 0.0f};
    Matrix4x4 view, projection;
    if (Mode3DEnabled && PerspectiveFlag) {
        // At distance width the plane z = 0 fills the view exactly. For 640 by 480 the near plane
        // is 1 by 0.75 at distance 1, which grows to 640 by 480 at distance 640.
        const float eye[3] = {cx, cy, -width};
        Matrix_BuildLookAt(&view, eye, target, up);
        GR_D3D_SetMatrix(MATRIX_VIEW, &view);
        ProjectionNear = 1.0f;
        ProjectionFar = 32000.0f;
        ProjectionIsOrtho = false;
        Matrix_BuildPerspective(&projection, 1.0f, height / width, 1.0f, 32000.0f);
        GR_D3D_SetMatrix(MATRIX_PROJECTION, &projection);
    } else {
        // With the eye 16000 back and a depth range of 1 to 32000, z from -15999 to 16000 is
        // visible.
        const float eye[3] = {cx, cy, -16000.0f};
        Matrix_BuildLookAt(&view, eye, target, up);
        GR_D3D_SetMatrix(MATRIX_VIEW, &view);
        ProjectionNear = 1.0f;
        ProjectionFar = 32000.0f;
        ProjectionIsOrtho = true;
        // The negative height flips the picture so that y grows downwards; 3D mode keeps y
        // upwards.
        Matrix_BuildOrtho(&projection, width, Mode3DEnabled ? height : -height, 1.0f, 32000.0f);
        GR_D3D_SetMatrix(MATRIX_PROJECTION, &projection);
    }
    GR_MarkViewDirty();
}

void GR_SetViewCullRect(float x, float y, float width, float height, float angle) {
    // The 0.999 margins keep partly covered pixels inside after truncation: x = 10.5 with width
    // 100 gives left 9 and right 111.
    if (std::fabs(angle) < 0.001f) {
        ViewCullRect.left = TruncToInt(x - 0.999);
        ViewCullRect.top = TruncToInt(y - 0.999);
        ViewCullRect.right = TruncToInt(static_cast<double>(x) + width + 0.999);
        ViewCullRect.bottom = TruncToInt(static_cast<double>(y) + height + 0.999);
    } else {
        const double a = static_cast<double>(angle) * DEGREES_TO_RADIANS;
        const double s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
        // Size of the upright box around the rotated view, sharing its centre. The absolute sine
        // and cosine serve all quadrants. A 640 by 480 view at 90 degrees gives W about 480, so
        // the box runs from about x + 80 to x + 560.
        const double W = c * width + s * height;
        const double H = s * width + c * height;
        ViewCullRect.left = TruncToInt((width - W) / 2.0 + x);
        ViewCullRect.top = TruncToInt((height - H) / 2.0 + y);
        ViewCullRect.right = TruncToInt((W + width) / 2.0 + x);
        ViewCullRect.bottom = TruncToInt((H + height) / 2.0 + y);
    }
    ViewDirty = true;
}

void GR_MarkViewDirty() { ViewDirty = true; }

void GR_UpdateCullRect() {
    if (!ViewDirty) return;
    Matrix4x4 inv;
    GR_D3D_GetMatrix(MATRIX_WORLD, &inv);
    // The inverse takes view coordinates back to the space sprites are placed in. If the world
    // matrix shifts by 100 in x, a view of 0 to 640 becomes -100 to 540.
    Matrix_Inverse(inv.m);
    const float* m = inv.m;
    const float xs[4] = {static_cast<float>(ViewCullRect.left), static_cast<float>(ViewCullRect.right),
                         static_cast<float>(ViewCullRect.right), static_cast<float>(ViewCullRect.left)};
    const float ys[4] = {static_cast<float>(ViewCullRect.top), static_cast<float>(ViewCullRect.top),
                         static_cast<float>(ViewCullRect.bottom), static_cast<float>(ViewCullRect.bottom)};
    int32_t minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    // All four corners are needed, since under rotation any of them can be the extreme one. They
    // are taken at z = 0.
    for (int i = 0; i < 4; ++i) {
        const int32_t px = TruncToInt(xs[i] * m[0] + ys[i] * m[4] + m[12]);
        const int32_t py = TruncToInt(xs[i] * m[1] + ys[i] * m[5] + m[13]);
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    WorldCullRect = CullRectRec{minX, minY, maxX, maxY};
    ViewDirty = false;
}

IBitmap* GR_D3D_GrabScreenToSprite(int x, int y, int width, int height) {
    const int W = ViewCullRect.right - ViewCullRect.left;
    const int H = ViewCullRect.bottom - ViewCullRect.top;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // In a view 640 wide, x = 600 with width 100 is cut to 40. A start beyond the edge gives a
    // negative width and returns null below.
    if (x + width > W) width = W - x;
    if (y + height > H) height = H - y;
    if (width <= 0 || height <= 0) return nullptr;
    IBitmap* bitmap = Bitmaps->TBitmap_Create();
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    bitmap->SetFormat(7);
    uint32_t* pixels = GR_D3D_ReadTargetPixels(W, H, x, y, &width, &height);
    if (pixels != nullptr) {
        uint8_t* bits = nullptr;
        int pitch = 0;
        bitmap->Lock(0, &bits, &pitch);
        // Copied row by row because the source is packed at width * 4 bytes while the bitmap's
        // rows are pitch bytes apart.
        for (int row = 0; row < height; ++row)
            std::copy_n(reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(row) * width),
                        static_cast<size_t>(width) * 4, bits + static_cast<size_t>(row) * pitch);
        bitmap->Unlock(bits);
        MEM_FREE(pixels);
    }
    return bitmap;
}

uint32_t GR_D3D_GetPixel(int x, int y) {
    int w = 1, h = 1;
    uint32_t* pixels = GR_D3D_ReadTargetPixels(ScreenWidth, ScreenHeight, x, y, &w, &h);
    if (pixels == nullptr) return 0;
    const uint32_t p = pixels[0];
    MEM_FREE(pixels);
    // Red and blue change places: 0xFF112233 is returned as 0xFF332211.
    return Colour_SwapRB(p);
}
