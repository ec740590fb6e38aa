// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The offset search behind findOffset(), in parts: the first pass and the single line over
// the film (SearchLine.cpp), the runs of a translation made for another cut
// (SearchRuns.cpp), and the reading of both tracks that ties them together (Search.cpp).

#include "finder/AudioSource.h"
#include "finder/BlockMatch.h"
#include "finder/EnvelopeReading.h"
#include "finder/FindResult.h"
#include "finder/LineFit.h"
#include "finder/OffsetFinder.h"
#include "finder/OnsetEnvelope.h"
#include "finder/RunGrouping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace finder {

inline constexpr double kRate = kAnalysisRate;
// Match points further than this from the line do not agree with it.
inline constexpr double kToleranceSeconds = 0.004;
// Film stretches quieter than this (RMS, full scale 1) hold nothing to match.
inline constexpr double kSilence = 1e-4;
// The translation must hold at least this much of the film for a search to make sense.
inline constexpr double kMinOverlapSeconds = 6.0;
// Blocks whose offsets differ by no more than this are heard on one run of the film.
inline constexpr double kRunTolerance = 0.05;

struct Cancelled {};

// Items 0..count-1 shared between the calling thread (even ones) and one more (odd ones);
// with `two` false, all on the calling thread.
template <typename Work> void shareOut(std::size_t count, bool two, const Work &work)
{
    if (!two) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    auto odd = std::async(std::launch::async, [&] {
        for (std::size_t i = 1; i < count; i += 2)
            work(i);
    });
    for (std::size_t i = 0; i < count; i += 2)
        work(i);
    odd.get();
}

// The runs one translation can hold one after another (see chainRuns()); neighbours left at
// one offset are one run.
std::vector<Run> chainedRuns(const std::vector<Run> &runs, const std::vector<BlockMatch> &blocks,
                             double speed, double blockSeconds);

struct Stretch {
    double filmStart = 0.0;
    std::vector<float> film;
    double translationStart = 0.0;
    std::vector<float> translation;
    bool found = false;
    MatchPoint point;
};

inline double rms(const std::vector<float> &samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float v : samples)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

inline std::size_t samplesIn(double seconds)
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
    Rough roughInWholeFilm();
    void matchStretch(Stretch &stretch, double length, double speed, double searchFrom,
                      double searchTo);
    void readEnvelopes();
    void readTranslationAhead();
    FindResult singleLine(const Rough &rough);
    FindResult covering(FindResult found) const;
    bool endsOnLine(const FindResult &line);
    std::optional<FindResult> runLines(const std::vector<Run> &runs,
                                       const std::vector<BlockMatch> &blocks, double speed);
    // Where the run at `first` offset ends and the next at `second` begins, in film seconds,
    // both looked for between film times `from` and `to`.
    std::pair<double, double> cutBetween(double from, double to, double speed, double first,
                                         double second);

    AudioSource &m_film;
    AudioSource &m_translation;
    const FindOptions &m_options;
    const Progress &m_progress;
    double m_filmLength = 0.0;
    double m_translationLength = 0.0;
    double m_searchStart = 0.0; // film time of the minute the first pass found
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
};

} // namespace finder
