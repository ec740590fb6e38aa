// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/FinderHeardBoundaries.h"

#include "bench/HeardCopy.h"
#include "bench/HeardFromFiles.h"
#include "bench/PlayerPair.h"
#include "bench/SinkRecorder.h"
#include "finder/Correlation.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"
#include "offsetmap/OffsetMap.h"
#include "tests/support/wait/RunEventLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

namespace {

using Crossing = BoundaryListening::Crossing;
using Anchor = BoundaryListening::Anchor;

constexpr double kRate = finder::kAnalysisRate;

// Across a boundary: the film is moved this far before it (and before the film time the
// translation lacks there), so that Synchronization has settled when the film gets there,
// and what is heard is read from a second after the boundary over a stretch short enough
// to still be that second.
constexpr double kLead = 6.0;
constexpr double kAfter = 1.0;
constexpr double kBoundaryListen = 3.0;
// Through film time the translation lacks, the first and last tenth of a second belong to
// the pause and the start; the rest is read in stretches of up to 4 s, and film time
// lacked shorter than half a second has no inside to listen to.
constexpr double kLackedMargin = 0.1;
constexpr double kLackedStretch = 4.0;
constexpr double kShortestLacked = 0.5;

std::vector<Crossing> crossingsOf(const OffsetMap &map, double filmLength)
{
    const std::vector<OffsetSegment> &segments = map.segments();
    std::vector<Crossing> crossings;
    if (segments.front().filmStart > 0.0)
        crossings.push_back({0.0, segments.front().filmStart});
    for (std::size_t i = 1; i < segments.size(); ++i)
        crossings.push_back(
            {std::min(segments[i - 1].filmEnd, segments[i].filmStart), segments[i].filmStart});
    if (segments.back().filmEnd < filmLength)
        crossings.push_back({segments.back().filmEnd, filmLength});
    return crossings;
}

// Whether a stretch a second after the crossing lies inside the film.
bool heardAfter(const Crossing &crossing, double filmLength)
{
    return crossing.at + kAfter + kBoundaryListen + kFilmMargin < filmLength;
}

// The inside of the film time lacked, in stretches of up to kLackedStretch.
std::vector<std::pair<double, double>> lackedStretches(const Crossing &crossing)
{
    std::vector<std::pair<double, double>> stretches;
    if (crossing.lacked() < kShortestLacked)
        return stretches;
    const double from = crossing.lackedFrom + kLackedMargin;
    const double length = crossing.lacked() - 2 * kLackedMargin;
    const auto pieces = static_cast<int>(std::ceil(length / kLackedStretch));
    for (int i = 0; i < pieces; ++i)
        stretches.emplace_back(from + i * length / pieces, length / pieces);
    return stretches;
}

void reportCrossing(const Crossing &crossing, const HeardCopy *copy, double playingDb,
                    bool anyLacked, double silentDb)
{
    std::printf("%.3f %.3f ", crossing.at, crossing.lacked());
    if (!copy)
        std::printf("- - - -");
    else if (copy->found)
        std::printf("%.2f %.1f %.1f %.1f", copy->ms, copy->score, copy->filmScore, playingDb);
    else
        std::printf("merged %.1f %.1f %.1f", copy->score, copy->filmScore, playingDb);
    if (anyLacked && !std::isfinite(silentDb))
        std::printf(" film-unheard\n");
    else if (anyLacked)
        std::printf(" %.1f\n", silentDb);
    else
        std::printf(" -\n");
    std::fflush(stdout);
}

// What was heard from film time `from` on for `seconds`, with the film around it: found
// first from the film's position read nearest that time, then read again from where the
// film's own sound says that film time was heard. Empty when the film is not found there.
struct Heard {
    std::vector<float> listened;
    std::vector<float> filmSound;
};

Heard heardFrom(finder::AudioSource &heard, finder::AudioSource &film,
                const std::vector<Anchor> &anchors, double firstSample, double from, double seconds)
{
    if (anchors.empty())
        return {};
    const Anchor &nearest =
        *std::min_element(anchors.begin(), anchors.end(), [from](const Anchor &a, const Anchor &b) {
            return std::abs(a.film - from) < std::abs(b.film - from);
        });
    double at = nearest.steady - firstSample + (from - nearest.film);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    Heard result;
    result.filmSound = filmAround(film, from, seconds);
    const finder::Peak direct =
        finder::phaseMatch(result.filmSound, heard.read(at, count), (kFilmMargin - 0.5) * kRate,
                           (kFilmMargin + 0.5) * kRate);
    if (!direct.valid)
        return {};
    at += kFilmMargin - direct.lag / kRate;
    if (at < 0.0)
        return {};
    result.listened = heard.read(at, count);
    return result;
}

} // namespace

