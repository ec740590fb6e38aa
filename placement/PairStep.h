// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

// The offset between the film and the translation as heard, kept across the pair's own
// transitions: Play, Pause and Stop from the window, and the film paused or resumed in full
// screen with the translation following it.
//
// Each player starts and stops its sound a little apart from the other (the film waits for
// its picture; a core takes its pause a moment after it is asked), so every transition
// leaves the pair up to a few ms further apart than before, and a film paused a hundred
// times would lose tens of ms. The pair therefore keeps the offset it had when it was
// paused (or, at a first start, the one a rule placed it at while both stood, else the one
// its positions read while they stood) and, once both players' clocks have settled after
// the start, puts the translation back at it. What is left is small, so the player makes
// it up by the inaudible change of speed every small placement uses.
//
// Anything that moves either player on its own (its own seek bar, a rule's placement, a
// jump the film announces) makes the offset it leaves the one to keep from then on: it is
// read while both play, once the move has settled, or else at the next pause; a rule's
// placement while both stand is read at once. A player paused or stopped on its own is
// left alone.
//
// Offsets are translation minus speed x film. Nothing here reads a clock: the time comes
// in with every call.
class PairStep {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // After both are set going, their clocks have seven reports each and the film's sound
    // has caught up with its picture by this time.
    static constexpr std::chrono::milliseconds kSettle{600};
    // A correction's change of speed (at most half a second) and the player's own look at
    // it are over by this time.
    static constexpr std::chrono::milliseconds kRecheck{1200};
    // Closer than this the placement would not act: the pair is in step.
    static constexpr double kInStep = 0.0005;
    // A pause and a resume lose a few ms. A start may lose more: a film whose picture
    // output is still being made ready starts its sound up to a second late. A pair further
    // off than this was moved by something that did not say so, and is not dragged back.
    static constexpr double kTransitionSlip = 0.1;
    static constexpr double kStartSlip = 2.0;
    // Looks at one start, corrections included: until two agree that the pair is in step.
    static constexpr int kMaxLooks = 4;
    // One reading of the two clocks may be a few tenths of a ms off; a look goes by the
    // median of this many, taken this far apart.
    static constexpr int kSamples = 5;
    static constexpr std::chrono::milliseconds kSampleEvery{100};
    // Players standing no further in than this are both at their start.
    static constexpr double kAtStart = 0.05;
    // While a start's sound stands the pair is looked at this often, so that the moment
    // both run is seen within a look or two. Their clocks, asked every 25 ms while a sound
    // stands, then read true after a few reports, and the look takes its readings as often:
    // a pair that began a few ms apart is made up before its second second.
    static constexpr std::chrono::milliseconds kStandingLook{50};
    static constexpr std::chrono::milliseconds kRunningSettle{100};
    static constexpr std::chrono::milliseconds kQuickSampleEvery{25};
    // A sound server waking stands up to 2 s; a sound that stands longer has stalled, and is
    // looked at no more often than at a start.
    static constexpr std::chrono::milliseconds kWakingStand{3000};
    // Once a watch is over, the pair goes on being read while both play. On a busy machine
    // a player's sound output may starve for a moment (both may, by different lengths) and
    // go on that much later, a few to tens of ms, without a word of it from either player:
    // a pair found further off than kDropoutSlip from the offset kept (some ten times what
    // the readings scatter) is put back at it, as after a start.
    static constexpr std::chrono::milliseconds kSteadyLook{1000};
    static constexpr double kDropoutSlip = 0.002;

    // The offset of two players that stand (paused or stopped) at these positions, where
    // nothing placed the translation. Both at their start are in step at 0, whatever each
    // reads there: a file's first sound may be stamped a few ms into it (an encoder's
    // priming), and the player stands on that.
    static double standingOffset(double film, double translation, double speed);
    // Where the translation should stand before both are set going from the film's
    // beginning: at the offset kept (0 where nothing was placed) from where the film's first
    // sound is (a film's sound may be stamped a few ms in, and is heard from there the
    // moment it starts), so that the two start at that offset without a correction once
    // playing. Nothing when the film is not at its start, the translation not near that
    // place (put elsewhere on purpose), or already there.
    std::optional<double> startingPlace(double film, double translation, double speed) const;

