// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/PairStepKeeper.h"

#include "player/MediaPlayerControl.h"
#include "sync/PlaybackState.h"
#include "sync/PlayerReadings.h"
#include "sync/TranslationPlace.h"

#include <algorithm>
#include <cmath>

namespace {
// How often players that both stand are looked at for the start's placement.
constexpr std::chrono::milliseconds kStandingLook{200};

// One clock stamps every time handed to m_step and every wait computed from its nextLook.
PairStep::TimePoint now()
{
    return PairStep::Clock::now();
}
} // namespace

PairStepKeeper::PairStepKeeper(const PlaybackState &state, MediaPlayerControl &movie,
                               MediaPlayerControl &translation, QObject *parent)
    : QObject(parent), m_state(state), m_movie(movie), m_translation(translation)
{
    m_lookTimer.setSingleShot(true);
    // Each look is started once from m_step.nextLook() in scheduleLook; the precise type keeps the
    // wait to the millisecond.
    m_lookTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_lookTimer, &QTimer::timeout, this, &PairStepKeeper::onLook);
    // Jumps of either player go to m_step with where they came from and went to, except those made
    // by placeTranslation.
    connect(&m_movie, &MediaPlayerControl::positionChanged, this,
            [this](double from, double to) { onJump(PairStep::Player::Film, from, to); });
    connect(&m_translation, &MediaPlayerControl::positionChanged, this,
            [this](double from, double to) { onJump(PairStep::Player::Translation, from, to); });
    connect(&m_movie, &MediaPlayerControl::playStateChanged, this, [this](int, int newState) {
        m_movieState = newState;
        updateStandingWatch();
    });
    connect(&m_translation, &MediaPlayerControl::playStateChanged, this, [this](int, int newState) {
        m_translationState = newState;
        updateStandingWatch();
    });
    // A player that changes its sound track stands a moment while the new one starts.
    for (MediaPlayerControl *player : {&m_movie, &m_translation}) {
        connect(player, &MediaPlayerControl::tracksChanged, this, [this, player] {
            // The last chosen sound track per player; 0 is taken as not yet known.
            int &last = player == &m_movie ? m_movieSound : m_translationSound;
            const int chosen = player->tracks().chosenSound;
            // A first report or a report with no track chosen is not a change; only a switch
            // between two known tracks is.
            if (last != 0 && chosen != 0 && chosen != last)
                soundTrackChanging();
            last = chosen;
        });
    }
    // This timer repeats every 200 ms for as long as both players stand.
    m_standingTimer.setInterval(kStandingLook);
    connect(&m_standingTimer, &QTimer::timeout, this, &PairStepKeeper::placeStanding);
    // Runs once so the watch matches the play states held before any notification arrives.
    updateStandingWatch();
}

void PairStepKeeper::updateStandingWatch()
{
    // Paused, stopped or any state but Playing counts as standing.
    const bool standing = m_movieState != MediaPlayerControl::Playing &&
                          m_translationState != MediaPlayerControl::Playing;
    if (!standing) {
        // Forgotten so that the first tick of the next standing spell places the translation anew.
        m_standingPlace.reset();
        m_standingTimer.stop();
    } else if (!m_standingTimer.isActive()) {
        m_standingTimer.start();
    }
}

void PairStepKeeper::placeStanding()
{
    const auto place = startingPlaceRead();
    // The first reading always places; later ones only when the place has moved by more than
    // kInStep, so a pair standing still is not sought every 200 ms.
    if (place && (!m_standingPlace || std::abs(*place - *m_standingPlace) > PairStep::kInStep)) {
        m_standingPlace = place;
        placeTranslation(*place);
    }
}

std::optional<double> PairStepKeeper::startingPlaceRead() const
{
    if (!m_state.movieOpen || !m_state.translationOpen)
        return std::nullopt;
    const double movie = m_movie.getPosition();
    const double translation = m_translation.getPosition();
    if (!hasPosition(movie) || !hasPosition(translation))
        return std::nullopt;
    return m_step.startingPlace(movie, translation, m_state.translationSpeed());
}

void PairStepKeeper::placeTranslation(double seconds)
{
    // A positionChanged emitted from inside setPosition reaches onJump while the flag is set and
    // is not taken as a jump.
    m_placing = true;
    m_translation.setPosition(seconds);
    m_placing = false;
}

std::optional<double> PairStepKeeper::standingOffsetRead() const
{
    const double movie = m_movie.getPosition();
    const double translation = m_translation.getPosition();
    if (!hasPosition(movie) || !hasPosition(translation))
        return std::nullopt;
    return PairStep::standingOffset(movie, translation, m_state.translationSpeed());
}

