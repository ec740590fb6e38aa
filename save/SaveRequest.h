// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetMap.h"

#include <string>

namespace save {

// The encoder of the translation and mix tracks. Opus plays almost everywhere a Matroska
// file does; AAC for the players that lack Opus.
enum class AudioCodec { Opus, Aac };

// One film saved with its translation: the film's picture and its own tracks copied, the
// two sounds mixed as the window plays them, and the translation alone.
struct SaveRequest {
    std::string film;
    std::string translation;
    // The file the viewer chose; written beside it under another name first.
    std::string output;
    // Where the translation belongs at each film moment, its speed included.
    OffsetMap map;
    // 0..1 each, as the players' volumes in the window.
    double filmVolume = 1.0;
    double translationVolume = 1.0;
    // ISO 639-2 code of the translation; empty stands for "und".
    std::string language;
    AudioCodec codec = AudioCodec::Opus;
};

} // namespace save
