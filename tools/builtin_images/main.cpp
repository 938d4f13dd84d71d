// make-builtin-images OVERLAY_FONT TITLE_FONT TABLE_FILE GLYPH_FILE: writes the engine's built-in image
// table and the 105 glyph records of its overlay font (image 15), which are made together.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/archive/png_io.h"
#include "tools/builtin_images/builtin_images.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace builtin_images;
    if (argc != 5) {
        std::fprintf(stderr, "usage: make-builtin-images OVERLAY_FONT TITLE_FONT TABLE_FILE GLYPH_FILE\n");
        return 2;
    }
    std::vector<std::vector<uint8_t>> images;
    // Entry 0 is never asked for: an opaque magenta and black checkerboard, plain to see if it ever is.
    images.push_back(Dds_EncodeCheckerDXT5(kShapeSize, kShapeSize, 0xF81F, 0x0000));
    for (int shape = 0; shape < 14; ++shape) images.push_back(Dds_EncodeWhiteDXT5(DrawShape(shape)));

    std::string error;
    AlphaImage font(kFontWidth, kFontHeight);
    Glyph glyphs[kGlyphCount];
    if (!DrawFont(argv[1], &font, glyphs, &error)) {
        std::fprintf(stderr, "make-builtin-images: %s\n", error.c_str());
        return 1;
    }
    images.push_back(Dds_EncodeWhiteDXT5(font));

    archive::Image splash(kSplashSize, kSplashSize);
    if (!DrawSplash(argv[2], &splash.rgba, &error)) {
        std::fprintf(stderr, "make-builtin-images: %s\n", error.c_str());
        return 1;
    }
    images.push_back(archive::Png_Encode(splash));

    std::vector<uint8_t> records;
    for (const Glyph& g : glyphs) records.insert(records.end(), {g.x, g.y, g.width, g.height});
    if (!WriteFile(argv[3], Table_Pack(images)) || !WriteFile(argv[4], records)) {
        std::fprintf(stderr, "make-builtin-images: cannot write the output files\n");
        return 1;
    }
    return 0;
}
