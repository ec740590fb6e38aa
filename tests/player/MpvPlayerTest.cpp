// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MediaPlayerFactory.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/screen/ScreenShot.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/wait/RunEventLoop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(TestMedia::Kind)
Q_DECLARE_METATYPE(MediaKind)

using namespace std::chrono_literals;

namespace {

constexpr int kLoadTimeoutMs = 10000;
constexpr double kClipSeconds = 4.0;
// A film lands on the first picture at or after the asked time (25 fps test films), and its
// sound starts with that picture.
constexpr double kOneFilmFrame = 0.041;
constexpr double kExact = 0.010;

// A visible window holding one player the size the main window gives it.
struct Stage {
    QWidget window;
    MediaPlayerControl *player;

    explicit Stage(MediaKind kind) : player(createMediaPlayer(kind, &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(player);
        if (kind == MediaKind::Video)
            player->setFixedSize(454, 337);
        else
            player->setFixedSize(457, 65);
        window.show();
    }
};

bool waitUntilLoaded(MediaPlayerControl *player)
{
    return QTest::qWaitFor([player] { return player->getPosition() >= 0; }, kLoadTimeoutMs);
}

// Lets a paused player settle, so its position comes from the core again, not from the
// target remembered at the seek.
void settle()
{
    QTest::qWait(400);
}

QString messageOf(MediaPlayerControl *player)
{
    auto *label = player->findChild<QLabel *>(QStringLiteral("playerMessage"));
    return label && label->isVisible() ? label->text() : QString();
}

QWidget *pictureOf(MediaPlayerControl *player)
{
    for (QWidget *child : player->findChildren<QWidget *>())
        if (child->inherits("MpvVideoWidget"))
            return child;
    return nullptr;
}

// True when what the screen shows where the widget is has something other than black.
bool showsSomething(QWidget *widget)
{
    if (!widget)
        return false;
    const ScreenShot::Result shot = ScreenShot::of(*widget);
    if (shot.image.isNull()) {
        qWarning("No screenshot: %s", qPrintable(shot.error));
        return false;
    }
    const QImage &frame = shot.image;
    for (int y = 0; y < frame.height(); y += 8)
        for (int x = 0; x < frame.width(); x += 8)
            if (qGray(frame.pixel(x, y)) > 40)
                return true;
    return false;
}

// The picture is drawn into a window of its own: only the screen shows it.
bool showsPicture(MediaPlayerControl *player)
{
    return showsSomething(pictureOf(player));
}

} // namespace

class MpvPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void opensPausedAtStart_data();
    void opensPausedAtStart();
    void refusesPathsThatAreNoFiles_data();
    void refusesPathsThatAreNoFiles();
    void showsFilesThatCannotPlay_data();
    void showsFilesThatCannotPlay();
    void soundOnlyPlayerHasNoPicture();

    void playStateChangesOncePerChange();
    void stopKeepsTheFileForAnotherPlay();
    void reopensTheSameFileWhileBusy_data();
    void reopensTheSameFileWhileBusy();
    void filmSoundStartsAtPlayAfterStop_data();
    void filmSoundStartsAtPlayAfterStop();
    void seeksExactly_data();
    void seeksExactly();
    void clampsPositions_data();
    void clampsPositions();
    void positionChangedOnlyForJumps();
    void positionFollowsTheAudioClock();
    void setPositionWhilePlayingReadsBackAtOnce();
    void playsAtTheSpeedAsked_data();
    void playsAtTheSpeedAsked();
    void smallCorrectionsWhilePlayingDoNotSeek_data();
    void smallCorrectionsWhilePlayingDoNotSeek();

    void fullScreenKeysAndReturn();
    void fullScreenManyTimes();

private:
    std::unique_ptr<TestMedia> m_media;
};

void MpvPlayerTest::initTestCase()
{
    m_media = std::make_unique<TestMedia>();
    VOXTANDEM_REQUIRE(m_media->isUsable(), "ffmpeg is needed to make the test media");
    VOXTANDEM_REQUIRE(Requirement::soundServerReachable(), "a sound server is needed to play");
}

