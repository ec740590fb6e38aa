// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/PulsePair.h"

#include "bench/BurstDetector.h"
#include "bench/SignalLayout.h"
#include "bench/SinkRecorder.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <pulse/pulseaudio.h>
#include <thread>

namespace {

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The first seconds of a file's first sound track, mono float at the benchmark's rate.
std::vector<float> decode(const std::string &path, double seconds)
{
    // The path is put inside single quotes; only the first sound track is taken, downmixed to mono
    // 32-bit float at the benchmark's rate and written raw to the pipe.
    const std::string command = "ffmpeg -nostdin -v error -i '" + path + "' -map 0:a:0 -t " +
                                std::to_string(seconds) + " -f f32le -ac 1 -ar " +
                                std::to_string(SignalLayout::sampleRate) + " pipe:1";
    std::vector<float> out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    float block[4096];
    std::size_t got;
    // Read in blocks of 4096 floats until the pipe ends; fread counts only whole floats.
    while ((got = fread(block, sizeof(float), 4096, pipe)) > 0)
        out.insert(out.end(), block, block + got);
    // A non-zero exit status from ffmpeg empties the result, so a failed decode gives no samples
    // rather than part of them.
    if (pclose(pipe) != 0)
        out.clear();
    return out;
}

// Where sample 0 of what was decoded lies in the file's timeline, told by the first burst
// in it against the calibration; NaN without one.
double positionOfFirstSample(const std::vector<float> &samples, const SignalLayout::Band &band,
                             const FileCalibration &calibration)
{
    // Takes the first burst whose code the calibration knows (timeOf not negative); its file time
    // minus its time in the decoded samples is the file time of sample 0, e.g. a burst 0.25 s in
    // that the calibration places at 10.25 s gives 10.0 s.
    for (const auto &burst : BurstDetector(band).detect(samples.data(), samples.size(), 0.0))
        if (calibration.timeOf(burst.second) >= 0.0)
            return calibration.timeOf(burst.second) - burst.time;
    return NAN;
}

// One stream and what it still has to write.
struct Feed {
    pa_stream *stream = nullptr;
    const std::vector<float> *samples = nullptr;
    std::size_t written = 0;
};

void writeMore(pa_stream *stream, std::size_t bytes, void *data)
{
    // Write callback: the server asks for up to bytes; the amount written is capped at what
    // remains and rounded down to whole floats, and nothing is written once every sample has gone.
    auto *feed = static_cast<Feed *>(data);
    const std::size_t left = (feed->samples->size() - feed->written) * sizeof(float);
    const std::size_t take = std::min(bytes, left) / sizeof(float) * sizeof(float);
    if (take == 0)
        return;
    // With no free callback PulseAudio copies the data, so the samples need not outlive the call.
    pa_stream_write(stream, feed->samples->data() + feed->written, take, nullptr, 0,
                    PA_SEEK_RELATIVE);
    feed->written += take / sizeof(float);
}

void signalLoop(pa_stream *, void *loop)
{
    // Wakes a thread waiting in pa_threaded_mainloop_wait on any stream state change; the waiter
    // reads the state again itself.
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
}

void contextChanged(pa_context *, void *loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
}

// One connection to the server, with the thread that serves it.
class Client {
public:
    Client()
        : loop_(pa_threaded_mainloop_new()),
          context_(pa_context_new(pa_threaded_mainloop_get_api(loop_), "voxtandem-bench"))
    {
        // The state callback is set before connecting, and the lock is taken before the loop
        // thread starts, so no state change can signal before this thread is waiting.
        pa_context_set_state_callback(context_, contextChanged, loop_);
        Locked locked(*this);
        pa_threaded_mainloop_start(loop_);
        // NOAUTOSPAWN: a server that is not running is not started; ready_ ends false if the
        // connect fails or the context leaves the good states.
        ready_ = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        while (ready_) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY)
                break;
            ready_ = PA_CONTEXT_IS_GOOD(state);
            if (ready_)
                pa_threaded_mainloop_wait(loop_);
        }
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    ~Client()
    {
        {
            Locked locked(*this);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        // The loop is stopped only after the lock is released, as pa_threaded_mainloop_stop must
        // not be called with it held.
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    // Holds the client's loop lock for its scope; every call into the context or its streams from
    // outside the loop thread is made under it.
    struct Locked {
        explicit Locked(Client &client) : loop(client.loop_) { pa_threaded_mainloop_lock(loop); }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
        Locked(const Locked &) = delete;
        Locked &operator=(const Locked &) = delete;
        pa_threaded_mainloop *loop;
    };

    bool ready() const { return ready_; }
    pa_context *context() const { return context_; }
    pa_threaded_mainloop *loop() const { return loop_; }

private:
    pa_threaded_mainloop *loop_;
    pa_context *context_;
    bool ready_ = false;
};

// A stream of the client's, connected corked and filled; false if the server did not take it.
bool connectCorked(Client &client, Feed &feed, const char *name, pa_stream *syncWith,
                   const std::string &sink)
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, SignalLayout::sampleRate, 1};
    // A buffer as long as mpv's own (0.2 s), filled while corked.
    const auto length = static_cast<std::uint32_t>(0.2 * SignalLayout::sampleRate * sizeof(float));
    const pa_buffer_attr attr{static_cast<std::uint32_t>(-1), length,
                              static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                              static_cast<std::uint32_t>(-1)};
    Client::Locked locked(client);
    feed.stream = pa_stream_new(client.context(), name, &format, nullptr);
    pa_stream_set_write_callback(feed.stream, writeMore, &feed);
    pa_stream_set_state_callback(feed.stream, signalLoop, client.loop());
    // Started corked, so writeMore fills the buffer before any sound is played.
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    bool ok =
        pa_stream_connect_playback(feed.stream, sink.c_str(), &attr, flags, nullptr, syncWith) >= 0;
    while (ok) {
        const pa_stream_state_t state = pa_stream_get_state(feed.stream);
        if (state == PA_STREAM_READY)
            break;
        ok = PA_STREAM_IS_GOOD(state);
        if (ok)
            pa_threaded_mainloop_wait(client.loop());
    }
    return ok;
}

