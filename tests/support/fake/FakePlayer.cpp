// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fake/FakePlayer.h"

// sharedLog may be null, in which case calls go only to this player's own log.
FakePlayer::FakePlayer(QString name, QStringList *sharedLog, QWidget *parent)
    : MediaPlayerControl(parent), m_name(std::move(name)), m_log(sharedLog)
{
}

bool FakePlayer::open(const QString &path)
{
    // Logs the call, then answers with openSucceeds, so a test can make opening fail.
    record(QStringLiteral("open(%1)").arg(path));
    return openSucceeds;
}

void FakePlayer::play()
{
    record(QStringLiteral("play"));
}

void FakePlayer::pause()
{
    record(QStringLiteral("pause"));
}

void FakePlayer::stop()
{
    record(QStringLiteral("stop"));
}

// Each read takes the next scripted value; with scripted {1, 2} and position 5, reads give 1, 2,
// 5, 5.
double FakePlayer::getPosition() const
{
    record(QStringLiteral("getPosition"));
    if (scriptedPositions.empty())
        return position;
    const double next = scriptedPositions.front();
    scriptedPositions.pop_front();
    return next;
}

// A later read returns this value once the scripted values run out.
void FakePlayer::setPosition(double seconds)
{
    record(QStringLiteral("setPosition(%1)").arg(seconds));
    position = seconds;
}

// Only logged; speed has no effect on the values returned.
void FakePlayer::setSpeed(double ratio)
{
    record(QStringLiteral("setSpeed(%1)").arg(ratio));
}

double FakePlayer::getDuration() const
{
    record(QStringLiteral("getDuration"));
    return duration;
}

void FakePlayer::setProperty15(double value)
{
    record(QStringLiteral("setProperty15(%1)").arg(value));
}

int FakePlayer::getDisplaySize() const
{
    record(QStringLiteral("getDisplaySize"));
    return displaySize;
}

void FakePlayer::setDisplaySize(int size)
{
    record(QStringLiteral("setDisplaySize(%1)").arg(size));
    displaySize = size;
}

// Returns only this player's calls, without the name prefix.
QStringList FakePlayer::calls() const
{
    return m_ownLog;
}

// Clears only this player's log; the shared log keeps its entries.
void FakePlayer::clearLog()
{
    m_ownLog.clear();
}

// Const so that const getters can log; the shared entry gets a "name." prefix such as
// "movie.play".
void FakePlayer::record(const QString &call) const
{
    m_ownLog.append(call);
    if (m_log)
        m_log->append(m_name + QLatin1Char('.') + call);
}
