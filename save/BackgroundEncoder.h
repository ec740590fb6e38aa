// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/AudioTrackEncoder.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace save {

// An encoded track whose encoder runs on a thread of its own: encoding the two sound tracks
// is most of a save's work, and they need not wait on each other nor on the reading and
// mixing. Packets come back to the caller's thread, which alone writes the file.
class BackgroundEncoder {
public:
    // Sets the encoder up on the calling thread (it describes `stream` before the file's
    // header is written).
    BackgroundEncoder(AudioCodec codec, AVFormatContext &output, AVStream &stream);
    // Stops the thread without waiting for what is queued.
    ~BackgroundEncoder();
    BackgroundEncoder(const BackgroundEncoder &) = delete;
    BackgroundEncoder &operator=(const BackgroundEncoder &) = delete;

    const EncodedTiming &timing() const { return m_encoder->timing(); }

    // Interleaved stereo frames, in order. Waits while the thread is far behind, so that
    // neither the samples nor the file's other tracks pile up.
    void push(const float *samples, int64_t frames);
    // Encodes what is left and waits for the last packets.
    void finish();
    // Hands over the packets made so far, in order; throws the encoder's failure, if any.
    void takePackets(const std::function<void(AVPacket &)> &write);

private:
    void run();

    std::unique_ptr<AudioTrackEncoder> m_encoder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<float>> m_blocks;
    std::deque<ff::Packet> m_packets;
    bool m_finishing = false;
    bool m_stopping = false;
    bool m_ended = false;
    // What stopped the encoder, thrown again on the caller's thread.
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace save