void MpvPlayerTest::opensPausedAtStart_data()
{
    QTest::addColumn<MediaKind>("player");
    QTest::addColumn<TestMedia::Kind>("file");
    QTest::newRow("film: mpeg-2 with mp2") << MediaKind::Video << TestMedia::Kind::MpegFilm;
    QTest::newRow("film: avi") << MediaKind::Video << TestMedia::Kind::AviFilm;
    QTest::newRow("film: 10 fps") << MediaKind::Video << TestMedia::Kind::TenFpsFilm;
    QTest::newRow("film: no sound") << MediaKind::Video << TestMedia::Kind::SilentFilm;
    QTest::newRow("translation: wav") << MediaKind::AudioOnly << TestMedia::Kind::Wav;
    QTest::newRow("translation: mp3") << MediaKind::AudioOnly << TestMedia::Kind::Mp3;
    QTest::newRow("translation: vbr mp3") << MediaKind::AudioOnly << TestMedia::Kind::VbrMp3;
    QTest::newRow("translation: mp2") << MediaKind::AudioOnly << TestMedia::Kind::Mp2;
    QTest::newRow("translation: a film") << MediaKind::AudioOnly << TestMedia::Kind::MpegFilm;
}

void MpvPlayerTest::opensPausedAtStart()
{
    QFETCH(MediaKind, player);
    QFETCH(TestMedia::Kind, file);
    const QString path = m_media->create(file, kClipSeconds);
    QVERIFY2(!path.isEmpty(), qPrintable(m_media->lastError()));

    Stage stage(player);
    QCOMPARE(stage.player->getPosition(), MediaPlayerControl::NoPosition);
    QCOMPARE(stage.player->getDuration(), 0.0);
    QSignalSpy states(stage.player, &MediaPlayerControl::playStateChanged);

    QVERIFY(stage.player->open(path));
    QVERIFY(waitUntilLoaded(stage.player));
    QTRY_VERIFY(qAbs(stage.player->getDuration() - kClipSeconds) < 0.15);
    QTest::qWait(300);
    // A film's sound may begin a moment after its first picture.
    QVERIFY(stage.player->getPosition() >= 0.0);
    QVERIFY(stage.player->getPosition() < kOneFilmFrame);
    QCOMPARE(states.count(), 0);
    QCOMPARE(messageOf(stage.player), QString());
}

void MpvPlayerTest::refusesPathsThatAreNoFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << m_media->missingPath();
    QTest::newRow("directory") << m_media->directory();
    QTest::newRow("empty") << QString();
}

void MpvPlayerTest::refusesPathsThatAreNoFiles()
{
    QFETCH(QString, path);
    Stage stage(MediaKind::AudioOnly);
    QVERIFY(!stage.player->open(path));
    QCOMPARE(stage.player->getPosition(), MediaPlayerControl::NoPosition);

    // A file already open stays open and playable.
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::Wav, kClipSeconds)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->setPosition(1.5);
    QVERIFY(!stage.player->open(path));
    settle();
    QVERIFY(qAbs(stage.player->getPosition() - 1.5) < 0.01);
    QVERIFY(qAbs(stage.player->getDuration() - kClipSeconds) < 0.15);
}

void MpvPlayerTest::showsFilesThatCannotPlay_data()
{
    QTest::addColumn<MediaKind>("player");
    QTest::addColumn<TestMedia::Kind>("file");
    QTest::newRow("film: not media") << MediaKind::Video << TestMedia::Kind::NotMedia;
    QTest::newRow("film: truncated") << MediaKind::Video << TestMedia::Kind::Truncated;
    QTest::newRow("translation: not media") << MediaKind::AudioOnly << TestMedia::Kind::NotMedia;
    QTest::newRow("translation: truncated") << MediaKind::AudioOnly << TestMedia::Kind::Truncated;
    QTest::newRow("translation: film without sound")
        << MediaKind::AudioOnly << TestMedia::Kind::SilentFilm;
}

