// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpris/MprisService.h"
#include "mpris/MprisTarget.h"

#include <QObject>
#include <QTimer>
#include <memory>

class Form1;

// The window as the desktop's media controls see it: the film's state, title and position,
// and the window's own handlers behind Play, Pause, Stop and a seek.
class MprisWiring : public QObject, private MprisTarget {
    Q_OBJECT
public:
    // Made after the window, gone before it. `desktopEntry` names the program's desktop file.
    MprisWiring(Form1 &window, const QDBusConnection &bus, const QString &desktopEntry,
                QObject *parent = nullptr);
    ~MprisWiring() override;

    const MprisService &service() const { return *m_service; }

private:
    MprisState state() const override;
    double position() const override;
    void play() override;
    void pause() override;
    void stop() override;
    void moveTo(double seconds) override;
    void next() override;
    void previous() override;
    void raise() override;
    void quit() override;

    Form1 &m_window;
    int m_moviePlayState;
    // Film numbers tell the clients that another film was opened.
    mutable QString m_lastFilm;
    mutable int m_filmNumber = 0;
    std::unique_ptr<MprisService> m_service;
    // The film's length and the buttons change without a notification.
    QTimer m_poll;
};
