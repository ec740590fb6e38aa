// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>

// The position the listener hears, readable at any moment without asking the core.
//
// The core reports the audio clock only now and then; between reports the position is
// carried forward with the steady clock at the playback speed, unless the last two reports
// told the very same place: then the sound stands, and so does the position. A report that lands a
// little behind the carried-forward value re-anchors the clock but never makes the
// position read go backwards; only a seek does that.
class PlaybackClock {
public:
    using Clock = std::chrono::steady_clock;

    // Forget everything: stand still at position.
    void reset(double position, Clock::time_point now);
    // A seek was asked for: the position is the target (carried on from the moment of the
    // call while running, since the other track goes on meanwhile), and reports are
    // ignored until release().
    void holdAt(double position, Clock::time_point now);
    // The seek is done: reports count again.
    void release(Clock::time_point now);
    bool isHeld() const { return m_held; }
    bool isRunning() const { return m_running; }
    // Whether the last reports told the very same place while running: the sound stands.
    bool isStanding() const { return m_standing; }

    void setRunning(bool running, Clock::time_point now);
    void setSpeed(double speed, Clock::time_point now);
    // A position reported by the core. True when the reports show that the sound went on
    // from elsewhere and the clock has now followed it: a jump its owner must announce.
    // One report far off the clock's course is not enough for that (the core now and then
    // answers with a stale or passing value); it takes kJumpReports in a row that agree.
    bool report(double position, Clock::time_point now);
    // What is heard is known to be here, even if that is behind what was read before.
    void moveTo(double position, Clock::time_point now);

    double position(Clock::time_point now) const;
    // Where the reports since the last jump put the sound now, without the guard against
    // reading backwards.
    double heard(Clock::time_point now) const { return extrapolated(now); }
    // As many reports since the last jump as the clock ever goes by.
    bool isSettled() const { return m_reportCount >= kReportWindow; }
    int reportCount() const { return m_reportCount; }

private:
    double extrapolated(Clock::time_point now) const;
    void forgetReports();

    // The core's reports scatter: now and then one comes several ms behind the sound (never
    // ahead), and more often so in the first few hundred ms after a restart. The clock rests
    // on the last few, each taken as where playback started on the steady clock.
    static constexpr int kReportWindow = 7;
    static constexpr int kJumpReports = 3;
    std::array<double, kReportWindow> m_starts{};
    int m_reportCount = 0;

    // The last report while running: the same place told again while time went on means
    // the sound stands (an output that has not started yet, or has stalled), and the
    // position read waits there instead of running on ahead.
    bool m_hasLastReport = false;
    double m_lastReportPosition = 0.0;
    Clock::time_point m_lastReportTime{};
    bool m_standing = false;

    // Reports far off the clock's course, in a row, that agree on where the sound went.
    int m_offCourseReports = 0;
    double m_offCourseStart = 0.0;
    double m_offCoursePosition = 0.0;

    double m_anchor = 0.0;
    Clock::time_point m_anchorTime{};
    double m_speed = 1.0;
    bool m_running = false;
    bool m_held = false;
    // The last value read; positions read later do not fall below it.
    mutable double m_floor = 0.0;
};
