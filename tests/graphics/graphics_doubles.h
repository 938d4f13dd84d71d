// Doubles of the sprite, file, HTTP, ds-map, window and vertex-buffer services
// the image, background, font and text code calls that are not in this build
// yet. Files live in maps from name to bytes (names resolve to "save/<name>"
// when the save area holds them, else "game/<name>"), or name a real file
// through readFiles. Sprite frames drawn are recorded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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
    std::map<std::string, std::vector<uint8_t>> saveFiles;  // by name
    std::map<std::string, std::vector<uint8_t>> gameFiles;  // by name
    // Names that resolve to a real file (name -> path).
    std::map<std::string, std::string> readFiles;
    struct Download {
        std::string url;
        void* payload;
    };
    std::vector<Download> downloads;
    struct Map {
        std::map<std::string, double> numbers;
        std::map<std::string, std::string> texts;
    };
    std::vector<Map> maps;
    std::map<int, SpriteDouble> sprites;
    std::vector<DrawnFrame> drawn;
};
GraphicsDoubles& GDoubles();
void ResetGraphicsDoubles();

// The DejaVu fonts of the Debian package.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
