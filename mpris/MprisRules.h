// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpris/MprisState.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The MPRIS side of the media controls as plain functions: units, targets of a seek, and
// what to publish.
namespace MprisRules {

// MPRIS counts time in microseconds.
qint64 toMicroseconds(double seconds);
double toSeconds(qint64 microseconds);

QString playbackStatus(MprisState::Status status);
// The object path naming the film (mpris:trackid); the "no track" path without a film.
QString trackId(const MprisState &state);
// The Metadata property: track id, title, URL and length of the film.
QVariantMap metadata(const MprisState &state);
// The properties of org.mpris.MediaPlayer2.Player that changed between the two states,
// as PropertiesChanged carries them. Position is never among them: clients ask for it.
QVariantMap changedProperties(const MprisState &before, const MprisState &after);

// Seek: the film's position moved by `offset` µs, not before the start and not past the
// end where the length is known; nothing while the film cannot be sought.
std::optional<double> seekTarget(const MprisState &state, double position, qint64 offset);
// SetPosition: only for the film named and a position inside it; otherwise nothing.
std::optional<double> setPositionTarget(const MprisState &state, const QString &trackId,
                                        qint64 position);

} // namespace MprisRules
