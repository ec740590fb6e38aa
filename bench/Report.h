// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/CutBoundaryResult.h"
#include "bench/ScenarioResult.h"

#include <ostream>
#include <string>
#include <vector>

// The benchmark's table and its targets, written as Markdown.
class Report {
public:
    struct ResourceUse {
        double playerCpuSeconds = 0.0;
        long playerPeakKilobytes = 0;
        double mpvCpuSeconds = 0.0;
        long mpvPeakKilobytes = 0;
        double seconds = 0.0;
        // The CPU ratio of each round; the figures above are the medians over the rounds.
        std::vector<double> cpuRatios;
    };

    // Click-to-sound of one kind of start: from the ask to each track's first sound, and
    // how far the offset heard between the two first bursts was from the one due (positive:
    // the translation ahead). A reference is not Voxtandem: one mpv playing the film alone
    // (no translation), or two tracks in two mpv processes or two streams of one sound
    // server client. writesApartMs: how far apart the two tracks' starts were asked for.
    struct Starts {
        std::string kind;
        std::vector<double> filmMs;
        std::vector<double> translationMs;
        std::vector<double> apartMs;
        std::vector<double> writesApartMs;
        bool reference = false;
    };

    void add(const ScenarioResult &result) { results_.push_back(result); }
    void addStarts(const Starts &starts) { starts_.push_back(starts); }
    void addCutBoundary(const CutBoundaryResult &boundary) { cuts_.push_back(boundary); }
    void setResourceUse(const ResourceUse &use)
    {
        resources_ = use;
        haveResources_ = true;
    }
    void write(std::ostream &out) const;
    const std::vector<ScenarioResult> &results() const { return results_; }

private:
    void writeTable(std::ostream &out) const;
    void writeTargets(std::ostream &out) const;
    void writeResources(std::ostream &out) const;
    void writeStarts(std::ostream &out) const;
    void writeStartTargets(std::ostream &out) const;
    void writeCuts(std::ostream &out) const;

    std::vector<ScenarioResult> results_;
    std::vector<Starts> starts_;
    std::vector<CutBoundaryResult> cuts_;
    ResourceUse resources_;
    bool haveResources_ = false;
};
