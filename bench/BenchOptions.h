// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// How long and how much the benchmark plays; --quick is a smoke run of a few minutes.
struct BenchOptions {
    bool quick = false;
    std::string mediaDir = "bench-media";
    std::string sink;
    std::string reportPath; // also write the Markdown report here
    int filmSeconds = 600;
    int playSeconds = 60;       // after Remember + Synchronization
    int matrixPlaySeconds = 20; // each film x translation pair
    int autoSeconds = 300;
    int resourceSeconds = 60;
    // Pause/Play cycles in each transitions scenario, and starts from the beginning per pair.
    int cycles = 100;
    int startRounds = 3;
    // CPU time on a shared machine varies from run to run: both sides are measured this
    // many times, taking turns, and the medians compared.
    int resourceRounds = 3;
    // Click to sound: cycles of a fresh pair's three starts, starts of one mpv, the sound
    // server idle this long before each start, and each start played this long.
    int clickCycles = 17;
    int mpvStarts = 50;
    double idleSeconds = 2.0;
    double openIdleSeconds = 2.0; // before the first Play after opening
    double startPlaySeconds = 2.5;
    bool referenceOnly = false;
    // Parts to run (resources, sync, auto, long, matrix, transitions, clicktosound, cuts);
    // empty: all of them.
    std::string only;
    // Only the matrix pairs, and the pairs started from the beginning, whose film /
    // translation name contains these.
    std::string filmFilter;
    std::string translationFilter;
    // Print every error, gap and heard-after time to stderr.
    bool detail = false;

    bool runs(const std::string &part) const;

    // False and a message on stderr for an unknown argument.
    bool parse(int argc, char **argv);
};
