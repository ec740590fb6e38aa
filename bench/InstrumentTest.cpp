// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the instrument on synthesized sound: bursts placed at known samples are found
// there with the right second, with the other track's bursts mixed in, and a gap cut into
// the translation is found with its length.
#include "bench/BurstDetector.h"
#include "bench/PilotTracker.h"
#include "bench/SignalLayout.h"
#include "bench/TestSignalSynthesizer.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char *what, double value)
{
    if (!ok) {
        std::printf("FAIL: %s (%.6f)\n", what, value);
        ++failures;
    }
}

} // namespace

int main()
{
    using namespace SignalLayout;
    const int lead = 12345; // film starts this many samples into the recording
    const int seconds = 4;
    TestSignalSynthesizer film({filmBand, false, false});
    TestSignalSynthesizer translation({translationBand, true, false});
    const auto filmSound = film.next(seconds * sampleRate);
    auto mixed = translation.next(seconds * sampleRate + lead);
    for (std::size_t i = 0; i < filmSound.size(); ++i)
        mixed[i + lead] += filmSound[i];

    const auto bursts = BurstDetector(filmBand).detect(mixed.data(), mixed.size(), 0.0);
    check(bursts.size() == seconds, "film bursts found", static_cast<double>(bursts.size()));
    for (std::size_t k = 0; k < bursts.size(); ++k) {
        const double expected =
            static_cast<double>(lead) / sampleRate + burstStart + static_cast<double>(k);
        check(std::abs(bursts[k].time - expected) < 0.0001, "film burst time", bursts[k].time);
        check(bursts[k].second == static_cast<long>(k), "film burst second",
              static_cast<double>(bursts[k].second));
    }
    const auto heard = BurstDetector(translationBand).detect(mixed.data(), mixed.size(), 0.0);
    check(heard.size() == seconds, "translation bursts found", static_cast<double>(heard.size()));

    const int gapStart = 2 * sampleRate + sampleRate / 2;
    const int gapLength = sampleRate / 100; // 10 ms
    for (int i = gapStart; i < gapStart + gapLength; ++i)
        mixed[static_cast<std::size_t>(i)] = 0.0f;
    const auto gaps = PilotTracker(mixed.data(), mixed.size()).gaps(0.0, seconds);
    check(gaps.size() == 1, "one gap", static_cast<double>(gaps.size()));
    if (gaps.size() == 1) {
        check(std::abs(gaps[0].length - 0.010) < 0.001, "gap length", gaps[0].length);
        check(std::abs(gaps[0].start - static_cast<double>(gapStart) / sampleRate) < 0.001,
              "gap start", gaps[0].start);
    }
    return failures == 0 ? 0 : 1;
}
