// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace finder {

// Frames of kEvidenceFrame samples every kEvidenceHop (64 ms every 25 ms at the analysis
// rate).
inline constexpr std::size_t kEvidenceFrame = 512;
inline constexpr std::size_t kEvidenceHop = 200;
// What a frame reads where the film is silent and the translation is not.
inline constexpr double kSoundInSilence = -0.2;

// How well two sounds lined up to within a millisecond agree, frame by frame: the mean
// cosine of the phase difference over 50 Hz-3.8 kHz, every frequency weighed alike as in
// GCC-PHAT, once the lag left between the two (measured over all frames together, to a
// twentieth of a sample) is taken out. Near 1 for the same sound, well above 0 for a
// soundtrack under a louder voice, about 0 (within +-0.05) for unrelated sound. Where the
// film is silent there is no phase to compare: a translation silent too reads 0, one with
// sound -0.2 (a logo put in, a scene from elsewhere, where the film has a pause). As many
// frames as both hold.
std::vector<double> frameAgreement(const std::vector<float> &film,
                                   const std::vector<float> &translation);

} // namespace finder
