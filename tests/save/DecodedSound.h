// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A file's tracks as FFmpeg reads and decodes them, which is what mpv plays: where a sound
// is heard, what the tracks are called, and their packets.
namespace DecodedSound {

struct Track {
    QString kind; // "video", "audio", "subtitle", "attachment"
    QString codec;
    QString language;
    QString title;
    bool isDefault = false;
};
QList<Track> tracks(const QString &path);

// The `n`th sound track (0 is the first) decoded to mono at its own rate; `start` is the
// second its first sample is heard (its first frame's time stamp, the file's own time line,
// not rebased). Empty on failure.
struct Sound {
    std::vector<float> samples;
    int rate = 0;
    double start = 0.0;
};
Sound decode(const QString &path, int n);

// The centres of the bumps (peaks above `threshold`, at least `apart` seconds from each
// other) in seconds, to a fraction of a sample.
std::vector<double> bumps(const Sound &sound, double threshold = 0.3, double apart = 0.1);

// A hash of each packet's data of the track with this index among all tracks, in order.
QList<QByteArray> packetHashes(const QString &path, int streamIndex);

// The file's first time stamp, the player's 0, in seconds.
double startSeconds(const QString &path);

// The cues of a text subtitle track stored as plain text (SubRip), as the file holds them:
// the track with this index among all tracks, its times in seconds.
struct Cue {
    double start = 0.0;
    double end = 0.0;
    QString text;
};
QList<Cue> textCues(const QString &path, int streamIndex);

} // namespace DecodedSound
