// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MpvPlayer.h"

#include "player/FullScreenWindow.h"
#include "player/MpvCore.h"
#include "player/MpvProperties.h"
#include "player/MpvTrackChoice.h"
#include "player/MpvVideoWidget.h"
#include "player/PlayerControlsBar.h"
#include "player/PlayerKeys.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The refresh timer runs from construction on in every state, so position and duration on the
// controls are redrawn ten times a second whether or not a file plays.
constexpr int kRefreshMs = 100;
// How often a player without sound output looks for one again.
constexpr int kSoundRetryMs = 2000;
// Longer than any seek in a local file takes, the deepest in a long VBR file included.
constexpr int kSeekGiveUpMs = 5000;
// One wheel event moves the volume by this much on the 0 to 100 scale; changeVolume clamps, so
// from 98 a step up gives 100, not 103.
constexpr double kVolumeStep = 5.0;
constexpr double kMaxVolume = 100.0;

// Six decimals keep microsecond precision in the seek command's argument: 12.5 seconds goes out as
// "12.500000".
QByteArray secondsArgument(double seconds)
{
    // Never through the C library's number formatting: the decimal point must be a point.
    return QByteArray::number(seconds, 'f', 6);
}

} // namespace

// m_trackChoice takes the core and the controls by reference, which works because both are
// declared, and so built, before it. The screen is built before it joins the layout, the controls
// stay disabled until setContent allows them, and the core's signals are connected last, once
// every widget and timer they touch exists.
MpvPlayer::MpvPlayer(MediaKind kind, QWidget *parent)
    : MediaPlayerControl(parent), m_kind(kind),
      // Under the player so that the benchmark can read the core's own figures.
      m_core(std::make_unique<MpvCore>(
          kind == MediaKind::Video ? MpvCore::Picture::Shown : MpvCore::Picture::Never, this)),
      m_layout(new QVBoxLayout(this)), m_screen(new QStackedWidget(this)),
      m_message(new QLabel(this)), m_controls(new PlayerControlsBar(this)),
      m_trackChoice(new MpvTrackChoice(*m_core, kind == MediaKind::Video, *m_controls, this)),
      m_placement(kind == MediaKind::Video ? Placement::Track::Film : Placement::Track::Translation)
{
    // Strong focus lets keyPressEvent receive the keys that handleKey turns into commands.
    setFocusPolicy(Qt::StrongFocus);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    buildScreen();
    m_layout->addWidget(m_screen, 1);
    m_layout->addWidget(m_controls);
    m_controls->setEnabled(false);

    m_refreshTimer.setInterval(kRefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &MpvPlayer::refreshControls);
    m_refreshTimer.start();
    // Only configured here: setPlayState starts it when play begins and stops it otherwise, and
    // onClockPoll may restart it at whatever interval the placement asks for.
    m_clockPoll.setInterval(Placement::kClockPoll);
    connect(&m_clockPoll, &QTimer::timeout, this, &MpvPlayer::onClockPoll);
    // The ChangeSpeed action sets how long a changed speed lasts; when this precise single shot
    // fires, the placement ends the change and its actions are carried out.
    m_speedChangeTimer.setSingleShot(true);
    m_speedChangeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_speedChangeTimer, &QTimer::timeout, this,
            [this] { carryOut(m_placement.speedChangeOver()); });
    // Ticks only while showSoundOutput has found the silent output in use; each tick asks the core
    // to reload its sound output.
    m_soundRetry.setInterval(kSoundRetryMs);
    connect(&m_soundRetry, &QTimer::timeout, this, [this] { m_core->reloadAudioOutput(); });
    // Every seek sent restarts it; if no playback restart stops it within five seconds, the
    // placement gives the seek up and its actions are carried out.
    m_seekWatch.setSingleShot(true);
    m_seekWatch.setInterval(kSeekGiveUpMs);
    connect(&m_seekWatch, &QTimer::timeout, this,
            [this] { carryOut(m_placement.seekAbandoned(now())); });
    // A single left click in full screen toggles play only once this interval passes without a
    // second click; a double click stops it first.
    m_clickTimer.setSingleShot(true);
    m_clickTimer.setInterval(QApplication::doubleClickInterval());
    connect(&m_clickTimer, &QTimer::timeout, this, &MpvPlayer::togglePlay);

    connectCore();
    connectControls();
}