void MpvPlayerTest::showsFilesThatCannotPlay()
{
    QFETCH(MediaKind, player);
    QFETCH(TestMedia::Kind, file);
    Stage other(MediaKind::AudioOnly);
    QVERIFY(other.player->open(m_media->create(TestMedia::Kind::Mp3, kClipSeconds)));
    QVERIFY(waitUntilLoaded(other.player));
    other.player->play();

    Stage stage(player);
    QVERIFY(stage.player->open(m_media->create(file, kClipSeconds)));
    QTRY_COMPARE_WITH_TIMEOUT(messageOf(stage.player), QStringLiteral("Cannot play this file"),
                              kLoadTimeoutMs);
    QCOMPARE(stage.player->getPosition(), MediaPlayerControl::NoPosition);
    QCOMPARE(stage.player->getDuration(), 0.0);
    QSignalSpy states(stage.player, &MediaPlayerControl::playStateChanged);
    stage.player->play();
    stage.player->setPosition(1.0);
    QCOMPARE(states.count(), 0);
    QCOMPARE(stage.player->getPosition(), MediaPlayerControl::NoPosition);

    // The other player went on playing, and this one recovers with a good file.
    QTRY_VERIFY(other.player->getPosition() > 0.5);
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::AviFilm, kClipSeconds)));
    QVERIFY(waitUntilLoaded(stage.player));
    QCOMPARE(messageOf(stage.player), QString());
}

void MpvPlayerTest::soundOnlyPlayerHasNoPicture()
{
    Stage stage(MediaKind::AudioOnly);
    QVERIFY(!pictureOf(stage.player));
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::AviFilm, kClipSeconds)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->setDisplaySize(MediaPlayerControl::FullScreen);
    QCOMPARE(stage.player->getDisplaySize(), int(MediaPlayerControl::Windowed));
    stage.player->play();
    QTRY_VERIFY(stage.player->getPosition() > 0.3);
}

void MpvPlayerTest::playStateChangesOncePerChange()
{
    Stage stage(MediaKind::Video);
    QSignalSpy states(stage.player, &MediaPlayerControl::playStateChanged);
    // Nothing loaded: nothing to start.
    stage.player->play();
    QCOMPARE(states.count(), 0);

    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::MpegFilm, kClipSeconds)));
    QVERIFY(waitUntilLoaded(stage.player));
    const QList<QList<QVariant>> expected = {{0, 2}, {2, 1}, {1, 2}, {2, 0}};
    stage.player->play();
    stage.player->play();
    QTest::qWait(300);
    stage.player->pause();
    stage.player->pause();
    stage.player->play();
    stage.player->stop();
    stage.player->stop();
    stage.player->pause(); // a stopped player has nothing to pause
    QCOMPARE(QList<QList<QVariant>>(states.begin(), states.end()), expected);
}

void MpvPlayerTest::stopKeepsTheFileForAnotherPlay()
{
    Stage stage(MediaKind::AudioOnly);
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::Mp3, kClipSeconds)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->play();
    QTRY_VERIFY(stage.player->getPosition() > 1.0);
    stage.player->stop();
    stage.player->setProperty15(0.0);
    settle();
    QVERIFY(qAbs(stage.player->getPosition()) < 0.01);
    QVERIFY(stage.player->getDuration() > 3.5);

    stage.player->play();
    QTest::qWait(500);
    QVERIFY(stage.player->getPosition() > 0.2);
    QVERIFY(stage.player->getPosition() < 1.0);

    // Played to its end, the file stays readable and plays again from the start.
    stage.player->setPosition(stage.player->getDuration() - 0.3);
    QTRY_COMPARE_WITH_TIMEOUT(stage.player->getPosition(), stage.player->getDuration(), 3000);
    QVERIFY(stage.player->getDuration() > 3.5);
    stage.player->play();
    QTRY_VERIFY(stage.player->getPosition() > 0.1 && stage.player->getPosition() < 1.0);
}

