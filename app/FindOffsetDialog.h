// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/FindResult.h"
#include "media/MediaSource.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QTimer>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// "Find from the sound": searches the two files on a worker thread, with a progress bar and
// Cancel, then shows the result with "Use it" and "Cancel", or says there is no match.
// A translation made for another cut shows its map, each stretch of the film with its own
// offset. Accepted only by "Use it", which takes the whole map. Closing it while the search runs
// cancels the search and never waits for it: the worker ends by itself at its next progress report.
class FindOffsetDialog : public QDialog {
    Q_OBJECT
public:
    // `tracks` names the sound tracks compared, shown above the progress.
    FindOffsetDialog(const media::MediaSource &movie, const media::MediaSource &translation,
                     const QString &tracks, QWidget *parent = nullptr);
    ~FindOffsetDialog() override;

    // The search's result once it has ended; Status::Cancelled before.
    const finder::FindResult &result() const { return m_result; }
    bool searching() const { return m_watcher.isRunning(); }

private:
    struct Shared;

    void showProgress();
    void searchEnded();
    // A translation made for another cut: its map as a picture, and as a list below it.
    void showMap(const finder::FindResult &result);

    std::shared_ptr<Shared> m_shared;
    QFutureWatcher<finder::FindResult> m_watcher;
    QTimer m_progressTimer;
    finder::FindResult m_result;
    QLabel *m_message = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_useIt = nullptr;
    QPushButton *m_cancel = nullptr;
};
