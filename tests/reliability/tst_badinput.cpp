// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reliability/BadInputs.h"
#include "tests/reliability/FileOpenWatch.h"
#include "tests/reliability/PlayerProbe.h"
#include "tests/reliability/ProgramWindow.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <clocale>
#include <cmath>
#include <memory>
#include <unistd.h>

using PlayerProbe::advances;
using PlayerProbe::messageOf;

namespace {

// What the viewer meets in the player that was handed the file.
enum class Outcome {
    // The player would not take it: it goes on with the file it had.
    Refused,
    // Taken, and "Cannot play this file" in the player's area; no position.
    CannotPlay,
    // Plays: the position goes on.
    Plays,
    // Plays to its end at once and rests there.
    Ends,
};

const QString kCannotPlay = QStringLiteral("Cannot play this file");
constexpr double kOffset = 2.5;
constexpr double kGoodSeconds = 30.0;
// A window that stops answering for this long has hung; the display ticks every 100 ms.
constexpr qint64 kHungMs = 1000;

const char *nameOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Refused:
        return "refused";
    case Outcome::CannotPlay:
        return "cannot play";
    case Outcome::Plays:
        return "plays";
    case Outcome::Ends:
        return "ends";
    }
    return "?";
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

// Every kind of file a viewer may hand the program that is not a plain, whole film or sound
// file, opened through the window's Browse buttons into each player in turn while the other
// plays: nothing crashes, the window goes on answering, nothing is fetched from the network
// and no file named inside another is opened, the player says clearly what became of the
// file, the other player plays on and the remembered offset stays.
class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VOXTANDEM_REQUIRE(m_media.isUsable(), "ffmpeg is needed to make the test media");
        VOXTANDEM_REQUIRE(Requirement::soundServerReachable(), "a sound server is needed to play");
        QVERIFY2(m_bad.isUsable(), "no temporary folder");
        QVERIFY(m_remote.listen(QHostAddress::LocalHost));
        m_goodFilm = m_media.create(TestMedia::Kind::MpegFilm, kGoodSeconds);
        m_goodVoice = m_media.create(TestMedia::Kind::Mp3, kGoodSeconds);
        const QString longFilm = m_media.create(TestMedia::Kind::MpegFilm, 20.0);
        const QString longVoice = m_media.create(TestMedia::Kind::Mp3, 20.0);
        const QString shortFilm = m_media.create(TestMedia::Kind::AviFilm, 4.0);
        const QString silentFilm = m_media.create(TestMedia::Kind::SilentFilm, 4.0);
        const QString halfSecond = m_media.create(TestMedia::Kind::Wav, 0.5);
        QVERIFY2(!m_goodFilm.isEmpty() && !m_goodVoice.isEmpty() && !longFilm.isEmpty() &&
                     !longVoice.isEmpty() && !shortFilm.isEmpty() && !silentFilm.isEmpty() &&
                     !halfSecond.isEmpty(),
                 qPrintable(m_media.lastError()));

        // Files named inside playlists and edit lists: a player that follows them opens these.
        m_namedInside = m_bad.copy(longVoice, QStringLiteral("named inside.mp3"));
        QVERIFY(m_watch.watch(m_namedInside));
        const QString remote =
            QStringLiteral("http://127.0.0.1:%1/remote.mp3").arg(m_remote.serverPort());

        const auto add = [this](const char *name, const QString &path) {
            QVERIFY2(!path.isEmpty(), qPrintable(name + (": " + m_bad.lastError())));
            m_files.insert(QLatin1String(name), path);
        };
        add("missing", m_bad.folder() + QStringLiteral("/no such film.mpg"));
        add("directory", m_bad.folder());
        add("empty", m_bad.text(QStringLiteral("empty.mpg"), {}));
        add("mpg cut", m_bad.cut(longFilm, 0.1, QStringLiteral("first tenth.mpg")));
        add("mp3 cut", m_bad.cut(longVoice, 0.1, QStringLiteral("first tenth.mp3")));
        add("random avi", m_bad.randomBytes(QStringLiteral("noise.avi"), 256 * 1024));
        add("random mp3", m_bad.randomBytes(QStringLiteral("noise.mp3"), 256 * 1024));
        add("text", m_bad.text(QStringLiteral("notes.txt"), "Bread\nMilk\nA film to watch\n"));
        add("picture", m_bad.picture());
        add("m3u", m_bad.text(QStringLiteral("list.m3u"),
                              ("#EXTM3U\n" + remote + "\n" + m_namedInside + "\n").toUtf8()));
        add("pls", m_bad.text(QStringLiteral("list.pls"),
                              ("[playlist]\nFile1=" + remote + "\nFile2=" + m_namedInside +
                               "\nNumberOfEntries=2\nVersion=2\n")
                                  .toUtf8()));
        add("edl", m_bad.text(QStringLiteral("cut.edl"), "# mpv EDL v0\nnamed inside.mp3,0,5\n" +
                                                             m_namedInside.toUtf8() + ",5,5\n"));
        add("spaces", m_bad.copy(shortFilm, QStringLiteral("a film with  spaces .avi")));
        add("quotes", m_bad.copy(shortFilm, QStringLiteral("it's \"the\" film`.avi")));
        add("leading dash", m_bad.copy(shortFilm, QStringLiteral("--start=50%.avi")));
        add("cyrillic", m_bad.copy(shortFilm, QStringLiteral("Фильм с переводом.avi")));
        add("emoji", m_bad.copy(shortFilm, QStringLiteral("🎬 film 🍿.avi")));
        add("4000 characters", m_bad.longPath(shortFilm, 4000));
        add("film without sound", silentFilm);
        add("film", shortFilm);
        add("mono 8 kHz", m_bad.monoWav8k(4.0));
        add("half a second", halfSecond);
        add("ten hours", m_bad.silentMp3(10.0));
        add("no duration", m_bad.filmWithoutDuration(6.0));
        QCOMPARE(m_files.value(QStringLiteral("4000 characters")).size(), 4000);
        m_watch.takeOpened();
    }
    // One window takes file after file, as a viewer's would; each row leaves both players
    // playing good files again. A row that failed may not have: the next starts anew.
    void init()
    {
        if (m_window)
            return;
        m_window = std::make_unique<ProgramWindow>();
        QVERIFY(m_window->startPair(m_goodFilm, m_goodVoice, kOffset));
        const double remembered = m_window->rememberedDifferential();
        QVERIFY2(std::abs(remembered - kOffset) < 0.05, qPrintable(QString::number(remembered)));
    }
    void cleanup()
    {
        if (QTest::currentTestFailed())
            m_window.reset();
    }
    void cleanupTestCase()
    {
        m_window.reset();
        qInfo("%d inputs tried in %d players, longest display gap %lld ms", m_tried, 2 * m_tried,
              m_longestGap);
    }

    void openBadFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Outcome>("asFilm");
        QTest::addColumn<Outcome>("asTranslation");
        // Seconds the player says the file lasts; < 0 when not checked.
        QTest::addColumn<double>("duration");
        const auto row = [](const char *name, Outcome film, Outcome translation,
                            double duration = -1) {
            QTest::newRow(name) << QString::fromLatin1(name) << film << translation << duration;
        };
        using O = Outcome;
        row("missing", O::Refused, O::Refused);
        row("directory", O::Refused, O::Refused);
        row("empty", O::CannotPlay, O::CannotPlay);
        row("mpg cut", O::Plays, O::Plays);
        row("mp3 cut", O::Plays, O::Plays);
        row("random avi", O::CannotPlay, O::CannotPlay);
        row("random mp3", O::CannotPlay, O::CannotPlay);
        row("text", O::CannotPlay, O::CannotPlay);
        row("picture", O::Ends, O::CannotPlay);
        row("m3u", O::CannotPlay, O::CannotPlay);
        row("pls", O::CannotPlay, O::CannotPlay);
        row("edl", O::CannotPlay, O::CannotPlay);
        row("spaces", O::Plays, O::Plays, 4.0);
        row("quotes", O::Plays, O::Plays, 4.0);
        row("leading dash", O::Plays, O::Plays, 4.0);
        row("cyrillic", O::Plays, O::Plays, 4.0);
        row("emoji", O::Plays, O::Plays, 4.0);
        row("4000 characters", O::Plays, O::Plays, 4.0);
        row("film without sound", O::Plays, O::CannotPlay, 4.0);
        row("film", O::Plays, O::Plays, 4.0);
        row("mono 8 kHz", O::Plays, O::Plays, 4.0);
        row("half a second", O::Ends, O::Ends, 0.5);
        row("ten hours", O::Plays, O::Plays, 36000.0);
        row("no duration", O::Plays, O::Plays);
    }

    void openBadFile()
    {
        QFETCH(QString, file);
        QFETCH(Outcome, asFilm);
        QFETCH(Outcome, asTranslation);
        QFETCH(double, duration);
        const QString path = m_files.value(file);
        QVERIFY(!path.isEmpty());
        ++m_tried;

        ProgramWindow &window = *m_window;
        const double remembered = window.rememberedDifferential();

        for (const bool film : {true, false}) {
            const Outcome expected = film ? asFilm : asTranslation;
            const char *where = film ? "film" : "translation";
            window.takeLongestTickGap();
            window.browse(film, path);
            MediaPlayerControl *player = window.player(film);
            MediaPlayerControl *other = window.player(!film);
            checkOutcome(window, player, expected, duration, where);
            if (QTest::currentTestFailed())
                return;

            QVERIFY2(advances(other, 0.3, 3000), "the other player stopped");
            QCOMPARE(messageOf(other), QString());
            QCOMPARE(window.rememberedDifferential(), remembered);
            QCOMPARE(m_watch.takeOpened(), QStringList());
            QVERIFY2(!remoteOpened(), "a remote address named in the file was opened");
            const qint64 gap = window.takeLongestTickGap();
            m_longestGap = std::max(m_longestGap, gap);
            QVERIFY2(gap < kHungMs, qPrintable(QStringLiteral("the window did not answer for %1 ms "
                                                              "with the file in the %2 player")
                                                   .arg(gap)
                                                   .arg(where)));

            // The player takes a good file again afterwards.
            window.browse(film, film ? m_goodFilm : m_goodVoice);
            QTRY_VERIFY_WITH_TIMEOUT(player->getDuration() > kGoodSeconds - 1, 10000);
            QCOMPARE(messageOf(player), QString());
            window.click("btnPlay");
            QVERIFY(advances(player, 0.2, 5000));
        }
    }

    // A file the user may not read, opened by an unprivileged user (root reads every file):
    // the player refuses it.
    void unreadableFile()
    {
        const QString path = m_bad.unreadable(m_goodVoice);
        QVERIFY(!path.isEmpty());
        QProcess host;
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The player on its own needs no display, and no sound server the other user may
        // not reach.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), m_bad.folder());
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        host.setProcessEnvironment(environment);
        const QString program =
            QCoreApplication::applicationDirPath() + QStringLiteral("/single_player_host");
        if (::geteuid() == 0) {
            VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty(),
                              "setpriv is needed to open a file as an unprivileged user");
            host.start(QStringLiteral("setpriv"),
                       {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program, path});
        } else {
            host.start(program, {path});
        }
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        QCOMPARE(host.readAllStandardOutput().trimmed(), QByteArray("refused"));
        QVERIFY(!remoteOpened());
    }

