// Drawing room layers and their elements.
#pragma once

#include <cstdint>

#include "runtime/graphics/layer.h"
#include "runtime/render/view.h"

void Layer_RunScript(int layerId, int script, int type, int subtype);
void Layer_DrawBackgroundElement(CRoomLayer* layer, CBackgroundElement* element, const CullRectRec& rect);
void Layer_DrawInstanceElement(CInstanceElement* element);
void Layer_DrawSpriteElement(CRoomLayer* layer, CSpriteElement* element);
void Layer_DrawTileBlocks(CRoomLayer* layer, CTileBatchElement* element, const CullRectRec& rect);
void Layer_DrawTileElement(CRoomLayer* layer, CTileElement* element, const CullRectRec& rect);
// A tilemap element: with a layer at the layer's origin and the current depth,
// without one (draw_tilemap) at (x, y) and the given depth.
void Layer_DrawTilemap(const CullRectRec& rect, CRoomLayer* layer, CTilemapElement* element, float x, float y,
                       float depth);
class CBackground;
// One cell value of a tile set at (x, y) (draw_tile).
void Tilemap_DrawTile(const CullRectRec& rect, CBackground* set, uint32_t cell, int frame, float x, float y, float depth);
// The whole viewport filled with a colour and alpha (a background element without a sprite).
void Layer_FillViewport(uint32_t colour, float alpha);
