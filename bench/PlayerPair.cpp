// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/PlayerPair.h"

#include "bench/SinkRecorder.h"
#include "offsetmap/OffsetMap.h"
#include "player/MediaPlayerFactory.h"
#include "sync/AutoAdjust.h"
#include "sync/Differential.h"
#include "sync/FullScreenFollow.h"
#include "sync/MapFollower.h"
#include "sync/PairStepKeeper.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QVBoxLayout>

namespace {

// The film player's size in the main window.
constexpr int filmWidth = 454;
constexpr int filmHeight = 337;

} // namespace

// keeper_ and mapFollower_ hold references to state_ and both players, which the member order
// constructs before them.
PlayerPair::PlayerPair(QWidget *parent)
    : QWidget(parent), movie_(createMediaPlayer(MediaKind::Video, this)),
      translation_(createMediaPlayer(MediaKind::AudioOnly, this)),
      keeper_(new PairStepKeeper(state_, *movie_, *translation_, this)),
      mapFollower_(new MapFollower(state_, *movie_, *translation_, *keeper_, this)),
      autoTimer_(new QTimer(this)), readTimer_(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    movie_->setFixedSize(filmWidth, filmHeight);
    layout->addWidget(movie_);
    layout->addWidget(translation_);
    // Starts at the interval autoInterval gives for 2 seconds until startAuto sets another.
    autoTimer_->setInterval(autoInterval(2));
    readTimer_->setInterval(20);
    // A precise timer keeps the readings close to 20 ms apart on the steady clock; each tick adds
    // the steady time and both players' positions read one after the other.
    readTimer_->setTimerType(Qt::PreciseTimer);
    connect(readTimer_, &QTimer::timeout, this, [this] {
        readings_.push_back(
            {SinkRecorder::steadyNow(), movie_->getPosition(), translation_->getPosition()});
    });

    connect(autoTimer_, &QTimer::timeout, this, [this] {
        // The time is taken before autoAdjust runs, so the placement is dated from when Auto
        // acted; the offset logged is the differential as it stands once the keeper and follower
        // have been told.
        const double at = SinkRecorder::steadyNow();
        autoAdjust(state_, *movie_, *translation_);
        keeper_->pairMoved();
        mapFollower_->reconsider();
        logPlacement(at, rememberedDifferentialNow(state_, *movie_));
    });
    connect(movie_, &MediaPlayerControl::playStateChanged, this, [this](int, int newState) {
        // A translation silent through film time it lacks is not set going with the film.
        if (newState != MediaPlayerControl::Playing || !mapFollower_->keepsTranslationSilent())
            followMoviePlayState(newState, state_, *movie_, *translation_);
        // Outside full screen the keeper hears of starts and pauses from playBoth and pauseBoth
        // instead.
        if (movie_->getDisplaySize() != MediaPlayerControl::FullScreen)
            return;
        if (newState == MediaPlayerControl::Playing)
            keeper_->pairStarted();
        else if (newState == MediaPlayerControl::Paused)
            keeper_->pairPaused();
    });
    connect(movie_, &MediaPlayerControl::positionChanged, this, [this](double, double) {
        // In full screen each film move is logged before followMoviePosition places the
        // translation, with offset 0 unless the differential is on.
        if (movie_->getDisplaySize() == MediaPlayerControl::FullScreen && state_.translationOpen)
            logPlacement(SinkRecorder::steadyNow(), differentialChoice_ == DifferentialChoice::On
                                                        ? rememberedDifferentialNow(state_, *movie_)
                                                        : 0.0);
        followMoviePosition(state_, differentialChoice_, *movie_, *translation_);
        if (movie_->getDisplaySize() == MediaPlayerControl::FullScreen)
            keeper_->pairMoved();
    });
}

void PlayerPair::waitSeconds(double seconds)
{
    QEventLoop loop;
    // A nested event loop keeps timers and player signals served while waiting; the delay is
    // truncated to whole milliseconds, so 0.05 becomes 50 ms.
    QTimer::singleShot(static_cast<int>(seconds * 1000.0), &loop, &QEventLoop::quit);
    loop.exec();
}

bool PlayerPair::open(const QString &film, const QString &translation)
{
    if (!movie_->open(film) || !translation_->open(translation))
        return false;
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms until both players report a positive duration, and gives up after 20 s;
    // the state is marked open only once both are ready.
    while (movie_->getDuration() <= 0.0 || translation_->getDuration() <= 0.0) {
        if (waited.elapsed() > 20000)
            return false;
        waitSeconds(0.05);
    }
    state_.movieFileName = film;
    state_.translationFileName = translation;
    state_.movieOpen = true;
    state_.translationOpen = true;
    return true;
}

