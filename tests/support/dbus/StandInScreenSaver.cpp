// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/dbus/StandInScreenSaver.h"

// Exports every slot at the ScreenSaver path, then claims the service name; because of &&, the
// name is only requested if the object was registered, and ok() is true only when both succeeded.
StandInScreenSaver::StandInScreenSaver(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    m_ok = m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                QDBusConnection::ExportAllSlots) &&
           m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
}

// The service name is released before the object, the reverse of the constructor's order.
StandInScreenSaver::~StandInScreenSaver()
{
    m_bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
}

// Cookies start at 1 and increase with each call, so the first call logs "Inhibit(app, reason) =
// 1" and adds 1 to active.
uint StandInScreenSaver::Inhibit(const QString &applicationName, const QString &reason)
{
    const uint cookie = m_nextCookie++;
    calls.append(QStringLiteral("Inhibit(%1, %2) = %3").arg(applicationName, reason).arg(cookie));
    active.append(cookie);
    return cookie;
}

// An unknown cookie is still logged but leaves active unchanged.
void StandInScreenSaver::UnInhibit(uint cookie)
{
    calls.append(QStringLiteral("UnInhibit(%1)").arg(cookie));
    active.removeAll(cookie);
}

// Holds references to the portal's own lists, so the request must not outlive the portal; the
// portal makes itself the parent.
StandInPortalRequest::StandInPortalRequest(QStringList &calls, QStringList &active, QString path,
                                           QObject *parent)
    : QObject(parent), m_calls(calls), m_active(active), m_path(std::move(path))
{
}

// Each Close is logged even when repeated, but the path leaves active only once.
void StandInPortalRequest::Close()
{
    m_calls.append(QStringLiteral("Close(%1)").arg(m_path));
    m_active.removeAll(m_path);
}

// Same registration as the screen saver: object first, then the service name, and ok() only when
// both succeeded.
StandInInhibitPortal::StandInInhibitPortal(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    m_ok = m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                QDBusConnection::ExportAllSlots) &&
           m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

// UnregisterTree also removes the request objects registered under this path.
StandInInhibitPortal::~StandInInhibitPortal()
{
    m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                           QDBusConnection::UnregisterTree);
}

// Handles end in a counter starting at 1, so the first is .../request/1/1; the request is exported
// at that path before the call is logged and marked active.
QDBusObjectPath StandInInhibitPortal::Inhibit(const QString &window, uint flags,
                                              const QVariantMap &options)
{
    const QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/1/%1").arg(m_next++);
    auto *request = new StandInPortalRequest(calls, active, path, this);
    m_bus.registerObject(path, request, QDBusConnection::ExportAllSlots);
    // window, flags, reason and path fill %1 to %4 in turn, giving for example "Inhibit(w, 8,
    // playing) = /org/freedesktop/portal/desktop/request/1/1".
    calls.append(QStringLiteral("Inhibit(%1, %2, %3) = %4")
                     .arg(window)
                     .arg(flags)
                     .arg(options.value(QStringLiteral("reason")).toString(), path));
    active.append(path);
    return QDBusObjectPath(path);
}
