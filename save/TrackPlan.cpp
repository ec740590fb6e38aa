// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/TrackPlan.h"

#include <algorithm>
#include <cctype>

namespace save {

std::optional<std::string> languageCode(const std::string &given)
{
    std::string code;
    for (char c : given) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty())
        return std::string("und");
    if (code.size() != 3 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return std::nullopt;
    return code;
}

std::vector<PlannedTrack> planTracks(const std::vector<FilmTrack> &film,
                                     const std::string &translationLanguage)
{
    using Kind = FilmTrack::Kind;
    auto copied = [](const FilmTrack &t) {
        PlannedTrack p;
        p.source = PlannedTrack::Source::CopiedFromFilm;
        p.filmIndex = t.index;
        p.language = t.language;
        p.title = t.title;
        p.isDefault = t.isDefault;
        return p;
    };
    auto usable = [](const FilmTrack &t) { return t.fitsContainer && !t.coverPicture; };

    std::vector<PlannedTrack> plan;
    for (const FilmTrack &t : film) {
        if (t.kind == Kind::Picture && usable(t))
            plan.push_back(copied(t));
    }
    // Some players mark the first picture default themselves; the mix is made default so
    // that one that plays a single sound plays both.
    plan.push_back({PlannedTrack::Source::Mix, -1, translationLanguage, kMixTitle, true});
    plan.push_back(
        {PlannedTrack::Source::Translation, -1, translationLanguage, kTranslationTitle, false});
    for (const FilmTrack &t : film) {
        if (t.kind != Kind::Sound || !usable(t))
            continue;
        PlannedTrack p = copied(t);
        p.isDefault = false;
        if (p.title.empty())
            p.title = kFilmSoundTitle;
        plan.push_back(p);
    }
    for (Kind kind : {Kind::Subtitle, Kind::Attachment}) {
        for (const FilmTrack &t : film) {
            if (t.kind == kind && usable(t))
                plan.push_back(copied(t));
        }
    }
    return plan;
}

} // namespace save
