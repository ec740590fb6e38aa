// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Files a viewer may hand the program that are not a plain, whole, well-named film or
// sound file: broken, cut short, not media at all, naming other files or a remote address,
// oddly named, unreadable, or media at the edges of what a player meets. Made on the spot,
// in a folder that any user may pass through, and gone with the object.
class BadInputs {
public:
    BadInputs();

    // False with lastError() when the folder or a file could not be made.
    bool isUsable() const { return m_dir.isValid(); }
    QString lastError() const { return m_lastError; }
    QString folder() const { return m_dir.path(); }

    // A copy of source under `name` (any characters, folders made on the way).
    QString copy(const QString &source, const QString &name);
    // The first `fraction` of source's bytes.
    QString cut(const QString &source, double fraction, const QString &name);
    // Bytes from a fixed seed: the same "random" file every run.
    QString randomBytes(const QString &name, int size);
    QString text(const QString &name, const QByteArray &content);
    // A copy of source at a path of exactly `length` characters.
    QString longPath(const QString &source, int length);
    // A copy of source that only its owner may touch, and not read: mode 0200.
    QString unreadable(const QString &source);

    // Made with ffmpeg:
    QString picture();
    QString monoWav8k(double seconds);
    // Silence as a constant-bit-rate MP3 of `hours`, made from one short piece repeated.
    QString silentMp3(double hours);
    // A film written as a stream, so its container never learns how long it is.
    QString filmWithoutDuration(double seconds);

private:
    bool ffmpeg(const QStringList &arguments, const QString &output);

    QTemporaryDir m_dir;
    QString m_lastError;
};
