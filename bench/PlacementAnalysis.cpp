// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/PlacementAnalysis.h"

#include "bench/PilotTracker.h"
#include "bench/SignalLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A placement not heard within this long is counted as misplaced sound.
constexpr double lateLimit = 2.0;
// How long a placement may take to correct itself after it is heard (looks and speed
// changes included).
constexpr double correctionTime = 3.0;
// How much earlier than it is played a sound may appear in the recording.
constexpr double earlyDating = 0.25;

// Bursts of one stretch of playback: heard within this long of each other, and starting
// within this much of each other.
constexpr double neighbourhood = 3.5;
constexpr double sameTrack = 0.1;

using Heard = PlacementAnalysis::Heard;

} // namespace

std::vector<Heard> PlacementAnalysis::heard(const std::vector<float> &samples,
                                            const SignalLayout::Band &band,
                                            const FileCalibration &file, double pace,
                                            bool whileCorrecting)
{
    // Looked for at the pace itself and, for a player correcting by a change of speed, at
    // paces up to 2 % off it in steps a 40 ms tone still matches across; of bursts found at
    // several, the one matched best is kept.
    std::vector<double> offs{0.0};
    if (whileCorrecting)
        for (int step = 1; step <= 8; ++step)
            offs.insert(offs.end(), {-0.0025 * step, 0.0025 * step});
    std::vector<BurstDetector::Burst> bursts;
    for (const double off : offs)
        for (const auto &burst :
             BurstDetector(band, pace * (1.0 + off)).detect(samples.data(), samples.size(), 0.0)) {
            const auto same = std::find_if(bursts.begin(), bursts.end(), [&](const auto &b) {
                return std::abs(b.time - burst.time) < SignalLayout::toneLength;
            });
            if (same == bursts.end())
                bursts.push_back(burst);
            else if (burst.level > same->level)
                *same = burst;
        }
    std::sort(bursts.begin(), bursts.end(),
              [](const auto &a, const auto &b) { return a.time < b.time; });
    std::vector<Heard> all;
    for (const auto &burst : bursts) {
        const double position = file.timeOf(burst.second);
        if (position >= 0.0)
            all.push_back({burst.time, position});
    }
    // A code tone read wrong (the translation's tones move by up to 2 % while the player
    // corrects by a change of speed) names another second of the file. A burst whose
    // playback start agrees with no other burst heard within a few seconds is such a
    // misreading: any real placement is heard in every burst after it.
    std::vector<Heard> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const double start = all[i].time - all[i].position / pace;
        bool agrees = false;
        for (std::size_t j = 0; j < all.size() && !agrees; ++j)
            agrees = j != i && std::abs(all[j].time - all[i].time) < neighbourhood &&
                     std::abs(all[j].time - all[j].position / pace - start) < sameTrack;
        if (agrees)
            out.push_back(all[i]);
    }
    return out;
}

namespace {

// The film position heard at time t, from the film bursts around it, provided the film
// played on steadily between them.
std::optional<double> filmPositionAt(const std::vector<Heard> &film, double t)
{
    const auto after = std::upper_bound(film.begin(), film.end(), t,
                                        [](double v, const Heard &h) { return v < h.time; });
    const auto steady = [](const Heard &a, const Heard &b) {
        const double span = b.time - a.time;
        return std::abs((b.position - a.position) - span) < 0.002 && span < 1.5;
    };
    if (after != film.begin() && after != film.end() && steady(*(after - 1), *after)) {
        const auto before = after - 1;
        return before->position + (t - before->time) * (after->position - before->position) /
                                      (after->time - before->time);
    }
    if (after != film.end()) {
        // Before the film's first burst from its start: where its steady course puts it,
        // back to its first sound. A translation heard ahead of a film whose sound starts
        // late is heard then, and its error counts like any other.
        const auto next = after + 1;
        const double position = after->position - (after->time - t);
        if (after->position < 1.0 && next != film.end() && steady(*after, *next) && position >= 0.0)
            return position;
        return std::nullopt;
    }
    if (after == film.begin())
        return std::nullopt;
    const auto before = after - 1;
    if (t - before->time < 1.05)
        return before->position + (t - before->time);
    return std::nullopt;
}

// The players' reading at time t, between the two readings around it.
std::optional<std::pair<double, double>>
readingAt(const std::vector<PlacementAnalysis::Reading> &readings, double t)
{
    const auto after =
        std::upper_bound(readings.begin(), readings.end(), t,
                         [](double v, const PlacementAnalysis::Reading &r) { return v < r.at; });
    if (after == readings.begin() || after == readings.end())
        return std::nullopt;
    const auto &a = *(after - 1);
    const auto &b = *after;
    // Only between readings that went on steadily: across a jump there is nothing to
    // interpolate.
    const double span = b.at - a.at;
    const auto steady = [span](double from, double to) {
        return std::abs(to - from - span) < 0.005;
    };
    if (span > 0.1 || !steady(a.film, b.film) || !steady(a.translation, b.translation))
        return std::nullopt;
    const double f = (t - a.at) / span;
    return std::pair{a.film + f * (b.film - a.film),
                     a.translation + f * (b.translation - a.translation)};
}

double slopePerMinute(const std::vector<std::pair<double, double>> &points)
{
    if (points.size() < 3)
        return 0.0;
    double mx = 0, my = 0;
    for (const auto &[x, y] : points) {
        mx += x;
        my += y;
    }
    mx /= static_cast<double>(points.size());
    my /= static_cast<double>(points.size());
    double sxy = 0, sxx = 0;
    for (const auto &[x, y] : points) {
        sxy += (x - mx) * (y - my);
        sxx += (x - mx) * (x - mx);
    }
    return sxx > 0 ? sxy / sxx * 60.0 : 0.0;
}

} // namespace

