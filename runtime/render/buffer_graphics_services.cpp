// The renderer's surfaces, textures and vertex buffers as the table the
// buffer built-ins call.
#include "runtime/data/buffer_graphics.h"

#include "runtime/core/owned_table.h"
#include "runtime/render/batch.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/render/vertex_buffer.h"

namespace {

const BufferGraphicsServices RenderBufferGraphics = {
    &::GR_Surface_Exists,
    &::GR_Surface_GetWidth,
    &::GR_Surface_GetHeight,
    &::GR_Surface_GetTexture,
    &::GR_Texture_GetD3D,
    &::GR_Batch_Flush,
    &::GR_D3D_ReadSurfacePixels,
    &::GR_D3D_WriteSurfacePixels,
    &::VertexBuffer_Get,
    &::VertexFormat_Get,
    &::VertexFormat_GetStride,
};

}  // namespace

const BufferGraphicsServices* BufferGraphics = &RenderBufferGraphics;

const BufferGraphicsServices* BufferGraphicsServices_Install(const BufferGraphicsServices* services) {
    return OwnedTable_Install(BufferGraphics, services, RenderBufferGraphics);
}
