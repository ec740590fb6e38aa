// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeasonFinding.h"

#include "finder/OffsetFinder.h"

#include <QFile>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using Found = std::pair<int, finder::FindResult>;

// Runs on the worker thread. Each pair owns a band of `steps` progress values, and the finder's
// share 0..1 is mapped onto 0..steps-1 inside it, so it never reaches the next pair's first value;
// with steps 1000, pair 2 half done gives 2000 + 499 = 2499.
void findEach(QPromise<Found> &promise, const QList<RecentPair> &pairs, int steps)
{
    promise.setProgressRange(0, static_cast<int>(pairs.size()) * steps);
    // Cancelling is also checked between pairs, so no new pair is started after stop.
    for (qsizetype i = 0; i < pairs.size() && !promise.isCanceled(); ++i) {
        const RecentPair &pair = pairs.at(i);
        const int before = static_cast<int>(i) * steps;
        const finder::FindResult result = finder::findOffset(
            QFile::encodeName(pair.movieFileName).toStdString(),
            QFile::encodeName(pair.translationFileName).toStdString(), {}, [&](double done) {
                promise.setProgressValue(before + static_cast<int>(done * (steps - 1)));
                return !promise.isCanceled();
            });
        // A cancelled pair adds no result; each result carries its position in `pairs`, not the
        // caller's index.
        if (result.status == finder::FindResult::Status::Cancelled)
            return;
        promise.addResult(Found{static_cast<int>(i), result});
    }
}

} // namespace

SeasonFinding::SeasonFinding(QObject *parent) : QObject(parent) {}

SeasonFinding::~SeasonFinding()
{
    cancel();
}

void SeasonFinding::start(const QList<RecentPair> &pairs, const QList<int> &givenIndices)
{
    cancel();
    // Given indices are padded with plain positions: {4, 7} for three pairs becomes {4, 7, 2}.
    QList<int> indices = givenIndices;
    for (int i = static_cast<int>(indices.size()); i < pairs.size(); ++i)
        indices.append(i);
    m_watcher = new QFutureWatcher<Found>(this);
    QFutureWatcher<Found> *watcher = m_watcher;
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this, watcher, indices](int value) {
                // A replaced watcher's late signals are ignored. The final value pairs*kSteps is
                // skipped because it would index past the list; otherwise 2499 gives indices[2]
                // with 499/999 done.
                if (watcher == m_watcher && value < watcher->progressMaximum())
                    emit progress(indices.at(value / kSteps),
                                  (value % kSteps) / double(kSteps - 1));
            });
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher, indices](int at) {
        if (watcher != m_watcher)
            return;
        const Found result = watcher->resultAt(at);
        emit found(indices.at(result.first), result.second);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher != m_watcher)
            return;
        // m_watcher is cleared before `finished` is emitted, so isRunning() is already false in
        // the slots.
        m_watcher = nullptr;
        watcher->deleteLater();
        emit finished();
    });
    watcher->setFuture(QtConcurrent::run(findEach, pairs, kSteps));
}

void SeasonFinding::stop()
{
    // cancel() disconnects the watcher, so its own finished signal never arrives; this emits it in
    // its place, and only when a finding was under way.
    if (cancel())
        emit finished();
}

bool SeasonFinding::cancel()
{
    if (!m_watcher)
        return false;
    QFutureWatcher<Found> *watcher = m_watcher;
    m_watcher = nullptr;
    // The worker sees this at the finder's next step; nobody waits for it.
    watcher->future().cancel();
    watcher->disconnect(this);
    watcher->deleteLater();
    return true;
}

bool SeasonFinding::isRunning() const
{
    return m_watcher != nullptr;
}
