// Built optimised even in the sanitizer build, like the synthesis code: see Synth.cpp.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "sound/OggVorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace assetgen::sound {

namespace {

// Any constant works; a random serial (the usual choice) would change the bytes on every run.
constexpr int kStreamSerial = 0x4b76;
// The encoder gets the input in slices of this many frames, a frame being one sample for each
// channel. 10000 frames go in as 4096, 4096 and 1808.
constexpr int kChunkFrames = 4096;

// The page only points at memory that libogg owns and reuses on later calls on the stream, so
// header and body are copied out straight away, in file order.
void appendPage(const ogg_page& page, std::string& bytes)
{
    bytes.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

bool encodeOggVorbis(const std::string& name, const std::vector<float>& samples, int channels, int sampleRate,
                     float quality, std::string& bytes)
{
    bytes.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
        std::fprintf(stderr, "assetgen: %s: the Vorbis encoder refuses %d channel(s) at %d Hz, quality %.2f\n",
                     name.c_str(), channels, sampleRate, quality);
        // The info struct needs clearing even when the setup is refused; nothing else has been set
        // up by then.
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kStreamSerial);

    // A Vorbis stream must begin with these three packets in exactly this order, ahead of the
    // audio.
    ogg_packet identification, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // The headers get pages of their own, so audio starts on a fresh page as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page, bytes);

    // The division drops an incomplete last frame: 7 samples in stereo give 3 frames.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool finished = false;
    // After the last slice one more pass runs with a count of 0 to end the stream. Empty input
    // goes straight to that pass and still yields the headers.
    while (!finished) {
        const std::size_t count = std::min<std::size_t>(kChunkFrames, frames - done);
        if (count == 0) {
            // Without this call the encoder would keep waiting for more input, and the last packet
            // would not be marked as the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            const std::size_t stride = static_cast<std::size_t>(channels);
            const float* interleaved = samples.data() + done * stride;
            // libvorbis wants one array per channel, so the samples are pulled apart here. In
            // stereo, channel 1 of frame 3 comes from index 3 * 2 + 1 = 7.
            for (int c = 0; c < channels; ++c) {
                float* out = buffer[c];
                for (std::size_t i = 0; i < count; ++i)
                    out[i] = interleaved[i * stride + static_cast<std::size_t>(c)];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // A slice may complete no block, one or several, so this drains whatever is ready before
        // more input goes in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // This hands over a page only once enough data has gathered, so packets can stay
                // in the stream from one slice to the next.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page, bytes);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
        // The loop ends after the closing pass even if no page carried the end mark; the flush
        // below writes what is still held back.
        if (count == 0)
            finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page, bytes);

    // Taken down in reverse order of setup: the block and the analysis state refer to the info
    // struct, so it goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace assetgen::sound
