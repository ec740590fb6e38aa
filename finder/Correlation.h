// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/OnsetEnvelope.h"

#include <vector>

namespace finder {

// The best lag of a short signal inside a longer one: long[n + lag] matches short[n].
struct Peak {
    bool valid = false;
    // In samples (or envelope frames), refined between samples.
    double lag = 0.0;
    // How far the peak stands above the other lags searched, in robust standard
    // deviations: about 4-5 for noise, tens for a real match.
    double score = 0.0;
};

// Onset envelopes compared at every lag in [minLag, maxLag] frames where at least
// `minOverlap` frames of the two overlap.
Peak envelopeMatch(const OnsetEnvelope &longer, const OnsetEnvelope &shorter, long minLag,
                   long maxLag, long minOverlap);

// Generalised cross-correlation with phase transform (GCC-PHAT): every frequency counts
// alike, so a quiet shared soundtrack under a loud voice still gives a sharp peak. The
// peak is sought in [minLag, maxLag] samples; its score is measured against every lag at
// which the shorter signal lies wholly inside the longer.
Peak phaseMatch(const std::vector<float> &longer, const std::vector<float> &shorter, double minLag,
                double maxLag);

} // namespace finder
