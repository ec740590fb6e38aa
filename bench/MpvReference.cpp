// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MpvReference.h"

#include "bench/SinkRecorder.h"

MpvReference::Run MpvReference::play(const std::string &film, const std::string &translation,
                                     int seconds, const std::string &sink)
{
    Run run;
    SinkRecorder recorder;
    recorder.start(sink);
    ChildProcess mpv;
    run.startTime = SinkRecorder::steadyNow();
    mpv.start({"mpv", "--no-config", "--really-quiet", "--ao=pulse",
               "--audio-device=pulse/" + sink, "--geometry=454x337", "--force-window=yes",
               "--length=" + std::to_string(seconds), "--audio-file=" + translation,
               "--lavfi-complex=[aid1][aid2]amix[ao]", film},
              false);
    run.usage = mpv.wait();
    run.endTime = SinkRecorder::steadyNow();
    recorder.stop();
    run.samples = recorder.samples();
    run.firstSampleTime = recorder.firstSampleSteadyTime();
    return run;
}
