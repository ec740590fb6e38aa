// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/dbus/PrivateSessionBus.h"
#include "tests/support/media/TestMedia.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <functional>

namespace {
const QString busName = QStringLiteral("org.mpris.MediaPlayer2.voxtandem");
const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
} // namespace

// The real program started as a launcher or a terminal starts it, on a private session bus
// in a real X server, and in a Wayland compositor (see CMakeLists.txt): the files on its command
// line are open once the window is up, and the window names its desktop entry. What the window
// shows is read through its media controls (MPRIS), as the desktop reads it.
class StartProgramTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
        if (!media.isUsable()) {
            if (ci)
                QFAIL("ffmpeg is missing");
            QSKIP("ffmpeg is missing");
        }
        film = media.create(TestMedia::Kind::AviFilm, 4.0);
        translation = media.create(TestMedia::Kind::Mp3, 4.0);
        QVERIFY2(!film.isEmpty() && !translation.isEmpty(), qPrintable(media.lastError()));
        bus = std::make_unique<PrivateSessionBus>();
        if (!bus->isRunning()) {
            if (ci)
                QFAIL(qPrintable(bus->error()));
            QSKIP(qPrintable(bus->error()));
        }
        client = std::make_unique<QDBusConnection>(bus->connect(QStringLiteral("client")));
        QVERIFY(client->isConnected());
    }

    // Ending the program is the player's teardown, tested with the player.
    void cleanup()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            QVERIFY(program.waitForFinished(10000));
        }
        program.setProcessChannelMode(QProcess::SeparateChannels);
    }

    // Relative paths from the folder it was started in, as a terminal gives them.
    void opensTheFilmAndTranslationGiven()
    {
        start({QFileInfo(film).fileName(), QFileInfo(translation).fileName()});
        QTRY_COMPARE_WITH_TIMEOUT(
            property(QStringLiteral("DesktopEntry"), QStringLiteral("org.mpris.MediaPlayer2"))
                .toString(),
            QStringLiteral(VOXTANDEM_APP_ID), 20000);
        // Play can be pressed once both files are open.
        QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("CanPlay")).toBool(), 10000);
        const QVariantMap metadata = property(QStringLiteral("Metadata")).toMap();
        QCOMPARE(metadata.value(QStringLiteral("xesam:url")).toString(),
                 QUrl::fromLocalFile(film).toString());
    }

    // The window is the desktop's own client, named for the desktop entry a launcher or a
    // task bar matches it with: under Wayland by its app id, not a window through XWayland
    // (the run under the test session's Sway, see CMakeLists.txt), under X11 by its class.
    void theWindowIsNamedForItsDesktopEntry()
    {
        start({film});
        QTRY_VERIFY_WITH_TIMEOUT(
            !property(QStringLiteral("DesktopEntry"), QStringLiteral("org.mpris.MediaPlayer2"))
                 .isNull(),
            20000);
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            QTRY_COMPARE_WITH_TIMEOUT(waylandWindowOfProgram(),
                                      QStringLiteral("xdg_shell " VOXTANDEM_APP_ID), 10000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(x11ClassOfProgram(), QStringLiteral("voxtandem"), 10000);
    }

    // A film alone: the window opens with it, and Play waits for a translation.
    void opensAFilmAlone()
    {
        start({film});
        QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Metadata"))
                                      .toMap()
                                      .value(QStringLiteral("xesam:url"))
                                      .toString(),
                                  QUrl::fromLocalFile(film).toString(), 20000);
        QVERIFY(!property(QStringLiteral("CanPlay")).toBool());
    }

    void quitJustAfterAFilmOpens_data()
    {
        QTest::addColumn<int>("afterMs");
        for (int ms : {0, 150, 300, 500, 800, 1200})
            QTest::addRow("%d ms after the window is up", ms) << ms;
    }

    // The desktop's Quit (as from the window's close button) while the film's picture
    // output is still starting on the core's own thread: the program ends at once and
    // cleanly, with the core ending after the window, not in one that is gone.
    void quitJustAfterAFilmOpens()
    {
        QFETCH(int, afterMs);
        start({film, translation});
        QTRY_VERIFY_WITH_TIMEOUT(
            !property(QStringLiteral("DesktopEntry"), QStringLiteral("org.mpris.MediaPlayer2"))
                 .isNull(),
            20000);
        QTest::qWait(afterMs);
        client->call(QDBusMessage::createMethodCall(busName, mprisPath,
                                                    QStringLiteral("org.mpris.MediaPlayer2"),
                                                    QStringLiteral("Quit")),
                     QDBus::Block, 5000);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void endsWhenTheSessionEndsIt_data()
    {
        QTest::addColumn<bool>("interrupt");
        QTest::newRow("SIGTERM, as at logout") << false;
        QTest::newRow("SIGINT, as from the terminal") << true;
    }

    // Closed as by its close button: a clean end, not the signal's own.
    void endsWhenTheSessionEndsIt()
    {
        QFETCH(bool, interrupt);
        start({film, translation});
        QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("CanPlay")).toBool(), 20000);
        ::kill(static_cast<pid_t>(program.processId()), interrupt ? SIGINT : SIGTERM);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A mistake on the command line is told on the terminal; no window opens.
    void refusesAnUnknownOption()
    {
        program.start(QStringLiteral(VOXTANDEM_BINARY), {QStringLiteral("--no-such-option")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("--no-such-option"));
    }

private:
    void start(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(media.directory());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(VOXTANDEM_BINARY), arguments);
        QVERIFY(program.waitForStarted());
    }

    static QString output(const QString &tool, const QStringList &arguments)
    {
        QProcess process;
        process.start(tool, arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            return QStringLiteral("%1 failed: %2").arg(tool, process.errorString());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // "shell app-id" of the program's window as the compositor knows it.
    QString waylandWindowOfProgram()
    {
        const QString tree =
            output(QStringLiteral("swaymsg"),
                   {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
        std::function<QString(const QJsonObject &)> find = [&](const QJsonObject &node) {
            if (node.value(QStringLiteral("pid")).toInteger() == program.processId())
                return node.value(QStringLiteral("shell")).toString() + QLatin1Char(' ') +
                       node.value(QStringLiteral("app_id")).toString();
            for (const char *children : {"nodes", "floating_nodes"})
                for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
                    if (const QString found = find(child.toObject()); !found.isEmpty())
                        return found;
            return QString();
        };
        return find(QJsonDocument::fromJson(tree.toUtf8()).object());
    }

    // The class of the program's top-level window on the X server.
    QString x11ClassOfProgram()
    {
        static const QRegularExpression windowId(QStringLiteral("^\\s+(0x[0-9a-f]+) "));
        static const QRegularExpression pidAndClass(
            QStringLiteral("_NET_WM_PID\\(CARDINAL\\) = (\\d+)\\s+WM_CLASS\\(STRING\\) = "
                           "\"[^\"]*\", \"([^\"]*)\""));
        const QStringList windows = output(QStringLiteral("xwininfo"),
                                           {QStringLiteral("-root"), QStringLiteral("-children")})
                                        .split(QLatin1Char('\n'));
        for (const QString &line : windows) {
            const QRegularExpressionMatch id = windowId.match(line);
            if (!id.hasMatch())
                continue;
            const QRegularExpressionMatch found = pidAndClass.match(
                output(QStringLiteral("xprop"),
                       {QStringLiteral("-id"), id.captured(1), QStringLiteral("_NET_WM_PID"),
                        QStringLiteral("WM_CLASS")}));
            if (found.hasMatch() && found.captured(1).toLongLong() == program.processId())
                return found.captured(2);
        }
        return {};
    }

    QVariant property(const QString &name,
                      const QString &interface = QStringLiteral("org.mpris.MediaPlayer2.Player"))
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            busName, mprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        message << interface << name;
        const QDBusMessage reply = client->call(message, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
        if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            QVariantMap map;
            value.value<QDBusArgument>() >> map;
            return map;
        }
        return value;
    }

    TestMedia media;
    QString film;
    QString translation;
    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<QDBusConnection> client;
    QProcess program;
};

QTEST_GUILESS_MAIN(StartProgramTest)
#include "tst_startprogram.moc"
