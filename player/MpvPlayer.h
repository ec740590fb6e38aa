#pragma once

#include "player/MediaPlayerFactory.h"
#include "player/PlaybackClock.h"

#include <QTimer>
#include <memory>
#include <optional>

class FullScreenWindow;
class MpvCore;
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
    void setProperty15(double value) override;
    int getDisplaySize() const override;
    void setDisplaySize(int size) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Content { Empty, Loading, Ready, Unplayable };

    void buildScreen();
    void connectCore();
    void connectControls();
    void givePictureWindowAgain();

    void onPropertyChanged(ObservedProperty property, const QVariant &value);
    void onFileStarted();
    void onFileLoaded();
    void onFileFailed();
    void onPlaybackRestarted();
    void askForClock();
    void onCommandFinished(quint64 replyId, bool ok);
    void showSoundOutput(bool lost);

    bool handleKey(int key);
    void togglePlay();
    void seekBy(double seconds);
    void changeVolume(double delta);
    void toggleMute();
    void setPlayState(PlayState state);
    void setContent(Content content);
    void seekExactly(double seconds);
    // Until the next placement has been checked, the clock is asked for often.
    void pollClockOften();
    void checkLanding();
    void watchFilm();
    // Returns how long the correction takes.
    std::chrono::milliseconds nudgeBy(double gap);
    void endNudge();
    void refreshControls();

    void enterFullScreen();
    void leaveFullScreen();

    static PlaybackClock::Clock::time_point now() { return PlaybackClock::Clock::now(); }

    const MediaKind m_kind;
    std::unique_ptr<MpvCore> m_core;
    QVBoxLayout *m_layout;
    QStackedWidget *m_screen;
    MpvVideoWidget *m_video = nullptr;
    QLabel *m_message;
    PlayerControlsBar *m_controls;
    FullScreenWindow *m_fullScreen = nullptr;
    QTimer m_refreshTimer;
    QTimer m_clickTimer;
    QTimer m_clockPoll;
    // Asks for a sound output again while the file plays on without one.
    QTimer m_soundRetry;

    Content m_content = Content::Empty;
    PlayState m_state = Stopped;
    PlaybackClock m_clock;
    double m_duration = 0.0;
    bool m_pictureWindowGiven = false;
    bool m_hasAudioClock = false;
    bool m_atEnd = false;
    double m_volume = 100.0;
    bool m_muted = false;
    std::optional<double> m_positionAfterLoad;

    // Runs while a small correction is made by playing a little faster or slower instead
    // of seeking.
    QTimer m_nudgeTimer;

    // Loads asked for and loads the core has begun, so events of a replaced file are
    // ignored.
    int m_loadsAsked = 0;
    int m_loadsStarted = 0;
    // Seeks asked for and seeks the core has taken in; the clock waits for the last.
    quint64 m_seeksAsked = 0;
    quint64 m_seeksTaken = 0;

    // A seek made while playing should be heard where the position read has gone on to
    // meanwhile. Where it really starts is checked once the audio clock has settled after
    // the restart.
    struct Landing {
        double target = 0.0;
        double aimAhead = 0.0;
        PlaybackClock::Clock::time_point askedAt{};
        std::optional<PlaybackClock::Clock::time_point> restartedAt;
        bool retried = false;
        std::chrono::milliseconds settle{};
        // Looks already taken at where this placement was heard.
        int looks = 0;
    };
    std::optional<Landing> m_landing;
    // Where the film was last known to be heard after its last seek; its sound should go on
    // steadily from there.
    struct Line {
        double position = 0.0;
        PlaybackClock::Clock::time_point at{};
        PlaybackClock::Clock::time_point landedAt{};
    };
    std::optional<Line> m_filmLine;
    // How long the translation's seeks take to be heard, learnt from the last ones; a seek
    // aims that far ahead so it starts in step.
    double m_seekLatency = 0.0;
};
