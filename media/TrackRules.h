// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/TrackFacts.h"

#include <optional>
#include <string>
#include <vector>

namespace media {

// A track named as players name them: its number, language, title and kind, each part
// there only when known: "2 — rus — Dub — AC3 5.1", "1 — AAC 2.0", "3 — eng — SRT".
std::string trackLabel(const TrackFacts &track);

// The codes by which a language may be tagged, all lower case ("ru", "rus" for Russian;
// "de", "ger", "deu" for German), for matching a tag whichever form it has.
using LanguageCodes = std::vector<std::string>;

// True when the tag names one of the codes, in any case.
bool isInLanguage(const TrackFacts &track, const LanguageCodes &codes);

// The sound track a film plays unless the viewer chooses: the one flagged default, else the
// first; 0 when it has none.
int defaultFilmTrack(const std::vector<TrackFacts> &sound);

// The translation track heard unless the viewer chooses: the first in the viewer's language
// when one is tagged so, else the one flagged default, else the first; 0 when none.
int defaultTranslationTrack(const std::vector<TrackFacts> &sound, const LanguageCodes &viewer);

// A choice given as text, as on the command line: a number counted from 1 among the sound
// tracks, or a language code taking the first track in that language (`codes` are the
// codes of the language the text names, the text itself among them).
struct TrackAnswer {
    int track = 0;     // the chosen track, when error is empty
    std::string error; // in English, naming the file and the tracks it has
};
TrackAnswer resolveTrack(const std::string &fileName, const std::vector<TrackFacts> &sound,
                         const std::string &given, const LanguageCodes &codes);

// Checks a chosen number against the file: an error naming the file and its tracks when it
// has no such track, or no sound at all.
std::optional<std::string> checkTrack(const std::string &fileName,
                                      const std::vector<TrackFacts> &sound, int track);

// The track after `current` in a cycle through the sound tracks, as mpv's "#" goes: back to
// the first after the last; 0 when there are none.
int nextSoundTrack(const std::vector<TrackFacts> &sound, int current);

// The same through the subtitles, as mpv's "j" goes: after the last, none (0), then the
// first again.
int nextSubtitleTrack(const std::vector<TrackFacts> &subtitles, int current);

// "1 — eng — AC3 5.1; 2 — rus — Dub — AC3 5.1", or "none".
std::string trackList(const std::vector<TrackFacts> &sound);

} // namespace media
