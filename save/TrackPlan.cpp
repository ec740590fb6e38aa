// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/TrackPlan.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace save {

// Every whitespace character is dropped, inner ones too, and the rest lowered before the check, so
// " E n G " gives "eng", while "en" or "en-us" gives nothing.
std::optional<std::string> languageCode(const std::string &given)
{
    std::string code;
    for (char c : given) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A string of only whitespace also ends up empty here and is tagged "und".
    if (code.empty())
        return std::string("und");
    if (code.size() != 3 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return std::nullopt;
    return code;
}

namespace {

using Kind = FilmTrack::Kind;

// Tracks the container cannot hold that can be made into ones it can without changing
// what they hold: sound decoded (FLAC keeps every sample), subtitles as text (SubRip keeps
// each cue's text and times). A picture is never encoded again.
bool convertible(const FilmTrack &t)
{
    // Whether the container can already hold the track is not checked here; kept() weighs that
    // first.
    return t.decodable && (t.kind == Kind::Sound || (t.kind == Kind::Subtitle && t.textSubtitle));
}

bool kept(const FilmTrack &t)
{
    // Checked before fitsContainer, so a cover picture or an Other track is dropped even where the
    // container could hold it.
    if (t.coverPicture)
        return false;
    if (t.kind == Kind::Other)
        return false;
    return t.fitsContainer || convertible(t);
}

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Picture:
        return "picture";
    case Kind::Sound:
        return "sound";
    case Kind::Subtitle:
        return "subtitle";
    case Kind::Attachment:
        return "attachment";
    case Kind::Other:
        // Other falls out of the switch and is named "data", as in describe()'s example line.
        break;
    }
    return "data";
}

} // namespace

// The plan is built in passes, each in the film's order: pictures, mix, translation, sound, then
// subtitles and attachments, so the written order follows kind before film index.
std::vector<PlannedTrack> planTracks(const std::vector<FilmTrack> &film,
                                     const std::string &translationLanguage)
{
    auto copied = [](const FilmTrack &t) {
        PlannedTrack p;
        // A kept track that does not fit can only have been kept as convertible, so it is marked
        // for conversion.
        p.source = t.fitsContainer ? PlannedTrack::Source::CopiedFromFilm
                                   : PlannedTrack::Source::ConvertedFromFilm;
        p.filmIndex = t.index;
        p.language = t.language;
        p.title = t.title;
        p.isDefault = t.isDefault;
        return p;
    };

    std::vector<PlannedTrack> plan;
    for (const FilmTrack &t : film) {
        if (t.kind == Kind::Picture && kept(t))
            plan.push_back(copied(t));
    }
    // Some players mark the first picture default themselves; the mix is made default so
    // that one that plays a single sound plays both.
    plan.push_back({PlannedTrack::Source::Mix, -1, translationLanguage, kMixTitle, true});
    plan.push_back(
        {PlannedTrack::Source::Translation, -1, translationLanguage, kTranslationTitle, false});
    for (const FilmTrack &t : film) {
        if (t.kind != Kind::Sound || !kept(t))
            continue;
        PlannedTrack p = copied(t);
        // Clearing the film's own default flag leaves the mix as the one default sound track.
        p.isDefault = false;
        if (p.title.empty())
            p.title = kFilmSoundTitle;
        plan.push_back(p);
    }
    for (Kind kind : {Kind::Subtitle, Kind::Attachment}) {
        for (const FilmTrack &t : film) {
            if (t.kind == kind && kept(t))
                plan.push_back(copied(t));
        }
    }
    return plan;
}

// The first loop stops at the first larger index, so it relies on the film being sorted by index.
// An index it never meets leaves kind Other and codec, language and title empty.
LeftOutTrack leftOut(const std::vector<FilmTrack> &film, int filmIndex, LeftOutTrack::Why why,
                     std::string detail)
{
    LeftOutTrack out;
    out.filmIndex = filmIndex;
    out.why = why;
    out.detail = std::move(detail);
    // Starts at 0 because the loop below counts the track itself. With picture 0, sound 1 and
    // sound 2, index 2 gets 2. Kept and cover tracks of the kind count too.
    out.numberOfKind = 0;
    for (const FilmTrack &t : film) {
        if (t.index > filmIndex)
            break;
        if (t.index == filmIndex) {
            out.kind = t.kind;
            out.codec = t.codec;
            out.language = t.language;
            out.title = t.title;
        }
    }
    for (const FilmTrack &t : film) {
        if (t.index <= filmIndex && t.kind == out.kind)
            ++out.numberOfKind;
    }
    return out;
}

std::vector<LeftOutTrack> tracksLeftOut(const std::vector<FilmTrack> &film)
{
    std::vector<LeftOutTrack> left;
    for (const FilmTrack &t : film) {
        if (kept(t))
            continue;
        // ConversionFailed is never chosen here; it comes through leftOut() from a caller.
        LeftOutTrack::Why why = LeftOutTrack::Why::NotHeld;
        if (t.coverPicture)
            why = LeftOutTrack::Why::CoverPicture;
        else if (!t.decodable &&
                 (t.kind == Kind::Sound || (t.kind == Kind::Subtitle && t.textSubtitle)))
            why = LeftOutTrack::Why::NoDecoder;
        left.push_back(leftOut(film, t.index, why));
    }
    return left;
}

std::string describe(const LeftOutTrack &track)
{
    std::string line =
        track.why == LeftOutTrack::Why::CoverPicture
            ? std::string("cover picture")
            : std::string(kindName(track.kind)) + " track " + std::to_string(track.numberOfKind);
    std::string about = track.codec;
    // Language and title follow the codec, each skipped when empty or "und". With codec
    // "bin_data", language "und" and no title, the part reads "(bin_data)".
    for (const std::string *part : {&track.language, &track.title}) {
        if (part->empty() || *part == "und")
            continue;
        if (!about.empty())
            about += ", ";
        // The address tells the title from the language, and only the title is quoted.
        about += part == &track.title ? "\"" + *part + "\"" : *part;
    }
    if (!about.empty())
        line += " (" + about + ")";
    line += ": ";
    switch (track.why) {
    case LeftOutTrack::Why::CoverPicture:
        line += "the saved file carries no cover picture";
        break;
    case LeftOutTrack::Why::NotHeld:
        switch (track.kind) {
        case Kind::Picture:
            line += "Matroska cannot hold it, and the picture is never encoded again";
            break;
        case Kind::Subtitle:
            line += "Matroska cannot hold these subtitles, and only text subtitles are "
                    "converted";
            break;
        // Sound and attachments land here as well as Other.
        default:
            line += "Matroska has no place for it";
            break;
        }
        break;
    case LeftOutTrack::Why::NoDecoder:
        line += "Matroska cannot hold it, and this FFmpeg cannot decode it to convert it";
        break;
    case LeftOutTrack::Why::ConversionFailed:
        line += "it could not be converted for Matroska";
        // With an empty detail, the line ends after "Matroska".
        if (!track.detail.empty())
            line += ": " + track.detail;
        break;
    }
    return line;
}

} // namespace save
