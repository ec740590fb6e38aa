// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandTracks.h"

#include "app/LanguageCodes.h"
#include "media/TrackRules.h"
#include "probe/FileTracks.h"

#include <cstdio>
#include <filesystem>

// The file's tracks are read first. When the file cannot be opened, only the path is filled in:
// there is no track, no facts and no error, so the reading itself reports the failure. A given
// value goes to media::resolveTrack; without one, the role picks the default. Track numbers count
// from 1 among the sound tracks only.
CommandTrack chooseCommandTrack(const std::string &path, const std::optional<std::string> &given,
                                TrackRole role)
{
    CommandTrack chosen;
    chosen.source.path = path;
    const probe::FileTracks tracks = probe::readTracks(path);
    if (!tracks.opened)
        return chosen;
    const std::string name = std::filesystem::path(path).filename().string();
    // Set before any error return, so that even a failed choice says whether the file had several
    // tracks.
    chosen.oneOfSeveral = tracks.sound.size() > 1;
    int number = 0;
    if (given) {
        const media::TrackAnswer answer = media::resolveTrack(
            name, tracks.sound, *given, languageCodesOf(QString::fromStdString(*given)));
        if (!answer.error.empty()) {
            chosen.error = answer.error;
            return chosen;
        }
        number = answer.track;
    } else if (tracks.sound.empty()) {
        chosen.error = name + " has no sound track";
        return chosen;
    } else {
        number = role == TrackRole::Film
                     ? media::defaultFilmTrack(tracks.sound)
                     : media::defaultTranslationTrack(tracks.sound, viewerLanguageCodes());
    }
    chosen.source.soundTrack = number;
    // The number counts from 1, hence the -1: track 2 is the second entry of tracks.sound.
    chosen.facts = tracks.sound.at(static_cast<std::size_t>(number - 1));
    return chosen;
}

std::string jsonString(const std::string &text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

std::string trackJson(const CommandTrack &track)
{
    if (!track.facts)
        return "null";
    const media::TrackFacts &facts = *track.facts;
    // Both an empty language and "und" are written as null rather than as a string.
    const bool known = !facts.language.empty() && facts.language != "und";
    return "{\"number\": " + std::to_string(facts.number) +
           ", \"language\": " + (known ? jsonString(facts.language) : std::string("null")) +
           ", \"title\": " + jsonString(facts.title) +
           ", \"name\": " + jsonString(media::trackLabel(facts)) + "}";
}

std::string trackName(const CommandTrack &track)
{
    // Without facts (the file's tracks could not be read) the name is "default", matching the null
    // that trackJson writes.
    return track.facts ? media::trackLabel(*track.facts) : std::string("default");
}

std::string trackOptionsHelp()
{
    return "  --film-track N|LANG             With --find-offset or --save-together: the\n"
           "                                  film's sound track to read, counted from 1\n"
           "                                  among its sound tracks as the window shows\n"
           "                                  them, or a language code (rus, eng ...)\n"
           "                                  taking the first track in it. Default: the\n"
           "                                  track flagged default, else the first.\n"
           "  --translation-track N|LANG      The same for the translation's file. Default:\n"
           "                                  the first track in the viewer's language,\n"
           "                                  else the one flagged default, else the first.\n";
}
