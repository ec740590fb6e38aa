// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/ChildProcess.h"

#include <string>

// Film and translation played for a while in the window's two players, in a process of its
// own, so that its CPU time and peak memory can be set against a single mpv process.
class PlayOnlyRun {
public:
    // In the parent: starts this program again in play-only mode and waits for it.
    static ChildProcess::Usage measure(const std::string &film, const std::string &translation,
                                       int seconds);
    // In the child: argv is "--play-for SECONDS FILM TRANSLATION".
    static bool isRequested(int argc, char **argv);
    static int run(int argc, char **argv);
};
