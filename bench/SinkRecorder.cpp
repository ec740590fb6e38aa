// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/SinkRecorder.h"

#include "bench/SignalLayout.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <unistd.h>

// Stopping here joins the reader thread before the members it touches are destroyed; a std::thread
// that is still joinable when destroyed ends the program through std::terminate.
SinkRecorder::~SinkRecorder()
{
    stop();
}

// This uses the same steady clock that dates the recording, so a sample's time and the moment the
// benchmark acted can be subtracted directly.
double SinkRecorder::steadyNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Only the first whitespace-separated field is read, which is the one-minute average; if the file
// cannot be opened, the string stays empty.
std::string SinkRecorder::loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string first;
    in >> first;
    return first;
}

// Every start clears what a previous recording left. firstSampleTime_ is set so high that the
// first read's origin always replaces it.
bool SinkRecorder::start(const std::string &sinkName)
{
    samples_.clear();
    sampleCount_ = 0;
    firstSampleTime_ = 1e300;
    if (!parec_.start({"parec", "--device=" + sinkName + ".monitor", "--raw", "--format=float32le",
                       "--rate=" + std::to_string(SignalLayout::sampleRate), "--channels=1",
                       "--latency-msec=5"},
                      true))
        return false;
    // The reader starts only after parec is running, so readLoop reads from a live pipe; when
    // parec fails, start returns false with no thread to join.
    reader_ = std::thread([this] { readLoop(); });
    return true;
}

void SinkRecorder::readLoop()
{
    // A read may end partway through a float. For example, 4094 bytes give 1023 samples with 2
    // bytes left over, and those 2 bytes are completed by the first 2 bytes of the next read.
    std::vector<char> block(4096);
    std::size_t pending = 0; // bytes of an incomplete sample carried to the next read
    char carry[sizeof(float)];
    while (true) {
        const ssize_t got = read(parec_.stdoutFd(), block.data(), block.size());
        // End of file or an error on the pipe is the only way out of the loop, which is how stop()
        // ends it once parec has gone.
        if (got <= 0)
            break;
        // The time is taken before waiting for the lock, so contention does not make the block
        // look later than it arrived.
        const double now = steadyNow();
        std::lock_guard lock(mutex_);
        std::size_t offset = 0;
        if (pending > 0) {
            const std::size_t need = sizeof(float) - pending;
            const std::size_t take = std::min(need, static_cast<std::size_t>(got));
            std::memcpy(carry + pending, block.data(), take);
            pending += take;
            offset = take;
            if (pending == sizeof(float)) {
                float v;
                std::memcpy(&v, carry, sizeof v);
                samples_.push_back(v);
                pending = 0;
            }
        }
        const std::size_t whole = (static_cast<std::size_t>(got) - offset) / sizeof(float);
        const std::size_t first = samples_.size();
        samples_.resize(first + whole);
        std::memcpy(samples_.data() + first, block.data() + offset, whole * sizeof(float));
        offset += whole * sizeof(float);
        pending = static_cast<std::size_t>(got) - offset;
        std::memcpy(carry, block.data() + offset, pending);
        sampleCount_ = samples_.size();
        // The last sample read was played no later than now; the tightest such bound over
        // all reads dates the whole recording.
        const double origin = now - static_cast<double>(samples_.size()) / SignalLayout::sampleRate;
        if (origin < firstSampleTime_)
            firstSampleTime_ = origin;
    }
}

// Calling this without a prior start, or a second time, does nothing. The child is waited for only
// after the reader has seen its pipe end.
void SinkRecorder::stop()
{
    if (!reader_.joinable())
        return;
    parec_.requestStop();
    reader_.join();
    parec_.wait();
}
