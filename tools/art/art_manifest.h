// The images the content manifests ask for: every sprite strip of
// sprites.json and every file image of textures.json.
#pragma once

#include <string>
#include <vector>

namespace art {

struct ManifestImage {
    int index = -1;        // sprite index, -1 for a textures.json image
    std::string name;      // sprite or image name: the drawing to use
    std::string file;      // file name the manifest gives
    int frames = 1;
    int xOrigin = 0, yOrigin = 0;
};

// Reads CONTENT_DIR/sprites.json and CONTENT_DIR/textures.json; throws
// std::runtime_error naming the file at fault.
std::vector<ManifestImage> ReadManifestImages(const std::string& contentDir);

}  // namespace art
