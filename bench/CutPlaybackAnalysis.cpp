// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/CutPlaybackAnalysis.h"

#include "bench/PilotTracker.h"
#include "bench/PlacementAnalysis.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

namespace {

using Heard = PlacementAnalysis::Heard;

// The film's bursts this near a film position date the recording there.
constexpr double kNeighbourhood = 4.0;
// Measured this long after the translation is due to sound in step again.
constexpr double kAfter = 1.0;
constexpr double kLaterUntil = 6.0;
// Kept off the gap's ends for its level: the pause and the start take a moment to be heard.
constexpr double kGapMargin = 0.1;

// Film position minus recording time near a film position (or near a moment of the
// recording): the median over the film's bursts around it, so that a misread burst does not
// move it.
std::optional<double> filmLead(const std::vector<Heard> &film, double near, bool byTime = false)
{
    std::vector<double> leads;
    for (const Heard &h : film)
        if (std::abs((byTime ? h.time : h.position) - near) < kNeighbourhood)
            leads.push_back(h.position - h.time);
    if (leads.size() < 3)
        return std::nullopt;
    std::nth_element(leads.begin(), leads.begin() + static_cast<long>(leads.size() / 2),
                     leads.end());
    return leads[leads.size() / 2];
}

} // namespace

CutPlaybackAnalysis::CutPlaybackAnalysis(const FileCalibration &film,
                                         const FileCalibration &translation)
    : film_(film), translation_(translation)
{
}

std::vector<CutBoundaryResult> CutPlaybackAnalysis::analyse(const std::vector<float> &samples,
                                                            const OffsetMap &map, double filmFrom,
                                                            double filmTo) const
{
    const auto film = PlacementAnalysis::heard(samples, SignalLayout::filmBand, film_);
    const auto translation = PlacementAnalysis::heard(samples, SignalLayout::translationBand,
                                                      translation_, map.speed(), true);
    const PilotTracker pilot(samples.data(), samples.size(), map.speed());

    // Each translation burst as film time and its error against the map there.
    struct Placed {
        double film;
        double errorMs;
    };
    std::vector<Placed> placed;
    for (const Heard &h : translation) {
        const auto lead = filmLead(film, h.time, true);
        if (!lead)
            continue;
        const double at = h.time + *lead;
        const auto place = map.place(at);
        if (!place)
            placed.push_back({at, NAN});
        else
            placed.push_back({at, (h.position - *place) * 1000.0});
    }

    std::vector<CutBoundaryResult> out;
    const auto &segments = map.segments();
    for (std::size_t i = 1; i < segments.size(); ++i) {
        CutBoundaryResult r;
        r.filmStart = segments[i - 1].filmEnd;
        r.filmEnd = segments[i].filmStart;
        r.kind = r.filmEnd > r.filmStart ? "gap" : "jump";
        if (r.filmStart < filmFrom + 2.0 || r.filmEnd + kLaterUntil > filmTo)
            continue;
        const auto leadAtEnd = filmLead(film, r.filmEnd);
        if (!leadAtEnd) {
            out.push_back(r);
            continue;
        }
        const double endTime = r.filmEnd - *leadAtEnd;
        const double change = pilot.firstChange(endTime - 0.3, endTime + 1.5);
        if (change >= 0.0)
            r.changeHeardMs = (change - endTime) * 1000.0;
        for (double from = endTime - 0.3, next = change; next >= 0.0;
             next = pilot.firstChange(from, endTime + kLaterUntil)) {
            r.pilotChangesMs.push_back((next - endTime) * 1000.0);
            // A change of speed turns the phase all along: one entry per tenth of a second.
            from = next + 0.1;
        }
        for (const auto &gap : pilot.gaps(endTime + 0.05, endTime + kLaterUntil))
            r.pilotGapsMs.emplace_back((gap.start - endTime) * 1000.0, gap.length * 1000.0);
        double worst = 0.0;
        bool any = false;
        for (const Placed &p : placed) {
            const double after = p.film - r.filmEnd;
            if (after >= 0.0 && after <= kLaterUntil && !std::isnan(p.errorMs))
                r.burstsAfter.emplace_back(after, p.errorMs);
            if (after < kAfter || after > kLaterUntil || std::isnan(p.errorMs))
                continue;
            if (std::isnan(r.errorAfterMs)) {
                r.errorAfterMs = p.errorMs;
                r.errorAfterSeconds = after;
            }
            worst = std::max(worst, std::abs(p.errorMs));
            any = true;
        }
        if (any)
            r.worstLaterMs = worst;
        if (r.kind == "gap") {
            const auto leadAtStart = filmLead(film, r.filmStart);
            if (leadAtStart) {
                const double startTime = r.filmStart - *leadAtStart;
                r.gapPeakDb =
                    20.0 * std::log10(std::max(1e-6, pilot.peakLevel(startTime + kGapMargin,
                                                                     endTime - kGapMargin)));
                for (const Placed &p : placed)
                    r.gapBursts +=
                        p.film > r.filmStart + kGapMargin && p.film < r.filmEnd - kGapMargin;
                const auto gaps = pilot.gaps(startTime - 0.5, endTime + 1.5);
                for (const auto &gap : gaps)
                    if (gap.start + gap.length > startTime + kGapMargin &&
                        gap.start < endTime - kGapMargin) {
                        r.silentFromMs = (gap.start - startTime) * 1000.0;
                        break;
                    }
            }
        }
        out.push_back(r);
    }
    return out;
}
