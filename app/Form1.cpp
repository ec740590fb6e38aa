// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"

#include "app/FileDrop.h"
#include "app/FileFilter.h"
#include "app/LanguageCodes.h"
#include "app/PairTracks.h"
#include "app/PositionText.h"
#include "app/RecentMenu.h"
#include "app/SaveTogetherPlan.h"
#include "app/SeasonSession.h"
#include "app/TranslationOffer.h"
#include "player/MediaPlayerControl.h"
#include "recent/RecentPairs.h"
#include "recent/RecentPairsStore.h"
#include "sync/AutoAdjust.h"
#include "sync/Differential.h"
#include "sync/FullScreenFollow.h"
#include "sync/MapFollower.h"
#include "sync/PairStepKeeper.h"
#include "sync/PlayerReadings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr double noPosition = MediaPlayerControl::NoPosition;
} // namespace

Form1::Form1(const PlayerMaker &makePlayer, const OpenFileDialogMaker &makeDialog,
             std::unique_ptr<RecentPairsStore> recentPairs, QWidget *parent)
    : QMainWindow(parent), ui(buildForm1Layout(*this, makePlayer)), CommonDialog1(makeDialog(this)),
      recentStore(std::move(recentPairs)), recentMenu(new RecentMenu(*ui.mnuRecent)),
      fileDrop(new FileDrop(*this)),
      pairStep(new PairStepKeeper(state, *ui.MediaPlayer1, *ui.MediaPlayer2, this)),
      mapFollower(new MapFollower(state, *ui.MediaPlayer1, *ui.MediaPlayer2, *pairStep, this))
{
    translationOffer = new TranslationOffer(*ui.Label2);
    seasonSession = new SeasonSession(*ui.mnuRemember, *ui.MediaPlayer1, *this);
    ui.MediaPlayer2->preferSoundLanguages(languageCodeList(viewerLanguageCodes()));
    connectHandlers();
    Form_Load();
    updateRecentMenu();
}

Form1::~Form1() = default;

void Form1::connectHandlers()
{
    connect(ui.Browse1, &QPushButton::clicked, this, &Form1::Browse1_Click);
    connect(ui.Browse2, &QPushButton::clicked, this, &Form1::Browse2_Click);
    connect(ui.btnPlay, &QPushButton::clicked, this, &Form1::btnPlay_Click);
    connect(ui.btnPause, &QPushButton::clicked, this, &Form1::btnPause_Click);
    connect(ui.btnStop, &QPushButton::clicked, this, &Form1::btnStop_Click);
    connect(ui.btnFullScreen, &QPushButton::clicked, this, &Form1::btnFullScreen_Click);
    connect(ui.Timer1, &QTimer::timeout, this, &Form1::Timer1_Tick);

    connect(ui.btnRemember, &QPushButton::clicked, this, &Form1::btnRemember_Click);
    connect(ui.btnSynchronization, &QPushButton::clicked, this, &Form1::btnSynchronization_Click);
    connect(ui.mnuRememberON, &QAction::triggered, this, &Form1::mnuRememberON_Click);
    connect(ui.mnuRememberOFF, &QAction::triggered, this, &Form1::mnuRememberOFF_Click);
    connect(ui.mnuRememberDiffAs0, &QAction::triggered, this, &Form1::mnuRememberDiffAs0_Click);
    connect(ui.mnuFindOffset, &QAction::triggered, this, &Form1::mnuFindOffset_Click);
    connect(ui.mnuSaveTogether, &QAction::triggered, this, &Form1::mnuSaveTogether_Click);

    connect(ui.mnuAutoON, &QAction::triggered, this, &Form1::mnuAutoON_Click);
    connect(ui.mnuAutoOFF, &QAction::triggered, this, &Form1::mnuAutoOFF_Click);
    connect(ui.mnuSec1, &QAction::triggered, this, &Form1::mnuSec1_Click);
    connect(ui.mnuSec2, &QAction::triggered, this, &Form1::mnuSec2_Click);
    connect(ui.mnuSec3, &QAction::triggered, this, &Form1::mnuSec3_Click);
    connect(ui.Timer2, &QTimer::timeout, this, &Form1::Timer2_Tick);

    connect(ui.MediaPlayer1, &MediaPlayerControl::playStateChanged, this,
            &Form1::MediaPlayer1_PlayStateChanged);
    connect(ui.MediaPlayer1, &MediaPlayerControl::positionChanged, this,
            &Form1::MediaPlayer1_PositionChanged);
    // The open pair's Recent entry follows the tracks chosen.
    for (MediaPlayerControl *player : {ui.MediaPlayer1, ui.MediaPlayer2})
        connect(player, &MediaPlayerControl::tracksChanged, this, &Form1::updateRecentChoice);

    connect(ui.About, &QAction::triggered, this, &Form1::About_Click);

    connect(fileDrop, &FileDrop::planned, this, &Form1::Form_DragDrop);
    connect(translationOffer, &TranslationOffer::openRequested, this, &Form1::openTranslation);
    connect(seasonSession, &SeasonSession::playRequested, this, &Form1::playSeasonPair);
    connect(seasonSession, &SeasonSession::pairFound, this, &Form1::rememberRecentPair);
    connect(seasonSession, &SeasonSession::playingPairFound, this, &Form1::takeSeasonMap);
    connect(fileDrop, &FileDrop::foldersDropped, seasonSession, &SeasonSession::openFolders);

    connect(recentMenu, &RecentMenu::chosen, this, &Form1::mnuRecent_Choose);
    connect(recentMenu, &RecentMenu::clearRequested, this, &Form1::mnuRecentClear_Click);
    // Another Voxtandem may have changed the stored list since.
    connect(ui.mnuRecent, &QMenu::aboutToShow, this, &Form1::updateRecentMenu);
}

