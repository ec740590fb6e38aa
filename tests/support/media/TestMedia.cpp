// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/media/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The pitch of the two-argument toneInput; ReleaseFilm and VoicePack pass their own pitches
// instead.
constexpr int kToneHz = 440;
// How long runFfmpeg waits for one encode before it kills ffmpeg and reports that it took too
// long.
constexpr int kFfmpegTimeoutMs = 60000;

// Every enumerator has a case, so "bin" is returned only for a value outside the enumeration.
// NotMedia gets ".mpg" so that a text file poses as a film, and Truncated gets ".avi" because it
// is cut from an AviFilm.
QString suffixOf(TestMedia::Kind kind)
{
    switch (kind) {
    case TestMedia::Kind::MpegFilm:
    case TestMedia::Kind::NotMedia:
        return QStringLiteral("mpg");
    case TestMedia::Kind::AviFilm:
    case TestMedia::Kind::TenFpsFilm:
    case TestMedia::Kind::SilentFilm:
    case TestMedia::Kind::Truncated:
        return QStringLiteral("avi");
    case TestMedia::Kind::H264Film:
    case TestMedia::Kind::ReleaseFilm:
        return QStringLiteral("mkv");
    case TestMedia::Kind::VoicePack:
        return QStringLiteral("mka");
    case TestMedia::Kind::Wav:
        return QStringLiteral("wav");
    case TestMedia::Kind::Mp3:
    case TestMedia::Kind::VbrMp3:
        return QStringLiteral("mp3");
    case TestMedia::Kind::Mp2:
        return QStringLiteral("mp2");
    }
    return QStringLiteral("bin");
}

// An lavfi input of ffmpeg's moving test pattern at 320x240, with the given frame rate and length.
QStringList pictureInput(int fps, double seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=320x240:rate=%1:duration=%2").arg(fps).arg(seconds)};
}

// An lavfi sine input at kToneHz with the given sample rate and length.
QStringList toneInput(int sampleRate, double seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                .arg(kToneHz)
                .arg(sampleRate)
                .arg(seconds)};
}

// The same input with its own pitch, so that several tracks of one file can be told apart by
// frequency.
QStringList toneInput(int sampleRate, double seconds, int hz)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                .arg(hz)
                .arg(sampleRate)
                .arg(seconds)};
}

// Each sound track of its own: codec, channels, language, title, default flag.
QStringList soundTrack(int index, const char *codec, int channels, const char *language,
                       const char *title, bool isDefault)
{
    // The per-stream specifier for the output's audio stream number `index`, counted in -map
    // order. With index 1, "-c" + a becomes "-c:a:1", the codec of the second audio stream.
    const QString a = QStringLiteral(":a:%1").arg(index);
    // A false isDefault writes disposition "0", which clears every flag on that stream rather than
    // leaving the choice to ffmpeg.
    QStringList options{"-c" + a,           codec,
                        "-ac" + a,          QString::number(channels),
                        "-disposition" + a, isDefault ? "default" : "0"};
    // An empty language or title adds no tag; the pointers are dereferenced, so they must not be
    // null. For example, soundTrack(2, "mp2", 1, "", "", false) gives only codec, channels and
    // disposition, leaving that track untagged.
    if (*language)
        options += QStringList{"-metadata:s" + a, QStringLiteral("language=") + language};
    if (*title)
        options += QStringList{"-metadata:s" + a, QStringLiteral("title=") + title};
    return options;
}

// Builds the argument list shared by AviFilm (25 fps) and TenFpsFilm (10 fps): MPEG-4 video and a
// 44.1 kHz stereo MP3 track at 128 kbit/s. Truncated also comes from this list, through an
// AviFilm.
QStringList aviFilm(int fps, double seconds)
{
    return pictureInput(fps, seconds) + toneInput(44100, seconds) +
           QStringList{"-c:v",       "mpeg4", "-q:v", "5",   "-c:a",
                       "libmp3lame", "-b:a",  "128k", "-ac", "2"};
}

} // namespace

TestMedia::TestMedia() = default;

