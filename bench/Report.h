// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/ScenarioResult.h"

#include <ostream>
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

    void add(const ScenarioResult &result) { results_.push_back(result); }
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

    std::vector<ScenarioResult> results_;
    ResourceUse resources_;
    bool haveResources_ = false;
};
