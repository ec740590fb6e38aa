// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reliability/PlayerProbe.h"
#include "tests/reliability/ProgramWindow.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cmath>

using PlayerProbe::advances;
using PlayerProbe::messageOf;

namespace {

constexpr double kSeconds = 60.0;
constexpr double kOffset = 2.5;
constexpr qint64 kHungMs = 1000;

enum class Fault { Deleted, Truncated };

// True once the position read stops moving, and where it rests.
bool restsAt(MediaPlayerControl *player, double *at, int within)
{
    double before = -2;
    return QTest::qWaitFor(
        [&] {
            *at = player->getPosition();
            const bool still = *at == before;
            before = *at;
            QTest::qWait(300);
            return still;
        },
        within);
}

} // namespace

Q_DECLARE_METATYPE(Fault)

// Files that go away or shrink under a playing player, seeks that cannot land, and events of
// a file just replaced: nothing crashes, the window goes on answering, each player ends in a
// state it can say (playing on, or resting at an end it can be moved from), the other plays
// on and the remembered offset stays.
class PlayFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VOXTANDEM_REQUIRE(m_media.isUsable(), "ffmpeg is needed to make the test media");
        VOXTANDEM_REQUIRE(Requirement::soundServerReachable(), "a sound server is needed to play");
        m_film = m_media.create(TestMedia::Kind::MpegFilm, kSeconds);
        m_voice = m_media.create(TestMedia::Kind::Mp3, kSeconds);
        m_short = m_media.create(TestMedia::Kind::Wav, 0.5);
        QVERIFY2(!m_film.isEmpty() && !m_voice.isEmpty() && !m_short.isEmpty(),
                 qPrintable(m_media.lastError()));
    }

    void fileGoneWhilePlaying_data()
    {
        QTest::addColumn<bool>("film");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("film deleted") << true << Fault::Deleted;
        QTest::newRow("film truncated") << true << Fault::Truncated;
        QTest::newRow("translation deleted") << false << Fault::Deleted;
        QTest::newRow("translation truncated") << false << Fault::Truncated;
    }

    void fileGoneWhilePlaying()
    {
        QFETCH(bool, film);
        QFETCH(Fault, fault);
        QTemporaryDir dir;
        const QString filmCopy = dir.filePath(QStringLiteral("film.mpg"));
        const QString voiceCopy = dir.filePath(QStringLiteral("voice.mp3"));
        QVERIFY(QFile::copy(m_film, filmCopy) && QFile::copy(m_voice, voiceCopy));
        ProgramWindow window;
        QVERIFY(window.startPair(filmCopy, voiceCopy, kOffset));
        const double remembered = window.rememberedDifferential();
        MediaPlayerControl *player = window.player(film);
        MediaPlayerControl *other = window.player(!film);
        QVERIFY(advances(player, 1.0, 5000));
        window.takeLongestTickGap();

        const QString path = film ? filmCopy : voiceCopy;
        if (fault == Fault::Deleted)
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 10));
        QTest::qWait(2000);
        QVERIFY(advances(other, 0.5, 3000));

        // Beyond what is left: the seek cannot land where it was asked. The position read
        // must not stay frozen there: the player plays on or rests at an end.
        player->setPosition(0.9 * kSeconds);
        double rest = 0;
        QVERIFY2(restsAt(player, &rest, 10000) || advances(player, 0.5, 3000),
                 qPrintable(QStringLiteral("position %1").arg(player->getPosition())));
        qInfo("after the seek beyond the cut: %s %.2f s",
              rest == player->getPosition() ? "rests at" : "plays on from", player->getPosition());
        QCOMPARE(messageOf(player), QString());

        // And it is moved back where there is still something to hear, and plays.
        player->setPosition(1.0);
        window.click("btnPlay");
        QVERIFY2(advances(player, 0.3, 6000),
                 qPrintable(QStringLiteral("position %1").arg(player->getPosition())));
        QVERIFY(player->getPosition() < 10.0);
        QVERIFY(advances(other, 0.3, 3000));
        QCOMPARE(window.rememberedDifferential(), remembered);
        const qint64 gap = window.takeLongestTickGap();
        QVERIFY2(gap < kHungMs, qPrintable(QString::number(gap)));
    }

    // A file that ends just as the next is opened: its end must not stop the next one, which
    // plays from its start.
    void endOfReplacedFile()
    {
        ProgramWindow window;
        QVERIFY(window.startPair(m_film, m_voice, kOffset));
        MediaPlayerControl *voice = window.voice();
        for (int delay = 350; delay <= 750; delay += 50) {
            window.browse(false, m_short);
            QTRY_VERIFY_WITH_TIMEOUT(voice->getDuration() > 0, 5000);
            voice->play();
            QTest::qWait(delay);
            window.browse(false, m_voice);
            voice->play();
            QTRY_VERIFY_WITH_TIMEOUT(voice->getDuration() > kSeconds - 1, 5000);
            QVERIFY2(advances(voice, 1.0, 5000),
                     qPrintable(QStringLiteral("replaced %1 ms after play: position %2")
                                    .arg(delay)
                                    .arg(voice->getPosition())));
            QVERIFY(voice->getPosition() < 5.0);
        }
    }

private:
    TestMedia m_media;
    QString m_film;
    QString m_voice;
    QString m_short;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    PlayFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playfaults.moc"
