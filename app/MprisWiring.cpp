// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MprisWiring.h"

#include "app/Form1.h"
#include "app/SeasonSession.h"
#include "player/MediaPlayerControl.h"

#include <QFileInfo>

namespace {
// The service is asked to refresh twice a second even without a signal, because the film's length
// and the buttons' availability change without one.
constexpr int pollMs = 500;

// Maps the film player's play state to the desktop's status. Any value but Playing and Paused,
// Stopped included, reads as Stopped.
MprisState::Status status(int playState)
{
    switch (playState) {
    case MediaPlayerControl::Playing:
        return MprisState::Status::Playing;
    case MediaPlayerControl::Paused:
        return MprisState::Status::Paused;
    default:
        return MprisState::Status::Stopped;
    }
}
} // namespace

// The play state starts as Stopped and is updated only from the film player's signal, so state()
// reports Stopped until that player first changes state.
MprisWiring::MprisWiring(Form1 &window, const QDBusConnection &bus, const QString &desktopEntry,
                         QObject *parent)
    : QObject(parent), m_window(window), m_moviePlayState(MediaPlayerControl::Stopped)
{
    // The service reaches this object through its private MprisTarget base, and that conversion
    // can only be made here inside the class.
    MprisTarget &target = *this;
    m_service =
        std::make_unique<MprisService>(bus, target, QStringLiteral("Voxtandem"), desktopEntry);
    const MediaPlayerControl &movie = window.moviePlayer();
    // The new state is stored before refresh(), so the state() that the refresh reads already
    // carries the new status.
    connect(&movie, &MediaPlayerControl::playStateChanged, this, [this](int, int newState) {
        m_moviePlayState = newState;
        m_service->refresh();
    });
    // Every position change the film player reports is passed on to clients as a seek.
    connect(&movie, &MediaPlayerControl::positionChanged, this,
            [this] { m_service->announceSeek(); });
    connect(&m_poll, &QTimer::timeout, this, [this] { m_service->refresh(); });
    connect(&window.season(), &SeasonSession::navigationChanged, this,
            [this] { m_service->refresh(); });
    // The timer starts last, once the service it refreshes exists.
    m_poll.start(pollMs);
}

MprisWiring::~MprisWiring() = default;

MprisState MprisWiring::state() const
{
    const PlaybackState &playback = m_window.playbackState();
    MprisState s;
    s.status = status(m_moviePlayState);
    if (playback.movieOpen) {
        // The film number goes up whenever state() sees a different file open. Opening a.mkv gives
        // 1, b.mkv gives 2, and a.mkv again gives 3. The members are mutable because state() is
        // const.
        if (playback.movieFileName != m_lastFilm) {
            m_lastFilm = playback.movieFileName;
            ++m_filmNumber;
        }
        s.filmNumber = m_filmNumber;
        s.filmFileName = playback.movieFileName;
        s.title = QFileInfo(playback.movieFileName).completeBaseName();
        s.length = m_window.moviePlayer().getDuration();
        // A film whose duration is 0 or unknown is offered as not seekable.
        s.canSeek = s.length > 0.0;
    }
    s.canPlay = m_window.transportAvailable();
    s.canPause = m_window.transportAvailable();
    s.canGoNext = m_window.season().canGoNext();
    s.canGoPrevious = m_window.season().canGoPrevious();
    return s;
}

void MprisWiring::next()
{
    m_window.season().next();
}

void MprisWiring::previous()
{
    m_window.season().previous();
}

double MprisWiring::position() const
{
    return m_window.moviePlayer().getPosition();
}

void MprisWiring::play()
{
    m_window.pressPlay();
}

void MprisWiring::pause()
{
    m_window.pressPause();
}

void MprisWiring::stop()
{
    m_window.pressStop();
}

void MprisWiring::moveTo(double seconds)
{
    m_window.moveFilm(seconds);
}

void MprisWiring::raise()
{
    // A minimized window is first restored, so that raising and activating it actually shows it.
    if (m_window.isMinimized())
        m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

void MprisWiring::quit()
{
    m_window.close();
}
