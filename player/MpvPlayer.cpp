#include "player/MpvPlayer.h"

#include "player/FullScreenWindow.h"
#include "player/MpvCore.h"
#include "player/MpvProperties.h"
#include "player/MpvVideoWidget.h"
#include "player/PlayerControlsBar.h"
#include "player/SeekTarget.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kRefreshMs = 100;
// The audio clock is asked for this often while a placement is still being checked: often
// enough that a few late reports are outvoted within a few tenths of a second.
constexpr int kClockPollMs = 25;
// and this often while the sound goes steadily on, where each report costs the core and
// the window a wake-up and tells little new.
constexpr int kSteadyClockPollMs = 100;
constexpr double kSmallStep = 5.0;
constexpr double kLargeStep = 60.0;
constexpr double kVolumeStep = 5.0;
constexpr double kMaxVolume = 100.0;

// A placement this close to where a playing file already is would be heard as a gap if
// it seeked; it is made up by a short change of speed instead.
constexpr double kNudgeLimit = 0.010;
// Closer than this nothing is done at all.
constexpr double kIgnorableGap = 0.0005;
// How long a correction should take, and the bounds of the speed change for it: 2 % is a
// third of a semitone for half a second, not heard as a change of pitch.
constexpr double kNudgeSeconds = 0.5;
constexpr double kMinSpeedChange = 0.002;
constexpr double kMaxSpeedChange = 0.02;

// Right after playback restarts the audio clock still settles; where a seek was really
// heard is read this long after.
constexpr auto kLandingSettle = std::chrono::milliseconds(200);
constexpr auto kLandingRecheck = std::chrono::milliseconds(400);
// Reports after a restart that show a seek too slow to have landed in step.
constexpr int kEarlyReports = 3;
// Looks at one placement, corrections included.
constexpr int kLandingLooks = 4;
// A film heard this far off its own steady course, this soon after its seek, has slipped.
constexpr double kFilmSlip = 0.001;
constexpr auto kFilmWatch = std::chrono::milliseconds(1500);
// Beyond this a seek takes long enough to be a fault, not a delay worth aiming ahead for.
constexpr double kMaxSeekLatency = 0.05;
constexpr auto kSlowSeek = std::chrono::milliseconds(30);

QByteArray secondsArgument(double seconds)
{
    // Never through the C library's number formatting: the decimal point must be a point.
    return QByteArray::number(seconds, 'f', 6);
}

} // namespace

MpvPlayer::MpvPlayer(MediaKind kind, QWidget *parent)
    : MediaPlayerControl(parent), m_kind(kind),
      m_core(std::make_unique<MpvCore>(kind == MediaKind::Video ? MpvCore::Picture::Shown
                                                                : MpvCore::Picture::Never)),
      m_layout(new QVBoxLayout(this)), m_screen(new QStackedWidget(this)),
      m_message(new QLabel(this)), m_controls(new PlayerControlsBar(this))
{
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
    m_clockPoll.setInterval(kClockPollMs);
    connect(&m_clockPoll, &QTimer::timeout, this, [this] {
        if (m_content == Content::Ready && !m_clock.isHeld())
            askForClock();
        const bool steady =
            !m_landing && !m_filmLine && !m_nudgeTimer.isActive() && m_clock.isSettled();
        const int interval = steady ? kSteadyClockPollMs : kClockPollMs;
        if (m_clockPoll.interval() != interval)
            m_clockPoll.start(interval);
    });
    m_nudgeTimer.setSingleShot(true);
    m_nudgeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_nudgeTimer, &QTimer::timeout, this,
            [this] { m_core->setDouble(MpvName::Speed, 1.0); });
    m_clickTimer.setSingleShot(true);
    m_clickTimer.setInterval(QApplication::doubleClickInterval());
    connect(&m_clickTimer, &QTimer::timeout, this, &MpvPlayer::togglePlay);

    connectCore();
    connectControls();
    m_clock.reset(0.0);
}

MpvPlayer::~MpvPlayer()
{
    // The core's picture window lives inside the player's: the core goes first. The full-
    // screen window, a child, still takes the picture's window down after this body.
    if (m_video)
        disconnect(m_video, nullptr, this, nullptr);
    m_core.reset();
}

