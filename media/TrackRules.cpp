// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/TrackRules.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace media {
namespace {

// The em dash with a space on either side, in UTF-8, separates the parts of a label.
const char *const kDash = " \u2014 ";

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An empty tag, or "und" in any case, counts as unknown.
bool knownLanguage(const std::string &language)
{
    return !language.empty() && lower(language) != "und";
}

// The kind of a codec as players show it; FFmpeg's own name, upper case, for the rest.
std::string codecName(const std::string &codec)
{
    // Names are looked up exactly as FFmpeg gives them, in lower case.
    static const std::map<std::string, std::string> names = {
        {"aac", "AAC"},
        {"ac3", "AC3"},
        {"eac3", "E-AC3"},
        {"dts", "DTS"},
        {"truehd", "TrueHD"},
        {"flac", "FLAC"},
        {"opus", "Opus"},
        {"vorbis", "Vorbis"},
        {"mp3", "MP3"},
        {"mp2", "MP2"},
        {"wmav2", "WMA"},
        {"subrip", "SRT"},
        {"ass", "ASS"},
        {"ssa", "SSA"},
        {"webvtt", "WebVTT"},
        {"mov_text", "MP4 text"},
        {"hdmv_pgs_subtitle", "PGS"},
        {"dvd_subtitle", "VobSub"},
        {"microdvd", "MicroDVD"},
        {"dvb_subtitle", "DVB"},
    };
    if (const auto found = names.find(codec); found != names.end())
        return found->second;
    // Every "pcm_" variant, such as "pcm_s16le", shows as PCM.
    if (codec.rfind("pcm_", 0) == 0)
        return "PCM";
    // Any other codec is shown upper-cased: "mlp" becomes "MLP".
    std::string upper = codec;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// "5.1(side)" as "5.1", "stereo" as "2.0": the count players show.
std::string channelsName(const std::string &layout)
{
    static const std::map<std::string, std::string> names = {
        {"mono", "1.0"}, {"stereo", "2.0"}, {"quad", "4.0"}, {"downmix", "2.0"}};
    // The part in brackets is dropped: "5.1(side)" becomes "5.1". With no '(' the whole layout is
    // kept.
    const std::string plain = layout.substr(0, layout.find('('));
    // A count without a layout: "2 channels" as FFmpeg says it, "unknown6" as mpv does (a
    // Matroska header holds the count only). Six and eight are surround sound as releases
    // carry it.
    std::string count;
    // "2 channels" gives the count "2", which is shown as "2.0".
    if (const auto space = plain.find(" channels"); space != std::string::npos)
        count = plain.substr(0, space);
    else if (plain.rfind("unknown", 0) == 0 && plain.size() > 7)
        count = plain.substr(7);
    // Six becomes "5.1" and eight "7.1"; any other count gets ".0" appended, so "3" becomes "3.0".
    if (!count.empty())
        return count == "6" ? "5.1" : count == "8" ? "7.1" : count + ".0";
    // A layout that is neither in the table nor a count, such as "5.1", is shown as it is.
    if (const auto found = names.find(plain); found != names.end())
        return found->second;
    return plain;
}

} // namespace

std::string trackLabel(const TrackFacts &track)
{
    std::string label = std::to_string(track.number);
    // An external subtitle is labelled with its file name after the last '/', and with no language
    // or kind.
    if (!track.externalFile.empty()) {
        const auto slash = track.externalFile.find_last_of('/');
        label += kDash + track.externalFile.substr(slash == std::string::npos ? 0 : slash + 1);
        return label;
    }
    if (knownLanguage(track.language))
        label += kDash + track.language;
    if (!track.title.empty())
        label += kDash + track.title;
    // Codec and channels are joined by a space ("AC3 5.1"). When the codec is empty, the channels
    // stand alone.
    std::string kind = track.codec.empty() ? std::string() : codecName(track.codec);
    if (!track.channels.empty())
        kind += (kind.empty() ? "" : " ") + channelsName(track.channels);
    if (!kind.empty())
        label += kDash + kind;
    return label;
}

bool isInLanguage(const TrackFacts &track, const LanguageCodes &codes)
{
    if (!knownLanguage(track.language))
        return false;
    // Tag and codes are both lowered, so "RUS" matches "rus".
    const std::string tag = lower(track.language);
    return std::any_of(codes.begin(), codes.end(),
                       [&](const std::string &code) { return lower(code) == tag; });
}

int defaultFilmTrack(const std::vector<TrackFacts> &sound)
{
    for (const TrackFacts &track : sound) {
        if (track.isDefault)
            return track.number;
    }
    // When no track is flagged default, the first track's own number is returned, not a 1.
    return sound.empty() ? 0 : sound.front().number;
}

int defaultTranslationTrack(const std::vector<TrackFacts> &sound, const LanguageCodes &viewer)
{
    for (const TrackFacts &track : sound) {
        if (isInLanguage(track, viewer))
            return track.number;
    }
    // When no track is in the viewer's language, the choice falls back to the film's default rule.
    return defaultFilmTrack(sound);
}

namespace {

// The index of `current` among the tracks, or -1.
int indexOf(const std::vector<TrackFacts> &tracks, int current)
{
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].number == current)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int nextSoundTrack(const std::vector<TrackFacts> &sound, int current)
{
    if (sound.empty())
        return 0;
    // A current number not among the tracks gives index -1 and so leads to the first track. After
    // the last track the cycle wraps to the first.
    const auto next = static_cast<std::size_t>(indexOf(sound, current) + 1);
    return sound[next < sound.size() ? next : 0].number;
}

int nextSubtitleTrack(const std::vector<TrackFacts> &subtitles, int current)
{
    // current 0 leads to the first subtitle, and the last leads to 0. A nonzero number not found
    // gives index 0 and so leads to the first. An empty list always gives 0.
    const auto next = static_cast<std::size_t>(indexOf(subtitles, current) + 1);
    if (current != 0 && next >= subtitles.size())
        return 0;
    return subtitles.empty() ? 0 : subtitles[current == 0 ? 0 : next].number;
}

std::string trackList(const std::vector<TrackFacts> &sound)
{
    if (sound.empty())
        return "none";
    std::string list;
    for (const TrackFacts &track : sound)
        list += (list.empty() ? "" : "; ") + trackLabel(track);
    return list;
}

std::optional<std::string> checkTrack(const std::string &fileName,
                                      const std::vector<TrackFacts> &sound, int track)
{
    if (sound.empty())
        return fileName + " has no sound track";
    for (const TrackFacts &facts : sound) {
        if (facts.number == track)
            return std::nullopt;
    }
    return fileName + " has no sound track " + std::to_string(track) +
           "; its sound tracks: " + trackList(sound);
}

TrackAnswer resolveTrack(const std::string &fileName, const std::vector<TrackFacts> &sound,
                         const std::string &given, const LanguageCodes &codes)
{
    TrackAnswer answer;
    if (sound.empty()) {
        answer.error = fileName + " has no sound track";
        return answer;
    }
    // Only digits count as a number, so a sign or a space makes the text a language instead.
    const bool isNumber = !given.empty() && std::all_of(given.begin(), given.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    if (isNumber) {
        // More than six digits would risk overflow in std::stoi; such text becomes 0 and is
        // checked like any other number.
        const int number = given.size() > 6 ? 0 : std::stoi(given);
        // checkTrack's own message is not used. The error is rebuilt with the text as given, so
        // "007" stays "007" in it.
        if (checkTrack(fileName, sound, number))
            answer.error = fileName + " has no sound track " + given +
                           "; its sound tracks: " + trackList(sound);
        else
            answer.track = number;
        return answer;
    }
    // Track tags are matched against `codes`; `given` itself appears only in the error.
    for (const TrackFacts &track : sound) {
        if (isInLanguage(track, codes)) {
            answer.track = track.number;
            return answer;
        }
    }
    answer.error = fileName + " has no sound track in the language \"" + given +
                   "\"; its sound tracks: " + trackList(sound);
    return answer;
}

} // namespace media
