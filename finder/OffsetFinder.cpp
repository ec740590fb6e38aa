// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/OffsetFinder.h"

#include "finder/BlockTrack.h"
#include "finder/Correlation.h"
#include "finder/CutEvidence.h"
#include "finder/CutPlacement.h"
#include "finder/EnvelopeReading.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/LineFit.h"
#include "finder/OnsetEnvelope.h"
#include "finder/RunChain.h"
#include "finder/RunFit.h"
#include "finder/RunGrouping.h"
#include "finder/TimeScale.h"
#include "finder/TrackEnvelope.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>

namespace finder {
namespace {

constexpr double kRate = kAnalysisRate;
// How far the second pass looks on either side of where the rough line puts a stretch.
constexpr double kMarginSeconds = 1.0;
// Match points further than this from the line do not agree with it.
constexpr double kToleranceSeconds = 0.004;
// A stretch's GCC-PHAT peak must stand this far above the other lags to count as found.
constexpr double kMinPhaseScore = 7.0;
// Film stretches quieter than this (RMS, full scale 1) hold nothing to match.
constexpr double kSilence = 1e-4;
// Long reads are split so progress moves and a cancel is heard.
constexpr double kChunkSeconds = 60.0;
// The translation must hold at least this much of the film for a search to make sense.
constexpr double kMinOverlapSeconds = 6.0;
// Blocks whose offsets differ by no more than this are heard on one run of the film.
constexpr double kRunTolerance = 0.05;
// A run needs this many blocks: a single block at an offset of its own is a stray match.
constexpr std::size_t kMinRunBlocks = 2;
// Match points of all runs taken together, shared out by the runs' lengths.
constexpr double kRunStretches = 24.0;
constexpr std::size_t kMinRunStretches = 3;
constexpr std::size_t kMinRunInliers = 2;
// Stretches tried at each end of the film for sound to match, one after another.
constexpr int kEndTries = 3;
// How far the exact match of a run's stretch is looked for around its block's offset.
constexpr double kRunMarginSeconds = 0.5;
// What a frame of film costs that neither run takes, beyond the film time the translation
// plainly lacks: more than sound against a pause in the film weighs (see
// frameAgreement()), so that a translation's voice running on past a line of the film does
// not open a gap.
constexpr double kGapCost = 0.3;
// A run shorter than this between two runs at one offset is the sound repeating (a tune
// played twice), not a cut: the translation runs on unbroken.
constexpr double kRepeatSeconds = 30.0;
constexpr double kRepeatReach = 165.0;
// Film seconds looked at beyond the blocks on either side of a cut.
constexpr double kCutMarginSeconds = 1.0;

struct Cancelled {};

// Items 0..count-1 shared between the calling thread (even ones) and one more (odd ones),
// each told which of the two it runs on; with `two` false, all on the calling thread.
template <typename Work> void shareOut(std::size_t count, bool two, const Work &work)
{
    if (!two) {
        for (std::size_t i = 0; i < count; ++i)
            work(i, 0);
        return;
    }
    auto odd = std::async(std::launch::async, [&] {
        for (std::size_t i = 1; i < count; i += 2)
            work(i, 1);
    });
    for (std::size_t i = 0; i < count; i += 2)
        work(i, 0);
    odd.get();
}

// The runs one translation can hold one after another (see chainRuns()); neighbours left at
// one offset are one run.
std::vector<Run> heldRuns(const std::vector<Run> &runs, const std::vector<BlockMatch> &blocks,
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

struct Stretch {
    double filmStart = 0.0;
    std::vector<float> film;
    double translationStart = 0.0;
    std::vector<float> translation;
    bool found = false;
    MatchPoint point;
};

double rms(const std::vector<float> &samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float v : samples)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

std::size_t samplesIn(double seconds)
{
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kRate)));
}

class Search {
public:
    Search(AudioSource &film, AudioSource &translation, const FindOptions &options,
           const Progress &progress)
        : m_film(film), m_translation(translation), m_options(options), m_progress(progress)
    {
    }

    FindResult run();

private:
    struct Rough {
        double speed = 1.0;
        double offset = 0.0;
        double score = -1.0;
    };

