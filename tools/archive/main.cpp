// build-archive CONTENT_DIR [--images DIR] -o FILE: writes the game's "FORM"
// archive; image files the manifests name that are not beside them come from DIR.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/archive/archive_builder.h"
#include "tools/archive/manifest.h"
#include "tools/archive/ogg/ogg_encode.h"

int main(int argc, char** argv) {
    archive::SetOggEncoder(archive::Ogg_EncodeVorbis);
    std::string content;
    std::string output;
    std::string images;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--images") == 0 && i + 1 < argc) {
            images = argv[++i];
        } else if (argv[i][0] != '-' && content.empty()) {
            content = argv[i];
        } else {
            content.clear();
            break;
        }
    }
    if (content.empty() || output.empty()) {
        std::fprintf(stderr, "usage: build-archive CONTENT_DIR [--images DIR] -o FILE\n");
        return 2;
    }
    try {
        std::vector<uint8_t> bytes = archive::BuildArchive(archive::Manifest_Load(content, images));
        const std::string temp = output + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::fprintf(stderr, "build-archive: cannot write %s\n", temp.c_str());
                return 1;
            }
        }
        if (std::rename(temp.c_str(), output.c_str()) != 0) {
            std::fprintf(stderr, "build-archive: cannot rename %s to %s\n", temp.c_str(), output.c_str());
            return 1;
        }
    } catch (const archive::BuildError& e) {
        std::fprintf(stderr, "build-archive: %s\n", e.what());
        return 1;
    }
    return 0;
}