void Form1::Form_Load()
{
    state.movieOpen = false;
    state.translationOpen = false;
    ui.btnFullScreen->setEnabled(false);
    state.offsetMap = OffsetMap();
}

void Form1::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void Form1::Form_Unload()
{
    // Finding the season's pairs stops with the window, at once.
    seasonSession->close();
    // The About box belongs to this window; left open it would keep the program running.
    if (About_Box)
        About_Box->close();
}

void Form1::enableTransport()
{
    ui.btnPlay->setEnabled(true);
    ui.btnPause->setEnabled(true);
    ui.btnStop->setEnabled(true);
    ui.btnRemember->setEnabled(true);
    ui.btnSynchronization->setEnabled(true);
    ui.mnuFindOffset->setEnabled(true);
    ui.mnuSaveTogether->setEnabled(true);
}

// Shows the dialog for one of the type lists, the second entry selected. False when the
// user cancelled: the Browse handler then ends without a trace.
bool Form1::chooseFile(const QString &fileTypes)
{
    CommonDialog1->setCancelError(true);
    CommonDialog1->setFlags(OpenFileDialog::HideReadOnly);
    CommonDialog1->setFilter(fileTypes);
    CommonDialog1->setFilterIndex(2);
    return CommonDialog1->showOpen();
}

void Form1::Browse1_Click()
{
    if (!chooseFile(movieFileTypes()))
        return;
    openMovie(CommonDialog1->fileName());
}

// What Browse does with the chosen path, whoever chose it.
bool Form1::openMovie(const QString &path)
{
    ui.Text1->setText(path);
    state.movieFileName = path;
    translationOffer->withdraw();
    // A file the player cannot take leaves the window as it was, but for the path shown.
    if (!ui.MediaPlayer1->open(state.movieFileName))
        return false;
    state.movieOpen = true;
    if (!state.translationOpen)
        translationOffer->lookBeside(path);
    pairStep->pairOpened();
    ui.btnFullScreen->setEnabled(true);
    if (state.movieOpen && state.translationOpen)
        enableTransport();
    return true;
}

void Form1::Browse2_Click()
{
    // The translation offered beside the film shows where its neighbours lie.
    if (!translationOffer->offered().isEmpty())
        CommonDialog1->setInitialFolder(QFileInfo(translationOffer->offered()).absolutePath());
    if (!chooseFile(translationFileTypes()))
        return;
    openTranslation(CommonDialog1->fileName());
}

bool Form1::openTranslation(const QString &path)
{
    ui.Text2->setText(path);
    state.translationFileName = path;
    if (!ui.MediaPlayer2->open(state.translationFileName))
        return false;
    state.translationOpen = true;
    translationOffer->withdraw();
    pairStep->pairOpened();
    if (state.movieOpen && state.translationOpen)
        enableTransport();
    return true;
}