void MpvPlayer::buildScreen()
{
    m_message->setObjectName(QStringLiteral("playerMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    if (m_kind == MediaKind::Video) {
        m_video = new MpvVideoWidget(m_screen);
        m_video->installEventFilter(this);
        connect(m_video, &MpvVideoWidget::nativeWindowClosing, this, [this] {
            // Drawing on into a destroyed window is an X error, fatal to the program.
            m_core->shutDown();
            m_content = Content::Unplayable;
        });
        m_screen->addWidget(m_video);
        QPalette dark = m_message->palette();
        dark.setColor(QPalette::Window, Qt::black);
        dark.setColor(QPalette::WindowText, Qt::white);
        m_message->setPalette(dark);
        m_message->setAutoFillBackground(true);
        m_message->installEventFilter(this);
    }
    m_screen->addWidget(m_message);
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
}

void MpvPlayer::connectControls()
{
    connect(m_controls, &PlayerControlsBar::playPauseClicked, this, &MpvPlayer::togglePlay);
    connect(m_controls, &PlayerControlsBar::stopClicked, this, &MpvPlayer::stop);
    connect(m_controls, &PlayerControlsBar::seekRequested, this, &MpvPlayer::setPosition);
    connect(m_controls, &PlayerControlsBar::volumeRequested, this,
            [this](double volume) { changeVolume(volume - m_volume); });
    connect(m_controls, &PlayerControlsBar::muteToggled, this, &MpvPlayer::toggleMute);
}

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
    endNudge();
    m_landing.reset();
    m_filmLine.reset();
    m_positionAfterLoad.reset();
    m_duration = 0.0;
    m_hasAudioClock = false;
    m_atEnd = false;
    m_clock.reset(0.0);
    if (m_video && !m_pictureWindowGiven) {
        m_core->showPictureIn(m_video->nativeWindow());
        m_pictureWindowGiven = true;
    }
    setContent(Content::Loading);
    ++m_loadsAsked;
    m_core->setFlag(MpvName::Pause, true);
    m_core->command({MpvName::LoadFile, file.absoluteFilePath().toUtf8()});
    return true;
}

void MpvPlayer::onFileStarted()
{
    ++m_loadsStarted;
}

void MpvPlayer::onFileLoaded()
{
    if (m_loadsStarted != m_loadsAsked || m_content != Content::Loading)
        return;
    setContent(Content::Ready);
    m_clock.reset(0.0);
    if (m_positionAfterLoad) {
        // The duration may not be known yet: the core clamps at the end by itself.
        seekExactly(std::max(0.0, *m_positionAfterLoad));
        m_positionAfterLoad.reset();
    }
    m_clock.setRunning(m_state == Playing, now());
}

void MpvPlayer::onFileFailed()
{
    if (m_loadsStarted != m_loadsAsked)
        return;
    setPlayState(Stopped);
    m_duration = 0.0;
    setContent(Content::Unplayable);
}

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
        if (value.isValid() && m_content == Content::Ready) {
            m_hasAudioClock = true;
            m_clock.report(value.toDouble(), now());
            if (m_landing)
                checkLanding();
            else if (m_kind == MediaKind::Video)
                watchFilm();
        }
        break;
    case ObservedProperty::TimePos:
        // Only for files without sound: the picture's clock steps one frame at a time.
        if (value.isValid() && m_content == Content::Ready && !m_hasAudioClock)
            m_clock.report(value.toDouble(), now());
        break;
    case ObservedProperty::Duration:
        if (m_content == Content::Ready || m_content == Content::Loading)
            m_duration = value.isValid() ? value.toDouble() : 0.0;
        break;
    case ObservedProperty::EofReached:
        m_atEnd = value.toBool();
        if (m_atEnd && m_content == Content::Ready) {
            // Nothing more will be heard: the position rests at the end.
            m_clock.setRunning(false, now());
            m_clock.release(now());
            m_clock.report(m_duration, now());
            setPlayState(Stopped);
        }
        break;
    case ObservedProperty::Speed:
        if (value.isValid())
            m_clock.setSpeed(value.toDouble(), now());
        break;
    case ObservedProperty::Volume:
        if (value.isValid())
            m_volume = value.toDouble();
        m_controls->showVolume(m_volume, m_muted);
        break;
    case ObservedProperty::Mute:
        m_muted = value.toBool();
        m_controls->showVolume(m_volume, m_muted);
        break;
    case ObservedProperty::Pause:
        break;
    }
}

