// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Stands in for the desktop's org.freedesktop.ScreenSaver on a private bus: hands out
// cookies and writes every call into `calls`, as "Inhibit(app, reason) = 1" and
// "UnInhibit(1)". `active()` is what a screensaver would honour: the cookies not released.
class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Registers on `bus` under the service's name; false from ok() when that failed.
    explicit StandInScreenSaver(QDBusConnection bus, QObject *parent = nullptr);
    ~StandInScreenSaver() override;
    bool ok() const { return m_ok; }

    QStringList calls;
    QList<uint> active;

public slots:
    uint Inhibit(const QString &applicationName, const QString &reason);
    void UnInhibit(uint cookie);

private:
    QDBusConnection m_bus;
    bool m_ok = false;
    uint m_nextCookie = 1;
};

// The portal's Request object for one inhibition: Close ends it.
class StandInPortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    StandInPortalRequest(QStringList &calls, QStringList &active, QString path, QObject *parent);

public slots:
    void Close();

private:
    QStringList &m_calls;
    QStringList &m_active;
    QString m_path;
};

// Stands in for the desktop portal's org.freedesktop.portal.Inhibit: each Inhibit returns
// a request handle, Close on that handle ends it. Calls are written as
// "Inhibit(window, 8, reason) = /handle" and "Close(/handle)".
class StandInInhibitPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    explicit StandInInhibitPortal(QDBusConnection bus, QObject *parent = nullptr);
    ~StandInInhibitPortal() override;
    bool ok() const { return m_ok; }

    QStringList calls;
    QStringList active;

public slots:
    QDBusObjectPath Inhibit(const QString &window, uint flags, const QVariantMap &options);

private:
    QDBusConnection m_bus;
    bool m_ok = false;
    int m_next = 1;
};