void Form1::openFiles(const QString &film, const QString &translation)
{
    if (!film.isEmpty())
        openMovie(film);
    if (!translation.isEmpty())
        openTranslation(translation);
}

bool Form1::transportAvailable() const
{
    return ui.btnPlay->isEnabled();
}

void Form1::pressPlay()
{
    if (ui.btnPlay->isEnabled())
        btnPlay_Click();
}

void Form1::pressPause()
{
    if (ui.btnPause->isEnabled())
        btnPause_Click();
}

void Form1::pressStop()
{
    if (ui.btnStop->isEnabled())
        btnStop_Click();
}

void Form1::moveFilm(double seconds)
{
    if (!state.movieOpen)
        return;
    ui.MediaPlayer1->setPosition(seconds);
    // In full screen the film's own notification has brought the translation along already.
    if (ui.MediaPlayer1->getDisplaySize() != MediaPlayerControl::FullScreen) {
        followMovedMovie(state, differentialChoice(), *ui.MediaPlayer1, *ui.MediaPlayer2);
        pairStep->pairMoved();
    }
}

void Form1::btnPlay_Click()
{
    if (state.movieOpen)
        ui.MediaPlayer1->play();
    pairStep->pairStarting();
    mapFollower->pairStarting();
    // Through film time a translation made for another cut lacks, it waits silent.
    if (state.translationOpen && !mapFollower->keepsTranslationSilent())
        ui.MediaPlayer2->play();
    pairStep->pairStarted();
}

void Form1::btnPause_Click()
{
    pairStep->pairPausing();
    if (state.movieOpen)
        ui.MediaPlayer1->pause();
    if (state.translationOpen)
        ui.MediaPlayer2->pause();
    pairStep->pairPaused();
}

void Form1::btnStop_Click()
{
    if (state.movieOpen) {
        ui.MediaPlayer1->stop();
        ui.MediaPlayer1->setProperty15(0.0);
    }
    if (state.translationOpen) {
        ui.MediaPlayer2->stop();
        ui.MediaPlayer2->setProperty15(0.0);
    }
    pairStep->pairStopped();
    mapFollower->pairStopped();
}

void Form1::btnFullScreen_Click()
{
    if (state.movieOpen)
        ui.MediaPlayer1->setDisplaySize(MediaPlayerControl::FullScreen);
}

// Positions move between reads while playing, so every test and every text asks the player
// again rather than reusing a value.
void Form1::Timer1_Tick()
{
    const MediaPlayerControl &movie = *ui.MediaPlayer1;
    const MediaPlayerControl &translation = *ui.MediaPlayer2;

    if (movie.getPosition() != noPosition)
        ui.Label1->setText(currentPositionText(movie.getPosition()));

    const bool movieHasPosition = movie.getPosition() != noPosition;
    const bool translationHasPosition = translation.getPosition() != noPosition;
    if (movieHasPosition && translationHasPosition) {
        const double translationPosition = translation.getPosition();
        const double moviePosition = movie.getPosition();
        ui.Label3->setText(tr("Differential between movie and translation: %1")
                               .arg(positionText(moviePosition - translationPosition)));
    }

    ui.Label4->setText(rememberedText(rememberedDifferentialNow(state, movie)));

    if (translation.getPosition() != noPosition)
        ui.Label2->setText(currentPositionText(translation.getPosition()));
}

QString Form1::currentPositionText(double seconds)
{
    return tr("Current position: %1").arg(positionText(seconds));
}

QString Form1::rememberedText(double differential)
{
    return tr("Remembered differential: %1").arg(positionText(differential));
}

void Form1::btnRemember_Click()
{
    const double differential = rememberDifferential(state, *ui.MediaPlayer1, *ui.MediaPlayer2);
    ui.Label4->setText(rememberedText(differential));
    // A player without a position leaves the old differential, which is not this pair's.
    if (hasPosition(ui.MediaPlayer1->getPosition()) && hasPosition(ui.MediaPlayer2->getPosition()))
        recordRecentPair(state.offsetMap);
}

double Form1::rememberedDifferential() const
{
    return rememberedDifferentialNow(state, *ui.MediaPlayer1);
}