// Resetting the core in the body ends it before any member is destroyed. The translation player
// has no picture widget, so the core then gets two empty functions.
MpvPlayer::~MpvPlayer()
{
    // The core ends on a thread of its own; its renderer goes first, on that thread too
    // (see MpvRenderer).
    std::pair<std::function<void()>, std::function<void()>> releasePicture;
    // shutDown gets the renderer's two steps in the order releaseRenderer returns them.
    if (m_video)
        releasePicture = m_video->releaseRenderer();
    m_core->shutDown(std::move(releasePicture.first), std::move(releasePicture.second));
    m_core.reset();
}

// For a video the stack holds the picture and then the message label; for sound it holds only the
// label. The white-on-black palette lets a failure message show on a black screen, and the filters
// send clicks, double clicks and wheel on the picture and label to eventFilter.
void MpvPlayer::buildScreen()
{
    m_message->setObjectName(QStringLiteral("playerMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    if (m_kind == MediaKind::Video) {
        m_video = new MpvVideoWidget(m_screen);
        m_video->installEventFilter(this);
        m_video->showPictureOf(*m_core);
        m_screen->addWidget(m_video);
        QPalette dark = m_message->palette();
        dark.setColor(QPalette::Window, Qt::black);
        dark.setColor(QPalette::WindowText, Qt::white);
        m_message->setPalette(dark);
        m_message->setAutoFillBackground(true);
        m_message->installEventFilter(this);
    }
    m_screen->addWidget(m_message);
    // The cast gives both branches of the conditional the one type QWidget *.
    m_screen->setCurrentWidget(m_kind == MediaKind::Video ? static_cast<QWidget *>(m_video)
                                                          : m_message);
}

void MpvPlayer::connectCore()
{
    connect(m_core.get(), &MpvCore::propertyChanged, this, &MpvPlayer::onPropertyChanged);
    connect(m_core.get(), &MpvCore::fileStarted, this, &MpvPlayer::onFileStarted);
    connect(m_core.get(), &MpvCore::fileLoaded, this, &MpvPlayer::onFileLoaded);
    connect(m_core.get(), &MpvCore::fileFailed, this, &MpvPlayer::onFileFailed);
    connect(m_core.get(), &MpvCore::playbackRestarted, this, &MpvPlayer::onPlaybackRestarted);
    connect(m_core.get(), &MpvCore::commandFinished, this, &MpvPlayer::onCommandFinished);
    connect(m_trackChoice, &MpvTrackChoice::tracksChanged, this, &MpvPlayer::tracksChanged);
    // A subtitle file that cannot be read shows as a notice with its file name only.
    connect(m_trackChoice, &MpvTrackChoice::subtitlesFailed, this, [this](const QString &path) {
        m_controls->showNotice(tr("Cannot read the subtitles %1").arg(QFileInfo(path).fileName()));
    });
}

void MpvPlayer::connectControls()
{
    connect(m_controls, &PlayerControlsBar::playPauseClicked, this, &MpvPlayer::togglePlay);
    connect(m_controls, &PlayerControlsBar::stopClicked, this, &MpvPlayer::stop);
    connect(m_controls, &PlayerControlsBar::seekRequested, this, &MpvPlayer::setPosition);
    // The volume bar sends an absolute value, turned here into a difference so clamping and
    // display stay in changeVolume: the bar at 40 with volume 70 gives a change of -30.
    connect(m_controls, &PlayerControlsBar::volumeRequested, this,
            [this](double volume) { changeVolume(volume - m_volume); });
    connect(m_controls, &PlayerControlsBar::muteToggled, this, &MpvPlayer::toggleMute);
}

// Returns false only when the path is not a readable file. With an unusable core it still returns
// true and shows the file as unplayable. Otherwise it resets the placement and any pending
// position, counts the load, and pauses the core before loadfile, so the file is ready but not
// running when onFileLoaded arrives.
bool MpvPlayer::open(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !file.isReadable())
        return false;
    if (!m_core->isUsable()) {
        setPlayState(Stopped);
        setContent(Content::Unplayable);
        return true;
    }
    setPlayState(Stopped);
    carryOut(m_placement.reset(now()));
    m_positionAfterLoad.reset();
    setContent(Content::Loading);
    // Each handler compares this count with m_loadsStarted: opening A and then B at once gives 2
    // asked; until B's start brings the started count to 2, events still come from A and are
    // ignored.
    ++m_loadsAsked;
    m_trackChoice->fileOpening(file.absoluteFilePath());
    m_core->setFlag(MpvName::Pause, true);
    m_core->command({MpvName::LoadFile, file.absoluteFilePath().toUtf8()});
    return true;
}

