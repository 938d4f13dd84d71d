// build-archive CONTENT_DIR [--images DIR] [--functions NAMES] [--overlay DIR] -o FILE: writes
// the game's "FORM" archive, and beside it the files the game reads there
// (audio-group files, streamed sounds). Image files the manifests name that are
// not beside them come from DIR; with --functions, manifests may name compiled
// functions (NAMES: the sorted compiled-function names, one per line).
// build-archive CONTENT_DIR --header FILE: writes the resource-index header.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/archive/archive_builder.h"
#include "tools/archive/code_names.h"
#include "tools/archive/manifest.h"
#include "tools/archive/ogg/ogg_encode.h"
#include "tools/archive/resource_header.h"

namespace {

// Writes through a temporary file renamed over the output: a reader never
// sees half a file.
bool WriteFile(const std::string& output, const char* data, size_t size) {
    const std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data, static_cast<std::streamsize>(size));
        if (!out) {
            std::fprintf(stderr, "build-archive: cannot write %s\n", temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "build-archive: cannot rename %s to %s\n", temp.c_str(), output.c_str());
        return false;
    }
    return true;
}

bool WriteBytes(const std::string& output, const std::vector<uint8_t>& bytes) {
    return WriteFile(output, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    archive::SetOggEncoder(archive::Ogg_EncodeVorbis);
    std::string content;
    std::string output;
    std::string header;
    std::string functions;
    std::string images;
    std::string overlay;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--header") == 0 && i + 1 < argc) {
            header = argv[++i];
        } else if (std::strcmp(argv[i], "--functions") == 0 && i + 1 < argc) {
            functions = argv[++i];
        } else if (std::strcmp(argv[i], "--overlay") == 0 && i + 1 < argc) {
            overlay = argv[++i];
        } else if (std::strcmp(argv[i], "--images") == 0 && i + 1 < argc) {
            images = argv[++i];
        } else if (argv[i][0] != '-' && content.empty()) {
            content = argv[i];
        } else {
            usage = true;
        }
    }
    if (usage || content.empty() || output.empty() == header.empty()) {
        std::fprintf(stderr,
                     "usage: build-archive CONTENT_DIR [--images DIR] [--functions NAMES] [--overlay DIR] -o FILE\n"
                     "       build-archive CONTENT_DIR --header FILE\n");
        return 2;
    }
    try {
        if (!header.empty()) {
            const std::string text = archive::ResourceHeader_Write(content);
            std::ifstream in(header, std::ios::binary);
            std::stringstream old;
            old << in.rdbuf();
            if (in && old.str() == text) return 0;  // unchanged: nothing to rebuild
            return WriteFile(header, text.data(), text.size()) ? 0 : 1;
        }
        const std::vector<std::string> names =
            functions.empty() ? std::vector<std::string>() : archive::CodeNames_ReadFile(functions);
        archive::ArchiveContent loaded =
            functions.empty() ? archive::Manifest_Load(content, images) : archive::Manifest_Load(content, names, images);
        if (!overlay.empty()) {
            if (functions.empty()) archive::Manifest_LoadOverlay(overlay, loaded);
            else archive::Manifest_LoadOverlay(overlay, names, loaded);
        }
        const std::vector<uint8_t> bytes = archive::BuildArchive(loaded);
        const std::filesystem::path folder = std::filesystem::path(output).parent_path();
        for (const archive::SideFile& file : archive::SideFiles_Build(loaded.audio))
            if (!WriteBytes((folder / file.name).string(), file.bytes)) return 1;
        return WriteBytes(output, bytes) ? 0 : 1;
    } catch (const archive::BuildError& e) {
        std::fprintf(stderr, "build-archive: %s\n", e.what());
        return 1;
    }
}
