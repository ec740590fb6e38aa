// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MpvTrackChoice.h"

#include "media/SubtitleFiles.h"
#include "media/TrackRules.h"
#include "player/MpvCore.h"
#include "player/MpvProperties.h"
#include "player/PlayerControlsBar.h"
#include "player/TrackMenu.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The values set on the core's track properties: kAuto lets the core pick a track by its own
// rules, and kNone picks no track at all.
constexpr const char *kAuto = "auto";
constexpr const char *kNone = "no";

} // namespace

// The menu is parented to `owner`, so it lives as long as the owner does. A subtitle number of 0
// from the menu means no subtitles, so it becomes an Off choice. showChoice() runs last, and since
// nothing is loaded yet it keeps the track button hidden.
MpvTrackChoice::MpvTrackChoice(MpvCore &core, bool withSubtitles, PlayerControlsBar &controls,
                               QWidget *owner)
    : QObject(owner), m_core(core), m_withSubtitles(withSubtitles), m_controls(controls),
      m_owner(owner), m_menu(new TrackMenu(withSubtitles, owner))
{
    m_controls.setTrackMenu(m_menu);
    connect(m_menu, &TrackMenu::soundChosen, this, &MpvTrackChoice::chooseSound);
    connect(m_menu, &TrackMenu::subtitlesChosen, this, [this](int number) {
        media::SubtitleChoice choice;
        choice.kind =
            number == 0 ? media::SubtitleChoice::Kind::Off : media::SubtitleChoice::Kind::Track;
        choice.track = number;
        chooseSubtitles(choice);
    });
    connect(m_menu, &TrackMenu::openSubtitlesAsked, this, &MpvTrackChoice::openSubtitlesDialog);
    showChoice();
}

// Resetting m_adding means that replies for the previous file's subtitle files are still claimed
// by commandFinished() but report no failure. A sound or subtitle choice asked for earlier is
// kept, and fileLoaded() applies it. If the viewer had turned subtitles off, they are turned back
// on for the new file.
void MpvTrackChoice::fileOpening(const QString &path)
{
    m_path = path;
    m_loaded = false;
    m_tracks = {};
    m_adding.clear();
    // What was chosen in the file before would hold for this one too.
    m_core.setString(MpvName::AudioTrack, kAuto);
    m_core.setString(MpvName::SubtitleTrack, m_withSubtitles ? kAuto : kNone);
    if (!m_subtitlesShown)
        toggleSubtitles();
    showChoice();
    emit tracksChanged();
}

// m_loaded is set first so that chooseSound() and chooseSubtitles() below act at once instead of
// storing the choice again. The wanted subtitles are taken out before use for the same reason.
// Files beside the film are added unselected, except the wanted one. It is then cleared, so it is
// not added a second time; a wanted file found elsewhere is added on its own and selected.
void MpvTrackChoice::fileLoaded()
{
    m_loaded = true;
    const std::optional<media::SubtitleChoice> wantedSubtitles = m_wantedSubtitles;
    m_wantedSubtitles.reset();
    QString wantedFile;
    if (wantedSubtitles && wantedSubtitles->kind == media::SubtitleChoice::Kind::File)
        wantedFile = QFileInfo(QString::fromStdString(wantedSubtitles->file)).absoluteFilePath();
    if (m_withSubtitles) {
        const QFileInfo film(m_path);
        std::vector<std::string> names;
        for (const QString &name : film.dir().entryList(QDir::Files))
            names.push_back(name.toStdString());
        for (const std::string &name :
             media::subtitleFilesBeside(film.fileName().toStdString(), names)) {
            const QString path = film.dir().absoluteFilePath(QString::fromStdString(name));
            addSubtitleFile(path, path == wantedFile);
            if (path == wantedFile)
                wantedFile.clear();
        }
    }
    if (!wantedFile.isEmpty())
        addSubtitleFile(wantedFile, true);
    else if (wantedSubtitles && wantedSubtitles->kind != media::SubtitleChoice::Kind::File)
        chooseSubtitles(*wantedSubtitles);
    if (m_wantedSound) {
        chooseSound(*m_wantedSound);
        m_wantedSound.reset();
    }
    showChoice();
}

// An unchanged list returns early, so the menu is not rebuilt and tracksChanged is not emitted.
void MpvTrackChoice::trackListChanged(const QVariant &trackList)
{
    PlayerTracks tracks = tracksFromMpv(trackList);
    if (tracks == m_tracks)
        return;
    m_tracks = std::move(tracks);
    showChoice();
    emit tracksChanged();
}

// Ids below kFirstReplyId belong to other callers and are left to them. take() removes the entry,
// so each reply is handled once. An id with no path, such as one from before fileOpening(),
// reports nothing.
bool MpvTrackChoice::commandFinished(quint64 replyId, bool ok)
{
    if (replyId < kFirstReplyId)
        return false;
    const QString path = m_adding.take(replyId);
    if (!ok && !path.isEmpty())
        emit subtitlesFailed(path);
    return true;
}

