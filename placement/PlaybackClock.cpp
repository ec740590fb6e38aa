// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/PlaybackClock.h"

#include <algorithm>
#include <numeric>

namespace {

// A report further off than this is not the lateness of the report: either the sound
// really went on from elsewhere (a restart inside the core) or the report is wrong.
constexpr double kLatenessAllowance = 0.25;
// Off-course reports that started playback within this of each other tell of one place.
constexpr double kSameCourse = 0.05;
// Reports this close tell of one place the sound stands at, when at least this far apart.
constexpr double kStanding = 0.001;
constexpr double kStandingAfter = 0.01;

double secondsOf(PlaybackClock::Clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

double secondsBetween(PlaybackClock::Clock::time_point from, PlaybackClock::Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

void PlaybackClock::forgetReports()
{
    m_reportCount = 0;
    m_offCourseReports = 0;
    m_hasLastReport = false;
    m_standing = false;
}

void PlaybackClock::reset(double position, Clock::time_point now)
{
    forgetReports();
    m_anchor = position;
    m_anchorTime = now;
    m_running = false;
    m_held = false;
    m_floor = position;
}

void PlaybackClock::holdAt(double position, Clock::time_point now)
{
    forgetReports();
    m_anchor = position;
    m_anchorTime = now;
    m_held = true;
    m_floor = position;
}

void PlaybackClock::release(Clock::time_point now)
{
    if (!m_held)
        return;
    m_anchor = extrapolated(now);
    m_anchorTime = now;
    m_held = false;
    forgetReports();
}

void PlaybackClock::setRunning(bool running, Clock::time_point now)
{
    if (running == m_running)
        return;
    m_anchor = extrapolated(now);
    m_anchorTime = now;
    m_running = running;
    forgetReports();
}

void PlaybackClock::setSpeed(double speed, Clock::time_point now)
{
    m_anchor = extrapolated(now);
    m_anchorTime = now;
    m_speed = speed;
    forgetReports();
}

bool PlaybackClock::report(double position, Clock::time_point now)
{
    if (m_held)
        return false;
    if (!m_running) {
        if (position < m_floor - kLatenessAllowance)
            m_floor = position;
        m_anchor = position;
        m_anchorTime = now;
        return false;
    }
    const bool standsStill = m_hasLastReport &&
                             std::abs(position - m_lastReportPosition) <= kStanding &&
                             secondsBetween(m_lastReportTime, now) >= kStandingAfter;
    m_hasLastReport = true;
    m_lastReportPosition = position;
    m_lastReportTime = now;
    if (standsStill && std::abs(position - extrapolated(now)) <= kLatenessAllowance) {
        // The sound has not moved since the last report: the position read waits where it
        // stands (never going back), and the course starts anew once the sound moves.
        m_standing = true;
        m_anchor = position;
        m_anchorTime = now;
        m_reportCount = 0;
        m_offCourseReports = 0;
        return false;
    }
    if (m_standing) {
        m_standing = false;
        m_reportCount = 0;
        m_offCourseReports = 0;
    }
    bool jumped = false;
    if (m_reportCount > 0 && std::abs(position - extrapolated(now)) > kLatenessAllowance) {
        // Playback went on from elsewhere only if the next reports say so too; until then
        // the position read goes on as before.
        // They agree when they tell of one course, or of one place the sound stands at
        // (an output that has not started yet reports the same position over and over).
        const double start = secondsOf(now) - position / m_speed;
        const bool sameCourse = std::abs(start - m_offCourseStart) <= kSameCourse;
        const bool standing = std::abs(position - m_offCoursePosition) <= kStanding;
        if (m_offCourseReports > 0 && (sameCourse || standing))
            ++m_offCourseReports;
        else
            m_offCourseReports = 1;
        m_offCourseStart = start;
        m_offCoursePosition = position;
        // The very same place told twice while time went on is no stray value: the sound
        // has not moved, and the position read must not run on ahead of it any longer.
        const int needed = m_offCourseReports > 1 && standing ? 2 : kJumpReports;
        if (m_offCourseReports < needed)
            return false;
        forgetReports();
        m_hasLastReport = true;
        m_floor = position;
        jumped = true;
    } else if (m_reportCount == 0 && position < m_floor - kLatenessAllowance) {
        // The first report after a seek or a start: there is no course yet to hold it to.
        m_floor = position;
    } else {
        m_offCourseReports = 0;
    }
    m_starts[static_cast<std::size_t>(m_reportCount % kReportWindow)] =
        secondsOf(now) - position / m_speed;
    ++m_reportCount;
    const auto used = static_cast<std::size_t>(std::min(m_reportCount, kReportWindow));
    // A late report is one whose playback seems to have started later: the clock goes by
    // the earliest start but one, so that a single odd report either way is passed over.
    const std::size_t pick = used >= 4 ? 1 : used / 2;
    std::array<double, kReportWindow> sorted = m_starts;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(pick),
                     sorted.begin() + static_cast<long>(used));
    m_anchor = (secondsOf(now) - sorted[pick]) * m_speed;
    m_anchorTime = now;
    return jumped;
}

void PlaybackClock::moveTo(double position, Clock::time_point now)
{
    m_anchor = position;
    m_anchorTime = now;
    m_floor = position;
}

double PlaybackClock::extrapolated(Clock::time_point now) const
{
    if (!m_running || m_standing)
        return m_anchor;
    return m_anchor + std::max(0.0, secondsBetween(m_anchorTime, now)) * m_speed;
}

double PlaybackClock::position(Clock::time_point now) const
{
    m_floor = std::max(m_floor, extrapolated(now));
    return m_floor;
}
