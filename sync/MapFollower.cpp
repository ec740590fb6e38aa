// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/MapFollower.h"

#include "player/MediaPlayerControl.h"
#include "sync/PairStepKeeper.h"
#include "sync/PlaybackState.h"
#include "sync/PlayerReadings.h"

#include <chrono>
#include <cmath>

namespace {
// The program plays the film at its own pace.
constexpr double kFilmPace = 1.0;
} // namespace

MapFollower::MapFollower(const PlaybackState &state, MediaPlayerControl &movie,
                         MediaPlayerControl &translation, PairStepKeeper &keeper, QObject *parent)
    : QObject(parent), m_state(state), m_movie(movie), m_translation(translation), m_keeper(keeper)
{
    m_lookTimer.setSingleShot(true);
    m_lookTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_lookTimer, &QTimer::timeout, this, &MapFollower::onLook);
    connect(&m_movie, &MediaPlayerControl::playStateChanged, this, [this](int, int newState) {
        m_movieState = newState;
        reconsider();
    });
    connect(&m_movie, &MediaPlayerControl::positionChanged, this, [this] { reconsider(); });
}

bool MapFollower::inUse() const
{
    return m_following && m_state.movieOpen && m_state.translationOpen &&
           m_state.offsetMap.hasCuts();
}

bool MapFollower::filmPlaying() const
{
    return m_movieState == MediaPlayerControl::Playing;
}

void MapFollower::setFollowing(bool on)
{
    m_following = on;
    reconsider();
}

void MapFollower::reconsider()
{
    decide(false, true);
}

void MapFollower::pairStarting()
{
    // Set going from Stop the pair is watched from its start by the keeper.
    decide(m_fromStop, false);
    m_fromStop = false;
}

bool MapFollower::keepsTranslationSilent() const
{
    return inUse() && m_follow.silenced();
}

void MapFollower::pairStopped()
{
    m_fromStop = true;
    m_lookTimer.stop();
    carryOut(m_follow.end(false), 0.0, false);
    // Placed while both stand at their start, the keeper keeps the offset through Play,
    // however small.
    decide(true, true);
}

void MapFollower::decide(bool place, bool aRulesMove)
{
    if (!inUse()) {
        m_lookTimer.stop();
        carryOut(m_follow.end(filmPlaying()), 0.0, false);
        return;
    }
    const double film = m_movie.getPosition();
    if (!hasPosition(film))
        return;
    carryOut(m_follow.filmAt(m_state.offsetMap, film, filmPlaying(), kFilmPace, place), film,
             aRulesMove);
}

void MapFollower::onLook()
{
    if (!inUse())
        return;
    const double film = m_movie.getPosition();
    if (!hasPosition(film))
        return;
    carryOut(m_follow.look(m_state.offsetMap, film, filmPlaying(), kFilmPace), film, true);
}

void MapFollower::carryOut(const MapFollow::Decision &decision, double film, bool aRulesMove)
{
    if (decision.silence)
        m_translation.pause();
    // Set going first and placed while it plays: a paused player's sound starts a few ms
    // late, or more on a busy machine, and a seek made while playing is aimed ahead and
    // looked at once heard, where the player makes up what it missed.
    if (decision.sound)
        m_translation.play();
    if (decision.placeAt)
        m_translation.setPosition(*decision.placeAt);
    // Set going again, the translation's sound starts late (an output woken from a pause may
    // stand a while): the keeper watches it as a start at the stretch's offset.
    if (decision.sound && decision.placeAt)
        m_keeper.translationRestarted(*decision.placeAt - m_state.translationSpeed() * film);
    else if (aRulesMove && (decision.placeAt || decision.sound))
        m_keeper.pairMoved();
    if (decision.lookIn) {
        // Rounded up: a look that comes a fraction of a ms early finds the film before the
        // boundary and would be aimed again at once.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
            std::chrono::duration<double>(*decision.lookIn));
        m_lookTimer.start(wait);
    } else {
        m_lookTimer.stop();
    }
}
