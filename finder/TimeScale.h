// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace finder {

// `source` played `speed` times slower: result[n] = source(n / speed), band-limited
// (windowed sinc), `count` samples; silence past the end of the source. This is how a
// film stretch sounds on a translation track that runs at another speed.
std::vector<float> timeScaled(const std::vector<float> &source, double speed, std::size_t count);

} // namespace finder
