// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/Report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const double rank = p * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(rank));
    const auto high = std::min(low + 1, values.size() - 1);
    return values[low] + (rank - static_cast<double>(low)) * (values[high] - values[low]);
}

std::vector<double> magnitudes(const std::vector<double> &values)
{
    std::vector<double> out;
    for (double v : values)
        out.push_back(std::abs(v));
    return out;
}

double largest(const std::vector<double> &values)
{
    // An empty list counts as 0, not as missing.
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

std::string number(double v, int decimals = 2)
{
    // NaN prints as "-", which is how unmeasured cells show in every table.
    if (std::isnan(v))
        return "-";
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << v;
    return out.str();
}

std::string verdict(bool pass)
{
    return pass ? "**pass**" : "**FAIL**";
}

} // namespace

void Report::write(std::ostream &out) const
{
    // The main tables are written when there are results or resources, and also when the report
    // has neither starts nor cuts, so an empty report still shows them; the starts and cuts
    // sections each appear only when non-empty.
    if (!results_.empty() || haveResources_ || (starts_.empty() && cuts_.empty())) {
        writeTable(out);
        out << '\n';
        writeResources(out);
        out << '\n';
        writeTargets(out);
    }
    if (!starts_.empty()) {
        out << '\n';
        writeStarts(out);
        out << '\n';
        writeStartTargets(out);
    }
    if (!cuts_.empty()) {
        out << '\n';
        writeCuts(out);
    }
}

namespace {

// Heard in step within 5 ms a second after the boundary; a scene the translation lacks
// heard as silence: the pilot 40 dB or more under its level and no burst. The worst error
// over the seconds after is shown beside it.
constexpr double kCutTargetMs = 5.0;
constexpr double kSilentDb = -40.0;

bool silent(const CutBoundaryResult &r)
{
    return r.gapPeakDb <= kSilentDb && r.gapBursts == 0;
}

bool cutPasses(const CutBoundaryResult &r)
{
    // A NaN error fails, since its comparison with the target is false; a jump needs only the
    // error, a gap must also be silent.
    return std::abs(r.errorAfterMs) <= kCutTargetMs && (r.kind != "gap" || silent(r));
}

} // namespace

void Report::writeCuts(std::ostream &out) const
{
    out << "| Case | Translation | Boundary (film s) | Change heard ms | Error 1 s after ms (read "
           "at s) | Worst 1-6 s after ms | Silent through the gap (pilot peak dB, bursts) | "
           "Result |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    // Becomes false at the first failing boundary and stays so.
    bool all = true;
    for (const auto &r : cuts_) {
        const bool pass = cutPasses(r);
        all = all && pass;
        out << "| " << r.caseName << " | " << r.translation << " | "
            << (r.kind == "gap"
                    ? "scene lacked " + number(r.filmStart, 1) + "-" + number(r.filmEnd, 1)
                    : "jump at " + number(r.filmStart, 1))
            << " | " << number(r.changeHeardMs, 1) << " | " << number(r.errorAfterMs) << " ("
            << number(r.errorAfterSeconds) << ") | " << number(r.worstLaterMs) << " | "
            << (r.kind == "gap"
                    ? std::string(silent(r) ? "yes" : "no") + " (" + number(r.gapPeakDb, 1) + ", " +
                          std::to_string(r.gapBursts) + ")"
                    : std::string("-"))
            << " | " << verdict(pass) << " |\n";
    }
    out << "\nIn step within " << number(kCutTargetMs, 0)
        << " ms 1 s after every boundary, silent through every scene the translation lacks: "
        << verdict(all) << "\n";
}

namespace {

// Those heard at all; a start not heard within the time looked at counts as NaN.
std::vector<double> heard(const std::vector<double> &values)
{
    std::vector<double> out;
    for (double v : values)
        if (!std::isnan(v))
            out.push_back(v);
    return out;
}

std::string spread(const std::vector<double> &values)
{
    // Counts the heard starts, adding " of N" when some were not heard, then median, p95 and max
    // over the heard ones, e.g. "3 of 4 | ...".
    const auto h = heard(values);
    if (h.empty())
        return "- | - | - | -";
    return std::to_string(h.size()) +
           (h.size() < values.size() ? " of " + std::to_string(values.size()) : "") + " | " +
           number(percentile(h, 0.5), 1) + " | " + number(percentile(h, 0.95), 1) + " | " +
           number(largest(h), 1);
}

} // namespace

