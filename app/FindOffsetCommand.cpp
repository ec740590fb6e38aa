// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindOffsetCommand.h"

#include "app/SeasonFindCommand.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kCommand = "--find-offset";
constexpr std::string_view kJson = "--json";

// Numbers always with a decimal point, whatever the user's locale: the line is for programs.
std::string number(const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    std::string result(text);
    for (char &c : result) {
        if (c == ',')
            c = '.';
    }
    return result;
}

// The stretches of the film found, each with its own offset; none without a match.
const std::vector<OffsetSegment> &segmentsOf(const finder::FindResult &result)
{
    static const std::vector<OffsetSegment> none;
    return result.found() ? result.map.segments() : none;
}

// The result's line, then a line per segment.
std::string plainLines(const finder::FindResult &result)
{
    if (!result.found())
        return "no match\n";
    const auto &segments = segmentsOf(result);
    std::string text = "offset " + number("%.3f", result.offset) + " s, speed " +
                       number("%.6f", result.speed) + ", confidence " +
                       number("%.2f", result.confidence) + ", " + std::to_string(segments.size()) +
                       (segments.size() == 1 ? " segment\n" : " segments\n");
    for (const OffsetSegment &s : segments)
        text += "  film " + number("%.3f", s.filmStart) + " s to " + number("%.3f", s.filmEnd) +
                " s: offset " + number("%.3f", s.offset) + " s, speed " +
                number("%.6f", result.map.speed()) + "\n";
    return text;
}

std::string jsonLine(const finder::FindResult &result)
{
    std::string line = "{\"offset\": " + number("%.3f", result.offset) +
                       ", \"speed\": " + number("%.6f", result.speed) +
                       ", \"confidence\": " + number("%.2f", result.confidence);
    line += result.found() ? ", \"match\": true" : ", \"match\": false";
    line += ", \"segments\": [";
    const char *separator = "";
    for (const OffsetSegment &s : segmentsOf(result)) {
        line += separator;
        line += "{\"film_start\": " + number("%.3f", s.filmStart) +
                ", \"film_end\": " + number("%.3f", s.filmEnd) +
                ", \"offset\": " + number("%.3f", s.offset) +
                ", \"speed\": " + number("%.6f", result.map.speed()) + "}";
        separator = ", ";
    }
    return line + "]}\n";
}

} // namespace

std::string findResultText(const finder::FindResult &result)
{
    return plainLines(result);
}

std::string findResultJson(const finder::FindResult &result)
{
    return jsonLine(result);
}

std::string findOffsetHelp()
{
    return "  --find-offset FILM TRANSLATION  Find from the sound where the translation lines\n"
           "                                  up with the film; print the offset in seconds,\n"
           "                                  the speed, the confidence and the film's\n"
           "                                  segments, each with its offset, and exit (0\n"
           "                                  found, 1 no match, 2 error). Opens no window.\n"
           "  --json                          With --find-offset: print one JSON object.\n";
}

std::optional<int> runFindOffsetCommand(int argc, const char *const *argv, std::ostream &out,
                                        std::ostream &err)
{
    bool asked = false;
    bool json = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == kCommand)
            asked = true;
        else if (argument == kJson)
            json = true;
        else
            files.emplace_back(argument);
    }
    if (!asked)
        return std::nullopt;
    if (const auto season = runSeasonFindIfFolders(files, json, out, err))
        return season;
    if (files.size() != 2) {
        err << "voxtandem: --find-offset needs a film and a translation: "
               "voxtandem --find-offset FILM TRANSLATION [--json]\n";
        return 2;
    }
    for (const std::string &file : files) {
        if (file.size() > 1 && file[0] == '-') {
            err << "voxtandem: unknown option " << file << " with --find-offset\n";
            return 2;
        }
    }

    finder::FfmpegAudioSource::quietLibraryLog();
    const finder::FindResult result = finder::findOffset(files[0], files[1]);
    if (result.status == finder::FindResult::Status::Error) {
        err << "voxtandem: " << result.error << '\n';
        return 2;
    }
    out << (json ? jsonLine(result) : plainLines(result));
    out.flush();
    return result.found() ? 0 : 1;
}