    // A rule placed the translation while both stood still: offsetRead, what their
    // positions read now, is exact and is the pair's from now on, through the next start
    // and however near their beginnings both stand.
    void placed(double offsetRead);

    // Both players were paused together; offsetRead is what their positions read now.
    void paused(double offsetRead);
    // Both went back to their start: the next start keeps what they read there.
    void stopped();
    // A rule placed the translation: the offset it leaves is the one to keep. It is read
    // once the placement has settled, while both still play: a reading taken at a pause
    // may come from two players that did not stop at the same moment (the full-screen film
    // pauses itself, and the translation follows on its notice).
    void moved(TimePoint now);
    enum class Player { Film, Translation };
    // A player announced a jump from `from` to `to`. The film's, while a start is watched,
    // is its position read catching up with its sound (a film whose picture output was
    // still being made ready starts its sound late, and its reports show that bit by bit):
    // the watch begins again once the clocks have settled. Otherwise a jump further than
    // any slip of a transition is a move by the player's own seek bar or keys (a user
    // bringing the translation into step by ear just after Play among them); smaller ones
    // are its own corrections.
    void jumped(Player player, double from, double to, TimePoint now);
    // Both were set going together; offsetRead is what their positions read just before.
    void started(double offsetRead, TimePoint now);
    // The translation alone was set going again, at this offset, while the film plays on
    // (after a scene a translation made for another cut lacks). The film's clock has long
    // settled and the translation's reads true after a few reports: the pair is read at the
    // quick pace at once, so that a late start is made up well within its first second.
    void restarted(double offset, TimePoint now);

    // What both players read at a look while both play. True when either sound has stood
    // still since the last look although its player plays (its position moved on by less
    // than half the time gone by): an output still waking up, as on a first Play into a
    // sound server that had been idle, which stands for over a second and then starts the
    // two sounds a few ms apart. Nothing read while it stands tells where the pair will be
    // heard: the watch starts over, looks often, and once both run reads the pair as soon
    // as their clocks allow.
    bool soundsStand(double film, double translation, double speed, TimePoint now);

    // When the pair should next be looked at: while a start is being watched, the offset a
    // move left is to be read, or, after either, while both play on.
    std::optional<TimePoint> nextLook() const { return m_lookAt; }
    // A look at the pair: the offset to place the translation at, or nothing to do.
    // bothPlaying is false when either player was paused or stopped on its own since. A
    // look after a move only reads the offset to keep.
    std::optional<double> look(double offsetRead, bool bothPlaying, TimePoint now);
    // Whether a look has begun taking its readings and wants more before it decides.
    bool isSampling() const { return !m_samples.empty(); }

    std::optional<double> keptOffset() const { return m_kept; }

private:
    enum class Watch { None, Start, Move, Steady };
    void forget();
    // Both play on at the offset kept: read now and then from now on.
    void watchSteadily(TimePoint now);
    std::optional<double> takeMedian();

    std::optional<double> m_kept;
    Watch m_watch = Watch::None;
    std::optional<TimePoint> m_lookAt;
    // Looks taken since the start, and whether the last one found the pair in step.
    int m_looks = 0;
    bool m_lastInStep = false;
    std::vector<double> m_samples;
    // Since when a start's sound has stood, at the looks till now; and, once both run after
    // that, whether the look takes its readings at the quick pace.
    std::optional<TimePoint> m_stoodSince;
    bool m_quickSamples = false;
    // Both positions as the last look of this watch read them.
    struct Reading {
        double film = 0.0;
        double translation = 0.0;
        TimePoint at{};
    };
    std::optional<Reading> m_lastReading;
};
