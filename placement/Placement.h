// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/PlacementAction.h"
#include "placement/PlaybackClock.h"

#include <chrono>
#include <cstdint>
#include <optional>

// Where one player's sound is heard, and what to do to have it heard where it is asked to
// be: aiming a seek ahead by what seeks take, looking where a seek was really heard,
// seeking again or making up a small gap by a short change of speed, learning how long
// seeks take, watching a film's sound for slips after its seek, and how often the core is
// asked for its clock.
//
// Nothing here waits or reads a clock of its own: the time comes in with every call and
// the decisions go out as actions for the player to carry out, in order.
class Placement {
public:
    using Clock = PlaybackClock::Clock;
    using TimePoint = Clock::time_point;

    // A film's seek lands on a picture and reports where it was really heard; a
    // translation's seek aims ahead and corrects itself.
    enum class Track { Film, Translation };

    // The core's clock is asked for at the short interval while a placement is still being
    // checked (often enough that a few late reports are outvoted within a few tenths of a
    // second), at the long one while the sound goes steadily on (where each report costs the
    // core and the window a wake-up and tells little new).
    static constexpr std::chrono::milliseconds kClockPoll{25};
    static constexpr std::chrono::milliseconds kSteadyClockPoll{100};

    explicit Placement(Track track);

    // A new file is being loaded: forget the old one.
    PlacementActions reset(TimePoint now);
    // The file is loaded and stands at its start; seekTo is a position asked for meanwhile.
    PlacementActions loaded(std::optional<double> seekTo, TimePoint now);
    void setDuration(double seconds) { m_duration = seconds; }
    double duration() const { return m_duration; }

    // Whether the player is in its playing state; the sound runs by setRunning.
    void setPlaying(bool playing) { m_playing = playing; }
    void setRunning(bool running, TimePoint now) { m_clock.setRunning(running, now); }
    PlacementActions pause(TimePoint now);
    // Pauses and goes back to the start: a seek of a player that stands still, with no
    // landing to look at once it plays again.
    PlacementActions stop(TimePoint now);

    // Puts the sound at seconds (clamped into the file); a jump is announced.
    PlacementActions place(double seconds, TimePoint now);
    // An exact seek, announced by whoever asks for it.
    PlacementActions seekTo(double seconds, TimePoint now);
    double position(TimePoint now) const;

    // What the core tells.
    PlacementActions audioClock(double position, TimePoint now);
    void pictureClock(double position, TimePoint now);
    PlacementActions restarted(TimePoint now);
    void seekFinished(std::uint64_t id, bool ok, TimePoint now);
    // Whether a seek asked for has yet to restart playback.
    bool awaitsRestart() const { return m_clock.isHeld(); }
    // A seek that never restarted playback (its file went away under it, the core gave up
    // without a word) is given up: the position read follows the core's reports again.
    PlacementActions seekAbandoned(TimePoint now);
    void speedChanged(double speed, TimePoint now) { m_clock.setSpeed(speed, now); }
    void setAtEnd(bool atEnd) { m_atEnd = atEnd; }
    bool isAtEnd() const { return m_atEnd; }
    // Nothing more will be heard: the position rests at the end.
    void restAtEnd(TimePoint now);
    // The time of a ChangeSpeed is up.
    PlacementActions speedChangeOver();
    // The file's own pace, in its seconds per second of real time: 1, or a translation's
    // speed against its film. The sound runs at it when no correction does, a correction
    // changes it by a small factor, and every place asked for moves on at it. Ends a
    // correction still running; the player then sets this speed.
    PlacementActions setPace(double pace);
    double pace() const { return m_pace; }

    // Whether asking the core for its clock now is of any use, and how long to wait before
    // asking again.
    bool wantsClock() const { return !m_clock.isHeld(); }
    bool wantsPictureClock() const { return !m_hasAudioClock; }
    std::chrono::milliseconds clockInterval() const;

    // How far ahead a translation's seek aims, learnt from the last seeks.
    double seekLatency() const { return m_seekLatency; }
    bool isChangingSpeed() const { return m_changingSpeed; }

private:
    void seekExactly(double seconds, TimePoint now, PlacementActions &actions);
    // A placement's own seek once more, where it was not heard: announced like any jump.
    void seekAgain(double seconds, TimePoint now, PlacementActions &actions);
    void endSpeedChange(PlacementActions &actions);
    std::chrono::milliseconds changeSpeedBy(double gap, PlacementActions &actions);
    void checkLanding(TimePoint now, PlacementActions &actions);
    void watchFilm(TimePoint now, PlacementActions &actions);

    const Track m_track;
    PlaybackClock m_clock;
    double m_duration = 0.0;
    bool m_playing = false;
    bool m_atEnd = false;
    bool m_hasAudioClock = false;
    bool m_changingSpeed = false;
    double m_pace = 1.0;

    // Seeks asked for and seeks the core has taken in; the clock waits for the last.
    std::uint64_t m_seeksAsked = 0;
    std::uint64_t m_seeksTaken = 0;

    // A seek made while playing should be heard where the position read has gone on to
    // meanwhile. Where it really starts is checked once the audio clock has settled after
    // the restart.
    struct Landing {
        double target = 0.0;
        double aimAhead = 0.0;
        TimePoint askedAt{};
        std::optional<TimePoint> restartedAt;
        bool retried = false;
        std::chrono::milliseconds settle{};
        // Looks already taken at where this placement was heard.
        int looks = 0;
    };
    std::optional<Landing> m_landing;
    // Where the film was last known to be heard after its last seek; its sound should go on
    // steadily from there.
    struct Line {
        double position = 0.0;
        TimePoint at{};
        TimePoint landedAt{};
    };
    std::optional<Line> m_filmLine;
    // How long the translation's seeks take to be heard, learnt from the last ones; a seek
    // aims that far ahead so it starts in step.
    double m_seekLatency = 0.0;
    // Where the file's first sound is stamped (an encoder's priming: 10.9 ms for MP2, some
    // 23 ms for AAC), as the core told while the file stood at its start once loaded. A
    // Stop stands there again: the core's own answer after that seek is off by the sound
    // its output still held, and the pair's next start goes by where each file stands.
    std::optional<double> m_firstSound;
    bool m_standsWhereLoaded = false;
};
