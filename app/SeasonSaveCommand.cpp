// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeasonSaveCommand.h"

#include "app/CommandTracks.h"
#include "app/SeasonCommandInput.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"
#include "save/FilmSaver.h"
#include "season/SeasonOutputs.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// Ctrl+C or a termination request stops the pair being saved, which takes its file away,
// and the season with it.
std::atomic<bool> g_seasonInterrupted{false};

// The handler only stores into the atomic; the finder's and saver's progress callbacks read it and
// return false, which cancels their work.
extern "C" void interruptSeason(int)
{
    g_seasonInterrupted = true;
}

// Formats one number into 64 bytes, snprintf cutting longer text; "%.3f" with 1.5 gives "1.500".
std::string number(const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "[2/12] E02.mkv: saving 45 %", redrawn in place.
class PairProgress {
public:
    PairProgress(std::ostream &err, bool shown, std::string what)
        : m_err(err), m_shown(shown), m_what(std::move(what))
    {
    }
    // Ends the line redrawn with '\r' only if one was drawn, so later output starts on a line of
    // its own.
    ~PairProgress()
    {
        if (m_shown && m_percent >= 0)
            m_err << '\n';
    }
    // Redraws only when the whole percent or the step changes; 0.456 shows as 45. The step is
    // compared by pointer, and the trailing spaces cover what is left of a longer earlier line.
    void show(const char *step, double done)
    {
        const int percent = static_cast<int>(done * 100.0);
        if (!m_shown || (percent == m_percent && step == m_step))
            return;
        m_percent = percent;
        m_step = step;
        m_err << '\r' << m_what << ": " << step << ' ' << percent << " %   " << std::flush;
    }

private:
    std::ostream &m_err;
    bool m_shown;
    std::string m_what;
    int m_percent = -1;
    const char *m_step = nullptr;
};

// The JSON form leaves the object open for the caller to add its fields and close it.
std::string named(const RecentPair &pair, bool json)
{
    const std::string film = printable(pair.movieFileName);
    const std::string translation = printable(pair.translationFileName);
    if (json)
        return "{\"film\": " + jsonString(film) + ", \"translation\": " + jsonString(translation);
    return film + " + " + translation + ": ";
}

// A failed pair carries the same keys as a saved one, with null and zero values, so every JSON
// line has the same set of keys.
std::string failedLine(const RecentPair &pair, const std::string &why, bool json)
{
    if (json)
        return named(pair, true) +
               ", \"output\": null, \"offset\": null, \"speed\": null, \"segments\": 0, "
               "\"seconds\": 0, \"error\": " +
               jsonString(why) + "}\n";
    return named(pair, false) + why + "\n";
}

std::string savedLine(const RecentPair &pair, const std::string &output, const OffsetMap &map,
                      double seconds, bool json)
{
    // The offset printed is the first segment's, so the map must hold at least one segment;
    // "segment" or "segments" follows the count.
    const double offset = map.segments().front().offset;
    const auto segments = map.segments().size();
    if (json)
        return named(pair, true) + ", \"output\": " + jsonString(output) +
               ", \"offset\": " + number("%.3f", offset) +
               ", \"speed\": " + number("%.6f", map.speed()) +
               ", \"segments\": " + std::to_string(segments) +
               ", \"seconds\": " + number("%.3f", seconds) + "}\n";
    return named(pair, false) + "saved " + output + ": offset " + number("%.3f", offset) +
           " s, speed " + number("%.6f", map.speed()) + ", " + std::to_string(segments) +
           (segments == 1 ? " segment, " : " segments, ") + number("%.1f", seconds) + " s\n";
}

} // namespace