int checkBoundaries(const char *filmPath, const char *translationPath, double shiftMs)
{
    const finder::FindResult result = finder::findOffset(filmPath, translationPath);
    if (!result.found()) {
        std::cerr << "voxtandem-finder-heard: no match\n";
        return 2;
    }
    const OffsetMap &map = result.map;
    finder::FfmpegAudioSource film(filmPath);
    finder::FfmpegAudioSource translation(translationPath);
    const double speed = map.speed();
    const double shift = shiftMs / 1000.0;
    for (const Crossing &crossing : crossingsOf(map, film.duration())) {
        HeardCopy copy;
        double playingDb = std::nan("");
        const bool after = heardAfter(crossing, film.duration());
        if (after) {
            const double from = crossing.at + kAfter;
            const std::vector<float> heard =
                mixed(film, translation, from, kBoundaryListen, speed,
                      speed * from + map.offsetAt(crossing.at) + shift);
            const std::vector<float> around = filmAround(film, from, kBoundaryListen);
            const HeardRest rest = takeFilmOut(around, heard, kFilmMargin * kRate);
            copy = copyInRest(around, rest);
            playingDb = rest.db;
        }
        double aloneDb = -INFINITY, playedOnDb = -INFINITY;
        const double onwardOffset = map.offsetAt(crossing.lackedFrom - 1e-3);
        for (const auto &[from, seconds] : lackedStretches(crossing)) {
            const std::vector<float> around = filmAround(film, from, seconds);
            const std::vector<float> alone =
                film.read(from, static_cast<std::size_t>(seconds * kRate));
            aloneDb = std::max(aloneDb, beyondFilmDb(around, alone, kFilmMargin * kRate));
            const std::vector<float> playedOn =
                mixed(film, translation, from, seconds, speed, speed * from + onwardOffset + shift);
            playedOnDb = std::max(playedOnDb, beyondFilmDb(around, playedOn, kFilmMargin * kRate));
        }
        const bool anyLacked = !lackedStretches(crossing).empty();
        reportCrossing(crossing, after ? &copy : nullptr, playingDb, anyLacked, aloneDb);
        if (after) {
            // Matched with the film's own sound left in, as the moments' measure does.
            const double from = crossing.at + kAfter;
            const HeardCopy direct =
                copyOffset(filmAround(film, from, kBoundaryListen),
                           mixed(film, translation, from, kBoundaryListen, speed,
                                 speed * from + map.offsetAt(crossing.at) + shift),
                           kFilmMargin * kRate);
            std::printf("  with the film's sound left in: %s %.2f ms, score %.1f\n",
                        direct.found ? "a copy" : "merged", direct.ms, direct.score);
        }
        if (anyLacked)
            std::printf("  played on through the film time lacked: %.1f dB at the loudest\n",
                        playedOnDb);
        std::fflush(stdout);
    }
    return 0;
}

BoundaryListening::BoundaryListening(const OffsetMap &map, double filmLength)
    : filmLength_(filmLength), crossings_(crossingsOf(map, filmLength))
{
}

bool BoundaryListening::playAcross(PlayerPair &pair)
{
    for (const Crossing &crossing : crossings_) {
        // As a viewer would: the film moved in its own player a few seconds before,
        // Synchronization, then played straight across.
        const double start = std::max(0.0, crossing.lackedFrom - kLead);
        const double end = heardAfter(crossing, filmLength_)
                               ? crossing.at + kAfter + kBoundaryListen + 0.5
                               : crossing.at - kLackedMargin;
        pair.moveFilmTo(start);
        RunEventLoop::forTime(std::chrono::milliseconds(1500));
        pair.synchronizeWithDifferential();
        std::vector<Anchor> anchors;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(std::lround((end - start + 30.0) * 1000.0));
        for (;;) {
            RunEventLoop::forTime(std::chrono::milliseconds(100));
            anchors.push_back({SinkRecorder::steadyNow(), pair.positions().first});
            if (anchors.back().film >= end)
                break;
            if (std::chrono::steady_clock::now() > deadline) {
                std::cerr << "voxtandem-finder-heard: the film did not reach " << end << " s\n";
                return false;
            }
        }
        passes_.push_back(std::move(anchors));
    }
    return true;
}

bool BoundaryListening::report(finder::AudioSource &heard, finder::AudioSource &film,
                               double firstSampleSteady) const
{
    for (std::size_t i = 0; i < passes_.size(); ++i) {
        const Crossing &crossing = crossings_[i];
        HeardCopy copy;
        double playingDb = std::nan("");
        const bool after = heardAfter(crossing, filmLength_);
        if (after) {
            const Heard h = heardFrom(heard, film, passes_[i], firstSampleSteady,
                                      crossing.at + kAfter, kBoundaryListen);
            if (h.listened.empty()) {
                std::cerr << "voxtandem-finder-heard: the film was not heard after " << crossing.at
                          << " s\n";
                return false;
            }
            const HeardRest rest = takeFilmOut(h.filmSound, h.listened, kFilmMargin * kRate);
            copy = copyInRest(h.filmSound, rest);
            playingDb = rest.db;
        }
        double silentDb = -INFINITY;
        const auto stretches = lackedStretches(crossing);
        for (const auto &[from, seconds] : stretches) {
            const Heard h = heardFrom(heard, film, passes_[i], firstSampleSteady, from, seconds);
            // Not found there: only something else than the film was heard.
            silentDb = h.listened.empty() ? INFINITY
                                          : std::max(silentDb, beyondFilmDb(h.filmSound, h.listened,
                                                                            kFilmMargin * kRate));
        }
        reportCrossing(crossing, after ? &copy : nullptr, playingDb, !stretches.empty(), silentDb);
    }
    return true;
}
