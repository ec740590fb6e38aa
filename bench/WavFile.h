// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// Mono samples written as a 16-bit PCM WAV file at `rate`, clamped to full scale, so that
// a recording can be read back through the same decoder as the media; false when the file
// cannot be written.
bool writeWav(const QString &path, const std::vector<float> &samples, int rate);
