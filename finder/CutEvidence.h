// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace finder {

// Frames of kEvidenceFrame samples every kEvidenceHop (64 ms every 25 ms at the analysis
// rate).
inline constexpr std::size_t kEvidenceFrame = 512;
inline constexpr std::size_t kEvidenceHop = 200;

// How well two sounds lined up to within a millisecond agree, frame by frame: the mean
// cosine of the phase difference over 50 Hz-3.8 kHz, every frequency weighed alike as in
// GCC-PHAT, once the lag left between the two (measured over all frames together, to a
// twentieth of a sample) is taken out. Near 1 for the same sound, well above 0 for a
// soundtrack under a louder voice, about 0 (within +-0.05) for unrelated sound or silence.
// As many frames as both hold.
std::vector<double> frameAgreement(const std::vector<float> &a, const std::vector<float> &b);

} // namespace finder
