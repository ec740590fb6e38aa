// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QList>
#include <QString>

// A season made on the spot: short episodes (films in Matroska) and their voice-overs as
// MP3, each episode's sound its own, named as the test lays them out. Everything goes into
// one folder the caller owns.
class SeasonMaker {
public:
    struct Episode {
        // Relative to the folder, with the extension that says the container: ".mkv" (H.264
        // and AAC) or ".avi" (the same picture with MP3 sound).
        QString film;
        // The same for the translation, sub-folders allowed ("Rus Sound/01"); empty for none.
        QString translation;
        // Where the translation is heard against the film: speed * film time + offset.
        double offset = 1.5;
        double speed = 1.0;
        // The translation made from another episode's sound, so that nothing matches.
        bool foreign = false;
    };

    explicit SeasonMaker(const QString &folder);

    // False on failure (see lastError()).
    bool make(const QList<Episode> &episodes, double seconds);
    QString lastError() const { return m_lastError; }

private:
    QString m_folder;
    QString m_lastError;
};
