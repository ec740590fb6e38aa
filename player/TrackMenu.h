// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/PlayerTracks.h"

#include <QMenu>

// The menu of a player's tracks: every sound track, and for the film every subtitle track,
// "no subtitles" and "Open subtitles ...", the chosen ones checked. It only shows what it is
// told and reports what the viewer picks.
class TrackMenu : public QMenu {
    Q_OBJECT
public:
    TrackMenu(bool withSubtitles, QWidget *parent);

    void showTracks(const PlayerTracks &tracks);

signals:
    void soundChosen(int number);
    // 0 for no subtitles.
    void subtitlesChosen(int number);
    void openSubtitlesAsked();

private:
    bool m_withSubtitles;
};

// What the player's track button says: the chosen sound track's number and language
// ("2 — rus"), and the whole name of it and of the subtitles shown as its tip.
QString trackButtonText(const PlayerTracks &tracks);
QString trackButtonTip(const PlayerTracks &tracks);
