// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/MapFollow.h"

#include <QObject>
#include <QTimer>

struct PlaybackState;
class MediaPlayerControl;
class PairStepKeeper;

// Carries out MapFollow for the window's two players while a map with cuts is in use
// (Differential ON): looks at the film when a boundary is due, moves the translation there,
// pauses it through film time it lacks and sets it going again where the next stretch
// begins. Each of those moves is a rule's placement for the pair keeper, the offset it
// leaves the one to keep. Without cuts, or with OFF, it does nothing at all.
//
// It hears the film's play state and jumps itself; the window tells it what it does to
// both players and when the map or the choice changed.
class MapFollower : public QObject {
    Q_OBJECT
public:
    MapFollower(const PlaybackState &state, MediaPlayerControl &movie,
                MediaPlayerControl &translation, PairStepKeeper &keeper, QObject *parent);

    // The Differential choice: the map is followed with ON only.
    void setFollowing(bool on);
    // The map changed, or a rule placed the translation: look again where the film is.
    void reconsider();
    // Between the film's play() and the translation's: set going from where Stop left the
    // pair, the translation is put where the map says.
    void pairStarting();
    // Whether the translation is to stay silent now although the film plays: Play and the
    // full-screen follow leave it standing.
    bool keepsTranslationSilent() const;
    void pairStopped();

private:
    bool inUse() const;
    bool filmPlaying() const;
    void decide(bool place, bool aRulesMove);
    void onLook();
    // film is where the film was read for the decision.
    void carryOut(const MapFollow::Decision &decision, double film, bool aRulesMove);

    const PlaybackState &m_state;
    MediaPlayerControl &m_movie;
    MediaPlayerControl &m_translation;
    PairStepKeeper &m_keeper;
    MapFollow m_follow;
    QTimer m_lookTimer;
    bool m_following = false;
    // Stop leaves the pair at its start, and so does opening the files: the next Play puts
    // the translation where the map says.
    bool m_fromStop = true;
    int m_movieState = 0;
};
