// SPDX-License-Identifier: GPL-3.0-or-later
// The search as a whole, and the reading of both tracks it needs.
#include "finder/Search.h"

#include "finder/BlockTrack.h"
#include "finder/RunGrouping.h"
#include "finder/TrackEnvelope.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace finder {
namespace {

// Long reads are split so progress moves and a cancel is heard.
constexpr double kChunkSeconds = 60.0;
// A run needs this many blocks: a single block at an offset of its own is a stray match.
constexpr std::size_t kMinRunBlocks = 2;

} // namespace

FindResult Search::run()
{
    FindResult result;
    result.status = FindResult::Status::NoMatch;
    m_filmLength = m_film.duration();
    m_translationLength = m_translation.duration();
    if (m_filmLength < kMinOverlapSeconds || m_translationLength < kMinOverlapSeconds)
        return result;
    const auto [slowest, fastest] =
        std::minmax_element(m_options.speeds.begin(), m_options.speeds.end());
    m_minSpeed = *slowest * (1.0 - m_options.speedLatitude);
    m_maxSpeed = *fastest * (1.0 + m_options.speedLatitude);
    readTranslationAhead();

    // The first pass reports up to 0.55 of its own phase.
    phase(0.0, 0.18);
    Rough rough = roughLine();
    // One line for the whole film, as the stretches across it say. When every stretch is on
    // it, and so is the sound at both ends of what the two share, no cut lies anywhere
    // between (a cut moves the offset of all that follows it): the pair is one segment,
    // found from a few minutes of each track.
    phase(0.18, 0.4);
    FindResult single = result;
    if (rough.score >= 0.0)
        single = singleLine(rough);
    if (single.found() && single.confidence >= 1.0 && endsOnLine(single)) {
        m_translationAhead.reset();
        return covering(single);
    }

    phase(0.4, 0.75);
    readEnvelopes();

    // A translation that lacks the film's minute the first pass compared (one that ends
    // early, a stretch of the film, a sample) is looked for the other way round: a minute of
    // the translation anywhere in the whole film.
    if (!single.found()) {
        phase(0.75, 0.77);
        rough = roughInWholeFilm();
        if (rough.score < 0.0)
            return result;
        phase(0.77, 0.8);
        single = singleLine(rough);
        if (single.found() && single.confidence >= 1.0 && endsOnLine(single))
            return covering(single);
    }

    // Blocks over the whole film, each where the sound says, walked from the first pass's
    // minute: a translation made for another cut falls into runs of one offset.
    TrackOptions track;
    track.speed = rough.speed;
    track.anchorFilm = m_searchStart + m_searchLength / 2.0;
    track.anchorOffset = rough.offset;
    track.maxOffset = m_options.maxOffset;
    phase(0.8, 0.85);
    const std::vector<BlockMatch> blocks =
        trackBlocks(m_filmRises, m_translationRises, track, [&](double done) {
            report(done);
            return true;
        });
    const std::vector<Run> runs = chainedRuns(groupRuns(blocks, kRunTolerance, kMinRunBlocks),
                                              blocks, rough.speed, track.blockSeconds);
    m_filmRises = {};
    m_translationRises = {};

    phase(0.85, 1.0);
    if (runs.size() > 1) {
        if (auto mapped = runLines(runs, blocks, rough.speed))
            return covering(*mapped);
    }
    report(1.0);
    return single.found() ? covering(single) : single;
}

// Where the translation's first and last seconds belong on the map found, within the film.
FindResult Search::covering(FindResult found) const
{
    const std::vector<OffsetSegment> &segments = found.map.segments();
    const double speed = found.map.speed();
    found.coversFrom = std::clamp(-segments.front().offset / speed, 0.0, m_filmLength);
    found.coversTo = std::clamp((m_translationLength - segments.back().offset) / speed,
                                found.coversFrom, m_filmLength);
    return found;
}

// Both tracks read through at once, the translation on a thread of its own, begun with the
// search where it could be.
void Search::readEnvelopes()
{
    const double total = m_filmLength + m_translationLength;
    if (!m_translationAhead)
        m_translationAhead = std::make_unique<EnvelopeReading>(m_translation);
    EnvelopeReading &translation = *m_translationAhead;
    double filmRead = 0.0;
    auto tell = [&] { report((filmRead + translation.secondsRead()) / total); };
    m_filmRises = trackEnvelope(m_film, [&](double read) {
        filmRead = read;
        tell();
        return true;
    });
    m_translationRises = translation.take(tell);
    m_translationAhead.reset();
}

// A translation made for another cut needs its whole track read, which takes longer than
// anything else the search does; the core the first pass leaves idle begins it at once.
// A pair without a cut is found before it is needed, and the reading is dropped.
void Search::readTranslationAhead()
{
    if (std::thread::hardware_concurrency() < 2)
        return;
    try {
        m_translationReader = m_translation.another();
    } catch (const AudioError &) {
        // The search goes on with the one reader it has.
    }
    if (m_translationReader)
        m_translationAhead = std::make_unique<EnvelopeReading>(*m_translationReader);
}

std::vector<float> Search::read(AudioSource &source, double start, double seconds, double doneFrom,
                                double doneTo)
{
    std::vector<float> samples;
    samples.reserve(samplesIn(seconds));
    for (double at = 0.0; at < seconds; at += kChunkSeconds) {
        const double part = std::min(kChunkSeconds, seconds - at);
        const std::vector<float> chunk =
            source.read(start + at, samplesIn(start + at + part) - samplesIn(start + at));
        samples.insert(samples.end(), chunk.begin(), chunk.end());
        report(doneFrom + (doneTo - doneFrom) * (at + part) / seconds);
    }
    return samples;
}

} // namespace finder
