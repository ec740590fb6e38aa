// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/AudioSource.h"
#include "finder/OnsetEnvelope.h"

#include <functional>

namespace finder {

// The raw onset rises (see OnsetRises) of a whole track, read through once from start to
// end. `going` is told the seconds read so far after each chunk; when it returns false the
// reading stops and what was read so far comes back. About 17 MB per hour of sound.
OnsetEnvelope trackEnvelope(AudioSource &source, const std::function<bool(double read)> &going);

} // namespace finder