void MpvPlayer::askForClock()
{
    m_core->requestDouble(MpvName::AudioPts, ObservedProperty::AudioPts);
    if (!m_hasAudioClock)
        m_core->requestDouble(MpvName::TimePos, ObservedProperty::TimePos);
}

void MpvPlayer::onPlaybackRestarted()
{
    if (m_seeksTaken != m_seeksAsked)
        return;
    m_clock.release(now());
    // Paused, nothing polls: where the seek really landed is read once.
    if (m_content == Content::Ready)
        askForClock();
    if (m_landing && !m_landing->restartedAt)
        m_landing->restartedAt = now();
}

void MpvPlayer::watchFilm()
{
    // A film's sound may still slip after its restart (by a whole picture, a few hundred ms
    // later, as the core settles its picture and sound): the translation, placed by the
    // film, must hear of that as of a jump.
    const auto at = now();
    if (!m_filmLine)
        return;
    if (at - m_filmLine->landedAt > kFilmWatch) {
        m_filmLine.reset();
        return;
    }
    if (m_state != Playing || m_nudgeTimer.isActive() || !m_clock.isSettled())
        return;
    const double heard = m_clock.heard(at);
    const double due =
        m_filmLine->position + std::chrono::duration<double>(at - m_filmLine->at).count();
    if (std::abs(heard - due) <= kFilmSlip)
        return;
    const double old = getPosition();
    m_clock.moveTo(heard, at);
    m_filmLine = Line{heard, at, m_filmLine->landedAt};
    emit positionChanged(old, getPosition());
}

void MpvPlayer::checkLanding()
{
    const auto at = now();
    if (m_state != Playing || !m_landing->restartedAt)
        return;
    const double due =
        m_landing->target + std::chrono::duration<double>(at - m_landing->askedAt).count();
    if (at - *m_landing->restartedAt < m_landing->settle || !m_clock.isSettled()) {
        // A seek that had to read far into the file (a long VBR file) restarts a whole
        // seek's time behind. The first reports show that plainly, and one more seek, now
        // quick, is better made at once than after the clock has settled.
        if (m_kind == MediaKind::AudioOnly && !m_landing->retried &&
            m_clock.reportCount() >= kEarlyReports &&
            std::abs(due - m_clock.heard(at)) > kNudgeLimit) {
            seekExactly(due);
            if (m_landing)
                m_landing->retried = true;
        }
        return;
    }
    const double heard = m_clock.heard(at);
    const Landing landing = *m_landing;
    m_landing.reset();
    const double behind = due - heard;
    if (m_kind == MediaKind::Video) {
        // A film must decode its picture from the last key frame before its sound can go
        // on, and starts that sound with a picture: it is heard later than the position
        // read had it. Reading true again is a jump, which others placed by it must hear of.
        if (std::abs(behind) > kIgnorableGap) {
            const double old = getPosition();
            m_clock.moveTo(heard, at);
            emit positionChanged(old, getPosition());
        }
        m_filmLine = Line{heard, at, at};
        return;
    }
    // A seek that had to read far into the file (to find its place in a long VBR file) says
    // nothing about the next one.
    if (landing.looks == 0 && *landing.restartedAt - landing.askedAt < kSlowSeek)
        m_seekLatency =
            std::clamp(m_seekLatency + 0.5 * (landing.aimAhead + behind - m_seekLatency), 0.0,
                       kMaxSeekLatency);
    // One look rests on a few hundred ms of reports and may be a little off; every
    // correction is looked at again once it has been heard, until two looks agree that
    // nothing is left to do.
    const auto lookAgainAfter = [&](std::chrono::milliseconds correcting) {
        if (landing.looks + 1 < kLandingLooks)
            m_landing = Landing{landing.target,
                                landing.aimAhead,
                                landing.askedAt,
                                at,
                                true,
                                correcting + kLandingRecheck,
                                landing.looks + 1};
    };
    if (std::abs(behind) <= kIgnorableGap) {
        if (landing.looks == 0)
            lookAgainAfter(std::chrono::milliseconds(0));
    } else if (std::abs(behind) <= kNudgeLimit) {
        lookAgainAfter(nudgeBy(behind));
    } else if (!landing.retried) {
        seekExactly(due);
        if (m_landing)
            m_landing->retried = true;
    }
}

