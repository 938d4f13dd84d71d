// Saving 8-bit RGBA pixel blocks as PNG files in the save area.
#pragma once

#include <cstdint>
#include <string>

// Writes height rows of width x 4 bytes (R, G, B, A), top row first, as an
// 8-bit RGBA PNG. The name is resolved inside the save area and its folders
// are made first. False when the name is refused, the file cannot be opened
// (nothing logged) or a libpng stage fails (its message goes to DebugConsole).
bool write_png_file(const char* name, const uint8_t* pixels, int width, int height);

// The full path a script-given file name is written to: inside the save area
// (the program folder while the game has no save area); "\" reads as "/".
// Empty names, absolute names, ".." parts and names that pass through a
// symbolic link are refused: false.
bool PNG_ResolveSavePath(const char* name, std::string* out);
