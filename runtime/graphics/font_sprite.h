// What sprite fonts need of the sprite resource (defined with the sprite
// table, runtime/graphics/sprite_table.cpp).
#pragma once

#include <cstdint>

class CSprite;
struct TexturePageEntry;

bool Sprite_Exists(int index);
CSprite* Sprite_Get(int index);
int CSprite_GetFrameCount(CSprite* sprite);
int CSprite_GetWidth(CSprite* sprite);
int CSprite_GetHeight(CSprite* sprite);
// The frame's page entry; null when the sprite has no page entries.
TexturePageEntry* CSprite_GetFramePageEntry(CSprite* sprite, int frame);
// {left, top, right, bottom} of the frame; zeros for a frame out of range.
void CSprite_GetFrameBBox(CSprite* sprite, int frame, int box[4]);
// Angle in degrees; colours 0xBBGGRR.
void CSprite_DrawExt(CSprite* sprite, int frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
void CSprite_DrawGeneral(CSprite* sprite, int frame, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha);
