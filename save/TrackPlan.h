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
    // FFmpeg's name of its codec ("mov_text", "pcm_dvd" ...), to tell the track by.
    std::string codec;
    // This FFmpeg can decode it.
    bool decodable = false;
    // Subtitles as text rather than pictures.
    bool textSubtitle = false;
};

// A track of the saved file, in the order written.
struct PlannedTrack {
    // ConvertedFromFilm: a track the container cannot hold as it is, made into one it can
    // without changing what it holds: text subtitles into SubRip, sound into FLAC.
    enum class Source { CopiedFromFilm, ConvertedFromFilm, Mix, Translation };
    Source source = Source::CopiedFromFilm;
    // The film's track, for CopiedFromFilm and ConvertedFromFilm.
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

// A track of the film that the saved file goes without, told to the viewer.
struct LeftOutTrack {
    enum class Why {
        // A picture stored to show for the file, not a track of the film.
        CoverPicture,
        // The container cannot hold it, and converting it would change what it holds: a
        // picture (never encoded again), subtitles drawn as pictures, data.
        NotHeld,
        // The container cannot hold it, and this FFmpeg cannot decode it to convert it.
        NoDecoder,
        // Its conversion could not start; `detail` says why.
        ConversionFailed,
    };
    int filmIndex = 0;
    FilmTrack::Kind kind = FilmTrack::Kind::Other;
    // 1 for the film's first track of its kind, as players count them.
    int numberOfKind = 1;
    std::string codec;
    std::string language;
    std::string title;
    Why why = Why::NotHeld;
    std::string detail;
};

// The saved file's tracks: the film's picture, then the mix (default: a player that plays
// one sound plays it), the translation alone, the film's own sound tracks (none default),
// its subtitles and attachments as they were. A sound or text subtitle track that the
// container cannot hold but FFmpeg can decode is converted in its place; the rest that the
// container cannot hold, and cover pictures, are left out (see tracksLeftOut()). A film
// sound track without a title is named "Film".
std::vector<PlannedTrack> planTracks(const std::vector<FilmTrack> &film,
                                     const std::string &translationLanguage);

// The film's tracks that planTracks() leaves out, in the film's order.
std::vector<LeftOutTrack> tracksLeftOut(const std::vector<FilmTrack> &film);

// The film's track with this index (FilmTrack::index, in the film's order) told as left out.
LeftOutTrack leftOut(const std::vector<FilmTrack> &film, int filmIndex, LeftOutTrack::Why why,
                     std::string detail = {});

// One line that tells the viewer which track is left out and why, such as
// `data track 1 (bin_data, eng, "Captions"): Matroska has no place for it`.
std::string describe(const LeftOutTrack &track);

} // namespace save
