// The small skeleton the skeleton tests author: four bones, region and mesh
// attachments, a default skin and two skins for the head, two animations with
// linear, stepped and bezier keys, an event key and a bounding box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skelfix {

// Page colours (R, G, B) of the atlas regions.
constexpr uint8_t kBody[3] = {220, 30, 30};
constexpr uint8_t kHead[3] = {30, 200, 40};
constexpr uint8_t kHeadAlt[3] = {40, 60, 230};
constexpr uint8_t kTailLeft[3] = {240, 220, 20};
constexpr uint8_t kTailRight[3] = {200, 40, 200};

// Page "parts.png", 32 x 16: body 16 x 16 at (0, 0), head 8 x 8 at (16, 0),
// head_alt 8 x 8 at (24, 0), tail 16 x 8 at (16, 8) (left half, right half).
inline const char* AtlasText() {
    return "# parts of the test skeleton\n"
           "page: parts.png\n"
           "size: 32, 16\n"
           "region: body\n"
           "xy: 0, 0\n"
           "size: 16, 16\n"
           "region: head\n"
           "xy: 16, 0\n"
           "size: 8, 8\n"
           "region: head_alt\n"
           "xy: 24, 0\n"
           "size: 8, 8\n"
           "region: tail\n"
           "xy: 16, 8\n"
           "size: 16, 8\n";
}

// Bones: root; hip (0, 10) on root; arm (10, 0) on hip; hand (20, 0) on arm.
// Data y points up. Slots in draw order: tail (root, mesh), body (hip),
// head (arm, from the skins), hitbox (hip, a 16 x 16 square about the hip),
// hat (hand, no setup attachment).
inline const char* SkeletonJson() {
    return R"({
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 10},
    {"name": "arm", "parent": "hip", "x": 10, "length": 20},
    {"name": "hand", "parent": "arm", "x": 20}
  ],
  "slots": [
    {"name": "tail", "bone": "root", "attachment": "tail"},
    {"name": "body", "bone": "hip", "attachment": "body"},
    {"name": "head", "bone": "arm", "attachment": "head"},
    {"name": "hitbox", "bone": "hip", "attachment": "hitbox"},
    {"name": "hat", "bone": "hand"}
  ],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": "body", "name": "body", "width": 16, "height": 16},
      {"slot": "tail", "name": "tail", "type": "mesh",
       "vertices": [-16, 0, 16, 0, 16, -8, -16, -8], "uvs": [0, 0, 1, 0, 1, 1, 0, 1],
       "triangles": [0, 1, 2, 2, 3, 0]},
      {"slot": "hitbox", "name": "hitbox", "type": "boundingbox", "vertices": [-8, -8, 8, -8, 8, 8, -8, 8]}
    ]},
    {"name": "green", "attachments": [
      {"slot": "head", "name": "head", "x": 4, "width": 8, "height": 8}
    ]},
    {"name": "blue", "attachments": [
      {"slot": "head", "name": "head", "path": "head_alt", "x": 4, "width": 8, "height": 8}
    ]}
  ],
  "events": [
    {"name": "step", "int": 7, "float": 0.5, "string": "left"}
  ],
  "animations": [
    {"name": "walk",
     "bones": [
       {"bone": "arm", "rotate": [
         {"time": 0, "angle": 0},
         {"time": 0.5, "angle": 90, "curve": [0.25, 0, 0.75, 1]},
         {"time": 1, "angle": 0}]},
       {"bone": "hip", "translate": [
         {"time": 0, "x": 0, "y": 0, "curve": "stepped"},
         {"time": 0.5, "x": 10, "y": 0},
         {"time": 1, "x": 0, "y": 0}]}
     ],
     "events": [{"time": 0.5, "name": "step"}]},
    {"name": "wave",
     "bones": [
       {"bone": "arm", "rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": -90}]},
       {"bone": "hip", "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 2, "y": 1}]}
     ]}
  ]
})";
}

// The page image as R, G, B, A rows.
inline std::vector<uint8_t> PagePixels() {
    std::vector<uint8_t> px(32 * 16 * 4, 0);
    auto fill = [&](int x0, int y0, int w, int h, const uint8_t* c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                uint8_t* p = &px[(size_t(y) * 32 + x) * 4];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
    };
    fill(0, 0, 16, 16, kBody);
    fill(16, 0, 8, 8, kHead);
    fill(24, 0, 8, 8, kHeadAlt);
    fill(16, 8, 8, 8, kTailLeft);
    fill(24, 8, 8, 8, kTailRight);
    return px;
}

}  // namespace skelfix