    // Progress within the current phase, which covers [m_phaseFrom, m_phaseTo] of the whole.
    void report(double done)
    {
        const double whole = m_phaseFrom + (m_phaseTo - m_phaseFrom) * std::clamp(done, 0.0, 1.0);
        if (m_progress && !m_progress(whole))
            throw Cancelled{};
    }
    void phase(double from, double to)
    {
        m_phaseFrom = from;
        m_phaseTo = to;
    }
    std::vector<float> read(AudioSource &source, double start, double seconds, double doneFrom,
                            double doneTo);
    Rough roughLine();
    void matchStretch(Stretch &stretch, double length, double speed, double searchFrom,
                      double searchTo);
    void readEnvelopes();
    void readTranslationAhead();
    FindResult singleLine(const Rough &rough);
    bool endsOnLine(const FindResult &line);
    std::optional<FindResult> runLines(const std::vector<Run> &runs,
                                       const std::vector<BlockMatch> &blocks, double speed);
    // Where the run at `first` offset ends and the next at `second` begins, in film seconds,
    // both looked for between film times `from` and `to`.
    std::pair<double, double> cutBetween(AudioSource &film, AudioSource &translation, double from,
                                         double to, double speed, double first, double second);
    // A second reader of each track once the envelopes are read, for work shared between two
    // threads; false where there is none.
    bool secondReaders();

    AudioSource &m_film;
    AudioSource &m_translation;
    const FindOptions &m_options;
    const Progress &m_progress;
    double m_filmLength = 0.0;
    double m_translationLength = 0.0;
    double m_searchStart = 0.0; // film time of the first pass's minute
    double m_searchLength = 0.0;
    double m_phaseFrom = 0.0;
    double m_phaseTo = 1.0;
    double m_minSpeed = 1.0;
    double m_maxSpeed = 1.0;
    OnsetEnvelope m_filmRises;
    OnsetEnvelope m_translationRises;
    // Declared in this order: the reading ends before its reader goes.
    std::unique_ptr<AudioSource> m_translationReader;
    std::unique_ptr<EnvelopeReading> m_translationAhead;
    std::unique_ptr<AudioSource> m_filmReader;
};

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

