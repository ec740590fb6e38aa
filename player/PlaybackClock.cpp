/*
 * Estimates the playback position between the core's reports. Each report or state change sets an
 * anchor position and time, and while running and not held the position moves on from there at the
 * given speed. position() never goes below a floor, so a report slightly behind the estimate does
 * not step the time back; for example, an estimate of 10.5 with a report of 10.3 still shows 10.5,
 * while a report of 9.0 (more than 0.25 back) lowers the floor to 9.0. holdAt() pins the position
 * until release().
 */
#include "player/PlaybackClock.h"

#include <algorithm>

namespace {

// A report further behind than this is a real jump back (a restart inside the core), not
// the lateness of the report, and is taken as it is.
constexpr double kLatenessAllowance = 0.25;

double secondsBetween(PlaybackClock::Clock::time_point from, PlaybackClock::Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

void PlaybackClock::reset(double position)
{
    m_anchor = position;
    m_anchorTime = Clock::now();
    m_running = false;
    m_held = false;
    m_floor = position;
}

void PlaybackClock::holdAt(double position, Clock::time_point now)
{
    m_anchor = position;
    m_anchorTime = now;
    m_held = true;
    m_floor = position;
}

void PlaybackClock::release(Clock::time_point now)
{
    if (!m_held)
        return;
    m_anchorTime = now;
    m_held = false;
}

void PlaybackClock::setRunning(bool running, Clock::time_point now)
{
    if (running == m_running)
        return;
    // Re-anchoring first counts the time up to now at the old state.
    m_anchor = extrapolated(now);
    m_anchorTime = now;
    m_running = running;
}

void PlaybackClock::setSpeed(double speed, Clock::time_point now)
{
    m_anchor = extrapolated(now);
    m_anchorTime = now;
    m_speed = speed;
}

void PlaybackClock::report(double position, Clock::time_point now)
{
    if (m_held)
        return;
    if (position < m_floor - kLatenessAllowance)
        m_floor = position;
    m_anchor = position;
    m_anchorTime = now;
}

double PlaybackClock::extrapolated(Clock::time_point now) const
{
    if (!m_running || m_held)
        return m_anchor;
    // A time before the anchor counts as no time passed, so the estimate never runs backwards.
    return m_anchor + std::max(0.0, secondsBetween(m_anchorTime, now)) * m_speed;
}

double PlaybackClock::position(Clock::time_point now) const
{
    // m_floor is changed here although the method is const, so it must be declared mutable; this
    // keeps each shown position at least as large as the last.
    m_floor = std::max(m_floor, extrapolated(now));
    return m_floor;
}