void MpvPlayer::onCommandFinished(quint64 replyId, bool ok)
{
    m_seeksTaken = std::max(m_seeksTaken, replyId);
    // A seek the core refused never restarts playback.
    if (!ok && m_seeksTaken == m_seeksAsked)
        m_clock.release(now());
}

void MpvPlayer::play()
{
    if (m_content != Content::Ready && m_content != Content::Loading)
        return;
    if (m_atEnd && m_content == Content::Ready)
        seekExactly(0.0);
    m_core->setFlag(MpvName::Pause, false);
    if (m_content == Content::Ready)
        m_clock.setRunning(true, now());
    setPlayState(Playing);
}

void MpvPlayer::pause()
{
    if (m_state != Playing)
        return;
    endNudge();
    m_landing.reset();
    m_filmLine.reset();
    m_core->setFlag(MpvName::Pause, true);
    m_clock.setRunning(false, now());
    setPlayState(Paused);
}

void MpvPlayer::stop()
{
    if (m_content != Content::Ready && m_content != Content::Loading)
        return;
    m_core->setFlag(MpvName::Pause, true);
    m_clock.setRunning(false, now());
    if (m_content == Content::Ready)
        seekExactly(0.0);
    else
        m_positionAfterLoad = 0.0;
    setPlayState(Stopped);
}

double MpvPlayer::getPosition() const
{
    if (m_content != Content::Ready)
        return NoPosition;
    const double position = m_clock.position(now());
    return m_duration > 0 ? std::clamp(position, 0.0, m_duration) : std::max(position, 0.0);
}

void MpvPlayer::setPosition(double seconds)
{
    if (m_content == Content::Loading) {
        m_positionAfterLoad = seconds;
        return;
    }
    if (m_content != Content::Ready)
        return;
    const double target = seekTarget(seconds, m_duration);
    const double old = getPosition();
    const double gap = target - old;
    if (m_state == Playing && !m_clock.isHeld() && !m_atEnd && std::abs(gap) <= kNudgeLimit) {
        // A look still to come at where the last seek was heard would measure against the
        // place asked for before this one: look instead, once the correction is heard,
        // whether it got the translation there.
        m_landing.reset();
        m_filmLine.reset();
        const auto at = now();
        const auto correcting =
            std::abs(gap) > kIgnorableGap ? nudgeBy(gap) : std::chrono::milliseconds(0);
        if (m_kind == MediaKind::AudioOnly)
            m_landing = Landing{target, 0.0, at, at, true, correcting + kLandingRecheck, 1};
        // The position read stays the one heard; it reaches the target as the speed works.
        emit positionChanged(old, getPosition());
        return;
    }
    seekExactly(target);
    emit positionChanged(old, getPosition());
}

std::chrono::milliseconds MpvPlayer::nudgeBy(double gap)
{
    // The new speed reaches the ear after the sound already buffered, and so does the
    // return to normal speed: timing both from here makes up exactly speed change x time.
    pollClockOften();
    const double change =
        std::clamp(std::abs(gap) / kNudgeSeconds, kMinSpeedChange, kMaxSpeedChange);
    m_core->setDouble(MpvName::Speed, gap > 0 ? 1.0 + change : 1.0 - change);
    const auto duration = std::chrono::milliseconds(std::lround(std::abs(gap) / change * 1000));
    m_nudgeTimer.start(duration);
    return duration;
}

void MpvPlayer::endNudge()
{
    if (!m_nudgeTimer.isActive())
        return;
    m_nudgeTimer.stop();
    m_core->setDouble(MpvName::Speed, 1.0);
}

void MpvPlayer::pollClockOften()
{
    if (m_clockPoll.isActive() && m_clockPoll.interval() != kClockPollMs)
        m_clockPoll.start(kClockPollMs);
}

void MpvPlayer::seekExactly(double seconds)
{
    endNudge();
    pollClockOften();
    ++m_seeksAsked;
    m_atEnd = false;
    m_clock.holdAt(seconds, now());
    m_landing.reset();
    m_filmLine.reset();
    double aim = seconds;
    if (m_state == Playing && m_content == Content::Ready) {
        // The sound only stops while a file seeks: aim where the position read will be
        // when it is heard again.
        const double ahead = m_kind == MediaKind::AudioOnly ? m_seekLatency : 0.0;
        if (m_duration <= 0 || seconds + ahead < m_duration)
            aim += ahead;
        m_landing = Landing{seconds, aim - seconds, now(), std::nullopt, false, kLandingSettle, 0};
    }
    m_core->command({MpvName::Seek, secondsArgument(aim), MpvName::SeekAbsoluteExact},
                    m_seeksAsked);
}