void Report::writeStarts(std::ostream &out) const
{
    out << "| Start | Track | Heard | Click to sound median ms | p95 ms | max ms | "
           "Tracks apart ms: median, max (signed median) |\n|---|---|---|---|---|---|---|\n";
    for (const auto &s : starts_) {
        std::string kind = s.kind;
        // writesApartMs is in milliseconds and shown times 1000, in microseconds.
        if (!s.writesApartMs.empty())
            kind += " (the two starts asked " +
                    number(percentile(s.writesApartMs, 0.5) * 1000.0, 0) +
                    " µs apart at the median, " + number(largest(s.writesApartMs) * 1000.0, 0) +
                    " at most)";
        const auto apart = heard(s.apartMs);
        // Tracks apart is shown as median and max of the magnitudes, with the signed median beside
        // them so the direction of the gap is kept.
        out << "| " << kind << " | film | " << spread(s.filmMs) << " | "
            << (apart.empty() ? std::string("-")
                              : number(percentile(magnitudes(apart), 0.5)) + ", " +
                                    number(largest(magnitudes(apart))) + " (" +
                                    number(percentile(apart, 0.5)) + ")")
            << " |\n";
        if (!s.translationMs.empty())
            out << "| " << kind << " | translation | " << spread(s.translationMs) << " | |\n";
    }
}

void Report::writeStartTargets(std::ostream &out) const
{
    // worstMax and worstMedian start at minus infinity so that any heard value replaces them.
    double worstMax = -INFINITY, worstMedian = -INFINITY, worstApart = 0.0, reference = NAN;
    bool allHeard = true;
    for (const auto &s : starts_) {
        // Reference starts are kept out of the targets; the first with no translation track gives
        // the single-player median the last target compares against.
        if (s.reference) {
            if (s.translationMs.empty() && std::isnan(reference))
                reference = percentile(heard(s.filmMs), 0.5);
            continue;
        }
        for (const auto *track : {&s.filmMs, &s.translationMs}) {
            const auto h = heard(*track);
            // Every track of each other start must have all its starts heard and at least one of
            // them.
            allHeard = allHeard && h.size() == track->size() && !h.empty();
            if (h.empty())
                continue;
            worstMax = std::max(worstMax, largest(h));
            worstMedian = std::max(worstMedian, percentile(h, 0.5));
        }
        worstApart = std::max(worstApart, largest(magnitudes(heard(s.apartMs))));
    }
    const std::string note = allHeard ? "" : " (a start not heard)";
    out << "| Target | Worst measured | Result |\n|---|---|---|\n"
        << "| Every start heard within 150 ms of the click | " << number(worstMax, 1) << note
        << " | " << verdict(allHeard && worstMax <= 150.0) << " |\n"
        << "| Click to sound median <= 60 ms | " << number(worstMedian, 1) << " | "
        << verdict(allHeard && worstMedian <= 60.0) << " |\n"
        << "| Both tracks' first sounds within 1 ms of their offset | " << number(worstApart, 2)
        << " | " << verdict(worstApart <= 1.0) << " |\n";
    // The reference row appears only when such a reference start exists.
    if (!std::isnan(reference))
        out << "| Median no worse than one mpv's (" << number(reference, 1) << " ms) + 20 ms | "
            << number(worstMedian, 1) << " | " << verdict(worstMedian <= reference + 20.0)
            << " |\n";
}

void Report::writeTable(std::ostream &out) const
{
    out << "| Scenario | Film | Translation | Bursts | Error median ms | p95 ms | max ms | "
           "Dropouts (n, longest ms) | Drift ms/min | Heard after ms (median, max) | "
           "Reading skew max ms |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto &r : results_) {
        const auto &m = r.measured;
        // The median is of the signed errors, while p95 and max are of their magnitudes; max is
        // given NaN on no errors so that it prints "-" instead of 0.
        const auto size = magnitudes(m.errorsMs);
        out << "| " << r.scenario << (r.note.empty() ? "" : " (" + r.note + ")") << " | " << r.film
            << " | " << r.translation << " | " << m.errorsMs.size() << " | "
            << number(percentile(m.errorsMs, 0.5)) << " | " << number(percentile(size, 0.95))
            << " | " << number(m.errorsMs.empty() ? NAN : largest(size)) << " | " << m.gapsMs.size()
            << ", " << number(largest(m.gapsMs), 1) << " | "
            << (m.driftSpanSeconds >= 30.0 ? number(m.driftMsPerMinute, 3) : "-") << " | "
            << (m.heardAfterMs.empty() ? std::string("-")
                                       : number(percentile(m.heardAfterMs, 0.5), 0) + ", " +
                                             number(largest(m.heardAfterMs), 0))
            << " | "
            << (m.readingSkewMs.empty() ? std::string("-")
                                        : number(largest(magnitudes(m.readingSkewMs))))
            << " |\n";
    }
}

