// Doubles of the window services the image, background,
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
};
// The requests of the asynchronous list that carry a web address, oldest first.
struct QueuedDownload {
    std::string url;
    void* payload;
};
std::vector<QueuedDownload> QueuedDownloads();
GraphicsDoubles& GDoubles();
void ResetGraphicsDoubles();
void PutSaveFile(const std::string& name, const std::vector<uint8_t>& bytes);
void PutGameFile(const std::string& name, const std::vector<uint8_t>& bytes);
// A value of a real ds map under a string key: its number (NaN when absent
// or not a number) or its text ("" when absent or not a text).
double MapNumber(int mapId, const char* key);
std::string MapText(int mapId, const char* key);

// The DejaVu fonts of the Debian package.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
