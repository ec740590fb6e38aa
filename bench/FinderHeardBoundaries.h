// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/AudioSource.h"

#include <vector>

class OffsetMap;
class PlayerPair;

// A translation made for another cut, heard across each boundary of the map as found
// (voxtandem-finder-heard --boundaries): played across each crossing in turn while the sink
// is recorded, then one line per crossing read from the recording.
class BoundaryListening {
public:
    // Where a viewer playing on meets a change of course of the map: the film time the
    // translation lacks before it, if any (from `lackedFrom`), and where the next stretch
    // begins (`at`; the film's end after a last stretch that ends early).
    struct Crossing {
        double lackedFrom = 0.0;
        double at = 0.0;
        double lacked() const { return at - lackedFrom; }
    };

    // The film's position read on the steady clock, while playing across one crossing.
    struct Anchor {
        double steady = 0.0;
        double film = 0.0;
    };

    BoundaryListening(const OffsetMap &map, double filmLength);

    // Plays across each crossing in turn, reading the film's position as it goes; false,
    // said on stderr, when the film did not get past one.
    bool playAcross(PlayerPair &pair);

    // One line per crossing played across, from the recording `heard` whose first sample
    // was played at `firstSampleSteady`; false, said on stderr, when the film was not heard
    // after one.
    bool report(finder::AudioSource &heard, finder::AudioSource &film,
                double firstSampleSteady) const;

private:
    double filmLength_;
    std::vector<Crossing> crossings_;
    std::vector<std::vector<Anchor>> passes_;
};

// The boundary measures checked without players (voxtandem-finder-heard
// --check-boundaries): the film mixed with the translation where the map found puts it,
// `shiftMs` ahead. Through film time lacked: the film alone (the measure's floor), and the
// translation played on from the stretch before as if nothing were lacked (what a
// translation not silenced would give). Per crossing the line of --boundaries, with the
// film alone as silent_db, then indented: the match with the film's sound left in, and the
// loudest stretch of the translation played on.
int checkBoundaries(const char *filmPath, const char *translationPath, double shiftMs);
