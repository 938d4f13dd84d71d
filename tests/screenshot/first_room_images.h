// The images of the content folder tests/content/first_room, drawn by code.
#pragma once

#include "tools/archive/png_io.h"

namespace firstroom {

// 32 x 32: a dusk gradient with a faint diagonal stripe, tiling without seams.
archive::Image DrawBackdrop();
// 32 x 16: two 16 x 16 tiles, a brick (left) and a grass-topped earth block (right).
archive::Image DrawTiles();

}  // namespace firstroom