void MpvPlayerTest::reopensTheSameFileWhileBusy_data()
{
    QTest::addColumn<MediaKind>("player");
    QTest::addColumn<TestMedia::Kind>("file");
    QTest::newRow("film") << MediaKind::Video << TestMedia::Kind::AviFilm;
    QTest::newRow("translation") << MediaKind::AudioOnly << TestMedia::Kind::Mp3;
}

// The same file opened again (a Recent entry of the pair already open): when the core has
// loaded it before the GUI thread reads its events, the duration, the same as before, is not
// reported as changed. How far the core gets first depends on the load, so the reading is
// held back by a different time at each opening.
void MpvPlayerTest::reopensTheSameFileWhileBusy()
{
    QFETCH(MediaKind, player);
    QFETCH(TestMedia::Kind, file);
    const QString path = m_media->create(file, kClipSeconds);
    QVERIFY2(!path.isEmpty(), qPrintable(m_media->lastError()));
    Stage stage(player);
    for (int opening = 0; opening < 60; ++opening) {
        QVERIFY(stage.player->open(path));
        std::this_thread::sleep_for(std::chrono::microseconds(opening * 500));
        QVERIFY(waitUntilLoaded(stage.player));
        QTRY_VERIFY2(stage.player->getDuration() > 3.5,
                     qPrintable(QStringLiteral("opening %1: %2 s long")
                                    .arg(opening)
                                    .arg(stage.player->getDuration())));
    }
    stage.player->play();
    QTRY_VERIFY(stage.player->getPosition() > 0.5);
}

void MpvPlayerTest::filmSoundStartsAtPlayAfterStop_data()
{
    QTest::addColumn<TestMedia::Kind>("file");
    QTest::newRow("mpeg-2 film") << TestMedia::Kind::MpegFilm;
    QTest::newRow("h.264 film, picture and sound starting together") << TestMedia::Kind::H264Film;
}

