// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeasonSession.h"

#include "app/SeasonFileKinds.h"
#include "app/SeasonFinding.h"
#include "app/SeasonSaveDialog.h"
#include "app/SeasonWindow.h"
#include "player/MediaPlayerControl.h"
#include "season/SeasonFolders.h"
#include "season/SeasonPairing.h"

#include <QAction>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>

namespace {
// A film has ended, not been stopped, when it rests within this of its end.
constexpr double kEndSeconds = 1.0;

// Turns the folder check's problem into a message that names the folder. None breaks out of the
// switch to the empty return, and open() reads an empty text as "the folders passed".
QString problemText(season::SeasonFiles::Problem problem, const QString &folder)
{
    switch (problem) {
    case season::SeasonFiles::Problem::None:
        break;
    case season::SeasonFiles::Problem::Missing:
        return SeasonSession::tr("There is no folder %1.").arg(folder);
    case season::SeasonFiles::Problem::NotAFolder:
        return SeasonSession::tr("%1 is not a folder.").arg(folder);
    case season::SeasonFiles::Problem::Unreadable:
        return SeasonSession::tr("The folder %1 cannot be read.").arg(folder);
    }
    return {};
}
} // namespace

// The session is a child of the owner widget, so it is deleted with it, and the finder is a child
// of the session. The actions go after a separator at the end of the given menu. The closing
// updateActions() leaves Save, Next and Previous disabled until a season opens.
SeasonSession::SeasonSession(QMenu &menu, const MediaPlayerControl &film, QWidget &owner)
    : QObject(&owner), m_owner(owner), m_film(film), m_finding(new SeasonFinding(this))
{
    menu.addSeparator();
    m_openSeason = menu.addAction(tr("&Open a season ..."));
    m_openSeason->setObjectName(QStringLiteral("mnuOpenSeason"));
    m_next = menu.addAction(tr("&Next"));
    m_next->setObjectName(QStringLiteral("mnuNext"));
    m_next->setShortcut(QKeySequence(QStringLiteral(">")));
    m_previous = menu.addAction(tr("&Previous"));
    m_previous->setObjectName(QStringLiteral("mnuPrevious"));
    m_previous->setShortcut(QKeySequence(QStringLiteral("<")));
    m_save = menu.addAction(tr("Save the season &with its translations ..."));
    m_save->setObjectName(QStringLiteral("mnuSaveSeason"));
    // The keys work over the whole window, the players' pictures included.
    for (QAction *action : {m_next, m_previous})
        action->setShortcutContext(Qt::WindowShortcut);
    connect(m_openSeason, &QAction::triggered, this, &SeasonSession::chooseFolders);
    connect(m_next, &QAction::triggered, this, &SeasonSession::next);
    connect(m_previous, &QAction::triggered, this, &SeasonSession::previous);
    connect(m_save, &QAction::triggered, this, &SeasonSession::chooseOutputFolder);
    connect(&film, &MediaPlayerControl::playStateChanged, this,
            &SeasonSession::filmPlayStateChanged);
    // `done` is a fraction of the pair's finding: 0.5 shows "finding 50 %". The window is a
    // guarded pointer, so progress that arrives after the window is gone is dropped.
    connect(m_finding, &SeasonFinding::progress, this, [this](int index, double done) {
        if (m_window)
            m_window->setPairState(index, tr("finding %1 %").arg(qRound(done * 100)));
    });
    // A pair stopped halfway is found again with the next finding.
    connect(m_finding, &SeasonFinding::finished, this, [this] {
        // Puts back each row's stored state. This overwrites a "finding n %" left on a pair whose
        // finding stopped before a result; that pair's stored state is still "waiting". Rows that
        // were found show their stored result again unchanged.
        for (int i = 0; i < m_states.size() && m_window; ++i)
            m_window->setPairState(i, m_states.at(i));
    });
    connect(m_finding, &SeasonFinding::found, this, &SeasonSession::showFound);
    updateActions();
}

SeasonSession::~SeasonSession() = default;

SeasonWindow *SeasonSession::window() const
{
    return m_window.data();
}

// Cancelling either dialog leaves everything as it was. The second dialog opens in the films'
// folder.
void SeasonSession::chooseFolders()
{
    const QString films =
        QFileDialog::getExistingDirectory(&m_owner, tr("Open a season: the films' folder"));
    if (films.isEmpty())
        return;
    QString translations;
    // Translations beside the films or in a sub-folder of theirs need no second question.
    if (season::soundsUnder(films, seasonFileKinds()).isEmpty()) {
        translations = QFileDialog::getExistingDirectory(
            &m_owner, tr("Open a season: the translations' folder"), films);
        if (translations.isEmpty())
            return;
    }
    open(films, translations);
}

