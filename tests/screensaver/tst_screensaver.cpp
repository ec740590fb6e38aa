// SPDX-License-Identifier: GPL-3.0-or-later
#include "screensaver/ScreenSaverInhibitor.h"
#include "tests/support/dbus/PrivateSessionBus.h"
#include "tests/support/dbus/StandInScreenSaver.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using Service = ScreenSaverInhibitor::Service;

// The inhibitor against stand-ins for the desktop's services on a private session bus.
class ScreenSaverTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test function. If the private bus cannot start, the whole suite is
    // skipped when run by hand but fails when CI is "true", so a broken environment cannot pass
    // unnoticed there.
    void initTestCase()
    {
        bus = std::make_unique<PrivateSessionBus>();
        if (!bus->isRunning()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL(qPrintable(bus->error()));
            QSKIP(qPrintable(bus->error()));
        }
        // Two separate connections to the same bus: the inhibitor talks through client, and the
        // services are registered on desktop, so every call really crosses the bus.
        client = std::make_unique<QDBusConnection>(bus->connect(QStringLiteral("client")));
        desktop = std::make_unique<QDBusConnection>(bus->connect(QStringLiteral("desktop")));
        QVERIFY(client->isConnected() && desktop->isConnected());
    }

    // Runs after each test function. The inhibitor goes first, while the services it may call on
    // destruction still exist. The services are then dropped so each test starts with a bare bus,
    // which noServiceAtAll relies on.
    void cleanup()
    {
        inhibitor.reset();
        screenSaver.reset();
        portal.reset();
    }

    // The connections are made from the bus, so they are dropped before it.
    void cleanupTestCase()
    {
        client.reset();
        desktop.reset();
        bus.reset();
    }

    // One hold, a repeated hold, a release, then a second hold, checked against the calls the
    // ScreenSaver service records.
    void holdAndRelease()
    {
        startScreenSaver();
        makeInhibitor(Service::ScreenSaver);
        inhibitor->setHeld(true);
        QTRY_VERIFY(inhibitor->isInForce());
        inhibitor->setHeld(true);
        // The repeated setHeld(true) must not send a second Inhibit: the log still has exactly one
        // entry, with cookie 1.
        QCOMPARE(screenSaver->calls, QStringList({"Inhibit(Voxtandem, Playing a film) = 1"}));

        inhibitor->setHeld(false);
        // Release is reported at once, with no QTRY, while the UnInhibit call itself arrives later
        // over the bus.
        QVERIFY(!inhibitor->isInForce());
        QTRY_COMPARE(screenSaver->calls.size(), 2);
        QCOMPARE(screenSaver->calls.at(1), QStringLiteral("UnInhibit(1)"));
        QVERIFY(screenSaver->active.isEmpty());

        inhibitor->setHeld(true);
        // Cookie 2 shows that the second hold made a fresh Inhibit call and did not reuse cookie
        // 1.
        QTRY_COMPARE(screenSaver->active, QList<uint>({2}));
    }

    // Changes made before the desktop answered: the last one wins, and no cookie is left
    // behind.
    void changesWhileTheDesktopHasNotAnswered_data()
    {
        QTest::addColumn<QList<bool>>("changes");
        QTest::addColumn<bool>("heldAtEnd");
        QTest::newRow("hold, release") << QList<bool>{true, false} << false;
        QTest::newRow("hold, release, hold") << QList<bool>{true, false, true} << true;
        QTest::newRow("hold, hold, release") << QList<bool>{true, true, false} << false;
    }

    // Every row starts with a hold, so the first call is always Inhibit with cookie 1. Only the
    // number of cookies still active shows whether the later changes were honoured.
    void changesWhileTheDesktopHasNotAnswered()
    {
        QFETCH(QList<bool>, changes);
        QFETCH(bool, heldAtEnd);
        startScreenSaver();
        makeInhibitor(Service::ScreenSaver);
        for (bool held : changes)
            inhibitor->setHeld(held);
        QTRY_COMPARE(inhibitor->isInForce(), heldAtEnd);
        // The state can already match while a late UnInhibit or extra Inhibit is still in flight;
        // waiting 100 ms lets them land before the cookies are counted.
        QTest::qWait(100);
        QCOMPARE(screenSaver->active.size(), heldAtEnd ? 1 : 0);
        QCOMPARE(screenSaver->calls.first(),
                 QStringLiteral("Inhibit(Voxtandem, Playing a film) = 1"));
    }

    // The portal where no ScreenSaver service answers, and first inside a sandbox.
    void thePortal_data()
    {
        QTest::addColumn<Service>("first");
        QTest::addColumn<bool>("screenSaverToo");
        QTest::newRow("no ScreenSaver service") << Service::ScreenSaver << false;
        QTest::newRow("sandboxed") << Service::Portal << true;
    }

    // In the first row ScreenSaver is asked for first but nothing answers, so the inhibitor falls
    // back to the portal. In the second row the portal is asked for first while ScreenSaver runs,
    // and ScreenSaver must receive no call.
    void thePortal()
    {
        QFETCH(Service, first);
        QFETCH(bool, screenSaverToo);
        if (screenSaverToo)
            startScreenSaver();
        portal = std::make_unique<StandInInhibitPortal>(*desktop);
        QVERIFY(portal->ok());
        makeInhibitor(first);
        inhibitor->setWindowIdentifier(QStringLiteral("x11:1c00007"));
        inhibitor->setHeld(true);
        QTRY_VERIFY(inhibitor->isInForce());
        QCOMPARE(inhibitor->service(), Service::Portal);
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/1/1");
        // The portal receives the window identifier set above and the reason, and returns a
        // request handle that the release later passes to Close.
        QCOMPARE(portal->calls,
                 QStringList({"Inhibit(x11:1c00007, 8, Playing a film) = " + handle}));
        inhibitor->setHeld(false);
        QTRY_COMPARE(portal->calls.size(), 2);
        QCOMPARE(portal->calls.at(1), "Close(" + handle + ")");
        QVERIFY(portal->active.isEmpty());
        // screenSaver exists only in the sandboxed row, where it must stay untouched.
        if (screenSaver)
            QVERIFY(screenSaver->calls.isEmpty());
    }

    // Neither service on the bus: holding does nothing, and keeps doing nothing.
    void noServiceAtAll()
    {
        // With no service registered, the lookup ends in None. The later release and hold must not
        // start holding, and the 50 ms wait gives any retry time to show up.
        makeInhibitor(Service::ScreenSaver);
        inhibitor->setHeld(true);
        QTRY_COMPARE(inhibitor->service(), Service::None);
        QVERIFY(!inhibitor->isInForce());
        inhibitor->setHeld(false);
        inhibitor->setHeld(true);
        QTest::qWait(50);
        QVERIFY(!inhibitor->isInForce());
    }

    // The program ends while the film plays.
    void goingAwayReleases()
    {
        startScreenSaver();
        makeInhibitor(Service::ScreenSaver);
        inhibitor->setHeld(true);
        QTRY_VERIFY(inhibitor->isInForce());
        // Destroying the inhibitor while it holds must itself send UnInhibit for the cookie it
        // got.
        inhibitor.reset();
        QTRY_VERIFY(screenSaver->active.isEmpty());
        QCOMPARE(screenSaver->calls.last(), QStringLiteral("UnInhibit(1)"));
    }

private:
    void startScreenSaver()
    {
        screenSaver = std::make_unique<StandInScreenSaver>(*desktop);
        QVERIFY(screenSaver->ok());
    }

    void makeInhibitor(Service first)
    {
        // Every test uses this application name and reason, which is why they appear in the
        // expected call strings; first picks the service tried first.
        inhibitor = std::make_unique<ScreenSaverInhibitor>(*client, QStringLiteral("Voxtandem"),
                                                           QStringLiteral("Playing a film"), first);
    }

    // The bus and both connections live for the whole suite; the services and the inhibitor are
    // rebuilt for each test.
    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<QDBusConnection> desktop;
    std::unique_ptr<StandInScreenSaver> screenSaver;
    std::unique_ptr<StandInInhibitPortal> portal;
    std::unique_ptr<ScreenSaverInhibitor> inhibitor;
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, whose event loop the asynchronous bus calls and
// QTRY waits need.
QTEST_GUILESS_MAIN(ScreenSaverTest)
#include "tst_screensaver.moc"
