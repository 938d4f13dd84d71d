// Stand-ins for the sprite calls of bounding boxes and collision: a table of
// rectangle-mask sprites by index, and per-pixel tests that record what they
// were handed and answer as the test says.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/instance/instance_seams.h"

namespace maskdoubles {

struct MaskSprite {
    int frames = 1;
    SpriteMaskBox box = {0, 0, 15, 15};
    int xorigin = 0;
    int yorigin = 0;
    bool precise = false;
};

// One per-pixel test as the sprite received it. kind: "point", "rectangle",
// "ellipse", "line" or "sprite"; a..d: the point (a, b), the rectangle or
// ellipse {a, b, c, d} or the line's end points; other* for the pair test.
struct PixelCall {
    std::string kind;
    int frame;
    CollisionBox box;
    int x, y;
    float xscale, yscale, angle;
    int a, b, c, d;
    int otherX, otherY;
};

std::map<int, MaskSprite>& Sprites();
std::vector<PixelCall>& Calls();
// The per-pixel answer (false when unset).
std::function<bool(const PixelCall&)>& Answer();
void Reset();

}  // namespace maskdoubles