// Uncorks the stream; false if it could not be asked.
bool uncork(pa_stream *stream)
{
    // The cork request is not waited on; true means only that the request was made.
    pa_operation *operation = pa_stream_cork(stream, 0, nullptr, nullptr);
    if (operation)
        pa_operation_unref(operation);
    return operation != nullptr;
}

// Plays both, uncorked back to back; false if the server did not take the streams.
bool playOnce(const std::vector<float> &film, const std::vector<float> &translation,
              double idleSeconds, double playSeconds, PulsePair::Streams streams,
              const std::string &sink, TwoTrackStart &start)
{
    const bool twoClients = streams == PulsePair::Streams::TwoClients;
    Client first;
    // Without a second client the translation's stream shares the first one's connection.
    std::unique_ptr<Client> second = twoClients ? std::make_unique<Client>() : nullptr;
    Client &translationClient = twoClients ? *second : first;
    Feed feeds[2];
    feeds[0].samples = &film;
    feeds[1].samples = &translation;
    bool ok =
        first.ready() && translationClient.ready() &&
        connectCorked(first, feeds[0], "film", nullptr, sink) &&
        connectCorked(translationClient, feeds[1], "translation",
                      streams == PulsePair::Streams::Linked ? feeds[0].stream : nullptr, sink);
    if (ok) {
        // Both streams stay corked and filled for idleSeconds plus one second before the uncorks.
        sleepSeconds(idleSeconds + 1.0);
        if (twoClients) {
            // With two clients both loop threads are locked, so neither serves its stream between
            // the two uncorks; each start time is read just before its own uncork, and the second
            // result is ANDed with the first.
            Client::Locked lockedFirst(first);
            Client::Locked lockedSecond(translationClient);
            start.filmAt = SinkRecorder::steadyNow();
            ok = uncork(feeds[0].stream);
            start.translationAt = SinkRecorder::steadyNow();
            ok = uncork(feeds[1].stream) && ok;
        } else {
            Client::Locked locked(first);
            start.filmAt = SinkRecorder::steadyNow();
            ok = uncork(feeds[0].stream);
            start.translationAt = SinkRecorder::steadyNow();
            ok = uncork(feeds[1].stream) && ok;
        }
        sleepSeconds(playSeconds);
    }
    // Each stream that was created is released under its own client's lock, even when its
    // connection failed; the clients disconnect afterwards as they leave scope.
    Client *clients[2] = {&first, &translationClient};
    for (int i = 0; i < 2; ++i)
        if (feeds[i].stream) {
            Client::Locked locked(*clients[i]);
            pa_stream_disconnect(feeds[i].stream);
            pa_stream_unref(feeds[i].stream);
        }
    return ok;
}

} // namespace

std::vector<TwoTrackStart> PulsePair::clickToSound(const Track &film, const Track &translation,
                                                   int starts, double idleSeconds,
                                                   double playSeconds, Streams streams,
                                                   const std::string &sink)
{
    std::vector<TwoTrackStart> out;
    // One second more than is played is decoded, so the buffers still have samples once
    // playSeconds has passed.
    const double seconds = playSeconds + 1.0;
    const auto filmSamples = decode(film.path, seconds);
    const auto translationSamples = decode(translation.path, seconds);
    const double filmPosition =
        positionOfFirstSample(filmSamples, SignalLayout::filmBand, film.calibration);
    const double translationPosition = positionOfFirstSample(
        translationSamples, SignalLayout::translationBand, translation.calibration);
    // Without a known burst in either track nothing is played and the result is empty.
    if (std::isnan(filmPosition) || std::isnan(translationPosition))
        return out;
    for (int i = 0; i < starts; ++i) {
        SinkRecorder recorder;
        recorder.start(sink);
        TwoTrackStart start;
        start.filmPosition = filmPosition;
        start.translationPosition = translationPosition;
        const bool played = playOnce(filmSamples, translationSamples, idleSeconds, playSeconds,
                                     streams, sink, start);
        recorder.stop();
        // A run whose streams the server refused is left out, so fewer than starts results can
        // come back.
        if (!played)
            continue;
        start.keep(recorder);
        out.push_back(std::move(start));
    }
    return out;
}
