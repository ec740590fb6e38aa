// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/Placement.h"

#include "placement/SeekTarget.h"

#include <algorithm>
#include <cmath>

namespace {

using std::chrono::milliseconds;

// A placement this close to where a playing file already is would be heard as a gap if
// it seeked; it is made up by a short change of speed instead.
constexpr double kNudgeLimit = 0.010;
// Closer than this nothing is done at all.
constexpr double kIgnorableGap = 0.0005;
// How long a correction should take, and the bounds of the speed change for it: 2 % is a
// third of a semitone for half a second, not heard as a change of pitch.
constexpr double kNudgeSeconds = 0.5;
constexpr double kMinSpeedChange = 0.002;
constexpr double kMaxSpeedChange = 0.02;

// Right after playback restarts the audio clock still settles; where a seek was really
// heard is read this long after.
constexpr milliseconds kLandingSettle(200);
constexpr milliseconds kLandingRecheck(400);
// Reports after a restart that show a seek too slow to have landed in step.
constexpr int kEarlyReports = 3;
// Looks at one placement, corrections included.
constexpr int kLandingLooks = 4;
// A film heard this far off its own steady course, this soon after its seek, has slipped.
constexpr double kFilmSlip = 0.001;
constexpr milliseconds kFilmWatch(1500);
// A report moves the position read on by up to this without saying so: reports scatter by
// up to ten ms or so on a busy machine, and a follower told of every such step would seek
// after it. More (a film's sound slipping by a picture) is a jump.
constexpr double kUnannouncedStep = 0.02;
// Beyond this a seek takes long enough to be a fault, not a delay worth aiming ahead for.
constexpr double kMaxSeekLatency = 0.05;
constexpr milliseconds kSlowSeek(30);
// A first sound stamped further in than this is no priming.
constexpr double kLongestPriming = 0.5;

double secondsBetween(Placement::TimePoint from, Placement::TimePoint to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

Placement::Placement(Track track) : m_track(track)
{
    m_clock.reset(0.0, TimePoint{});
}

PlacementActions Placement::reset(TimePoint now)
{
    PlacementActions actions;
    endSpeedChange(actions);
    m_landing.reset();
    m_filmLine.reset();
    m_duration = 0.0;
    m_hasAudioClock = false;
    m_atEnd = false;
    m_clock.reset(0.0, now);
    return actions;
}

PlacementActions Placement::loaded(std::optional<double> seekTo, TimePoint now)
{
    PlacementActions actions;
    m_clock.reset(0.0, now);
    m_firstSound.reset();
    m_standsWhereLoaded = !seekTo;
    // The duration may not be known yet: the core clamps at the end by itself.
    if (seekTo)
        seekExactly(std::max(0.0, *seekTo), now, actions);
    m_clock.setRunning(m_playing, now);
    return actions;
}

PlacementActions Placement::pause(TimePoint now)
{
    PlacementActions actions;
    endSpeedChange(actions);
    m_landing.reset();
    m_filmLine.reset();
    m_clock.setRunning(false, now);
    return actions;
}

PlacementActions Placement::stop(TimePoint now)
{
    // Stopped first: a seek made while playing is looked at once the sound goes on, where
    // it is due the time since the seek later, and the time stopped would count as played.
    PlacementActions actions = pause(now);
    m_playing = false;
    seekExactly(0.0, now, actions);
    if (m_firstSound)
        m_clock.holdAt(*m_firstSound, now);
    return actions;
}

double Placement::position(TimePoint now) const
{
    const double position = m_clock.position(now);
    return m_duration > 0 ? std::clamp(position, 0.0, m_duration) : std::max(position, 0.0);
}

PlacementActions Placement::place(double seconds, TimePoint now)
{
    PlacementActions actions;
    const double target = seekTarget(seconds, m_duration);
    const double old = position(now);
    const double gap = target - old;
    if (m_playing && !m_clock.isHeld() && !m_atEnd && std::abs(gap) <= kNudgeLimit) {
        // A look still to come at where the last seek was heard would measure against the
        // place asked for before this one: look instead, once the correction is heard,
        // whether it got the translation there.
        m_landing.reset();
        m_filmLine.reset();
        const auto correcting =
            std::abs(gap) > kIgnorableGap ? changeSpeedBy(gap, actions) : milliseconds(0);
        if (m_track == Track::Translation)
            m_landing = Landing{target, 0.0, now, now, true, correcting + kLandingRecheck, 1};
        // The position read stays the one heard; it reaches the target as the speed works.
        actions.push_back(AnnounceJump{old, position(now)});
        return actions;
    }
    seekExactly(target, now, actions);
    actions.push_back(AnnounceJump{old, position(now)});
    return actions;
}

PlacementActions Placement::seekTo(double seconds, TimePoint now)
{
    PlacementActions actions;
    seekExactly(seconds, now, actions);
    return actions;
}

void Placement::seekExactly(double seconds, TimePoint now, PlacementActions &actions)
{
    endSpeedChange(actions);
    m_standsWhereLoaded = false;
    actions.push_back(AskClockSooner{});
    ++m_seeksAsked;
    m_atEnd = false;
    m_clock.holdAt(seconds, now);
    m_landing.reset();
    m_filmLine.reset();
    double aim = seconds;
    if (m_playing) {
        // The sound only stops while a file seeks: aim where the position read will be
        // when it is heard again.
        const double ahead = m_track == Track::Translation ? m_seekLatency * m_pace : 0.0;
        if (m_duration <= 0 || seconds + ahead < m_duration)
            aim += ahead;
        m_landing = Landing{seconds, aim - seconds, now, std::nullopt, false, kLandingSettle, 0};
    }
    actions.push_back(SeekTo{aim, m_seeksAsked});
}

void Placement::seekAgain(double seconds, TimePoint now, PlacementActions &actions)
{
    const double old = position(now);
    seekExactly(seconds, now, actions);
    if (m_landing)
        m_landing->retried = true;
    actions.push_back(AnnounceJump{old, position(now)});
}

void Placement::endSpeedChange(PlacementActions &actions)
{
    if (!m_changingSpeed)
        return;
    m_changingSpeed = false;
    actions.push_back(RestoreSpeed{});
}

PlacementActions Placement::speedChangeOver()
{
    PlacementActions actions;
    endSpeedChange(actions);
    return actions;
}

PlacementActions Placement::setPace(double pace)
{
    PlacementActions actions;
    if (!(pace > 0.0))
        return actions;
    endSpeedChange(actions);
    m_pace = pace;
    return actions;
}

milliseconds Placement::changeSpeedBy(double gap, PlacementActions &actions)
{
    // The new speed reaches the ear after the sound already buffered, and so does the
    // return to normal speed: timing both from here makes up exactly speed change x time.
    actions.push_back(AskClockSooner{});
    const double change =
        std::clamp(std::abs(gap) / kNudgeSeconds, kMinSpeedChange, kMaxSpeedChange);
    // At a pace other than 1 the change of speed makes up pace x change file seconds a second.
    const auto lasting = milliseconds(std::lround(std::abs(gap) / (change * m_pace) * 1000));
    m_changingSpeed = true;
    actions.push_back(ChangeSpeed{m_pace * (gap > 0 ? 1.0 + change : 1.0 - change), lasting});
    return lasting;
}

PlacementActions Placement::audioClock(double position, TimePoint now)
{
    PlacementActions actions;
    m_hasAudioClock = true;
    if (m_standsWhereLoaded) {
        // Only the first answer after loading tells it, and only while the file stands.
        m_standsWhereLoaded = false;
        if (!m_clock.isRunning() && position >= 0.0 && position < kLongestPriming)
            m_firstSound = position;
    }
    // The position read goes on steadily; where a report moves it on by more than the
    // scatter of reports once the clock has settled (the sound found elsewhere, a film
    // slipping a picture), those placed by this player must hear of it. The first reports
    // after a start or a seek only settle the clock: a seek's own landing is looked at
    // below, and a start is the pair's to keep in step.
    const bool wasSettled = m_clock.isSettled();
    const double before = this->position(now);
    const bool jumped = m_clock.report(position, now);
    if (m_landing)
        checkLanding(now, actions);
    else if (m_track == Track::Film)
        watchFilm(now, actions);
    const bool announced = std::any_of(actions.begin(), actions.end(), [](const auto &action) {
        return std::holds_alternative<AnnounceJump>(action);
    });
    const double after = this->position(now);
    if (!announced && (jumped || (wasSettled && std::abs(after - before) > kUnannouncedStep)))
        actions.push_back(AnnounceJump{before, after});
    return actions;
}

void Placement::pictureClock(double position, TimePoint now)
{
    // Only for files without sound: the picture's clock steps one frame at a time.
    if (!m_hasAudioClock)
        m_clock.report(position, now);
}

PlacementActions Placement::restarted(TimePoint now)
{
    PlacementActions actions;
    if (m_seeksTaken != m_seeksAsked)
        return actions;
    m_clock.release(now);
    // Paused, nothing polls: where the seek really landed is read once.
    actions.push_back(AskClock{});
    if (m_landing && !m_landing->restartedAt)
        m_landing->restartedAt = now;
    return actions;
}

void Placement::seekFinished(std::uint64_t id, bool ok, TimePoint now)
{
    m_seeksTaken = std::max(m_seeksTaken, id);
    // A seek the core refused never restarts playback.
    if (!ok && m_seeksTaken == m_seeksAsked)
        m_clock.release(now);
}

PlacementActions Placement::seekAbandoned(TimePoint now)
{
    PlacementActions actions;
    if (!m_clock.isHeld())
        return actions;
    m_seeksTaken = m_seeksAsked;
    m_landing.reset();
    m_filmLine.reset();
    m_clock.release(now);
    actions.push_back(AskClock{});
    return actions;
}

void Placement::restAtEnd(TimePoint now)
{
    const double reached = position(now);
    m_clock.setRunning(false, now);
    m_clock.release(now);
    // A file whose length was never told (a stream's container, a picture) ends where it
    // was heard last, not back at its start.
    m_clock.report(m_duration > 0 ? m_duration : reached, now);
}

milliseconds Placement::clockInterval() const
{
    const bool steady = !m_landing && !m_filmLine && !m_changingSpeed && m_clock.isSettled();
    return steady ? kSteadyClockPoll : kClockPoll;
}

void Placement::watchFilm(TimePoint now, PlacementActions &actions)
{
    // A film's sound may still slip after its restart (by a whole picture, a few hundred ms
    // later, as the core settles its picture and sound): the translation, placed by the
    // film, must hear of that as of a jump.
    if (!m_filmLine)
        return;
    if (now - m_filmLine->landedAt > kFilmWatch) {
        m_filmLine.reset();
        return;
    }
    if (!m_playing || m_changingSpeed || !m_clock.isSettled())
        return;
    const double heard = m_clock.heard(now);
    const double due = m_filmLine->position + m_pace * secondsBetween(m_filmLine->at, now);
    if (std::abs(heard - due) <= kFilmSlip)
        return;
    const double old = position(now);
    m_clock.moveTo(heard, now);
    m_filmLine = Line{heard, now, m_filmLine->landedAt};
    actions.push_back(AnnounceJump{old, position(now)});
}

void Placement::checkLanding(TimePoint now, PlacementActions &actions)
{
    if (!m_playing || !m_landing->restartedAt)
        return;
    const double due = m_landing->target + m_pace * secondsBetween(m_landing->askedAt, now);
    if (now - *m_landing->restartedAt < m_landing->settle || !m_clock.isSettled()) {
        // A seek that had to read far into the file (a long VBR file) restarts a whole
        // seek's time behind. The first reports show that plainly, and one more seek, now
        // quick, is better made at once than after the clock has settled.
        if (m_track == Track::Translation && !m_landing->retried &&
            m_clock.reportCount() >= kEarlyReports &&
            std::abs(due - m_clock.heard(now)) > kNudgeLimit) {
            seekAgain(due, now, actions);
        }
        return;
    }
    const double heard = m_clock.heard(now);
    const Landing landing = *m_landing;
    m_landing.reset();
    const double behind = due - heard;
    if (m_track == Track::Film) {
        // A film must decode its picture from the last key frame before its sound can go
        // on, and starts that sound with a picture: it is heard later than the position
        // read had it. Reading true again is a jump, which others placed by it must hear of.
        if (std::abs(behind) > kIgnorableGap) {
            const double old = position(now);
            m_clock.moveTo(heard, now);
            actions.push_back(AnnounceJump{old, position(now)});
        }
        m_filmLine = Line{heard, now, now};
        return;
    }
    // A seek that had to read far into the file (to find its place in a long VBR file) says
    // nothing about the next one.
    if (landing.looks == 0 && *landing.restartedAt - landing.askedAt < kSlowSeek)
        m_seekLatency =
            std::clamp(m_seekLatency + 0.5 * ((landing.aimAhead + behind) / m_pace - m_seekLatency),
                       0.0, kMaxSeekLatency);
    // One look rests on a few hundred ms of reports and may be a little off; every
    // correction is looked at again once it has been heard, until two looks agree that
    // nothing is left to do.
    const auto lookAgainAfter = [&](milliseconds correcting) {
        if (landing.looks + 1 < kLandingLooks)
            m_landing = Landing{landing.target,
                                landing.aimAhead,
                                landing.askedAt,
                                now,
                                true,
                                correcting + kLandingRecheck,
                                landing.looks + 1};
    };
    if (std::abs(behind) <= kIgnorableGap) {
        if (landing.looks == 0)
            lookAgainAfter(milliseconds(0));
    } else if (std::abs(behind) <= kNudgeLimit) {
        lookAgainAfter(changeSpeedBy(behind, actions));
    } else if (!landing.retried) {
        seekAgain(due, now, actions);
    }
}