// Only checks that ffmpeg is on PATH; a build without one of the encoders used here still reads as
// usable.
bool TestMedia::isUsable() const
{
    return m_dir.isValid() && !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

// Names the file after the kind's enum index, the length in whole milliseconds and the kind's
// suffix: AviFilm (index 1) at 4.0 s becomes "1-4000.avi". Two lengths that round to the same
// millisecond therefore share one file. A cached hit returns before m_lastError is cleared, so it
// leaves the previous error in place.
QString TestMedia::create(Kind kind, double seconds)
{
    const QString name = QStringLiteral("%1-%2.%3")
                             .arg(static_cast<int>(kind))
                             .arg(qRound(seconds * 1000))
                             .arg(suffixOf(kind));
    // A file is made once per name and reused for the object's lifetime.
    if (const auto made = m_made.constFind(name); made != m_made.cend())
        return *made;
    m_lastError.clear();
    if (!m_dir.isValid()) {
        m_lastError = QStringLiteral("no temporary folder");
        return {};
    }
    // Only a success is cached, so a failed kind and length are tried again on the next call.
    const QString path = make(kind, seconds, m_dir.filePath(name));
    if (!path.isEmpty())
        m_made.insert(name, path);
    return path;
}

// Builds the ffmpeg arguments for the kind and runs ffmpeg once at the end. NotMedia and Truncated
// write their file themselves and return early. ReleaseFilm writes its subtitle source first.
QString TestMedia::make(Kind kind, double seconds, const QString &path)
{
    QStringList encode;
    switch (kind) {
    // "-f mpeg" forces an MPEG program stream instead of leaving the container to the ".mpg"
    // extension.
    case Kind::MpegFilm:
        encode = pictureInput(25, seconds) + toneInput(48000, seconds) +
                 QStringList{"-c:v", "mpeg2video", "-q:v", "5", "-c:a", "mp2",
                             "-b:a", "192k",       "-ac",  "2", "-f",   "mpeg"};
        break;
    case Kind::AviFilm:
        encode = aviFilm(25, seconds);
        break;
    case Kind::TenFpsFilm:
        encode = aviFilm(10, seconds);
        break;
    case Kind::H264Film:
        encode = pictureInput(10, seconds) + toneInput(44100, seconds) +
                 QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                             "-c:a", "aac",     "-b:a",    "128k",      "-ac",      "2"};
        break;
    // No tone input is given, so the output has no audio stream at all.
    case Kind::SilentFilm:
        encode = pictureInput(25, seconds) + QStringList{"-c:v", "mpeg4", "-q:v", "5"};
        break;
    case Kind::Wav:
        encode = toneInput(44100, seconds) + QStringList{"-c:a", "pcm_s16le", "-ac", "2"};
        break;
    case Kind::Mp3:
        encode = toneInput(44100, seconds) +
                 QStringList{"-c:a", "libmp3lame", "-b:a", "128k", "-ac", "2"};
        break;
    // "-q:a 4" selects lame's quality-based variable bit rate in place of the fixed "-b:a" used by
    // Mp3.
    case Kind::VbrMp3:
        encode =
            toneInput(44100, seconds) + QStringList{"-c:a", "libmp3lame", "-q:a", "4", "-ac", "2"};
        break;
    case Kind::Mp2:
        encode = toneInput(48000, seconds) + QStringList{"-c:a", "mp2", "-b:a", "192k", "-ac", "2"};
        break;
    case Kind::ReleaseFilm: {
        // Named apart from the film, so that it is no subtitle file beside it.
        QFile subtitles(QFileInfo(path).dir().filePath(QStringLiteral("source-subtitles.srt")));
        // The subtitle file has a fixed name in the shared folder, so every ReleaseFilm of any
        // length rewrites it.
        if (!subtitles.open(QIODevice::WriteOnly) ||
            subtitles.write("1\n00:00:00,500 --> 00:00:03,000\nHello\n\n") < 0) {
            m_lastError = subtitles.errorString();
            return {};
        }
        subtitles.close();
        // The inputs are numbered 0 for the picture, 1 to 3 for the tones at 440, 660 and 880 Hz,
        // and 4 for the subtitle file. The -map order makes 440 Hz output audio :a:0, 660 Hz :a:1
        // and 880 Hz :a:2, which the soundTrack calls address. Input 4 is mapped twice, so one
        // SubRip source becomes two subtitle streams encoded as srt and ass. "-disposition:s 0"
        // clears the flags on both.
        encode = pictureInput(10, seconds) + toneInput(48000, seconds, 440) +
                 toneInput(48000, seconds, 660) + toneInput(48000, seconds, 880) +
                 QStringList{"-i",       subtitles.fileName(),
                             "-map",     "0:v",
                             "-map",     "1:a",
                             "-map",     "2:a",
                             "-map",     "3:a",
                             "-map",     "4:s",
                             "-map",     "4:s",
                             "-c:v",     "libx264",
                             "-preset",  "ultrafast",
                             "-pix_fmt", "yuv420p"} +
                 soundTrack(0, "aac", 2, "eng", "Original", false) +
                 soundTrack(1, "ac3", 6, "rus", "Dub", true) +
                 soundTrack(2, "mp2", 1, "", "", false) +
                 QStringList{"-c:s:0",         "srt", "-metadata:s:s:0", "language=eng",
                             "-c:s:1",         "ass", "-metadata:s:s:1", "language=rus",
                             "-disposition:s", "0"};
        break;
    }
    // Three tones become three audio streams and there is no video. The ".mka" suffix makes ffmpeg
    // write Matroska audio.
    case Kind::VoicePack:
        encode = toneInput(48000, seconds, 440) + toneInput(48000, seconds, 660) +
                 toneInput(48000, seconds, 880) +
                 QStringList{"-map", "0:a", "-map", "1:a", "-map", "2:a"} +
                 soundTrack(0, "aac", 2, "eng", "Commentary", true) +
                 soundTrack(1, "ac3", 2, "rus", "Voice-over", false) +
                 soundTrack(2, "flac", 1, "ukr", "", false);
        break;
    // Plain text is written under a media suffix; ffmpeg is not involved.
    case Kind::NotMedia: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("This is a shopping list, not a film.\nBread\nMilk\n") < 0) {
            m_lastError = file.errorString();
            return {};
        }
        return path;
    }
    // Goes through create, so the whole AviFilm of the same length is cached and shared. The cut
    // keeps exactly the first 2048 bytes; a source shorter than that makes write return less and
    // counts as a failure.
    case Kind::Truncated: {
        const QString whole = create(Kind::AviFilm, seconds);
        if (whole.isEmpty())
            return {};
        QFile source(whole);
        QFile cut(path);
        if (!source.open(QIODevice::ReadOnly) || !cut.open(QIODevice::WriteOnly) ||
            cut.write(source.read(2048)) != 2048) {
            m_lastError = QStringLiteral("could not cut %1").arg(whole);
            return {};
        }
        return path;
    }
    }
    // The path goes last, where ffmpeg takes it as the output and picks the container from its
    // extension, except where "-f" was given.
    if (!runFfmpeg(encode + QStringList{path}))
        return {};
    return path;
}

