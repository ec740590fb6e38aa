// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of a translation made for another cut: their exact offsets from match points
// inside each, and the cuts between them.
#include "finder/CutEvidence.h"
#include "finder/CutPlacement.h"
#include "finder/HeldRuns.h"
#include "finder/RunChain.h"
#include "finder/RunFit.h"
#include "finder/Search.h"
#include "finder/TimeScale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

namespace finder {
namespace {

// Match points of all runs taken together, shared out by the runs' lengths.
constexpr double kRunStretches = 24.0;
constexpr std::size_t kMinRunStretches = 3;
// How far the exact match of a run's stretch is looked for around its block's offset.
constexpr double kRunMarginSeconds = 0.5;
// What a frame of film costs that neither run takes, beyond the film time the translation
// plainly lacks: more than sound against a pause in the film weighs (see
// frameAgreement()), so that a translation's voice running on past a line of the film does
// not open a gap.
constexpr double kGapCost = 0.3;
// Film seconds looked at beyond the blocks on either side of a cut.
constexpr double kCutMarginSeconds = 1.0;

} // namespace

std::vector<Run> chainedRuns(const std::vector<Run> &runs, const std::vector<BlockMatch> &blocks,
                             double speed, double blockSeconds)
{
    ChainOptions options;
    options.speed = speed;
    options.slackSeconds = 2.0 * blockSeconds;
    options.sameOffset = 2.0 * kRunTolerance;
    std::vector<Run> held;
    for (std::size_t r : chainRuns(runs, blocks, options)) {
        if (!held.empty() && std::abs(held.back().offset - runs[r].offset) <= options.sameOffset) {
            auto &members = held.back().members;
            members.insert(members.end(), runs[r].members.begin(), runs[r].members.end());
        } else {
            held.push_back(runs[r]);
        }
    }
    return held;
}

// The runs' exact offsets and one speed from match points inside each run, and the cuts
// between them from the sound on either side; nothing when fewer than two runs hold up.
std::optional<FindResult> Search::runLines(const std::vector<Run> &runs,
                                           const std::vector<BlockMatch> &blocks, double speed)
{
    // The speed from every run's blocks, to about a millisecond over the film.
    std::vector<RunPoint> coarse;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (std::size_t i : runs[r].members) {
            const double at = blocks[i].filmCentre();
            coarse.push_back({{at, speed * at + blocks[i].offset}, r});
        }
    }
    const RunFit rough = fitRuns(coarse, runs.size(), speed, 0.03, m_minSpeed, m_maxSpeed);
    speed = rough.speed;

