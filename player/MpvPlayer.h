// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/Placement.h"
#include "player/MediaPlayerFactory.h"

#include <QTimer>
#include <memory>
#include <optional>

class FullScreenWindow;
class MpvCore;
class MpvTrackChoice;
class MpvVideoWidget;
class PlayerControlsBar;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
enum class ObservedProperty : quint64;

// A MediaPlayerControl on libmpv: the film player (picture and controls) or the
// translation player (controls only).
class MpvPlayer : public MediaPlayerControl {
    Q_OBJECT
public:
    MpvPlayer(MediaKind kind, QWidget *parent);
    ~MpvPlayer() override;

    bool open(const QString &path) override;
    void play() override;
    void pause() override;
    void stop() override;
    double getPosition() const override;
    void setPosition(double seconds) override;
    double getDuration() const override;
    void setSpeed(double ratio) override;
    void setProperty15(double value) override;
    int getDisplaySize() const override;
    double getVolume() const override { return m_muted ? 0.0 : m_volume; }
    void setDisplaySize(int size) override;
    PlayerTracks tracks() const override;
    media::SubtitleChoice subtitles() const override;
    void chooseSoundTrack(int number) override;
    void chooseSubtitles(const media::SubtitleChoice &choice) override;
    void preferSoundLanguages(const QStringList &codes) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Content { Empty, Loading, Ready, Unplayable };

    void buildScreen();
    void connectCore();
    void connectControls();

    void onPropertyChanged(ObservedProperty property, const QVariant &value);
    void onFileStarted();
    void onFileLoaded();
    void onFileFailed();
    void onPlaybackRestarted();
    void onClockPoll();
    void onCommandFinished(quint64 replyId, bool ok);
    void askForClock();
    // Carries out what the placement decided, in order.
    void carryOut(const PlacementActions &actions);
    void showSoundOutput(bool lost);

    bool handleKey(int key);
    void togglePlay();
    void seekBy(double seconds);
    void changeVolume(double delta);
    void toggleMute();
    void setPlayState(PlayState state);
    void setContent(Content content);
    void refreshControls();

    void enterFullScreen();
    void leaveFullScreen();

    static Placement::TimePoint now() { return Placement::Clock::now(); }

    const MediaKind m_kind;
    std::unique_ptr<MpvCore> m_core;
    QVBoxLayout *m_layout;
    QStackedWidget *m_screen;
    MpvVideoWidget *m_video = nullptr;
    QLabel *m_message;
    PlayerControlsBar *m_controls;
    MpvTrackChoice *m_trackChoice;
    FullScreenWindow *m_fullScreen = nullptr;
    QTimer m_refreshTimer;
    QTimer m_clickTimer;
    QTimer m_clockPoll;
    // Asks for a sound output again while the file plays on without one.
    QTimer m_soundRetry;
    // Gives up a seek that never restarts playback, so the position read cannot stay
    // held at its target for good.
    QTimer m_seekWatch;

    Content m_content = Content::Empty;
    PlayState m_state = Stopped;
    Placement m_placement;
    double m_volume = 100.0;
    bool m_muted = false;
    std::optional<double> m_positionAfterLoad;

    // Runs while a small correction is made by playing a little faster or slower instead
    // of seeking.
    QTimer m_speedChangeTimer;

    // Loads asked for and loads the core has begun, so events of a replaced file are
    // ignored.
    int m_loadsAsked = 0;
    int m_loadsStarted = 0;
};
