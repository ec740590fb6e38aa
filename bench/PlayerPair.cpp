#include "bench/PlayerPair.h"

#include "bench/SinkRecorder.h"
#include "player/MediaPlayerFactory.h"
#include "sync/AutoAdjust.h"
#include "sync/Differential.h"
#include "sync/FullScreenFollow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QVBoxLayout>

namespace {

// The film player's size in the main window.
constexpr int filmWidth = 454;
constexpr int filmHeight = 337;

QAction *checkable(QObject *parent, bool checked)
{
    auto *action = new QAction(parent);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

PlayerPair::PlayerPair(QWidget *parent)
    : QWidget(parent), movie_(createMediaPlayer(MediaKind::Video, this)),
      translation_(createMediaPlayer(MediaKind::AudioOnly, this)),
      differentialOn_(checkable(this, false)), differentialOff_(checkable(this, true)),
      autoOn_(checkable(this, false)), autoOff_(checkable(this, true)),
      every1_(checkable(this, false)), every2_(checkable(this, true)),
      every3_(checkable(this, false)), autoTimer_(new QTimer(this)), readTimer_(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    movie_->setFixedSize(filmWidth, filmHeight);
    layout->addWidget(movie_);
    layout->addWidget(translation_);
    autoTimer_->setInterval(2000);
    readTimer_->setInterval(20);
    readTimer_->setTimerType(Qt::PreciseTimer);
    connect(readTimer_, &QTimer::timeout, this, [this] {
        readings_.push_back(
            {SinkRecorder::steadyNow(), movie_->getPosition(), translation_->getPosition()});
    });

    connect(autoTimer_, &QTimer::timeout, this, [this] {
        const double at = SinkRecorder::steadyNow();
        autoAdjust(state_, *movie_, *translation_);
        logPlacement(at, state_.rememberedDifferential);
    });
    connect(movie_, &MediaPlayerControl::playStateChanged, this, [this](int, int newState) {
        followMoviePlayState(newState, state_, *movie_, *translation_);
    });
    connect(movie_, &MediaPlayerControl::positionChanged, this, [this](double, double) {
        if (movie_->getDisplaySize() == MediaPlayerControl::FullScreen && state_.translationOpen)
            logPlacement(SinkRecorder::steadyNow(),
                         differentialOn_->isChecked() ? state_.rememberedDifferential : 0.0);
        followMoviePosition(state_, *differentialOn_, *movie_, *translation_);
    });
}

void PlayerPair::waitSeconds(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000.0), &loop, &QEventLoop::quit);
    loop.exec();
}

bool PlayerPair::open(const QString &film, const QString &translation)
{
    if (!movie_->open(film) || !translation_->open(translation))
        return false;
    QElapsedTimer waited;
    waited.start();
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
    movie_->play();
    translation_->play();
}

void PlayerPair::startReadings()
{
    readTimer_->start();
}

void PlayerPair::logPlacement(double at, double offset)
{
    placements_.push_back({at, offset});
}

void PlayerPair::moveTranslationTo(double offset)
{
    logPlacement(SinkRecorder::steadyNow(), offset);
    translation_->setPosition(movie_->getPosition() + offset);
}

double PlayerPair::remember()
{
    return rememberDifferential(state_, *movie_, *translation_);
}

void PlayerPair::synchronizeWithDifferential()
{
    chooseDifferentialOn(*differentialOn_, *differentialOff_);
    const double at = SinkRecorder::steadyNow();
    synchronize(state_, *movie_, *translation_, *differentialOn_, *differentialOff_);
    // Synchronization may have dropped an offset that fell outside the translation.
    logPlacement(at, state_.rememberedDifferential);
}

void PlayerPair::startAuto(int seconds)
{
    chooseAutoInterval(seconds, *every1_, *every2_, *every3_, *autoTimer_);
    chooseAutoOn(*autoOn_, *autoOff_, *autoTimer_);
}

void PlayerPair::stopAuto()
{
    chooseAutoOff(*autoOn_, *autoOff_, *autoTimer_);
}

void PlayerPair::seekFilmInFullScreen(double seconds)
{
    chooseDifferentialOn(*differentialOn_, *differentialOff_);
    if (movie_->getDisplaySize() != MediaPlayerControl::FullScreen) {
        movie_->setDisplaySize(MediaPlayerControl::FullScreen);
        waitSeconds(1.0);
    }
    movie_->setPosition(movie_->getPosition() + seconds);
}
