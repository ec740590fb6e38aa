// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/Placement.h"

#include <chrono>
#include <optional>
#include <random>
#include <vector>

// How the simulated core behaves: what a seek takes, where it lands, how late its clock
// reports come.
struct CoreBehaviour {
    // From a seek to its reply, and to the sound being heard again.
    double replyAfter = 0.001;
    double restartAfter = 0.002;
    // The first seek alone takes this long to restart (a deep seek in a long VBR file).
    std::optional<double> firstRestartAfter;
    // A film lands on the first picture at or after the target (0: exactly on it).
    double frame = 0.0;
    // This long after a restart the sound slips by slipBy (a film settling its picture and
    // sound).
    std::optional<double> slipAfter;
    double slipBy = 0.0;
    // From a clock request to its answer; every lateEvery-th answer (0: none) reads lateBy
    // behind the sound, and each a random further lateness up to scatter.
    double answerAfter = 0.0005;
    int lateEvery = 0;
    double lateBy = 0.0;
    double scatter = 0.0;
    // From a speed change asked for to its notification.
    double speedNoticedAfter = 0.001;
    // The file's first sound is stamped this far in (an encoder's priming): the file stands
    // there once loaded, and a seek to before it lands there.
    double firstSound = 0.0;
    // Asked while it stands after a seek, the core answers this far off where it stands (it
    // still counts the sound its output held before the seek).
    double pausedSeekAnswerOff = 0.0;
};

// One player's core, simulated to the tenth of a millisecond, driving a Placement exactly as
// the player does: it carries out the placement's actions, polls the clock at the interval
// the placement asks for, tells of replies, restarts and speed changes, and reads the
// position ten times a second as the player's display does.
class SimulatedCore {
public:
    using TimePoint = Placement::TimePoint;

    SimulatedCore(Placement::Track track, CoreBehaviour behaviour, double duration = 7200.0);

    Placement placement;
    // Everything the placement asked for, in order.
    std::vector<PlacementAction> actions;

    // The file is loaded and shown at its start.
    void load();
    void play();
    void pause();
    // The player's Stop: paused and back at the start.
    void stop();
    void place(double seconds);
    // Plays at this speed from now on, as the player's setSpeed() has it.
    void setPace(double pace);
    // Lets simulated time run.
    void run(double seconds);

    double now() const { return m_t; }
    TimePoint at() const { return TimePoint{} + toDuration(m_t); }
    // Where the sound heard now is in the file; nothing is heard while a seek is under way.
    double heard() const;
    bool isSilent() const { return m_restartAt.has_value(); }
    double position() const { return placement.position(at()); }

    int seeks() const;
    int speedChanges() const;
    std::vector<AnnounceJump> jumps() const;

private:
    static std::chrono::steady_clock::duration toDuration(double seconds);
    void carryOut(const PlacementActions &newActions);
    void step();
    void askClock();
    void moveAnchor();

    CoreBehaviour m_behaviour;
    double m_duration;
    double m_t = 1000.0;
    std::mt19937 m_random{7};

    bool m_playing = false;
    double m_speed = 1.0;
    double m_anchor = 0.0;
    double m_anchorAt = 0.0;

    int m_seeksMade = 0;
    std::optional<double> m_restartAt;
    double m_restartPosition = 0.0;
    std::uint64_t m_seekId = 0;
    std::optional<double> m_replyAt;
    std::optional<double> m_slipAt;

    std::optional<double> m_speedNoticeAt;
    std::optional<double> m_speedChangeOverAt;
    std::optional<double> m_pollAt;
    double m_displayAt = 0.0;
    double m_pollInterval = 0.025;
    struct Answer {
        double at;
        double position;
    };
    std::vector<Answer> m_answers;
    int m_answersGiven = 0;
};