PlacementAnalysis::PlacementAnalysis(const FileCalibration &film,
                                     const FileCalibration &translation)
    : film_(film), translation_(translation)
{
}

PlacementAnalysis::Result PlacementAnalysis::analyse(const std::vector<float> &samples,
                                                     double firstSampleTime,
                                                     const std::vector<Placement> &placements,
                                                     double endTime,
                                                     const std::vector<Reading> &readings) const
{
    Result result;
    if (placements.empty())
        return result;
    const auto film = heard(samples, SignalLayout::filmBand, film_);
    const auto translation = heard(samples, SignalLayout::translationBand, translation_);
    result.filmBursts = static_cast<int>(film.size());
    result.translationBursts = static_cast<int>(translation.size());
    const PilotTracker pilot(samples.data(), samples.size());
    const double recordingEnd = std::min(
        endTime - firstSampleTime, static_cast<double>(samples.size()) / SignalLayout::sampleRate);

    const double measureStart = std::max(0.0, placements.front().at - firstSampleTime);
    for (const auto &gap : pilot.gaps(measureStart, recordingEnd)) {
        result.gapsMs.push_back(gap.length * 1000.0);
        const bool followsPlacement =
            std::any_of(placements.begin(), placements.end(), [&](const Placement &p) {
                const double at = p.at - firstSampleTime;
                return gap.start >= at - 0.05 && gap.start < at + 1.5;
            });
        if (followsPlacement)
            result.gapsAfterPlacementMs.push_back(gap.length * 1000.0);
    }

    std::vector<std::pair<double, double>> longestStretch;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const double from = std::max(0.0, placements[i].at - firstSampleTime);
        const double to =
            i + 1 < placements.size() ? placements[i + 1].at - firstSampleTime : recordingEnd;
        if (to <= from)
            continue;
        // What was heard before the placement took effect still belongs to the one before.
        double measureFrom = from;
        const double change = pilot.firstChange(from, std::min(to, from + 1.5));
        if (change >= 0.0) {
            result.heardAfterMs.push_back(std::max(0.0, change - from) * 1000.0);
            if (!placements[i].dueAtOnce)
                measureFrom = change + 0.005;
        }
        std::vector<std::pair<double, double>> stretch;
        for (const auto &heard : translation) {
            if (heard.time < measureFrom || heard.time >= to)
                continue;
            const auto filmPosition = filmPositionAt(film, heard.time);
            if (!filmPosition)
                continue;
            double error = (heard.position - (*filmPosition + placements[i].offset)) * 1000.0;
            bool readBeforeCall = false;
            // The recording is dated by when the monitor hands over its samples, which can
            // be a little before the sink plays them: the next placement's sound may seem to
            // come just before its call. It is that placement's sound, and counts for it.
            if (i + 1 < placements.size() && heard.time >= to - earlyDating &&
                std::abs(error) > 50.0) {
                const double next =
                    (heard.position - (*filmPosition + placements[i + 1].offset)) * 1000.0;
                if (std::abs(next) < 50.0) {
                    error = next;
                    // The readings at that moment are still those before the call.
                    readBeforeCall = true;
                }
            }
            // Until the placement is heard the translation goes on where the previous one
            // put it; that sound belongs to the previous placement.
            if (i > 0 && heard.time < from + lateLimit && std::abs(error) > 50.0) {
                const double previous =
                    (heard.position - (*filmPosition + placements[i - 1].offset)) * 1000.0;
                if (std::abs(previous) < 50.0)
                    continue;
            }
            result.errorsMs.push_back(error);
            // Drift is how the sound moves apart in steady play; the first seconds belong
            // to the placement's own correction, which its error already shows.
            if (heard.time >= measureFrom + correctionTime)
                stretch.emplace_back(heard.time, error);
            if (const auto r = readBeforeCall ? std::nullopt
                                              : readingAt(readings, heard.time + firstSampleTime))
                result.readingSkewMs.push_back(
                    ((heard.position - r->second) - (*filmPosition - r->first)) * 1000.0);
        }
        if (to - from > result.driftSpanSeconds && stretch.size() >= 10) {
            result.driftSpanSeconds = to - from;
            longestStretch = stretch;
        }
    }
    result.driftMsPerMinute = slopePerMinute(longestStretch);
    return result;
}
