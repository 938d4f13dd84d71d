// Places images on square texture pages (shelf packing, tallest first).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/archive/archive_builder.h"

namespace archive {

struct PackResult {
    std::vector<Image> pages;
    // One entry per input image, in input order; page indices count from 0.
    std::vector<TexturePageEntryContent> entries;
};

PackResult PackImages(const std::vector<PackedImageContent>& images, const PackOptions& options);

}  // namespace archive
