// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>
#include <variant>

class QDBusPendingCallWatcher;

// Keeps the screensaver and the screen's power saving off while it is held, through the
// desktop's org.freedesktop.ScreenSaver service, or through the desktop portal's Inhibit
// where that is what the session offers (a sandbox, or no such service). Every call is
// asynchronous: holding and releasing never wait for the desktop.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    enum class Service { ScreenSaver, Portal, None };

    // `applicationName` and `reason` are what the desktop shows for the inhibition.
    // `first` is the service tried first; the other is tried when it fails.
    ScreenSaverInhibitor(const QDBusConnection &bus, QString applicationName, QString reason,
                         Service first = preferredService(), QObject *parent = nullptr);
    // Releases an inhibition in force.
    ~ScreenSaverInhibitor() override;

    // The ScreenSaver service, or the portal inside a sandbox, where only the portal is
    // reachable.
    static Service preferredService();

    // The portal's name of the window the inhibition is for ("x11:<id>"); may stay empty.
    void setWindowIdentifier(const QString &identifier) { m_windowIdentifier = identifier; }

    // Asks for the screen to stay awake (true) or lets it sleep again (false). Repeats
    // change nothing; a change while the desktop has not answered yet waits for its answer.
    void setHeld(bool held);

    bool isWanted() const { return m_wanted; }
    // Whether the desktop confirmed an inhibition that is not yet released.
    bool isInForce() const { return m_inhibition.has_value(); }
    // The service in use; None once both failed.
    Service service() const { return m_service; }

signals:
    // An inhibition came into force or was released.
    void inForceChanged(bool inForce);

private:
    using Inhibition = std::variant<uint, QString>; // a ScreenSaver cookie, a portal handle

    void advance();
    void inhibit();
    void release();
    void inhibitAnswered(Service service, QDBusPendingCallWatcher *watcher);

    QDBusConnection m_bus;
    QString m_applicationName;
    QString m_reason;
    QString m_windowIdentifier;
    Service m_first;
    Service m_service;
    bool m_wanted = false;
    bool m_waiting = false;
    std::optional<Inhibition> m_inhibition;
};
