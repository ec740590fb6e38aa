// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveTogetherPlan.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace SaveTogetherPlan {
namespace {

// Too early to tell a pace: the first second and the first percent.
constexpr double kEarliestSeconds = 1.0;
constexpr double kEarliestDone = 0.01;

} // namespace

// The name is put in the film's folder: "/v/Film.mkv" and "Dub.ru.mka" give "/v/Film +
// Dub.ru.mkv", because completeBaseName drops only the last suffix.
QString suggestedOutput(const QString &film, const QString &translation)
{
    const QFileInfo filmInfo(film);
    const QString name =
        QStringLiteral("%1 + %2.mkv")
            .arg(filmInfo.completeBaseName(), QFileInfo(translation).completeBaseName());
    return QDir(filmInfo.absolutePath()).filePath(name);
}

// On keeps the window's whole map with its cuts; otherwise the map has a single offset of 0 at the
// translation's speed.
OffsetMap windowPlacement(const PlaybackState &state, DifferentialChoice choice)
{
    return choice == DifferentialChoice::On ? state.offsetMap
                                            : OffsetMap(0.0, state.translationSpeed());
}

// For example, 40 s elapsed at 0.25 done gives ceil(40 × 0.75 / 0.25) = 120 seconds. Done at 1 or
// above gives 0.
std::optional<int> secondsLeft(double elapsedSeconds, double done)
{
    if (elapsedSeconds < kEarliestSeconds || done < kEarliestDone)
        return std::nullopt;
    if (done >= 1.0)
        return 0;
    return static_cast<int>(std::ceil(elapsedSeconds * (1.0 - done) / done));
}

} // namespace SaveTogetherPlan
