// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/SinkRecorder.h"

#include <string>
#include <vector>

// One start of two tracks that are not Voxtandem's (two plain mpv, or a sound client's two
// streams), measured as the pair's starts are: when each was asked to start, where each
// stood, and the recording of that start.
struct TwoTrackStart {
    double filmAt = 0.0; // steady clock, when each start was asked for
    double translationAt = 0.0;
    // Where each track stood in its file's timeline.
    double filmPosition = 0.0;
    double translationPosition = 0.0;
    std::vector<float> samples;
    double firstSampleTime = 0.0;
    std::string load; // the machine's load average when it was made

    // What the recorder of this start heard, once it has stopped.
    void keep(const SinkRecorder &recorder)
    {
        samples = recorder.samples();
        firstSampleTime = recorder.firstSampleSteadyTime();
        load = SinkRecorder::loadAverage();
    }
};
