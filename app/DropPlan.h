// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "probe/MediaProbe.h"

#include <QList>
#include <QString>

// Which player each dropped file goes to, from what it holds: the film to the film player,
// a sound-only file to the translation player; one of each fills both. Files that cannot go
// anywhere are listed with the reason, for the user.
struct DropPlan {
    struct Refused {
        enum class Reason { NotMedia, SecondFilm, SecondSound };
        QString path;
        Reason reason;
    };
    struct Probed {
        QString path;
        probe::FileKind kind;
    };

    // Empty when no file goes there.
    QString film;
    QString translation;
    QList<Refused> refused;
};

// In the order dropped: the first film and the first sound are taken, later ones refused.
DropPlan planDrop(const QList<DropPlan::Probed> &files);