// The check marks carry the Differential choice; exactly one of ON and OFF is checked.
DifferentialChoice Form1::differentialChoice() const
{
    return ui.mnuRememberON->isChecked() ? DifferentialChoice::On : DifferentialChoice::Off;
}

void Form1::btnSynchronization_Click()
{
    synchronize(state, differentialChoice(), *ui.MediaPlayer1, *ui.MediaPlayer2);
    pairStep->pairMoved();
    mapFollower->reconsider();
}

void Form1::mnuRememberON_Click()
{
    ui.mnuRememberON->setChecked(true);
    ui.mnuRememberOFF->setChecked(false);
    mapFollower->setFollowing(true);
    updateRecentChoice();
}

void Form1::mnuRememberOFF_Click()
{
    ui.mnuRememberOFF->setChecked(true);
    ui.mnuRememberON->setChecked(false);
    mapFollower->setFollowing(false);
    updateRecentChoice();
}

void Form1::mnuRememberDiffAs0_Click()
{
    const bool hadSpeed = state.translationSpeed() != 1.0;
    clearDifferential(state);
    if (hadSpeed)
        playAtTranslationSpeed(state, *ui.MediaPlayer2);
    // No cuts any more: a translation silent for one sounds again.
    mapFollower->reconsider();
}

void Form1::mnuFindOffset_Click()
{
    if (Find_Dialog)
        return;
    // Window-modal and shown with open(): no nested event loop, so the display timer and
    // both players go on as before while the search runs.
    Find_Dialog = new FindOffsetDialog(playedSource(state.movieFileName, *ui.MediaPlayer1),
                                       playedSource(state.translationFileName, *ui.MediaPlayer2),
                                       pairTracksText(*ui.MediaPlayer1, *ui.MediaPlayer2), this);
    Find_Dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(Find_Dialog, &QDialog::accepted, this,
            [this, dialog = Find_Dialog] { useFoundOffset(dialog->result()); });
    Find_Dialog->open();
}

// Saves the pair as the window plays it now: the placement the rules use and each player's
// volume. Not modal: the players, the buttons and the display go on while it writes.
void Form1::mnuSaveTogether_Click()
{
    if (Save_Dialog) {
        Save_Dialog->raise();
        Save_Dialog->activateWindow();
        return;
    }
    save::SaveRequest pair;
    pair.film = playedSource(state.movieFileName, *ui.MediaPlayer1);
    pair.translation = playedSource(state.translationFileName, *ui.MediaPlayer2);
    const PlayerTracks translationTracks = ui.MediaPlayer2->tracks();
    if (const media::TrackFacts *heard = translationTracks.chosenSoundTrack())
        pair.language = matroskaCodeOfTag(QString::fromStdString(heard->language)).toStdString();
    pair.output = SaveTogetherPlan::suggestedOutput(state.movieFileName, state.translationFileName)
                      .toStdString();
    pair.map = SaveTogetherPlan::windowPlacement(state, differentialChoice());
    pair.filmVolume = ui.MediaPlayer1->getVolume();
    pair.translationVolume = ui.MediaPlayer2->getVolume();
    Save_Dialog =
        new SaveTogetherDialog(pair, pairTracksText(*ui.MediaPlayer1, *ui.MediaPlayer2), this);
    Save_Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Save_Dialog->show();
}

void Form1::useFoundOffset(const finder::FindResult &found)
{
    if (!found.found())
        return;
    takeMap(found.map);
    pairStep->pairMoved();
    ui.Label4->setText(rememberedText(rememberedDifferentialNow(state, *ui.MediaPlayer1)));
    mnuRememberON_Click();
    // Synchronization drops an offset that falls outside the translation; while the movie
    // stands where that is so (before a translation that starts later), the found offset is
    // kept and the translation left where it is, for Synchronization once the movie is on.
    const double moviePosition = ui.MediaPlayer1->getPosition();
    const double place = state.offsetMap.cueAt(moviePosition).place;
    if (moviePosition >= 0.0 && place >= 0.0 && place <= ui.MediaPlayer2->getDuration())
        btnSynchronization_Click();
    recordRecentPair(state.offsetMap);
}

