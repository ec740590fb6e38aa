// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/FindResult.h"
#include "recent/RecentPair.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>

class MediaPlayerControl;
class QAction;
class QMenu;
class QWidget;
class SeasonFinding;
class SeasonSaveDialog;
class SeasonWindow;

// A season open in the window: its pairs listed in a window of their own, each found from
// the sound in the background, played with its map, and followed by the next when the film
// ends. It offers "Open a season ...", "Next" (>) and "Previous" (<) in the menu it is given;
// the window plays what it asks for and keeps what is found in the Recent list.
class SeasonSession : public QObject {
    Q_OBJECT
public:
    SeasonSession(QMenu &menu, const MediaPlayerControl &film, QWidget &owner);
    ~SeasonSession() override;

    // Pairs the films in `filmsFolder` with the translations in `translationsFolder` (empty:
    // the films' folder and its sub-folders), lists them and starts finding. False, with a
    // message to the viewer, when a folder cannot be read or holds no film.
    bool open(const QString &filmsFolder, const QString &translationsFolder);
    // Folders dropped or named on the command line: one that holds both, or two, the films'
    // first or second.
    bool openFolders(const QStringList &folders);
    // The viewer pairs the film of a row (a pair's, or one without a translation) with
    // `translation`; the pair is found again, the others keep what was found.
    void pairByHand(int row, const QString &translation);
    // Stops the finding at once and closes the list.
    void close();
    bool isOpen() const { return m_open; }

    // The pairs, each with its map once found.
    const QList<RecentPair> &pairs() const { return m_pairs; }
    // The pair playing, or -1.
    int current() const { return m_current; }
    bool canGoNext() const;
    bool canGoPrevious() const;
    void play(int index);
    void next();
    void previous();

    // The season's list while a season is open (or was, hidden), otherwise null.
    SeasonWindow *window() const;
    // Saves the found pairs into `outputFolder`, in a dialog with their progress; null when
    // no season is open.
    SeasonSaveDialog *saveSeason(const QString &outputFolder);
    const SeasonFinding &finding() const { return *m_finding; }

signals:
    // Open both files with the pair's map, and play.
    void playRequested(const RecentPair &pair);
    // A pair found: for the Recent list, as if found by hand.
    void pairFound(const RecentPair &pair);
    // The pair playing has just been found: its map is to be taken where the film is.
    void playingPairFound(const RecentPair &pair);
    // Whether Next and Previous can go has changed.
    void navigationChanged();

private:
    void chooseFolders();
    void chooseOutputFolder();
    void filmPlayStateChanged(int oldState, int newState);
    void showFound(int index, const finder::FindResult &result);
    void chooseTranslationByHand(int row);
    void showSeason();
    void findWhatIsNotFound();
    void updateActions();

    QWidget &m_owner;
    const MediaPlayerControl &m_film;
    QAction *m_openSeason = nullptr;
    QAction *m_next = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_save = nullptr;
    QPointer<SeasonSaveDialog> m_saveDialog;
    SeasonFinding *m_finding = nullptr;
    QPointer<SeasonWindow> m_window;
    QList<RecentPair> m_pairs;
    // The films and translations without a partner, as the list shows them.
    QStringList m_filmsAlone;
    QStringList m_translationsAlone;
    QList<std::pair<QString, QString>> m_secondTranslations;
    // Each pair's state column, kept across a new listing.
    QStringList m_states;
    int m_current = -1;
    bool m_open = false;
};
