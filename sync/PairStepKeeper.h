// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/PairStep.h"

#include <QObject>
#include <QTimer>

struct PlaybackState;
class MediaPlayerControl;

// Carries out PairStep for the window's two players: reads their offset at the pair's
// transitions, looks at it once both have settled after a start, and places the
// translation when the pair has slipped. Whoever pauses, starts or stops both players
// together (the window's buttons, the full-screen follow) says so here, after calling the
// players in their own order, film first.
class PairStepKeeper : public QObject {
    Q_OBJECT
public:
    PairStepKeeper(const PlaybackState &state, MediaPlayerControl &movie,
                   MediaPlayerControl &translation, QObject *parent);

    // Between the film's play() and the translation's, when both start from their
    // beginnings: the translation is put where the film's first sound is, while it still
    // stands, which a paused player does exactly and without a sound. While both stand at
    // their start this is done ahead of time as well: a player sought just before it is
    // set going starts its sound a few ms late, while it fills its output again.
    void pairStarting();
    // Just before both are paused by the window: their offset is read while both still
    // run, before a player's pause and what is done on its notice put time between the two.
    void pairPausing();
    void pairPaused();
    void pairStarted();
    void pairStopped();
    // Either player has taken a new file: an offset kept is the pair's before, not this one's.
    void pairOpened();
    // A rule placed the translation (Synchronization, Auto, the follow, a found offset): the
    // offset it leaves is the pair's from now on, even where the placement was a change of
    // speed that moved nothing at once. While both stand it is read at once, and a start
    // from their beginnings keeps it however small it is.
    void pairMoved();
    // A rule set the translation going again on its own while the film plays, at this
    // offset (where a translation made for another cut goes on after a scene it lacks):
    // watched as a start of the pair, its sound's late start made up once both run.
    void translationRestarted(double offset);

private:
    // Either player changed its sound track while both play: its core stands a moment while
    // the new sound starts, and the pair is put back at the offset it had.
    void soundTrackChanging();
    // Translation minus speed x film for players that stand still (both at their start are
    // in step at 0); nothing without both positions.
    std::optional<double> standingOffsetRead() const;
    // Translation minus speed x film just as both stand after a rule placed the
    // translation; nothing while either plays or without both files and positions.
    std::optional<double> placedOffsetRead() const;
    void onJump(PairStep::Player player, double from, double to);
    void onLook();
    void scheduleLook();
    // Both stand at their start: the translation is put where the film's first sound is,
    // well before Play. The film reads where its first sound is only once its core
    // has told, a moment after the file is open, so this is looked at now and then.
    void placeStanding();
    // Where the translation should stand before both start from their beginnings, as the
    // players read now; nothing when both are not open and at their start.
    std::optional<double> startingPlaceRead() const;
    // Places the translation without taking the jump it announces for a move of its own.
    void placeTranslation(double seconds);
    void updateStandingWatch();

    const PlaybackState &m_state;
    MediaPlayerControl &m_movie;
    MediaPlayerControl &m_translation;
    PairStep m_step;
    QTimer m_lookTimer;
    QTimer m_standingTimer;
    // Where the translation was last put while both stood: once there, a reading a hair
    // off after the seek is not a reason to seek again, while another film is.
    std::optional<double> m_standingPlace;
    // The players' states as they announced them, and the sound tracks they play.
    int m_movieState = 0;
    int m_movieSound = 0;
    int m_translationSound = 0;
    int m_translationState = 0;
    // Set while this places the translation, whose jump it announces is this one's own.
    bool m_placing = false;
    std::optional<double> m_offsetBeforePause;
};
