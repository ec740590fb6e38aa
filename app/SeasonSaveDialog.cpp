// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeasonSaveDialog.h"

#include "app/SaveResultText.h"
#include "save/FilmSaver.h"
#include "season/SeasonOutputs.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

// Builds the labels, bars and button, then starts saving at once; the Cancel button goes through
// reject().
SeasonSaveDialog::SeasonSaveDialog(const QList<RecentPair> &pairs, const QString &outputFolder,
                                   QWidget *owner)
    : QDialog(owner), m_pairs(pairs)
{
    setObjectName(QStringLiteral("seasonSaveDialog"));
    setWindowTitle(tr("Save the season with its translations"));
    m_pairName = new QLabel(this);
    m_pairBar = new QProgressBar(this);
    m_pairBar->setObjectName(QStringLiteral("pairBar"));
    m_seasonBar = new QProgressBar(this);
    m_seasonBar->setObjectName(QStringLiteral("seasonBar"));
    m_button = new QPushButton(tr("Cancel"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pairName);
    layout->addWidget(m_pairBar);
    layout->addWidget(new QLabel(tr("The season:"), this));
    layout->addWidget(m_seasonBar);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    setMinimumWidth(420);
    connect(m_button, &QPushButton::clicked, this, &SeasonSaveDialog::reject);
    start(outputFolder);
}

SeasonSaveDialog::~SeasonSaveDialog()
{
    cancel();
}

namespace {
struct Job {
    int index;
    RecentPair pair;
    QString output;
};
} // namespace

// Sorts the pairs into three kinds: not found yet (differential off) and colliding names are only
// noted in the outcome, the rest become jobs that keep their season index. The season bar's range
// is at least kSteps, so an empty job list still has a nonzero range.
void SeasonSaveDialog::start(const QString &outputFolder)
{
    const QList<QString> outputs = season::savedFilesFor(m_pairs, outputFolder);
    QList<Job> jobs;
    for (int i = 0; i < m_pairs.size(); ++i) {
        const RecentPair &pair = m_pairs.at(i);
        const QString film = QFileInfo(pair.movieFileName).fileName();
        if (!pair.differentialOn)
            m_outcome.append(tr("%1: not found yet, left out").arg(film));
        else if (outputs.at(i).isEmpty())
            m_outcome.append(
                tr("%1: left out, its file would replace one of the season's").arg(film));
        else
            jobs.append(Job{i, pair, outputs.at(i)});
    }
    m_seasonBar->setRange(0, std::max<int>(1, static_cast<int>(jobs.size())) * kSteps);
    m_pairBar->setRange(0, kSteps);
    m_watcher = new QFutureWatcher<PairSaved>(this);
    connect(m_watcher, &QFutureWatcherBase::progressValueChanged, this,
            &SeasonSaveDialog::showProgress);
    connect(m_watcher, &QFutureWatcherBase::resultReadyAt, this,
            [this](int at) { pairSaved(m_watcher->resultAt(at)); });
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] { finish(false); });
    // The worker gives each job a band of `steps` progress values, as SeasonFinding does; a
    // cancelled save adds no result and ends the run.
    m_watcher->setFuture(QtConcurrent::run(
        [](QPromise<PairSaved> &promise, const QList<Job> &jobs, int steps) {
            promise.setProgressRange(0, static_cast<int>(jobs.size()) * steps);
            for (int j = 0; j < jobs.size() && !promise.isCanceled(); ++j) {
                const Job &job = jobs.at(j);
                save::SaveRequest request;
                request.film =
                    media::MediaSource(QFile::encodeName(job.pair.movieFileName).toStdString());
                request.translation = media::MediaSource(
                    QFile::encodeName(job.pair.translationFileName).toStdString());
                request.output = QFile::encodeName(job.output).toStdString();
                // The map saved is the one the pair already holds, so only found pairs are saved.
                request.map = job.pair.map;
                const save::SaveResult result = save::saveTogether(request, [&](double done) {
                    promise.setProgressValue(j * steps + static_cast<int>(done * (steps - 1)));
                    return !promise.isCanceled();
                });
                if (result.status == save::SaveResult::Status::Cancelled)
                    return;
                promise.addResult(PairSaved{job.index, job.output, result});
            }
        },
        jobs, kSteps));
}

// The season bar takes the raw value and the pair bar the value within its band: 2499 shows 2499
// and 499.
void SeasonSaveDialog::showProgress(int value)
{
    m_seasonBar->setValue(value);
    m_pairBar->setValue(value % kSteps);
}

// Each outcome line is added in the order results arrive, and the newest is shown above the bars.
void SeasonSaveDialog::pairSaved(const PairSaved &saved)
{
    const QString film = QFileInfo(m_pairs.at(saved.index).movieFileName).fileName();
    if (saved.result.done())
        m_outcome.append(tr("%1: saved as %2").arg(film, saved.output));
    else
        m_outcome.append(tr("%1: not saved. %2")
                             .arg(film, saveProblemText(saved.result, save::AudioCodec::Opus)));
    m_pairName->setText(m_outcome.last());
}

void SeasonSaveDialog::cancel()
{
    // Disconnecting keeps the worker's later signals, including finished, from reaching this
    // dialog.
    if (!m_watcher)
        return;
    // The pair being saved stops at the saver's next step and takes its file away; the
    // window does not wait for it.
    m_watcher->future().cancel();
    m_watcher->disconnect(this);
    m_watcher->deleteLater();
    m_watcher = nullptr;
}

void SeasonSaveDialog::reject()
{
    // Noted before cancel() clears the watcher, so the cancellation is recorded only when a save
    // was under way.
    const bool wasSaving = isSaving();
    cancel();
    if (wasSaving) {
        m_outcome.append(tr("Cancelled: the pair being saved was not."));
        finish(true);
    }
    QDialog::reject();
}

// Called by the watcher's finished (false) or by reject (true); only a full run fills the bars,
// lists every outcome and turns Cancel into Close, but `ended` is emitted either way.
void SeasonSaveDialog::finish(bool cancelled)
{
    if (m_watcher) {
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    if (!cancelled) {
        m_seasonBar->setValue(m_seasonBar->maximum());
        m_pairBar->setValue(m_pairBar->maximum());
        m_pairName->setText(m_outcome.join(QLatin1Char('\n')));
        m_button->setText(tr("Close"));
    }
    emit ended();
}