void PairStepKeeper::pairStarting()
{
    // A translation already playing is not moved.
    if (m_translationState == MediaPlayerControl::Playing)
        return;
    // The film has just been set going; its position still reads where it stood.
    if (const auto place = startingPlaceRead())
        placeTranslation(*place);
}

void PairStepKeeper::pairPausing()
{
    // Read while both still play; pairPaused prefers this reading to one taken after the pause.
    m_offsetBeforePause = standingOffsetRead();
}

void PairStepKeeper::pairPaused()
{
    std::optional<double> offset = m_offsetBeforePause;
    m_offsetBeforePause.reset();
    // Without the earlier reading a fresh one is tried; with neither, the pause counts as a move.
    if (!offset)
        offset = standingOffsetRead();
    if (offset)
        m_step.paused(*offset);
    else
        m_step.moved(now());
    scheduleLook();
}

void PairStepKeeper::pairStarted()
{
    if (!m_state.movieOpen || !m_state.translationOpen)
        return;
    // Without readings m_step is not told of the start, but its next look is still scheduled.
    if (const auto offset = standingOffsetRead())
        m_step.started(*offset, now());
    scheduleLook();
}

void PairStepKeeper::pairStopped()
{
    m_standingPlace.reset();
    m_step.stopped();
    scheduleLook();
}

std::optional<double> PairStepKeeper::placedOffsetRead() const
{
    // A placed offset is read only while both stand; otherwise pairMoved treats the change as a
    // move at the current time.
    if (!m_state.movieOpen || !m_state.translationOpen ||
        m_movieState == MediaPlayerControl::Playing ||
        m_translationState == MediaPlayerControl::Playing)
        return std::nullopt;
    const double movie = m_movie.getPosition();
    const double translation = m_translation.getPosition();
    if (!hasPosition(movie) || !hasPosition(translation))
        return std::nullopt;
    // The translation's position minus where it would stand at this movie position with no offset.
    return translation - translationPlace(movie, 0.0, m_state.translationSpeed());
}

void PairStepKeeper::pairOpened()
{
    // Opened files stand at their start just as after Stop.
    pairStopped();
}

void PairStepKeeper::pairMoved()
{
    if (const auto offset = placedOffsetRead())
        m_step.placed(*offset);
    else
        m_step.moved(now());
    scheduleLook();
}

void PairStepKeeper::translationRestarted(double offset)
{
    m_step.restarted(offset, now());
    scheduleLook();
}

void PairStepKeeper::soundTrackChanging()
{
    // Only while both play; a switch made while standing has no start to watch.
    if (m_movieState != MediaPlayerControl::Playing ||
        m_translationState != MediaPlayerControl::Playing)
        return;
    // The offset m_step keeps is preferred; a fresh reading is the fallback, and with neither
    // nothing is done.
    std::optional<double> offset = m_step.keptOffset();
    if (!offset)
        offset = standingOffsetRead();
    if (offset)
        translationRestarted(*offset);
}

void PairStepKeeper::onJump(PairStep::Player player, double from, double to)
{
    if (m_placing)
        return;
    m_step.jumped(player, from, to, now());
    scheduleLook();
}

void PairStepKeeper::onLook()
{
    const double movie = m_movie.getPosition();
    const double translation = m_translation.getPosition();
    const bool read = hasPosition(movie) && hasPosition(translation);
    const bool bothPlaying = m_movieState == MediaPlayerControl::Playing &&
                             m_translationState == MediaPlayerControl::Playing;
    // While m_step finds the sound still standing (an output not yet started), no correction is
    // made; it is looked at again.
    if (bothPlaying && read &&
        m_step.soundsStand(movie, translation, m_state.translationSpeed(), now())) {
        scheduleLook();
        return;
    }
    const double offset =
        read ? translation - translationPlace(movie, 0.0, m_state.translationSpeed()) : 0.0;
    if (const auto placeAt = m_step.look(offset, bothPlaying && read, now()))
        placeTranslation(translationPlace(movie, *placeAt, m_state.translationSpeed()));
    scheduleLook();
}

void PairStepKeeper::scheduleLook()
{
    const auto at = m_step.nextLook();
    // No look due: the timer stops.
    if (!at) {
        m_lookTimer.stop();
        return;
    }
    // Rounded up: a timer that fires a fraction of a ms early finds nothing due yet and
    // would be started again at 0 ms, over and over, until the look is due.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*at - now());
    // An overdue look gets a wait of 0 and fires as soon as the event loop runs.
    m_lookTimer.start(std::max(wait, std::chrono::milliseconds(0)));
}
