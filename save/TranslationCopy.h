// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetMap.h"

namespace save {

// What copying the translation packet for packet depends on.
struct CopyFacts {
    // The container being written can hold the translation's sound as it is.
    bool codecFitsContainer = false;
    // The translation's own container has its decoder drop samples at the start (an MP3's
    // encoder delay, AAC's priming from an MP4 edit list): copied into Matroska they would
    // be heard.
    bool dropsStartSamples = false;
    // Film seconds the translation's first packet begins after the film starts, when the
    // map's one offset is applied.
    double firstPacketFilmTime = 0.0;
};

// The translation can be copied packet for packet only where every packet keeps to within
// 1 ms of where the player puts it: one offset, the same speed, nothing for the decoder to
// drop, and a first packet at or after the film's start (one that begins before it would
// have to be cut inside a frame). Matroska's millisecond time stamps keep each packet
// within half a millisecond.
bool canCopyTranslation(const OffsetMap &map, const CopyFacts &facts);

// Tolerance for the placement of a copied translation.
inline constexpr double kCopyTolerance = 0.001;

} // namespace save