void MpvPlayer::onFileStarted()
{
    ++m_loadsStarted;
}

// Acts only for the latest load and only while content is still Loading; a second fileLoaded for
// the same load finds Ready and does nothing.
void MpvPlayer::onFileLoaded()
{
    if (m_loadsStarted != m_loadsAsked || m_content != Content::Loading)
        return;
    setContent(Content::Ready);
    // The same file opened again reports no change of duration when the core loaded it
    // before its events were read: the value it had is all it compares with.
    m_core->requestDouble(MpvName::Duration, ObservedProperty::Duration);
    // The pending position is taken once, from setPosition or from a stop made while loading, and
    // the placement decides what to do with it.
    const std::optional<double> seekTo = m_positionAfterLoad;
    m_positionAfterLoad.reset();
    carryOut(m_placement.loaded(seekTo, now()));
    m_trackChoice->fileLoaded();
}

// Clearing the placement's duration leaves none of a failed file's length behind.
void MpvPlayer::onFileFailed()
{
    if (m_loadsStarted != m_loadsAsked)
        return;
    setPlayState(Stopped);
    m_placement.setDuration(0.0);
    setContent(Content::Unplayable);
}

// Controls stay enabled while loading, so a play, stop or seek given then is kept and applied once
// the file is ready. Only Unplayable brings the message to the front; the other states clear it
// and, for video, show the picture.
void MpvPlayer::setContent(Content content)
{
    m_content = content;
    const bool usable = content == Content::Ready || content == Content::Loading;
    m_controls->setEnabled(usable);
    if (content == Content::Unplayable) {
        m_message->setText(tr("Cannot play this file"));
        m_screen->setCurrentWidget(m_message);
    } else {
        m_message->clear();
        if (m_video)
            m_screen->setCurrentWidget(m_video);
    }
    refreshControls();
}

void MpvPlayer::onPropertyChanged(ObservedProperty property, const QVariant &value)
{
    switch (property) {
    case ObservedProperty::AudioPts:
        // Of the two clocks, only the audio clock can bring actions such as a seek or speed
        // change; the picture clock is only recorded.
        if (value.isValid() && m_content == Content::Ready)
            carryOut(m_placement.audioClock(value.toDouble(), now()));
        break;
    case ObservedProperty::TimePos:
        if (value.isValid() && m_content == Content::Ready)
            m_placement.pictureClock(value.toDouble(), now());
        break;
    case ObservedProperty::Duration:
        // Until the core has begun the new file, what it tells is of the one replaced.
        if (m_loadsStarted != m_loadsAsked)
            break;
        if (m_content == Content::Ready || m_content == Content::Loading)
            m_placement.setDuration(value.isValid() ? value.toDouble() : 0.0);
        break;
    // At the end, play stops while the placement rests there; play() then seeks to 0 and starts
    // over.
    case ObservedProperty::EofReached:
        if (m_loadsStarted != m_loadsAsked)
            break;
        m_placement.setAtEnd(value.toBool());
        if (m_placement.isAtEnd() && m_content == Content::Ready) {
            m_placement.restAtEnd(now());
            setPlayState(Stopped);
        }
        break;
    case ObservedProperty::Speed:
        if (value.isValid())
            m_placement.speedChanged(value.toDouble(), now());
        break;
    case ObservedProperty::Volume:
        // A volume that is not valid keeps the last known one, but the controls are still redrawn.
        if (value.isValid())
            m_volume = value.toDouble();
        m_controls->showVolume(m_volume, m_muted);
        break;
    case ObservedProperty::Mute:
        m_muted = value.toBool();
        m_controls->showVolume(m_volume, m_muted);
        break;
    case ObservedProperty::AudioOutput:
        // The silent output in use means no real one opened; showSoundOutput then shows a notice
        // and starts retrying.
        showSoundOutput(value.toString() == QLatin1String(MpvName::SilentAudioOutput));
        break;
    case ObservedProperty::TrackList:
        if (m_loadsStarted == m_loadsAsked)
            m_trackChoice->trackListChanged(value);
        break;
    // Observed, but nothing in the player reacts to them here.
    case ObservedProperty::Pause:
    case ObservedProperty::DroppedFrames:
        break;
    }
}

