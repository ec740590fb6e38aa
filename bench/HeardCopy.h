// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <vector>

// The measures of what was heard against the film, all at finder::kAnalysisRate: the film's
// sound is read wider than what was heard, so that its own sound in what was heard (the
// direct peak) lies near `expectedLag` samples into `filmSound`.

// The translation's copy's distance from the direct peak, in ms; not found when it is too
// weak or so close that the two peaks merge.
struct HeardCopy {
    bool found = false;
    double ms = 0.0;
    double score = 0.0;
    double filmScore = 0.0;
};

// Where the translation's copy of the film's sound lies in what was heard, against the
// film's own sound, which is expected near `expectedLag` samples into `filmSound`.
HeardCopy copyOffset(const std::vector<float> &filmSound, const std::vector<float> &listened,
                     double expectedLag);

// What was heard with the film's own sound taken out: the film as its player gave it
// (delayed, and coloured by two resamplers: a short filter fitted by least squares around
// the direct peak) subtracted from the recording. What is left is the translation's voice
// and its copy of the film away from the direct peak, and the measure's floor.
struct HeardRest {
    bool valid = false;
    double directLag = 0.0;
    double filmScore = 0.0;
    std::vector<float> samples;
    // How loud the rest is against the film's part, dB.
    double db = std::nan("");
};

HeardRest takeFilmOut(const std::vector<float> &filmSound, const std::vector<float> &listened,
                      double expectedLag);

// Where the translation's copy of the film lies in what is left once the film's own sound
// is taken out. Matched against the film with the direct sound in, a film's music rings at
// its notes' periods around the direct peak and passes for a copy a few ms off; taken out
// first, only the copy is left to match. A copy within the filter's reach (a millisecond)
// is taken out with the film: "merged".
HeardCopy copyInRest(const std::vector<float> &filmSound, const HeardRest &rest);

// How loud what was heard is beyond the film, dB (takeFilmOut's db).
double beyondFilmDb(const std::vector<float> &filmSound, const std::vector<float> &listened,
                    double expectedLag);
