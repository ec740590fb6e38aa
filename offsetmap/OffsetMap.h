// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetSegment.h"
#include "offsetmap/TranslationCue.h"

#include <cstddef>
#include <optional>
#include <vector>

// Where the translation belongs at each moment of the film: speed x film position + the
// offset of the stretch that holds that moment, with one speed for the whole pair.
//
// A translation made for the film's own cut needs one offset for the whole film: a map of
// one stretch without ends, which places exactly as a plain offset and speed do. One made
// for another cut (a scene taken out, a logo put in) needs a stretch per run between its
// cuts: a jump between two neighbours' offsets is material the translation has and the film
// lacks, and film time no stretch holds is material the film has and the translation lacks,
// through which the translation is silent.
class OffsetMap {
public:
    // No offset, the translation at its own pace.
    OffsetMap() = default;
    // One offset for the whole film.
    explicit OffsetMap(double offset, double speed = 1.0);
    // Stretches in film order that do not overlap (a later one starts no earlier than the
    // one before it ends). The first also holds what is read before it when it starts at the
    // film's beginning, and the last holds what is read past its end. An empty list is one
    // stretch at offset 0.
    OffsetMap(std::vector<OffsetSegment> segments, double speed);

    double speed() const { return m_speed; }
    const std::vector<OffsetSegment> &segments() const { return m_segments; }
    // One offset for the whole film: every rule then places as with a plain offset.
    bool isSingle() const { return m_segments.size() == 1; }
    // Whether the translation changes course anywhere in the film: more than one stretch, or
    // film time at its beginning that the translation lacks. Without cuts every rule places
    // as with a plain offset and speed.
    bool hasCuts() const { return !isSingle() || m_segments.front().filmStart > 0.0; }

    // The stretch that holds this film position, or nothing where the translation lacks the
    // film's material.
    std::optional<std::size_t> segmentAt(double film) const;
    // The offset that holds at this film position: in a stretch its own, in film time the
    // translation lacks the next stretch's (where it goes on), past the last the last's.
    double offsetAt(double film) const;
    // Where the translation belongs, or nothing where it is to be silent.
    std::optional<double> place(double film) const;
    // The next film position after this one where the place changes course: the end of the
    // stretch that holds it, or the start of the next one after a gap.
    std::optional<double> nextChange(double film) const;

    // What the translation does at this film position: where it sounds, or, in film time it
    // lacks, that it is silent and where it waits for the next stretch.
    TranslationCue cueAt(double film) const;
    // The same for the course that holds from `boundary` on, placed at `film`: a look at a
    // boundary may read the film a hair before it, and the move is the boundary's all the
    // same.
    TranslationCue cueFrom(double boundary, double film) const;

    // Every offset moved by the same amount: a correction by ear keeps the cuts.
    OffsetMap shifted(double delta) const;
    // Remember at this film position, with the offset heard there (translation minus speed x
    // film): every offset moved so that the stretch the film is in gets it. In film time the
    // translation lacks nothing was heard to measure, and the map stays as it is.
    OffsetMap rememberedAt(double film, double offsetHeard) const;

    bool operator==(const OffsetMap &) const = default;

private:
    // Not a braced list: GCC 12 then warns of the list's element as maybe uninitialised.
    std::vector<OffsetSegment> m_segments =
        std::vector<OffsetSegment>(1, OffsetSegment{kEarliest, kLatest, 0.0});
    double m_speed = 1.0;

    static constexpr double kEarliest = -1e300;
    static constexpr double kLatest = 1e300;
};