// Asks for clock readings while the placement wants them, then takes up its interval; restarting
// only on a change keeps the timer's rhythm otherwise.
void MpvPlayer::onClockPoll()
{
    if (m_content == Content::Ready && m_placement.wantsClock())
        askForClock();
    const auto interval = m_placement.clockInterval();
    if (m_clockPoll.intervalAsDuration() != interval)
        m_clockPoll.start(interval);
}

void MpvPlayer::showSoundOutput(bool lost)
{
    // An empty notice clears the message once sound is back.
    m_controls->showNotice(lost ? tr("No sound output") : QString());
    if (!lost)
        m_soundRetry.stop();
    else if (!m_soundRetry.isActive())
        m_soundRetry.start();
}

// The replies come back under these ObservedProperty ids, so onPropertyChanged handles them like
// observed changes.
void MpvPlayer::askForClock()
{
    if (m_content != Content::Ready)
        return;
    m_core->requestDouble(MpvName::AudioPts, ObservedProperty::AudioPts);
    if (m_placement.wantsPictureClock())
        m_core->requestDouble(MpvName::TimePos, ObservedProperty::TimePos);
}

void MpvPlayer::onPlaybackRestarted()
{
    carryOut(m_placement.restarted(now()));
    // The watch stays on while the placement still waits for a restart, such as one for a later
    // seek sent meanwhile.
    if (!m_placement.awaitsRestart())
        m_seekWatch.stop();
}

// Seeks go out absolute and exact under the placement's id, so onCommandFinished can match the
// reply, and each restarts the seek watch. A speed change holds for its stated time; restoring
// stops that timer and returns to the chosen pace. AskClockSooner brings a running poll back to
// its base interval, and leaves a stopped poll alone.
void MpvPlayer::carryOut(const PlacementActions &actions)
{
    for (const PlacementAction &action : actions) {
        if (const auto *seek = std::get_if<SeekTo>(&action)) {
            m_core->command({MpvName::Seek, secondsArgument(seek->aim), MpvName::SeekAbsoluteExact},
                            seek->id);
            m_seekWatch.start();
        } else if (const auto *change = std::get_if<ChangeSpeed>(&action)) {
            m_core->setDouble(MpvName::Speed, change->speed);
            m_speedChangeTimer.start(change->lasting);
        } else if (std::holds_alternative<RestoreSpeed>(action)) {
            m_speedChangeTimer.stop();
            m_core->setDouble(MpvName::Speed, m_placement.pace());
        } else if (const auto *jump = std::get_if<AnnounceJump>(&action)) {
            emit positionChanged(jump->from, jump->to);
        } else if (std::holds_alternative<AskClock>(action)) {
            askForClock();
        } else if (std::holds_alternative<AskClockSooner>(action)) {
            if (m_clockPoll.isActive() && m_clockPoll.intervalAsDuration() != Placement::kClockPoll)
                m_clockPoll.start(Placement::kClockPoll);
        }
    }
}

// The track choice claims its own replies first; any other reply goes to the placement as a
// seek's.
void MpvPlayer::onCommandFinished(quint64 replyId, bool ok)
{
    if (m_trackChoice->commandFinished(replyId, ok))
        return;
    m_placement.seekFinished(replyId, ok, now());
}

// Refused unless Ready or Loading. While loading, the core is unpaused but the placement is not
// set running, since it has no file to time yet.
void MpvPlayer::play()
{
    if (m_content != Content::Ready && m_content != Content::Loading)
        return;
    if (m_placement.isAtEnd() && m_content == Content::Ready)
        carryOut(m_placement.seekTo(0.0, now()));
    m_core->setFlag(MpvName::Pause, false);
    if (m_content == Content::Ready)
        m_placement.setRunning(true, now());
    setPlayState(Playing);
}

