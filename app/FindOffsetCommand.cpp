// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindOffsetCommand.h"

#include "app/CommandTracks.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Compared with whole arguments only: "--json=1" counts as a file and is then refused as an
// unknown option.
constexpr std::string_view kCommand = "--find-offset";
constexpr std::string_view kJson = "--json";
constexpr std::string_view kFilmTrack = "--film-track";
constexpr std::string_view kTranslationTrack = "--translation-track";

// Numbers always with a decimal point, whatever the user's locale: the line is for programs.
std::string number(const char *format, double value)
{
    // snprintf cuts a longer text at 63 characters instead of writing past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    std::string result(text);
    // A locale with a decimal comma prints 1.5 as "1,500"; this makes it "1.500". The formats here
    // use no digit grouping, so the only comma is the decimal one.
    for (char &c : result) {
        if (c == ',')
            c = '.';
    }
    return result;
}

// The stretches of the film found, each with its own offset; none without a match.
const std::vector<OffsetSegment> &segmentsOf(const finder::FindResult &result)
{
    // A static empty vector, so that the returned reference outlives the call.
    static const std::vector<OffsetSegment> none;
    return result.found() ? result.map.segments() : none;
}

// H:MM:SS, as a player shows a position in a film.
std::string clock(double seconds)
{
    // Negative times count as 0, and the value is rounded to the nearest second: 3725.6 becomes
    // 3726, printed "1:02:06". Hours have no upper limit.
    const auto whole = static_cast<long>(std::floor(std::max(0.0, seconds) + 0.5));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

// The result's line, then a line per segment. A translation that is there for only a part
// of the film says which.
std::string plainLines(const finder::FindResult &result)
{
    if (!result.found())
        return "no match\n";
    const auto &segments = segmentsOf(result);
    // For example "offset 2.500 s, speed 1.000000, confidence 0.87, 1 segment", followed by the
    // covered span when the translation is there for only part of the film.
    std::string text = "offset " + number("%.3f", result.offset) + " s, speed " +
                       number("%.6f", result.speed) + ", confidence " +
                       number("%.2f", result.confidence) + ", " + std::to_string(segments.size()) +
                       (segments.size() == 1 ? " segment" : " segments");
    if (!result.coversWholeFilm())
        text += ", the translation covers " + clock(result.coversFrom) + "-" +
                clock(result.coversTo) + " of the film";
    text += "\n";
    // Every segment line shows the map's single speed; only the offset differs from segment to
    // segment.
    for (const OffsetSegment &s : segments)
        text += "  film " + number("%.3f", s.filmStart) + " s to " + number("%.3f", s.filmEnd) +
                " s: offset " + number("%.3f", s.offset) + " s, speed " +
                number("%.6f", result.map.speed()) + "\n";
    return text;
}

// Times to the microsecond and the speed to a part in 10^10, finer than the finder finds
// them: a script reads what was found, not a rounding of it.
std::string jsonLine(const finder::FindResult &result)
{
    // Offset, speed and confidence are written even when nothing matched. covers_from and
    // covers_to appear only with a match, and without one segments is an empty array.
    std::string line = "{\"offset\": " + number("%.6f", result.offset) +
                       ", \"speed\": " + number("%.10f", result.speed) +
                       ", \"confidence\": " + number("%.2f", result.confidence);
    line += result.found() ? ", \"match\": true" : ", \"match\": false";
    if (result.found())
        line += ", \"covers_from\": " + number("%.6f", result.coversFrom) +
                ", \"covers_to\": " + number("%.6f", result.coversTo);
    line += ", \"segments\": [";
    const char *separator = "";
    for (const OffsetSegment &s : segmentsOf(result)) {
        line += separator;
        line += "{\"film_start\": " + number("%.6f", s.filmStart) +
                ", \"film_end\": " + number("%.6f", s.filmEnd) +
                ", \"offset\": " + number("%.6f", s.offset) +
                ", \"speed\": " + number("%.10f", result.map.speed()) + "}";
        separator = ", ";
    }
    return line + "]}\n";
}

// The answer's object with the tracks read added at its end.
std::string withTracks(std::string json, const CommandTrack &film, const CommandTrack &translation)
{
    // jsonLine ends in "]}\n", so the last '}' is the object's own closing brace; the track fields
    // go in just before it, ahead of the newline.
    const auto end = json.rfind('}');
    json.insert(end, ", \"film_track\": " + trackJson(film) +
                         ", \"translation_track\": " + trackJson(translation));
    return json;
}

// Which tracks were read, where a file has several to choose from.
std::string trackLines(const CommandTrack &film, const CommandTrack &translation)
{
    // Nothing is printed when each file has at most one sound track, because the track read is
    // then not in doubt.
    if (!film.oneOfSeveral && !translation.oneOfSeveral)
        return {};
    return "film track " + trackName(film) + "\ntranslation track " + trackName(translation) + "\n";
}

} // namespace

