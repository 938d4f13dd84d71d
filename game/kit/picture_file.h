// Image files described from their header alone, found as sprite_add finds
// them, so a caller can refuse one before it is read and decoded.
#pragma once

#include <cstdint>

#include "game/kit/value.h"

namespace kit {

struct PictureFile {
    bool found = false;  // a plain file that sprite_add would read
    bool image = false;  // its header names a PNG, JPEG or GIF of a size
    int64_t bytes = 0;
    int width = 0;
    int height = 0;
};

// The file sprite_add reads for `name` (the save area's copy first, then the
// game folder's).
PictureFile picture_file(const Value& name);

}  // namespace kit
