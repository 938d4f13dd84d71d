/*
 * Encodes samples to Ogg Vorbis entirely in memory. Samples enter libvorbis in chunks and come
 * back as blocks, then packets, which libogg gathers into pages that are appended to the result.
 * The three header packets must go in before any audio. An empty write after the last chunk marks
 * the end of the sound and lets the final pages out.
 */
#include "tools/archive/ogg/ogg_encode.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <cstring>

#include "tools/archive/byte_writer.h"

namespace archive {

namespace {

// The page points into memory that libogg reuses, so it must be copied before the next call on the
// stream.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> Ogg_EncodeVorbis(const std::vector<int16_t>& samples, uint32_t channels, uint32_t sampleRate) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Nothing but info is set up yet, so it alone is cleared before the throw.
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(sampleRate), 0.4f) != 0) {
        vorbis_info_clear(&info);
        throw BuildError("the Vorbis encoder refuses " + std::to_string(channels) + " channels at " +
                         std::to_string(sampleRate) + " Hz");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The file holds one logical stream, so a constant serial number is enough, and it does not
    // vary the output between runs.
    ogg_stream_init(&stream, 1);

    std::vector<uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing, unlike pageout, closes a page that is not full. The Vorbis mapping needs this:
    // audio has to begin on a fresh page after the headers.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

    const size_t frames = channels > 0 ? samples.size() / channels : 0;
    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 2205 frames go in as 1024, 1024 and 157; the next round finds n at 0 and sends the end
        // mark.
        const size_t n = frames - done < kChunk ? frames - done : kChunk;
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // libvorbis wants one float array per channel, so the samples are de-interleaved and
            // scaled: -32768 becomes -1.0.
            for (size_t f = 0; f < n; ++f)
                for (uint32_t c = 0; c < channels; ++c)
                    buffer[c][f] = static_cast<float>(samples[(done + f) * channels + c]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // One chunk may complete no block or several, so both this loop and the packet loop drain
        // whatever is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Sends out what pageout still held back, then ends the loop even if no page carried the
        // end flag, so that the end mark is not written twice.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                Append(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }
    // Teardown runs against the order of setup: the block and the dsp state refer to info, which
    // therefore goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace archive
