// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/ChildProcess.h"
#include "bench/TwoTrackStart.h"

#include <string>
#include <vector>

// The yardstick: one mpv process that plays the film with the translation mixed into its
// sound, in a window of the main window's film-player size. Being one process with one
// clock it is in step by construction, which also checks the instrument end to end.
class MpvReference {
public:
    struct Run {
        ChildProcess::Usage usage;
        std::vector<float> samples;
        double firstSampleTime = 0.0;
        double startTime = 0.0; // steady clock, when mpv was started
        double endTime = 0.0;
    };

    static Run play(const std::string &film, const std::string &translation, int seconds,
                    const std::string &sink);

    // Click to sound of one mpv playing the film alone, started paused and unpaused through
    // its IPC once the sound server has stood idle for idleSeconds: per start, the steady
    // time the command was sent, and the recording of that start.
    struct Start {
        double at = 0.0;
        std::vector<float> samples;
        double firstSampleTime = 0.0;
    };
    static std::vector<Start> clickToSound(const std::string &film, int starts, double idleSeconds,
                                           double playSeconds, const std::string &sink);

    // The same for two mpv processes, one playing the film's sound and one the translation,
    // each its own stream into the sink as the pair's two cores are: both paused, then
    // unpaused through their IPC by two writes back to back, the film's first, once the
    // sound server has stood idle. Per start, when each write was sent, where each stood,
    // and the recording.
    static std::vector<TwoTrackStart> clickToSoundOfTwo(const std::string &film,
                                                        const std::string &translation, int starts,
                                                        double idleSeconds, double playSeconds,
                                                        const std::string &sink);
};
