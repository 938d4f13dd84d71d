// Doubles of the file, HTTP, ds-map and vertex-buffer services the image and
// background code calls that are not in this build yet. Files live in a map
// from resolved path to bytes; names resolve to "save/<name>" when the save
// area holds them, else "game/<name>".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GraphicsDoubles {
    std::map<std::string, std::vector<uint8_t>> saveFiles;  // by name
    std::map<std::string, std::vector<uint8_t>> gameFiles;  // by name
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
