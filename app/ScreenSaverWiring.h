// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screensaver/ScreenSaverInhibitor.h"

#include <QObject>

class Form1;

// Keeps the screen awake while the window's film plays: held when the film starts,
// released when it pauses, stops, reaches its end, and when the window closes.
class ScreenSaverWiring : public QObject {
    Q_OBJECT
public:
    // Made after the window is shown, gone before the window.
    ScreenSaverWiring(Form1 &window, const QDBusConnection &bus, QObject *parent = nullptr);

    const ScreenSaverInhibitor &inhibitor() const { return m_inhibitor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Form1 &m_window;
    ScreenSaverInhibitor m_inhibitor;
};
