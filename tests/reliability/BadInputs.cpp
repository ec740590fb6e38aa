// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reliability/BadInputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

namespace {

// Bounds each ffmpeg run; a run that passes it counts as failed.
constexpr int kFfmpegTimeoutMs = 120000;

} // namespace

// The folder's mode becomes owner read, write and search, with search only for group and others
// (0711).
BadInputs::BadInputs()
{
    // Reachable by an unprivileged user, who must meet a file it may not read, not a folder
    // it may not enter.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                            QFileDevice::ExeOther);
}

// Creates any missing parent folders (longPath passes nested names) and removes an earlier file
// first, because QFile::copy does not overwrite. On failure, sets m_lastError and returns an empty
// string.
QString BadInputs::copy(const QString &source, const QString &name)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    if (!QFile::copy(source, path)) {
        m_lastError = QStringLiteral("could not copy %1 to %2").arg(source, path);
        return {};
    }
    return path;
}

// Keeps the leading part of the source, rounded down: a fraction of 0.5 of a 1001-byte file keeps
// 500 bytes.
QString BadInputs::cut(const QString &source, double fraction, const QString &name)
{
    QFile whole(source);
    if (!whole.open(QIODevice::ReadOnly)) {
        m_lastError = whole.errorString();
        return {};
    }
    return text(name, whole.read(static_cast<qint64>(whole.size() * fraction)));
}

QString BadInputs::randomBytes(const QString &name, int size)
{
    // The seed depends only on the name's length, so the same name yields the same bytes in every
    // run.
    QRandomGenerator generator(20261213u + static_cast<quint32>(name.size()));
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return text(name, bytes);
}

// Counts a short write as a failure, just like a failed open; the path is returned only when every
// byte was written.
QString BadInputs::text(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size()) {
        m_lastError = QStringLiteral("could not write %1: %2").arg(path, file.errorString());
        return {};
    }
    return path;
}

// Example: a base path of 20 characters and a length of 500. The loop adds one folder of 200
// characters (221), then a second (422), then stops because 78 ≤ 221. The name then gets 500 − 422
// − 1 = 77 characters, suffix included, making exactly 500.
QString BadInputs::longPath(const QString &source, int length)
{
    // Folders of at most 200 characters each (a name may have 255), then a file name that
    // makes up the rest.
    QString path = m_dir.path();
    const QString suffix = QStringLiteral(".") + QFileInfo(source).suffix();
    int folder = 0;
    while (length - path.size() > 200 + 1 + 20) {
        // Each folder name is 199 repeats of a letter cycling from a to z, plus one digit cycling
        // from 0 to 9.
        path += QStringLiteral("/") + QString(199, QChar(u'a' + folder % 26)) +
                QString::number(folder % 10);
        ++folder;
    }
    const int nameLength = length - static_cast<int>(path.size()) - 1;
    path += QStringLiteral("/") + QString(nameLength - suffix.size(), u'n') + suffix;
    // Passed as a path relative to the folder, so copy resolves it there and creates the nested
    // folders.
    return copy(source, QDir(m_dir.path()).relativeFilePath(path));
}

QString BadInputs::unreadable(const QString &source)
{
    const QString path = copy(source, QStringLiteral("not for your eyes.mp3"));
    if (!path.isEmpty())
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    return path;
}

QString BadInputs::picture()
{
    const QString path = m_dir.filePath(QStringLiteral("holiday.png"));
    // One frame of a test pattern; ffmpeg picks PNG from the file's suffix.
    return ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1"}, path)
               ? path
               : QString();
}

QString BadInputs::monoWav8k(double seconds)
{
    const QString path = m_dir.filePath(QStringLiteral("telephone.wav"));
    // A 440 Hz tone at 8 kHz, one channel of 16-bit PCM.
    return ffmpeg({"-f", "lavfi", "-i",
                   QStringLiteral("sine=frequency=440:sample_rate=8000:duration=%1").arg(seconds),
                   "-ac", "1", "-c:a", "pcm_s16le"},
                  path)
               ? path
               : QString();
}

QString BadInputs::silentMp3(double hours)
{
    // Ten minutes of silence encoded once; MP3 frames of a constant bit rate without a tag
    // or a Xing header follow one another as a longer file, at no cost.
    constexpr int kPieceSeconds = 600;
    const QString piece = m_dir.filePath(QStringLiteral("silence-piece.mp3"));
    if (!ffmpeg({"-f", "lavfi", "-i",
                 QStringLiteral("anullsrc=r=8000:cl=mono:d=%1").arg(kPieceSeconds), "-c:a",
                 "libmp3lame", "-b:a", "8k", "-write_xing", "0", "-id3v2_version", "0"},
                piece))
        return {};
    QFile pieceFile(piece);
    if (!pieceFile.open(QIODevice::ReadOnly))
        return {};
    const QByteArray frames = pieceFile.readAll();
    // One piece for every 600 seconds, rounded: 10 hours gives 36000 / 600 = 60 copies of the same
    // frames.
    const int pieces = qRound(hours * 3600 / kPieceSeconds);
    const QString path = m_dir.filePath(QStringLiteral("ten hours of silence.mp3"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    for (int i = 0; i < pieces; ++i)
        if (file.write(frames) != frames.size())
            return {};
    QFile::remove(piece);
    return path;
}

QString BadInputs::filmWithoutDuration(double seconds)
{
    const QString path = m_dir.filePath(QStringLiteral("streamed.mkv"));
    QProcess encoder;
    // ffmpeg writes Matroska to its standard output, which goes into the file; written to a pipe,
    // the muxer cannot seek back to record a duration.
    encoder.setStandardOutputFile(path);
    encoder.setStandardErrorFile(QProcess::nullDevice());
    encoder.start(QStringLiteral("ffmpeg"),
                  {"-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                   QStringLiteral("testsrc2=size=320x240:rate=25:duration=%1").arg(seconds), "-f",
                   "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                   "-c:v", "mpeg4", "-c:a", "libmp3lame", "-f", "matroska", "pipe:1"});
    // A timeout or a non-zero exit code means no file.
    if (!encoder.waitForFinished(kFfmpegTimeoutMs) || encoder.exitCode() != 0) {
        m_lastError = QStringLiteral("ffmpeg could not stream %1").arg(path);
        return {};
    }
    return path;
}

bool BadInputs::ffmpeg(const QStringList &arguments, const QString &output)
{
    QProcess encoder;
    // Merges the channels so that readAll also returns ffmpeg's error messages for m_lastError.
    encoder.setProcessChannelMode(QProcess::MergedChannels);
    encoder.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-y", "-loglevel", "error"} +
                                                arguments + QStringList{output});
    // A timeout, a crash and a non-zero exit code all count as failure. kill and waitForFinished
    // end a process still running after the timeout before its output is read.
    if (!encoder.waitForFinished(kFfmpegTimeoutMs) ||
        encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0) {
        encoder.kill();
        encoder.waitForFinished();
        m_lastError = QStringLiteral("ffmpeg failed on %1: %2")
                          .arg(output, QString::fromLocal8Bit(encoder.readAll()).trimmed());
        return false;
    }
    return true;
}
