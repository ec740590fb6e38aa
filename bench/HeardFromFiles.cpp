// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/HeardFromFiles.h"

#include "finder/TimeScale.h"

namespace {

constexpr double kRate = finder::kAnalysisRate;

} // namespace

std::vector<float> mixed(finder::AudioSource &film, finder::AudioSource &translation, double at,
                         double seconds, double speed, double translationAt)
{
    // Sample count of the film's stretch, which is also the length of the mix returned.
    const auto count = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> sum = film.read(at, count);
    // Enough translation for `seconds` of film at `speed`, plus 64 spare samples, is read and then
    // time-scaled by 1/speed to exactly `count` samples.
    const std::vector<float> carried = finder::timeScaled(
        translation.read(translationAt, static_cast<std::size_t>(speed * seconds * kRate) + 64),
        1.0 / speed, count);
    for (std::size_t i = 0; i < count; ++i)
        sum[i] += carried[i];
    return sum;
}

std::vector<float> filmAround(finder::AudioSource &film, double at, double seconds)
{
    // For example, at = 10 and seconds = 3 read the film from 8.5 s for 6 s.
    return film.read(at - kFilmMargin,
                     static_cast<std::size_t>((seconds + 2 * kFilmMargin) * kRate));
}
