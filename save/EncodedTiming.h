// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace save {

// How the samples of an encoded track are timed so that the first one given to the encoder
// is heard at a known film moment.
//
// An encoder starts with samples of its own (Opus's pre-skip, AAC's priming). Matroska
// tells a decoder to drop Opus's (its CodecDelay) but has no word for AAC's, which is then
// heard; and Matroska's time stamps are whole milliseconds, so a pre-skip that is not
// (Opus's 312 samples are 6.5 ms) would put the sound half a millisecond off.
struct EncodedTiming {
    // Silent samples fed to the encoder before the track's first sample.
    int64_t leadingSilence = 0;
    // The encoder's start-up samples as the file declares them (the decoder drops them).
    int64_t declaredPadding = 0;
    // Added to the encoder's packet time stamps (samples): its first packet goes at 0.
    int64_t stampShift = 0;
    // Film seconds at which the track's first sample is heard.
    double heardStart = 0.0;

    bool operator==(const EncodedTiming &) const = default;
};

// For an encoder that starts with `encoderPadding` samples of its own at `rate`, in a
// container that can tell the decoder to drop them (`containerDropsPadding`, Opus in
// Matroska) or not (AAC in Matroska).
EncodedTiming encodedTiming(int64_t encoderPadding, int rate, bool containerDropsPadding);

} // namespace save