std::optional<int> runSeasonSaveIfFolders(const SaveTogetherArguments &arguments, std::ostream &out,
                                          std::ostream &err, bool progressOnTerminal)
{
    const std::vector<std::string> inputs{arguments.film, arguments.translation};
    if (!someFolders(inputs))
        return std::nullopt;
    // With only two inputs, any missing one is named, unlike the find command's count rule.
    if (const std::string missing = missingPath(inputs); !missing.empty()) {
        err << "voxtandem: " << missing << ": no such file or folder\n";
        return 2;
    }
    if (!allFolders(inputs)) {
        err << "voxtandem: --save-together takes a film and its translation or a season's "
               "two folders: voxtandem --save-together FILMS_FOLDER TRANSLATIONS_FOLDER "
               "OUTPUT_FOLDER\n";
        return 2;
    }
    // A fixed offset cannot serve every film, so it is refused before anything is read or made.
    if (arguments.offset) {
        err << "voxtandem: --offset is one film's; a season's offsets are found from the "
               "sound\n";
        return 2;
    }
    const QString outputFolder = QDir::cleanPath(
        QDir::current().absoluteFilePath(QFile::decodeName(arguments.output.c_str())));
    // mkpath also makes missing parent folders, and it runs before the season is read, so a
    // failure exits 2 with nothing saved.
    if (!QDir().mkpath(outputFolder)) {
        err << "voxtandem: " << printable(outputFolder) << ": the folder cannot be made\n";
        return 2;
    }
    const SeasonInput season = readSeason(arguments.film, arguments.translation);
    if (!season.error.empty()) {
        err << "voxtandem: " << season.error << '\n';
        return 2;
    }
    const season::SeasonPairing &pairing = season.pairing;
    if (pairing.pairs.isEmpty() && pairing.filmsAlone.isEmpty())
        err << "voxtandem: " << arguments.film << ": no films\n";

    finder::FfmpegAudioSource::quietLibraryLog();
    // The handlers are installed only now, just before the pairs are worked on; an interrupt
    // during earlier checks keeps its default action.
    std::signal(SIGINT, interruptSeason);
    std::signal(SIGTERM, interruptSeason);
    finder::FindOptions options;
    // A given speed becomes the only speed searched, with no latitude around it.
    if (arguments.speed) {
        options.speeds = {*arguments.speed};
        options.speedLatitude = 0.0;
    }

    bool allSaved = !pairing.pairs.isEmpty();
    bool anyError = false;
    // `outputs` runs parallel to the pairs; an empty entry marks a name collision.
    const QList<QString> outputs = season::savedFilesFor(pairing.pairs, outputFolder);
    const auto count = pairing.pairs.size();
    for (qsizetype i = 0; i < count; ++i) {
        const RecentPair &pair = pairing.pairs.at(i);
        const QString &output = outputs.at(i);
        // Two films of one name (E01.avi, E01.mkv) or the film itself in the output folder:
        // a save would overwrite what the viewer has.
        if (output.isEmpty()) {
            out << failedLine(
                pair,
                "not saved: " + printable(QFileInfo(pair.movieFileName).completeBaseName()) +
                    ".mkv would overwrite a file of this season",
                arguments.json);
            out.flush();
            anyError = true;
            allSaved = false;
            continue;
        }
        // The progress prefix is the pair's place and the film's file name, e.g. "[2/12] E02.avi".
        PairProgress shown(err, progressOnTerminal,
                           "[" + std::to_string(i + 1) + "/" + std::to_string(count) + "] " +
                               printable(QFileInfo(pair.movieFileName).fileName()));
        const finder::FindResult found =
            finder::findOffset(printable(pair.movieFileName), printable(pair.translationFileName),
                               options, [&](double done) {
                                   shown.show("finding", done);
                                   return !g_seasonInterrupted.load();
                               });
        // An interrupt during the find ends the whole loop; the check after the loop reports it.
        if (found.status == finder::FindResult::Status::Cancelled)
            break;
        if (found.status == finder::FindResult::Status::Error) {
            out << failedLine(pair, "error: " + found.error, arguments.json);
            out.flush();
            anyError = true;
            allSaved = false;
            continue;
        }
        // No match is not an error: the exit can still be 1, and the remaining pairs go on.
        if (!found.found()) {
            out << failedLine(pair, "no match", arguments.json);
            out.flush();
            allSaved = false;
            continue;
        }

        // Options not set on the request stay at SaveRequest's defaults.
        save::SaveRequest request;
        request.film = media::MediaSource(printable(pair.movieFileName));
        request.translation = media::MediaSource(printable(pair.translationFileName));
        request.output = printable(output);
        request.map = found.map;
        request.filmVolume = arguments.filmVolume;
        request.translationVolume = arguments.translationVolume;
        request.language = arguments.language;
        request.codec = arguments.aac ? save::AudioCodec::Aac : save::AudioCodec::Opus;
        const save::SaveResult result = save::saveTogether(request, [&](double done) {
            shown.show("saving", done);
            return !g_seasonInterrupted.load();
        });
        // An interrupt during the save ends the loop as well.
        if (result.status == save::SaveResult::Status::Cancelled)
            break;
        if (!result.done()) {
            out << failedLine(pair, "error: " + result.error, arguments.json);
            out.flush();
            anyError = true;
            allSaved = false;
            continue;
        }
        // Left-out tracks are reported on err, while the pair's saved line still goes to out.
        for (const save::LeftOutTrack &track : result.leftOut)
            err << "voxtandem: left out of " << request.output << ": " << save::describe(track)
                << '\n';
        out << savedLine(pair, request.output, found.map, result.seconds, arguments.json);
        out.flush();
    }
    // An interrupt exits 2 before the lines for files left alone are printed.
    if (g_seasonInterrupted.load()) {
        err << "voxtandem: interrupted; the pair being saved was not\n";
        return 2;
    }
    if (printFilesAlone(pairing, arguments.json, out) > 0)
        allSaved = false;
    if (anyError)
        return 2;
    return allSaved ? 0 : 1;
}
