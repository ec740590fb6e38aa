// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeasonFindCommand.h"

#include "app/CommandTracks.h"
#include "app/FindOffsetCommand.h"
#include "app/SeasonCommandInput.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"

namespace {

// Builds the one line printed for a pair once its find ends, with the pair's names leading the
// line in both forms.
std::string pairLines(const RecentPair &pair, const finder::FindResult &result,
                      const CommandTrack &filmTrack, const CommandTrack &translationTrack,
                      bool json)
{
    const std::string film = printable(pair.movieFileName);
    const std::string translation = printable(pair.translationFileName);
    if (json) {
        const std::string named =
            "{\"film\": " + jsonString(film) + ", \"translation\": " + jsonString(translation);
        if (result.status == finder::FindResult::Status::Error)
            return named + ", \"match\": false, \"error\": " + jsonString(result.error) + "}\n";
        // The single find's object with the pair's names in front and the tracks read at its
        // end, as a single find prints them.
        std::string found = findResultJson(result);
        // The tracks go in front of the last '}' of the single find's object; substr(1) then drops
        // its opening '{', so "{\"match\": ...}" becomes "{\"film\": ..., \"translation\": ...,
        // \"match\": ..., \"film_track\": ..., \"translation_track\": ...}".
        found.insert(found.rfind('}'),
                     ", \"film_track\": " + trackJson(filmTrack) +
                         ", \"translation_track\": " + trackJson(translationTrack));
        return named + ", " + found.substr(1);
    }
    // Plain text is "FILM + TRANSLATION: " followed by the single find's own text, or by "error: "
    // and the reason.
    const std::string named = film + " + " + translation + ": ";
    if (result.status == finder::FindResult::Status::Error)
        return named + "error: " + result.error + "\n";
    return named + findResultText(result);
}

} // namespace

// The checks run in order: not a season, a missing path, a wrong mix or count, an unreadable
// folder; each failure after the first exits 2 before any sound is read.
std::optional<int> runSeasonFindIfFolders(const std::vector<std::string> &files, bool json,
                                          std::ostream &out, std::ostream &err)
{
    if (!someFolders(files))
        return std::nullopt;
    // A missing path is named only when there are at most two paths; with more, the usage line
    // below is printed instead.
    if (const std::string missing = missingPath(files); !missing.empty() && files.size() <= 2) {
        err << "voxtandem: " << missing << ": no such file or folder\n";
        return 2;
    }
    // This catches three or more paths, and folders given beside existing files.
    if (files.size() > 2 || !allFolders(files)) {
        err << "voxtandem: --find-offset takes two files or a season's folders: "
               "voxtandem --find-offset FILMS_FOLDER [TRANSLATIONS_FOLDER] [--json]\n";
        return 2;
    }
    const SeasonInput season = readSeason(files[0], files.size() > 1 ? files[1] : std::string());
    if (!season.error.empty()) {
        err << "voxtandem: " << season.error << '\n';
        return 2;
    }
    const season::SeasonPairing &pairing = season.pairing;
    // An empty season only gives a warning: with no pairs allFound stays false, so the exit is 1
    // unless an error follows.
    if (pairing.pairs.isEmpty() && pairing.filmsAlone.isEmpty())
        err << "voxtandem: " << files[0] << ": no films\n";

    finder::FfmpegAudioSource::quietLibraryLog();
    // Starts false for a season without pairs, so that an empty season never exits 0.
    bool allFound = !pairing.pairs.isEmpty();
    bool anyError = false;
    for (const RecentPair &pair : pairing.pairs) {
        // The tracks the window would play, as a single find without track options reads.
        const CommandTrack film =
            chooseCommandTrack(printable(pair.movieFileName), std::nullopt, TrackRole::Film);
        const CommandTrack translation = chooseCommandTrack(printable(pair.translationFileName),
                                                            std::nullopt, TrackRole::Translation);
        finder::FindResult result;
        // A track that cannot be chosen becomes an Error result, so the pair still gets its line
        // and the exit becomes 2; when both fail, the film's error is the one shown.
        if (!film.error.empty() || !translation.error.empty()) {
            result.status = finder::FindResult::Status::Error;
            result.error = film.error.empty() ? translation.error : film.error;
        } else {
            result = finder::findOffset(film.source, translation.source);
        }
        anyError = anyError || result.status == finder::FindResult::Status::Error;
        allFound = allFound && result.found();
        out << pairLines(pair, result, film, translation, json);
        out.flush();
    }
    // Any file left without a partner lowers the best exit to 1.
    if (printFilesAlone(pairing, json, out) > 0)
        allFound = false;
    // An error wins over a missing match: exit 2 even when other pairs were found.
    if (anyError)
        return 2;
    return allFound ? 0 : 1;
}

std::string seasonCommandsHelp()
{
    return "  --find-offset FILMS_FOLDER [TRANSLATIONS_FOLDER]\n"
           "                                  A season: pair each film with its translation\n"
           "                                  by the episode in the names (S01E02, 1x02,\n"
           "                                  Episode 12, a number ...; the translations in\n"
           "                                  TRANSLATIONS_FOLDER, or in FILMS_FOLDER and\n"
           "                                  its sub-folders), find each pair and print it\n"
           "                                  as it ends, the film and the translation\n"
           "                                  first (with --json one object per line, with\n"
           "                                  \"film\" and \"translation\"); a file without a\n"
           "                                  partner gets a line of its own. Exit 0 all\n"
           "                                  found, 1 some not, 2 error.\n"
           "  --save-together FILMS_FOLDER TRANSLATIONS_FOLDER OUTPUT_FOLDER\n"
           "                                  A season: each pair found and saved as\n"
           "                                  OUTPUT_FOLDER/FILM-NAME.mkv, a line per pair\n"
           "                                  as it ends. Exit 0 all saved, 1 some had no\n"
           "                                  match (the others are saved), 2 error.\n";
}
