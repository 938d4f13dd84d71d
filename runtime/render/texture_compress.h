// Block compression of decoded images into DXT5 (the "-compresstextures" switch).
#pragma once

#include <cstdint>

// Bytes of DXT5 data for a width x height image: 16 per 4 x 4 block.
uint32_t Texture_DXT5Size(int width, int height);
// Encodes 0xAARRGGBB pixels (rows width apart) into DXT5 blocks, rows of blocks
// in order; out holds Texture_DXT5Size bytes. Edge blocks repeat the last row and column.
void Texture_EncodeDXT5(const uint32_t* pixels, int width, int height, uint8_t* out);
