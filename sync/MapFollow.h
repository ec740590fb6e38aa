// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetMap.h"

#include <optional>

// Playing through a map with cuts: at each boundary the translation moves to the next
// stretch's place the moment the film gets there, not at the next Auto tick; through film
// time it lacks it is silent (paused) and sounds again, in step, where the next stretch
// begins. The moves are looked for ahead: each decision says when to look next, from the
// film's position and pace.
//
// Nothing here reads a player or a clock: the film's position, whether it plays and its
// pace come in with every call, and what the translation is to do goes out.
class MapFollow {
public:
    // A look aimed at a boundary may find the film up to this much before it (a timer's
    // rounding, a position read a hair behind): the move is the boundary's all the same.
    static constexpr double kEarly = 0.002;
    // A boundary further off than kAimAgainFrom seconds is looked at once more
    // kAimAgainBefore seconds ahead of it: over minutes the film's sound clock and the
    // timer's may part by more than the move can be late.
    static constexpr double kAimAgainFrom = 3.0;
    static constexpr double kAimAgainBefore = 1.0;

    struct Decision {
        // Put the translation here.
        std::optional<double> placeAt;
        // Pause it: the film is in time the translation lacks.
        bool silence = false;
        // Set it going again: the film has reached the next stretch while it plays.
        bool sound = false;
        // Seconds of real time until the next look; nothing while the film stands or no
        // change lies ahead.
        std::optional<double> lookIn;

        bool operator==(const Decision &) const = default;
    };

    // The film stands or plays at `film` (after Play, Pause, a jump, a rule's placement, a
    // new map or choice) at `pace` film seconds per second. With place the translation is
    // put where the map says even where it already sounds: the pair sets going from where
    // Stop left it, and the map says where the translation starts.
    Decision filmAt(const OffsetMap &map, double film, bool playing, double pace, bool place);
    // The look a decision asked for.
    Decision look(const OffsetMap &map, double film, bool playing, double pace);
    // The map is no longer followed (Differential OFF, a map without cuts, Stop): a silenced
    // translation may sound again while the film plays.
    Decision end(bool playing);

    // Whether the translation was paused for film time it lacks, and stays so until the
    // film gets back into a stretch: Play leaves it standing meanwhile.
    bool silenced() const { return m_silenced; }

private:
    Decision follow(const OffsetMap &map, double from, double film, bool playing, double pace,
                    bool place);
    void aim(Decision &decision, const OffsetMap &map, double from, double film, double pace);

    bool m_silenced = false;
    // The boundary the next look is aimed at, in film seconds.
    std::optional<double> m_boundary;
};
