// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/PairStep.h"

#include <algorithm>
#include <cmath>

double PairStep::standingOffset(double film, double translation, double speed)
{
    if (std::abs(film) <= kAtStart && std::abs(translation) <= kAtStart)
        return 0.0;
    return translation - speed * film;
}

std::optional<double> PairStep::startingPlace(double film, double translation, double speed) const
{
    if (std::abs(film) > kAtStart)
        return std::nullopt;
    // The film's reading may settle on its first sound after the placement; the
    // translation goes on standing at the offset from there.
    const double place = std::max(0.0, speed * film + m_kept.value_or(0.0));
    const double off = std::abs(place - translation);
    if (off > kAtStart || off <= kInStep)
        return std::nullopt;
    return place;
}

void PairStep::forget()
{
    m_lastReading.reset();
    m_watch = Watch::None;
    m_lookAt.reset();
    m_samples.clear();
    m_stoodSince.reset();
    m_quickSamples = false;
}

void PairStep::watchSteadily(TimePoint now)
{
    m_watch = Watch::Steady;
    m_lookAt = now + kSteadyLook;
}

void PairStep::paused(double offsetRead)
{
    // A pause that follows a start keeps the offset that start was watched to: reading it
    // anew each time would let what each correction leaves add up over many pauses.
    if (!m_kept)
        m_kept = offsetRead;
    forget();
}

void PairStep::stopped()
{
    m_kept.reset();
    forget();
}

void PairStep::placed(double offsetRead)
{
    m_kept = offsetRead;
    // A start set going meanwhile is still watched, now to this offset.
    if (m_watch != Watch::Start)
        forget();
}

void PairStep::moved(TimePoint now)
{
    m_kept.reset();
    forget();
    m_watch = Watch::Move;
    m_lookAt = now + kRecheck;
}

void PairStep::started(double offsetRead, TimePoint now)
{
    // Play pressed while the pair already plays (the window's button in full screen, after
    // the follow has started the translation) changes nothing.
    if (m_watch == Watch::Start)
        return;
    forget();
    if (!m_kept)
        m_kept = offsetRead;
    m_looks = 0;
    m_lastInStep = false;
    m_watch = Watch::Start;
    m_lookAt = now + kSettle;
}

void PairStep::restarted(double offset, TimePoint now)
{
    forget();
    m_kept = offset;
    m_looks = 0;
    m_lastInStep = false;
    m_watch = Watch::Start;
    m_quickSamples = true;
    m_lookAt = now + kRunningSettle;
}

void PairStep::jumped(Player player, double from, double to, TimePoint now)
{
    m_lastReading.reset();
    const double size = std::abs(to - from);
    if (player == Player::Film && m_watch == Watch::Start && size <= kStartSlip) {
        m_samples.clear();
        m_quickSamples = false;
        m_looks = 0;
        m_lastInStep = false;
        m_lookAt = std::max(*m_lookAt, now + kSettle);
        return;
    }
    // A player's own correction while the offset a move left is being read: read it once
    // that correction is over too.
    if (size > kTransitionSlip || m_watch == Watch::Move)
        moved(now);
}

bool PairStep::soundsStand(double film, double translation, double speed, TimePoint now)
{
    if (m_watch == Watch::None)
        return false;
    const auto last = m_lastReading;
    m_lastReading = Reading{film, translation, now};
    if (!last)
        return false;
    const double elapsed = std::chrono::duration<double>(now - last->at).count();
    // Readings further apart than two looks of one watch are of another; closer than the
    // looks at a standing sound, they are a look's quick readings, and a few ms of a late
    // clock report would weigh too much in them.
    if (elapsed < 0.04 || elapsed > 2.0)
        return false;
    if (film - last->film >= 0.5 * elapsed &&
        translation - last->translation >= 0.5 * elapsed * speed) {
        if (m_stoodSince) {
            m_stoodSince.reset();
            m_quickSamples = true;
            m_samples.clear();
            m_lookAt = now + kRunningSettle;
        }
        return false;
    }
    m_samples.clear();
    if (m_watch == Watch::Move || m_watch == Watch::Steady) {
        m_lookAt = now + kRecheck;
    } else {
        m_looks = 0;
        m_lastInStep = false;
        if (!m_stoodSince)
            m_stoodSince = now;
        m_quickSamples = false;
        m_lookAt = now + (now - *m_stoodSince < kWakingStand ? kStandingLook : kSettle);
    }
    return true;
}

std::optional<double> PairStep::takeMedian()
{
    if (m_samples.size() < static_cast<std::size_t>(kSamples))
        return std::nullopt;
    std::nth_element(m_samples.begin(), m_samples.begin() + kSamples / 2, m_samples.end());
    const double median = m_samples[kSamples / 2];
    m_samples.clear();
    return median;
}

std::optional<double> PairStep::look(double offsetRead, bool bothPlaying, TimePoint now)
{
    if (!m_lookAt || now < *m_lookAt)
        return std::nullopt;
    m_lookAt.reset();
    if (!bothPlaying) {
        // Either stands on its own: what the pair had is read at the next pause instead.
        m_samples.clear();
        m_watch = Watch::None;
        return std::nullopt;
    }
    m_samples.push_back(offsetRead);
    const auto reading = takeMedian();
    if (!reading) {
        m_lookAt = now + (m_quickSamples ? kQuickSampleEvery : kSampleEvery);
        return std::nullopt;
    }
    m_quickSamples = false;
    if (m_watch == Watch::Move || !m_kept) {
        m_kept = *reading;
        watchSteadily(now);
        return std::nullopt;
    }
    const double slip = *reading - *m_kept;
    if (m_watch == Watch::Steady) {
        if (std::abs(slip) > kTransitionSlip) {
            m_watch = Watch::None;
            return std::nullopt;
        }
        if (std::abs(slip) <= kDropoutSlip) {
            watchSteadily(now);
            return std::nullopt;
        }
        // Put back, and looked at as after a start until two looks find it in step.
        m_watch = Watch::Start;
        m_looks = 1;
        m_lastInStep = false;
        m_lookAt = now + kRecheck;
        m_lastReading.reset();
        return m_kept;
    }
    const double limit = m_looks == 0 ? kStartSlip : kTransitionSlip;
    ++m_looks;
    if (std::abs(slip) > limit) {
        m_watch = Watch::None;
        return std::nullopt;
    }
    const bool inStep = std::abs(slip) <= kInStep;
    // The first readings after a start may still be settling: a pair found in step is
    // looked at once more, and a correction until a look finds it in step after it.
    const bool settled = inStep && m_lastInStep;
    m_lastInStep = inStep;
    if (!settled && m_looks < kMaxLooks)
        m_lookAt = now + kRecheck;
    else
        watchSteadily(now);
    if (inStep)
        return std::nullopt;
    // What the translation read before this placement tells nothing of its sound after.
    m_lastReading.reset();
    return m_kept;
}