// Every check runs before close(), so a failed open leaves the season already open untouched.
bool SeasonSession::open(const QString &filmsFolder, const QString &translationsFolder)
{
    const season::SeasonFiles files =
        season::seasonFiles(filmsFolder, translationsFolder, seasonFileKinds());
    QString problem = problemText(files.problem, files.problemFolder);
    // A folder that reads fine but holds no film gets its own message.
    if (problem.isEmpty() && files.films.isEmpty())
        problem = tr("There is no film in %1.").arg(filmsFolder);
    if (!problem.isEmpty()) {
        QMessageBox::warning(&m_owner, tr("Open a season"), problem);
        return false;
    }
    // close() stops the old finding and clears the old lists and the playing index before the new
    // pairing fills them.
    close();
    const season::SeasonPairing pairing = season::pairSeason(files.films, files.translations);
    m_pairs = pairing.pairs;
    m_filmsAlone = pairing.filmsAlone;
    m_translationsAlone = pairing.translationsAlone;
    m_secondTranslations.clear();
    for (const auto &second : pairing.secondTranslations)
        m_secondTranslations.append({second.film, second.translation});
    m_states.clear();
    // One state per pair, indexed like m_pairs. findWhatIsNotFound() picks pairs by this exact
    // "waiting" text.
    for (qsizetype i = 0; i < m_pairs.size(); ++i)
        m_states.append(tr("waiting"));
    m_open = true;
    // The window is made once and only hidden by close(), so these connections are never made
    // twice.
    if (!m_window) {
        m_window = new SeasonWindow(&m_owner);
        connect(m_window, &SeasonWindow::pairChosen, this, &SeasonSession::play);
        connect(m_window, &SeasonWindow::translationByHandRequested, this,
                &SeasonSession::chooseTranslationByHand);
        connect(m_window, &SeasonWindow::closed, this, &SeasonSession::close);
        // > and < from the list too.
        m_window->addActions({m_next, m_previous});
    }
    showSeason();
    m_window->show();
    m_finding->start(m_pairs);
    updateActions();
    return true;
}

// Rebuilds the pairing from the session's own lists. setSeason() writes "waiting" into every pair
// row, so the stored states are written back afterwards and the playing pair is marked again.
void SeasonSession::showSeason()
{
    season::SeasonPairing shown;
    shown.pairs = m_pairs;
    shown.filmsAlone = m_filmsAlone;
    shown.translationsAlone = m_translationsAlone;
    for (const auto &[film, translation] : m_secondTranslations)
        shown.secondTranslations.append({film, translation});
    m_window->setSeason(shown);
    for (int i = 0; i < m_states.size(); ++i)
        m_window->setPairState(i, m_states.at(i));
    if (m_current >= 0)
        m_window->setCurrent(m_current);
}

// For a pair's row the file dialog starts at its present translation; for any other row it starts
// with an empty path.
void SeasonSession::chooseTranslationByHand(int row)
{
    const QString translation = QFileDialog::getOpenFileName(
        m_window, tr("Choose its translation"),
        row < m_pairs.size() ? m_pairs.at(row).translationFileName : QString());
    if (!translation.isEmpty())
        pairByHand(row, translation);
}

// Rows are counted as the window lists them: pairs first, then films alone. With 3 pairs and 2
// films alone, row 4 takes the second lone film and it becomes pair 3; row 5 and above are
// ignored.
void SeasonSession::pairByHand(int row, const QString &translation)
{
    if (!m_open || row < 0 || row >= m_pairs.size() + m_filmsAlone.size())
        return;
    RecentPair pair;
    if (row < m_pairs.size()) {
        pair.movieFileName = m_pairs.at(row).movieFileName;
    } else {
        // The film leaves the lone list, the row moves to the new pair's index, and a placeholder
        // state is appended so m_states keeps the same length as m_pairs.
        pair.movieFileName = m_filmsAlone.takeAt(row - m_pairs.size());
        row = static_cast<int>(m_pairs.size());
        m_pairs.append(pair);
        m_states.append(QString());
    }
    // The pair is rebuilt from a fresh RecentPair holding only the two file names, so an earlier
    // map is not carried over.
    pair.translationFileName = translation;
    m_pairs[row] = pair;
    m_states[row] = tr("waiting");
    // A translation that was alone is alone no more.
    m_translationsAlone.removeAll(translation);
    showSeason();
    findWhatIsNotFound();
    updateActions();
}

// Finds only pairs that are not yet found and still "waiting", so "no match" and "cannot be read"
// are not tried again. The indices let results come back under the session's own row numbers.
void SeasonSession::findWhatIsNotFound()
{
    QList<RecentPair> pairs;
    QList<int> indices;
    for (int i = 0; i < m_pairs.size(); ++i) {
        if (!m_pairs.at(i).differentialOn && m_states.at(i) == tr("waiting")) {
            pairs.append(m_pairs.at(i));
            indices.append(i);
        }
    }
    if (!pairs.isEmpty())
        m_finding->start(pairs, indices);
}

