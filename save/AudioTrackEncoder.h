// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/EncodedTiming.h"
#include "save/FfmpegHandles.h"
#include "save/SaveRequest.h"

#include <functional>
#include <vector>

namespace save {

// One encoded sound track of the saved file: samples in, packets out with time stamps that
// have its first sample heard at timing().heardStart (see EncodedTiming).
class AudioTrackEncoder {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    // Bit rates at which the two encoders are transparent for stereo film sound.
    static constexpr int64_t kOpusBitRate = 160000;
    static constexpr int64_t kAacBitRate = 256000;

    // Called with each packet, its time stamps in 1 / kRate.
    using PacketSink = std::function<void(AVPacket &)>;

    // Sets up the encoder and describes it on `stream` (a Matroska stream of `output`).
    AudioTrackEncoder(AudioCodec codec, AVFormatContext &output, AVStream &stream, PacketSink sink);

    const EncodedTiming &timing() const { return m_timing; }

    // Interleaved stereo frames, in order.
    void push(const float *samples, int64_t frames);
    // The last samples and what the encoder still holds.
    void finish();

private:
    void encodeFrames(bool last);
    void receive();

    ff::Codec m_codec;
    EncodedTiming m_timing;
    PacketSink m_sink;
    ff::Frame m_frame = ff::newFrame();
    ff::Packet m_packet = ff::newPacket();
    std::vector<float> m_pending;
    int64_t m_fed = 0;
};

} // namespace save
