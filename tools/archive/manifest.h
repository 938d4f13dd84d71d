// Reads a content folder's JSON manifests into an ArchiveContent.
#pragma once

#include <string>
#include <vector>

#include "tools/archive/archive_builder.h"

namespace archive {

// game.json is required; scripts.json, textures.json and shaders.json are optional.
// Throws BuildError naming the file and the key at fault.
ArchiveContent Manifest_Load(const std::string& contentDir);
// The same, with code indices that name compiled functions resolved against
// `functionNames` (sorted; a name it lacks is an error).
ArchiveContent Manifest_Load(const std::string& contentDir, const std::vector<std::string>& functionNames);

}  // namespace archive
