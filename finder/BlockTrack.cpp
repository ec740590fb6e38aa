// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/BlockTrack.h"

#include "finder/Correlation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>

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
// Blocks found one after another within kSameLine of each other: after this many the walk
// holds that offset as a line of the film.
constexpr std::size_t kHeldBlocks = 3;
constexpr double kSameLine = 0.05;
// Blocks after the anchor beyond which the walk takes two threads.
constexpr std::size_t kSplitBlocks = 600;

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

    // `last`: the offset of the block found before; `lines`: offsets the walk has held for a
    // while, where the film may come back to after sound heard elsewhere; `centre`: the
    // latest of them, around which a cut's jump is looked for. `farToo`: whether to look as
    // far as maxOffset when nearer places fail.
    BlockMatch block(double start, double last, const std::vector<double> &lines, double centre,
                     bool farToo) const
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
        BlockMatch match = look(played, start, last, kNearReach, kNearScore);
        for (auto line = lines.rbegin(); !match.found && line != lines.rend(); ++line) {
            if (std::abs(*line - last) > kNearReach)
                match = look(played, start, *line, kNearReach, kNearScore);
        }
        if (!match.found)
            match = look(played, start, centre, kCutReach, kCutScore);
        if (!match.found && farToo)
            match = look(played, start, centre, options.maxOffset, kFarScore);
        return match.found ? match : none;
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

    // The walk's memory: the offset of the last block found, the offsets held by
    // kHeldBlocks blocks in a row, and how many blocks in a row were not found (through a
    // long scene the translation lacks, only every kFarEvery-th block is looked for far
    // away, the costliest search).
    struct Memory {
        double last = 0.0;
        std::vector<double> lines;
        std::size_t streak = 0;
        std::size_t misses = 0;
    };
    std::atomic<std::size_t> done{0};
    auto step = [&](std::size_t k, Memory &m) {
        const double centre = m.lines.empty() ? m.last : m.lines.back();
        blocks[k] = walker.block(startOf(k), m.last, m.lines, centre, m.misses % kFarEvery == 0);
        if (blocks[k].found) {
            const bool same = m.misses == 0 && std::abs(blocks[k].offset - m.last) <= kSameLine;
            m.streak = same ? m.streak + 1 : 1;
            m.last = blocks[k].offset;
            m.misses = 0;
            if (m.streak == kHeldBlocks) {
                std::erase_if(m.lines,
                              [&](double line) { return std::abs(line - m.last) <= kNearReach; });
                m.lines.push_back(m.last);
            }
        } else {
            ++m.misses;
        }
        ++done;
    };
    auto tell = [&] {
        return !going || going(static_cast<double>(done) / static_cast<double>(count));
    };

    // A long way after the anchor, the second half is walked on a thread of its own, from the
    // anchor's line alone: it finds its own line with the far search, as after a long scene
    // the translation lacks.
    const std::size_t split = count - anchor > kSplitBlocks ? anchor + (count - anchor) / 2 : count;
    std::atomic<bool> stop{false};
    auto second = std::async(std::launch::async, [&] {
        Memory memory{options.anchorOffset, {options.anchorOffset}, 0, 0};
        for (std::size_t k = split; k < count && !stop; ++k)
            step(k, memory);
    });
    // Whatever ends the walk here (a cancel) stops the thread too, before the future waits.
    struct Stopper {
        std::atomic<bool> &stop;
        ~Stopper() { stop = true; }
    } stopper{stop};

    Memory forward{options.anchorOffset, {options.anchorOffset}, 0, 0};
    for (std::size_t k = anchor; k < split; ++k) {
        step(k, forward);
        if (k % 32 == 0 && !tell())
            return {};
    }
    Memory backward{blocks[anchor].found ? blocks[anchor].offset : options.anchorOffset,
                    {options.anchorOffset},
                    0,
                    0};
    for (std::size_t k = anchor; k-- > 0;) {
        step(k, backward);
        if (k % 32 == 0 && !tell())
            return {};
    }
    while (second.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (!tell())
            return {};
    }
    second.get();
    return blocks;
}

} // namespace finder
