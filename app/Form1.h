// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "about/frmAbout.h"
#include "app/DropPlan.h"
#include "app/FindOffsetDialog.h"
#include "app/Form1Controls.h"
#include "app/OpenFileDialog.h"
#include "app/SaveTogetherDialog.h"
#include "recent/RecentPair.h"
#include "recent/RecentPairsStore.h"
#include "sync/Differential.h"
#include "sync/PlaybackState.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

// Makes the open-file dialog with the main window as its owner.
using OpenFileDialogMaker = std::function<std::unique_ptr<OpenFileDialog>(QWidget *owner)>;

class FileDrop;
class MapFollower;
class PairStepKeeper;
class RecentMenu;
class SeasonSession;
class TranslationOffer;

// The main window and the whole program behind it: every event is answered by one handler
// here, named after its control and event. The synchronization rules live in sync/; the
// handlers below keep the menus' check marks and the timers and hand the rules the
// window's players, state and the choices the marks show.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // Without a store the Recent list lives and dies with the window.
    Form1(const PlayerMaker &makePlayer, const OpenFileDialogMaker &makeDialog,
          std::unique_ptr<RecentPairsStore> recentPairs = nullptr, QWidget *parent = nullptr);
    ~Form1() override;

    const PlaybackState &playbackState() const { return state; }
    // What "Remembered differential" shows now: the offset of the stretch the film is in.
    double rememberedDifferential() const;
    // The About box while it is open, otherwise null.
    frmAbout *aboutBox() const { return About_Box.data(); }
    // The "Find from the sound" dialog while it is open, otherwise null.
    FindOffsetDialog *findOffsetDialog() const { return Find_Dialog.data(); }
    // The "Save film with translation" dialog while it is open, otherwise null.
    SaveTogetherDialog *saveTogetherDialog() const { return Save_Dialog.data(); }

    // For the desktop's media controls (media keys, MPRIS), which stand for the window's
    // buttons: Play, Pause and Stop run those buttons' handlers, and only while the buttons
    // can be clicked.
    bool transportAvailable() const;
    void pressPlay();
    void pressPause();
    void pressStop();
    // Moves the film; the translation follows it as in full screen.
    void moveFilm(double seconds);
    const MediaPlayerControl &moviePlayer() const { return *ui.MediaPlayer1; }
    // The translation found beside the open film and offered in the window.
    TranslationOffer &besideOffer() const { return *translationOffer; }

    // Opens a film, a translation or both exactly as the two Browse buttons would once the
    // dialog has given the path (the command line and dropped files come here); an empty
    // path leaves its player as it is.
    void openFiles(const QString &film, const QString &translation);

    // Puts the open pair at the head of the Recent list with the map found for it (offsets,
    // translation minus speed × film, and speed) and the Differential choice of now;
    // nothing unless both files are open. Remember writes through here, and so does any
    // other way of finding the offset once its result is used.
    void recordRecentPair(const OffsetMap &map);
    // Puts a pair at the head of the Recent list as it is, open or not.
    void rememberRecentPair(const RecentPair &pair);
    // Opens a season: its films in `filmsFolder`, its translations in `translationsFolder`
    // or, when that is empty, beside the films.
    bool openSeason(const QString &filmsFolder, const QString &translationsFolder);
    // The command line's files, or a season when it names folders.
    void openFilesOrSeason(const QString &first, const QString &second);
    SeasonSession &season() const { return *seasonSession; }
    // The Recent list as it stands, newest first.
    QList<RecentPair> recentPairs() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void connectHandlers();
    void enableTransport();
    bool chooseFile(const QString &fileTypes);
    // False when the player could not take the file.
    bool openMovie(const QString &path);
    bool openTranslation(const QString &path);

    void updateRecentChoice();
    void updateRecentMenu();
    void offerToForgetRecentPair(const RecentPair &pair, const QString &missingPath);
    DifferentialChoice differentialChoice() const;
    void chooseAutoInterval(int everySeconds);
    // The position labels' texts with a value, in the window's language.
    static QString currentPositionText(double seconds);
    static QString rememberedText(double differential);

    void Form_Load();
    void Form_Unload();

    void Browse1_Click();
    void Browse2_Click();

    void btnPlay_Click();
    void btnPause_Click();
    void btnStop_Click();
    void btnFullScreen_Click();

    void Timer1_Tick();

    void btnRemember_Click();
    void btnSynchronization_Click();
    void mnuRememberON_Click();
    void mnuRememberOFF_Click();
    void mnuRememberDiffAs0_Click();
    void mnuFindOffset_Click();
    void useFoundOffset(const finder::FindResult &found);
    void mnuSaveTogether_Click();
    // A map found or kept for the open pair, taken whole: its speed set going, and its cuts
    // followed where the film is.
    void takeMap(const OffsetMap &map);

    void mnuAutoON_Click();
    void mnuAutoOFF_Click();
    void mnuSec1_Click();
    void mnuSec2_Click();
    void mnuSec3_Click();
    void Timer2_Tick();

    void MediaPlayer1_PlayStateChanged(int oldState, int newState);
    void MediaPlayer1_PositionChanged(double oldPosition, double newPosition);

    void About_Click();

    void Form_DragDrop(const DropPlan &plan);

    void mnuRecent_Choose(const RecentPair &pair);
    void playSeasonPair(const RecentPair &pair);
    void takeSeasonMap(const RecentPair &pair);
    void mnuRecentClear_Click();

    Form1Controls ui;
    std::unique_ptr<OpenFileDialog> CommonDialog1;
    PlaybackState state;
    QPointer<frmAbout> About_Box;
    std::unique_ptr<RecentPairsStore> recentStore;
    // The list while no store keeps it.
    QList<RecentPair> unstoredRecentPairs;
    RecentMenu *recentMenu = nullptr;
    FileDrop *fileDrop = nullptr;
    // Keeps the pair in step across Play, Pause and Stop.
    PairStepKeeper *pairStep = nullptr;
    // Moves the translation at a map's cuts and keeps it silent through what it lacks.
    MapFollower *mapFollower = nullptr;
    QPointer<FindOffsetDialog> Find_Dialog;
    QPointer<SaveTogetherDialog> Save_Dialog;
    // The translation found beside the film, offered while none is open.
    TranslationOffer *translationOffer = nullptr;
    SeasonSession *seasonSession = nullptr;
};
