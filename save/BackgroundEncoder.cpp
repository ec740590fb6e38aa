// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/BackgroundEncoder.h"

namespace save {
namespace {

// About 1.4 s of sound at 48 kHz in 1024-frame blocks.
constexpr std::size_t kMostBlocksQueued = 64;

} // namespace

BackgroundEncoder::BackgroundEncoder(AudioCodec codec, AVFormatContext &output, AVStream &stream)
{
    // The sink runs on the worker thread inside encoder calls. It clones each packet, because the
    // encoder reuses its own, and queues the clone under the mutex.
    m_encoder = std::make_unique<AudioTrackEncoder>(codec, output, stream, [this](AVPacket &p) {
        ff::Packet copy(av_packet_clone(&p));
        if (!copy)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        const std::lock_guard lock(m_mutex);
        m_packets.push_back(std::move(copy));
    });
    m_thread = std::thread([this] { run(); });
}

BackgroundEncoder::~BackgroundEncoder()
{
    {
        const std::lock_guard lock(m_mutex);
        // Stopping makes the worker leave without finishing the encoder.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundEncoder::run()
{
    try {
        while (true) {
            std::vector<float> block;
            {
                std::unique_lock lock(m_mutex);
                // Stopping wins over finishing, and finishing ends the loop only once every queued
                // block is encoded.
                m_changed.wait(lock,
                               [this] { return m_stopping || m_finishing || !m_blocks.empty(); });
                if (m_stopping)
                    break;
                if (m_blocks.empty()) { // finishing, and all encoded
                    // The lock is released before the slow encoding, so push can queue more
                    // meanwhile.
                    lock.unlock();
                    m_encoder->finish();
                    break;
                }
                block = std::move(m_blocks.front());
                m_blocks.pop_front();
            }
            // This wakes a push waiting for room now that a block has left the queue.
            m_changed.notify_all();
            m_encoder->push(block.data(),
                            static_cast<int64_t>(block.size() / AudioTrackEncoder::kChannels));
        }
    } catch (const ff::Failure &) {
        // Any failure is stored as an ff::Failure for takePackets to rethrow on the caller's
        // thread.
        const std::lock_guard lock(m_mutex);
        m_failure = std::current_exception();
    } catch (const std::bad_alloc &) {
        const std::lock_guard lock(m_mutex);
        m_failure = std::make_exception_ptr(ff::Failure("out of memory", ff::Problem::OutOfMemory));
    } catch (const std::exception &failure) {
        const std::lock_guard lock(m_mutex);
        m_failure = std::make_exception_ptr(ff::Failure(failure.what()));
    }
    {
        const std::lock_guard lock(m_mutex);
        // Setting m_ended on every exit releases a push waiting for room.
        m_ended = true;
    }
    m_changed.notify_all();
}

void BackgroundEncoder::push(const float *samples, int64_t frames)
{
    std::unique_lock lock(m_mutex);
    // Waits while 64 blocks are queued, which bounds memory.
    m_changed.wait(lock, [this] { return m_ended || m_blocks.size() < kMostBlocksQueued; });
    if (m_ended)
        return; // the failure comes with the next packets taken
    m_blocks.emplace_back(samples, samples + frames * AudioTrackEncoder::kChannels);
    lock.unlock();
    m_changed.notify_all();
}

void BackgroundEncoder::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_changed.notify_all();
    // Once joined, every packet, the drained ones included, is already queued.
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundEncoder::takePackets(const std::function<void(AVPacket &)> &write)
{
    std::deque<ff::Packet> taken;
    {
        const std::lock_guard lock(m_mutex);
        // A failure is thrown before any packet is handed out. The packets are written outside the
        // lock, so the worker is not held up.
        if (m_failure)
            std::rethrow_exception(m_failure);
        taken.swap(m_packets);
    }
    for (ff::Packet &packet : taken)
        write(*packet);
}

} // namespace save