void MpvPlayer::pause()
{
    if (m_state != Playing)
        return;
    // The placement's actions go out before the core is paused.
    carryOut(m_placement.pause(now()));
    m_core->setFlag(MpvName::Pause, true);
    setPlayState(Paused);
}

// A stop while loading cannot seek yet, so position 0 is kept for onFileLoaded to hand on.
void MpvPlayer::stop()
{
    if (m_content != Content::Ready && m_content != Content::Loading)
        return;
    m_core->setFlag(MpvName::Pause, true);
    if (m_content == Content::Ready) {
        carryOut(m_placement.stop(now()));
    } else {
        m_placement.setRunning(false, now());
        m_positionAfterLoad = 0.0;
    }
    setPlayState(Stopped);
}

double MpvPlayer::getPosition() const
{
    if (m_content != Content::Ready)
        return NoPosition;
    // The placement's estimate for this moment, reckoned from its clocks rather than read from the
    // core on each call.
    return m_placement.position(now());
}

// While loading the last position asked wins and waits for the load; in Empty or Unplayable it is
// dropped.
void MpvPlayer::setPosition(double seconds)
{
    if (m_content == Content::Loading) {
        m_positionAfterLoad = seconds;
        return;
    }
    if (m_content != Content::Ready)
        return;
    carryOut(m_placement.place(seconds, now()));
}

double MpvPlayer::getDuration() const
{
    return m_content == Content::Ready ? m_placement.duration() : 0.0;
}

void MpvPlayer::setSpeed(double ratio)
{
    // The negated comparison also rejects NaN, which compares false with anything.
    if (!(ratio > 0.0))
        return;
    carryOut(m_placement.setPace(ratio));
    m_core->setDouble(MpvName::Speed, ratio);
}

void MpvPlayer::setProperty15(double)
{
    // Written after each stop; the player has no use for it.
}

int MpvPlayer::getDisplaySize() const
{
    // Full screen only while its window exists and is visible.
    return m_fullScreen && m_fullScreen->isVisible() ? FullScreen : Windowed;
}

void MpvPlayer::setDisplaySize(int size)
{
    if (size == FullScreen)
        enterFullScreen();
    else
        leaveFullScreen();
}

// The full-screen window is made on first use and kept; present hands it the layout, screen and
// controls, and the picture is shown again afterwards.
void MpvPlayer::enterFullScreen()
{
    if (m_kind != MediaKind::Video || getDisplaySize() == FullScreen)
        return;
    if (!m_fullScreen) {
        m_fullScreen = new FullScreenWindow(this);
        m_fullScreen->installEventFilter(this);
        connect(m_fullScreen, &FullScreenWindow::closeRequested, this, &MpvPlayer::leaveFullScreen);
    }
    m_fullScreen->present(m_layout, m_screen, m_controls, window()->screen());
    m_video->showAgain();
}

void MpvPlayer::leaveFullScreen()
{
    if (getDisplaySize() != FullScreen)
        return;
    // A pending single click is dropped so it cannot toggle play after leaving, and focus returns
    // so keys reach keyPressEvent.
    m_clickTimer.stop();
    m_fullScreen->dismiss();
    m_video->showAgain();
    setFocus();
}

void MpvPlayer::keyPressEvent(QKeyEvent *event)
{
    // Keys with no command pass to the base class.
    if (!handleKey(event->key()))
        MediaPlayerControl::keyPressEvent(event);
}

// Keys in the full-screen window go through handleKey, and those without a command pass on. A
// press on the picture or label only takes focus in a window; a release starts the click timer
// only in full screen, so a single click toggles play only there. The wheel gives one volume step
// per event, by the sign of its vertical delta alone.
bool MpvPlayer::eventFilter(QObject *watched, QEvent *event)
{
    const bool fullScreen = getDisplaySize() == FullScreen;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_fullScreen)
            return handleKey(static_cast<QKeyEvent *>(event)->key());
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_video || watched == m_message) {
            if (!fullScreen)
                setFocus();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if ((watched == m_video || watched == m_message) &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Wait out a possible second click before pausing: a double click only
            // switches the display.
            if (fullScreen)
                m_clickTimer.start();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == m_video || watched == m_message) {
            m_clickTimer.stop();
            setDisplaySize(fullScreen ? Windowed : FullScreen);
            return true;
        }
        break;
    case QEvent::Wheel:
        if (watched == m_video || watched == m_message) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0)
                changeVolume(delta > 0 ? kVolumeStep : -kVolumeStep);
            return true;
        }
        break;
    default:
        break;
    }
    return MediaPlayerControl::eventFilter(watched, event);
}