// A Stop seeks the film back to its start while it stands. The position read follows the
// sound, so a film whose sound waits for its picture after that seek reads behind the
// time played by as long as the sound waited, while a translation started with it is
// already heard.
void MpvPlayerTest::filmSoundStartsAtPlayAfterStop()
{
    QFETCH(TestMedia::Kind, file);
    Stage stage(MediaKind::Video);
    QVERIFY(stage.player->open(m_media->create(file, kClipSeconds)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->play();
    QVERIFY(RunEventLoop::until([&] { return stage.player->getPosition() > 0.5; }, 5000ms));
    stage.player->stop();
    RunEventLoop::forTime(500ms);
    const double stood = stage.player->getPosition();
    stage.player->play();
    const auto started = std::chrono::steady_clock::now();
    RunEventLoop::forTime(600ms);
    const double played =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double moved = stage.player->getPosition() - stood;
    // A film whose sound waits for its picture falls 25-50 ms behind.
    QVERIFY2(moved > played - 0.015,
             qPrintable(QStringLiteral("moved %1 s in %2 s").arg(moved).arg(played)));
}

void MpvPlayerTest::seeksExactly_data()
{
    QTest::addColumn<MediaKind>("player");
    QTest::addColumn<TestMedia::Kind>("file");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("mpeg-2 film") << MediaKind::Video << TestMedia::Kind::MpegFilm << kOneFilmFrame;
    QTest::newRow("avi film") << MediaKind::Video << TestMedia::Kind::AviFilm << kOneFilmFrame;
    QTest::newRow("film without sound")
        << MediaKind::Video << TestMedia::Kind::SilentFilm << kOneFilmFrame;
    QTest::newRow("wav") << MediaKind::AudioOnly << TestMedia::Kind::Wav << kExact;
    QTest::newRow("mp3") << MediaKind::AudioOnly << TestMedia::Kind::Mp3 << kExact;
    QTest::newRow("vbr mp3") << MediaKind::AudioOnly << TestMedia::Kind::VbrMp3 << kExact;
    QTest::newRow("mp2") << MediaKind::AudioOnly << TestMedia::Kind::Mp2 << kExact;
    QTest::newRow("film in the sound-only player")
        << MediaKind::AudioOnly << TestMedia::Kind::MpegFilm << kExact;
}

void MpvPlayerTest::seeksExactly()
{
    QFETCH(MediaKind, player);
    QFETCH(TestMedia::Kind, file);
    QFETCH(double, tolerance);
    Stage stage(player);
    QVERIFY(stage.player->open(m_media->create(file, 8.0)));
    QVERIFY(waitUntilLoaded(stage.player));
    QSignalSpy jumps(stage.player, &MediaPlayerControl::positionChanged);

    for (const double target : {5.123, 1.777, 6.5}) {
        stage.player->setPosition(target);
        QCOMPARE(stage.player->getPosition(), target);
        settle();
        const double landed = stage.player->getPosition();
        QVERIFY2(landed > target - kExact && landed < target + tolerance,
                 qPrintable(QStringLiteral("asked %1, landed at %2").arg(target).arg(landed)));
    }
    QCOMPARE(jumps.count(), 3);
    QVERIFY(qAbs(jumps.at(1).at(0).toDouble() - 5.123) < tolerance);
    QCOMPARE(jumps.at(1).at(1).toDouble(), 1.777);
}

void MpvPlayerTest::clampsPositions_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("expected"); // negative: the duration
    QTest::newRow("before the start") << -5.0 << 0.0;
    QTest::newRow("past the end") << 1000.0 << -1.0;
}

void MpvPlayerTest::clampsPositions()
{
    QFETCH(double, asked);
    QFETCH(double, expected);
    Stage stage(MediaKind::AudioOnly);
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::Wav, kClipSeconds)));
    QVERIFY(waitUntilLoaded(stage.player));
    QTRY_VERIFY(stage.player->getDuration() > 0);
    if (expected < 0)
        expected = stage.player->getDuration();
    QSignalSpy jumps(stage.player, &MediaPlayerControl::positionChanged);
    stage.player->setPosition(2.0);
    settle();
    stage.player->setPosition(asked);
    QCOMPARE(stage.player->getPosition(), expected);
    QCOMPARE(jumps.count(), 2);
    QCOMPARE(jumps.last().at(1).toDouble(), expected);
    settle();
    QVERIFY(qAbs(stage.player->getPosition() - expected) < 0.01);
}

void MpvPlayerTest::positionChangedOnlyForJumps()
{
    Stage stage(MediaKind::Video);
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::AviFilm, 6.0)));
    QVERIFY(waitUntilLoaded(stage.player));
    QSignalSpy states(stage.player, &MediaPlayerControl::playStateChanged);

    stage.player->play();
    // A sound output that starts late is a jump of its own, announced: steady playback is
    // what must go unannounced.
    QTRY_VERIFY_WITH_TIMEOUT(stage.player->getPosition() > 1.0, 5000);
    QSignalSpy jumps(stage.player, &MediaPlayerControl::positionChanged);
    QTest::qWait(1500);
    stage.player->pause();
    const double pausedAt = stage.player->getPosition();
    QCOMPARE(jumps.count(), 0);
    QCOMPARE(states.count(), 2);

    // Seen from the notification, the player is already at the new place.
    double readInHandler = -2;
    connect(stage.player, &MediaPlayerControl::positionChanged, stage.player,
            [&] { readInHandler = stage.player->getPosition(); });
    stage.player->setPosition(3.25);
    QCOMPARE(jumps.count(), 1);
    QCOMPARE(readInHandler, 3.25);
    QVERIFY(qAbs(jumps.first().at(0).toDouble() - pausedAt) < 0.1);
}

