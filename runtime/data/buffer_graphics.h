// What the buffer built-ins need of surfaces, textures and vertex buffers,
// reached through one table. The table in use by default is the renderer's
// own (runtime/render); a test may install another for a while.
#pragma once

#include <cstdint>

class D3DVertexBuffer;
struct DeviceTexture;
struct VertexFormat;

struct VertexBuffer {
    uint8_t* data;  // null once frozen
    int capacity;
    int writeOffset;
    int elementsInVertex;
    int elementCount;
    uint32_t writtenBits;
    int vertexCount;
    bool frozen;
    int writingFormat;  // between vertex_begin and vertex_end, else -1
    int format;         // of the data, -1 until the first vertex_end
    int writingStride;  // the writing format's stride, copied at vertex_begin
    D3DVertexBuffer* deviceBuffer;
};

struct BufferGraphicsServices {
    bool (*GR_Surface_Exists)(int id);
    int (*GR_Surface_GetWidth)(int id);
    int (*GR_Surface_GetHeight)(int id);
    int (*GR_Surface_GetTexture)(int id);
    DeviceTexture* (*GR_Texture_GetD3D)(int id);
    void (*GR_Batch_Flush)();
    // The pixels (memory manager, the caller frees them), NULL on failure.
    uint32_t* (*GR_D3D_ReadSurfacePixels)(DeviceTexture* surface, int x, int y, int width, int height);
    void (*GR_D3D_WriteSurfacePixels)(const uint32_t* pixels, DeviceTexture* surface, int x, int y, int width,
                                      int height);
    VertexBuffer* (*VertexBuffer_Get)(int index);
    VertexFormat* (*VertexFormat_Get)(int id);
    int (*VertexFormat_GetStride)(int formatId);
};

// The table in use; never NULL.
extern const BufferGraphicsServices* BufferGraphics;
// Installs a table (NULL restores the renderer's); returns the previous one.
const BufferGraphicsServices* BufferGraphicsServices_Install(const BufferGraphicsServices* services);
