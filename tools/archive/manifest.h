// Reads a content folder's JSON manifests into an ArchiveContent.
#pragma once

#include <string>

#include "tools/archive/archive_builder.h"

namespace archive {

// game.json is required; scripts.json, textures.json and shaders.json are optional.
// Throws BuildError naming the file and the key at fault.
ArchiveContent Manifest_Load(const std::string& contentDir);

}  // namespace archive
