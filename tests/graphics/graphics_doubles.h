// Doubles of the HTTP, ds-map and window services the image, background,
// sprite, font and text code calls that are not in this build yet. Files are
// real: ResetGraphicsDoubles points the save area and the game folder at
// folders of this test run, and PutSaveFile / PutGameFile write a file there
// (keeping its bytes in saveFiles / gameFiles for comparisons).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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
void PutSaveFile(const std::string& name, const std::vector<uint8_t>& bytes);
void PutGameFile(const std::string& name, const std::vector<uint8_t>& bytes);

// The DejaVu fonts of the Debian package.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
