// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/MediaPlayerControl.h"

#include <QStringList>
#include <deque>

// A player that plays nothing: it answers with scripted values and writes every call, in
// order, into a log that several players may share, so a test sees which player was asked
// first and how often a position was read.
//
// Log entries look like "movie.getPosition", "translation.setPosition(57)", "movie.open(/a.mpg)".
class FakePlayer : public MediaPlayerControl {
    Q_OBJECT
public:
    FakePlayer(QString name, QStringList *sharedLog, QWidget *parent = nullptr);

    // What getPosition returns: first the scripted values in turn, then `position`.
    double position = NoPosition;
    mutable std::deque<double> scriptedPositions;
    double duration = 0.0;
    int displaySize = Windowed;
    bool openSucceeds = true;
    // What getVolume returns.
    double volume = 100.0;

    bool open(const QString &path) override;
    void play() override;
    void pause() override;
    void stop() override;
    double getPosition() const override;
    void setPosition(double seconds) override;
    double getDuration() const override;
    void setSpeed(double ratio) override;
    void setProperty15(double value) override;
    int getDisplaySize() const override;
    void setDisplaySize(int size) override;
    double getVolume() const override { return volume; }

    // Calls of this player only, without the name.
    QStringList calls() const;
    void clearLog();

    void announcePlayState(int oldState, int newState)
    {
        emit playStateChanged(oldState, newState);
    }
    void announcePosition(double oldPosition, double newPosition)
    {
        emit positionChanged(oldPosition, newPosition);
    }

private:
    void record(const QString &call) const;

    QString m_name;
    QStringList *m_log;
    mutable QStringList m_ownLog;
};
