// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/season/SeasonMaker.h"

#include <QDir>
#include <QFileInfo>

SeasonMaker::SeasonMaker(const QString &folder) : m_folder(folder) {}

// Episode i is made from soundtrack "episode(i+1)" with seed 101 + 7i, so the third episode gets
// seed 115. The first failure stops the loop, and files made before it stay in place.
bool SeasonMaker::make(const QList<Episode> &episodes, double seconds)
{
    // The sources stay out of the season's own folder, so that no extra WAV is listed in it.
    const QString sources = QDir(m_folder).filePath(QStringLiteral(".sources"));
    if (!QDir().mkpath(sources)) {
        m_lastError = QStringLiteral("cannot make %1").arg(sources);
        return false;
    }
    SoundtrackMaker maker(sources);
    SoundtrackMaker::Recipe recipe;
    recipe.seconds = seconds;
    for (qsizetype i = 0; i < episodes.size(); ++i) {
        const Episode &episode = episodes.at(i);
        const QString name = QStringLiteral("episode%1").arg(i + 1);
        recipe.seed = static_cast<unsigned>(101 + i * 7);
        if (!maker.make(name, recipe)) {
            m_lastError = maker.lastError();
            return false;
        }
        // A ".mkv" target takes the made film as it is. Any other extension is remuxed: the video
        // is copied and converted to Annex B, and the sound is re-encoded as 128 kbit/s MP3.
        const QString film = maker.film(maker.wavPath(name, QStringLiteral("film")), name);
        const QString target = QDir(m_folder).filePath(episode.film);
        const bool made =
            !film.isEmpty() && QDir().mkpath(QFileInfo(target).path()) &&
            (target.endsWith(QLatin1String(".mkv"))
                 ? QFile::rename(film, target)
                 : maker.ffmpeg({"-i", film, "-c:v", "copy", "-bsf:v", "h264_mp4toannexb", "-c:a",
                                 "libmp3lame", "-b:a", "128k", target}));
        if (!made) {
            m_lastError = QStringLiteral("cannot make %1: %2").arg(episode.film, maker.lastError());
            return false;
        }
        if (episode.translation.isEmpty())
            continue;
        QString source = maker.wavPath(name, QStringLiteral("voiceover"));
        // The extra 1000 on the seed lasts only for this episode, because the seed is set afresh
        // at the top of each iteration.
        if (episode.foreign) {
            const QString other = name + QStringLiteral("-foreign");
            recipe.seed += 1000;
            if (!maker.make(other, recipe)) {
                m_lastError = maker.lastError();
                return false;
            }
            source = maker.wavPath(other, QStringLiteral("voiceover"));
        }
        const QString translation =
            maker.translation(source, name + QStringLiteral("-translation"),
                              SoundtrackMaker::Format::Mp3Cbr, episode.offset, episode.speed);
        const QString translationTarget =
            QDir(m_folder).filePath(episode.translation + QStringLiteral(".mp3"));
        // QFile::rename does not replace an existing file, so a translation target that already
        // exists fails here.
        if (translation.isEmpty() || !QDir().mkpath(QFileInfo(translationTarget).path()) ||
            !QFile::rename(translation, translationTarget)) {
            m_lastError =
                QStringLiteral("cannot make %1: %2").arg(episode.translation, maker.lastError());
            return false;
        }
    }
    return true;
}