void PlayerPair::playBoth()
{
    const double filmAt = SinkRecorder::steadyNow();
    movie_->play();
    keeper_->pairStarting();
    mapFollower_->pairStarting();
    // Covers the film's play() plus the keeper and follower start steps, but not the translation's
    // play(), which comes after the measurement.
    playCallsApart_ = SinkRecorder::steadyNow() - filmAt;
    if (!mapFollower_->keepsTranslationSilent())
        translation_->play();
    // The keeper is told the pair started even when the translation was kept silent.
    keeper_->pairStarted();
}

void PlayerPair::pauseBoth()
{
    // The keeper is told both before and after the two pauses, so it sees the pause as one step of
    // the pair.
    keeper_->pairPausing();
    movie_->pause();
    translation_->pause();
    keeper_->pairPaused();
}

void PlayerPair::stopBoth()
{
    movie_->stop();
    translation_->stop();
    keeper_->pairStopped();
    mapFollower_->pairStopped();
}

void PlayerPair::showFilmFullScreen()
{
    movie_->setDisplaySize(MediaPlayerControl::FullScreen);
}

void PlayerPair::playFilmAlone(bool play)
{
    if (play)
        movie_->play();
    else
        movie_->pause();
}

void PlayerPair::startReadings()
{
    readTimer_->start();
}

void PlayerPair::logPlacement(double at, double offset)
{
    placements_.push_back({at, offset});
}

void PlayerPair::logPlacementNow(double offset)
{
    logPlacement(SinkRecorder::steadyNow(), offset);
}

void PlayerPair::logStartNow(double offset)
{
    // Marked dueAtOnce, so the analysis counts what is heard before the start's own correction.
    placements_.push_back({SinkRecorder::steadyNow(), offset, true});
}

std::pair<double, double> PlayerPair::positions() const
{
    return {movie_->getPosition(), translation_->getPosition()};
}

void PlayerPair::moveTranslationTo(double offset)
{
    // Logged before the seek is asked; the target is the film position read now plus offset, e.g.
    // film at 100.0 s and offset 2.5 gives 102.5 s.
    logPlacement(SinkRecorder::steadyNow(), offset);
    translation_->setPosition(movie_->getPosition() + offset);
}

double PlayerPair::remember()
{
    return rememberDifferential(state_, *movie_, *translation_);
}

void PlayerPair::synchronizeWithDifferential()
{
    // The differential and following are switched on before synchronize runs, so it works with
    // both.
    differentialChoice_ = DifferentialChoice::On;
    const double at = SinkRecorder::steadyNow();
    mapFollower_->setFollowing(true);
    synchronize(state_, differentialChoice_, *movie_, *translation_);
    keeper_->pairMoved();
    mapFollower_->reconsider();
    // Synchronization may have dropped an offset that fell outside the translation.
    logPlacement(at, rememberedDifferentialNow(state_, *movie_));
}

void PlayerPair::useFound(const OffsetMap &map)
{
    // Compared before takeFoundPlacement, which may change the state's translation speed; the
    // translation's playback speed is reset only when it differs.
    const bool speedChanges = map.speed() != state_.translationSpeed();
    takeFoundPlacement(state_, map);
    if (speedChanges)
        playAtTranslationSpeed(state_, *translation_);
    mapFollower_->reconsider();
    keeper_->pairMoved();
    synchronizeWithDifferential();
}

void PlayerPair::moveFilmTo(double seconds)
{
    movie_->setPosition(seconds);
}

void PlayerPair::startAuto(int seconds)
{
    autoTimer_->setInterval(autoInterval(seconds));
    autoTimer_->start();
}

void PlayerPair::stopAuto()
{
    autoTimer_->stop();
}

void PlayerPair::seekFilmInFullScreen(double seconds)
{
    differentialChoice_ = DifferentialChoice::On;
    mapFollower_->setFollowing(true);
    if (movie_->getDisplaySize() != MediaPlayerControl::FullScreen) {
        movie_->setDisplaySize(MediaPlayerControl::FullScreen);
        // A switch to full screen is given a second to settle before the seek; the seek is
        // relative to the film's current position.
        waitSeconds(1.0);
    }
    movie_->setPosition(movie_->getPosition() + seconds);
}
