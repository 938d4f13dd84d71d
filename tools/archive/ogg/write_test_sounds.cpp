// Writes the Ogg Vorbis sounds the audio tests decode: write-test-sounds DIR.
// A program of its own, so that the tests' process holds only the decoder.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/archive/archive_builder.h"
#include "tools/archive/ogg/ogg_encode.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-test-sounds DIR\n");
        return 2;
    }
    archive::SetOggEncoder(archive::Ogg_EncodeVorbis);
    struct Fixture {
        const char* name;
        archive::ToneSpec tone;
    };
    // Rates, channel counts and lengths that cover: shorter than one 16 KB
    // block, a length that is not a multiple of a block, and stereo.
    const Fixture fixtures[] = {
        {"tone_mono_1s.ogg", {22050, 1, 16, 22050, 440.0, 0.5}},
        {"tone_stereo_2s.ogg", {44100, 2, 16, 88200, 330.0, 0.5}},
        {"tone_short.ogg", {22050, 1, 16, 2205, 880.0, 0.5}},
    };
    for (const Fixture& f : fixtures) {
        const std::vector<uint8_t> bytes = archive::Ogg_Build(f.tone);
        std::ofstream out(std::string(argv[1]) + "/" + f.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", f.name);
            return 1;
        }
    }
    return 0;
}
