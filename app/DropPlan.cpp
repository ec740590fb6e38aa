// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DropPlan.h"

// One pass in drop order. The first Film fills film and the first Sound fills translation; each
// later file of the same kind, and every Unplayable file, is refused with its reason. Film, sound,
// film gives both players filled and the second film refused as SecondFilm.
DropPlan planDrop(const QList<DropPlan::Probed> &files)
{
    using Reason = DropPlan::Refused::Reason;
    DropPlan plan;
    for (const DropPlan::Probed &file : files) {
        switch (file.kind) {
        case probe::FileKind::Film:
            if (plan.film.isEmpty())
                plan.film = file.path;
            else
                plan.refused.append({file.path, Reason::SecondFilm});
            break;
        case probe::FileKind::Sound:
            if (plan.translation.isEmpty())
                plan.translation = file.path;
            else
                plan.refused.append({file.path, Reason::SecondSound});
            break;
        case probe::FileKind::Unplayable:
            plan.refused.append({file.path, Reason::NotMedia});
            break;
        }
    }
    return plan;
}
