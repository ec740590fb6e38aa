// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace finder {

// Frames per second of an onset envelope.
inline constexpr int kEnvelopeRate = 100;

// How sharply the sound grows, band by band, 100 times a second: the rise of each band's
// log energy from one frame to the next, kept where it grows. Music, effects and speech
// leave the same pattern of onsets in a film and in its translation even where a louder
// voice covers them in some bands, and the pattern survives any codec. Each band is
// scaled to zero mean and unit variance; a silent band stays zero.
struct OnsetEnvelope {
    std::size_t frames = 0;
    std::vector<std::vector<float>> bands;
};

// Frame n starts at sample n * (kAnalysisRate / kEnvelopeRate) of `samples`.
OnsetEnvelope onsetEnvelope(const std::vector<float> &samples);

// `frames` frames of raw rises (see OnsetRises) read from frame `first` on, one every
// `step` frames (interpolated: a step of 1 / speed plays a film's envelope at a
// translation's pace), each band standardised over the slice alone so that a quiet
// stretch weighs as much as a loud one. Frames outside the rises read as 0.
OnsetEnvelope envelopeSlice(const OnsetEnvelope &rises, double first, std::size_t frames,
                            double step = 1.0);

} // namespace finder
