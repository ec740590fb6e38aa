// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QSlider;
class QToolButton;

// The player's own row of controls: play/pause, stop, a seek bar, elapsed and total time,
// volume and mute. It only shows what it is told and reports what the viewer asks for;
// the player decides what happens.
class PlayerControlsBar : public QWidget {
    Q_OBJECT
public:
    explicit PlayerControlsBar(QWidget *parent);

    void showPlaying(bool playing);
    // Moves the seek bar and the time labels, unless the viewer is dragging the bar.
    void showPosition(double position, double duration);
    void showVolume(double volume, bool muted);
    // A short word on what is wrong while the file plays on (no sound output); empty hides it.
    void showNotice(const QString &text);
    // The button that opens the player's menu of tracks, showing `text` (the chosen sound
    // track); hidden when `shown` is false.
    void setTrackMenu(QMenu *menu);
    void showTrackChoice(const QString &text, const QString &tip, bool shown);

signals:
    void playPauseClicked();
    void stopClicked();
    void seekRequested(double seconds);
    void volumeRequested(double volume);
    void muteToggled();

private:
    void seekToSliderPosition();

    QToolButton *m_playPause;
    QToolButton *m_stop;
    QSlider *m_seekBar;
    QLabel *m_time;
    QLabel *m_notice;
    QToolButton *m_tracks;
    QToolButton *m_mute;
    QSlider *m_volume;
};