    double total = 0.0;
    for (const Run &run : runs)
        total += blocks[run.last()].filmEnd - blocks[run.first()].filmStart;
    struct RunStretch {
        Stretch stretch;
        std::size_t run = 0;
        double length = 0.0;
    };
    std::vector<RunStretch> stretches;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const double from = blocks[runs[r].first()].filmStart;
        const double span = blocks[runs[r].last()].filmEnd - from;
        const double length = std::clamp(span / 3.0, 2.0, m_options.stretchSeconds);
        const auto count = std::max(
            kMinRunStretches, static_cast<std::size_t>(std::lround(kRunStretches * span / total)));
        for (std::size_t k = 0; k < count; ++k) {
            RunStretch s;
            s.run = r;
            s.length = length;
            s.stretch.filmStart = from + (span - length) * (static_cast<double>(k) + 0.5) /
                                             static_cast<double>(count);
            stretches.push_back(std::move(s));
        }
    }

    // The film's stretches are read on a thread of their own while the translation's are
    // read here.
    {
        std::atomic<bool> stop{false};
        auto films = std::async(std::launch::async, [&] {
            for (RunStretch &s : stretches) {
                if (stop)
                    return;
                s.stretch.film = m_film.read(s.stretch.filmStart, samplesIn(s.length + 0.1));
            }
        });
        struct Stopper {
            std::atomic<bool> &stop;
            ~Stopper() { stop = true; }
        } stopper{stop};
        for (std::size_t k = 0; k < stretches.size(); ++k) {
            RunStretch &s = stretches[k];
            report(0.6 * static_cast<double>(k) / static_cast<double>(stretches.size()));
            s.stretch.translationStart =
                speed * s.stretch.filmStart + rough.offsets[s.run] - kRunMarginSeconds;
            s.stretch.translation = m_translation.read(
                s.stretch.translationStart, samplesIn(s.length * speed + 2 * kRunMarginSeconds));
        }
        films.get();
    }
    const bool two = std::thread::hardware_concurrency() >= 2;
    std::vector<RunPoint> points;
    std::size_t usable = 0;
    for (RunStretch &s : stretches) {
        if (rms(s.stretch.film) < kSilence)
            s.stretch.film.clear();
        else
            ++usable;
    }
    shareOut(stretches.size(), two, [&](std::size_t k) {
        RunStretch &s = stretches[k];
        if (s.stretch.film.empty())
            return;
        const double expected = speed * s.stretch.filmStart + rough.offsets[s.run];
        matchStretch(s.stretch, s.length, speed, expected - kRunMarginSeconds,
                     expected + kRunMarginSeconds);
    });
    for (const RunStretch &s : stretches)
        if (!s.stretch.film.empty() && s.stretch.found)
            points.push_back({s.stretch.point, s.run});
    RunFit fit = fitRuns(points, runs.size(), speed, kToleranceSeconds, m_minSpeed, m_maxSpeed);

    // Once more at the speed measured, each stretch near where its run's line puts it.
    points.clear();
    shareOut(stretches.size(), two, [&](std::size_t k) {
        RunStretch &s = stretches[k];
        if (s.stretch.film.empty() || std::isnan(fit.offsets[s.run]))
            return;
        const double expected = fit.speed * s.stretch.filmStart + fit.offsets[s.run];
        matchStretch(s.stretch, s.length, fit.speed, expected - 2 * kToleranceSeconds,
                     expected + 2 * kToleranceSeconds);
    });
    for (const RunStretch &s : stretches)
        if (!s.stretch.film.empty() && !std::isnan(fit.offsets[s.run]) && s.stretch.found)
            points.push_back({s.stretch.point, s.run});
    fit = fitRuns(points, runs.size(), fit.speed, kToleranceSeconds, m_minSpeed, m_maxSpeed);
    if (!fit.valid || fit.inlierCount < 3 || 3 * fit.inlierCount < usable)
        return std::nullopt;
    HeldOptions holding;
    holding.sameOffset = 2 * kToleranceSeconds;
    const std::vector<HeldRun> held = heldRuns(runs, blocks, fit, holding);
    if (held.size() < 2)
        return std::nullopt;

    std::vector<OffsetSegment> segments;
    double start = 0.0;
    for (std::size_t k = 0; k + 1 < held.size(); ++k) {
        report(0.6 + 0.4 * static_cast<double>(k) / static_cast<double>(held.size()));
        const double from = std::max(0.0, blocks[held[k].lastBlock].filmStart - kCutMarginSeconds);
        const double to =
            std::min(m_filmLength, blocks[held[k + 1].firstBlock].filmEnd + kCutMarginSeconds);
        const auto [end, nextStart] =
            cutBetween(from, to, fit.speed, held[k].offset, held[k + 1].offset);
        segments.push_back({start, end, held[k].offset});
        start = nextStart;
    }
    segments.push_back({start, m_filmLength, held.back().offset});

    FindResult result;
    result.status = FindResult::Status::Match;
    result.speed = fit.speed;
    result.map = OffsetMap(segments, fit.speed);
    const auto longest =
        std::max_element(result.map.segments().begin(), result.map.segments().end(),
                         [](const OffsetSegment &a, const OffsetSegment &b) {
                             return a.filmEnd - a.filmStart < b.filmEnd - b.filmStart;
                         });
    result.offset = longest->offset;
    result.confidence = static_cast<double>(fit.inlierCount) / static_cast<double>(usable);
    report(1.0);
    return result;
}

std::pair<double, double> Search::cutBetween(double from, double to, double speed,
                                             double firstOffset, double secondOffset)
{
    // The film time the translation plainly lacks: where the translation runs on unbroken
    // over the cut, the jump back in offset.
    const double lacking = std::max(0.0, (firstOffset - secondOffset) / speed);
    // The film read on a thread of its own while the translation is read here.
    auto film = std::async(std::launch::async, [&] {
        return timeScaled(m_film.read(from, samplesIn(to - from + 0.1)), speed,
                          samplesIn((to - from) * speed));
    });
    const std::size_t count = samplesIn((to - from) * speed);
    const std::vector<float> first = m_translation.read(speed * from + firstOffset, count);
    const std::vector<float> second = m_translation.read(speed * from + secondOffset, count);
    const std::vector<float> played = film.get();
    std::vector<double> before = frameAgreement(played, first);
    std::vector<double> after = frameAgreement(played, second);
    // A pause in the film with sound in the translation either way (a voice running on)
    // tells neither run, and must not draw the gap to it either.
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] < 0.0 && before[i] == after[i] && before[i] == kSoundInSilence)
            before[i] = after[i] = 0.0;
    }
    const double frameSeconds = static_cast<double>(kEvidenceHop) / kRate / speed;
    const auto minGap = static_cast<std::size_t>(std::lround(lacking / frameSeconds));
    const CutPlace place = placeCut(before, after, minGap, kGapCost);
    // Frame n's middle lies at n hops plus half a frame; a cut between two frames lies half a
    // hop before the second one's middle.
    auto timeOf = [&](std::size_t frame) {
        const double sample = static_cast<double>(frame * kEvidenceHop) +
                              0.5 * static_cast<double>(kEvidenceFrame) -
                              0.5 * static_cast<double>(kEvidenceHop);
        return from + sample / kRate / speed;
    };
    const double end = timeOf(place.end);
    const double start = place.start - place.end == minGap ? end + lacking : timeOf(place.start);
    return {end, start};
}

} // namespace finder
