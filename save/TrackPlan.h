// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace save {

// A track of the film as its container describes it.
struct FilmTrack {
    enum class Kind { Picture, Sound, Subtitle, Attachment, Other };
    int index = 0;
    Kind kind = Kind::Other;
    std::string language;
    std::string title;
    bool isDefault = false;
    // A cover picture stored as a track: not the film's picture.
    bool coverPicture = false;
    // The container being written can hold it as it is.
    bool fitsContainer = true;
};

// A track of the saved file, in the order written.
struct PlannedTrack {
    enum class Source { CopiedFromFilm, Mix, Translation };
    Source source = Source::CopiedFromFilm;
    // The film's track, for CopiedFromFilm.
    int filmIndex = -1;
    std::string language;
    std::string title;
    bool isDefault = false;
};

inline constexpr const char *kMixTitle = "Film + translation";
inline constexpr const char *kTranslationTitle = "Translation";
inline constexpr const char *kFilmSoundTitle = "Film";

// The ISO 639-2 code to tag the translation with: three letters, lower case; "und" for an
// empty one; nothing for anything else.
std::optional<std::string> languageCode(const std::string &given);

// The saved file's tracks: the film's picture, then the mix (default: a player that plays
// one sound plays it), the translation alone, the film's own sound tracks (none default),
// its subtitles and attachments as they were. Cover pictures and tracks the container
// cannot hold are left out. A film sound track without a title is named "Film".
std::vector<PlannedTrack> planTracks(const std::vector<FilmTrack> &film,
                                     const std::string &translationLanguage);

} // namespace save
