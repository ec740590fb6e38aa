// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace season {

// Which episode a file holds, read from its name: S01E02, s1e2, 1x02, Episode 12, E12,
// Серия 12, "[Group] Title - 02 [1080p]" or a number alone. The season is 0 when the name
// does not say it.
struct EpisodeIdentity {
    int season = 0;
    int episode = 0;
    bool operator==(const EpisodeIdentity &) const = default;
};

// Nothing when the name carries no number that can be an episode's: resolutions, years,
// codecs, sound channels and release checksums are not taken for one. `fileName` may be a
// path; only its last part is read.
std::optional<EpisodeIdentity> episodeIdentity(const QString &fileName);

} // namespace season
