// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/TrackMenu.h"

#include "media/TrackRules.h"

#include <QActionGroup>

namespace {

// Both the menu entries and the button tip name a track through media::trackLabel, so the two read
// the same.
QString label(const media::TrackFacts &track)
{
    return QString::fromStdString(media::trackLabel(track));
}

} // namespace

TrackMenu::TrackMenu(bool withSubtitles, QWidget *parent)
    : QMenu(parent), m_withSubtitles(withSubtitles)
{
    setObjectName(QStringLiteral("trackMenu"));
    // Building once with no tracks leaves the Sound section with its disabled "no sound" entry
    // until the first real list arrives.
    showTracks({});
}

void TrackMenu::showTracks(const PlayerTracks &tracks)
{
    // clear() deletes the actions but not the QActionGroups parented to the menu, so the
    // direct-child groups are deleted here or they would pile up with each call.
    clear();
    for (QActionGroup *group : findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly))
        delete group;

    // An exclusive group keeps only one sound track checked when the viewer clicks another.
    auto *sound = new QActionGroup(this);
    addSection(tr("Sound"));
    if (tracks.sound.empty())
        addAction(tr("no sound"))->setEnabled(false);
    for (const media::TrackFacts &track : tracks.sound) {
        QAction *action = addAction(label(track));
        action->setObjectName(QStringLiteral("soundTrack%1").arg(track.number));
        action->setCheckable(true);
        // A track is checked only when its number equals chosenSound, so with chosenSound 0 none
        // is.
        action->setChecked(track.number == tracks.chosenSound);
        action->setActionGroup(sound);
        // Each action reports its own track number, and the connection goes with the action at the
        // next rebuild.
        connect(action, &QAction::triggered, this,
                [this, number = track.number] { emit soundChosen(number); });
    }
    if (!m_withSubtitles)
        return;

    auto *subtitles = new QActionGroup(this);
    addSection(tr("Subtitles"));
    // "no subtitles" shares the subtitle group, so choosing it unchecks any track, and it reports
    // 0.
    QAction *none = addAction(tr("no subtitles"));
    none->setObjectName(QStringLiteral("noSubtitles"));
    none->setCheckable(true);
    none->setChecked(tracks.chosenSubtitles == 0);
    none->setActionGroup(subtitles);
    connect(none, &QAction::triggered, this, [this] { emit subtitlesChosen(0); });
    for (const media::TrackFacts &track : tracks.subtitles) {
        QAction *action = addAction(label(track));
        action->setObjectName(QStringLiteral("subtitleTrack%1").arg(track.number));
        action->setCheckable(true);
        action->setChecked(track.number == tracks.chosenSubtitles);
        action->setActionGroup(subtitles);
        connect(action, &QAction::triggered, this,
                [this, number = track.number] { emit subtitlesChosen(number); });
    }
    addSeparator();
    QAction *open = addAction(tr("Open subtitles ..."));
    open->setObjectName(QStringLiteral("openSubtitles"));
    connect(open, &QAction::triggered, this, &TrackMenu::openSubtitlesAsked);
}

QString trackButtonText(const PlayerTracks &tracks)
{
    const media::TrackFacts *chosen = tracks.chosenSoundTrack();
    // With no chosen sound track the button shows only its symbol. Otherwise it shows the number,
    // plus the language when that is known and not "und": track 2 in "rus" gives the symbol, a
    // space and "2 — rus".
    if (!chosen)
        return QStringLiteral("\u266a");
    QString text = QString::number(chosen->number);
    if (!chosen->language.empty() && chosen->language != "und")
        text += QStringLiteral(" \u2014 ") + QString::fromStdString(chosen->language);
    return QStringLiteral("\u266a ") + text;
}

QString trackButtonTip(const PlayerTracks &tracks)
{
    QString tip = TrackMenu::tr("Sound and subtitle tracks");
    // The first line is always there, and a line follows for each chosen track that exists.
    if (const media::TrackFacts *sound = tracks.chosenSoundTrack())
        tip += QLatin1Char('\n') + TrackMenu::tr("Sound: %1").arg(label(*sound));
    if (const media::TrackFacts *subtitles = tracks.chosenSubtitleTrack())
        tip += QLatin1Char('\n') + TrackMenu::tr("Subtitles: %1").arg(label(*subtitles));
    return tip;
}