double MpvPlayer::getDuration() const
{
    return m_content == Content::Ready ? m_duration : 0.0;
}

void MpvPlayer::setProperty15(double)
{
    // Written after each stop; the player has no use for it.
}

int MpvPlayer::getDisplaySize() const
{
    return m_fullScreen && m_fullScreen->isVisible() ? FullScreen : Windowed;
}

void MpvPlayer::setDisplaySize(int size)
{
    if (size == FullScreen)
        enterFullScreen();
    else
        leaveFullScreen();
}

void MpvPlayer::enterFullScreen()
{
    if (m_kind != MediaKind::Video || getDisplaySize() == FullScreen)
        return;
    if (!m_fullScreen) {
        m_fullScreen = new FullScreenWindow(this);
        m_fullScreen->installEventFilter(this);
        connect(m_fullScreen, &FullScreenWindow::closeRequested, this, &MpvPlayer::leaveFullScreen);
    }
    QScreen *screen = window()->screen();
    m_layout->removeWidget(m_screen);
    m_layout->removeWidget(m_controls);
    m_fullScreen->present(m_screen, m_controls, screen);
    m_video->keepCoreWindowShown();
}

void MpvPlayer::leaveFullScreen()
{
    if (getDisplaySize() != FullScreen)
        return;
    m_clickTimer.stop();
    m_fullScreen->dismiss();
    m_layout->addWidget(m_screen, 1);
    m_layout->addWidget(m_controls);
    m_screen->show();
    m_controls->show();
    m_video->keepCoreWindowShown();
    setFocus();
}

void MpvPlayer::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event->key()))
        MediaPlayerControl::keyPressEvent(event);
}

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
    switch (key) {
    case Qt::Key_Space:
        togglePlay();
        return true;
    case Qt::Key_Left:
        seekBy(-kSmallStep);
        return true;
    case Qt::Key_Right:
        seekBy(kSmallStep);
        return true;
    case Qt::Key_Up:
        seekBy(kLargeStep);
        return true;
    case Qt::Key_Down:
        seekBy(-kLargeStep);
        return true;
    case Qt::Key_9:
        changeVolume(-kVolumeStep);
        return true;
    case Qt::Key_0:
        changeVolume(kVolumeStep);
        return true;
    case Qt::Key_M:
        toggleMute();
        return true;
    case Qt::Key_Escape:
        if (!fullScreen)
            return false;
        leaveFullScreen();
        return true;
    case Qt::Key_F:
        if (m_kind != MediaKind::Video)
            return false;
        setDisplaySize(fullScreen ? Windowed : FullScreen);
        return true;
    default:
        return false;
    }
}

void MpvPlayer::togglePlay()
{
    if (m_state == Playing)
        pause();
    else
        play();
}

void MpvPlayer::seekBy(double seconds)
{
    if (m_content == Content::Ready)
        setPosition(getPosition() + seconds);
}

void MpvPlayer::changeVolume(double delta)
{
    m_volume = std::clamp(m_volume + delta, 0.0, kMaxVolume);
    m_core->setDouble(MpvName::Volume, m_volume);
    m_controls->showVolume(m_volume, m_muted);
}

void MpvPlayer::toggleMute()
{
    m_muted = !m_muted;
    m_core->setFlag(MpvName::Mute, m_muted);
    m_controls->showVolume(m_volume, m_muted);
}

void MpvPlayer::setPlayState(PlayState state)
{
    if (state == m_state)
        return;
    const PlayState old = m_state;
    m_state = state;
    m_controls->showPlaying(state == Playing);
    if (state == Playing)
        m_clockPoll.start(kClockPollMs);
    else
        m_clockPoll.stop();
    emit playStateChanged(old, state);
}

void MpvPlayer::refreshControls()
{
    if (m_content == Content::Ready)
        m_controls->showPosition(getPosition(), m_duration);
    else
        m_controls->showPosition(0.0, 0.0);
}