bool MpvPlayer::handleKey(int key)
{
    const bool fullScreen = getDisplaySize() == FullScreen;
    // The command depends on the key, the display size and the media kind; a false return lets
    // callers pass the key on.
    const std::optional<KeyCommand> command = commandForKey(key, fullScreen, m_kind);
    if (!command)
        return false;
    switch (command->what) {
    case KeyCommand::TogglePlay:
        togglePlay();
        break;
    case KeyCommand::SeekBy:
        seekBy(command->amount);
        break;
    case KeyCommand::ChangeVolume:
        changeVolume(command->amount);
        break;
    case KeyCommand::ToggleMute:
        toggleMute();
        break;
    case KeyCommand::LeaveFullScreen:
        leaveFullScreen();
        break;
    case KeyCommand::ToggleFullScreen:
        setDisplaySize(fullScreen ? Windowed : FullScreen);
        break;
    case KeyCommand::NextSoundTrack:
        m_trackChoice->nextSound();
        break;
    case KeyCommand::NextSubtitles:
        m_trackChoice->nextSubtitles();
        break;
    case KeyCommand::ToggleSubtitles:
        m_trackChoice->toggleSubtitles();
        break;
    }
    return true;
}

void MpvPlayer::togglePlay()
{
    if (m_state == Playing)
        pause();
    else
        play();
}

// Moves from the placement's estimate: at 30 seconds, seekBy(-10) asks for 20.
void MpvPlayer::seekBy(double seconds)
{
    if (m_content == Content::Ready)
        setPosition(getPosition() + seconds);
}

void MpvPlayer::changeVolume(double delta)
{
    // At 95, a change of +10 gives 100; the core is told and the controls redrawn at once, without
    // waiting for the observed volume.
    m_volume = std::clamp(m_volume + delta, 0.0, kMaxVolume);
    m_core->setDouble(MpvName::Volume, m_volume);
    m_controls->showVolume(m_volume, m_muted);
}

void MpvPlayer::toggleMute()
{
    // The flag flips locally and is sent to the core; the Mute property observed later sets it
    // again from the core.
    m_muted = !m_muted;
    m_core->setFlag(MpvName::Mute, m_muted);
    m_controls->showVolume(m_volume, m_muted);
}

void MpvPlayer::setPlayState(PlayState state)
{
    // Unchanged states return at once, so playStateChanged never carries two equal states.
    if (state == m_state)
        return;
    const PlayState old = m_state;
    m_state = state;
    m_controls->showPlaying(state == Playing);
    m_placement.setPlaying(state == Playing);
    // The clock poll runs only while playing, starting from the base interval each time.
    if (state == Playing)
        m_clockPoll.start(Placement::kClockPoll);
    else
        m_clockPoll.stop();
    emit playStateChanged(old, state);
}

void MpvPlayer::refreshControls()
{
    if (m_content == Content::Ready)
        m_controls->showPosition(getPosition(), m_placement.duration());
    else
        m_controls->showPosition(0.0, 0.0);
}

// The track queries and choices below are handed to the track choice as they are.
PlayerTracks MpvPlayer::tracks() const
{
    return m_trackChoice->tracks();
}

media::SubtitleChoice MpvPlayer::subtitles() const
{
    return m_trackChoice->subtitles();
}

void MpvPlayer::chooseSoundTrack(int number)
{
    m_trackChoice->chooseSound(number);
}

void MpvPlayer::chooseSubtitles(const media::SubtitleChoice &choice)
{
    m_trackChoice->chooseSubtitles(choice);
}

void MpvPlayer::preferSoundLanguages(const QStringList &codes)
{
    m_trackChoice->preferSoundLanguages(codes);
}
