// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BenchOptions.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string_view>

// The environment is read before the arguments, so a --sink on the command line replaces it.
bool BenchOptions::parse(int argc, char **argv)
{
    if (const char *env = std::getenv("VOXTANDEM_SINK"))
        sink = env;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The lambda matches only when the argument is exactly that option and another argument
        // follows, and it advances i past the value so the loop does not read the value as an
        // option; a trailing "--media" with nothing after it falls through to the usage message.
        auto value = [&](std::string_view name) -> const char * {
            if (arg == name && i + 1 < argc)
                return argv[++i];
            return nullptr;
        };
        // The quick values are set where --quick stands, so a later option wins: "--play 30
        // --quick" ends with playSeconds 15, while "--quick --play 30" ends with 30.
        if (arg == "--quick") {
            quick = true;
            filmSeconds = 240;
            playSeconds = 15;
            matrixPlaySeconds = 6;
            autoSeconds = 30;
            resourceSeconds = 15;
            resourceRounds = 1;
            cycles = 10;
            startRounds = 1;
            clickCycles = 5;
            mpvStarts = 5;
        } else if (arg == "--detail") {
            detail = true;
        } else if (arg == "--reference-only") {
            referenceOnly = true;
        } else if (const char *v = value("--media")) {
            mediaDir = v;
        } else if (const char *v = value("--sink")) {
            sink = v;
        } else if (const char *v = value("--report")) {
            reportPath = v;
        } else if (const char *v = value("--play")) {
            // atoi reads the leading digits and gives 0 for text that is not a number; this value
            // and the others taken with atoi alone are not clamped.
            playSeconds = std::atoi(v);
        } else if (const char *v = value("--auto")) {
            autoSeconds = std::atoi(v);
        } else if (const char *v = value("--resource-rounds")) {
            // Counts are held to at least 1, so "--cycles 0" or "--cycles x" runs one cycle.
            resourceRounds = std::max(1, std::atoi(v));
        } else if (const char *v = value("--cycles")) {
            cycles = std::max(1, std::atoi(v));
        } else if (const char *v = value("--start-rounds")) {
            startRounds = std::max(1, std::atoi(v));
        } else if (const char *v = value("--click-cycles")) {
            clickCycles = std::max(1, std::atoi(v));
        } else if (const char *v = value("--mpv-starts")) {
            mpvStarts = std::max(1, std::atoi(v));
        } else if (const char *v = value("--idle")) {
            // Idle times are held at 0 or more, so a negative value means no wait.
            idleSeconds = std::max(0.0, std::atof(v));
        } else if (const char *v = value("--open-idle")) {
            openIdleSeconds = std::max(0.0, std::atof(v));
        } else if (const char *v = value("--matrix-play")) {
            matrixPlaySeconds = std::atoi(v);
        } else if (const char *v = value("--only")) {
            only = v;
        } else if (const char *v = value("--film")) {
            filmFilter = v;
        } else if (const char *v = value("--translation")) {
            translationFilter = v;
        } else {
            std::cerr << "usage: voxtandem-bench [--quick] [--media DIR] [--sink NAME] "
                         "[--report FILE] [--play S] [--auto S] [--matrix-play S] "
                         "[--reference-only] [--resource-rounds N] [--cycles N] [--start-rounds N] "
                         "[--click-cycles N] [--mpv-starts N] [--idle S] [--open-idle S] "
                         "[--only resources,sync,auto,long,matrix,transitions,clicktosound,cuts] "
                         "[--film NAME] [--translation NAME] [--detail]\n";
            return false;
        }
    }
    // Checked only after every argument is read, so the sink may come from either source.
    if (sink.empty()) {
        std::cerr << "No sink: set VOXTANDEM_SINK or pass --sink\n";
        return false;
    }
    return true;
}

bool BenchOptions::runs(const std::string &part) const
{
    if (only.empty())
        return true;
    // Commas around both the list and the part make only whole names match: for only "sync,auto",
    // ",auto," is found, while "aut" or "to" is not.
    const std::string list = "," + only + ",";
    return list.find("," + part + ",") != std::string::npos;
}