void SeasonSession::chooseOutputFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        &m_owner, tr("Save the season with its translations into"));
    if (!folder.isEmpty())
        saveSeason(folder);
}

SeasonSaveDialog *SeasonSession::saveSeason(const QString &outputFolder)
{
    if (!m_open)
        return nullptr;
    // One season's save at a time: a new one replaces the last, which stops.
    delete m_saveDialog.data();
    m_saveDialog = new SeasonSaveDialog(m_pairs, outputFolder, &m_owner);
    m_saveDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_saveDialog->show();
    return m_saveDialog;
}

// Only the first two folders are used. With one folder, value(1) gives an empty translations'
// folder, which open() reads as the films' folder.
bool SeasonSession::openFolders(const QStringList &folders)
{
    if (folders.isEmpty())
        return false;
    QString films = folders.at(0);
    QString translations = folders.value(1);
    // The films' folder is the one with films in it, whichever came first.
    if (!translations.isEmpty() &&
        season::seasonFiles(films, translations, seasonFileKinds()).films.isEmpty() &&
        !season::seasonFiles(translations, films, seasonFileKinds()).films.isEmpty())
        std::swap(films, translations);
    return open(films, translations);
}

// Stops the finding even when no season is open, so calling this twice does no harm. The window is
// hidden, not deleted, and the next open() reuses it.
void SeasonSession::close()
{
    m_finding->stop();
    if (!m_open)
        return;
    m_open = false;
    m_pairs.clear();
    m_filmsAlone.clear();
    m_translationsAlone.clear();
    m_secondTranslations.clear();
    m_states.clear();
    m_current = -1;
    if (m_window)
        m_window->hide();
    updateActions();
}

// With nothing playing, m_current is -1, so Next is possible whenever there is a pair and plays
// pair 0.
bool SeasonSession::canGoNext() const
{
    return m_open && m_current + 1 < m_pairs.size();
}

bool SeasonSession::canGoPrevious() const
{
    return m_open && m_current > 0;
}

// Only pair rows can play; rows of lone files lie past m_pairs and are rejected here.
void SeasonSession::play(int index)
{
    if (!m_open || index < 0 || index >= m_pairs.size())
        return;
    m_current = index;
    if (m_window)
        m_window->setCurrent(index);
    updateActions();
    emit playRequested(m_pairs.at(index));
}

void SeasonSession::next()
{
    if (canGoNext())
        play(m_current + 1);
}

void SeasonSession::previous()
{
    if (canGoPrevious())
        play(m_current - 1);
}

// Reacts only to Playing turning into Stopped. With a 1500 s film, a stop at 1499.2 s counts as
// the end and goes to the next pair; a stop at 600 s does not.
void SeasonSession::filmPlayStateChanged(int oldState, int newState)
{
    if (!m_open || m_current < 0 || oldState != MediaPlayerControl::Playing ||
        newState != MediaPlayerControl::Stopped)
        return;
    const double duration = m_film.getDuration();
    const double position = m_film.getPosition();
    // Stop rewinds; only a film that ran to its end goes on to the next.
    if (duration > 0.0 && position >= duration - kEndSeconds && canGoNext())
        next();
}

// Indices come from the finder and are checked against the present pairs; one outside them is
// dropped.
void SeasonSession::showFound(int index, const finder::FindResult &result)
{
    if (index < 0 || index >= m_pairs.size())
        return;
    QString state;
    if (result.found()) {
        RecentPair &pair = m_pairs[index];
        pair.map = result.map;
        pair.differentialOn = true;
        // The number of cuts is one less than the map's segments. One segment adds nothing; three
        // add "2 cut(s)", with the plural chosen by %n.
        const auto cuts = static_cast<int>(result.map.segments().size()) - 1;
        // The offset is shown with three decimals in the viewer's locale: 2.5 shows "offset 2.500
        // s" in English.
        state = tr("offset %1 s").arg(QLocale().toString(result.offset, 'f', 3));
        if (cuts > 0)
            state += QStringLiteral(", ") + tr("%n cut(s)", nullptr, cuts);
        // pairFound goes out for every found pair; playingPairFound goes out as well only when
        // that pair is the one playing.
        emit pairFound(pair);
        if (index == m_current)
            emit playingPairFound(pair);
    } else if (result.status == finder::FindResult::Status::Error) {
        state = tr("cannot be read");
    } else {
        state = tr("no match");
    }
    // The state is stored so it survives showSeason() and the restore when the finding ends.
    m_states[index] = state;
    if (m_window)
        m_window->setPairState(index, state);
}

void SeasonSession::updateActions()
{
    // Save is enabled as soon as a season is open, even before any pair is found.
    m_save->setEnabled(m_open);
    m_next->setEnabled(canGoNext());
    m_previous->setEnabled(canGoPrevious());
    emit navigationChanged();
}
