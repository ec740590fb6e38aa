// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSource.h"
#include "offsetmap/OffsetMap.h"

#include <string>

namespace save {

// The encoder of the translation and mix tracks. Opus plays almost everywhere a Matroska
// file does; AAC for the players that lack Opus.
enum class AudioCodec { Opus, Aac };

// One film saved with its translation: the film's picture and its own tracks copied, the
// two sounds mixed as the window plays them, and the translation alone.
struct SaveRequest {
    // The film's chosen sound track is the one mixed; every one of its tracks is copied. Of
    // the translation's file only the chosen sound track is taken.
    media::MediaSource film;
    media::MediaSource translation;
    // The file the viewer chose; written beside it under another name first.
    std::string output;
    // Where the translation belongs at each film moment, its speed included.
    OffsetMap map;
    // Each on a player's volume scale (100 is the file's own level), mixed as the players
    // play them (see mixGain).
    double filmVolume = 100.0;
    double translationVolume = 100.0;
    // ISO 639-2 code of the translation; empty stands for "und".
    std::string language;
    AudioCodec codec = AudioCodec::Opus;
};

// The gain a player's volume stands for: mpv's volume control is cubic, so 50 is an eighth
// of the level, not a half.
double mixGain(double volume);

} // namespace save
