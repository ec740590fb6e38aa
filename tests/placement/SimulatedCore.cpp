// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/placement/SimulatedCore.h"

#include <algorithm>
#include <cmath>

namespace {
// Simulated time moves in ticks of 0.1 ms. Each deadline below is therefore met at the first tick
// on or after it, up to 0.1 ms late.
constexpr double kStep = 0.0001;
}

SimulatedCore::SimulatedCore(Placement::Track track, CoreBehaviour behaviour, double duration)
    : placement(track), m_behaviour(behaviour), m_duration(duration)
{
}

std::chrono::steady_clock::duration SimulatedCore::toDuration(double seconds)
{
    // at() adds this to a default TimePoint, so m_t (which starts at 1000 s) maps to 1000 s after
    // that epoch.
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

void SimulatedCore::load()
{
    carryOut(placement.reset(at()));
    placement.setDuration(m_duration);
    // A loaded file stands at its first sound. With firstSound 0.023, heard() reads 0.023 until
    // the core plays.
    m_anchor = m_behaviour.firstSound;
    m_anchorAt = m_t;
    carryOut(placement.loaded(std::nullopt, at()));
    // The core restarts at the file's start once it is loaded, and the player asks it there.
    carryOut(placement.restarted(at()));
}

void SimulatedCore::play()
{
    // The anchor must move before m_playing turns true. Otherwise heard() would count the time
    // spent standing as time played.
    moveAnchor();
    m_playing = true;
    placement.setRunning(true, at());
    placement.setPlaying(true);
    // kClockPoll is in milliseconds and is converted to seconds here. The first poll comes one
    // interval after Play.
    m_pollInterval = Placement::kClockPoll.count() / 1000.0;
    m_pollAt = m_t + m_pollInterval;
}

void SimulatedCore::pause()
{
    carryOut(placement.pause(at()));
    // m_playing is still true at this point, so the anchor takes in the sound played up to this
    // tick before the core stops.
    moveAnchor();
    m_playing = false;
    placement.setPlaying(false);
    m_pollAt.reset();
}

void SimulatedCore::stop()
{
    moveAnchor();
    m_playing = false;
    m_pollAt.reset();
    carryOut(placement.stop(at()));
}

void SimulatedCore::place(double seconds)
{
    carryOut(placement.place(seconds, at()));
}

void SimulatedCore::setPace(double pace)
{
    carryOut(placement.setPace(pace));
    // The time since the last anchor is counted at the old speed. With the anchor at 10 s set at
    // t=1000, speed 1 and now t=1002, the new anchor is 12 before the pace changes.
    moveAnchor();
    m_speed = pace;
    m_speedNoticeAt = m_t + m_behaviour.speedNoticedAfter;
}

double SimulatedCore::heard() const
{
    // Throughout a seek, heard() stays at the position from when the seek was made.
    if (m_restartAt)
        return m_anchor;
    // With the anchor at 5 set at t=1000, speed 1.5 and t=1002, this gives 5 + 2×1.5 = 8.
    return m_playing ? m_anchor + (m_t - m_anchorAt) * m_speed : m_anchor;
}

void SimulatedCore::moveAnchor()
{
    m_anchor = heard();
    m_anchorAt = m_t;
}

void SimulatedCore::carryOut(const PlacementActions &newActions)
{
    for (const PlacementAction &action : newActions) {
        actions.push_back(action);
        if (const auto *seek = std::get_if<SeekTo>(&action)) {
            ++m_seeksMade;
            // firstRestartAfter, when set, applies only to the first seek. Later seeks use
            // restartAfter.
            const double restartAfter = m_seeksMade == 1 && m_behaviour.firstRestartAfter
                                            ? *m_behaviour.firstRestartAfter
                                            : m_behaviour.restartAfter;
            moveAnchor();
            m_restartAt = m_t + restartAfter;
            double lands = seek->aim;
            if (m_behaviour.frame > 0)
                lands = std::ceil(seek->aim / m_behaviour.frame - 1e-9) * m_behaviour.frame;
            m_restartPosition = std::max(lands, m_behaviour.firstSound);
            m_seekId = seek->id;
            m_replyAt = m_t + m_behaviour.replyAfter;
            // A slip pending from an earlier restart is dropped. A new one is armed only when this
            // seek restarts.
            m_slipAt.reset();
        } else if (const auto *change = std::get_if<ChangeSpeed>(&action)) {
            moveAnchor();
            m_speed = change->speed;
            m_speedNoticeAt = m_t + m_behaviour.speedNoticedAfter;
            m_speedChangeOverAt = m_t + std::chrono::duration<double>(change->lasting).count();
        } else if (std::holds_alternative<RestoreSpeed>(action)) {
            moveAnchor();
            m_speed = placement.pace();
            m_speedNoticeAt = m_t + m_behaviour.speedNoticedAfter;
            m_speedChangeOverAt.reset();
        } else if (std::holds_alternative<AskClock>(action)) {
            askClock();
        } else if (std::holds_alternative<AskClockSooner>(action)) {
            const double often = Placement::kClockPoll.count() / 1000.0;
            // This only takes effect while polling and when the interval differs from kClockPoll.
            // The next poll is then brought to one base interval from now.
            if (m_pollAt && m_pollInterval != often) {
                m_pollInterval = often;
                m_pollAt = m_t + often;
            }
        }
    }
}

void SimulatedCore::askClock()
{
    // No answer is given while the sound is silent during a seek.
    if (m_restartAt)
        return;
    ++m_answersGiven;
    double late = 0.0;
    if (m_behaviour.lateEvery > 0 && m_answersGiven % m_behaviour.lateEvery == 0)
        late += m_behaviour.lateBy;
    if (m_behaviour.scatter > 0)
        late += std::uniform_real_distribution<double>(0.0, m_behaviour.scatter)(m_random);
    const double answerAt = m_t + m_behaviour.answerAfter;
    // The answer reports where the sound will be when it arrives, less its lateness at the current
    // speed. With heard 10, speed 1, answerAfter 0.0005 and late 0.02, it gives 9.9805.
    const double soundThen = heard() + (m_playing ? m_behaviour.answerAfter * m_speed : 0.0);
    const double off = !m_playing && m_seeksMade > 0 ? m_behaviour.pausedSeekAnswerOff : 0.0;
    m_answers.push_back({answerAt, soundThen - late * m_speed + off});
}

void SimulatedCore::step()
{
    m_t += kStep;
    if (m_replyAt && m_t >= *m_replyAt) {
        m_replyAt.reset();
        placement.seekFinished(m_seekId, true, at());
    }
    if (m_restartAt && m_t >= *m_restartAt) {
        m_restartAt.reset();
        // The sound resumes at the landing place, however long the restart took.
        m_anchor = m_restartPosition;
        m_anchorAt = m_t;
        if (m_behaviour.slipAfter)
            m_slipAt = m_t + *m_behaviour.slipAfter;
        carryOut(placement.restarted(at()));
    }
    // A slip falling due while paused stays pending until the core plays again.
    if (m_slipAt && m_t >= *m_slipAt && m_playing) {
        m_slipAt.reset();
        moveAnchor();
        m_anchor += m_behaviour.slipBy;
    }
    if (m_speedNoticeAt && m_t >= *m_speedNoticeAt) {
        m_speedNoticeAt.reset();
        placement.speedChanged(m_speed, at());
    }
    if (m_speedChangeOverAt && m_t >= *m_speedChangeOverAt) {
        m_speedChangeOverAt.reset();
        carryOut(placement.speedChangeOver());
    }
    // The index only advances when nothing is erased. Answers that carryOut queues here are due no
    // earlier than answerAfter from now.
    for (std::size_t i = 0; i < m_answers.size();) {
        if (m_t >= m_answers[i].at) {
            const double position = m_answers[i].position;
            m_answers.erase(m_answers.begin() + static_cast<long>(i));
            carryOut(placement.audioClock(position, at()));
        } else {
            ++i;
        }
    }
    // This check is skipped during a seek, because heard() is frozen then.
    if (m_playing && !m_restartAt && heard() >= m_duration) {
        // The core's end of file: it stops and says so; the player stops polling.
        m_anchor = m_duration;
        m_anchorAt = m_t;
        m_playing = false;
        m_pollAt.reset();
        placement.setAtEnd(true);
        placement.restAtEnd(at());
        placement.setPlaying(false);
    }
    if (m_t >= m_displayAt) {
        // m_displayAt starts at 0, so the first tick reads the position. After that it is read
        // every 0.1 s.
        m_displayAt = m_t + 0.1;
        placement.position(at());
    }
    if (m_pollAt && m_t >= *m_pollAt) {
        if (placement.wantsClock())
            askClock();
        // The placement chooses each next interval, so the poll rate follows what it last asked
        // for.
        m_pollInterval = placement.clockInterval().count() / 1000.0;
        m_pollAt = m_t + m_pollInterval;
    }
}

void SimulatedCore::run(double seconds)
{
    const double until = m_t + seconds;
    // The loop can overshoot `until` by up to one tick.
    while (m_t < until)
        step();
}

int SimulatedCore::seeks() const
{
    int n = 0;
    // This counts every seek asked for since construction, including the ones from load() and
    // stop().
    for (const auto &action : actions)
        n += std::holds_alternative<SeekTo>(action) ? 1 : 0;
    return n;
}

int SimulatedCore::speedChanges() const
{
    int n = 0;
    for (const auto &action : actions)
        n += std::holds_alternative<ChangeSpeed>(action) ? 1 : 0;
    return n;
}

std::vector<AnnounceJump> SimulatedCore::jumps() const
{
    std::vector<AnnounceJump> found;
    for (const auto &action : actions)
        if (const auto *jump = std::get_if<AnnounceJump>(&action))
            found.push_back(*jump);
    return found;
}
