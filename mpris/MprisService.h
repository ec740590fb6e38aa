// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpris/MprisState.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class MprisTarget;

// The program on the session bus as an MPRIS media player (org.mpris.MediaPlayer2 and its
// .Player), so media keys and the desktop's media controls reach it. The bus name is
// org.mpris.MediaPlayer2.voxtandem, or one with ".instance<pid>" appended while another
// Voxtandem has that. Asking for the name does not wait for the bus.
class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char *objectPath = "/org/mpris/MediaPlayer2";

    MprisService(const QDBusConnection &bus, MprisTarget &target, QString identity,
                 QString desktopEntry, QObject *parent = nullptr);
    ~MprisService() override;

    // The name owned on the bus; empty until the bus granted one.
    QString busName() const { return m_busName; }

    // Looks at the program again and tells the bus what changed.
    void refresh();
    // The film jumped: clients learn its new position (Seeked).
    void announceSeek();

    // For the adaptors.
    MprisTarget &target() const { return m_target; }
    const MprisState &published() const { return m_published; }
    QString identity() const { return m_identity; }
    QString desktopEntry() const { return m_desktopEntry; }

signals:
    // The bus granted a name.
    void nameAcquired(const QString &name);

private:
    void requestName(const QString &name, bool fallBackToInstance);

    QDBusConnection m_bus;
    MprisTarget &m_target;
    QString m_identity;
    QString m_desktopEntry;
    MprisState m_published;
    QString m_busName;
};
