// The catalogue of the game's images: every sprite strip and background image
// that draw-art writes, by the name the manifests give it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/art/canvas.h"

namespace art {

// Draws frame `frame` of `frames` into a canvas of the art's size.
using Drawer = std::function<void(Canvas& canvas, int frame, int frames)>;

struct Art {
    std::string name;
    int width = 0, height = 0;
    Drawer draw;
};

// Every image the art programs can draw, sorted by name.
const std::vector<Art>& Catalogue();
// The art of that name, or nullptr.
const Art* FindArt(const std::string& name);
// All frames side by side (frame f at x = f * width).
archive::Image DrawStrip(const Art& art, int frames);

// The parts of the catalogue, one per source file.
void AddFighterArt(std::vector<Art>& out);
void AddTerrainArt(std::vector<Art>& out);
void AddItemArt(std::vector<Art>& out);
void AddEffectArt(std::vector<Art>& out);
void AddInterfaceArt(std::vector<Art>& out);
void AddGlyphArt(std::vector<Art>& out);
void AddSceneryArt(std::vector<Art>& out);

}  // namespace art