private:
    // Whether anything connected to the remote address since the last call.
    bool remoteOpened()
    {
        bool opened = m_remote.waitForNewConnection(0);
        while (QTcpSocket *connection = m_remote.nextPendingConnection()) {
            opened = true;
            connection->abort();
            delete connection;
        }
        return opened;
    }

    void checkOutcome(ProgramWindow &window, MediaPlayerControl *player, Outcome expected,
                      double duration, const char *where)
    {
        const auto info = [&] {
            return QStringLiteral("%1 player, expected %2: message \"%3\", position %4, "
                                  "duration %5")
                .arg(QLatin1String(where), QLatin1String(nameOf(expected)), messageOf(player))
                .arg(player->getPosition())
                .arg(player->getDuration());
        };
        switch (expected) {
        case Outcome::Refused:
            // The player goes on with the file it had.
            QVERIFY2(advances(player, 0.3, 3000), qPrintable(info()));
            QCOMPARE(messageOf(player), QString());
            return;
        case Outcome::CannotPlay:
            QTRY_COMPARE_WITH_TIMEOUT(messageOf(player), kCannotPlay, 10000);
            window.click("btnPlay");
            QTest::qWait(300);
            QVERIFY2(messageOf(player) == kCannotPlay &&
                         player->getPosition() == MediaPlayerControl::NoPosition &&
                         player->getDuration() == 0.0,
                     qPrintable(info()));
            return;
        case Outcome::Plays:
        case Outcome::Ends:
            break;
        }
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return player->getPosition() >= 0 || !messageOf(player).isEmpty(); }, 10000),
            qPrintable(info()));
        QVERIFY2(messageOf(player).isEmpty(), qPrintable(info()));
        // The length may come a moment after the file.
        if (duration > 0)
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return std::abs(player->getDuration() - duration) <=
                                    0.02 * duration + 0.1;
                         },
                         5000),
                     qPrintable(info()));
        window.click("btnPlay");
        if (expected == Outcome::Plays) {
            QVERIFY2(advances(player, 0.3, 5000), qPrintable(info()));
            return;
        }
        // Played through, it rests at its end (its length, where it has one told).
        double atEnd = -1;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const double before = atEnd;
                         atEnd = player->getPosition();
                         QTest::qWait(300);
                         return atEnd > 0 && atEnd == before;
                     },
                     5000),
                 qPrintable(info()));
        QVERIFY2(atEnd >= player->getDuration() - 0.05 && messageOf(player).isEmpty(),
                 qPrintable(info()));
    }

    TestMedia m_media;
    BadInputs m_bad;
    std::unique_ptr<ProgramWindow> m_window;
    FileOpenWatch m_watch;
    QTcpServer m_remote;
    QHash<QString, QString> m_files;
    QString m_goodFilm;
    QString m_goodVoice;
    QString m_namedInside;
    int m_tried = 0;
    qint64 m_longestGap = 0;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    BadInputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_badinput.moc"