std::string findOffsetHelp()
{
    return "  --find-offset FILM TRANSLATION  Find from the sound where the translation lines\n"
           "                                  up with the film; print the offset in seconds,\n"
           "                                  the speed, the confidence and the film's\n"
           "                                  segments, each with its offset, and exit (0\n"
           "                                  found, 1 no match, 2 error). Opens no window.\n"
           "  --json                          With --find-offset: print one JSON object,\n"
           "                                  the tracks read in \"film_track\" and\n"
           "                                  \"translation_track\".\n";
}

// Returns nullopt when "--find-offset" is absent, leaving the arguments to other commands;
// otherwise it returns the exit code (0 found, 1 no match, 2 error). Options and files may come in
// any order, and argv[0] is skipped.
std::optional<int> runFindOffsetCommand(int argc, const char *const *argv, std::ostream &out,
                                        std::ostream &err)
{
    bool asked = false;
    bool json = false;
    std::optional<std::string> filmTrack;
    std::optional<std::string> translationTrack;
    std::string missingValue;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == kCommand) {
            asked = true;
        } else if (argument == kJson) {
            json = true;
        } else if (argument == kFilmTrack || argument == kTranslationTrack) {
            // A track option that is the last argument has no value; the loop stops, and the error
            // is reported only if --find-offset was seen before it.
            if (i + 1 >= argc) {
                missingValue = argument;
                break;
            }
            (argument == kFilmTrack ? filmTrack : translationTrack) = argv[++i];
        } else {
            files.emplace_back(argument);
        }
    }
    if (!asked)
        return std::nullopt;
    if (!missingValue.empty()) {
        err << "voxtandem: " << missingValue << " needs a track number or a language code\n";
        return 2;
    }
    // The count is checked before the dash test below, so three arguments are reported as the
    // wrong number of files even when one of them looks like an option.
    if (files.size() != 2) {
        err << "voxtandem: --find-offset needs a film and a translation: "
               "voxtandem --find-offset FILM TRANSLATION [--json]\n";
        return 2;
    }
    for (const std::string &file : files) {
        // A lone "-" is accepted as a file name.
        if (file.size() > 1 && file[0] == '-') {
            err << "voxtandem: unknown option " << file << " with --find-offset\n";
            return 2;
        }
    }

    // Called before any file is read, so that FFmpeg's own messages do not mix into the output.
    finder::FfmpegAudioSource::quietLibraryLog();
    // The film is chosen before the translation, so its error is reported first when both files
    // fail.
    const CommandTrack film = chooseCommandTrack(files[0], filmTrack, TrackRole::Film);
    const CommandTrack translation =
        chooseCommandTrack(files[1], translationTrack, TrackRole::Translation);
    for (const CommandTrack *track : {&film, &translation}) {
        if (!track->error.empty()) {
            err << "voxtandem: " << track->error << '\n';
            return 2;
        }
    }
    const finder::FindResult result = finder::findOffset(film.source, translation.source);
    if (result.status == finder::FindResult::Status::Error) {
        err << "voxtandem: " << result.error << '\n';
        return 2;
    }
    out << (json ? withTracks(jsonLine(result), film, translation)
                 : plainLines(result) + trackLines(film, translation));
    out.flush();
    // Reached for both a match and no match; only an error returns 2 earlier.
    return result.found() ? 0 : 1;
}
