// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/EncodedTiming.h"

namespace save {

EncodedTiming encodedTiming(int64_t encoderPadding, int rate, bool containerDropsPadding)
{
    EncodedTiming timing;
    if (containerDropsPadding) {
        // The dropped stretch grows to whole milliseconds with silence of ours, so that the
        // container's time stamps and the decoder's drop meet exactly at the first sample.
        const int64_t perMs = rate / 1000;
        const int64_t whole = perMs > 0 ? (encoderPadding + perMs - 1) / perMs * perMs : 0;
        // Matroska's reader takes the stated delay off every time stamp, and the decoder puts
        // it back on the first frame it keeps: the first packet goes at 0, stated as late as
        // it is dropped.
        timing.leadingSilence = whole - encoderPadding;
        timing.declaredPadding = whole;
        timing.stampShift = encoderPadding;
        timing.heardStart = 0.0;
    } else {
        // The start-up samples are heard: the first packet goes at 0 and the track's first
        // sample after them.
        timing.stampShift = encoderPadding;
        timing.heardStart = static_cast<double>(encoderPadding) / rate;
    }
    return timing;
}

} // namespace save
