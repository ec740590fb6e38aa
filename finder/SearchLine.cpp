// SPDX-License-Identifier: GPL-3.0-or-later
// The first pass over a minute of the film, and the single line through stretches across
// all of it that a pair without a cut is.
#include "finder/Correlation.h"
#include "finder/Search.h"
#include "finder/TimeScale.h"

#include <algorithm>
#include <cmath>

namespace finder {
namespace {

// How far the second pass looks on either side of where the rough line puts a stretch.
constexpr double kMarginSeconds = 1.0;
// A stretch's GCC-PHAT peak must stand this far above the other lags to count as found.
constexpr double kMinPhaseScore = 7.0;
// Stretches tried at each end of the film for sound to match, one after another.
constexpr int kEndTries = 3;
// A minute of translation whose peak in the whole film stands this far above the other lags
// is surely there: the other minutes are not tried.
constexpr double kSureScore = 12.0;

} // namespace

Search::Rough Search::roughLine()
{
    const auto [slowest, fastest] =
        std::minmax_element(m_options.speeds.begin(), m_options.speeds.end());
    m_searchLength = std::min(m_options.searchSeconds, m_filmLength);
    // Far enough into the film that a translation missing its first minutes still holds it.
    m_searchStart = std::clamp(m_options.maxOffset + 10.0, 0.0, m_filmLength - m_searchLength);
    const double regionStart = std::max(0.0, *slowest * m_searchStart - m_options.maxOffset - 1.0);
    const double regionEnd =
        std::min(m_translationLength,
                 *fastest * (m_searchStart + m_searchLength) + m_options.maxOffset + 1.0);
    Rough best;
    if (regionEnd - regionStart < kMinOverlapSeconds)
        return best;

    const std::vector<float> film = read(m_film, m_searchStart, m_searchLength, 0.0, 0.08);
    const std::vector<float> region =
        read(m_translation, regionStart, regionEnd - regionStart, 0.08, 0.45);
    const OnsetEnvelope heard = onsetEnvelope(region);
    const auto frames = static_cast<long>(heard.frames);

    double done = 0.45;
    for (double speed : m_options.speeds) {
        const OnsetEnvelope played =
            onsetEnvelope(timeScaled(film, speed, samplesIn(m_searchLength * speed)));
        // Lags that keep the offset within the range searched.
        const double lagBase = (speed * m_searchStart - regionStart) * kEnvelopeRate;
        const auto minLag =
            static_cast<long>(std::floor(lagBase - (m_options.maxOffset + 1.0) * kEnvelopeRate));
        const auto maxLag =
            static_cast<long>(std::ceil(lagBase + (m_options.maxOffset + 1.0) * kEnvelopeRate));
        const long overlap = std::min(static_cast<long>(played.frames), frames) / 2;
        const Peak peak = envelopeMatch(heard, played, minLag, maxLag, overlap);
        if (peak.valid && peak.score > best.score) {
            best.score = peak.score;
            best.speed = speed;
            best.offset = regionStart + peak.lag / kEnvelopeRate - speed * m_searchStart;
        }
        done += 0.1 / static_cast<double>(m_options.speeds.size());
        report(done);
    }
    return best;
}

// The first pass the other way round, over the envelopes of both whole tracks: a minute of
// the translation (from its middle, then nearer either end, in case that one is the
// translation's own material) against the whole film at each speed, at any offset. The
// minute found stands in for the film's minute of the first pass.
Search::Rough Search::roughInWholeFilm()
{
    Rough best;
    const double length = std::min(m_options.searchSeconds, m_translationLength);
    if (length < kMinOverlapSeconds || m_filmRises.frames == 0 || m_translationRises.frames == 0)
        return best;
    const OnsetEnvelope film = envelopeSlice(m_filmRises, 0.0, m_filmRises.frames);
    double done = 0.0;
    for (const double share : {0.5, 0.2, 0.8}) {
        const double start = (m_translationLength - length) * share;
        for (double speed : m_options.speeds) {
            // The translation's minute at the film's pace.
            const auto frames = static_cast<long>(std::lround(length / speed * kEnvelopeRate));
            const OnsetEnvelope heard = envelopeSlice(m_translationRises, start * kEnvelopeRate,
                                                      static_cast<std::size_t>(frames), speed);
            const auto filmFrames = static_cast<long>(film.frames);
            const Peak peak = envelopeMatch(film, heard, -frames / 2, filmFrames - frames / 2,
                                            std::min(frames, filmFrames) / 2);
            if (peak.valid && peak.score > best.score) {
                best.score = peak.score;
                best.speed = speed;
                const double filmAt = peak.lag / kEnvelopeRate;
                best.offset = start - speed * filmAt;
                m_searchStart = std::max(0.0, filmAt);
                m_searchLength = std::min(length / speed, m_filmLength - m_searchStart);
            }
            done += 1.0 / (3.0 * static_cast<double>(m_options.speeds.size()));
            report(done);
        }
        if (best.score >= kSureScore)
            break;
    }
    return best;
}

// Finds the stretch's film sound, played at `speed`, in its part of the translation,
// with the stretch's start between `searchFrom` and `searchTo` seconds of translation time.
void Search::matchStretch(Stretch &stretch, double length, double speed, double searchFrom,
                          double searchTo)
{
    stretch.found = false;
    const std::size_t count = samplesIn(length * speed);
    const std::vector<float> played = timeScaled(stretch.film, speed, count);
    const Peak peak =
        phaseMatch(stretch.translation, played, (searchFrom - stretch.translationStart) * kRate,
                   (searchTo - stretch.translationStart) * kRate);
    if (!peak.valid || peak.score < kMinPhaseScore)
        return;
    stretch.found = true;
    stretch.point.film = stretch.filmStart + length / 2.0;
    stretch.point.translation =
        stretch.translationStart + (peak.lag + static_cast<double>(count) / 2.0) / kRate;
}

FindResult Search::singleLine(const Rough &rough)
{
    FindResult result;
    result.status = FindResult::Status::NoMatch;
    const double minSpeed = m_minSpeed;
    const double maxSpeed = m_maxSpeed;

    // Film time that the translation covers, on the rough line.
    const double from = std::max(0.0, -rough.offset / rough.speed);
    const double to = std::min(m_filmLength, (m_translationLength - rough.offset) / rough.speed);
    const double length = std::min(m_options.stretchSeconds, (to - from) / 3.0);
    if (length < 2.0)
        return result;
    const int count = std::clamp(static_cast<int>((to - from) / length), 1, m_options.stretches);

    std::vector<Stretch> stretches(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        stretches[static_cast<std::size_t>(k)].filmStart =
            from + (to - from - length) * (k + 0.5) / count;
    // Nearest the first pass's minute first: the line is surest there, and each stretch
    // found sharpens it for those further away.
    const double centre = m_searchStart + m_searchLength / 2.0;
    std::sort(stretches.begin(), stretches.end(), [&](const Stretch &a, const Stretch &b) {
        return std::abs(a.filmStart - centre) < std::abs(b.filmStart - centre);
    });

    double speed = rough.speed;
    double offset = rough.offset;
    std::vector<MatchPoint> points;
    std::size_t usable = 0;
    double done = 0.0;
    const double step = 0.95 / count;
    for (Stretch &stretch : stretches) {
        stretch.film = read(m_film, stretch.filmStart, length + 0.1, done, done + step / 3);
        if (rms(stretch.film) < kSilence) {
            stretch.film.clear();
            done += step;
            continue;
        }
        ++usable;
        const double expected = speed * stretch.filmStart + offset;
        stretch.translationStart = expected - kMarginSeconds;
        stretch.translation =
            read(m_translation, stretch.translationStart, length * speed + 2 * kMarginSeconds,
                 done + step / 3, done + step);
        done += step;
        matchStretch(stretch, length, speed, expected - kMarginSeconds, expected + kMarginSeconds);
        if (!stretch.found)
            continue;
        points.push_back(stretch.point);
        if (points.size() >= 3) {
            const LineFit now = fitLine(points, kToleranceSeconds, minSpeed, maxSpeed);
            if (now.valid && now.inlierCount >= 3) {
                speed = now.speed;
                offset = now.offset;
            }
        }
    }

    // Once more at the speed measured across the whole film, each stretch near where the
    // line puts it: the film sound now plays at the translation's pace in every stretch.
    points.clear();
    for (Stretch &stretch : stretches) {
        if (stretch.film.empty() || stretch.translation.empty())
            continue;
        const double expected = speed * stretch.filmStart + offset;
        matchStretch(stretch, length, speed, expected - 2 * kToleranceSeconds,
                     expected + 2 * kToleranceSeconds);
        if (stretch.found)
            points.push_back(stretch.point);
    }
    report(0.98);
    const LineFit fit = fitLine(points, kToleranceSeconds, minSpeed, maxSpeed);
    if (!fit.valid || fit.inlierCount < 3 || 3 * fit.inlierCount < usable)
        return result;
    result.status = FindResult::Status::Match;
    result.speed = fit.speed;
    result.offset = fit.offset;
    result.confidence = static_cast<double>(fit.inlierCount) / static_cast<double>(usable);
    result.map = OffsetMap({OffsetSegment{0.0, m_filmLength, fit.offset}}, fit.speed);
    report(1.0);
    return result;
}

// Whether the first and the last stretch with sound of the film time both tracks share lie
// on the line found.
bool Search::endsOnLine(const FindResult &line)
{
    const double length = m_options.stretchSeconds;
    const double from = std::max(0.0, -line.offset / line.speed) + 0.5;
    const double to =
        std::min(m_filmLength, (m_translationLength - line.offset) / line.speed) - length - 0.5;
    if (to - from < 2.0 * length)
        return true;
    for (const double direction : {1.0, -1.0}) {
        bool onLine = false;
        for (int k = 0; k < kEndTries && !onLine; ++k) {
            Stretch stretch;
            stretch.filmStart = direction > 0 ? from + k * length : to - k * length;
            stretch.film = m_film.read(stretch.filmStart, samplesIn(length + 0.1));
            if (rms(stretch.film) < kSilence)
                continue;
            const double expected = line.speed * stretch.filmStart + line.offset;
            stretch.translationStart = expected - kMarginSeconds;
            stretch.translation = m_translation.read(
                stretch.translationStart, samplesIn(length * line.speed + 2 * kMarginSeconds));
            matchStretch(stretch, length, line.speed, expected - kMarginSeconds,
                         expected + kMarginSeconds);
            onLine = stretch.found &&
                     std::abs(stretch.point.translation -
                              (line.speed * stretch.point.film + line.offset)) <= kToleranceSeconds;
            if (!onLine)
                return false;
        }
        if (!onLine)
            return false;
    }
    return true;
}

} // namespace finder
