// SPDX-License-Identifier: GPL-3.0-or-later
#include "screensaver/ScreenSaverInhibitor.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QVariantMap>

namespace {
// The desktop's ScreenSaver service: Inhibit answers with a uint cookie, and UnInhibit takes that
// cookie back.
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

// Portal Inhibit answers with an object path; release() closes the Request at that path to end the
// inhibition.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The portal's flag for "the session going idle": screensaver, blanking, power saving.
constexpr uint inhibitIdle = 8;

// Used only for the one fallback after the first service fails; None maps to ScreenSaver.
ScreenSaverInhibitor::Service other(ScreenSaverInhibitor::Service service)
{
    using Service = ScreenSaverInhibitor::Service;
    return service == Service::ScreenSaver ? Service::Portal : Service::ScreenSaver;
}
} // namespace

// m_service starts at `first` and changes only when an Inhibit call fails.
ScreenSaverInhibitor::ScreenSaverInhibitor(const QDBusConnection &bus, QString applicationName,
                                           QString reason, Service first, QObject *parent)
    : QObject(parent), m_bus(bus), m_applicationName(std::move(applicationName)),
      m_reason(std::move(reason)), m_first(first), m_service(first)
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // An answer still to come is left to the desktop, which ends an inhibition when its
    // owner leaves the bus.
    if (m_inhibition)
        release();
}

// /.flatpak-info exists inside a Flatpak sandbox.
ScreenSaverInhibitor::Service ScreenSaverInhibitor::preferredService()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) ? Service::Portal
                                                               : Service::ScreenSaver;
}

void ScreenSaverInhibitor::setHeld(bool held)
{
    m_wanted = held;
    advance();
}

// The only place that sends calls. While an answer is pending it does nothing, and inhibitAnswered
// calls it again, so a setHeld made in between takes effect then. A disconnected bus keeps the
// wish until the next setHeld.
void ScreenSaverInhibitor::advance()
{
    if (m_waiting || !m_bus.isConnected())
        return;
    // With m_service None, a wish to hold sends nothing.
    if (m_wanted && !m_inhibition && m_service != Service::None)
        inhibit();
    else if (!m_wanted && m_inhibition)
        release();
}

void ScreenSaverInhibitor::inhibit()
{
    QDBusMessage call;
    if (m_service == Service::ScreenSaver) {
        call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                              screenSaverInterface, QStringLiteral("Inhibit"));
        call << m_applicationName << m_reason;
    } else {
        call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                              QStringLiteral("Inhibit"));
        call << m_windowIdentifier << inhibitIdle
             << QVariantMap{{QStringLiteral("reason"), m_reason}};
    }
    // Set before sending, so no second Inhibit or a release can go out before this answer.
    m_waiting = true;
    // The watcher is a child of this object, and the lambda keeps the service the call went to,
    // since m_service may change before the answer.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, service = m_service](QDBusPendingCallWatcher *w) { inhibitAnswered(service, w); });
}

void ScreenSaverInhibitor::inhibitAnswered(Service service, QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    m_waiting = false;
    // Example: first is Portal and it fails, so m_service becomes ScreenSaver and advance() below
    // sends a new Inhibit there; if that fails too, the service becomes None and advance() stops.
    if (watcher->isError()) {
        // The first service missing or refusing: the other one once; both failing: none,
        // and the screen sleeps as the desktop decides.
        m_service = service == m_first ? other(service) : Service::None;
    } else if (service == Service::ScreenSaver) {
        m_inhibition = QDBusPendingReply<uint>(*watcher).value();
    } else {
        m_inhibition = QDBusPendingReply<QDBusObjectPath>(*watcher).value().path();
    }
    // If setHeld(false) came while waiting, advance() releases at once, so true is followed by
    // false.
    if (m_inhibition)
        emit inForceChanged(true);
    advance();
}

void ScreenSaverInhibitor::release()
{
    QDBusMessage call;
    // The kind of token held, not m_service, chooses the call, because m_service can change after
    // a failure.
    if (const uint *cookie = std::get_if<uint>(&*m_inhibition)) {
        call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                              screenSaverInterface, QStringLiteral("UnInhibit"));
        call << *cookie;
    } else {
        call = QDBusMessage::createMethodCall(portalService, std::get<QString>(*m_inhibition),
                                              requestInterface, QStringLiteral("Close"));
    }
    // Nothing to learn from the answer: send() only queues the message.
    m_bus.send(call);
    // Reset as soon as the call is queued, so isInForce() is false without waiting for the
    // desktop.
    m_inhibition.reset();
    emit inForceChanged(false);
}
