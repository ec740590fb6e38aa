// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSource.h"
#include "player/PlayerTracks.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class MpvCore;
class PlayerControlsBar;
class QFileDialog;
class QWidget;
class TrackMenu;

// A player's choice of its file's tracks on libmpv: the menu and the button that opens it,
// the subtitle files beside the film, and a choice asked for before the file has loaded,
// carried out once it has.
class MpvTrackChoice : public QObject {
    Q_OBJECT
public:
    // Command replies at and above this id are the choice's own.
    static constexpr quint64 kFirstReplyId = quint64(1) << 62;

    MpvTrackChoice(MpvCore &core, bool withSubtitles, PlayerControlsBar &controls, QWidget *owner);

    // Before the file is handed to the core: the tracks of the one before are forgotten and
    // the core left to choose for itself, unless a choice is asked for.
    void fileOpening(const QString &path);
    void fileLoaded();
    void trackListChanged(const QVariant &trackList);
    // True when the reply was one of the choice's own.
    bool commandFinished(quint64 replyId, bool ok);

    const PlayerTracks &tracks() const { return m_tracks; }
    media::SubtitleChoice subtitles() const;

    void chooseSound(int number);
    void chooseSubtitles(const media::SubtitleChoice &choice);
    void nextSound();
    void nextSubtitles();
    void toggleSubtitles();
    // The sound languages the file's own choice prefers, in order (ISO 639 codes).
    void preferSoundLanguages(const QStringList &codes);

signals:
    void tracksChanged();
    // A subtitle file that the core could not read.
    void subtitlesFailed(const QString &path);

private:
    void setSubtitleTrack(int number);
    void addSubtitleFile(const QString &path, bool select);
    void openSubtitlesDialog();
    void showChoice();

    MpvCore &m_core;
    const bool m_withSubtitles;
    PlayerControlsBar &m_controls;
    QWidget *m_owner;
    TrackMenu *m_menu;
    QPointer<QFileDialog> m_dialog;

    QString m_path;
    bool m_loaded = false;
    PlayerTracks m_tracks;
    bool m_subtitlesShown = true;
    std::optional<int> m_wantedSound;
    std::optional<media::SubtitleChoice> m_wantedSubtitles;
    // Subtitle files added, by reply id.
    quint64 m_nextReplyId = kFirstReplyId;
    QHash<quint64, QString> m_adding;
};
