// Stand-ins for the sprite, file and window services the font and text code
// calls, with a record of the sprite frames drawn.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SpriteDouble {
    int width = 10, height = 12, frames = 1;
    // Per-frame {left, right} of the frame's bounding box.
    std::vector<std::pair<int, int>> boxes;
};

struct DrawnFrame {
    int sprite;
    int frame;
    float x, y, xscale, yscale, angle;
    uint32_t colour;   // DrawExt: the colour; DrawGeneral: the top-left colour
    float alpha;
    bool general;
};

struct GraphicsDoubles {
    std::map<int, SpriteDouble> sprites;
    std::vector<DrawnFrame> drawn;
    // Names the file doubles resolve (name -> path).
    std::map<std::string, std::string> readFiles;
};
GraphicsDoubles& GDoubles();
void ResetGraphicsDoubles();

// The DejaVu fonts of the Debian package.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
