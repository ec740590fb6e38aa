// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/MprisWiring.h"
#include "app/ScreenSaverWiring.h"
#include "player/MediaPlayerControl.h"
#include "player/MediaPlayerFactory.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/dbus/PrivateSessionBus.h"
#include "tests/support/dbus/StandInScreenSaver.h"
#include "tests/support/media/TestMedia.h"

#include <QAction>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <clocale>
#include <cmath>
#include <memory>

namespace {
const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
} // namespace

// The real window with both real players on generated media, on a private session bus:
// the screen kept awake for the stand-in screensaver, and a media-controls client driving
// the window through MPRIS. Only the file dialog is scripted.
class DesktopIntegrationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Under CI a missing tool fails the run; elsewhere the whole case is skipped instead.
        const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
        if (!media.isUsable()) {
            if (ci)
                QFAIL("ffmpeg is not available to make the test media");
            QSKIP("ffmpeg is not available to make the test media");
        }
        // Both files are 40 s long, so the later waits for a duration above 30 s mean that each
        // file has really been read.
        moviePath = media.create(TestMedia::Kind::AviFilm, 40.0);
        translationPath = media.create(TestMedia::Kind::Mp3, 40.0);
        QVERIFY2(!moviePath.isEmpty() && !translationPath.isEmpty(), qPrintable(media.lastError()));
        bus = std::make_unique<PrivateSessionBus>();
        if (!bus->isRunning()) {
            if (ci)
                QFAIL(qPrintable(bus->error()));
            QSKIP(qPrintable(bus->error()));
        }
        program = std::make_unique<QDBusConnection>(bus->connect(QStringLiteral("program")));
        desktop = std::make_unique<QDBusConnection>(bus->connect(QStringLiteral("desktop")));
        client = std::make_unique<QDBusConnection>(bus->connect(QStringLiteral("client")));
        QVERIFY(program->isConnected() && desktop->isConnected() && client->isConnected());
        // An empty service name takes the signal from any sender on the MPRIS path. Each
        // PlaybackStatus change lands in statuses, and each Seeked lands in seeks.
        QVERIFY(client->connect(QString(), mprisPath,
                                QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("PropertiesChanged"), this,
                                SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(client->connect(QString(), mprisPath, playerInterface, QStringLiteral("Seeked"),
                                this, SLOT(seeked(qlonglong))));
    }

    void init()
    {
        // The dialog factory keeps a raw pointer to the last dialog it made, while ownership goes
        // to the caller. Tests fill dialog->answers before clicking a Browse button.
        form = std::make_unique<Form1>(createMediaPlayer, [this](QWidget *) {
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            return scripted;
        });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        movie = form->findChild<MediaPlayerControl *>("MediaPlayer1");
        translation = form->findChild<MediaPlayerControl *>("MediaPlayer2");
        QVERIFY(movie && translation);
        // Both players report their state through playStateChanged, whose second argument is the
        // new state. These fields mirror that state and start each test at Stopped.
        movieState = translationState = MediaPlayerControl::Stopped;
        connect(movie, &MediaPlayerControl::playStateChanged, this,
                [this](int, int state) { movieState = state; });
        connect(translation, &MediaPlayerControl::playStateChanged, this,
                [this](int, int state) { translationState = state; });

        screenSaver = std::make_unique<StandInScreenSaver>(*desktop);
        QVERIFY(screenSaver->ok());
        awake = std::make_unique<ScreenSaverWiring>(*form, *program);
        mediaControls = std::make_unique<MprisWiring>(*form, *program, QStringLiteral("voxtandem"));
        // Retried because the bus name may be granted only after the wiring is built.
        QTRY_COMPARE(mediaControls->service().busName(),
                     QStringLiteral("org.mpris.MediaPlayer2.voxtandem"));
        // Cleared after setup so that only signals from this test are counted.
        statuses.clear();
        seeks.clear();
    }

    void cleanup()
    {
        mediaControls.reset();
        awake.reset();
        form.reset();
        screenSaver.reset();
    }

    void cleanupTestCase()
    {
        // Connections are dropped before the bus they run on.
        client.reset();
        desktop.reset();
        program.reset();
        bus.reset();
    }

    // Held from Play to Pause, Stop, the end of the film and the window's close; one
    // cookie at a time and every cookie given back.
    void theScreenStaysAwakeWhileTheFilmPlays()
    {
        openBoth();
        click("btnPlay");
        QTRY_COMPARE(screenSaver->active.size(), 1);
        click("btnPause");
        QTRY_VERIFY(screenSaver->active.isEmpty());
        click("btnPlay");
        QTRY_COMPARE(screenSaver->active.size(), 1);
        click("btnStop");
        QTRY_VERIFY(screenSaver->active.isEmpty());

        click("btnPlay");
        QTRY_COMPARE(screenSaver->active.size(), 1);
        // One second before the end, so the film stops on its own well inside the 10 s wait.
        movie->setPosition(movie->getDuration() - 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(movieState, int(MediaPlayerControl::Stopped), 10000);
        QTRY_VERIFY(screenSaver->active.isEmpty());

        click("btnPlay");
        QTRY_COMPARE(screenSaver->active.size(), 1);
        form->close();
        QTRY_VERIFY(screenSaver->active.isEmpty());

        // Four holds were made: Play then Pause, Play then Stop, Play then the film's end, and
        // Play then close. That gives eight calls in Inhibit/UnInhibit pairs with cookies 1 to 4.
        // For example, i = 6 checks cookie 4 at calls 6 and 7.
        QCOMPARE(screenSaver->calls.size(), 8);
        for (int i = 0; i < 8; i += 2) {
            const QString cookie = QString::number(i / 2 + 1);
            QCOMPARE(screenSaver->calls.at(i), "Inhibit(Voxtandem, Playing a film) = " + cookie);
            QCOMPARE(screenSaver->calls.at(i + 1), "UnInhibit(" + cookie + ")");
        }
    }

    // Nothing open: the transport cannot be used, and Play from the desktop does nothing,
    // as the disabled button would.
    void nothingToPlayYet()
    {
        QCOMPARE(property("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QCOMPARE(property("CanPlay").toBool(), false);
        QCOMPARE(property("CanSeek").toBool(), false);
        QCOMPARE(property("Identity", QStringLiteral("org.mpris.MediaPlayer2")).toString(),
                 QStringLiteral("Voxtandem"));
        QCOMPARE(property("DesktopEntry", QStringLiteral("org.mpris.MediaPlayer2")).toString(),
                 QStringLiteral("voxtandem"));
        // With only the film open, seeking is offered but playing is not.
        dialog->answers = {moviePath};
        click("Browse1");
        QTRY_VERIFY_WITH_TIMEOUT(movie->getDuration() > 30.0, 10000);
        QTRY_COMPARE(property("CanSeek").toBool(), true);
        QCOMPARE(property("CanPlay").toBool(), false);
        call("Play");
        // A fixed wait, since nothing is expected to change that could be waited for.
        QTest::qWait(300);
        QCOMPARE(movieState, int(MediaPlayerControl::Stopped));
        QVERIFY(screenSaver->calls.isEmpty());
    }

    // Play, Pause, PlayPause and Stop do what the window's buttons do, to both players;
    // PlaybackStatus and PropertiesChanged follow the film.
    void transportFromTheDesktop()
    {
        openBoth();
        QTRY_COMPARE(property("CanPlay").toBool(), true);

        call("Play");
        QTRY_COMPARE(movieState, int(MediaPlayerControl::Playing));
        QTRY_COMPARE(translationState, int(MediaPlayerControl::Playing));
        QCOMPARE(property("PlaybackStatus").toString(), QStringLiteral("Playing"));
        // value() gives an empty string while the list is empty, so the retry keeps waiting rather
        // than reading out of range.
        QTRY_COMPARE(statuses.value(statuses.size() - 1), QStringLiteral("Playing"));
        QTRY_COMPARE(screenSaver->active.size(), 1);

        call("Pause");
        QTRY_COMPARE(movieState, int(MediaPlayerControl::Paused));
        QTRY_COMPARE(translationState, int(MediaPlayerControl::Paused));
        QTRY_COMPARE(statuses.value(statuses.size() - 1), QStringLiteral("Paused"));
        QTRY_VERIFY(screenSaver->active.isEmpty());

        call("PlayPause");
        QTRY_COMPARE(movieState, int(MediaPlayerControl::Playing));
        QTRY_COMPARE(translationState, int(MediaPlayerControl::Playing));
        // The film has moved on before the second PlayPause, which shows that the first one really
        // resumed.
        QTRY_VERIFY(movie->getPosition() > 1.0);
        call("PlayPause");
        QTRY_COMPARE(movieState, int(MediaPlayerControl::Paused));

        call("Stop");
        QTRY_COMPARE(movieState, int(MediaPlayerControl::Stopped));
        QTRY_COMPARE(translationState, int(MediaPlayerControl::Stopped));
        QTRY_COMPARE(statuses.value(statuses.size() - 1), QStringLiteral("Stopped"));
        // Stop returns both players to their start.
        QTRY_VERIFY(movie->getPosition() < 0.1 && translation->getPosition() < 0.1);
        QCOMPARE(property("PlaybackStatus").toString(), QStringLiteral("Stopped"));
        QVERIFY(screenSaver->active.isEmpty());
    }

    // Title, length and position are the film's.
    void theFilmIsWhatIsShown()
    {
        openBoth();
        // Waited for because the length may appear in the metadata only after the file has been
        // read.
        QTRY_VERIFY(property("Metadata").toMap().contains("mpris:length"));
        const QVariantMap metadata = property("Metadata").toMap();
        QCOMPARE(metadata.value("xesam:title").toString(), QFileInfo(moviePath).completeBaseName());
        QCOMPARE(metadata.value("xesam:url").toString(), QUrl::fromLocalFile(moviePath).toString());
        // mpris:length is in microseconds. Divided by 1e6 it must match the film's duration in
        // seconds to a millisecond.
        QVERIFY(std::abs(metadata.value("mpris:length").toLongLong() / 1e6 - movie->getDuration()) <
                0.001);
        movie->setPosition(12.5);
        // Position is also in microseconds. 12.5 s reads as about 12,500,000.
        QTRY_VERIFY(std::abs(property("Position").toLongLong() / 1e6 - 12.5) < 0.1);
    }

    void aSeekBringsTheTranslation_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("differentialOn");
        QTest::newRow("SetPosition, ON") << "SetPosition" << true;
        QTest::newRow("SetPosition, OFF") << "SetPosition" << false;
        QTest::newRow("Seek, ON") << "Seek" << true;
    }

    // The film goes where it is asked; the translation follows with the remembered
    // differential under ON and to the film's own position under OFF, as in full screen.
    void aSeekBringsTheTranslation()
    {
        QFETCH(QString, method);
        QFETCH(bool, differentialOn);
        openBoth();
        // The film at 10 s and the translation at 13 s, so Remember should store a differential of
        // about 3 s.
        movie->setPosition(10.0);
        translation->setPosition(13.0);
        QTest::qWait(300);
        click("btnRemember");
        const double remembered = form->rememberedDifferential();
        QVERIFY2(std::abs(remembered - 3.0) < 0.05, qPrintable(QString::number(remembered)));
        form->findChild<QAction *>(differentialOn ? "mnuRememberON" : "mnuRememberOFF")->trigger();
        QTRY_VERIFY(property("CanSeek").toBool());

        if (method == "SetPosition") {
            const auto trackId =
                property("Metadata").toMap().value("mpris:trackid").value<QDBusObjectPath>();
            // SetPosition is absolute and names the current track, so 20,000,000 µs puts the film
            // at 20 s.
            call("SetPosition", {QVariant::fromValue(trackId), qlonglong(20'000'000)});
        } else {
            // Seek is relative, so 10,000,000 µs from 10 s also lands the film at 20 s.
            call("Seek", {qlonglong(10'000'000)});
        }
        QTRY_VERIFY(std::abs(movie->getPosition() - 20.0) < 0.1);
        // Under ON the translation should stand at 20 + 3 = 23 s. Under OFF it should stand at 20
        // s.
        const double expected = movie->getPosition() + (differentialOn ? remembered : 0.0);
        QTRY_VERIFY2(std::abs(translation->getPosition() - expected) < 0.1,
                     qPrintable(QString::number(translation->getPosition())));
        QTRY_VERIFY(!seeks.isEmpty());
        // Seeked reports the film's new position, again in microseconds.
        QVERIFY(std::abs(seeks.last() / 1e6 - 20.0) < 0.1);
    }

    // A SetPosition for a film no longer open, or past the end, is not carried out.
    void aSetPositionForAnotherFilmIsIgnored()
    {
        openBoth();
        QTRY_VERIFY(property("CanSeek").toBool());
        // The first call names a track path that is not the open film. The second asks for
        // 3,600,000,000 µs, which is 3600 s, well past the 40 s film.
        call("SetPosition", {QVariant::fromValue(QDBusObjectPath("/org/voxtandem/film/999")),
                             qlonglong(20'000'000)});
        call("SetPosition",
             {property("Metadata").toMap().value("mpris:trackid"), qlonglong(3'600'000'000)});
        QTest::qWait(300);
        // Neither call may have moved the film or raised Seeked.
        QVERIFY(movie->getPosition() < 0.1);
        QVERIFY(seeks.isEmpty());
    }

    // A second Voxtandem takes a name of its own; Quit closes the window.
    void secondInstanceAndQuit()
    {
        // A second connection asks for the same name. Because the first wiring still holds it, the
        // new one takes a name suffixed with the process id. It is destroyed at the end of the
        // block, before Quit is sent.
        QDBusConnection second = bus->connect(QStringLiteral("second"));
        {
            MprisWiring other(*form, second, QStringLiteral("voxtandem"));
            QTRY_COMPARE(other.service().busName(),
                         QStringLiteral("org.mpris.MediaPlayer2.voxtandem.instance%1")
                             .arg(QCoreApplication::applicationPid()));
        }
        QVERIFY(form->isVisible());
        // Quit lives on the root MPRIS interface, not on the player interface.
        call("Quit", {}, QStringLiteral("org.mpris.MediaPlayer2"));
        QTRY_VERIFY(!form->isVisible());
    }

private slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed,
                           const QStringList &)
    {
        // PropertiesChanged carries the interface, the changed values and the invalidated names.
        // Only PlaybackStatus changes on the player interface are recorded.
        if (interface == playerInterface && changed.contains("PlaybackStatus"))
            statuses.append(changed.value("PlaybackStatus").toString());
    }

    void seeked(qlonglong position) { seeks.append(position); }

private:
    void openBoth()
    {
        // The two answers are given in the order in which Browse1 and Browse2 are clicked.
        dialog->answers = {moviePath, translationPath};
        click("Browse1");
        click("Browse2");
        QVERIFY(form->playbackState().movieOpen && form->playbackState().translationOpen);
        QTRY_VERIFY_WITH_TIMEOUT(movie->getDuration() > 30.0 && translation->getDuration() > 30.0,
                                 10000);
    }

    void click(const QString &name) { form->findChild<QPushButton *>(name)->click(); }

    // The program answers on this same thread, so the client never blocks on a call.
    QDBusMessage await(const QDBusMessage &message)
    {
        // The program's handlers run on this thread, and qWaitFor keeps the event loop turning so
        // they can answer. After 5 s a warning is logged and whatever the pending call holds is
        // returned.
        QDBusPendingCall pending = client->asyncCall(message);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 5000))
            qWarning("no answer to %s", qPrintable(message.member()));
        return pending.reply();
    }

    void call(const QString &method, const QVariantList &arguments = {},
              const QString &interface = playerInterface)
    {
        // A failed call is only logged, and each test checks its effect through the players' state
        // instead.
        QDBusMessage message = QDBusMessage::createMethodCall(mediaControls->service().busName(),
                                                              mprisPath, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = await(message);
        if (reply.type() == QDBusMessage::ErrorMessage)
            qWarning("%s: %s", qPrintable(method), qPrintable(reply.errorMessage()));
    }

    QVariant property(const QString &name, const QString &interface = playerInterface)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            mediaControls->service().busName(), mprisPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        message << interface << name;
        const QDBusMessage reply = await(message);
        // A refused or empty reply becomes an invalid QVariant, which converts to false, an empty
        // string or an empty map in the checks.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // Get wraps the value in a variant. Maps such as Metadata arrive still marshalled as a
        // QDBusArgument and are unpacked into a QVariantMap, while plain values are returned as
        // they are.
        QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
        if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            QVariantMap map;
            value.value<QDBusArgument>() >> map;
            return map;
        }
        return value;
    }

    TestMedia media;
    QString moviePath;
    QString translationPath;
    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<QDBusConnection> program;
    std::unique_ptr<QDBusConnection> desktop;
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<Form1> form;
    ScriptedFileDialog *dialog = nullptr;
    MediaPlayerControl *movie = nullptr;
    MediaPlayerControl *translation = nullptr;
    // Hold MediaPlayerControl state values as int, set by the signal connections made in init().
    int movieState = 0;
    int translationState = 0;
    std::unique_ptr<StandInScreenSaver> screenSaver;
    std::unique_ptr<ScreenSaverWiring> awake;
    std::unique_ptr<MprisWiring> mediaControls;
    // PlaybackStatus strings in arrival order, and Seeked positions in microseconds.
    QStringList statuses;
    QList<qlonglong> seeks;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // QApplication may take the locale from the environment. This puts number formatting back to C
    // conventions, so decimals use a point.
    std::setlocale(LC_NUMERIC, "C");
    DesktopIntegrationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopintegration.moc"
