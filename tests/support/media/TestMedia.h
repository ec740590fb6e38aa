// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// Short media files made on the spot with ffmpeg, so tests of the real player need no
// files checked in. Every file lives in a temporary folder that goes away with the object.
// Sound is a steady sine tone; pictures are ffmpeg's moving test pattern.
class TestMedia {
public:
    enum class Kind {
        MpegFilm,   // .mpg: MPEG-2 video at 25 fps with MP2 sound
        AviFilm,    // .avi: MPEG-4 video at 25 fps with MP3 sound
        TenFpsFilm, // .avi: MPEG-4 video at 10 fps with MP3 sound
        H264Film,   // .mkv: H.264 video at 10 fps with AAC sound, both starting together
        SilentFilm, // .avi: MPEG-4 video at 25 fps, no sound track
        // .mkv as a real release: H.264 video at 10 fps; sound 1 "eng", "Original", AAC
        // stereo at 440 Hz; sound 2 "rus", "Dub", AC3 5.1 at 660 Hz, flagged default; sound 3
        // untagged MP2 mono at 880 Hz; subtitles 1 "eng" SubRip and 2 "rus" ASS, none default.
        ReleaseFilm,
        // .mka with three voice-overs: 1 "eng" "Commentary" AAC, flagged default; 2 "rus"
        // "Voice-over" AC3 stereo; 3 "ukr" FLAC mono.
        VoicePack,
        Wav,       // .wav: 16-bit PCM
        Mp3,       // .mp3: constant bit rate
        VbrMp3,    // .mp3: variable bit rate with a Xing header
        Mp2,       // .mp2: MPEG audio layer 2
        NotMedia,  // .mpg that holds plain text
        Truncated, // .avi cut off inside its header
    };

    TestMedia();

    // False when ffmpeg is missing or the temporary folder could not be made.
    bool isUsable() const;
    // Why the last create() failed; empty after a success.
    QString lastError() const { return m_lastError; }

    // The path of a file of that kind lasting about `seconds`; made once per kind and
    // length and reused after that. Empty when ffmpeg failed.
    QString create(Kind kind, double seconds = 4.0);

    // Still pictures to find again on the screen, kept exact (lossless, full chroma, no sound).
    enum class Picture {
        Quadrants, // red top left, green top right, blue bottom left, white bottom right
        Checker,   // black and white pixels in turn, as fine as the picture can hold
    };
    // A film of that picture and size lasting about `seconds`; empty when ffmpeg failed.
    QString createPicture(Picture picture, QSize size, double seconds = 4.0);

    // A path inside the temporary folder where no file exists.
    QString missingPath() const;
    // The temporary folder itself: a path that exists but is not a file.
    QString directory() const;

private:
    QString make(Kind kind, double seconds, const QString &path);
    bool runFfmpeg(const QStringList &arguments);

    QTemporaryDir m_dir;
    QHash<QString, QString> m_made;
    QString m_lastError;
};