void MpvPlayerTest::positionFollowsTheAudioClock()
{
    Stage stage(MediaKind::Video);
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::TenFpsFilm, 6.0)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->play();
    // The sound output may take a moment to get going; measure once it has.
    QVERIFY(RunEventLoop::until([&] { return stage.player->getPosition() > 1.0; }, 5000ms));

    // At 10 fps the picture changes every 100 ms; what is heard moves on in between.
    double previous = stage.player->getPosition();
    for (int i = 0; i < 5; ++i) {
        RunEventLoop::forTime(20ms);
        const double current = stage.player->getPosition();
        QVERIFY2(current > previous,
                 qPrintable(QStringLiteral("%1 then %2").arg(previous).arg(current)));
        previous = current;
    }

    QElapsedTimer wall;
    wall.start();
    const double start = stage.player->getPosition();
    double lowest = start;
    while (wall.elapsed() < 2000) {
        RunEventLoop::forTime(10ms);
        const double now = stage.player->getPosition();
        QVERIFY2(now >= lowest, "the position went backwards");
        lowest = now;
    }
    const double advanced = stage.player->getPosition() - start;
    const double elapsed = wall.nsecsElapsed() / 1e9;
    QVERIFY2(
        qAbs(advanced - elapsed) < 0.020,
        qPrintable(QStringLiteral("position advanced %1 s in %2 s").arg(advanced).arg(elapsed)));
}

void MpvPlayerTest::setPositionWhilePlayingReadsBackAtOnce()
{
    Stage stage(MediaKind::AudioOnly);
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::Mp3, 8.0)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->play();
    RunEventLoop::forTime(400ms);

    for (const double target : {4.0, 2.0, 6.0}) {
        QElapsedTimer since;
        since.start();
        stage.player->setPosition(target);
        const double read = stage.player->getPosition();
        QVERIFY(read >= target - 0.005);
        QVERIFY(read <= target + 0.005 + since.nsecsElapsed() / 1e9);
        RunEventLoop::forTime(300ms);
        QVERIFY(stage.player->getPosition() > target);
        QVERIFY(stage.player->getPosition() < target + 0.35);
    }
}

void MpvPlayerTest::playsAtTheSpeedAsked_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("PAL speed-up, 24 fps film") << 24.0 / 25.0;
    QTest::newRow("PAL slow-down, 23.976 fps film") << 25.0 / 23.976;
}

// A translation for a faster release plays at the found speed: its position moves that
// many seconds per second, and a placement lands there as at speed 1.
void MpvPlayerTest::playsAtTheSpeedAsked()
{
    QFETCH(double, speed);
    Stage stage(MediaKind::AudioOnly);
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::Mp3, 12.0)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->setSpeed(speed);
    stage.player->play();
    QVERIFY(RunEventLoop::until([&] { return stage.player->getPosition() > 1.0; }, 5000ms));

    QElapsedTimer wall;
    wall.start();
    const double start = stage.player->getPosition();
    RunEventLoop::forTime(2500ms);
    const double advanced = stage.player->getPosition() - start;
    const double elapsed = wall.nsecsElapsed() / 1e9;
    // 2.5 s at a PAL speed is 0.1 s away from 2.5 s at speed 1; the audio clock read on a
    // busy machine is within a few hundredths.
    QVERIFY2(qAbs(advanced - speed * elapsed) < 0.03,
             qPrintable(QStringLiteral("%1 s in %2 s").arg(advanced).arg(elapsed)));

    stage.player->setPosition(6.0);
    RunEventLoop::forTime(1000ms);
    const double after = stage.player->getPosition();
    QVERIFY2(after > 6.0 + 0.5 * speed && after < 6.0 + 1.2 * speed,
             qPrintable(QString::number(after)));
    stage.player->setSpeed(1.0);
    // The sound already buffered still plays at the old speed.
    RunEventLoop::forTime(600ms);
    QElapsedTimer again;
    again.start();
    const double from = stage.player->getPosition();
    RunEventLoop::forTime(1500ms);
    const double moved = stage.player->getPosition() - from;
    const double took = again.nsecsElapsed() / 1e9;
    QVERIFY2(qAbs(moved - took) < 0.03,
             qPrintable(QStringLiteral("%1 s in %2 s").arg(moved).arg(took)));
}

