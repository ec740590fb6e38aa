// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisService.h"

#include "mpris/MprisPlayerAdaptor.h"
#include "mpris/MprisRootAdaptor.h"
#include "mpris/MprisRules.h"
#include "mpris/MprisTarget.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString baseName = QStringLiteral("org.mpris.MediaPlayer2.voxtandem");
// RequestName: fail rather than wait in the queue for the name; the answer when we own it.
constexpr uint doNotQueue = 4;
// RequestName's reply when the caller now holds the name.
constexpr uint primaryOwner = 1;
} // namespace

MprisService::MprisService(const QDBusConnection &bus, MprisTarget &target, QString identity,
                           QString desktopEntry, QObject *parent)
    : QObject(parent), m_bus(bus), m_target(target), m_identity(std::move(identity)),
      m_desktopEntry(std::move(desktopEntry)), m_published(target.state())
{
    // Both adaptors are children of this and must exist before registerObject, which exports only
    // the adaptors it finds then.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    // Without the object registered no name is asked for, and busName stays empty.
    if (!m_bus.registerObject(QString::fromLatin1(objectPath), this,
                              QDBusConnection::ExportAdaptors))
        return;
    requestName(baseName, true);
}

MprisService::~MprisService()
{
    // Only a name the bus granted is released.
    if (!m_busName.isEmpty())
        m_bus.unregisterService(m_busName);
    m_bus.unregisterObject(QString::fromLatin1(objectPath));
}

void MprisService::requestName(const QString &name, bool fallBackToInstance)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    call << name << doNotQueue;
    // The call does not block; the watcher is parented to this, so it goes with the service if no
    // answer arrives.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, name, fallBackToInstance](QDBusPendingCallWatcher *w) {
                // deleteLater, not delete, because the watcher is still the sender of this signal.
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                // A bus error and any answer other than primary owner both count as a refusal.
                if (!reply.isError() && reply.value() == primaryOwner) {
                    m_busName = name;
                    emit nameAcquired(name);
                } else if (fallBackToInstance) {
                    // Retried once with fallBackToInstance false, so at most two names are asked
                    // for; pid 4321 gives org.mpris.MediaPlayer2.voxtandem.instance4321.
                    requestName(
                        baseName +
                            QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()),
                        false);
                }
            });
}

void MprisService::refresh()
{
    const MprisState now = m_target.state();
    // Compared with what was last sent, not with the previous refresh's result.
    const QVariantMap changed = MprisRules::changedProperties(m_published, now);
    m_published = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(objectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // PropertiesChanged's three arguments: the interface, the changed values and an empty list of
    // invalidated names.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    m_bus.send(signal);
}

void MprisService::announceSeek()
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(objectPath), QStringLiteral("org.mpris.MediaPlayer2.Player"),
        QStringLiteral("Seeked"));
    // A negative position (none) goes out as 0 through toMicroseconds.
    signal << MprisRules::toMicroseconds(m_target.position());
    m_bus.send(signal);
}
