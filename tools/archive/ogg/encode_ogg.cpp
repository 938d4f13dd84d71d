// encode-ogg RAW CHANNELS RATE OUT: encodes a file of interleaved 16-bit
// little-endian samples as an Ogg Vorbis file. Programs that hold the runtime's
// integer decoder cannot link libvorbis; they encode through this program.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/archive/byte_writer.h"
#include "tools/archive/ogg/ogg_encode.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: encode-ogg RAW CHANNELS RATE OUT\n");
        return 2;
    }
    // strtol gives 0 for text that holds no number, so the range check below turns such arguments
    // away as well. That check also keeps the frame size used as a divisor further down from being
    // zero.
    const long channels = std::strtol(argv[2], nullptr, 10);
    const long rate = std::strtol(argv[3], nullptr, 10);
    if (channels < 1 || channels > 2 || rate < 1000 || rate > 48000) {
        std::fprintf(stderr, "encode-ogg: 1 or 2 channels at 1000 to 48000 Hz\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "encode-ogg: cannot open %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A frame is one 2-byte sample per channel: 4410 bytes make 2205 mono frames, but leave 2
    // bytes over in stereo, where a frame takes 4. An empty file passes.
    if (raw.size() % (2 * static_cast<size_t>(channels)) != 0) {
        std::fprintf(stderr, "encode-ogg: cannot read whole sample frames from %s\n", argv[1]);
        return 1;
    }
    std::vector<int16_t> samples(raw.size() / 2);
    // Going through uint8_t stops a negative char from spreading its sign into the high byte:
    // bytes 00 80 give -32768.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(raw[2 * i]) | (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
    try {
        // Encoding ends before OUT is opened, so a refused encode leaves an existing file as it
        // was.
        const std::vector<uint8_t> ogg =
            archive::Ogg_EncodeVorbis(samples, static_cast<uint32_t>(channels), static_cast<uint32_t>(rate));
        std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
        // A failed open also leaves the stream in a failed state, so this one test covers opening
        // and writing.
        if (!out) {
            std::fprintf(stderr, "encode-ogg: cannot write %s\n", argv[4]);
            return 1;
        }
    } catch (const archive::BuildError& e) {
        std::fprintf(stderr, "encode-ogg: %s\n", e.what());
        return 1;
    }
    return 0;
}
