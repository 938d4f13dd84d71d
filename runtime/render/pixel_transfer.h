// Pixels between the GPU and memory: reading a rectangle of the current render
// target, reading and writing a rectangle of a surface's texture, and copying
// a rectangle between surfaces.
//
// Pixel blocks are rows of 32-bit words 0xAARRGGBB (bytes blue, green, red,
// alpha in memory), width words per row, top row first. Blocks handed out come
// from the memory manager and belong to the caller (MEM_FREE).
#pragma once

#include <cstdint>

struct DeviceTexture;

// A block of the clipped size read from the current target (the stage-0
// surface, else the back buffer); the clipped size is written back. Null when
// nothing is left to read.
uint32_t* GR_D3D_ReadTargetPixels(int areaWidth, int areaHeight, int x, int y, int* width, int* height);
// A block of width x height; the part outside the texture is 0.
uint32_t* GR_D3D_ReadSurfacePixels(DeviceTexture* surface, int x, int y, int width, int height);
void GR_D3D_WriteSurfacePixels(const uint32_t* pixels, DeviceTexture* surface, int x, int y, int width, int height);
// Clipped to both surfaces, then one linear stretch.
void GR_D3D_CopySurface(DeviceTexture* destination, int dx, int dy, DeviceTexture* source, int sx, int sy, int width,
                        int height);
