// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/MapFollow.h"

#include <algorithm>

MapFollow::Decision MapFollow::filmAt(const OffsetMap &map, double film, bool playing, double pace,
                                      bool place)
{
    m_boundary.reset();
    return follow(map, film, film, playing, pace, place);
}

MapFollow::Decision MapFollow::look(const OffsetMap &map, double film, bool playing, double pace)
{
    const auto boundary = m_boundary;
    m_boundary.reset();
    if (!boundary)
        return follow(map, film, film, playing, pace, false);
    if (film < *boundary - kEarly) {
        // Aimed once more, closer in; or the film was held up on its way.
        Decision decision;
        if (playing)
            aim(decision, map, film, film, pace);
        return decision;
    }
    return follow(map, std::max(film, *boundary), film, playing, pace, true);
}

MapFollow::Decision MapFollow::end(bool playing)
{
    m_boundary.reset();
    Decision decision;
    if (m_silenced) {
        m_silenced = false;
        decision.sound = playing;
    }
    return decision;
}

MapFollow::Decision MapFollow::follow(const OffsetMap &map, double from, double film, bool playing,
                                      double pace, bool place)
{
    Decision decision;
    const TranslationCue cue = map.cueFrom(from, film);
    if (cue.silent) {
        // Waiting where the next stretch begins, the translation starts there in step.
        if (!m_silenced || place)
            decision.placeAt = cue.place;
        decision.silence = !m_silenced;
        m_silenced = true;
    } else {
        // Where it was silent, it was waiting at the next stretch's start, which the film
        // may since have passed or jumped away from.
        if (m_silenced || place)
            decision.placeAt = cue.place;
        decision.sound = m_silenced && playing;
        m_silenced = false;
    }
    if (playing)
        aim(decision, map, from, film, pace);
    return decision;
}

void MapFollow::aim(Decision &decision, const OffsetMap &map, double from, double film, double pace)
{
    const auto change = map.nextChange(from);
    if (!change || !(pace > 0.0))
        return;
    const double wait = std::max(0.0, (*change - film) / pace);
    m_boundary = *change;
    decision.lookIn = wait > kAimAgainFrom ? wait - kAimAgainBefore : wait;
}
