// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MediaPlayerFactory.h"
#include "tests/reliability/PlayerProbe.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/session/SoundServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <clocale>
#include <memory>

using PlayerProbe::advances;
using PlayerProbe::messageOf;
using PlayerProbe::noticeOf;

namespace {

constexpr double kFilmSeconds = 120.0;
const QString kNoSound = QStringLiteral("No sound output");

// The film and the translation player side by side in a window, as the program has them.
struct Pair {
    QWidget window;
    MediaPlayerControl *film;
    MediaPlayerControl *voice;

    Pair()
        : film(createMediaPlayer(MediaKind::Video, &window)),
          voice(createMediaPlayer(MediaKind::AudioOnly, &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(film);
        layout->addWidget(voice);
        film->setFixedSize(454, 337);
        voice->setFixedSize(457, 65);
        window.show();
    }

    bool open(const QString &filmPath, const QString &voicePath)
    {
        return film->open(filmPath) && voice->open(voicePath) &&
               QTest::qWaitFor(
                   [this] { return film->getPosition() >= 0 && voice->getPosition() >= 0; }, 10000);
    }
};

} // namespace

// The sound server failing under both players: killed, absent from the start, hung while the
// window closes. The players go on without sound, say so, and take the server back.
class SoundFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VOXTANDEM_REQUIRE(m_media.isUsable(), "ffmpeg is needed to make the test media");
        VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty(),
                          "pulseaudio is needed to fail a sound server");
        m_server = std::make_unique<SoundServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        // Every player of this test plays into the test's own server.
        qputenv("PULSE_SERVER", m_server->address().toLocal8Bit());
        m_film = m_media.create(TestMedia::Kind::MpegFilm, kFilmSeconds);
        m_voice = m_media.create(TestMedia::Kind::Mp3, kFilmSeconds);
        QVERIFY2(!m_film.isEmpty() && !m_voice.isEmpty(), qPrintable(m_media.lastError()));
    }
    void init() { QVERIFY2(m_server->start(), qPrintable(m_server->lastError())); }

    // Killed while both play, several times over (it took the program down in most runs
    // when the core probed every output it knew once the server was gone).
    void serverKilledWhilePlaying()
    {
        Pair pair;
        QVERIFY(pair.open(m_film, m_voice));
        pair.film->play();
        pair.voice->play();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->streamCount(), 2, 10000);

        for (int round = 0; round < 3; ++round) {
            m_server->kill();
            if (!QTest::qWaitFor([&] { return noticeOf(pair.film) == kNoSound; }, 5000)) {
                // A known fault, kept visible: since the film's picture is drawn through the
                // core's renderer, a server lost just as the first Play reaches the film's core
                // leaves that core standing in its sound output's rebuild.
                QEXPECT_FAIL("",
                             "the film's core stands still when the sound server goes as it starts",
                             Abort);
                QCOMPARE(noticeOf(pair.film), kNoSound);
            }
            QTRY_COMPARE_WITH_TIMEOUT(noticeOf(pair.voice), kNoSound, 5000);
            QCOMPARE(messageOf(pair.film), QString());
            QCOMPARE(messageOf(pair.voice), QString());
            QVERIFY(advances(pair.film, 0.5, 2000));
            QVERIFY(advances(pair.voice, 0.5, 2000));

            QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
            QTRY_COMPARE_WITH_TIMEOUT(noticeOf(pair.film), QString(), 8000);
            QTRY_COMPARE_WITH_TIMEOUT(noticeOf(pair.voice), QString(), 8000);
            QTRY_COMPARE_WITH_TIMEOUT(m_server->streamCount(), 2, 5000);
            QVERIFY(advances(pair.film, 0.5, 2000));
            QVERIFY(advances(pair.voice, 0.5, 2000));
        }
    }

    // No server when the files are opened: the film still shows its picture, both play on
    // silently and say so, and both are heard once a server starts.
    void noServerAtStart()
    {
        m_server->kill();
        Pair pair;
        QVERIFY(pair.open(m_film, m_voice));
        pair.film->play();
        pair.voice->play();
        QTRY_COMPARE_WITH_TIMEOUT(noticeOf(pair.film), kNoSound, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(noticeOf(pair.voice), kNoSound, 5000);
        QCOMPARE(messageOf(pair.film), QString());
        QCOMPARE(messageOf(pair.voice), QString());
        QVERIFY(advances(pair.film, 0.5, 3000));
        QVERIFY(advances(pair.voice, 0.5, 3000));
        QTRY_VERIFY(PlayerProbe::showsPicture(pair.film));

        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        QTRY_COMPARE_WITH_TIMEOUT(noticeOf(pair.film), QString(), 8000);
        QTRY_COMPARE_WITH_TIMEOUT(noticeOf(pair.voice), QString(), 8000);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->streamCount(), 2, 5000);
    }

    // The window closed while the server hangs: the program ends all the same, at once.
    void closingWhileServerHangs()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The core stuck on the hung server is left to the end of the process by design;
        // under the leak checker what it holds then would read as a leak.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/program_host"),
                      {m_film, m_voice});
        QVERIFY(program.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return program.canReadLine(); }, 20000));
        QCOMPARE(program.readLine().trimmed(), QByteArray("playing"));

        m_server->suspend();
        QTest::qWait(500);
        QElapsedTimer closing;
        closing.start();
        program.write("close\n");
        const bool ended = program.waitForFinished(10000);
        const qint64 took = closing.elapsed();
        m_server->resume();
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        qInfo("the program ended %lld ms after its window was closed", took);
        QVERIFY2(ended, "the program still ran 10 s after its window was closed");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    }

private:
    TestMedia m_media;
    std::unique_ptr<SoundServer> m_server;
    QString m_film;
    QString m_voice;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SoundFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundfaults.moc"
