// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace finder {

// Frames of kEvidenceFrame samples every kEvidenceHop (64 ms every 25 ms at the analysis
// rate).
inline constexpr std::size_t kEvidenceFrame = 512;
inline constexpr std::size_t kEvidenceHop = 200;

// How well two sounds already lined up to the sample agree, frame by frame: the mean cosine
// of the phase difference over the frequencies both share (about 50 Hz-2 kHz), as
// GCC-PHAT weighs them at lag 0. Near 1 for the same sound, well above 0 for a soundtrack
// under a louder voice, about 0 (within +-0.05) for unrelated sound or silence. As many
// frames as both hold.
std::vector<double> frameAgreement(const std::vector<float> &a, const std::vector<float> &b);

} // namespace finder