void Form1::takeMap(const OffsetMap &map)
{
    const bool speedChanges = map.speed() != state.translationSpeed();
    takeFoundPlacement(state, map);
    if (speedChanges)
        playAtTranslationSpeed(state, *ui.MediaPlayer2);
    mapFollower->reconsider();
}

// Whether Auto is on is whether Timer2 runs, and the interval is Timer2's interval; the
// Auto menu's check marks show both.
void Form1::mnuAutoON_Click()
{
    ui.mnuAutoON->setChecked(true);
    ui.mnuAutoOFF->setChecked(false);
    ui.Timer2->start();
}

void Form1::mnuAutoOFF_Click()
{
    ui.mnuAutoOFF->setChecked(true);
    ui.mnuAutoON->setChecked(false);
    ui.Timer2->stop();
}

// QTimer::setInterval restarts a running timer with the new interval and leaves a stopped
// one stopped: an interval chosen while Auto is off waits for the next start.
void Form1::chooseAutoInterval(int everySeconds)
{
    ui.mnuSec1->setChecked(everySeconds == 1);
    ui.mnuSec2->setChecked(everySeconds == 2);
    ui.mnuSec3->setChecked(everySeconds == 3);
    ui.Timer2->setInterval(autoInterval(everySeconds));
}

void Form1::mnuSec1_Click()
{
    chooseAutoInterval(1);
}

void Form1::mnuSec2_Click()
{
    chooseAutoInterval(2);
}

void Form1::mnuSec3_Click()
{
    chooseAutoInterval(3);
}

void Form1::Timer2_Tick()
{
    autoAdjust(state, *ui.MediaPlayer1, *ui.MediaPlayer2);
    pairStep->pairMoved();
    mapFollower->reconsider();
}

void Form1::MediaPlayer1_PlayStateChanged(int /*oldState*/, int newState)
{
    // A translation silent through film time it lacks is not set going with the film.
    if (newState != MediaPlayerControl::Playing || !mapFollower->keepsTranslationSilent())
        followMoviePlayState(newState, state, *ui.MediaPlayer1, *ui.MediaPlayer2);
    // The follow has just set the translation going or paused it with the film.
    if (ui.MediaPlayer1->getDisplaySize() != MediaPlayerControl::FullScreen ||
        !state.translationOpen)
        return;
    if (newState == MediaPlayerControl::Playing)
        pairStep->pairStarted();
    else if (newState == MediaPlayerControl::Paused)
        pairStep->pairPaused();
}

void Form1::MediaPlayer1_PositionChanged(double /*oldPosition*/, double /*newPosition*/)
{
    followMoviePosition(state, differentialChoice(), *ui.MediaPlayer1, *ui.MediaPlayer2);
    if (ui.MediaPlayer1->getDisplaySize() == MediaPlayerControl::FullScreen)
        pairStep->pairMoved();
}

void Form1::About_Click()
{
    if (!About_Box)
        About_Box = new frmAbout(this);
    About_Box->show();
    About_Box->raise();
    About_Box->activateWindow();
}

// Each dropped file opens as its Browse button would open it, in the player that what it
// holds calls for.
void Form1::Form_DragDrop(const DropPlan &plan)
{
    openFiles(plan.film, plan.translation);
    if (!plan.refused.isEmpty())
        fileDrop->tellRefused(plan.refused);
}

QList<RecentPair> Form1::recentPairs() const
{
    return recentStore ? recentStore->pairs() : unstoredRecentPairs;
}

void Form1::recordRecentPair(const OffsetMap &map)
{
    if (!state.movieOpen || !state.translationOpen)
        return;
    RecentPair pair{state.movieFileName, state.translationFileName, map,
                    differentialChoice() == DifferentialChoice::On};
    pair.movieSoundTrack = ui.MediaPlayer1->tracks().chosenSound;
    pair.translationSoundTrack = ui.MediaPlayer2->tracks().chosenSound;
    pair.movieSubtitles = ui.MediaPlayer1->subtitles();
    rememberRecentPair(RecentPairs::withTracksKept(pair, recentPairs()));
}

void Form1::rememberRecentPair(const RecentPair &pair)
{
    if (recentStore)
        recentStore->remember(pair);
    else
        unstoredRecentPairs = RecentPairs::withPair(unstoredRecentPairs, pair);
    updateRecentMenu();
}

