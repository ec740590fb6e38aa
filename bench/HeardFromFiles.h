// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/AudioSource.h"

#include <vector>

// What the sink would hear, made from the files themselves, and the film read around a
// stretch heard to match it against; all at finder::kAnalysisRate.

// The film is read this much wider on each side than the recording's stretch.
inline constexpr double kFilmMargin = 1.5;

// The film from `at` for `seconds`, with the translation from `translationAt` played at
// `speed` over it, as a sink mixes two players.
std::vector<float> mixed(finder::AudioSource &film, finder::AudioSource &translation, double at,
                         double seconds, double speed, double translationAt);

// The film from `at` for `seconds`, kFilmMargin wider on each side: its own sound in what
// was heard from `at` lies kFilmMargin into it.
std::vector<float> filmAround(finder::AudioSource &film, double at, double seconds);