void Report::writeResources(std::ostream &out) const
{
    if (!haveResources_) {
        out << "CPU and memory: not measured.\n";
        return;
    }
    const auto &r = resources_;
    out << "| " << number(r.seconds, 0)
        << " s of film + translation | CPU s | Peak memory MiB |\n|---|---|---|\n"
        << "| Voxtandem's two players | " << number(r.playerCpuSeconds) << " | "
        << number(static_cast<double>(r.playerPeakKilobytes) / 1024.0, 1) << " |\n"
        << "| One mpv process, translation mixed in | " << number(r.mpvCpuSeconds) << " | "
        << number(static_cast<double>(r.mpvPeakKilobytes) / 1024.0, 1) << " |\n"
        << "| Ratio | " << number(r.playerCpuSeconds / r.mpvCpuSeconds) << " | "
        << number(static_cast<double>(r.playerPeakKilobytes) /
                  static_cast<double>(r.mpvPeakKilobytes))
        << " |\n";
    // The list of per-round CPU ratios is shown only when more than one round was run.
    if (r.cpuRatios.size() > 1) {
        out << "\nMedians of " << r.cpuRatios.size()
            << " alternating rounds; CPU ratio of each round:";
        for (double ratio : r.cpuRatios)
            out << ' ' << number(ratio);
        out << "\n";
    }
}

void Report::writeTargets(std::ostream &out) const
{
    out << "| Target | Worst measured | Result |\n|---|---|---|\n";
    double worstMedian = 0.0, worstP95 = 0.0, worstMax = 0.0, worstSeekGap = 0.0, worstDrift = 0.0,
           worstSkew = 0.0;
    bool anySkew = false;
    std::size_t autoGaps = 0;
    bool anyPlacement = false, anyAuto = false, anyDrift = false, allMeasured = true;
    for (const auto &r : results_) {
        // Reference scenarios are kept out of every placement target.
        if (r.kind == ScenarioResult::Kind::Reference)
            continue;
        const auto &m = r.measured;
        // A scenario with no error measured fails the three error targets, even though its NaN
        // percentiles leave the worst values unchanged: std::max keeps its first argument against
        // NaN.
        if (m.errorsMs.empty())
            allMeasured = false;
        const auto size = magnitudes(m.errorsMs);
        anyPlacement = true;
        // The median is taken signed and then made absolute, so a steady lead or lag of either
        // sign counts.
        worstMedian = std::max(worstMedian, std::abs(percentile(m.errorsMs, 0.5)));
        worstP95 = std::max(worstP95, percentile(size, 0.95));
        worstMax = std::max(worstMax, largest(size));
        // Auto scenarios count every dropout; others only the longest dropout within 1.5 s of a
        // placement.
        if (r.kind == ScenarioResult::Kind::AutoInStep) {
            anyAuto = true;
            autoGaps += m.gapsMs.size();
        } else {
            worstSeekGap = std::max(worstSeekGap, largest(m.gapsAfterPlacementMs));
        }
        if (!m.readingSkewMs.empty()) {
            anySkew = true;
            worstSkew = std::max(worstSkew, largest(magnitudes(m.readingSkewMs)));
        }
        if (m.driftSpanSeconds >= 30.0) {
            anyDrift = true;
            worstDrift = std::max(worstDrift, std::abs(m.driftMsPerMinute));
        }
    }
    if (anyPlacement) {
        const std::string note = allMeasured ? "" : " (a scenario heard no burst)";
        out << "| Placement error median <= 1 ms | " << number(worstMedian) << note << " | "
            << verdict(allMeasured && worstMedian <= 1.0) << " |\n"
            << "| Placement error p95 <= 3 ms | " << number(worstP95) << " | "
            << verdict(allMeasured && worstP95 <= 3.0) << " |\n"
            << "| Placement error max <= 10 ms | " << number(worstMax) << " | "
            << verdict(allMeasured && worstMax <= 10.0) << " |\n"
            << "| Dropout of a placement that seeks <= 20 ms | " << number(worstSeekGap, 1) << " | "
            << verdict(worstSeekGap <= 20.0) << " |\n";
    }
    if (anySkew)
        out << "| getPosition() tells what is heard within 5 ms (translation against film) | "
            << number(worstSkew) << " | " << verdict(worstSkew <= 5.0) << " |\n";
    if (anyAuto)
        out << "| Auto every 1 s while in step: 0 dropouts | " << autoGaps << " | "
            << verdict(autoGaps == 0) << " |\n";
    // 1 ms per 10 minutes is 0.1 ms per minute, the limit checked.
    if (anyDrift)
        out << "| Drift <= 1 ms per 10 min (0.1 ms/min) | " << number(worstDrift, 3) << " ms/min | "
            << verdict(worstDrift <= 0.1) << " |\n";
    if (haveResources_) {
        // Ratios of the two players' CPU seconds and peak memory to the single mpv process's.
        const double cpu = resources_.playerCpuSeconds / resources_.mpvCpuSeconds;
        const double memory = static_cast<double>(resources_.playerPeakKilobytes) /
                              static_cast<double>(resources_.mpvPeakKilobytes);
        out << "| CPU <= 1.05 x one mpv | " << number(cpu) << " x | " << verdict(cpu <= 1.05)
            << " |\n"
            << "| Peak memory <= 1.2 x one mpv | " << number(memory) << " x | "
            << verdict(memory <= 1.2) << " |\n";
    }
}
