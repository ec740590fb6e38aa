// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ClickToSound.h"

#include "bench/BurstDetector.h"

#include <cmath>

namespace {

// The recording is dated by when the monitor hands its samples over, which may be a little
// before the sink plays them.
constexpr double earlyDating = 0.05;
// A burst is taken unless the next one, a second on, disagrees on where playback started:
// one read wrong names another second of the file. A correction of the pair's look may
// move the next one by some ms, which is no misreading, and the first burst stands.
constexpr double sameStart = 0.5;

} // namespace

ClickToSound::ClickToSound(const SignalLayout::Band &band, const FileCalibration &file)
    : band_(band), file_(file)
{
}

std::vector<std::optional<ClickToSound::Heard>>
ClickToSound::firstBursts(const std::vector<float> &samples, double firstSampleTime,
                          const std::vector<Start> &starts, double within) const
{
    std::vector<Heard> heard;
    for (const auto &burst : BurstDetector(band_).detect(samples.data(), samples.size(), 0.0)) {
        const double position = file_.timeOf(burst.second);
        if (position >= 0.0)
            heard.push_back({firstSampleTime + burst.time, position});
    }
    std::vector<std::optional<Heard>> out;
    for (const Start &start : starts) {
        std::optional<Heard> found;
        for (std::size_t i = 0; i < heard.size() && !found; ++i) {
            const Heard &h = heard[i];
            const double after = h.at - (h.position - start.position) - start.at;
            if (h.position < start.position - 0.01 || after < -earlyDating || after > within)
                continue;
            if (i + 1 < heard.size() && heard[i + 1].at - h.at < 1.5 &&
                std::abs((heard[i + 1].at - heard[i + 1].position) - (h.at - h.position)) >
                    sameStart)
                continue;
            found = h;
        }
        out.push_back(found);
    }
    return out;
}

std::vector<double> ClickToSound::firstSounds(const std::vector<float> &samples,
                                              double firstSampleTime,
                                              const std::vector<Start> &starts, double within) const
{
    const auto bursts = firstBursts(samples, firstSampleTime, starts, within);
    std::vector<double> out;
    for (std::size_t i = 0; i < starts.size(); ++i)
        out.push_back(bursts[i] ? bursts[i]->at - (bursts[i]->position - starts[i].position) -
                                      starts[i].at
                                : NAN);
    return out;
}
