// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/SaveRequest.h"
#include "save/SaveResult.h"
#include "save/TrackPlan.h"

#include <QString>

// What stopped a save, in the viewer's language: each kind the library tells said here, and
// only FFmpeg's own words for an unusual one left as it gives them. `codec` is the sound's
// encoder asked for.
QString saveProblemText(const save::SaveResult &result, save::AudioCodec codec);

// A film track the saved file goes without, in a line, in the viewer's language.
QString leftOutTrackText(const save::LeftOutTrack &track);
