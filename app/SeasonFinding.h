// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/FindResult.h"
#include "recent/RecentPair.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <utility>

// A season's pairs found from the sound one after another on a worker thread, as "Find from
// the sound ..." finds one, while the window goes on. Stopping (or the object's end) cancels
// the pair being found at its next step and finds no more; nothing waits for it.
class SeasonFinding : public QObject {
    Q_OBJECT
public:
    explicit SeasonFinding(QObject *parent = nullptr);
    ~SeasonFinding() override;

    // Finds these pairs, the first first; a finding under way is stopped. `indices` are
    // what the signals call them (their places in the season), 0, 1, 2 ... when not given.
    void start(const QList<RecentPair> &pairs, const QList<int> &indices = {});
    void stop();
    bool isRunning() const;

signals:
    // The share done of the pair at `index` (0..1).
    void progress(int index, double done);
    void found(int index, const finder::FindResult &result);
    // Every pair found, or the finding stopped.
    void finished();

private:
    // False when nothing was under way.
    bool cancel();

    using Found = std::pair<int, finder::FindResult>;
    QFutureWatcher<Found> *m_watcher = nullptr;
    static constexpr int kSteps = 1000;
};
