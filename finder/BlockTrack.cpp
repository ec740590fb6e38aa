// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/BlockTrack.h"

#include "finder/Correlation.h"

#include <algorithm>
#include <cmath>

namespace finder {
namespace {

// Reaches tried in turn around the last offset found: the same run, a cut's jump (an insert
// of up to half a minute, a short scene missing), and then anything within maxOffset.
constexpr double kNearReach = 1.5;
constexpr double kCutReach = 40.0;
// Peak scores a block needs at each reach: more lags searched, more chance of a stray peak.
constexpr double kNearScore = 7.0;
constexpr double kCutScore = 8.0;
constexpr double kFarScore = 9.0;
constexpr std::size_t kFarEvery = 3;

struct Walker {
    const OnsetEnvelope &film;
    const OnsetEnvelope &translation;
    const TrackOptions &options;

    bool silent(const OnsetEnvelope &e) const
    {
        return std::all_of(e.bands.begin(), e.bands.end(), [](const std::vector<float> &band) {
            return std::all_of(band.begin(), band.end(), [](float v) { return v == 0.0f; });
        });
    }

    // The block starting at film time `start` looked for within `reach` of `predicted`.
    BlockMatch look(const OnsetEnvelope &played, double start, double predicted, double reach,
                    double minScore) const
    {
        BlockMatch match;
        match.filmStart = start;
        match.filmEnd = start + options.blockSeconds;
        const double speed = options.speed;
        const auto frames = static_cast<long>(played.frames);
        auto first =
            static_cast<long>(std::floor((speed * start + predicted - reach) * kEnvelopeRate));
        auto last =
            static_cast<long>(std::ceil((speed * start + predicted + reach) * kEnvelopeRate)) +
            frames;
        first = std::max(first, 0L);
        last = std::min(last, static_cast<long>(translation.frames));
        if (last - first < frames + 4)
            return match;
        const OnsetEnvelope region = envelopeSlice(translation, static_cast<double>(first),
                                                   static_cast<std::size_t>(last - first));
        const Peak peak = envelopeMatch(region, played, 0, last - first - frames, frames);
        if (!peak.valid || peak.score < minScore)
            return match;
        match.found = true;
        match.score = peak.score;
        match.offset = (static_cast<double>(first) + peak.lag) / kEnvelopeRate - speed * start;
        return match;
    }

    // `farToo`: whether to look as far as maxOffset when nearer places fail.
    BlockMatch block(double start, double last, bool farToo) const
    {
        const double speed = options.speed;
        const auto frames =
            static_cast<std::size_t>(std::lround(options.blockSeconds * speed * kEnvelopeRate));
        const OnsetEnvelope played =
            envelopeSlice(film, start * kEnvelopeRate, frames, 1.0 / speed);
        BlockMatch none;
        none.filmStart = start;
        none.filmEnd = start + options.blockSeconds;
        if (silent(played))
            return none;
        for (const auto &[reach, score] :
             {std::pair{kNearReach, kNearScore}, std::pair{kCutReach, kCutScore},
              std::pair{options.maxOffset, kFarScore}}) {
            const BlockMatch match = look(played, start, last, reach, score);
            if (match.found)
                return match;
            if (reach >= options.maxOffset || (!farToo && reach >= kCutReach))
                break;
        }
        return none;
    }
};

} // namespace

std::vector<BlockMatch> trackBlocks(const OnsetEnvelope &film, const OnsetEnvelope &translation,
                                    const TrackOptions &options,
                                    const std::function<bool(double done)> &going)
{
    const double filmSeconds = static_cast<double>(film.frames) / kEnvelopeRate;
    if (filmSeconds < options.blockSeconds)
        return {};
    const auto count = static_cast<std::size_t>(
                           std::floor((filmSeconds - options.blockSeconds) / options.hopSeconds)) +
                       1;
    std::vector<BlockMatch> blocks(count);
    const Walker walker{film, translation, options};
    auto startOf = [&](std::size_t k) { return static_cast<double>(k) * options.hopSeconds; };
    const auto anchor = static_cast<std::size_t>(
        std::clamp(std::round((options.anchorFilm - options.blockSeconds / 2) / options.hopSeconds),
                   0.0, static_cast<double>(count - 1)));

    std::size_t done = 0;
    // Blocks not found in a row: through a long scene the translation lacks, only every
    // kFarEvery-th block is looked for far away, the costliest search.
    std::size_t misses = 0;
    auto step = [&](std::size_t k, double &last) {
        blocks[k] = walker.block(startOf(k), last, misses % kFarEvery == 0);
        misses = blocks[k].found ? 0 : misses + 1;
        if (blocks[k].found)
            last = blocks[k].offset;
        ++done;
        return !going || done % 32 != 0 || going(static_cast<double>(done) / count);
    };
    double last = options.anchorOffset;
    misses = 0;
    for (std::size_t k = anchor; k < count; ++k) {
        if (!step(k, last))
            return {};
    }
    last = blocks[anchor].found ? blocks[anchor].offset : options.anchorOffset;
    misses = 0;
    for (std::size_t k = anchor; k-- > 0;) {
        if (!step(k, last))
            return {};
    }
    return blocks;
}

} // namespace finder
