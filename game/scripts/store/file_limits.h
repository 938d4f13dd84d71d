// Byte-size limits of the files the game reads from a cartridge folder, the
// Workshop or the save area. Each stands well above the largest file the
// game writes itself; a larger file is refused before it is read.
#pragma once

#include <cstdint>
#include <string>

#include "game/kit/kit.h"

namespace game {

inline constexpr int64_t kMiB = int64_t{1} << 20;

// A level file (`.dlv`): an 8192 x 8192 map covered edge to edge with the
// smallest 16-pixel parts is 262,144 records, under 24 MB.
inline constexpr int64_t kLevelFileMaxBytes = 32 * kMiB;
// A cartridge's `cart.de`: its header, level list and file list, with a
// description of up to a few megabytes.
inline constexpr int64_t kCartFileMaxBytes = 8 * kMiB;
// `stats.ini`: one section of play time per cartridge.
inline constexpr int64_t kStatsFileMaxBytes = 8 * kMiB;
// `config.ini` (the options) and `controls.ini` (the keys).
inline constexpr int64_t kConfigFileMaxBytes = 1 * kMiB;
inline constexpr int64_t kControlsFileMaxBytes = 1 * kMiB;
// A picture file of a cartridge folder: `cart.png` (a 64 x 64 picture) and
// `images/stage<n>.png` (112 x 63); the picture readers hold `cart.png`
// lower. A copy holds every other file of a cartridge to it too.
inline constexpr int64_t kPictureFileMaxBytes = 4 * kMiB;

// The limit of an enciphered store file: a `cart.de`, else a level file.
int64_t StoreFileLimit(const Value& name);

// The path a name resolves to for reading, as file reads resolve it (the
// save area first, then the game folder or a registered folder); "" when no
// file is there.
std::string FileReadPath(const Value& name);

// The size of the file a name resolves to, as file reads resolve it (the
// save area first, then the game folder or a registered folder), taken from
// the file system without reading it; -1 when no plain file is there.
int64_t FileSizeOnDisk(const Value& name);

// False, with a console line, when the file is larger than `limit`; true
// when it is within it or no plain file is there.
bool FileWithinLimit(const Value& name, int64_t limit);

// Opens an ini file of the save area (`config.ini`, `controls.ini`,
// `stats.ini`) for ini_read and ini_write. One over its limit is refused
// with a console line and an empty ini is opened instead, which closes
// without writing, so the file stays as it is.
void IniOpenWithin(const Value& name, int64_t limit);

}  // namespace game
