// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScreenSaverWiring.h"

#include "app/Form1.h"
#include "player/MediaPlayerControl.h"

#include <QEvent>
#include <QGuiApplication>

ScreenSaverWiring::ScreenSaverWiring(Form1 &window, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_window(window),
      m_inhibitor(bus, QStringLiteral("Voxtandem"), tr("Playing a film"))
{
    // The portal shows whose inhibition it is by the window.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window.windowHandle())
        m_inhibitor.setWindowIdentifier(QStringLiteral("x11:") +
                                        QString::number(window.winId(), 16));
    connect(&window.moviePlayer(), &MediaPlayerControl::playStateChanged, this,
            [this](int, int newState) {
                m_inhibitor.setHeld(newState == MediaPlayerControl::Playing);
            });
    window.installEventFilter(this);
}

bool ScreenSaverWiring::eventFilter(QObject *watched, QEvent *event)
{
    // The program ends with its window; the desktop hears of it before the bus goes.
    if (watched == &m_window && event->type() == QEvent::Close)
        m_inhibitor.setHeld(false);
    return QObject::eventFilter(watched, event);
}
