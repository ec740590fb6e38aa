// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSource.h"
#include "player/PlayerTracks.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// What the program asks of a media player. Both the film player and the translation
// player are one of these; the synchronization rules see nothing else of a player.
//
// A player is a widget because it brings its own picture and controls into the window.
class MediaPlayerControl : public QWidget {
    Q_OBJECT
public:
    enum PlayState : int { Stopped = 0, Paused = 1, Playing = 2 };
    // Display sizes: the program only ever writes FullScreen; Windowed is what the
    // player reports while its picture sits in the main window.
    enum DisplaySize : int { Windowed = 0, FullScreen = 3 };
    static constexpr double NoPosition = -1.0;

    using QWidget::QWidget;
    ~MediaPlayerControl() override = default;

    // Takes the file. False when the path cannot be opened as a file at all; a file that
    // opens but turns out not to be playable still returns true and shows as such.
    virtual bool open(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Playback ends; the file stays loaded, so play() starts it again from the start.
    virtual void stop() = 0;

    // Seconds; NoPosition while there is nothing loaded that can play.
    virtual double getPosition() const = 0;
    // Clamped into [0, duration] by the player; never an error.
    virtual void setPosition(double seconds) = 0;
    // Seconds; 0 while nothing is loaded.
    virtual double getDuration() const = 0;
    // Plays `ratio` media seconds per second of real time, resampled: the pitch moves with
    // the speed, as it does on a track made for a faster release. 1 is the file's own pace.
    virtual void setSpeed(double ratio) = 0;
    // Written with 0.0 after each stop; no caller reads an effect of it.
    virtual void setProperty15(double value) = 0;
    virtual int getDisplaySize() const = 0;
    virtual void setDisplaySize(int size) = 0;
    // The volume the viewer has set, 100 for the file's own level; 0 while muted.
    virtual double getVolume() const { return 100.0; }

    // The file's sound and subtitle tracks, and the ones chosen; empty until it has loaded.
    virtual PlayerTracks tracks() const { return {}; }
    // The subtitles shown, as a choice that can be made again on the same file.
    virtual media::SubtitleChoice subtitles() const { return {}; }
    // A sound track by its number (as tracks() counts them), or subtitles; asked for before
    // the file has loaded, carried out once it has. A file opened afterwards starts with the
    // file's own choice again.
    virtual void chooseSoundTrack(int number) { Q_UNUSED(number); }
    virtual void chooseSubtitles(const media::SubtitleChoice &choice) { Q_UNUSED(choice); }
    // The languages whose sound track the player takes unless one is chosen (ISO 639 codes,
    // preferred first); after them, the track flagged default, then the first.
    virtual void preferSoundLanguages(const QStringList &codes) { Q_UNUSED(codes); }

signals:
    // Once per change of state, with PlayState values.
    void playStateChanged(int oldState, int newState);
    // The position jumped (a seek by the player's own controls or setPosition); never
    // for the steady advance of playback. getPosition() already returns newPosition.
    void positionChanged(double oldPosition, double newPosition);
    // tracks() or subtitles() tell something else.
    void tracksChanged();
};
