// draw-art CONTENT_DIR OUT_DIR: draws every image the content manifests name
// (sprite strips and background images) into OUT_DIR as PNG files. Images
// that exist beside the manifests are left to them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/art/art_manifest.h"
#include "tools/art/catalog.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw-art CONTENT_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path content = argv[1], outDir = argv[2];
    try {
        fs::create_directories(outDir);
        int written = 0;
        for (const art::ManifestImage& m : art::ReadManifestImages(content.string())) {
            if (fs::exists(content / m.file)) continue;
            const art::Art* a = art::FindArt(m.name);
            // Ends the whole run: images already written stay, but the stamp is not written.
            if (a == nullptr) throw std::runtime_error("no drawing for " + m.name);
            const std::vector<uint8_t> png = archive::Png_Encode(art::DrawStrip(*a, m.frames));
            const fs::path target = outDir / m.file;
            // The manifest's file may name a subfolder, so the parent is created for each image.
            fs::create_directories(target.parent_path());
            const fs::path temp = target.string() + ".tmp";
            {
                // The inner scope closes the stream, and so flushes it, before the rename.
                std::ofstream f(temp, std::ios::binary | std::ios::trunc);
                f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
                if (!f) throw std::runtime_error("cannot write " + temp.string());
            }
            // The final name changes only here, replacing an older file of that name; the
            // temporary lies in the same directory, so no copy between file systems is needed.
            fs::rename(temp, target);
            ++written;
        }
        // Written last, after the loop has passed every image. The count leaves out those skipped,
        // so it can be 0.
        std::ofstream(outDir / "art.stamp") << written << " images\n";
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draw-art: %s\n", e.what());
        return 1;
    }
    return 0;
}