// Cached like create, with the picture's index, its size and its length in milliseconds in the
// name: Checker at 64x48 for 2 s becomes "picture-1-64x48-2000.mkv".
QString TestMedia::createPicture(Picture picture, QSize size, double seconds)
{
    const QString name = QStringLiteral("picture-%1-%2x%3-%4.mkv")
                             .arg(static_cast<int>(picture))
                             .arg(size.width())
                             .arg(size.height())
                             .arg(qRound(seconds * 1000));
    if (const auto made = m_made.constFind(name); made != m_made.cend())
        return *made;
    m_lastError.clear();
    if (!m_dir.isValid()) {
        m_lastError = QStringLiteral("no temporary folder");
        return {};
    }
    // For Quadrants, the top half (Y < H/2) has blue 0; its left side is r=255,g=0 (red) and its
    // right side r=0,g=255 (green). The bottom half has blue 255, with r=g=0 on the left (blue)
    // and r=g=255 on the right (white). For Checker, lum is 255 * mod(X+Y, 2), so neighbouring
    // pixels alternate between 0 and 255.
    const QString drawing =
        picture == Picture::Quadrants
            ? QStringLiteral("format=gbrp,geq="
                             "r='if(lt(Y,H/2),if(lt(X,W/2),255,0),if(lt(X,W/2),0,255))':"
                             "g='if(lt(Y,H/2),if(lt(X,W/2),0,255),if(lt(X,W/2),0,255))':"
                             "b='if(lt(Y,H/2),0,255)'")
            : QStringLiteral("format=gray,geq=lum='255*mod(X+Y,2)'");
    const QString path = m_dir.filePath(name);
    // A nullsrc frame at 5 fps is painted by the filter chain above. ffv1 is a lossless codec and
    // yuv444p keeps one chroma sample per pixel, so single-pixel detail is not averaged away.
    const QStringList arguments{"-f",
                                "lavfi",
                                "-i",
                                QStringLiteral("nullsrc=size=%1x%2:rate=5:duration=%3,%4")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(seconds)
                                    .arg(drawing),
                                "-c:v",
                                "ffv1",
                                "-pix_fmt",
                                "yuv444p",
                                path};
    if (!runFfmpeg(arguments))
        return {};
    m_made.insert(name, path);
    return path;
}

// -nostdin keeps ffmpeg from reading the terminal, -y lets it overwrite an existing output,
// "-loglevel error" leaves only errors in the merged output, and +bitexact asks for reproducible
// output. Each failure path sets m_lastError and returns false.
bool TestMedia::runFfmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-y", "-loglevel", "error", "-fflags", "+bitexact"} +
                     arguments);
    if (!ffmpeg.waitForStarted()) {
        m_lastError = QStringLiteral("ffmpeg did not start: %1").arg(ffmpeg.errorString());
        return false;
    }
    // After a timeout the process is killed and then waited for again, so it is reaped before the
    // QProcess is destroyed.
    if (!ffmpeg.waitForFinished(kFfmpegTimeoutMs)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        m_lastError = QStringLiteral("ffmpeg took too long");
        return false;
    }
    // A crash and a non-zero exit both count as failure; the merged output then carries ffmpeg's
    // error text.
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        m_lastError = QStringLiteral("ffmpeg failed: %1")
                          .arg(QString::fromLocal8Bit(ffmpeg.readAll()).trimmed());
        return false;
    }
    return true;
}

// No name that create or createPicture writes takes this form, so the file is never made here.
QString TestMedia::missingPath() const
{
    return m_dir.filePath(QStringLiteral("no-such-file.mpg"));
}

QString TestMedia::directory() const
{
    return m_dir.path();
}
