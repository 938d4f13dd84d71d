// The camera's drawing: the scenery behind a level, the chunk surfaces that
// hold its static terrain and decorations, and the editor's level preview.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(draw_sky)
ZDL_DECLARE_SCRIPT(draw_clouds)
ZDL_DECLARE_SCRIPT(draw_mountains)
ZDL_DECLARE_SCRIPT(draw_fog)
ZDL_DECLARE_SCRIPT(save_battle_screenshot)

// Run with the camera as self, from its draw event: lays one of its chunk
// grids (surf1, surf2 or surf3) out when asked, recreates lost chunk
// surfaces and repaints the chunks that need it.
void keep_chunk_grid(kit::OwnVar grid);
// Run with the camera as self before a grid is drawn outside its draw
// event: when view 0 moved since the draw event, makes and paints the
// surfaces of the chunks now near it and repaints the chunks a repaint
// request left for later that it shows now.
void paint_chunks_now_shown(kit::OwnVar grid);
// Draws the part of every chunk of the camera's grid that view 0 shows.
void draw_visible_chunks(kit::OwnVar grid);
// Run with the camera as self when its surfaces are freed: drops what the
// grids kept for later and the kept terrain sources.
void forget_chunk_grids();

// The three horizontal offsets of the layers of a kind of scenery strip in a
// motion mode (1 follows the camera, 2 drifts with time); false for a mode
// that draws nothing.
bool scenery_offsets(const Value& mode, const Value& speed, Value out[3]);
// The left edge of copy i of a layer with offset L whose copies lie W apart:
// aligned to L, the row wrapped so that copies -1 ... ceil(view width / W)
// cover view 0.
Value scenery_copy_x(const Value& L, int W, int i);

// A chunk has a surface only while it lies within kChunkNearMargin pixels
// of view 0 (made and painted then) and gives it up once it lies farther
// than kChunkFarMargin; between the two it keeps what it has. A chunk
// without a surface away from the view is in state kChunkAway.
inline constexpr double kChunkNearMargin = 512;
inline constexpr double kChunkFarMargin = 1024;
inline constexpr int kChunkAway = 6;
// Of the chunks near view 0 that it does not show, at most this many are
// made in one run of a grid; those it shows are always made.
inline constexpr int kChunksAheadPerRun = 4;

// The largest span a grid covers each way: the editor's largest map and the
// content box's margin on both sides.
inline constexpr double kMaxGridSpan = 8192 + 2 * 96;

}  // namespace game
