/*
 * Draws one textured quad in window coordinates, replacing the device's view, projection and world
 * matrices and leaving its own in place afterwards. The quad goes through the shared batch and is
 * flushed at once, so it is drawn under these matrices. Without a device or a texture nothing is
 * changed.
 */
#include "runtime/render/splash_draw.h"

#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/matrix.h"
#include "runtime/render/texture.h"

void GR_Window_GetSize(int* width, int* height) {
    *width = ClientWidth;
    *height = ClientHeight;
}

void GR_Draw_SplashQuad(int texture, float width, float height, float left, float top, float right, float bottom) {
    if (D3DDevice == nullptr) return;
    DeviceTexture* t = GR_Texture_GetD3D(texture);
    if (t == nullptr) return;
    Matrix4x4 ortho, look, identity;
    // The negative height makes y grow downwards. The eye sits at z -16000 over the centre, so the
    // quad at z 1 lies 16001 away, inside the 1 to 32000 depth range.
    Matrix_BuildOrtho(&ortho, width, -height, 1.0f, 32000.0f);
    const float eye[3] = {width / 2, height / 2, -16000.0f}, at[3] = {width / 2, height / 2, 0.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    Matrix_BuildLookAt(&look, eye, at, up);
    Matrix_SetIdentity(&identity);
    GR_D3D_SetMatrix(MATRIX_VIEW, &look);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &ortho);
    GR_D3D_SetMatrix(MATRIX_WORLD, &identity);
    auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(6 /* triangle fan */, t, VERTEX_KIND_TEXTURED, 4));
    v[0] = Vertex24{left, top, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    v[1] = Vertex24{right, top, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
    v[2] = Vertex24{right, bottom, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
    v[3] = Vertex24{left, bottom, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
    GR_Batch_Flush();
}