void MpvPlayerTest::smallCorrectionsWhilePlayingDoNotSeek_data()
{
    QTest::addColumn<double>("gap");
    QTest::newRow("ahead by 6 ms") << 0.006;
    QTest::newRow("behind by 7 ms") << -0.007;
}

void MpvPlayerTest::smallCorrectionsWhilePlayingDoNotSeek()
{
    QFETCH(double, gap);
    Stage stage(MediaKind::AudioOnly);
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::VbrMp3, 14.0)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->play();
    QVERIFY(RunEventLoop::until([&] { return stage.player->getPosition() > 1.5; }, 5s));
    QSignalSpy jumps(stage.player, &MediaPlayerControl::positionChanged);

    // Where the sound stands against the wall clock, read every 40 ms. A loaded machine now
    // and then stalls the sound output for tens of ms; such a stretch says nothing about the
    // correction, so an attempt that saw one is made again on the same playback.
    QElapsedTimer wall;
    wall.start();
    const auto leads = [&](int reads) {
        std::vector<double> read;
        for (int i = 0; i < reads; ++i) {
            read.push_back(stage.player->getPosition() - wall.nsecsElapsed() / 1e9);
            RunEventLoop::forTime(40ms);
        }
        return read;
    };
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    // Outside a correction the lead holds within the output's delay steps. Inside one it
    // moves by at most the largest speed change, 2 % of the time between reads, and the
    // reading steps by a few ms where the speed changes and changes back, as the sound
    // already buffered at the old speed plays out.
    const auto steady = [](const std::vector<double> &read, double drift, int switches) {
        for (std::size_t i = 1; i < read.size(); ++i) {
            const double step = std::abs(read[i] - read[i - 1]);
            if (step > 0.002 + drift && (step > 0.006 + drift || --switches < 0))
                return false;
        }
        return true;
    };

    QString disturbed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::vector<double> before = leads(15);
        if (!steady(before, 0.0, 0)) {
            disturbed += QStringLiteral(" before");
            continue;
        }
        const double target = stage.player->getPosition() + gap;
        const qsizetype jumpsBefore = jumps.count();
        stage.player->setPosition(target);
        QCOMPARE(jumps.count(), jumpsBefore + 1);
        // A seek would hold the position at the target until playback restarts.
        RunEventLoop::forTime(40ms);
        QVERIFY(stage.player->getPosition() > target + 0.005);
        // Once the correction is over the sound has moved by the gap asked for, and stays.
        const std::vector<double> during = leads(20);
        const std::vector<double> after = leads(15);
        if (!steady(during, 0.02 * 0.04, 2) || !steady(after, 0.0, 0)) {
            disturbed += QStringLiteral(" during");
            continue;
        }
        const double moved = median(after) - median(before);
        QVERIFY2(qAbs(moved - gap) < 0.003,
                 qPrintable(QStringLiteral("moved by %1 s for %2 s, %3 jumps announced")
                                .arg(moved)
                                .arg(gap)
                                .arg(jumps.count() - jumpsBefore)));
        return;
    }
    QFAIL(qPrintable(QStringLiteral("the sound output stalled in every attempt:") + disturbed));
}

