// Doubles of the file, HTTP, ds-map and window services the image,
// background, sprite, font and text code calls that are not in this build
// yet. Files live in maps from name to bytes (names resolve to the real files
// "<temporary folder>/save/<name>" when the save area holds them, else
// ".../game/<name>", written from the maps as they resolve and read by the
// real whole-file reader), or name a real file through readFiles.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
};
GraphicsDoubles& GDoubles();
void ResetGraphicsDoubles();

// The DejaVu fonts of the Debian package.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
