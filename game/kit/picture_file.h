// Image files described from their header alone, found as sprite_add finds
// them, so a caller can refuse one before it is read and decoded; and a
// surface written as a PNG file with its outcome.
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
    // What the file is when its signature names a kind whose header is
    // refused ("a JPEG of ..."); null otherwise.
    const char* refusal = nullptr;
};

// The file sprite_add reads for `name` (the save area's copy first, then the
// game folder's).
PictureFile picture_file(const Value& name);

// surface_save that tells whether it worked: true when the whole PNG file
// took the place of `name` in the save area in one step; on false the file
// is as it was.
bool surface_save_written(const Value& surface, const Value& name);

}  // namespace kit
