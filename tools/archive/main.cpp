// build-archive CONTENT_DIR [--images DIR] -o FILE: writes the game's "FORM"
// archive, and beside it the files the game reads there (audio-group files,
// streamed sounds); image files the manifests name that are not beside them
// come from DIR.
#include <cstdio>
#include <cstring>
#include <filesystem>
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
    // Written to a temporary name, then renamed: a reader never sees half a file.
    auto writeFile = [](const std::string& path, const std::vector<uint8_t>& bytes) {
        const std::string temp = path + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) throw archive::BuildError("cannot write " + temp);
        }
        if (std::rename(temp.c_str(), path.c_str()) != 0)
            throw archive::BuildError("cannot rename " + temp + " to " + path);
    };
    try {
        const archive::ArchiveContent loaded = archive::Manifest_Load(content, images);
        const std::vector<uint8_t> bytes = archive::BuildArchive(loaded);
        const std::filesystem::path folder = std::filesystem::path(output).parent_path();
        for (const archive::SideFile& file : archive::SideFiles_Build(loaded.audio))
            writeFile((folder / file.name).string(), file.bytes);
        writeFile(output, bytes);
    } catch (const archive::BuildError& e) {
        std::fprintf(stderr, "build-archive: %s\n", e.what());
        return 1;
    }
    return 0;
}