// Before the file has loaded, the default-constructed choice is returned. A chosen track that is
// hidden counts as Off, and a track read from its own file is given by that file rather than by
// its number.
media::SubtitleChoice MpvTrackChoice::subtitles() const
{
    media::SubtitleChoice choice;
    if (!m_loaded)
        return choice;
    const media::TrackFacts *shown = m_tracks.chosenSubtitleTrack();
    if (!shown || !m_subtitlesShown) {
        choice.kind = media::SubtitleChoice::Kind::Off;
    } else if (!shown->externalFile.empty()) {
        choice.kind = media::SubtitleChoice::Kind::File;
        choice.file = shown->externalFile;
    } else {
        choice.kind = media::SubtitleChoice::Kind::Track;
        choice.track = shown->number;
    }
    return choice;
}

// A number of 0 or less, or the track already playing, leaves the core untouched.
void MpvTrackChoice::chooseSound(int number)
{
    if (!m_loaded) {
        m_wantedSound = number;
        return;
    }
    if (number > 0 && number != m_tracks.chosenSound)
        m_core.setString(MpvName::AudioTrack, QByteArray::number(number));
}

// PlayerDefault leaves the core's own choice in place. A file is compared by its absolute path
// with the loaded tracks' files, so one that is already added is selected again rather than added
// twice.
void MpvTrackChoice::chooseSubtitles(const media::SubtitleChoice &choice)
{
    if (!m_withSubtitles)
        return;
    if (!m_loaded) {
        m_wantedSubtitles = choice;
        return;
    }
    switch (choice.kind) {
    case media::SubtitleChoice::Kind::PlayerDefault:
        break;
    case media::SubtitleChoice::Kind::Off:
        setSubtitleTrack(0);
        break;
    case media::SubtitleChoice::Kind::Track:
        setSubtitleTrack(choice.track);
        break;
    case media::SubtitleChoice::Kind::File: {
        const QString path = QFileInfo(QString::fromStdString(choice.file)).absoluteFilePath();
        for (const media::TrackFacts &track : m_tracks.subtitles) {
            if (QString::fromStdString(track.externalFile) == path) {
                setSubtitleTrack(track.number);
                return;
            }
        }
        addSubtitleFile(path, true);
        break;
    }
    }
}

// A number of 0 or less turns subtitles off; choosing a real track also turns the subtitle display
// back on if it was toggled off.
void MpvTrackChoice::setSubtitleTrack(int number)
{
    m_core.setString(MpvName::SubtitleTrack,
                     number > 0 ? QByteArray::number(number) : QByteArray(kNone));
    if (number > 0 && !m_subtitlesShown)
        toggleSubtitles();
}

// An unreadable file is reported at once, with no command sent. Otherwise the reply id is
// recorded, so a failed reply can name the file; ids count up from 2^62, then 2^62+1, and so on.
// "select" shows the file at once, while "auto" only adds it.
void MpvTrackChoice::addSubtitleFile(const QString &path, bool select)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        emit subtitlesFailed(path);
        return;
    }
    const quint64 id = m_nextReplyId++;
    m_adding.insert(id, path);
    m_core.command({MpvName::AddSubtitles, path.toUtf8(), select ? "select" : "auto"}, id);
    if (select && !m_subtitlesShown)
        toggleSubtitles();
}

void MpvTrackChoice::nextSound()
{
    chooseSound(media::nextSoundTrack(m_tracks.sound, m_tracks.chosenSound));
}

// Nothing happens before load or in a player without subtitles, since the track list is empty or
// not in use.
void MpvTrackChoice::nextSubtitles()
{
    if (m_withSubtitles && m_loaded)
        setSubtitleTrack(media::nextSubtitleTrack(m_tracks.subtitles, m_tracks.chosenSubtitles));
}

// The local flag and the core's flag are flipped together. The other methods call this only when
// subtitles are hidden, to turn them on.
void MpvTrackChoice::toggleSubtitles()
{
    m_subtitlesShown = !m_subtitlesShown;
    m_core.setFlag(MpvName::SubtitlesShown, m_subtitlesShown);
}

// The codes are joined with commas, so {"de", "en"} becomes "de,en".
void MpvTrackChoice::preferSoundLanguages(const QStringList &codes)
{
    m_core.setString(MpvName::AudioLanguages, codes.join(QLatin1Char(',')).toUtf8());
}

// Only one dialog exists at a time. WA_DeleteOnClose frees it on close and the QPointer then turns
// null, so the next call makes a fresh one. The dialog starts in the film's folder, and open()
// returns at once.
void MpvTrackChoice::openSubtitlesDialog()
{
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    m_dialog =
        new QFileDialog(m_owner->window(), tr("Open subtitles"), QFileInfo(m_path).absolutePath(),
                        tr("Subtitles (*.srt *.ass *.ssa *.vtt *.sub);;All files (*)"));
    m_dialog->setObjectName(QStringLiteral("subtitlesDialog"));
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    connect(m_dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        media::SubtitleChoice choice;
        choice.kind = media::SubtitleChoice::Kind::File;
        choice.file = path.toStdString();
        chooseSubtitles(choice);
    });
    m_dialog->open();
}

// The menu is refreshed on every call, and the button is only ever shown once a file has loaded.
void MpvTrackChoice::showChoice()
{
    m_menu->showTracks(m_tracks);
    // The film always has subtitles to open; a translation's button shows only where there
    // is a choice.
    const bool shown = m_loaded && (m_withSubtitles || m_tracks.sound.size() > 1);
    m_controls.showTrackChoice(trackButtonText(m_tracks), trackButtonTip(m_tracks), shown);
}