void MpvPlayerTest::fullScreenKeysAndReturn()
{
    Stage stage(MediaKind::Video);
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::AviFilm, 20.0)));
    QVERIFY(waitUntilLoaded(stage.player));
    QCOMPARE(stage.player->getDisplaySize(), int(MediaPlayerControl::Windowed));
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(stage.player), 3000);
    stage.player->play();

    stage.player->setDisplaySize(MediaPlayerControl::FullScreen);
    QCOMPARE(stage.player->getDisplaySize(), int(MediaPlayerControl::FullScreen));
    QWidget *fullScreen = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &stage.window && top->isVisible())
            fullScreen = top;
    QVERIFY(fullScreen);
    QVERIFY(QTest::qWaitForWindowExposed(fullScreen));
    QCOMPARE(fullScreen->geometry(), fullScreen->screen()->geometry());
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(stage.player), 3000);

    QSignalSpy states(stage.player, &MediaPlayerControl::playStateChanged);
    QSignalSpy jumps(stage.player, &MediaPlayerControl::positionChanged);
    QTest::keyClick(fullScreen, Qt::Key_Space);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.first(), (QList<QVariant>{2, 1}));
    const double before = stage.player->getPosition();
    QTest::keyClick(fullScreen, Qt::Key_Right);
    QCOMPARE(jumps.count(), 1);
    QVERIFY(qAbs(stage.player->getPosition() - (before + 5)) < 0.01);
    QTest::keyClick(fullScreen, Qt::Key_Up);
    QVERIFY(qAbs(stage.player->getPosition() - stage.player->getDuration()) < 0.01);
    QTest::keyClick(fullScreen, Qt::Key_Left);
    QTest::keyClick(fullScreen, Qt::Key_Down);
    QCOMPARE(stage.player->getPosition(), 0.0);
    QTest::keyClick(fullScreen, Qt::Key_Right);
    QCOMPARE(jumps.count(), 5);
    QTest::keyClick(fullScreen, Qt::Key_9);
    QTest::keyClick(fullScreen, Qt::Key_M);
    QTest::keyClick(fullScreen, Qt::Key_Space);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.last(), (QList<QVariant>{1, 2}));

    QTest::keyClick(fullScreen, Qt::Key_Escape);
    QCOMPARE(stage.player->getDisplaySize(), int(MediaPlayerControl::Windowed));
    QVERIFY(!fullScreen->isVisible());
    QVERIFY(stage.player->isAncestorOf(pictureOf(stage.player)));
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(stage.player), 3000);
    // Still playing from where it was, at the volume set in full screen. The film's sound
    // may stand for a moment while its picture moves back into the window; the position
    // read waits with it.
    QTRY_VERIFY_WITH_TIMEOUT(stage.player->getPosition() > 5.1, 3000);
    QVERIFY(stage.player->getPosition() < 6.5);
    QCOMPARE(states.count(), 2);

    // The windowed player takes the same keys when it has the focus.
    stage.player->setFocus();
    QTest::keyClick(stage.player, Qt::Key_Space);
    QCOMPARE(states.last(), (QList<QVariant>{2, 1}));
    QTest::keyClick(stage.player, Qt::Key_Right);
    QCOMPARE(jumps.count(), 6);
}

void MpvPlayerTest::fullScreenManyTimes()
{
    Stage stage(MediaKind::Video);
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    QVERIFY(stage.player->open(m_media->create(TestMedia::Kind::MpegFilm, 20.0)));
    QVERIFY(waitUntilLoaded(stage.player));
    stage.player->setPosition(2.0);
    stage.player->play();
    for (int round = 0; round < 5; ++round) {
        stage.player->setDisplaySize(MediaPlayerControl::FullScreen);
        QCOMPARE(stage.player->getDisplaySize(), int(MediaPlayerControl::FullScreen));
        QTest::qWait(150);
        stage.player->setDisplaySize(MediaPlayerControl::Windowed);
        QCOMPARE(stage.player->getDisplaySize(), int(MediaPlayerControl::Windowed));
        QTest::qWait(150);
    }
    QSignalSpy states(stage.player, &MediaPlayerControl::playStateChanged);
    const double before = stage.player->getPosition();
    QTRY_VERIFY_WITH_TIMEOUT(stage.player->getPosition() > before + 0.2, 3000);
    QCOMPARE(states.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(stage.player), 3000);
    // Going away in full screen takes the full-screen window, and the picture's window in
    // it, down with the player.
    stage.player->setDisplaySize(MediaPlayerControl::FullScreen);
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(stage.player), 3000);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // libmpv reads numbers with the C library, which must stay in the "C" locale.
    std::setlocale(LC_NUMERIC, "C");
    MpvPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MpvPlayerTest.moc"