bool Search::secondReaders()
{
    if (!m_translationReader || m_translationAhead)
        return false;
    if (!m_filmReader) {
        try {
            m_filmReader = m_film.another();
        } catch (const AudioError &) {
            return false;
        }
    }
    return m_filmReader != nullptr;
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
    m_minSpeed = *slowest * 0.99;
    m_maxSpeed = *fastest * 1.01;
    readTranslationAhead();

    // The first pass reports up to 0.55 of its own phase.
    phase(0.0, 0.18);
    const Rough rough = roughLine();
    if (rough.score < 0.0)
        return result;
    // One line for the whole film, as the stretches across it say. When every stretch is on
    // it, and so is the sound at both ends of what the two share, no cut lies anywhere
    // between (a cut moves the offset of all that follows it): the pair is one segment,
    // found from a few minutes of each track.
    phase(0.18, 0.4);
    const FindResult single = singleLine(rough);
    if (single.found() && single.confidence >= 1.0 && endsOnLine(single)) {
        m_translationAhead.reset();
        return single;
    }

    phase(0.4, 0.85);
    readEnvelopes();

    // Blocks over the whole film, each where the sound says, walked from the first pass's
    // minute: a translation made for another cut falls into runs of one offset.
    TrackOptions track;
    track.speed = rough.speed;
    track.anchorFilm = m_searchStart + m_searchLength / 2.0;
    track.anchorOffset = rough.offset;
    track.maxOffset = m_options.maxOffset;
    const std::vector<BlockMatch> blocks =
        trackBlocks(m_filmRises, m_translationRises, track, [&](double done) {
            report(0.8 + 0.2 * done);
            return true;
        });
    const std::vector<Run> runs = heldRuns(groupRuns(blocks, kRunTolerance, kMinRunBlocks), blocks,
                                           rough.speed, track.blockSeconds);
    m_filmRises = {};
    m_translationRises = {};

    phase(0.85, 1.0);
    if (runs.size() > 1) {
        if (auto mapped = runLines(runs, blocks, rough.speed))
            return *mapped;
    }
    report(1.0);
    return single;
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
    shareOut(stretches.size(), two, [&](std::size_t k, int) {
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
    shareOut(stretches.size(), two, [&](std::size_t k, int) {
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
    // Runs that exact matches do not bear out are left to their neighbours: a run's own
    // points always agree with its median, so it takes two. Neighbours left at one offset
    // are one run.
    struct Held {
        double offset;
        std::size_t firstBlock;
        std::size_t lastBlock;
    };
    std::vector<Held> held;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (fit.runInliers[r] < kMinRunInliers)
            continue;
        if (!held.empty() && std::abs(fit.offsets[r] - held.back().offset) <= 2 * kToleranceSeconds)
            held.back().lastBlock = runs[r].last();
        else
            held.push_back({fit.offsets[r], runs[r].first(), runs[r].last()});
    }
    // A short run minutes away from both neighbours is a tune heard again elsewhere, not a
    // stretch between two cuts, which lies within a cut's reach of one of them.
    for (std::size_t k = 0; k < held.size() && held.size() > 2;) {
        const double span =
            blocks[held[k].lastBlock].filmEnd - blocks[held[k].firstBlock].filmStart;
        auto far = [&](std::size_t other) {
            return std::abs(held[other].offset - held[k].offset) > kRepeatReach;
        };
        if (span < kRepeatSeconds && (k == 0 || far(k - 1)) &&
            (k + 1 == held.size() || far(k + 1))) {
            held.erase(held.begin() + static_cast<long>(k));
            k = 0;
        } else {
            ++k;
        }
    }
    for (std::size_t k = 1; k + 1 < held.size();) {
        const double span =
            blocks[held[k].lastBlock].filmEnd - blocks[held[k].firstBlock].filmStart;
        if (span < kRepeatSeconds &&
            std::abs(held[k - 1].offset - held[k + 1].offset) <= 2 * kToleranceSeconds) {
            held[k - 1].lastBlock = held[k + 1].lastBlock;
            held.erase(held.begin() + static_cast<long>(k),
                       held.begin() + static_cast<long>(k) + 2);
            k = std::max<std::size_t>(1, k - 1);
        } else {
            ++k;
        }
    }
    // Neighbours left at one offset are one run.
    for (std::size_t k = 1; k < held.size();) {
        if (std::abs(held[k].offset - held[k - 1].offset) <= 2 * kToleranceSeconds) {
            held[k - 1].lastBlock = held[k].lastBlock;
            held.erase(held.begin() + static_cast<long>(k));
        } else {
            ++k;
        }
    }
    if (held.size() < 2)
        return std::nullopt;

    // The cuts two at a time where each thread can have readers of its own.
    report(0.6);
    std::vector<std::pair<double, double>> cuts(held.size() - 1);
    const bool readersForTwo = two && secondReaders();
    shareOut(cuts.size(), readersForTwo, [&](std::size_t k, int thread) {
        const double from = std::max(0.0, blocks[held[k].lastBlock].filmStart - kCutMarginSeconds);
        const double to =
            std::min(m_filmLength, blocks[held[k + 1].firstBlock].filmEnd + kCutMarginSeconds);
        cuts[k] = cutBetween(thread == 0 ? m_film : *m_filmReader,
                             thread == 0 ? m_translation : *m_translationReader, from, to,
                             fit.speed, held[k].offset, held[k + 1].offset);
    });
    std::vector<OffsetSegment> segments;
    double start = 0.0;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        segments.push_back({start, cuts[k].first, held[k].offset});
        start = cuts[k].second;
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

std::pair<double, double> Search::cutBetween(AudioSource &filmSource,
                                             AudioSource &translationSource, double from, double to,
                                             double speed, double firstOffset, double secondOffset)
{
    // The film time the translation plainly lacks: where the translation runs on unbroken
    // over the cut, the jump back in offset.
    const double lacking = std::max(0.0, (firstOffset - secondOffset) / speed);
    // The film read on a thread of its own while the translation is read here.
    auto film = std::async(std::launch::async, [&] {
        return timeScaled(filmSource.read(from, samplesIn(to - from + 0.1)), speed,
                          samplesIn((to - from) * speed));
    });
    const std::size_t count = samplesIn((to - from) * speed);
    const std::vector<float> first = translationSource.read(speed * from + firstOffset, count);
    const std::vector<float> second = translationSource.read(speed * from + secondOffset, count);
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

} // namespace

FindResult findOffset(AudioSource &film, AudioSource &translation, const FindOptions &options,
                      const Progress &progress)
{
    try {
        return Search(film, translation, options, progress).run();
    } catch (const Cancelled &) {
        FindResult result;
        result.status = FindResult::Status::Cancelled;
        return result;
    } catch (const AudioError &error) {
        FindResult result;
        result.status = FindResult::Status::Error;
        result.error = error.what();
        return result;
    }
}

FindResult findOffset(const std::string &filmPath, const std::string &translationPath,
                      const FindOptions &options, const Progress &progress)
{
    try {
        FfmpegAudioSource film(filmPath);
        FfmpegAudioSource translation(translationPath);
        return findOffset(film, translation, options, progress);
    } catch (const AudioError &error) {
        FindResult result;
        result.status = FindResult::Status::Error;
        result.error = error.what();
        return result;
    }
}

} // namespace finder
