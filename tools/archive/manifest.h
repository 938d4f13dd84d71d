// Reads a content folder's JSON manifests into an ArchiveContent.
#pragma once

#include <string>
#include <vector>

#include "tools/archive/archive_builder.h"

namespace archive {

// game.json is required; scripts.json, textures.json and shaders.json are optional.
// Throws BuildError naming the file and the key at fault. An image file that a
// manifest names is read beside the manifest, else from imagesDir when given.
ArchiveContent Manifest_Load(const std::string& contentDir, const std::string& imagesDir = "");

// Where an image file named by a manifest is read from (see Manifest_Load).
std::string Manifest_ImagePath(const std::string& contentDir, const std::string& file, const std::string& imagesDir);
// The same, with code indices that name compiled functions resolved against
// `functionNames` (sorted; a name it lacks is an error).
// Lays an overlay folder over loaded content: its game.json keys replace the
// header's, its rooms.json rooms follow the content's rooms. Other manifests
// are refused.
void Manifest_LoadOverlay(const std::string& overlayDir, ArchiveContent& content);
void Manifest_LoadOverlay(const std::string& overlayDir, const std::vector<std::string>& functionNames,
                          ArchiveContent& content);

ArchiveContent Manifest_Load(const std::string& contentDir, const std::vector<std::string>& functionNames,
                             const std::string& imagesDir = "");

}  // namespace archive
