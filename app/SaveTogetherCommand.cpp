// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveTogetherCommand.h"

#include "app/CommandTracks.h"
#include "app/LanguageCodes.h"
#include "app/SeasonSaveCommand.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"
#include "save/FilmSaver.h"
#include "save/TrackPlan.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string_view>

namespace {

// The word that makes parseSaveTogether take the arguments at all; it may stand anywhere among
// them, and the parsing loop skips it.
constexpr std::string_view kCommand = "--save-together";

// Ctrl+C or a termination request cancels the save, which then takes its file away.
std::atomic<bool> g_interrupted{false};

// Installed for SIGINT and SIGTERM once the arguments and tracks hold. It only sets the flag, and
// both progress callbacks read it and ask to stop by returning false.
extern "C" void interrupt(int)
{
    g_interrupted = true;
}

// Reads the whole text as a number with std::from_chars, which ignores the locale and takes no
// leading spaces or plus sign. "1.5" gives 1.5, while "1.5s" or an empty text give nullopt because
// the parse must end at the text's end.
std::optional<double> numberOf(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string number(const char *format, double value)
{
    // 64 characters hold the fixed formats used here; snprintf cuts a longer result short and
    // still ends it with a null.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A progress line redrawn in place, at most once a percent.
class TerminalProgress {
public:
    // m_start is taken at construction, so the time-left estimate counts from when the progress
    // object is made, not from its first show.
    TerminalProgress(std::ostream &err, bool shown, std::string what)
        : m_err(err), m_shown(shown), m_what(std::move(what)), m_start(Clock::now())
    {
    }
    // Ends the line only when something was drawn (m_percent is still -1 otherwise), so the
    // messages printed after it start on a fresh line.
    ~TerminalProgress()
    {
        if (m_shown && m_percent >= 0)
            m_err << '\n';
    }
    void show(double done)
    {
        // Truncates rather than rounds: 0.257 shows 25. A call with the same percent as the last
        // one draws nothing, so there are at most 101 redraws.
        const int percent = static_cast<int>(done * 100.0);
        if (!m_shown || percent == m_percent)
            return;
        m_percent = percent;
        // The '\r' goes back to the start of the line so each draw writes over the last; the
        // trailing spaces added below wipe what is left of a longer earlier line.
        m_err << '\r' << m_what << ' ' << percent << " %";
        const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
        // No estimate before 2% and 2 seconds, when the pace is still too noisy. For example, 30 s
        // elapsed at 0.25 done gives 30 × 0.75 / 0.25 = 90 seconds left, split into 1 minute and
        // 30 seconds.
        if (done > 0.02 && elapsed > 2.0) {
            const auto left = static_cast<int>(elapsed * (1.0 - done) / done);
            m_err << ", " << left / 60 << ':' << number("%02d", left % 60) << " left";
        }
        m_err << "   " << std::flush;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::ostream &m_err;
    bool m_shown;
    std::string m_what;
    Clock::time_point m_start;
    // Starts at -1 so the first call always draws, because any percent from 0 to 100 differs from
    // it.
    int m_percent = -1;
};

} // namespace

// Gives nullopt only when no argument equals --save-together, so the program can go on in its
// other modes. Otherwise it always gives a value, and its error field holds any problem found.
std::optional<SaveTogetherArguments> parseSaveTogether(const std::vector<std::string> &arguments)
{
    bool asked = false;
    for (const std::string &a : arguments)
        asked = asked || a == kCommand;
    if (!asked)
        return std::nullopt;

    SaveTogetherArguments parsed;
    std::vector<std::string> files;
    // Keeps only the first problem. Parsing goes on, but later faults are dropped, so the message
    // names the earliest one.
    auto fail = [&](std::string why) {
        if (parsed.error.empty())
            parsed.error = std::move(why);
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        // Any argument that does not start with '-', and a lone "-", is taken as a file. After
        // "--", every argument is a file, even one that begins with '-'.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == kCommand)
            continue;
        if (a == "--json") {
            parsed.json = true;
            continue;
        }
        if (a == "--aac") {
            parsed.aac = true;
            continue;
        }
        const bool takesValue = a == "--offset" || a == "--speed" || a == "--film-volume" ||
                                a == "--translation-volume" || a == "--language" ||
                                a == "--film-track" || a == "--translation-track";
        if (!takesValue) {
            fail("unknown option " + a + " with --save-together");
            continue;
        }
        // A value option at the end of the list stops the parsing, because there is nothing left
        // to read.
        if (i + 1 >= arguments.size()) {
            fail(a + " needs a value");
            break;
        }
        // The next argument is taken as the value even when it begins with '-', so "--offset -2.5"
        // gives an offset of -2.5.
        const std::string &value = arguments[++i];
        if (a == "--film-track" || a == "--translation-track") {
            (a == "--film-track" ? parsed.filmTrack : parsed.translationTrack) = value;
            continue;
        }
        if (a == "--language") {
            const auto code = save::languageCode(value);
            if (!code)
                fail("--language takes an ISO 639-2 code of three letters, such as deu: " + value);
            else
                parsed.language = *code;
            continue;
        }
        // Only --offset, --speed and the two volumes get this far, and each of them needs a
        // number.
        const auto n = numberOf(value);
        if (!n) {
            fail(a + " takes a number: " + value);
            continue;
        }
        if (a == "--offset") {
            parsed.offset = *n;
        } else if (a == "--speed") {
            // An out-of-range value is still stored. The recorded error makes
            // runSaveTogetherCommand stop with code 2 before the value is ever used.
            if (*n <= 0.0)
                fail("--speed takes a ratio above 0: " + value);
            parsed.speed = *n;
        } else {
            if (*n < 0.0 || *n > 100.0)
                fail(a + " takes 0 to 100: " + value);
            (a == "--film-volume" ? parsed.filmVolume : parsed.translationVolume) = *n;
        }
    }
    // Exactly three non-option arguments are needed: film, translation and output, in that order.
    // Options may come between them, so "a.mkv --offset 1 b.mka out.mkv" is accepted.
    if (files.size() != 3)
        fail("--save-together needs a film, a translation and the file to write: "
             "voxtandem --save-together FILM TRANSLATION OUTPUT.mkv");
    else {
        parsed.film = files[0];
        parsed.translation = files[1];
        parsed.output = files[2];
    }
    return parsed;
}

// The exit codes given here match what runSaveTogetherCommand returns: 0 saved, 1 only for no
// match, 2 for every error.
std::string saveTogetherHelp()
{
    return "  --save-together FILM TRANSLATION OUTPUT.mkv\n"
           "                                  Write the film with its translation into one\n"
           "                                  Matroska file: the picture and the film's own\n"
           "                                  tracks copied, the two sounds mixed (the first\n"
           "                                  and default track) and the translation alone,\n"
           "                                  placed in step. Film tracks Matroska cannot\n"
           "                                  hold go in as FLAC (sound) or SubRip (text\n"
           "                                  subtitles); any left out is named on stderr.\n"
           "                                  Without --offset the offset, the speed and\n"
           "                                  the cuts are found from the sound first.\n"
           "                                  Exit 0 saved, 1 no match, 2 error. Opens no\n"
           "                                  window.\n"
           "  --offset SECONDS                With --save-together: translation position\n"
           "                                  minus speed times film position (speed 1\n"
           "                                  unless --speed gives another).\n"
           "  --speed RATIO                   With --save-together: translation seconds per\n"
           "                                  film second, such as 0.96 for a PAL dub;\n"
           "                                  without --offset the offset and the cuts are\n"
           "                                  found from the sound at this speed.\n"
           "  --film-volume N                 With --save-together: the film in the mix,\n"
           "                                  0-100 (default 100).\n"
           "  --translation-volume N          The translation in the mix, 0-100 (default\n"
           "                                  100).\n"
           "  --language CODE                 The translation tracks' language, ISO 639-2\n"
           "                                  (deu, rus ...; default: the translation\n"
           "                                  track's own, else the viewer's, else und).\n"
           "  --aac                           Encode the sound as AAC instead of Opus.\n"
           "  --json                          With --save-together: print one JSON object\n"
           "                                  (\"output\", \"offset\", \"speed\", \"segments\",\n"
           "                                  \"seconds\", the saved film's length, and the\n"
           "                                  tracks read, \"film_track\" and\n"
           "                                  \"translation_track\").\n";
}

// argv[0] is dropped before parsing. Nullopt means the command was not asked for. When it was, the
// steps run in this order: parse, season folders, track choice, placement, save, report.
std::optional<int> runSaveTogetherCommand(int argc, const char *const *argv, std::ostream &out,
                                          std::ostream &err, bool progressOnTerminal)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = parseSaveTogether(arguments);
    if (!parsed)
        return std::nullopt;
    // Argument errors end the command here with code 2, before any file is opened.
    if (!parsed->error.empty()) {
        err << "voxtandem: " << parsed->error << '\n';
        return 2;
    }
    // runSeasonSaveIfFolders may take over the work; when it gives a code, that code is returned
    // as this command's result.
    if (const auto season = runSeasonSaveIfFolders(*parsed, out, err, progressOnTerminal))
        return season;
    finder::FfmpegAudioSource::quietLibraryLog();
    const CommandTrack film = chooseCommandTrack(parsed->film, parsed->filmTrack, TrackRole::Film);
    const CommandTrack translation =
        chooseCommandTrack(parsed->translation, parsed->translationTrack, TrackRole::Translation);
    // If either track cannot be chosen, the command stops with code 2 and the track's own message.
    for (const CommandTrack *track : {&film, &translation}) {
        if (!track->error.empty()) {
            err << "voxtandem: " << track->error << '\n';
            return 2;
        }
    }
    // The handlers go in only after the checks above. Before that point, Ctrl+C ends the program
    // in the default way.
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);

    std::optional<OffsetMap> placement;
    // With a given offset there is no search: the map has one offset and the given speed, or 1.
    // For example, --offset 2 --speed 0.96 means translation position = 0.96 × film position + 2.
    if (parsed->offset) {
        placement.emplace(*parsed->offset, parsed->speed.value_or(1.0));
    } else {
        // A speed the viewer knows is the only one tried, and the pair keeps it exactly.
        finder::FindOptions options;
        if (parsed->speed) {
            options.speeds = {*parsed->speed};
            options.speedLatitude = 0.0;
        }
        // This progress object lives only for the search, so its destructor ends the line before
        // any result or error below is printed.
        TerminalProgress shown(err, progressOnTerminal, "Finding the offset ...");
        const finder::FindResult found =
            finder::findOffset(film.source, translation.source, options, [&](double done) {
                shown.show(done);
                // Returning false asks findOffset to stop; a stop caused by the flag comes back as
                // the Cancelled status.
                return !g_interrupted.load();
            });
        if (found.status == finder::FindResult::Status::Error) {
            err << "voxtandem: " << found.error << '\n';
            return 2;
        }
        if (found.status == finder::FindResult::Status::Cancelled) {
            err << "voxtandem: interrupted\n";
            return 2;
        }
        // No match gives code 1. The JSON then has nulls and zero segments, so a script can tell
        // it apart from a save.
        if (!found.found()) {
            if (parsed->json)
                out << "{\"output\": null, \"offset\": null, \"speed\": null, \"segments\": 0, "
                       "\"seconds\": 0, \"film_track\": "
                    << trackJson(film) << ", \"translation_track\": " << trackJson(translation)
                    << "}\n";
            else
                out << "no match\n";
            return 1;
        }
        placement.emplace(found.map);
    }
    const OffsetMap &map = *placement;

    save::SaveRequest request;
    request.film = film.source;
    request.translation = translation.source;
    request.output = parsed->output;
    request.map = map;
    request.filmVolume = parsed->filmVolume;
    request.translationVolume = parsed->translationVolume;
    request.language = parsed->language;
    // The language is chosen in this order: --language, then the translation track's tag turned
    // into a Matroska code, then the viewer's locale. If all three give nothing, it stays empty.
    if (request.language.empty() && translation.facts)
        request.language =
            matroskaCodeOfTag(QString::fromStdString(translation.facts->language)).toStdString();
    if (request.language.empty())
        request.language = matroskaLanguageCode(viewerLocale().language()).toStdString();
    request.codec = parsed->aac ? save::AudioCodec::Aac : save::AudioCodec::Opus;
    save::SaveResult result;
    {
        TerminalProgress shown(err, progressOnTerminal, "Saving ...");
        result = save::saveTogether(request, [&](double done) {
            shown.show(done);
            return !g_interrupted.load();
        });
    }
    // Cancelled means Ctrl+C or a termination request reached the save callback. The exit code is
    // 2.
    if (result.status == save::SaveResult::Status::Cancelled) {
        err << "voxtandem: interrupted; nothing was saved\n";
        return 2;
    }
    if (!result.done()) {
        err << "voxtandem: " << result.error << '\n';
        return 2;
    }
    // Told beside the result, not in it: a script reads the same JSON either way.
    for (const save::LeftOutTrack &track : result.leftOut)
        err << "voxtandem: left out of the saved file: " << save::describe(track) << '\n';
    // The offset reported is the first segment's. When there are cuts, the later segments have
    // other offsets, and only their count is printed.
    const double offset = map.segments().front().offset;
    const auto segments = map.segments().size();
    if (parsed->json)
        out << "{\"output\": " << jsonString(parsed->output)
            << ", \"offset\": " << number("%.3f", offset)
            << ", \"speed\": " << number("%.6f", map.speed()) << ", \"segments\": " << segments
            << ", \"seconds\": " << number("%.3f", result.seconds)
            << ", \"film_track\": " << trackJson(film)
            << ", \"translation_track\": " << trackJson(translation) << "}\n";
    else
        out << "saved " << parsed->output << ": offset " << number("%.3f", offset) << " s, speed "
            << number("%.6f", map.speed()) << ", " << segments
            << (segments == 1 ? " segment, " : " segments, ") << number("%.1f", result.seconds)
            << " s\n"
            << "film track " << trackName(film) << ", translation track " << trackName(translation)
            << '\n';
    // Flushed so that the result reaches a pipe or file before the program exits with 0.
    out.flush();
    return 0;
}
