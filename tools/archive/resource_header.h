// The header that gives game code every resource's index by name, written
// from a content folder's manifests.
#pragma once

#include <string>

namespace archive {

// The text of the header: one namespace per resource kind (obj, spr, snd,
// rm, fnt, pth, scr, shd, bg, tl) with `constexpr int name = index;` for
// every named entry of the manifests. Throws BuildError on a bad manifest or
// a name that is not a C++ identifier or stands twice in one kind.
std::string ResourceHeader_Write(const std::string& contentDir);

}  // namespace archive