// ON is mostly chosen just after Remember; the open pair's entry keeps the choice with its
// offset.
void Form1::updateRecentChoice()
{
    const RecentPair open{state.movieFileName, state.translationFileName};
    for (const RecentPair &pair : recentPairs())
        if (pair.isSamePair(open)) {
            recordRecentPair(pair.map);
            return;
        }
}

void Form1::updateRecentMenu()
{
    recentMenu->show(recentPairs());
}

// Both files open as Browse would open them; then the offset as Remember stored it and the
// Differential choice as it was.
bool Form1::openSeason(const QString &filmsFolder, const QString &translationsFolder)
{
    return seasonSession->open(filmsFolder, translationsFolder);
}

void Form1::openFilesOrSeason(const QString &first, const QString &second)
{
    if (!first.isEmpty() && QFileInfo(first).isDir())
        seasonSession->openFolders(second.isEmpty() ? QStringList{first}
                                                    : QStringList{first, second});
    else
        openFiles(first, second);
}

// A season's pair opens as its Recent entry would, and plays.
void Form1::playSeasonPair(const RecentPair &pair)
{
    mnuRecent_Choose(pair);
    pressPlay();
}

// A pair chosen before it was found takes its map when it is, where the film is now.
void Form1::takeSeasonMap(const RecentPair &pair)
{
    if (!state.movieOpen || !state.translationOpen ||
        !pair.isSamePair({state.movieFileName, state.translationFileName}))
        return;
    takeMap(pair.map);
    ui.mnuRememberON->setChecked(true);
    ui.mnuRememberOFF->setChecked(false);
    mapFollower->setFollowing(true);
    ui.Label4->setText(rememberedText(rememberedDifferentialNow(state, *ui.MediaPlayer1)));
    followMovedMovie(state, differentialChoice(), *ui.MediaPlayer1, *ui.MediaPlayer2);
    pairStep->pairMoved();
}

void Form1::mnuRecent_Choose(const RecentPair &pair)
{
    for (const QString &path : {pair.movieFileName, pair.translationFileName})
        if (!QFileInfo(path).isFile()) {
            offerToForgetRecentPair(pair, path);
            return;
        }
    const bool movieOpened = openMovie(pair.movieFileName);
    const bool translationOpened = openTranslation(pair.translationFileName);
    // An offset belongs to these two files only.
    if (!movieOpened || !translationOpened)
        return;
    restoreTracks(pair, *ui.MediaPlayer1, *ui.MediaPlayer2);
    takeMap(pair.map);
    ui.Label4->setText(rememberedText(rememberedDifferentialNow(state, *ui.MediaPlayer1)));
    // As the menu's own items set the marks.
    if (pair.differentialOn) {
        ui.mnuRememberON->setChecked(true);
        ui.mnuRememberOFF->setChecked(false);
    } else {
        ui.mnuRememberOFF->setChecked(true);
        ui.mnuRememberON->setChecked(false);
    }
    mapFollower->setFollowing(pair.differentialOn);
    recordRecentPair(pair.map);
}

void Form1::offerToForgetRecentPair(const RecentPair &pair, const QString &missingPath)
{
    auto *box = new QMessageBox(
        QMessageBox::Warning, windowTitle(),
        //: %1 is "The film" or "The translation", %2 the file's path.
        tr("%1 is not there any more:\n%2")
            .arg(missingPath == pair.movieFileName ? tr("The film") : tr("The translation"),
                 QDir::toNativeSeparators(missingPath)),
        QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("missingRecentFile"));
    box->setInformativeText(tr("Remove this pair from the Recent list?"));
    QPushButton *remove = box->addButton(tr("&Remove"), QMessageBox::DestructiveRole);
    box->addButton(tr("&Keep"), QMessageBox::RejectRole);
    box->setDefaultButton(remove);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not exec(): the players and the display go on while the question waits.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove, pair](QAbstractButton *button) {
        if (button != remove)
            return;
        if (recentStore)
            recentStore->forget(pair);
        else
            unstoredRecentPairs = RecentPairs::withoutPair(unstoredRecentPairs, pair);
        updateRecentMenu();
    });
    box->open();
}

void Form1::mnuRecentClear_Click()
{
    if (recentStore)
        recentStore->clear();
    else
        unstoredRecentPairs.clear();
    updateRecentMenu();
}
