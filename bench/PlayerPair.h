// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/PlacementAnalysis.h"
#include "sync/Differential.h"
#include "sync/PlaybackState.h"

#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

class MapFollower;
class MediaPlayerControl;
class OffsetMap;
class PairStepKeeper;

// The window's two players and the state the synchronization rules work on, wired the way
// the main window wires them: the film player at its size in the window, the translation
// player beneath, the Auto timer, the full-screen follow and the following of a map with
// cuts. Every placement of the
// translation it makes is logged with its steady-clock time and the offset it asked for.
class PlayerPair : public QWidget {
    Q_OBJECT
public:
    explicit PlayerPair(QWidget *parent = nullptr);

    // Opens both files and waits until both can play; false if either does not.
    bool open(const QString &film, const QString &translation);
    // The window's Play, Pause and Stop: film first, then the translation, and the pair
    // kept in step across them.
    void playBoth();
    void pauseBoth();
    void stopBoth();
    // The film in full screen, paused or resumed by its own keys; the follow carries the
    // translation along.
    void showFilmFullScreen();
    void playFilmAlone(bool play);
    // Both players' positions are read every 20 ms from here on, for readings(); not while
    // the CPU is measured, since the window reads them far less often.
    void startReadings();
    // A user dragging the translation's slider to roughly offset seconds after the film.
    void moveTranslationTo(double offset);
    double remember();
    void synchronizeWithDifferential();
    // "Use it" of a search from the sound: the found offset and speed (or map) taken, the
    // translation played at that speed, and Synchronization with the differential on.
    void useFound(const OffsetMap &map);
    // The film moved in its own player, as by its seek bar.
    void moveFilmTo(double seconds);
    void startAuto(int seconds);
    void stopAuto();
    // The film shown full screen is moved by seconds in its player; the follow places the
    // translation.
    void seekFilmInFullScreen(double seconds);

    // The translation is to be heard at film position + offset from now on.
    void logPlacementNow(double offset);
    // The pair is set going at this offset: due there from its first sound on.
    void logStartNow(double offset);

    const std::vector<PlacementAnalysis::Placement> &placements() const { return placements_; }
    const std::vector<PlacementAnalysis::Reading> &readings() const { return readings_; }
    double differential() const { return rememberedDifferentialNow(state_, *movie_); }
    // What both players read now: film, translation.
    std::pair<double, double> positions() const;
    // Seconds from the film's play() to the translation's in the last playBoth(), the
    // window's rules run between them.
    double playCallsApart() const { return playCallsApart_; }

    static void waitSeconds(double seconds);

private:
    void logPlacement(double at, double offset);

    MediaPlayerControl *movie_;
    MediaPlayerControl *translation_;
    PlaybackState state_;
    DifferentialChoice differentialChoice_ = DifferentialChoice::Off;
    PairStepKeeper *keeper_;
    MapFollower *mapFollower_;
    QTimer *autoTimer_;
    QTimer *readTimer_;
    std::vector<PlacementAnalysis::Placement> placements_;
    std::vector<PlacementAnalysis::Reading> readings_;
    double playCallsApart_ = 0.0;
};
