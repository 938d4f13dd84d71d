// The libvorbis encoder of the builder's Ogg sounds. Linked only into programs
// that do not also hold the runtime's integer decoder.
#pragma once

#include <cstdint>
#include <vector>

namespace archive {

// Interleaved 16-bit samples as an Ogg Vorbis image (quality 0.4).
std::vector<uint8_t> Ogg_EncodeVorbis(const std::vector<int16_t>& samples, uint32_t channels, uint32_t sampleRate);

}  // namespace archive
